#include "program.h"

#include "shell/ui/application.h"
#include "shell/ui/singleinstance.h"
#include "shell/ui/tfrmmain2.h"
#include "core/appcontext.h"
#include "core/homedatabase.h"
#include "schema/schemamigrations.h"
#include "server/servermove.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QRegularExpression>

#include <cstdio>

using namespace Qt::StringLiterals;

// --move-to-server USER@HOST:PORT/NAME: the administrator's move of the home's database to an empty
// PostgreSQL database, for scripts. Prints progress and the row counts; the exit code says whether
// the home now uses the server.
static int moveToServer(const AppHome &home, const QString &spec)
{
    static const QRegularExpression pattern(u"^([^@]+)@([^:/]*)(?::(\\d+))?/(.+)$"_s);
    const QRegularExpressionMatch match = pattern.match(spec);
    if (!match.hasMatch()) {
        std::fprintf(stderr, "--move-to-server expects USER@HOST:PORT/DATABASE\n");
        return 2;
    }
    DatabaseTarget server;
    server.kind = DatabaseTarget::Kind::PostgreSQL;
    server.user = match.captured(1);
    server.host = match.captured(2);
    server.port = match.captured(3).isEmpty() ? 5432 : match.captured(3).toInt();
    server.name = match.captured(4);
    Database database;
    if (HomeDatabaseTarget(home).isServer() || !OpenHomeDatabase(database, home, SchemaMigrations())) {
        std::fprintf(stderr, "%s\n", qPrintable(database.errorText()));
        return 1;
    }
    int shown = -1;
    ServerMove mover(database, server, SchemaMigrations());
    const bool moved = mover.run([&](qint64 done, qint64 total) {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent / 10 != shown / 10)
            std::printf("%d%%\n", percent);
        shown = percent;
        return true;
    });
    for (const ServerMove::TableCount &count : mover.counts())
        std::printf("%-24s %10lld %10lld\n", qPrintable(count.table), count.source, count.target);
    if (!moved || !WriteHomeDatabaseTarget(home, server)) {
        std::fprintf(stderr, "%s\n", qPrintable(mover.errorText()));
        return 1;
    }
    std::printf("moved to %s\n", qPrintable(server.displayName()));
    return 0;
}

int RunProgram()
{
    const QStringList arguments = QApplication::arguments();
    const AppHome home = AppHome::resolve(arguments);
    const qsizetype move = arguments.indexOf(u"--move-to-server"_s);
    if (move >= 0)
        return moveToServer(home, arguments.value(move + 1));
    SingleInstance guard(home.root());
    if (guard.handOver())
        return 0;

    Database database;
    SystemClock clock;
    WidgetDialogs dialogs;
    auto *application = qobject_cast<Application *>(QCoreApplication::instance());
    if (application)
        application->setDialogs(&dialogs);
    AppContext context{home, &database, {}, &clock, &dialogs};
    TfrmMain2 window(context, MainCommands(), MainAutoBackup());
    QObject::connect(&guard, &SingleInstance::activationRequested, &window, &TfrmMain2::bringToFront);
    if (!window.start())
        return window.connectionFailed() ? 1 : 0;
    const int code = QApplication::exec();
    if (application)
        application->setDialogs(nullptr);
    return code;
}
