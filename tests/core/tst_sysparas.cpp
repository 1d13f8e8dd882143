/*
 * Exercises the system-parameter loader and saver, the user-list writer, the ini-style setting
 * reader and writer, and the home-folder resolver. Most slots build their own TestHome, which
 * supplies a database and a home folder, so slots share no state. Rows are changed with ExecSql
 * before LoadSysParas is called, since loading copies the table into a TSysParas that later
 * database changes do not reach. The setting-file slot compares the raw file text to pin down
 * section layout, key case and key order.
 */
#include "testhome.h"

#include "core/dataservices.h"
#include "core/settingfile.h"
#include "core/sysparas.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSysParas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadGivesEveryParameterOfANewDatabase();
    void loadAppliesFallbacksHiddenRowsAndOrder();
    void loadCreatesFoldersAndWritesTheCompanyLogo();
    void saveTakesEffectWithoutRestartAndKeepsAMissingRow();
    void userListHoldsValidUsersInDatabaseOrder();
    void settingFileKeepsOtherKeysAndIgnoresCase();
    void homeComesFromTheArgumentThenTheEnvironment();
};

// Only an existing row, matched by FName, is changed; an update that matches no row does nothing,
// so the parameter must already be in the table. hide defaults to 0, a visible row.
static void setParameter(const QSqlDatabase &db, const QString &name, const QString &value, int hide = 0)
{
    ExecSql(db, u"update pisysparameter set FParameter=?, FHide=? where FName=?"_s, {value, hide, name});
}

void TestSysParas::loadGivesEveryParameterOfANewDatabase()
{
    TestHome t;
    TSysParas paras;
    LoadSysParas(t.db(), t.home(), paras);
    QCOMPARE(paras.qtyround, u"#0.00"_s);
    QCOMPARE(paras.jineround, u"#0.00"_s);
    QCOMPARE(paras.DefRowCount, u"11"_s);
    QCOMPARE(paras.AutoSearchDay, u"7"_s);
    QCOMPARE(paras.BILLNOSTYLE, u"6"_s);
    QCOMPARE(paras.BILLNODECIMAL, u"4"_s);
    QCOMPARE(paras.BEGINBILLNO, u"0"_s);
    QCOMPARE(paras.IN_VERSION, u"v1.1"_s);
    // Each status colour must be a dollar sign and eight more characters, nine in all, the same
    // shape as the fallback checked in the next slot.
    for (const QString &colour : {paras.COLOR_WDY, paras.COLOR_YDY, paras.COLOR_YQH, paras.COLOR_YZF})
        QVERIFY2(colour.startsWith(u'$') && colour.size() == 9, qPrintable(colour));

    // Every named parameter has a row of its own.
    QSqlQuery names = ExecSql(t.db(), u"select FName from pisysparameter"_s);
    // Counts the table rows whose FName maps to a TSysParas field through parameterField; a name
    // without a field gives nullptr and adds 0. Requiring at least 45 makes the check fail if rows
    // go missing or names stop matching.
    int known = 0;
    while (names.next())
        known += paras.parameterField(names.value(0).toString()) != nullptr;
    QVERIFY2(known >= 45, qPrintable(QString::number(known)));
}

// A blank start number and an empty colour must fall back to defaults, and a hidden row must load
// as empty. Of the two rows for one name, the one inserted with FIndex 9999 must win, trimmed, so
// ' 30 ' beats '7'.
void TestSysParas::loadAppliesFallbacksHiddenRowsAndOrder()
{
    TestHome t;
    setParameter(t.db(), u"起始单号"_s, u"   "_s);
    setParameter(t.db(), u"未打印的颜色"_s, QString());
    setParameter(t.db(), u"默认客户"_s, u"隐藏客户"_s, 1);
    setParameter(t.db(), u"自动查单天数"_s, u"7"_s);
    ExecSql(t.db(), u"insert into pisysparameter(FName,FParameter,FHide,FIndex) values(?,?,0,9999)"_s,
            {u"自动查单天数"_s, u" 30 "_s});
    // A name with no matching field must be skipped without disturbing the rest of the load.
    ExecSql(t.db(), u"insert into pisysparameter(FName,FParameter,FHide,FIndex) values(?,?,0,1)"_s,
            {u"不认识的参数"_s, u"x"_s});

    TSysParas paras;
    LoadSysParas(t.db(), t.home(), paras);
    QCOMPARE(paras.BEGINBILLNO, u"0"_s);
    QCOMPARE(paras.COLOR_WDY, u"$FFFFFFFF"_s);
    QCOMPARE(paras.DefaultCS, QString());
    QCOMPARE(paras.AutoSearchDay, u"30"_s);
}

void TestSysParas::loadCreatesFoldersAndWritesTheCompanyLogo()
{
    TestHome t;
    QImage logo(2, 2, QImage::Format_RGB32);
    logo.fill(Qt::green);
    // The blob holds PNG bytes under a .gif name; QImage finds the format from the data when the
    // suffix does not match, so the green pixel check still holds.
    ExecSql(t.db(), u"insert into cq_doc_photo(FName,FContent) values(?,?)"_s,
            {u"COMLOGO.gif"_s, [&] {
                 QByteArray bytes;
                 QBuffer buffer(&bytes);
                 buffer.open(QIODevice::WriteOnly);
                 logo.save(&buffer, "PNG");
                 return bytes;
             }()});
    TSysParas paras;
    LoadSysParas(t.db(), t.home(), paras);
    for (const QString &folder : {t.home().templateDir(), t.home().gifDir(), t.home().tmpDir()})
        QVERIFY2(QDir(folder).exists(), qPrintable(folder));
    QCOMPARE(QImage(t.home().gifDir() + u"/COMLOGO.gif"_s).pixelColor(0, 0), QColor(Qt::green));
    QVERIFY(paras.ExePath.endsWith(u'/'));
}

