#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "core/database.h"
#include "reports/salesreport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// The sales reports on the generated million-line database, each beside the same statement run by the
// sqlite3 shell (its own ".timer" figure, after one warming run in the same process, with the page
// cache and memory mapping the program sets).

namespace {

// The generated bills end on 2026-10-27; the reports are looked at that day.
const DateRange kDefaultRange = DefaultReportRange(QDate(2026, 10, 27), u"7"_s);
const DateRange kTwoYears{QDate(2024, 11, 1), QDate(2026, 10, 31)};
const DateRange kOneYear{QDate(2025, 11, 1), QDate(2026, 10, 31)};

struct ReportBench
{
    Database database{u"bench-reports"_s};
    QString file;
    QStringList product; // name and specification of a product on many lines

    ReportBench() : file(BenchDatabaseFile())
    {
        if (!database.open(file, SchemaMigrations()))
            throw DatabaseError(database.errorText());
        QSqlQuery query =
            ExecSql(database.connection(), u"SELECT fxinghao,fguige FROM cqsalebill WHERE FInterID=1"_s);
        query.next();
        product = QStringList{query.value(0).toString(), query.value(1).toString()};
    }
};

ReportBench &Bench()
{
    static ReportBench bench;
    return bench;
}

// The statement with its values written in, for the shell.
QString LiteralSql(const ReportStatement &statement)
{
    QString sql;
    qsizetype next = 0;
    for (const QChar ch : statement.sql) {
        if (ch != u'?') {
            sql += ch;
            continue;
        }
        QString value = statement.values.at(next++).toString();
        sql += u'\'' + value.replace(u'\'', u"''"_s) + u'\'';
    }
    return sql;
}

// The shell's own run time of the statement, in seconds; negative when the shell could not run it.
double ShellSeconds(const QString &file, const QString &sql)
{
    const QString script = u"PRAGMA cache_size=-65536;\nPRAGMA mmap_size=268435456;\n.output /dev/null\n"_s +
                           sql + u";\n.output stdout\n.timer on\n.output /dev/null\n"_s + sql + u";\n"_s;
    QProcess shell;
    shell.start(u"sqlite3"_s, {u"-readonly"_s, file});
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(120000))
        return -1;
    const QString output = QString::fromUtf8(shell.readAllStandardOutput());
    const QRegularExpressionMatch match = QRegularExpression(u"Run Time: real ([0-9.]+)"_s).match(output);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

void RunSummary(benchmark::State &state, SalesReportKind kind, const DateRange &range)
{
    ReportBench &bench = Bench();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<ReportRow> result =
            QuerySummary(bench.database.connection(), SalesReport(kind), range, {});
        rows = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = double(rows);
}

void RunShell(benchmark::State &state, const ReportStatement &statement)
{
    ReportBench &bench = Bench();
    const QString sql = LiteralSql(statement);
    for (auto _ : state) {
        const double seconds = ShellSeconds(bench.file, sql);
        if (seconds < 0) {
            state.SkipWithError("the sqlite3 shell did not run the statement");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_CustomerSummary_DefaultRange(benchmark::State &state)
{
    RunSummary(state, SalesReportKind::Customer, kDefaultRange);
}
BENCHMARK(BM_CustomerSummary_DefaultRange)->Unit(benchmark::kMillisecond);

void BM_CustomerSummary_DefaultRange_Shell(benchmark::State &state)
{
    RunShell(state, SummaryStatement(SalesReport(SalesReportKind::Customer), kDefaultRange, {}));
}
BENCHMARK(BM_CustomerSummary_DefaultRange_Shell)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CustomerSummary_TwoYears(benchmark::State &state)
{
    RunSummary(state, SalesReportKind::Customer, kTwoYears);
}
BENCHMARK(BM_CustomerSummary_TwoYears)->Unit(benchmark::kMillisecond);

void BM_CustomerSummary_TwoYears_Shell(benchmark::State &state)
{
    RunShell(state, SummaryStatement(SalesReport(SalesReportKind::Customer), kTwoYears, {}));
}
BENCHMARK(BM_CustomerSummary_TwoYears_Shell)->UseManualTime()->Unit(benchmark::kMillisecond);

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

void BM_ProductDetail_OneYear_Shell(benchmark::State &state)
{
    RunShell(state, DetailStatement(SalesReport(SalesReportKind::Product), kOneYear, Bench().product));
}
BENCHMARK(BM_ProductDetail_OneYear_Shell)->UseManualTime()->Unit(benchmark::kMillisecond);

// The other summaries over the default range, and what a window reads before its first search.
void BM_Summary_DefaultRange(benchmark::State &state)
{
    RunSummary(state, SalesReportKind(state.range(0)), kDefaultRange);
    state.SetLabel(SalesReport(SalesReportKind(state.range(0))).caption.toStdString());
}
BENCHMARK(BM_Summary_DefaultRange)
    ->DenseRange(int(SalesReportKind::Product), int(SalesReportKind::Profit))
    ->Unit(benchmark::kMillisecond);

void BM_FilterBox(benchmark::State &state)
{
    const QString column = state.range(0) == 0 ? u"fcs"_s : u"fguige"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(DistinctBillValues(Bench().database.connection(), column));
    state.SetLabel(column.toStdString());
}
BENCHMARK(BM_FilterBox)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
