#include "program.h"

#include "shell/ui/singleinstance.h"
#include "shell/ui/tfrmmain2.h"
#include "core/appcontext.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QFile>

// A new home gets its database, with the schema and the rows a new firm starts with, before the login
// asks for it; a failure here is reported by the login's own connection message.
static void createDatabaseOnFirstStart(const AppHome &home)
{
    if (QFile::exists(home.databaseFile()))
        return;
    home.createWorkingFolders();
    Database database(QStringLiteral("first-start"));
    database.open(home.databaseFile());
}

int RunProgram()
{
    const AppHome home = AppHome::resolve(QApplication::arguments());
    SingleInstance guard(home.root());
    if (guard.handOver())
        return 0;

    createDatabaseOnFirstStart(home);
    Database database;
    SystemClock clock;
    WidgetDialogs dialogs;
    AppContext context{home, &database, {}, &clock, &dialogs};
    TfrmMain2 window(context, MainCommands(), MainAutoBackup());
    QObject::connect(&guard, &SingleInstance::activationRequested, &window, &TfrmMain2::bringToFront);
    if (!window.start())
        return window.connectionFailed() ? 1 : 0;
    return QApplication::exec();
}
