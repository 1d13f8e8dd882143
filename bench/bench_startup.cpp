// Start-up figures on the generated database of a million bill lines: from process start to the
// login shown, and from pressing OK to the main window shown. Each run is a new process of this
// program that starts the real program code (--child); it reports the moments it saw on stdout.
// Without a display the runs use the offscreen platform; under xvfb-run they use a real window system.

#include "benchdata.h"

#include "shell/ui/program.h"
#include "shell/ui/tfrmmain2.h"
#include "users/ui/tfrmlogin.h"
#include "core/passwordhash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 7;

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Watches for the first painting of the login and of the main window.
class Observer : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (auto *login = qobject_cast<TfrmLogin *>(watched); login && !m_loginSeen) {
            m_loginSeen = true;
            std::printf("login %lld\n", nowNs());
            QTimer::singleShot(0, login, [login] {
                std::printf("ok %lld\n", nowNs());
                login->findChild<QPushButton *>(u"btnLogin"_s)->click();
            });
        } else if (qobject_cast<TfrmMain2 *>(watched)) {
            std::printf("main %lld\n", nowNs());
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }

private:
    bool m_loginSeen = false;
};

int child(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"merido"_s);
    std::printf("app %lld\n", nowNs());
    Observer observer;
    app.installEventFilter(&observer);
    return RunProgram();
}

struct Run
{
    double toApplication = 0;
    double toLogin = 0;
    double toMain = 0;
};

Run measure(const QString &program, const QString &home)
{
    QProcess process;
    const qint64 started = nowNs();
    process.start(program, {u"--child"_s, u"--home"_s, home});
    process.waitForFinished(60'000);
    qint64 application = 0, login = 0, ok = 0, main = 0;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        qint64 &slot = parts[0] == "app"     ? application
                       : parts[0] == "login" ? login
                       : parts[0] == "ok"    ? ok
                                             : main;
        slot = parts[1].toLongLong();
    }
    if (!application || !login || !ok || !main)
        qFatal("the child did not report: %s", process.readAllStandardError().constData());
    return {(application - started) / 1e6, (login - started) / 1e6, (main - ok) / 1e6};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the runs inherit it
    QTemporaryDir home;
    QDir(home.path()).mkpath(u"data"_s);
    if (!QFile::copy(BenchDatabaseFile(), home.path() + u"/data/merido.db"_s))
        qFatal("could not copy the bench database");

    std::vector<double> toLogin, toMain;
    for (int i = 0; i < kRuns; ++i) {
        const Run run = measure(QCoreApplication::applicationFilePath(), home.path());
        std::printf("run %d: start to login shown %.1f ms (application object ready after %.1f ms), "
                    "OK to main window shown %.1f ms\n",
                    i + 1, run.toLogin, run.toApplication, run.toMain);
        toLogin.push_back(run.toLogin);
        toMain.push_back(run.toMain);
    }

    const QString digest = HashPassword(QString());
    QElapsedTimer verify;
    verify.start();
    for (int i = 0; i < kRuns; ++i)
        VerifyPassword(QString(), digest);
    std::printf("median of %d runs: start to login %.1f ms, OK to main window %.1f ms "
                "(of which one Argon2id verification takes %.1f ms)\n",
                kRuns, median(toLogin), median(toMain), verify.elapsed() / double(kRuns));
    return 0;
}
