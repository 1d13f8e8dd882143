/*
 * Checks the database layer and its helpers. Most tests build a fresh TestHome and work on its
 * connection. The file tests open Database objects directly on a path inside a QTemporaryDir, with
 * a distinct name for each object, and close each one at the end of its own scope before the next
 * one opens the file. Schema creation and upgrades come from ordered lists of Migration steps, and
 * the expected version is CurrentSchemaVersion(). Failing SQL is reported as a thrown
 * DatabaseError, which the tests either expect or catch.
 */
#include "testhome.h"
#include "schema/schemamigrations.h"

#include "core/dataservices.h"
#include "core/passwordhash.h"
#include "core/printviews.h"

#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;

// QtTest runs each private slot as a separate test, in the order it is declared.
class TestDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDatabaseHoldsSchemaAndSeed();
    void textComparesWithoutCaseAndNumbersAsTextAcceptEmpty();
    void printViewsGiveOneRowPerLineWithoutHiddenMoney();
    void billNumberIsUniquePerLine();
    void reopeningKeepsDataAndVersion();
    void upgradeRunsEachStepOnceAndStopsAtAFailingStep();
    void refusesAFileOfAnotherProgram();
    void transactionRollsBackUnlessCommitted();
    void reusedStatementsKeepEveryKindOfValue();
    void onlyPlainNamesAreSqlIdentifiers();
};

