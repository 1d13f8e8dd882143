// A 50-line save side by side with the leanest raw form of the same rows, on a PostgreSQL server and
// on an SQLite file, and the round trips one save costs on the server (counted in the server's log).
// The server is a throwaway one that this benchmark starts (tests/support/pgtestserver.sh); without a
// server installed the server benchmarks are skipped.
#include "benchdata.h"
#include "schema/schemamigrations.h"

#include "billing/billparas.h"
#include "billing/billstore.h"
#include "core/appcontext.h"
#include "core/dataservices.h"
#include "core/sysparas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Lines per bill in every benchmark here: the number of products bill() reads and of rows each
// save and raw insert writes.
constexpr int kLines = 50;
// Port of the throwaway server; the start script gets it through MERIDO_TEST_PGPORT and
// serverTarget uses it too, so both point at the same server.
constexpr int kPort = 54349;
// Size of the generated data in every station's database, handed to GenerateBenchData.
const BenchSize kSize{2000, 5000, 20'000};

// Folder of the throwaway server; it is also the host of every server target, which libpq takes as
// a Unix-socket directory because the path is absolute, and the folder whose server.log the round
// trips are counted in.
QString serverFolder()
{
    return QDir::tempPath() + u"/merido-bench-pg"_s;
}

// The throwaway server, started once for the run.
bool serverStarted()
{
    // Function-local static, so the script runs on the first call only and later calls return its
    // stored outcome; false when the script has not finished within 120 s or exits non-zero, and
    // the server benchmarks then skip.
    static const bool started = [] {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"MERIDO_TEST_PGPORT"_s, QString::number(kPort));
        script.setProcessEnvironment(environment);
        script.start(u"bash"_s, {QStringLiteral(MERIDO_SOURCE_DIR "/tests/support/pgtestserver.sh"), u"start"_s,
                                 serverFolder()});
        return script.waitForFinished(120'000) && script.exitCode() == 0;
    }();
    return started;
}

// Target on the throwaway server for the given database name, connecting as postgres through the
// socket folder; used for the maintenance connection and for the station's own database.
DatabaseTarget serverTarget(const QString &name)
{
    DatabaseTarget target;
    target.kind = DatabaseTarget::Kind::PostgreSQL;
    target.host = serverFolder();
    target.port = kPort;
    target.user = u"postgres"_s;
    target.name = name;
    return target;
}

// Always reports the same moment, so the dates in generated bills are the same in every run.
class FixedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 20), QTime(9, 0)); }
};

// One workstation on a database of its own with the generated customers, products and bills.
struct Station
{
    Database database;
    FixedClock clock;
    // Declared after database and clock, whose addresses it keeps, so it is destroyed before them;
    // in this file a Station lives only behind unique_ptr and is never copied, which keeps those
    // pointers valid.
    AppContext ctx;
    // Read once in the constructor and reused by every bill() and save.
    TBillParas paras;
    QList<BillColumn> columns;

    // On a failed open it returns with ctx.database still null, so ready() is false and the
    // benchmarks skip; ctx.database is set only after the data has been generated.
    explicit Station(const DatabaseTarget &target) : database(u"bench-"_s + target.name)
    {
        if (!database.open(target, SchemaMigrations(), Database::OpenMode::CreateIfMissing))
            return;
        GenerateBenchData(database.connection(), kSize);
        ctx.home = AppHome(QDir::tempPath() + u"/merido-bench-home"_s);
        ctx.database = &database;
        ctx.clock = &clock;
        LoadSysParas(database.connection(), ctx.home, ctx.sys);
        ctx.sys.UserName = u"张三"_s;
        ctx.sys.savehint = u"0"_s;
        paras = LoadBillParas(database.connection());
        columns = ReadBillColumns(database.connection());
    }
    bool ready() const { return ctx.database != nullptr; }
    QSqlDatabase db() const { return database.connection(); }

