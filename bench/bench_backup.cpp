// Backup of the generated database of a million bill lines: the snapshot the menu and the close make,
// and the check a restore runs before it touches anything. The counters give the sizes.

#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "admin/backup.h"
#include "core/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QString target()
{
    return QDir::tempPath() + u"/merido-bench-backup.merido"_s;
}

void BM_BackupMillionLines(benchmark::State &state)
{
    Database database(u"bench-backup"_s);
    if (!database.open(BenchDatabaseFile(), SchemaMigrations())) {
        state.SkipWithError("generated database missing");
        return;
    }
    for (auto _ : state) {
        QFile::remove(target());
        WriteBackup(database.connection(), target());
    }
    state.counters["database_MB"] = double(QFileInfo(BenchDatabaseFile()).size()) / 1e6;
    state.counters["backup_MB"] = double(QFileInfo(target()).size()) / 1e6;
}
BENCHMARK(BM_BackupMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CheckBackupMillionLines(benchmark::State &state)
{
    if (!QFileInfo::exists(target())) {
        Database database(u"bench-backup-check"_s);
        database.open(BenchDatabaseFile(), SchemaMigrations());
        WriteBackup(database.connection(), target());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckBackupFile(target()));
}
BENCHMARK(BM_CheckBackupMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
