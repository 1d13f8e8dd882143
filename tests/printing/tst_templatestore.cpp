/*
 * Tests the print template store against a real database file. A new database must hold the
 * shipped templates, and each one must load once written out to disk. A schema upgrade adds the
 * templates without replacing a row the firm already stored under the same name. The statement
 * template gains its balance columns only when the firm left it as shipped. The working copy on
 * disk is rewritten from the database on each use, and template names are turned into file names
 * that stay inside the template folder.
 */
#include "printfixtures.h"
#include "schema/schemamigrations.h"

#include "core/gridsettings.h"
#include "printing/templatejson.h"
#include "printing/templatestore.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestTemplateStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDatabaseHoldsTheShippedTemplates();
    void upgradeAddsTemplatesAndKeepsAFirmsOwn();
    void statementGainsItsBalancesUnlessChanged_data();
    void statementGainsItsBalancesUnlessChanged();
    void workingCopyFollowsTheDatabase();
    void namesCannotLeaveTheTemplateFolder_data();
    void namesCannotLeaveTheTemplateFolder();
};

namespace {

// Returns an empty array when the file cannot be opened, so a caller tells a missing fixture by
// isEmpty().
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QVERIFY here returns from this helper only and records the failure; the calling test
// goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Keeps the order ListTemplates gives, so the comparisons below check order as well as names.
QStringList names(const QList<TemplateRow> &rows)
{
    QStringList result;
    for (const TemplateRow &row : rows)
        result << row.name;
    return result;
}

} // namespace

void TestTemplateStore::newDatabaseHoldsTheShippedTemplates()
{
    TestHome t;
    // Each function code lists only its own templates; code 0 lists all of them, 3 + 1 + 1 = 5.
    QCOMPARE(names(ListTemplates(t.db(), 103)),
             (QStringList{u"送货单-241x140"_s, u"送货单-A4"_s, u"送货单-不含单价-241x140"_s}));
    QCOMPARE(names(ListTemplates(t.db(), 104)), QStringList{u"退货单-A4"_s});
    QCOMPARE(names(ListTemplates(t.db(), 1001)), QStringList{u"销售对账单-A4"_s});
    QCOMPARE(ListTemplates(t.db(), 0).size(), 5);
    const QStringList families = QFontDatabase::families();
    // Every shipped template must load once written out, have a detail grid and use an installed
    // font. It must carry the bill-total parameter exactly when its function is 103.
    for (const TemplateRow &row : ListTemplates(t.db(), 0)) {
        const QString path = TemplateFilePath(t.home(), row.name);
        QVERIFY(RewriteTemplateFile(t.db(), row.name, path));
        QString error;
        const std::optional<ReportTemplate> report = LoadTemplateFile(path, &error);
        QVERIFY2(report, qPrintable(row.name + error));
        QVERIFY(report->hasDetailGrid());
        QVERIFY2(families.contains(report->font.family), qPrintable(report->font.family));
        QCOMPARE(bool(report->parameter(u"本单总金额"_s)), row.function == 103);
    }
}

void TestTemplateStore::upgradeAddsTemplatesAndKeepsAFirmsOwn()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"merido.db"_s);
    {
        Database database(u"v1"_s);
        // The first migration alone gives a database with no templates; the firm's row is then
        // stored with a lowercase "a4".
        QVERIFY(database.open(file, {SchemaMigrations().front()}));
        QCOMPARE(ListTemplates(database.connection(), 0).size(), 0);
        ExecSql(database.connection(),
                u"insert into cq_doc_template(FName, FGongneng, FContent) values('送货单-a4', 103, 'own')"_s);
    }
    Database database(u"current"_s);
    QVERIFY2(database.open(file, SchemaMigrations()), qPrintable(database.errorText()));
    // Still 5 rather than 6, and the content under "送货单-A4" is still 'own': names match without
    // letter case, and the firm's row wins.
    QCOMPARE(ListTemplates(database.connection(), 0).size(), 5);
    QCOMPARE(GetFieldValue(database.connection(), u"cq_doc_template"_s, u"FContent"_s,
                           {u"where FName=?"_s, {u"送货单-A4"_s}}),
             u"own"_s);
}

void TestTemplateStore::statementGainsItsBalancesUnlessChanged_data()
{
    QTest::addColumn<bool>("changedByTheFirm");
    QTest::newRow("as shipped") << false;
    QTest::newRow("changed by the firm") << true;
}

