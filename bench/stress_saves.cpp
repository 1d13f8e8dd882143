// Several workstations saving at once, as separate processes on one database:
//   stress_saves --home DIR --station K --bills N --lines M   saves N bills of M lines
//   stress_saves --home DIR --check --lines M                 counts bills, duplicates, short bills
// The home's setting file chooses the database (its SQLite file or a PostgreSQL server).
// bench/stress_saves.sh runs four stations and the check.
#include "billing/billparas.h"
#include "billing/billstore.h"
#include "core/appcontext.h"
#include "core/homedatabase.h"
#include "core/sysparas.h"
#include "schema/schemamigrations.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Reads the word after the flag as a number, giving the fallback when the flag is absent. A flag
// that comes last gives 0, because value() returns empty text.
int intArgument(const QStringList &arguments, const QString &name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 ? arguments.value(at + 1).toInt() : fallback;
}

// Returns the first column of the first row, or -1 when the query yields no row.
qint64 scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = ExecSql(db, sql);
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Counts distinct bills, numbers shared by more than one bill, and bills whose line count is not
// the expected one. Only the last two decide the exit status.
int check(const QSqlDatabase &db, int lines)
{
    const qint64 bills = scalar(db, u"SELECT count(DISTINCT FInterID) FROM cqsalebill"_s);
    const qint64 duplicates = scalar(
        db, u"SELECT count(*) FROM (SELECT fbillno FROM cqsalebill GROUP BY fbillno HAVING count(DISTINCT FInterID) > 1) d"_s);
    const qint64 wrong = scalar(
        db, u"SELECT count(*) FROM (SELECT FInterID FROM cqsalebill GROUP BY FInterID HAVING count(*) <> %1) w"_s.arg(lines));
    std::printf("bills %lld, duplicate numbers %lld, bills without exactly %d lines %lld\n", bills, duplicates, lines,
                wrong);
    return duplicates == 0 && wrong == 0 ? 0 : 1;
}

// Bill settings and columns are loaded once, then each bill is built with the given number of
// lines and saved on its own.
int stations(AppContext &ctx, int station, int bills, int lines)
{
    const TBillParas paras = LoadBillParas(ctx.db());
    const QList<BillColumn> columns = ReadBillColumns(ctx.db());
    int saved = 0, refused = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < bills; ++i) {
        SaleBill bill(columns, lines);
        bill.header.customer = u"工作站%1客户"_s.arg(station);
        // Every bill arrives with the same placeholder number; the check then counts numbers held
        // by more than one bill.
        bill.header.billNo = u"provisional"_s;
        bill.header.date = ctx.clock->today();
        bill.header.maker = ctx.sys.UserName;
        for (int row = 0; row < lines; ++row) {
            bill.setCell(row, u"FXINGHAO"_s, u"螺丝%1"_s.arg(row));
            bill.setCell(row, u"FGUIGE"_s, u"M%1"_s.arg(row + 3));
            // Each line is 2 at 1.5, so its amount of 3 agrees with quantity times price.
            bill.setCell(row, u"FQTY"_s, u"2"_s);
            bill.setCell(row, u"FPRICE"_s, u"1.5"_s);
            bill.setCell(row, u"FAMOUNT"_s, u"3"_s);
        }
        const SaveOutcome outcome = SaveBill(ctx, paras, bill);
        if (outcome.saved) {
            ++saved;
        } else {
            // A refused save is reported on standard error with its message and is not tried
            // again.
            ++refused;
            std::fprintf(stderr, "station %d refused: %s\n", station, qPrintable(outcome.message));
        }
    }
    std::printf("station %d: saved %d, refused %d, %.1f ms a bill\n", station, saved, refused,
                double(timer.elapsed()) / std::max(1, bills));
    return refused == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Without --home, indexOf gives -1, so value(0) takes the program's own path as the home.
    const AppHome home(arguments.value(arguments.indexOf(u"--home"_s) + 1));
    const int lines = intArgument(arguments, u"--lines"_s, 10);
    Database database;
    if (!OpenHomeDatabase(database, home, SchemaMigrations())) {
        std::fprintf(stderr, "%s\n", qPrintable(database.errorText()));
        return 2;
    }
    // The check needs only the connection, so it returns before the clock and context are set up.
    if (arguments.contains(u"--check"_s))
        return check(database.connection(), lines);
    SystemClock clock;
    AppContext ctx;
    ctx.home = home;
    ctx.database = &database;
    ctx.clock = &clock;
    LoadSysParas(database.connection(), home, ctx.sys);
    // The fixed name overrides the loaded user, so every station's bills carry the same maker.
    ctx.sys.UserName = u"张三"_s;
    // With no flags, station 1 saves 500 bills of 10 lines each.
    return stations(ctx, intArgument(arguments, u"--station"_s, 1), intArgument(arguments, u"--bills"_s, 500), lines);
}