    // A new bill of listed products for a listed customer.
    SaleBill bill() const
    {
        // The customer is the first one with FParentID other than 0 in FItemID order and the
        // products the first kLines in FModelID order, so every call builds the same bill; rows
        // past the product count stay empty. Each line is 3.00 at 12.50, amount 3 × 12.50 = 37.50.
        SaleBill bill(columns, kLines);
        bill.header.customer = GetFieldValue(db(), u"picuslink"_s, u"FName"_s,
                                             {u"where FParentID<>0 order by FItemID limit 1"_s, {}});
        bill.header.billNo = u"provisional"_s;
        bill.header.date = clock.today();
        const QList<QVariantList> products =
            ExecRows(db(), u"select FBianma,FXinghao,FGuige,FUnit from cqproduct order by FModelID limit ?"_s, {kLines});
        for (int row = 0; row < products.size(); ++row) {
            bill.setCell(row, u"FBIANMA"_s, products[row][0].toString());
            bill.setCell(row, u"FXINGHAO"_s, products[row][1].toString());
            bill.setCell(row, u"FGUIGE"_s, products[row][2].toString());
            bill.setCell(row, u"FUNIT"_s, products[row][3].toString());
            bill.setCell(row, u"FQTY"_s, u"3.00"_s);
            bill.setCell(row, u"FPRICE"_s, u"12.50"_s);
            bill.setCell(row, u"FAMOUNT"_s, u"37.50"_s);
        }
        return bill;
    }

    // The rows one save stored, as the raw forms write them again: column names, then values as text.
    QPair<QStringList, QList<QStringList>> storedRows()
    {
        // One real save, then its rows read back by the interId that SaveBill filled in, so the
        // raw forms write exactly the columns and values the program's save wrote.
        SaleBill saved = bill();
        SaveBill(ctx, paras, saved);
        QSqlQuery query =
            ExecSql(db(), u"select * from cqsalebill where FInterID=? order by FEntryID"_s, {saved.header.interId});
        QStringList names;
        for (int i = 0; i < query.record().count(); ++i)
            names << query.record().fieldName(i);
        QList<QStringList> rows;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < names.size(); ++i)
                row << (query.isNull(i) ? QString() : query.value(i).toString());
            rows << row;
        }
        return {names, rows};
    }

};

std::unique_ptr<Station> &serverStation()
{
    // Built once per run; stays null when the server never started or the maintenance connection
    // fails, which the benchmarks check before ready().
    static std::unique_ptr<Station> station = [] {
        std::unique_ptr<Station> made;
        if (!serverStarted())
            return made;
        // A new database each run, so the generated data never meets an earlier run's rows; the
        // name is only letters, digits and underscores and starts with a letter, so it goes into
        // CREATE DATABASE unquoted.
        const QString name = u"bench_"_s + QUuid::createUuid().toString(QUuid::Id128);
        {
            // Connection to the postgres database, closed at the end of this block before the
            // station connects.
            Database maintenance(u"bench-maintenance"_s);
            if (!maintenance.connectOnly(serverTarget(u"postgres"_s)))
                return made;
            ExecSql(maintenance.connection(), u"CREATE DATABASE "_s + name);
            // Every statement the server receives is one round trip of the client: the log counts them.
            ExecSql(maintenance.connection(), u"ALTER DATABASE "_s + name + u" SET log_statement = 'all'"_s);
        }
        // A per-database log_statement applies to sessions opened after it is set, so the station
        // must connect only after the ALTER above.
        made = std::make_unique<Station>(serverTarget(name));
        return made;
    }();
    return station;
}

std::unique_ptr<Station> &fileStation()
{
    // The file and its -wal and -shm companions are removed first, so each run generates into a
    // new SQLite file.
    static std::unique_ptr<Station> station = [] {
        const QString file = QDir::tempPath() + u"/merido-bench-serversave.db"_s;
        for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
            QFile::remove(file + suffix);
        return std::make_unique<Station>(DatabaseTarget::sqliteFile(file));
    }();
    return station;
}

// Case-insensitive because the names come from the stored record, where PostgreSQL reports
// unquoted column names in lower case while callers ask for FInterID; -1 when absent, and then no
// column gets the substituted value.
int columnOf(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Byte size of the server's log, taken before a save so statementsLoggedSince reads only what that
// save added.
qint64 serverLogSize()
{
    return QFileInfo(serverFolder() + u"/server.log"_s).size();
}

// Counts simple-query lines ("statement:") and extended-protocol "execute" lines after offset; -1
// when the log cannot be opened or the offset cannot be reached.
int statementsLoggedSince(qint64 offset)
{
    QFile log(serverFolder() + u"/server.log"_s);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(offset))
        return -1;
    const QByteArray text = log.readAll();
    return int(text.count("LOG:  statement: ") + text.count("LOG:  execute "));
}