// SaveSysParameter must update the passed TSysParas in memory and also write the row, inserting it
// again when it has been deleted.
void TestSysParas::saveTakesEffectWithoutRestartAndKeepsAMissingRow()
{
    TestHome t;
    TSysParas paras;
    LoadSysParas(t.db(), t.home(), paras);
    SaveSysParameter(t.db(), paras, u"自动查单天数"_s, u"15"_s);
    QCOMPARE(paras.AutoSearchDay, u"15"_s);

    // Deleting the printer row first shows that saving recreates a missing row instead of only
    // updating one.
    ExecSql(t.db(), u"delete from pisysparameter where FName=?"_s, {u"默认打印机"_s});
    SaveSysParameter(t.db(), paras, u"默认打印机"_s, u"EPSON LQ-630K"_s);

    // A TSysParas loaded afresh proves that both values reached the database and not just memory.
    TSysParas reloaded;
    LoadSysParas(t.db(), t.home(), reloaded);
    QCOMPARE(reloaded.AutoSearchDay, u"15"_s);
    QCOMPARE(reloaded.PRINTERNAME, u"EPSON LQ-630K"_s);
}

// Only users with FValid=1 are listed, comma-separated and after the administrator the database
// already holds. With no valid user the key is written empty.
void TestSysParas::userListHoldsValidUsersInDatabaseOrder()
{
    TestHome t;
    ExecSql(t.db(), u"insert into cq_user(FUserName,FValid) values(?,1),(?,0)"_s, {u"张三"_s, u"停用"_s});
    SaveUserList(t.db(), t.home().settingFile());
    QCOMPARE(ReadSetting(t.home().settingFile(), u"SYSTEM"_s, u"USERLIST"_s), u"系统管理员,张三"_s);

    ExecSql(t.db(), u"update cq_user set FValid=0"_s);
    SaveUserList(t.db(), t.home().settingFile());
    // The 'default' argument would come back if the key were absent; an empty result shows the key
    // exists and is empty.
    QCOMPARE(ReadSetting(t.home().settingFile(), u"SYSTEM"_s, u"USERLIST"_s, u"default"_s), QString());
}

void TestSysParas::settingFileKeepsOtherKeysAndIgnoresCase()
{
    // The file starts absent, so the first read must return its default.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"setting.ini"_s);
    QCOMPARE(ReadSetting(file, u"DATA"_s, u"USERNAME"_s, u"系统管理员"_s), u"系统管理员"_s);
    QVERIFY(WriteSetting(file, u"DATA"_s, u"USERNAME"_s, u"张三"_s));
    QVERIFY(WriteSetting(file, u"FORMSHOW"_s, u"SHOWSTATUSBAR"_s, u"0"_s));
    QVERIFY(WriteSetting(file, u"DATA"_s, u"OTHER"_s, u"a=b"_s));
    // Lower-case section and key names update the existing DATA/USERNAME entry instead of adding a
    // new one.
    QVERIFY(WriteSetting(file, u"data"_s, u"username"_s, u"李四"_s));
    QCOMPARE(ReadSetting(file, u"DATA"_s, u"USERNAME"_s), u"李四"_s);
    QCOMPARE(ReadSetting(file, u"Data"_s, u"Other"_s), u"a=b"_s);
    QCOMPARE(ReadSetting(file, u"FORMSHOW"_s, u"SHOWSTATUSBAR"_s, u"1"_s), u"0"_s);
    // Keys are looked up only in their own section: USERNAME exists under DATA, not under
    // FORMSHOW.
    QCOMPARE(ReadSetting(file, u"FORMSHOW"_s, u"USERNAME"_s, u"none"_s), u"none"_s);

    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    // The exact text shows that sections and keys keep their first-written case and order, that a
    // value keeps any later '=', and that each line ends with a single newline.
    QCOMPARE(text, u"[DATA]\nUSERNAME=李四\nOTHER=a=b\n[FORMSHOW]\nSHOWSTATUSBAR=0\n"_s);
}

// --home takes precedence over MERIDO_HOME. Without the argument the variable gives the root, and
// the database file sits under data/ inside it.
void TestSysParas::homeComesFromTheArgumentThenTheEnvironment()
{
    QTemporaryDir argument;
    QTemporaryDir environment;
    qputenv("MERIDO_HOME", environment.path().toUtf8());
    QCOMPARE(AppHome::resolve({u"merido"_s, u"--home"_s, argument.path()}).root(), argument.path());
    const AppHome home = AppHome::resolve({u"merido"_s});
    // The variable is cleared right after resolving so it cannot reach other tests; home already
    // holds the resolved paths.
    qunsetenv("MERIDO_HOME");
    QCOMPARE(home.root(), environment.path());
    QCOMPARE(home.databaseFile(), environment.path() + u"/data/merido.db"_s);
}

QTEST_GUILESS_MAIN(TestSysParas)
#include "tst_sysparas.moc"
