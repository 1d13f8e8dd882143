/*
 * Each benchmark times one sales report query against a given count of generated bill lines, or
 * the statement that report builds run through RawSqlite. Bench() keeps one ReportBench per line
 * count, so each database is opened once and a product is picked for the detail report. The
 * benchmarks registered in the lambda below are created during static initialisation and cover
 * every report kind over two years at 100,000 and 1,000,000 lines. The rest cover the default
 * range, one product's detail over a year, and the distinct values a filter box lists.
 */
#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "core/database.h"
#include "reports/salesreport.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

// The sales reports on the generated databases, each beside the same statement run raw through SQLite's
// C API (RawSqlite) in the same process, one after the other, so that their CPU times compare.

namespace {

// The generated bills end on 2026-10-27; the reports are looked at that day.
const DateRange kDefaultRange = DefaultReportRange(QDate(2026, 10, 27), u"7"_s);
// Both ranges end with the month of the last generated bill. This one spans 24 months and the next
// spans 12.
const DateRange kTwoYears{QDate(2024, 11, 1), QDate(2026, 10, 31)};
const DateRange kOneYear{QDate(2025, 11, 1), QDate(2026, 10, 31)};
constexpr int kMillion = 1'000'000;

// file is declared first because the database and raw members are built from it in the initialiser
// list.
struct ReportBench
{
    QString file;
    Database database;
    RawSqlite raw;
    QStringList product; // name and specification of a product on many lines

    // Only billRows is set; every other field of the size keeps its default.
    explicit ReportBench(int lines)
        : file(BenchDatabaseFile({.billRows = lines})), database(u"bench-reports-%1"_s.arg(lines)), raw(file)
    {
        // The exception is not caught here and leaves the benchmark that first asked for this
        // bench.
        if (!OpenBenchDatabase(database, file))
            throw DatabaseError(database.errorText());
        // Bill 1 may have several lines; the first row returned gives the product.
        QSqlQuery query =
            ExecSql(database.connection(), u"SELECT fxinghao,fguige FROM cqsalebill WHERE FInterID=1"_s);
        query.next();
        product = QStringList{query.value(0).toString(), query.value(1).toString()};
    }
};

// The map is keyed by line count. A first call with 100,000 builds that bench, and later calls
// with the same count return it unchanged.
ReportBench &Bench(int lines = kMillion)
{
    static std::map<int, std::unique_ptr<ReportBench>> benches;
    std::unique_ptr<ReportBench> &bench = benches[lines];
    if (!bench)
        bench = std::make_unique<ReportBench>(lines);
    return *bench;
}

// Runs QuerySummary with no filter (the empty braces). The rows counter keeps the size of the last
// result.
void RunSummary(benchmark::State &state, SalesReportKind kind, const DateRange &range, int lines = kMillion)
{
    ReportBench &bench = Bench(lines);
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<ReportRow> result =
            QuerySummary(bench.database.connection(), SalesReport(kind), range, {});
        rows = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = double(rows);
}

void RunRaw(benchmark::State &state, const ReportStatement &statement, int lines = kMillion)
{
    // RawSqlite reads the file directly, so there is nothing to compare against when the reports
    // run on a server.
    if (BenchOnServer())
        return state.SkipWithError("the raw reference runs on the SQLite file only");
    ReportBench &bench = Bench(lines);
    qint64 rows = 0;
    for (auto _ : state) {
        // A negative count from run marks a failed statement and ends the benchmark as skipped.
        rows = bench.raw.run(statement.sql, statement.values);
        if (rows < 0)
            return state.SkipWithError("the raw statement failed");
    }
    state.counters["rows"] = double(rows);
}

void BM_CustomerSummary_DefaultRange(benchmark::State &state)
{
    RunSummary(state, SalesReportKind::Customer, kDefaultRange);
}
BENCHMARK(BM_CustomerSummary_DefaultRange)->Unit(benchmark::kMillisecond);

void BM_CustomerSummary_DefaultRange_Raw(benchmark::State &state)
{
    RunRaw(state, SummaryStatement(SalesReport(SalesReportKind::Customer), kDefaultRange, {}));
}
BENCHMARK(BM_CustomerSummary_DefaultRange_Raw)->Unit(benchmark::kMillisecond);

// Every summary over two years on 100,000 and 1,000,000 lines, each beside its raw statement.
const int kTwoYearSummaries = [] {
    // Two benchmarks are registered per kind and line count. For example, kind 2 at 1,000,000
    // lines gives "BM_Summary_TwoYears/2/1000000" and its "_Raw" twin. The 0 returned only gives
    // the lambda a variable to initialise.
    for (const int lines : {100'000, kMillion}) {
        for (const SalesReportKind kind : SalesReportKinds()) {
            const std::string suffix = "/" + std::to_string(int(kind)) + "/" + std::to_string(lines);
            benchmark::RegisterBenchmark(("BM_Summary_TwoYears" + suffix).c_str(),
                                         [kind, lines](benchmark::State &state) {
                                             RunSummary(state, kind, kTwoYears, lines);
                                             // The label shows the report's caption next to the
                                             // numeric kind in the name.
                                             state.SetLabel(SalesReport(kind).caption.toStdString());
                                         })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_Summary_TwoYears_Raw" + suffix).c_str(),
                                         [kind, lines](benchmark::State &state) {
                                             RunRaw(state, SummaryStatement(SalesReport(kind), kTwoYears, {}),
                                                    lines);
                                         })
                ->Unit(benchmark::kMillisecond);
        }
    }
    return 0;
}();

void BM_ProductDetail_OneYear(benchmark::State &state)
{
    ReportBench &bench = Bench();
    qsizetype lines = 0;
    for (auto _ : state) {
        const QList<ReportRow> result = QueryDetail(
            bench.database.connection(), SalesReport(SalesReportKind::Product), kOneYear, bench.product);
        lines = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_ProductDetail_OneYear)->Unit(benchmark::kMillisecond);

void BM_ProductDetail_OneYear_Raw(benchmark::State &state)
{
    RunRaw(state, DetailStatement(SalesReport(SalesReportKind::Product), kOneYear, Bench().product));
}
BENCHMARK(BM_ProductDetail_OneYear_Raw)->Unit(benchmark::kMillisecond);

// The other summaries over the default range, and what a window reads before its first search.
void BM_Summary_DefaultRange(benchmark::State &state)
{
    // DenseRange passes each enum value from Product to Profit in steps of one, and that value is
    // cast back to the kind.
    RunSummary(state, SalesReportKind(state.range(0)), kDefaultRange);
    state.SetLabel(SalesReport(SalesReportKind(state.range(0))).caption.toStdString());
}
BENCHMARK(BM_Summary_DefaultRange)
    ->DenseRange(int(SalesReportKind::Product), int(SalesReportKind::Profit))
    ->Unit(benchmark::kMillisecond);

void BM_FilterBox(benchmark::State &state)
{
    // Argument 0 lists the customer column fcs; argument 1 lists fguige.
    const QString column = state.range(0) == 0 ? u"fcs"_s : u"fguige"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(DistinctBillValues(Bench().database.connection(), column));
    state.SetLabel(column.toStdString());
}
BENCHMARK(BM_FilterBox)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