// SaveBill changes the bill it is given, so each iteration saves a copy of the same unsaved bill;
// the first refused save stops the benchmark with an error.
void saveBills(benchmark::State &state, Station &station)
{
    const SaleBill bill = station.bill();
    for (auto _ : state) {
        SaleBill fresh = bill;
        if (!SaveBill(station.ctx, station.paras, fresh).saved)
            return state.SkipWithError("save refused");
    }
}

// Times whole saves, then outside the timed loop saves once more and reports the statements the
// server logged for that save as round_trips.
void BM_ServerSave50Lines(benchmark::State &state)
{
    Station *station = serverStation().get();
    if (!station || !station->ready())
        return state.SkipWithError("no PostgreSQL server to measure on");
    saveBills(state, *station);
    // One more save, its statements counted in the server's log.
    SaleBill counted = station->bill();
    const qint64 offset = serverLogSize();
    SaveBill(station->ctx, station->paras, counted);
    // Short pause before reading, so lines the server is still writing for this save are counted.
    QThread::msleep(300);
    state.counters["round_trips"] = statementsLoggedSince(offset);
}
// Five repetitions, reporting only their aggregates such as mean, median and standard deviation.
BENCHMARK(BM_ServerSave50Lines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The raw form on the server through libpq: BEGIN, the next id, one multi-row INSERT, COMMIT.
void BM_ServerRawMultiRowInsert50Lines(benchmark::State &state)
{
    Station *station = serverStation().get();
    if (!station || !station->ready())
        return state.SkipWithError("no PostgreSQL server to measure on");
    const auto [names, rows] = station->storedRows();
    const DatabaseTarget target = serverTarget(station->database.target().name);
    PGconn *connection =
        PQconnectdb(u"host=%1 port=%2 user=%3 dbname=%4"_s.arg(target.host).arg(target.port).arg(target.user, target.name)
                        .toUtf8()
                        .constData());
    // Placeholders are numbered across all rows: 2 columns by 2 rows give ($1,$2),($3,$4); 50
    // lines of N columns bind 50·N parameters in one statement.
    QStringList placeholders;
    for (int row = 0, n = 0; row < rows.size(); ++row) {
        QStringList one;
        for (int column = 0; column < names.size(); ++column)
            one << u"$%1"_s.arg(++n);
        placeholders << u'(' + one.join(u',') + u')';
    }
    const QByteArray insert =
        (u"insert into cqsalebill("_s + names.join(u',') + u") values "_s + placeholders.join(u',')).toUtf8();
    // Each raw bill gets the next id and a number of its own (the number is unique per line).
    const int idColumn = columnOf(names, u"FInterID"_s);
    const int numberColumn = columnOf(names, u"fbillno"_s);
    for (auto _ : state) {
        PQclear(PQexec(connection, "BEGIN"));
        // The next id is read as max + 1 inside the transaction in every iteration, so each raw
        // bill gets an id above all earlier rows.
        PGresult *next = PQexec(connection, "select coalesce(max(FInterID),0)+1 from cqsalebill");
        const QByteArray id = PQgetvalue(next, 0, 0);
        PQclear(next);
        // values holds the bytes until PQexecParams returns; pointers is filled only once values
        // is complete.
        QList<QByteArray> values;
        std::vector<const char *> pointers;
        for (const QStringList &row : rows)
            for (int column = 0; column < row.size(); ++column)
                values << (column == idColumn       ? id
                           : column == numberColumn ? "RAW-" + id
                                                    : row[column].toUtf8());
        // Index i maps back to row i / names.size() and column i % names.size(); a stored NULL
        // becomes a null pointer, which libpq sends as SQL NULL. With no types or formats given,
        // every value goes as text and the server infers its type.
        for (int i = 0; i < values.size(); ++i)
            pointers.push_back(rows[i / names.size()][i % names.size()].isNull() ? nullptr : values[i].constData());
        PGresult *inserted = PQexecParams(connection, insert.constData(), int(pointers.size()), nullptr,
                                          pointers.data(), nullptr, nullptr, 0);
        const bool ok = PQresultStatus(inserted) == PGRES_COMMAND_OK;
        PQclear(inserted);
        // COMMIT runs after a failed insert too, ending the transaction before the benchmark
        // stops.
        PQclear(PQexec(connection, "COMMIT"));
        if (!ok)
            return state.SkipWithError("raw insert failed");
    }
    PQfinish(connection);
}
BENCHMARK(BM_ServerRawMultiRowInsert50Lines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FileSave50Lines(benchmark::State &state)
{
    Station *station = fileStation().get();
    // fileStation always makes a Station, so only ready() is checked.
    if (!station->ready())
        return state.SkipWithError("database could not be made");
    saveBills(state, *station);
}
BENCHMARK(BM_FileSave50Lines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The lean raw form on the file through sqlite3: BEGIN IMMEDIATE, the next id, one prepared insert
// run per line, COMMIT.
void BM_FileRawSave50Lines(benchmark::State &state)
{
    Station *station = fileStation().get();
    if (!station->ready())
        return state.SkipWithError("database could not be made");
    // The same stored rows as in the server's raw form; texts below turns them into UTF-8 once,
    // outside the timed loop.
    const auto [names, rows] = station->storedRows();
    sqlite3 *db = nullptr;
    sqlite3_open(station->database.filePath().toUtf8().constData(), &db);
    // The station's Qt connection keeps the same file open, so a lock held there is waited for up
    // to 30 s instead of failing at once.
    sqlite3_busy_timeout(db, 30'000);
    const QByteArray insert = (u"insert into cqsalebill("_s + names.join(u',') + u") values("_s +
                               QStringList(names.size(), u"?"_s).join(u',') + u')')
                                  .toUtf8();
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, insert.constData(), -1, &statement, nullptr);
    sqlite3_stmt *nextId = nullptr;
    sqlite3_prepare_v2(db, "select coalesce(max(FInterID),0)+1 from cqsalebill", -1, &nextId, nullptr);
    // Each raw bill gets the next id and a number of its own (the number is unique per line).
    const int idColumn = columnOf(names, u"FInterID"_s);
    const int numberColumn = columnOf(names, u"fbillno"_s);
    // Lives through the whole loop, which lets the binds below use SQLITE_STATIC without copying.
    QList<QList<QByteArray>> texts;
    for (const QStringList &row : rows) {
        QList<QByteArray> bytes;
        for (const QString &value : row)
            bytes << value.toUtf8();
        texts << bytes;
    }
    for (auto _ : state) {
        // IMMEDIATE takes the write lock before the max + 1 read, so no other connection can write
        // between reading the id and inserting.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_step(nextId);
        const sqlite3_int64 id = sqlite3_column_int64(nextId, 0);
        sqlite3_reset(nextId);
        bool ok = true;
        for (int row = 0; row < texts.size(); ++row) {
            for (int column = 0; column < names.size(); ++column) {
                // Bind indexes start at 1, hence column + 1; the bill number is a temporary
                // QByteArray, so it is bound with SQLITE_TRANSIENT and SQLite copies it.
                if (column == idColumn)
                    sqlite3_bind_int64(statement, column + 1, id);
                else if (column == numberColumn)
                    sqlite3_bind_text(statement, column + 1, QByteArray("RAW-" + QByteArray::number(id)).constData(),
                                      -1, SQLITE_TRANSIENT);
                else if (rows[row][column].isNull())
                    sqlite3_bind_null(statement, column + 1);
                else
                    sqlite3_bind_text(statement, column + 1, texts[row][column].constData(),
                                      int(texts[row][column].size()), SQLITE_STATIC);
            }
            // Reset readies the statement for the next row; the bindings stay and each one is
            // overwritten by the next row's bind.
            ok = ok && sqlite3_step(statement) == SQLITE_DONE;
            sqlite3_reset(statement);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (!ok)
            return state.SkipWithError("raw insert failed");
    }
    // Statements are finalized before the connection closes, because sqlite3_close refuses while
    // prepared statements remain.
    sqlite3_finalize(statement);
    sqlite3_finalize(nextId);
    sqlite3_close(db);
}
BENCHMARK(BM_FileRawSave50Lines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