// Reads only the column names of a table or view, in result order, because "where 1=0" returns no
// row and only the record's field list is used. The name is joined into the statement text, so
// callers pass only fixed, plain names.
static QStringList columnsOf(const QSqlDatabase &db, const QString &table)
{
    QStringList names;
    const QSqlRecord record = ExecSql(db, u"select * from "_s + table + u" where 1=0"_s).record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

void TestDatabase::newDatabaseHoldsSchemaAndSeed()
{
    TestHome t;
    // The server keeps names it was given without quotes in lower case.
    QStringList tables = t.db().tables(QSql::AllTables);
    // Lower-cases what the connection reports so the check does not depend on how each backend
    // spells a name.
    for (QString &table : tables)
        table = table.toLower();
    // Each expected name is also lower-cased, so the seeded mixed-case spellings compare without
    // regard to case on both sides.
    for (const char *table :
         {"cq_user", "cq_UserPermission", "cq_Module", "cq_ModulePermission", "pisysparameter", "piOperation",
          "picxGridsetting", "cq_doc_photo", "cqfriendhint", "cqcompanyinfo", "cqStockBillType", "cqsalebill",
          "cqorderbill", "cqsalequote", "picuslink", "piperlink", "cqproduct", "cqproductclass", "cqunit",
          "cqcolor", "cqpack", "cqdepartment", "cqstock", "cqstockplace", "cqprintpara", "cq_doc_template",
          "piNullPntTable"})
        QVERIFY2(tables.contains(QLatin1String(table).toString().toLower()), table);
    // QSql::AllTables includes views, so the print views are checked against the same lower-cased
    // list.
    for (const char *view : {"pntSaleBill", "pntSaleBillNoPrice", "pntSaleBillNoPriceNoAmount", "pntTemplate"})
        QVERIFY2(tables.contains(QLatin1String(view).toString().toLower()), view);
    // A freshly created file must already be at the newest migration step.
    QCOMPARE(t.database().schemaVersion(), CurrentSchemaVersion());

    // The delivered administrator logs in with the empty password.
    QSqlQuery admin = ExecSql(t.db(), u"select FPassword,FValid,FIfAdmin from cq_user where FUserName=?"_s,
                              {u"系统管理员"_s});
    // next() is false if the seed has no administrator row, which stops the test here.
    QVERIFY(admin.next());
    // The stored value is a hash, not the text itself. VerifyPassword must accept the empty
    // password and reject any other, such as "x".
    QVERIFY(VerifyPassword(QString(), admin.value(0).toString()));
    QVERIFY(!VerifyPassword(u"x"_s, admin.value(0).toString()));
    // FValid and FIfAdmin must both be 1 in the seeded row.
    QCOMPARE(admin.value(1).toInt(), 1);
    QCOMPARE(admin.value(2).toInt(), 1);

    // GetFieldValue and GetCount take an optional pair made of a where clause and the values bound
    // to its placeholders.
    QCOMPARE(GetFieldValue(t.db(), u"cqStockBillType"_s, u"FPrefix"_s, {u"where FTypeID=?"_s, {103}}), u"XS-"_s);
    QCOMPARE(GetCount(t.db(), u"cqcompanyinfo"_s, u"FItemID"_s, {u"where FItemID=?"_s, {1}}), 1);
    // The exact count of 24 seeded rows for this key ties the test to the seed, so a change to
    // those rows must update this number.
    QCOMPARE(GetCount(t.db(), u"picxGridsetting"_s, u"FItemID"_s, {u"where ftablename=?"_s, {u"送货单表头文字"_s}}),
             24);
    // Each listed grid key needs at least one seeded row. The key is also the failure message, to
    // show which key is missing.
    for (const char16_t *key : {u"cqsalebill", u"销售查单-送货单", u"销售查单-送货单2", u"销售对账单", u"picuslink",
                                u"cqproduct", u"piperlink"})
        QVERIFY2(GetCount(t.db(), u"picxGridsetting"_s, u"FItemID"_s, {u"where ftablename=?"_s, {QString::fromUtf16(key)}}) > 0,
                 qPrintable(QString::fromUtf16(key)));
}

void TestDatabase::textComparesWithoutCaseAndNumbersAsTextAcceptEmpty()
{
    TestHome t;
    ExecSql(t.db(), u"insert into cq_user(FUserName,FPassword) values(?,?)"_s, {u"Zhang"_s, u""_s});
    // Searching for "zHANG" finds the row stored as "Zhang", which shows that text comparison
    // ignores case.
    QCOMPARE(GetCount(t.db(), u"cq_user"_s, u"FUserID"_s, {u"where FUserName=?"_s, {u"zHANG"_s}}), 1);
    // Empty text is accepted in the weight and price columns.
    ExecSql(t.db(), u"insert into cqproduct(FModelID,FXinghao,FWeight,FSalePrice1,FCBPrice) values(1,?,'','','')"_s,
            {u"螺丝"_s});
    // The empty weight comes back as a null QString.
    QCOMPARE(GetFieldValue(t.db(), u"cqproduct"_s, u"FWeight"_s), QString());
    // FHide was not inserted, so this reads its default of "0".
    QCOMPARE(GetFieldValue(t.db(), u"cqproduct"_s, u"FHide"_s), u"0"_s);
}

void TestDatabase::printViewsGiveOneRowPerLineWithoutHiddenMoney()
{
    TestHome t;
    ExecSql(t.db(), u"update cqcompanyinfo set FCName=? where FItemID=1"_s, {u"岚拓五金"_s});
    // Adds two lines to bill 57. Each line has quantity 2, price 3.5 and amount 7.
    for (int line = 1; line <= 2; ++line)
        ExecSql(t.db(),
                u"insert into cqsalebill(FInterID,FEntryID,fbillno,fcs,fxinghao,fqty,fprice,famount) "
                "values(57,?,?,?,?,2,3.5,7)"_s,
                {line, u"XS-0001"_s, u"张三建材"_s, u"螺丝%1"_s.arg(line)});

    // The view's 单据内码 column carries FInterID, so 57 selects both lines just inserted.
    QSqlQuery rows = ExecSql(t.db(), u"select * from pntSaleBill where 单据内码=? order by 序号"_s, {57});
    int count = 0;
    while (rows.next()) {
        ++count;
        // The line numbers must run 1, 2, in the order of the sort.
        QCOMPARE(rows.value(u"序号"_s).toInt(), count);
        QCOMPARE(rows.value(u"客户名称"_s).toString(), u"张三建材"_s);
        QCOMPARE(rows.value(u"公司名称"_s).toString(), u"岚拓五金"_s);
        // The bill total repeats on every line: 7 + 7 = 14.
        QCOMPARE(rows.value(u"合计金额"_s).toDouble(), 14.0);
    }
    QCOMPARE(count, 2);

    // A return note is stored negative and printed as given back.
    ExecSql(t.db(),
            u"insert into cqsalebill(FInterID,FEntryID,ftype,fbillno,fxinghao,fqty,fprice,famount,fweight) "
            "values(58,1,2,'TH-0001','螺丝',-2,3.5,-7,-0.4)"_s);
    // Bill 58 is a single return line (ftype 2), stored with quantity -2, amount -7 and weight
    // -0.4.
    QSqlQuery returned = ExecSql(
        t.db(), u"select 数量,单价,金额,重量,合计数量,合计金额 from pntSaleBill where 单据内码=?"_s, {58});
    QVERIFY(returned.next());
    // These are the positive values expected in select order. The totals equal the single line's
    // values: quantity 2 and amount 7.
    const double givenBack[] = {2.0, 3.5, 7.0, 0.4, 2.0, 7.0};
    for (int column = 0; column < int(std::size(givenBack)); ++column)
        QCOMPARE(returned.value(column).toDouble(), givenBack[column]);

    const QStringList full = columnsOf(t.db(), u"pntSaleBill"_s);
    const QStringList noPrice = columnsOf(t.db(), u"pntSaleBillNoPrice"_s);
    const QStringList noAmount = columnsOf(t.db(), u"pntSaleBillNoPriceNoAmount"_s);
    // The order of the full view's columns must match PrintViewColumns() exactly.
    QCOMPARE(full, PrintViewColumns());
    QVERIFY(full.contains(u"单价"_s) && full.contains(u"金额"_s));
    // The no-price view drops 单价 and keeps 金额. The no-amount view drops both and still keeps 数量.
    QVERIFY(!noPrice.contains(u"单价"_s) && noPrice.contains(u"金额"_s));
    QVERIFY(!noAmount.contains(u"单价"_s) && !noAmount.contains(u"金额"_s) && noAmount.contains(u"数量"_s));
    // piNullPntTable must have the full view's columns and hold exactly one row from the seed.
    QCOMPARE(columnsOf(t.db(), u"piNullPntTable"_s), full);
    QCOMPARE(GetCount(t.db(), u"piNullPntTable"_s, u"单据内码"_s), 1);
}

void TestDatabase::billNumberIsUniquePerLine()
{
    TestHome t;
    const QString insert = u"insert into cqsalebill(FInterID,FEntryID,fbillno) values(?,?,?)"_s;
    // Two lines of the same bill (FInterID 1) share one bill number, and both are stored.
    ExecSql(t.db(), insert, {1, 1, u"XS-0001"_s});
    ExecSql(t.db(), insert, {1, 2, u"XS-0001"_s});
    // A different bill that reuses the number with only its case changed must be refused, because
    // text compares without case.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecSql(t.db(), insert, {2, 1, u"xs-0001"_s}));
}

void TestDatabase::reopeningKeepsDataAndVersion()
{
    QTemporaryDir dir;
    // The data folder does not exist yet, so open must succeed on a path whose folder is missing.
    const QString file = dir.filePath(u"data/merido.db"_s);
    int users = 0;
    {
        // This scope closes the first Database before the second one opens the same file.
        Database database(u"first"_s);
        QVERIFY(database.open(file, SchemaMigrations()));
        ExecSql(database.connection(), u"insert into cq_user(FUserName) values(?)"_s, {u"李四"_s});
        // Records the seeded users plus the one just inserted, to compare after the file is
        // reopened.
        users = GetCount(database.connection(), u"cq_user"_s, u"FUserID"_s);
    }
    Database database(u"second"_s);
    QVERIFY(database.open(file, SchemaMigrations()));
    QCOMPARE(GetCount(database.connection(), u"cq_user"_s, u"FUserID"_s), users);
    QCOMPARE(database.schemaVersion(), CurrentSchemaVersion());
}

void TestDatabase::upgradeRunsEachStepOnceAndStopsAtAFailingStep()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"old.db"_s);
    // A file built with only the first schema step.
    std::vector<Migration> steps = {SchemaMigrations().front()};
    {
        Database database(u"v1"_s);
        QVERIFY(database.open(file, steps));
    }
    // Step 2 creates table a, and running it twice would fail on the existing table.
    steps.push_back({2, [](const QSqlDatabase &db) {
                         ExecSql(db, u"create table a(x)"_s);
                         ExecSql(db, u"insert into a values(2)"_s);
                     }});
    // Step 3 inserts a row and then fails on a table that does not exist, so open must return
    // false with error text.
    steps.push_back({3, [](const QSqlDatabase &db) {
                         ExecSql(db, u"insert into a values(3)"_s);
                         ExecSql(db, u"insert into missing values(3)"_s);
                     }});
    {
        Database database(u"v3"_s);
        QVERIFY(!database.open(file, steps));
        QVERIFY(!database.errorText().isEmpty());
    }
    // After dropping step 3, version 2 and a single row in a show two things: step 2 took effect
    // once, and step 3's insert was not kept.
    steps.pop_back();
    Database database(u"v2"_s);
    QVERIFY(database.open(file, steps));
    QCOMPARE(database.schemaVersion(), 2);
    QCOMPARE(GetCount(database.connection(), u"a"_s, u"x"_s), 1);
}

