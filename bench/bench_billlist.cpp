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
#include <QSqlQuery>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

using namespace Qt::StringLiterals;

// The bill list and the statement on the generated database, each beside the same statement run raw
// through SQLite's C API in the same process (RawSqlite), so that their CPU times compare.
namespace {

constexpr int kScreenRows = 40; // rows a 1366x768 list shows

struct BenchList
{
    Database database{u"bench"_s};
    TSysParas sys;
    DataGrid grid;
    QString words;    // a customer and one of its products in the range
    QString customer; // the customer of the statement
    QString phone;    // its phone number
    QString product;  // the product code of one of its lines
    QDate to;         // the last 30 days of the generated bills
    QDate from;

    bool open(benchmark::State &state)
    {
        if (!OpenBenchDatabase(database, BenchDatabaseFile())) {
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
        QSqlQuery pick = ExecSql(
            db(), u"select fcs, fxinghao, fcsphone, FBIANMA from cqsalebill where FDate >= ? limit 1"_s,
            {from.toString(u"yyyy-MM-dd"_s)});
        pick.next();
        customer = pick.value(0).toString();
        words = customer + u' ' + pick.value(1).toString();
        phone = pick.value(2).toString();
        product = pick.value(3).toString();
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
    BoundSql listQuery(const QString &searchWords, const QDate &first,
                       BillListStyle style = BillListStyle::Lines) const
    {
        return BillListQuery(db(), {style, first, to, searchWords, {}, true}, options().gridFields);
    }
    BoundSql listQuery(const QString &searchWords) const { return listQuery(searchWords, from); }
    // The same list with the words tested on every line of the range, as before the text index.
    BoundSql scannedListQuery(const QString &searchWords, const QDate &first) const
    {
        BoundSql query = listQuery({}, first);
        const BoundSql words = SearchWordsCondition(searchWords, BillSearchColumns(true, true));
        query.sql.insert(query.sql.indexOf(u" order by"_s), words.sql);
        query.values += words.values;
        return query;
    }
    QDate yearStart() const { return to.addYears(-1).addDays(1); }
    // The search words of a kind: 0 one Chinese character, 1 two, 2 a customer's whole name, 3 four
    // digits of a phone number, 4 a product code in other letter case, 5 a customer and a product.
    QString searchWords(int kind) const
    {
        switch (kind) {
        case 0:
            return customer.mid(2, 1);
        case 1:
            return customer.mid(2, 2);
        case 2:
            return customer;
        case 3:
            return phone.mid(3, 4);
        case 4:
            return product.toLower();
        default:
            return words;
        }
    }
    BoundSql statementQuery() const { return StatementQuery(db(), {yearStart(), to, customer, u"张三"_s}); }
    // The same statement with the words tested on every line of the year (the search before the text
    // index).
    BoundSql scannedStatementQuery() const
    {
        BoundSql query = statementQuery();
        const BoundSql indexed = BillWordsCondition(db(), customer, BillSearchColumns(true, true));
        const BoundSql scanned = SearchWordsCondition(customer, BillSearchColumns(true, true));
        const qsizetype at = query.sql.indexOf(indexed.sql);
        const qsizetype firstValue = query.sql.left(at).count(u'?');
        query.sql.replace(at, indexed.sql.size(), scanned.sql);
        query.values.remove(firstValue, indexed.values.size());
        for (qsizetype i = 0; i < scanned.values.size(); ++i)
            query.values.insert(firstValue + i, scanned.values[i]);
        return query;
    }

    // Fills the grid as the list window does and returns when the first screen is there.
    void showFirstScreen(const BoundSql &query)
    {
        auto reader = std::make_unique<BillRowsReader>(db(), query, sys, options());
        ShowRows(grid, std::make_unique<BillRowSource>(
                           std::move(reader), [](const BillListRow &) { return RowLook(); },
                           [](const QHash<int, QString> &) {}, [](const QString &) {}));
    }
};

// The statement run raw until maxRows rows are read (all when negative).
void runRaw(benchmark::State &state, const BoundSql &query, qint64 maxRows = -1)
{
    if (BenchOnServer())
        return state.SkipWithError("the raw reference runs on the SQLite file only");
    RawSqlite raw(BenchDatabaseFile());
    qint64 rows = 0;
    for (auto _ : state) {
        rows = raw.run(query.sql, query.values, maxRows);
        if (rows < 0)
            return state.SkipWithError("the raw statement failed");
    }
    state.counters["rows"] = double(rows);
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

static void BM_BillListTwoWordsRaw(benchmark::State &state)
{
    BenchList b;
    if (b.open(state))
        runRaw(state, b.listQuery(b.words));
}
BENCHMARK(BM_BillListTwoWordsRaw)->Unit(benchmark::kMillisecond);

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

// What the list of 30 days costs in memory once every row is in the grid, against its cell texts
// (UTF-16, as the grid keeps them): the heap in use before and after, read from malloc. The second
// run counts, so that SQLite's page cache (bounded, shared by every window) is already filled.
static void BM_BillListMemory(benchmark::State &state)
{
    BenchList b;
    if (!b.open(state))
        return;
    double growth = 0;
    for (auto _ : state) {
        b.grid.gridModel()->setGridRowCount(1);
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        b.showFirstScreen(b.listQuery({}));
        b.grid.gridModel()->finishLoading();
        growth = double(mallinfo2().uordblks) - double(before);
    }
    double text = 0;
    for (int row = 1; row < b.grid.rowCount(); ++row)
        for (int col = 0; col < b.grid.colCount(); ++col)
            text += double(b.grid.cell(col, row).size() * sizeof(QChar));
    state.counters["rows"] = b.grid.rowCount() - 1;
    state.counters["text_MB"] = text / 1e6;
    state.counters["growth_MB"] = growth / 1e6;
    state.counters["growth_per_text"] = growth / text;
}
BENCHMARK(BM_BillListMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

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

static void BM_BillListWholeRaw(benchmark::State &state)
{
    BenchList b;
    if (b.open(state))
        runRaw(state, b.listQuery({}));
}
BENCHMARK(BM_BillListWholeRaw)->Unit(benchmark::kMillisecond);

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

static void BM_StatementOneCustomerYearRaw(benchmark::State &state)
{
    BenchList b;
    if (b.open(state))
        runRaw(state, b.statementQuery());
}
BENCHMARK(BM_StatementOneCustomerYearRaw)->Unit(benchmark::kMillisecond);

static void BM_StatementOneCustomerYearScanRaw(benchmark::State &state)
{
    BenchList b;
    if (b.open(state))
        runRaw(state, b.scannedStatementQuery());
}
BENCHMARK(BM_StatementOneCustomerYearScanRaw)->Unit(benchmark::kMillisecond);

// Search words of each kind over a whole year: until the first screen of rows is in the grid (or the
// whole result when it is smaller); beside it the same statement raw to its first screen, and raw the
// statement that tests the words on every line of the year (the search before the text index).
static void yearSearch(benchmark::State &state, int kind)
{
    BenchList b;
    if (!b.open(state))
        return;
    const QString words = b.searchWords(kind);
    for (auto _ : state)
        b.showFirstScreen(b.listQuery(words, b.yearStart()));
    b.grid.gridModel()->finishLoading();
    state.counters["rows"] = b.grid.rowCount() - 1;
    state.SetLabel(words.toStdString());
}

static const int kYearSearches = [] {
    for (int kind = 0; kind <= 5; ++kind) {
        const std::string suffix = "/" + std::to_string(kind);
        benchmark::RegisterBenchmark(("BM_BillListYearSearch" + suffix).c_str(), yearSearch, kind)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BillListYearSearchRaw" + suffix).c_str(), [kind](benchmark::State
                                                                                               &state) {
            BenchList b;
            if (b.open(state))
                runRaw(state, b.listQuery(b.searchWords(kind), b.yearStart()), kScreenRows);
        })->Unit(benchmark::kMillisecond);
        // One row per bill: our statement itself, read as far as the first screen.
        benchmark::RegisterBenchmark(("BM_BillsStyleYearSearchRaw" + suffix).c_str(), [kind](benchmark::State
                                                                                                 &state) {
            BenchList b;
            if (b.open(state))
                runRaw(state, b.listQuery(b.searchWords(kind), b.yearStart(), BillListStyle::Bills), kScreenRows);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BillListYearScanRaw" + suffix).c_str(), [kind](benchmark::State
                                                                                             &state) {
            BenchList b;
            if (b.open(state))
                runRaw(state, b.scannedListQuery(b.searchWords(kind), b.yearStart()), kScreenRows);
        })->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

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