// A database from before the balances: its statement template and grid gain the balance columns,
// unless the firm changed the template, which stays as the firm left it.
void TestTemplateStore::statementGainsItsBalancesUnlessChanged()
{
    QFETCH(bool, changedByTheFirm);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"merido.db"_s);
    QByteArray before = readFile(QFINDTESTDATA("printing/data/statement-a4-before-balances.grf"));
    QVERIFY(!before.isEmpty());
    // Renaming one caption stands for an edit by the firm; the upgrade must then keep the content
    // byte for byte.
    if (changedByTheFirm)
        before.replace("本客户合计", "合计");
    std::vector<Migration> older = SchemaMigrations();
    // Dropping migration 23 and every later one builds the database as it was before the balances.
    std::erase_if(older, [](const Migration &step) { return step.version >= 23; }); // the balances' step
    {
        Database database(u"older"_s);
        QVERIFY(database.open(file, older));
        // Stores the pre-balance template as the statement's content, as an older install would
        // hold it.
        ExecSql(database.connection(), u"update cq_doc_template set FContent=? where FName=?"_s,
                {before, u"销售对账单-A4"_s});
    }
    Database database(u"current"_s);
    QVERIFY2(database.open(file, SchemaMigrations()), qPrintable(database.errorText()));
    QSqlQuery stored = ExecSql(database.connection(), u"select FContent from cq_doc_template where FName=?"_s,
                               {u"销售对账单-A4"_s});
    QVERIFY(stored.next());
    const QByteArray content = stored.value(0).toByteArray();
    QCOMPARE(content == before, changedByTheFirm);
    QCOMPARE(content.contains("FBalance"), !changedByTheFirm);

    QStringList captions;
    for (const TCols &column : ReadGridSettings(database.connection(), u"销售对账单"_s))
        captions << column.fshowname;
    const qsizetype amount = captions.indexOf(u"金额"_s);
    // In both rows, the grid gains receipt and balance columns right after the amount column.
    QCOMPARE(captions.mid(amount, 3), (QStringList{u"金额"_s, u"收款金额"_s, u"余额"_s}));
}

void TestTemplateStore::workingCopyFollowsTheDatabase()
{
    TestHome t;
    const QString path = TemplateFilePath(t.home(), u"送货单-a4"_s);
    QVERIFY(RewriteTemplateFile(t.db(), u"送货单-a4"_s, path)); // names match without letter case
    const QByteArray shipped = readFile(path);
    QVERIFY(shipped.contains("formatVersion"));

    // A file edited by other means does not survive the next use.
    writeFile(path, "edited");
    // The rewrite restores the database bytes, so a hand edit on disk is lost.
    QVERIFY(RewriteTemplateFile(t.db(), u"送货单-A4"_s, path));
    QCOMPARE(readFile(path), shipped);

    // Storing a file puts its bytes into the database.
    const QString other = t.home().root() + u"/other.grf"_s;
    writeFile(other, "stored bytes");
    // StoreTemplateFile copies the file's bytes into the row; the next rewrite writes them back
    // out to the working copy.
    QVERIFY(StoreTemplateFile(t.db(), u"送货单-A4"_s, other));
    QVERIFY(RewriteTemplateFile(t.db(), u"送货单-A4"_s, path));
    QCOMPARE(readFile(path), QByteArray("stored bytes"));
    // It fails on an unknown template name and on a file that does not exist.
    QVERIFY(!StoreTemplateFile(t.db(), u"没有这个模板"_s, other));
    QVERIFY(!StoreTemplateFile(t.db(), u"送货单-A4"_s, other + u".missing"_s));

    // A template without content leaves no working copy.
    ExecSql(t.db(), u"update cq_doc_template set FContent=NULL where FName=?"_s, {u"送货单-A4"_s});
    // With NULL content the rewrite fails, and the working copy written earlier is gone
    // afterwards.
    QVERIFY(!RewriteTemplateFile(t.db(), u"送货单-A4"_s, path));
    QVERIFY(!QFile::exists(path));
}

void TestTemplateStore::namesCannotLeaveTheTemplateFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << u"我的模板 A4"_s << u"我的模板 A4.grf"_s;
    // Slashes, backslashes, colons and the reserved characters each become "_", while dots and
    // spaces stay; with no separator left, ".." cannot climb a folder.
    QTest::newRow("parent folders") << u"../../etc/cron.d/x"_s << u".._.._etc_cron.d_x.grf"_s;
    QTest::newRow("windows path") << u"..\\C:\\x"_s << u".._C__x.grf"_s;
    QTest::newRow("reserved characters") << u"a*b?c\"d<e>f|g"_s << u"a_b_c_d_e_f_g.grf"_s;
}

void TestTemplateStore::namesCannotLeaveTheTemplateFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    TestHome t;
    // The row must exist with some content, or RewriteTemplateFile has nothing to write.
    ExecSql(t.db(), u"insert into cq_doc_template(FName, FContent) values(?, 'x')"_s, {name});
    const QString path = TemplateFilePath(t.home(), name);
    QCOMPARE(QFileInfo(path).fileName(), fileName);
    QVERIFY(RewriteTemplateFile(t.db(), name, path));
    // Whatever the name, the file lies directly in the home's template folder.
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(t.home().templateDir()).absolutePath());
}

QTEST_MAIN(TestTemplateStore)
#include "tst_templatestore.moc"
