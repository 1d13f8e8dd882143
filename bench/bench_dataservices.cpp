#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "core/dataservices.h"


#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// The next bill id on a million bill rows: max() is answered from the key's index.
static void BM_GetNextID_BillRows(benchmark::State &state)
{
    Database database(u"bench"_s);
    if (!database.open(BenchDatabaseFile(), SchemaMigrations())) {
        state.SkipWithError("bench database could not be opened");
        return;
    }
    const QSqlDatabase db = database.connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetNextID(db, u"cqsalebill"_s, u"FInterID"_s));
    state.counters["rows"] = GetCount(db, u"cqsalebill"_s, u"FInterID"_s);
}
BENCHMARK(BM_GetNextID_BillRows)->Unit(benchmark::kMicrosecond);