void TestDatabase::refusesAFileOfAnotherProgram()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"other.db"_s);
    {
        Database other(u"other"_s);
        // Builds a file that belongs to another program: one empty step, its own table, and the
        // SQLite user_version set back to 0.
        QVERIFY(other.open(file, {{1, [](const QSqlDatabase &) {}}}));
        ExecSql(other.connection(), u"create table notes(x)"_s);
        ExecSql(other.connection(), u"PRAGMA user_version=0"_s);
    }
    Database database(u"ours"_s);
    // open must refuse this file instead of running our migrations over tables it does not know.
    QVERIFY(!database.open(file, SchemaMigrations()));
}

void TestDatabase::transactionRollsBackUnlessCommitted()
{
    TestHome t;
    const int before = GetCount(t.db(), u"cqunit"_s, u"FItemID"_s);
    // The second insert repeats FItemID 900 and throws before commit(). The Transaction is then
    // destroyed without a commit, which must also undo the first insert.
    try {
        Transaction transaction(t.db());
        ExecSql(t.db(), u"insert into cqunit(FItemID,FName) values(900,?)"_s, {u"捆"_s});
        ExecSql(t.db(), u"insert into cqunit(FItemID,FName) values(900,?)"_s, {u"捆"_s});
        transaction.commit();
    } catch (const DatabaseError &) {
    }
    QCOMPARE(GetCount(t.db(), u"cqunit"_s, u"FItemID"_s), before);
    {
        // Only a committed transaction keeps its row, so the count rises by exactly one.
        Transaction transaction(t.db());
        ExecSql(t.db(), u"insert into cqunit(FItemID,FName) values(901,?)"_s, {u"捆"_s});
        transaction.commit();
    }
    QCOMPARE(GetCount(t.db(), u"cqunit"_s, u"FItemID"_s), before + 1);
}

