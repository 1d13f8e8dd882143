// What every customer owes at a date, with ageing, on the generated million-line database with a
// year of receipts, beside the same two statements run raw through sqlite3's C API (rows read into
// plain structs, no ageing). The receipts are added to a copy of the generated database, made once
// and kept like it.
#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "accounts/balances.h"
#include "billing/salebill.h"
#include "core/clock.h"
#include "core/database.h"


#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The generated bills end on 2026-10-27.
const QDate kDate(2026, 10, 27);

// The statements ReceivablesAt runs.
const char *const kBillsSql = "select fcs,substr(FDate,1,10),sum(famount),"
                              "sum(case when ftype=1 then famount else 0 end) from cqsalebill"
                              " where FBillStatus<>? and FDate<? group by fcs,substr(FDate,1,10)"
                              " order by fcs,substr(FDate,1,10) desc";
const char *const kReceiptsSql = "select fcs,sum(FAmount) from cqreceipt where FDate<? group by fcs";

// Each customer of the bills pays on the 10th of every month of the last year.
void addReceipts(const QSqlDatabase &db)
{
    Transaction transaction(db);
    QSqlQuery customers = ExecSql(db, u"select distinct fcs from cqsalebill"_s);
    QStringList names;
    while (customers.next())
        names << customers.value(0).toString();
    int number = 0;
    for (const QString &name : std::as_const(names))
        for (int month = 0; month < 12; ++month) {
            const QDate day = QDate(2025, 11, 10).addMonths(month);
            ExecSql(db, u"insert into cqreceipt(FBillNo,FDate,fcs,FAmount,FMethod) values(?,?,?,?,?)"_s,
                    {u"SK-B%1"_s.arg(++number), DateText(day), name, 100.0 + month, u"转账"_s});
        }
    transaction.commit();
}

QString receivablesFile()
{
    return CachedBenchDatabase(u"merido-bench-receivables-v%1.db"_s.arg(CurrentSchemaVersion()), addReceipts,
                               BenchDatabaseFile());
}

struct ReceivablesBench
{
    QString file = receivablesFile();
    Database database{u"bench-receivables"_s};

    ReceivablesBench()
    {
        if (!database.open(file, SchemaMigrations()))
            throw DatabaseError(database.errorText());
    }
};

ReceivablesBench &Bench()
{
    static ReceivablesBench bench;
    return bench;
}

void BM_ReceivablesAt(benchmark::State &state)
{
    const QSqlDatabase db = Bench().database.connection();
    qsizetype customers = 0;
    for (auto _ : state) {
        const QList<Receivable> receivables = ReceivablesAt(db, kDate);
        customers = receivables.size();
        benchmark::DoNotOptimize(receivables);
    }
    state.counters["customers"] = double(customers);
}
BENCHMARK(BM_ReceivablesAt)->Unit(benchmark::kMillisecond);

struct RawDay
{
    std::string customer, day;
    double amount = 0.0, delivered = 0.0;
};

struct RawPaid
{
    std::string customer;
    double paid = 0.0;
};

std::string text(sqlite3_stmt *statement, int col)
{
    return reinterpret_cast<const char *>(sqlite3_column_text(statement, col));
}

// The same statements on a connection of their own, with the page cache and memory mapping the
// program sets.
void BM_ReceivablesAt_RawSqlite(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(Bench().file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return state.SkipWithError("the database could not be opened");
    sqlite3_exec(db, "PRAGMA cache_size=-65536; PRAGMA mmap_size=268435456;", nullptr, nullptr, nullptr);
    sqlite3_stmt *bills = nullptr;
    sqlite3_stmt *receipts = nullptr;
    sqlite3_prepare_v2(db, kBillsSql, -1, &bills, nullptr);
    sqlite3_prepare_v2(db, kReceiptsSql, -1, &receipts, nullptr);
    const QByteArray voidStatus = kStatusVoid.toUtf8();
    const QByteArray dayAfter = DateText(kDate.addDays(1)).toUtf8();
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<RawDay> days;
        sqlite3_bind_text(bills, 1, voidStatus.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(bills, 2, dayAfter.constData(), -1, SQLITE_STATIC);
        while (sqlite3_step(bills) == SQLITE_ROW)
            days.push_back({text(bills, 0), text(bills, 1), sqlite3_column_double(bills, 2),
                            sqlite3_column_double(bills, 3)});
        sqlite3_reset(bills);
        std::vector<RawPaid> paid;
        sqlite3_bind_text(receipts, 1, dayAfter.constData(), -1, SQLITE_STATIC);
        while (sqlite3_step(receipts) == SQLITE_ROW)
            paid.push_back({text(receipts, 0), sqlite3_column_double(receipts, 1)});
        sqlite3_reset(receipts);
        rows = days.size() + paid.size();
        benchmark::DoNotOptimize(days);
        benchmark::DoNotOptimize(paid);
    }
    state.counters["rows"] = double(rows);
    sqlite3_finalize(bills);
    sqlite3_finalize(receipts);
    sqlite3_close(db);
}
BENCHMARK(BM_ReceivablesAt_RawSqlite)->Unit(benchmark::kMillisecond);

} // namespace
