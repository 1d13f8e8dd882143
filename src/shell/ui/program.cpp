#include "program.h"

#include "shell/ui/application.h"
#include "shell/ui/singleinstance.h"
#include "shell/ui/tfrmmain2.h"
#include "users/ui/tfrmlogin.h"
#include "widgets/windowmarker.h"
#include "accounts/ledgercheck.h"
#include "core/appcontext.h"
#include "core/homedatabase.h"
#include "schema/schemamigrations.h"
#include "server/servermove.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>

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

// --check-ledger: recomputes the returned quantities, payments and links from their sources and
// prints every rule of the ledger that the home's data break; exit code 0 when none is broken.
static int checkLedger(const AppHome &home)
{
    Database database;
    if (!OpenHomeDatabase(database, home, SchemaMigrations())) {
        std::fprintf(stderr, "%s\n", qPrintable(database.errorText()));
        return 2;
    }
    try {
        const QStringList broken = CheckLedger(database.connection());
        for (const QString &rule : broken)
            std::printf("%s\n", qPrintable(rule));
        if (broken.isEmpty())
            std::printf("账目检查通过。\n");
        return broken.isEmpty() ? 0 : 1;
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 2;
    }
}

namespace {

// Runs an action once, as soon as the widget has been painted for the first time.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *widget, std::function<void()> action) : m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, m_action);
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

int RunProgram()
{
    const QStringList arguments = QApplication::arguments();
    const AppHome home = AppHome::resolve(arguments);
    const qsizetype move = arguments.indexOf(u"--move-to-server"_s);
    if (move >= 0)
        return moveToServer(home, arguments.value(move + 1));
    if (arguments.contains(u"--check-ledger"_s))
        return checkLedger(home);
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
    // The login is on the screen first; the main window, with its menus and start buttons, is built
    // after the login's first painting, while the clerk types the password.
    TfrmLogin login(context);
    std::optional<TfrmMain2> window;
    const auto buildWindow = [&] {
        if (!window)
            window.emplace(context, MainCommands(), MainAutoBackup());
    };
    AfterFirstPaint later(&login, buildWindow);
    const QMetaObject::Connection loginToFront =
        QObject::connect(&guard, &SingleInstance::activationRequested, &login, [&login] { BringToFront(&login); });
    login.exec();
    QObject::disconnect(loginToFront);
    if (!login.loginSucceeded())
        return login.connectionFailed() ? 1 : 0;
    buildWindow();
    QObject::connect(&guard, &SingleInstance::activationRequested, &*window, &TfrmMain2::bringToFront);
    window->showLoggedIn();
    const int code = QApplication::exec();
    if (application)
        application->setDialogs(nullptr);
    return code;
}