// Expands to a main() that starts a QCoreApplication and runs every test slot of TestDatabase.
QTEST_GUILESS_MAIN(TestDatabase)
// The statements that run many times (lookups, a save's changes) write and read numbers, texts,
// pictures and NULL as they are; an empty text or picture stays empty, never NULL; a refused change
// says so in the program's words, and the next statement works.
void TestDatabase::reusedStatementsKeepEveryKindOfValue()
{
    TestHome t;
    const QSqlDatabase db = t.db();
    // fkey is NOT NULL so that a later insert can fail on purpose.
    ExecSql(db, u"CREATE TABLE t_values (fkey INTEGER NOT NULL, fint INTEGER, freal REAL, ftext TEXT, fblob BLOB)"_s);
    const QString insert = u"insert into t_values(fkey,fint,freal,ftext,fblob) values(?,?,?,?,?)"_s;
    const QByteArray picture("\0\xff\x01", 3);
    // ExecChange returns the number of rows changed. The value 2^40 is beyond 32 bits, so a value
    // that was cut short would not compare equal.
    QCOMPARE(ExecChange(db, insert, {1, qint64(1) << 40, 2.5, u"甲乙 ABC"_s, picture}), 1);
    ExecChange(db, insert, {2, 0, 0.0, QString(), QByteArray()});
    ExecChange(db, insert, {3, QVariant(), QVariant(), QVariant(), QVariant()});

    const QList<QVariantList> rows =
        ExecRows(db, u"select fint,freal,ftext,fblob from t_values order by fkey"_s);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0][0].toLongLong(), qint64(1) << 40);
    QCOMPARE(rows[0][1].toDouble(), 2.5);
    QCOMPARE(rows[0][2].toString(), u"甲乙 ABC"_s);
    QCOMPARE(rows[0][3].toByteArray(), picture);
    // isValid() tells an empty value apart from NULL. NULL comes back as an invalid QVariant, as
    // row 3 shows.
    QVERIFY(rows[1][2].isValid() && rows[1][2].toString().isEmpty());
    QVERIFY(rows[1][3].isValid() && rows[1][3].toByteArray().isEmpty());
    for (const QVariant &value : rows[2])
        QVERIFY(!value.isValid());
    // ExecScalar's result is dereferenced when a row exists. For a key with no row, such as 9, it
    // tests false.
    QCOMPARE(ExecScalar(db, u"select ftext from t_values where fkey=?"_s, {1})->toString(), u"甲乙 ABC"_s);
    QVERIFY(!ExecScalar(db, u"select ftext from t_values where fkey=?"_s, {9}));

    try {
        // A NULL key breaks the NOT NULL rule, so this call must throw before QFAIL is reached.
        ExecChange(db, insert, {QVariant(), 1, 1.0, u"x"_s, QByteArray()});
        QFAIL("a row without its key was stored");
    } catch (const DatabaseError &error) {
        // The refusal text is the generic user message for Kind::Other.
        QCOMPARE(error.text(), DatabaseError::userMessage(DatabaseError::Kind::Other));
    }
    // The next statement still runs on the same connection after the refused insert.
    QCOMPARE(ExecScalar(db, u"select count(*) from t_values where fkey=?"_s, {2})->toInt(), 1);
}

void TestDatabase::onlyPlainNamesAreSqlIdentifiers()
{
    // Letters (including non-Latin ones), digits and underscore are accepted, as long as the name
    // does not start with a digit.
    for (const QString &name : {u"cqsalebill"_s, u"_x1"_s, u"销售表2"_s, u"FInterID"_s})
        QVERIFY2(IsSqlIdentifier(name), qPrintable(name));
    // The empty string, a leading digit, a blank, a semicolon, a dot, a hyphen and quotes are all
    // refused.
    for (const QString &name : {QString(), u"1abc"_s, u"a b"_s, u"a;drop"_s, u"t.x"_s, u"a-b"_s, u"\"x\""_s})
        QVERIFY2(!IsSqlIdentifier(name), qPrintable(name));
}

#include "tst_database.moc"
