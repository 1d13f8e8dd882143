/*
 * Checks the shared data helpers against a fresh TestHome database for each test: the next id,
 * counts, lookups and their refusal of names that are not plain. Text with quotes and wildcards
 * goes round the operation log, system parameters, setting file and stored pictures. It also
 * checks how text is split, how stored pictures are matched with their files in the home's gif
 * folder, and how a folder's files are deleted. Data-driven tests pair a _data slot that adds
 * named rows with a slot that fetches each row with QFETCH.
 */
#include "testhome.h"

#include "core/dataservices.h"
#include "core/settingfile.h"
#include "core/sysparas.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestDataServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nextIdIsLargestPlusOne();
    void nextIdRefusesANonWholeLargestValue();
    void countsAndLookups();
    void namesThatAreNotPlainNamesAreRefused();
    void awkwardTextComesBackUnchanged_data();
    void awkwardTextComesBackUnchanged();
    void splitText_data();
    void splitText();
    void splitWords_data();
    void splitWords();
    void storedPictureIsMatchedWithoutCase();
    void missingPictureLeavesTheFileAlone();
    void deleteFolderFilesKeepsSubfolders();
};

void TestDataServices::nextIdIsLargestPlusOne()
{
    TestHome t;
    // With the table emptied, the largest id is NULL and the next id is "1".
    ExecSql(t.db(), u"delete from cqunit"_s);
    QCOMPARE(GetNextID(t.db(), u"cqunit"_s, u"FItemID"_s), u"1"_s);
    ExecSql(t.db(), u"insert into cqunit(FItemID,FName) values(41,'a'),(7,'b')"_s);
    // The largest of 41 and 7 is 41, so the result is "42". The id is returned as text.
    QCOMPARE(GetNextID(t.db(), u"cqunit"_s, u"FItemID"_s), u"42"_s);
    // The where clause limits the maximum to the matching rows: the row named b has 7, which gives
    // "8". No match gives "1".
    QCOMPARE(GetNextID(t.db(), u"cqunit"_s, u"FItemID"_s, {u"where FName=?"_s, {u"b"_s}}), u"8"_s);
    QCOMPARE(GetNextID(t.db(), u"cqunit"_s, u"FItemID"_s, {u"where FName=?"_s, {u"none"_s}}), u"1"_s);
}

void TestDataServices::nextIdRefusesANonWholeLargestValue()
{
    TestHome t;
    ExecSql(t.db(), u"insert into cqproduct(FModelID,FWeight) values(1,'1.5')"_s);
    // The largest FWeight is '1.5', which is not a whole number, so GetNextID throws instead of
    // rounding.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GetNextID(t.db(), u"cqproduct"_s, u"FWeight"_s));
}

void TestDataServices::countsAndLookups()
{
    TestHome t;
    ExecSql(t.db(), u"delete from cqsalebill"_s);
    const QString insert = u"insert into cqsalebill(FInterID,FEntryID,fbillno,fqty) values(?,?,?,?)"_s;
    ExecSql(t.db(), insert, {1, 1, u"A"_s, 2});
    ExecSql(t.db(), insert, {1, 2, u"A"_s, QVariant()});
    ExecSql(t.db(), insert, {2, 1, u"B"_s, QVariant()});
    // GetCount counts only the non-NULL values of the column, so only the first row counts.
    QCOMPARE(GetCount(t.db(), u"cqsalebill"_s, u"fqty"_s), 1);
    QCOMPARE(GetCount(t.db(), u"cqsalebill"_s, u"FEntryID"_s, {u"where FInterID=?"_s, {1}}), 2);
    // The two distinct bills are 1 and 2.
    QCOMPARE(GetDistinctCount(t.db(), u"cqsalebill"_s, u"FInterID"_s), 2);
    QCOMPARE(GetDistinctCount(t.db(), u"cqsalebill"_s, u"fqty"_s), 2); // 2 and NULL
    // The field can be an expression. The sum is returned as the text "2".
    QCOMPARE(GetFieldValue(t.db(), u"cqsalebill"_s, u"sum(fqty)"_s, {u"where FInterID=?"_s, {1}}), u"2"_s);
    // No matching row gives a null QString, not an error.
    QCOMPARE(GetFieldValue(t.db(), u"cqsalebill"_s, u"fbillno"_s, {u"where FInterID=?"_s, {3}}), QString());
    // An unknown column raises DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GetCount(t.db(), u"cqsalebill"_s, u"nosuchcolumn"_s));
}

