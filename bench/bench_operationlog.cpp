#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "admin/operationlog.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// The log viewer on a million generated entries over two years: what its first screen costs (the
// first portion a grid asks for), with and without filters, and the list of modules its box offers.
namespace {

constexpr int kFirstPortion = 100; // what the grid reads before it shows anything

struct BenchLog
{
    Database database{u"bench"_s};

    bool open(benchmark::State &state)
    {
        if (!database.open(BenchLogDatabaseFile(), SchemaMigrations())) {
            state.SkipWithError("bench database could not be opened");
            return false;
        }
        return true;
    }
    QSqlDatabase db() const { return database.connection(); }
};

// The last month of the generated log, as the window opens on "this month".
OperationLogFilter lastMonth()
{
    return {QDate(2026, 11, 1), QDate(2026, 11, 30), {}, {}, {}};
}

void firstScreen(benchmark::State &state, const OperationLogFilter &filter)
{
    BenchLog b;
    if (!b.open(state))
        return;
    std::size_t rows = 0;
    for (auto _ : state) {
        OperationLogReader reader(b.db(), filter);
        std::vector<OperationLogEntry> entries;
        reader.read(kFirstPortion, entries);
        rows = entries.size();
    }
    state.counters["rows"] = double(rows);
}

} // namespace

static void BM_OperationLogFirstScreen(benchmark::State &state)
{
    firstScreen(state, lastMonth());
}
BENCHMARK(BM_OperationLogFirstScreen)->Unit(benchmark::kMillisecond);

// One user of twelve.
static void BM_OperationLogFirstScreenOneUser(benchmark::State &state)
{
    OperationLogFilter filter = lastMonth();
    filter.user = u"张伟"_s;
    firstScreen(state, filter);
}
BENCHMARK(BM_OperationLogFirstScreenOneUser)->Unit(benchmark::kMillisecond);

// Two search words that one entry in eight of the month carries.
static void BM_OperationLogFirstScreenTwoWords(benchmark::State &state)
{
    OperationLogFilter filter = lastMonth();
    filter.words = u"签回 XS-202611"_s;
    firstScreen(state, filter);
}
BENCHMARK(BM_OperationLogFirstScreenTwoWords)->Unit(benchmark::kMillisecond);

// The second page deep in a busy month: the portion after the first 10,000 entries.
static void BM_OperationLogPortionAfter10000(benchmark::State &state)
{
    BenchLog b;
    if (!b.open(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        OperationLogReader reader(b.db(), lastMonth());
        std::vector<OperationLogEntry> entries;
        reader.read(10000, entries);
        state.ResumeTiming();
        reader.read(kFirstPortion, entries);
        benchmark::DoNotOptimize(entries.size());
    }
}
BENCHMARK(BM_OperationLogPortionAfter10000)->Unit(benchmark::kMillisecond);

static void BM_OperationLogModules(benchmark::State &state)
{
    BenchLog b;
    if (!b.open(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(OperationLogModules(b.db()));
}
BENCHMARK(BM_OperationLogModules)->Unit(benchmark::kMillisecond);
