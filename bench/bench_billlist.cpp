#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "accounts/balances.h"
#include "management/billrows.h"
#include "management/statement.h"
#include "management/ui/billrowsource.h"
#include "widgets/datagrid.h"
#include "widgets/gridlayout.h"

#include "core/sysparas.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// The bill list and the statement on the generated database, each beside the same statement run by
// the sqlite3 shell on the same file (output thrown away), so the figures can be compared.
namespace {

constexpr int kScreenRows = 40; // rows a 1366x768 list shows

struct BenchList
{
    Database database{u"bench"_s};
    TSysParas sys;
    DataGrid grid;
    QString words;    // a customer and one of its products in the range
    QString customer; // the customer of the statement
    QDate to;         // the last 30 days of the generated bills
    QDate from;

    bool open(benchmark::State &state)
    {
        if (!database.open(BenchDatabaseFile(), SchemaMigrations())) {
            state.SkipWithError("bench database could not be opened");
            return false;
        }
        sys.qtyround = u"#0.00"_s;
        sys.priceround = u"#0.00"_s;
        sys.jineround = u"#,##0.00"_s;
        sys.weighrround = u"#0.000"_s;
        LoadGridLayout(grid, db(), BillListGridKey(BillListStyle::Lines), 1);
        QSqlQuery last = ExecSql(db(), u"select max(FDate) from cqsalebill"_s);
        last.next();
        to = QDate::fromString(last.value(0).toString().left(10), u"yyyy-MM-dd"_s);
        from = to.addDays(-29);
        QSqlQuery pick = ExecSql(db(), u"select fcs, fxinghao from cqsalebill where FDate >= ? limit 1"_s,
                                 {from.toString(u"yyyy-MM-dd"_s)});
        pick.next();
        customer = pick.value(0).toString();
        words = customer + u' ' + pick.value(1).toString();
        return true;
    }
    QSqlDatabase db() const { return database.connection(); }

    BillRowsOptions options() const
    {
        BillRowsOptions options;
        options.gridFields = GridFields(grid);
        options.footerFields = {u"fqty"_s, u"famount"_s, u"fweight"_s, u"flirun"_s};
        options.footerCaptionField = u"fcs"_s;
        options.footerCaption = u"合计"_s;
        return options;
    }
    BoundSql listQuery(const QString &searchWords) const
    {
        return BillListQuery({BillListStyle::Lines, from, to, searchWords, {}, true}, options().gridFields);
    }
    BoundSql statementQuery() const
    {
        return StatementQuery(db(), {to.addYears(-1).addDays(1), to, customer, u"张三"_s});
    }

    // Fills the grid as the list window does and returns when the first screen is there.
    void showFirstScreen(const BoundSql &query)
    {
        auto reader = std::make_unique<BillRowsReader>(db(), query, sys, options());
        ShowRows(grid, std::make_unique<BillRowSource>(
                           std::move(reader), [](const BillListRow &) { return QColor(); },
                           [](const QHash<int, QString> &) {}, [](const QString &) {}));
    }
};

// The statement with its values written in as SQL literals, for the shell.
QString literalSql(const BoundSql &query)
{
    QString sql;
    int value = 0;
    for (const QChar c : query.sql) {
        if (c != u'?') {
            sql += c;
            continue;
        }
        const QVariant v = query.values.value(value++);
        sql += v.typeId() == QMetaType::QString ? u'\'' + v.toString().replace(u"'"_s, u"''"_s) + u'\''
                                                : v.toString();
    }
    return sql;
}

void runShell(benchmark::State &state, const BoundSql &query)
{
    const QString sql = literalSql(query) + u';';
    for (auto _ : state) {
        QProcess shell;
        shell.setStandardOutputFile(QProcess::nullDevice());
        shell.start(u"sqlite3"_s, {BenchDatabaseFile(), sql});
        if (!shell.waitForFinished(600'000) || shell.exitCode() != 0) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
    }
}

} // namespace

// Two words over 30 days: the filled screen (the result is small enough to be read whole).
static void BM_BillListTwoWords(benchmark::State &state)
{
    BenchList b;
    if (!b.open(state))
        return;
    for (auto _ : state) {
        b.showFirstScreen(b.listQuery(b.words));
        b.grid.gridModel()->finishLoading();
    }
    state.counters["rows"] = b.grid.rowCount() - 1;
}
BENCHMARK(BM_BillListTwoWords)->Unit(benchmark::kMillisecond);

static void BM_BillListTwoWordsShell(benchmark::State &state)
{
    BenchList b;
    if (b.open(state))
        runShell(state, b.listQuery(b.words));
}
BENCHMARK(BM_BillListTwoWordsShell)->Unit(benchmark::kMillisecond);

// 30 days without words: until the first screen of rows is in the grid.
static void BM_BillListFirstScreen(benchmark::State &state)
{
    BenchList b;
    if (!b.open(state))
        return;
    for (auto _ : state) {
        b.showFirstScreen(b.listQuery({}));
        if (b.grid.rowCount() - 1 < kScreenRows)
            state.SkipWithError("no first screen");
    }
    b.grid.gridModel()->finishLoading();
    state.counters["rows"] = b.grid.rowCount() - 1;
    state.counters["columns"] = b.grid.colCount() - 1;
}
BENCHMARK(BM_BillListFirstScreen)->Unit(benchmark::kMillisecond);

// The same until the last row and the footer are there.
static void BM_BillListWhole(benchmark::State &state)
{
    BenchList b;
    if (!b.open(state))
        return;
    for (auto _ : state) {
        b.showFirstScreen(b.listQuery({}));
        b.grid.gridModel()->finishLoading();
    }
    state.counters["rows"] = b.grid.rowCount() - 1;
}
BENCHMARK(BM_BillListWhole)->Unit(benchmark::kMillisecond);

static void BM_BillListWholeShell(benchmark::State &state)
{
    BenchList b;
    if (b.open(state))
        runShell(state, b.listQuery({}));
}
BENCHMARK(BM_BillListWholeShell)->Unit(benchmark::kMillisecond);

// One customer's statement over a year, read whole.
static void BM_StatementOneCustomerYear(benchmark::State &state)
{
    BenchList b;
    if (!b.open(state))
        return;
    LoadGridLayout(b.grid, b.db(), kStatementGridKey, 1);
    std::size_t rows = 0;
    for (auto _ : state) {
        BillRowsReader reader(b.db(), b.statementQuery(), b.sys, StatementRowsOptions(GridFields(b.grid)));
        std::vector<BillListRow> read;
        while (reader.read(1000, read)) {
        }
        rows = read.size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_StatementOneCustomerYear)->Unit(benchmark::kMillisecond);

static void BM_StatementOneCustomerYearShell(benchmark::State &state)
{
    BenchList b;
    if (b.open(state))
        runShell(state, b.statementQuery());
}
BENCHMARK(BM_StatementOneCustomerYearShell)->Unit(benchmark::kMillisecond);

// The same customer's account for the year as the balances read it (opening balance, every entry with
// its running balance, closing balance), without the search words: what the statement adds to the rows.
static void BM_LedgerOneCustomerYear(benchmark::State &state)
{
    BenchList b;
    if (!b.open(state))
        return;
    qsizetype entries = 0;
    for (auto _ : state) {
        const CustomerLedger ledger = LedgerOf(b.db(), b.customer, b.to.addYears(-1).addDays(1), b.to);
        entries = ledger.entries.size();
        benchmark::DoNotOptimize(ledger);
    }
    state.counters["rows"] = double(entries);
}
BENCHMARK(BM_LedgerOneCustomerYear)->Unit(benchmark::kMillisecond);