void TestDataServices::namesThatAreNotPlainNamesAreRefused()
{
    TestHome t;
    // A table or column name that contains statement text is refused before anything runs.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GetNextID(t.db(), u"cqunit; drop table cqunit"_s, u"FItemID"_s));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GetCount(t.db(), u"cqunit"_s, u"FItemID) from cq_user --"_s));
    // The check confirms that the table still exists after both refused calls.
    QVERIFY(t.db().tables().contains(u"cqunit"_s));
}

void TestDataServices::awkwardTextComesBackUnchanged_data()
{
    QTest::addColumn<QString>("text");
    // The three rows cover a quote, the LIKE wildcards % and _, and text shaped like SQL.
    QTest::newRow("quote") << u"O'Brien's 五金"_s;
    QTest::newRow("wildcards") << u"100% 纯_铜"_s;
    QTest::newRow("sql") << u"x' or '1'='1"_s;
}

void TestDataServices::awkwardTextComesBackUnchanged()
{
    QFETCH(QString, text);
    TestHome t;
    const QSqlDatabase db = t.db();

    ExecSql(db, u"insert into cqunit(FItemID,FName) values(500,?)"_s, {text});
    // The second row's name starts with the same text. The lookups below must match only the exact
    // value, so the count is 1 and the next id is 500 + 1 = 501.
    ExecSql(db, u"insert into cqunit(FItemID,FName) values(501,?)"_s, {text + u"x"_s});
    QCOMPARE(GetFieldValue(db, u"cqunit"_s, u"FName"_s, {u"where FName=?"_s, {text}}), text);
    QCOMPARE(GetCount(db, u"cqunit"_s, u"FItemID"_s, {u"where FName=?"_s, {text}}), 1);
    QCOMPARE(GetNextID(db, u"cqunit"_s, u"FItemID"_s, {u"where FName=?"_s, {text}}), u"501"_s);

    // The module is given with a leading blank, and the stored value no longer has it.
    WriteOperationLog(db, text, u" 模块 "_s + text, text, text);
    QCOMPARE(GetFieldValue(db, u"piOperation"_s, u"FModule"_s, {u"where FUserName=?"_s, {text}}), u"模块 "_s + text);

    TSysParas paras;
    // Saving updates both the DefaultCS field of the TSysParas object passed in and the
    // pisysparameter row.
    SaveSysParameter(db, paras, u"默认客户"_s, text);
    QCOMPARE(paras.DefaultCS, text);
    QCOMPARE(GetFieldValue(db, u"pisysparameter"_s, u"FParameter"_s, {u"where FName=?"_s, {u"默认客户"_s}}), text);

    // The value is written to and read back from the home's setting file under section DATA.
    WriteSetting(t.home().settingFile(), u"DATA"_s, u"USERNAME"_s, text);
    QCOMPARE(ReadSetting(t.home().settingFile(), u"DATA"_s, u"USERNAME"_s), text);

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Builds a file name from the text: blanks are simplified, slashes are removed and ".png" is
    // added.
    const QString name = text.simplified().remove(u'/') + u".png"_s;
    QVERIFY(SaveStoredPicture(db, t.home(), name, picture));
    QCOMPARE(LoadStoredPicture(db, t.home(), name).pixelColor(1, 1), QColor(Qt::red));
}

void TestDataServices::splitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("items");
    // An empty middle item is kept, and the empty item after the last separator is dropped.
    QTest::newRow("empty item, no last") << u"甲,,乙,"_s << u","_s << QStringList{u"甲"_s, u""_s, u"乙"_s};
    QTest::newRow("two-char separator") << u"12**30"_s << u"**"_s << QStringList{u"12"_s, u"30"_s};
    QTest::newRow("not trimmed") << u" a , b"_s << u","_s << QStringList{u" a "_s, u" b"_s};
    // Empty text gives an empty list.
    QTest::newRow("empty text") << QString() << u","_s << QStringList{};
    QTest::newRow("no separator") << u"abc"_s << u","_s << QStringList{u"abc"_s};
}

