#pragma once

#include "core/database.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <map>

struct sqlite3;
struct sqlite3_stmt;

// Size of a generated database.
struct BenchSize
{
    int customers = 2000;
    int products = 5000;
    int billRows = 1'000'000; // bills of 1 to 20 lines until this many rows
};

// Fills a freshly created database with customers, products and sale bills: realistic Chinese names,
// a mix of statuses, dates over the two years before 2026-12-01. The same seed gives the same data.
void GenerateBenchData(const QSqlDatabase &db, const BenchSize &size, unsigned seed = 20261212);

// A generated database kept between runs in the temporary folder (made on first use, reused after).
// The benchmarks open it read-mostly; a benchmark that writes works on a copy.
QString BenchDatabaseFile(const BenchSize &size = {});
// Opens the bench's database: the PostgreSQL database that MERIDO_BENCH_SERVER names as
// SOCKETDIR:PORT/NAME (user postgres; a firm moved there from the file, see move_firm), else the file.
bool OpenBenchDatabase(Database &database, const QString &file);
// True when the benchmarks run on the server; their raw references then do not run (they are SQLite's).
bool BenchOnServer();
// A database kept in the temporary folder under the name: made by the first program that asks (the
// others wait for it), reused after. It starts as a copy of startFrom (a new database when empty) and
// is filled by fill.
QString CachedBenchDatabase(const QString &name, const std::function<void(const QSqlDatabase &)> &fill,
                            const QString &startFrom = {});

// Fills the operation log of a freshly created database with entries spread evenly over the two
// years before 2026-12-01: a dozen users (张伟, 王芳, ...), the usual modules and functions, a bill number as
// memo.
void GenerateBenchLog(const QSqlDatabase &db, int rows, unsigned seed = 20261212);
// A database whose log holds that many generated entries, kept like BenchDatabaseFile().
QString BenchLogDatabaseFile(int rows = 1'000'000);

// The reference for a statement of the program: the same SQL and values run raw through SQLite's C API
// on a connection of its own to the file, with the page cache and memory mapping the program sets, each
// statement prepared once and reused. Every column of a row is read as the program reads it (text).
// The statements an action runs on an SQLite connection, in order, each as SQLite ran it with its
// values written in: what RawSqlite replays as the reference for the action.
QStringList StatementsRunBy(const QSqlDatabase &db, const std::function<void()> &action);

// Database pages an SQLite connection has written so far (to its write-ahead log).
qint64 PagesWritten(const QSqlDatabase &db);

class RawSqlite
{
public:
    explicit RawSqlite(const QString &file);
    ~RawSqlite();
    RawSqlite(const RawSqlite &) = delete;
    RawSqlite &operator=(const RawSqlite &) = delete;

    // Steps through up to maxRows rows (all when negative) and returns how many it read; -1 on failure.
    qint64 run(const QString &sql, const QVariantList &values, qint64 maxRows = -1);

    // Runs each statement once, in order, as run() does.
    void runAll(const QStringList &statements);

private:
    sqlite3 *m_db = nullptr;
    std::map<QString, sqlite3_stmt *> m_statements;
};
