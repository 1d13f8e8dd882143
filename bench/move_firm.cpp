// The move of a whole firm to a server, timed, with one bill's printed text compared on both sides:
//   move_firm FILE.db SOCKETDIR PORT DBNAME INTERID
// DBNAME must be an empty database on the server (user postgres over the socket in SOCKETDIR).
#include "core/appcontext.h"
#include "core/sysparas.h"
#include "printing/billprintjob.h"
#include "printing/reportpainter.h"
#include "schema/schemamigrations.h"
#include "server/servermove.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// What pdftotext reads in the bill printed on the first delivery template from this database.
QString printedText(Database &database, const AppHome &home, qint64 interId)
{
    // Builds a context on this database and home with a system clock, the remaining members left
    // empty. It loads the firm's system parameters and prepares the bill of that internal id with
    // every value, using the template named 送货单-A4.
    SystemClock clock;
    AppContext ctx{home, &database, {}, &clock, nullptr};
    LoadSysParas(database.connection(), home, ctx.sys);
    BillPrintJob prepared = PrepareBillPrintJob(ctx, u"送货单-A4"_s, interId, PrintOption::AllData);
    // The PDF has a fixed name in the home's temporary folder, so the print after the move
    // overwrites the one from before.
    const QString pdf = home.tmpDir() + u"/bill.pdf"_s;
    QString error;
    // When preparation or writing fails, the result is a marker text holding both error texts; it
    // is still compared like any printed text.
    if (prepared.problem != TemplateProblem::None || !WriteReportPdf(prepared.job.prepare(), pdf, &error))
        return u"(not printed: %1 %2)"_s.arg(prepared.error, error);
    QProcess tool;
    // -raw with "-" sends the text to standard output, which is read as UTF-8 after waiting up to
    // a minute.
    tool.start(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s});
    tool.waitForFinished(60000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv); // fonts for the print
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: move_firm FILE.db SOCKETDIR PORT DBNAME INTERID\n");
        return 2;
    }
    // The temporary home is removed when the program ends; its working folders must exist before
    // printing writes there.
    QTemporaryDir homeDir;
    const AppHome home(homeDir.path());
    home.createWorkingFolders();
    Database source(u"source"_s);
    if (!source.open(args[1], SchemaMigrations())) {
        std::fprintf(stderr, "source: %s\n", qPrintable(source.errorText()));
        return 1;
    }
    DatabaseTarget server;
    server.kind = DatabaseTarget::Kind::PostgreSQL;
    server.host = args[2];
    server.port = args[3].toInt();
    server.user = u"postgres"_s;
    server.name = args[4];
    const qint64 interId = args[5].toLongLong();
    // The source is printed before the move, as the reference for the print from the server.
    const QString before = printedText(source, home, interId);

    QElapsedTimer timer;
    timer.start();
    // A line is printed whenever the percentage reaches a new ten. Since -1 / 10 truncates to 0,
    // the first line shows at 10 %, not at 0 %.
    int shown = -1;
    ServerMove move(source, server, SchemaMigrations());
    // With no total the move counts as complete; otherwise 2500 of 10000 gives 25, which falls in
    // ten 2. The callback always returns true.
    const bool moved = move.run([&](qint64 done, qint64 total) {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent / 10 != shown / 10) {
            shown = percent;
            std::printf("%3d %% after %.1f s\n", percent, timer.elapsed() / 1000.0);
            std::fflush(stdout);
        }
        return true;
    });
    std::printf("moved: %s in %.1f s %s\n", moved ? "yes" : "no", timer.elapsed() / 1000.0,
                qPrintable(move.errorText()));
    // The rows on the server are each table's target count summed, printed even when the move
    // failed.
    qint64 rows = 0;
    for (const ServerMove::TableCount &count : move.counts())
        rows += count.target;
    std::printf("rows on the server: %lld in %lld tables\n", rows, qint64(move.counts().size()));
    if (!moved)
        return 1;

    // The server is opened as a database of its own, with the same migrations, to print the bill
    // from there.
    Database target(u"target"_s);
    if (!target.open(server, SchemaMigrations())) {
        std::fprintf(stderr, "target: %s\n", qPrintable(target.errorText()));
        return 1;
    }
    const QString after = printedText(target, home, interId);
    std::printf("printed bill %lld: %s (%lld characters)\n", interId, before == after ? "same text" : "DIFFERENT",
                qint64(before.size()));
    // The exit status is 0 only when both printed texts match.
    return before == after ? 0 : 1;
}