void TestDataServices::splitText()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, items);
    QCOMPARE(SplitText(text, separator), items);
}

void TestDataServices::splitWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // SplitWords treats a run of blanks as one separator, but a leading blank still gives an empty
    // first word.
    QTest::newRow("leading blank, run of blanks") << u" 王   138"_s << QStringList{u""_s, u"王"_s, u"138"_s};
    // Unlike SplitText, empty text gives one empty word.
    QTest::newRow("empty") << QString() << QStringList{u""_s};
    QTest::newRow("one word") << u"张三"_s << QStringList{u"张三"_s};
    QTest::newRow("two words") << u"张 三"_s << QStringList{u"张"_s, u"三"_s};
}

void TestDataServices::splitWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(SplitWords(text), words);
}

void TestDataServices::storedPictureIsMatchedWithoutCase()
{
    TestHome t;
    ExecSql(t.db(), u"insert into cq_doc_photo(FName) values(?)"_s, {u"MAINLOGO.png"_s});
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The row stored as MAINLOGO.png is matched without case, so this save updates it and the row
    // count stays 1.
    QVERIFY(SaveStoredPicture(t.db(), t.home(), u"mainlogo.PNG"_s, picture));
    QCOMPARE(GetCount(t.db(), u"cq_doc_photo"_s, u"FName"_s), 1);

    // The file is removed so that the load has to take the picture from the database.
    QFile::remove(t.home().gifDir() + u"/mainlogo.PNG"_s);
    const QImage loaded = LoadStoredPicture(t.db(), t.home(), u"Mainlogo.png"_s);
    QCOMPARE(loaded.pixelColor(3, 3), QColor(Qt::blue));
    // The file is written again under the spelling that the caller asked for.
    QVERIFY(QFile::exists(t.home().gifDir() + u"/Mainlogo.png"_s));

    // A GIF cannot be written here: the picture is kept as PNG bytes under its own name and reads back.
    QVERIFY(SaveStoredPicture(t.db(), t.home(), u"COMLOGO.gif"_s, picture));
    // Extracting with a name in a different case finds the stored bytes and writes a file that
    // QImage can read.
    QVERIFY(ExtractStoredPicture(t.db(), t.home(), u"comlogo.GIF"_s));
    QCOMPARE(QImage(t.home().gifDir() + u"/comlogo.GIF"_s).pixelColor(0, 0), QColor(Qt::blue));
}

void TestDataServices::missingPictureLeavesTheFileAlone()
{
    TestHome t;
    QDir().mkpath(t.home().gifDir());
    const QString file = t.home().gifDir() + u"/COMLOGO.gif"_s;
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The folder already holds a file with this name and its own content, "keep".
    out.write("keep");
    out.close();
    // No picture is stored under this name, so extracting fails, loading gives a null image and
    // the file keeps its content.
    QVERIFY(!ExtractStoredPicture(t.db(), t.home(), u"COMLOGO.gif"_s));
    QVERIFY(LoadStoredPicture(t.db(), t.home(), u"COMLOGO.gif"_s).isNull());
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), QByteArray("keep"));
}

void TestDataServices::deleteFolderFilesKeepsSubfolders()
{
    QTemporaryDir dir;
    // A folder that does not exist is not an error.
    DeleteFolderFiles(dir.filePath(u"missing"_s));
    QDir(dir.path()).mkdir(u"sub"_s);
    for (const QString &name : {u"a.png"_s, u"sub/b.png"_s, u".hidden"_s}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Plain and hidden files at the top level are removed, while a subfolder and its files remain.
    DeleteFolderFiles(dir.path());
    QVERIFY(!QFile::exists(dir.filePath(u"a.png"_s)));
    QVERIFY(!QFile::exists(dir.filePath(u".hidden"_s)));
    QVERIFY(QFile::exists(dir.filePath(u"sub/b.png"_s)));
}

QTEST_GUILESS_MAIN(TestDataServices)
#include "tst_dataservices.moc"
