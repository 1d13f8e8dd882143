#include "program.h"

#include "shell/ui/singleinstance.h"
#include "shell/ui/tfrmmain2.h"
#include "core/appcontext.h"
#include "widgets/dialogs.h"

#include <QApplication>

int RunProgram()
{
    const AppHome home = AppHome::resolve(QApplication::arguments());
    SingleInstance guard(home.root());
    if (guard.handOver())
        return 0;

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
