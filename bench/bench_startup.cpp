// Start-up figures on the generated database of a million bill lines: from process start to the
// login shown, and from pressing OK to the main window shown. Each run is a new process of this
// program that starts the real program code (--child); it reports the moments it saw on stdout, and
// the CPU time it had spent when the login was shown. The reference is a bare Qt window of a login's
// few controls (--bare), started and timed the same way.
// Without a display the runs use the offscreen platform; under xvfb-run they use a real window system.

#include "benchdata.h"

#include "shell/ui/program.h"
#include "shell/ui/tfrmmain2.h"
#include "users/ui/tfrmlogin.h"
#include "core/passwordhash.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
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

constexpr int kRuns = 21;

qint64 clockNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

qint64 nowNs()
{
    return clockNs(CLOCK_REALTIME);
}

// The moment the first window was shown and the CPU time spent until then.
void reportShown()
{
    std::printf("login %lld\ncpu %lld\n", nowNs(), clockNs(CLOCK_PROCESS_CPUTIME_ID));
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
            reportShown();
            QTimer::singleShot(0, login, [login] {
                std::printf("ok %lld\n", nowNs());
                login->findChild<QPushButton *>(u"btnLogin"_s)->click();
            });
        } else if (auto *warning = qobject_cast<QMessageBox *>(watched)) {
            // The first login of a database without passwords warns the administrator.
            QTimer::singleShot(0, warning, &QMessageBox::accept);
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

// The reference: a window with a login's controls and nothing behind them.
class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        reportShown();
        std::fflush(stdout);
        _exit(0);
    }
};

int bareChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::printf("app %lld\n", nowNs());
    BareWindow window;
    auto *form = new QFormLayout(&window);
    form->addRow(u"用户名"_s, new QComboBox);
    form->addRow(u"密码"_s, new QLineEdit);
    form->addRow(new QPushButton(u"确定"_s));
    window.show();
    return app.exec();
}

struct Run
{
    double toApplication = 0;
    double toLogin = 0;
    double cpuToLogin = 0;
    double toMain = 0;
};

Run measure(const QString &program, const QString &mode, const QString &home)
{
    QProcess process;
    const qint64 started = nowNs();
    process.start(program, {mode, u"--home"_s, home});
    process.waitForFinished(60'000);
    QHash<QByteArray, qint64> moments;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines)
        if (const QList<QByteArray> parts = line.split(' '); parts.size() == 2)
            moments[parts[0]] = parts[1].toLongLong();
    const bool bare = mode == u"--bare"_s;
    if (!moments.value("app") || !moments.value("login") || (!bare && !moments.value("main")))
        qFatal("the child did not report: %s", process.readAllStandardError().constData());
    return {(moments["app"] - started) / 1e6, (moments["login"] - started) / 1e6, moments["cpu"] / 1e6,
            bare ? 0.0 : (moments["main"] - moments["ok"]) / 1e6};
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
    if (argc > 1 && qstrcmp(argv[1], "--bare") == 0)
        return bareChild(argc, argv);

    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the runs inherit it
    QTemporaryDir home;
    QDir(home.path()).mkpath(u"data"_s);
    if (!QFile::copy(BenchDatabaseFile(), home.path() + u"/data/merido.db"_s))
        qFatal("could not copy the bench database");

    // The program's runs and the bare window's alternate, so that both see the same machine.
    std::vector<double> toLogin, cpuToLogin, toMain, bareToWindow, bareCpuToWindow, cpuRatios;
    for (int i = 0; i < kRuns; ++i) {
        const Run run = measure(QCoreApplication::applicationFilePath(), u"--child"_s, home.path());
        std::printf("run %d: start to login shown %.1f ms, %.1f ms CPU (application object ready after %.1f ms), "
                    "OK to main window shown %.1f ms\n",
                    i + 1, run.toLogin, run.cpuToLogin, run.toApplication, run.toMain);
        toLogin.push_back(run.toLogin);
        cpuToLogin.push_back(run.cpuToLogin);
        toMain.push_back(run.toMain);
        const Run bare = measure(QCoreApplication::applicationFilePath(), u"--bare"_s, home.path());
        std::printf("bare run %d: start to window shown %.1f ms, %.1f ms CPU\n", i + 1, bare.toLogin,
                    bare.cpuToLogin);
        bareToWindow.push_back(bare.toLogin);
        bareCpuToWindow.push_back(bare.cpuToLogin);
        cpuRatios.push_back(run.cpuToLogin / bare.cpuToLogin);
    }
    std::printf("median of %d runs: bare Qt window shown %.1f ms, %.1f ms CPU; login shown %.1f ms, %.1f ms CPU "
                "(%.2fx the bare window's CPU; median of the runs' own ratios %.2fx)\n",
                kRuns, median(bareToWindow), median(bareCpuToWindow), median(toLogin), median(cpuToLogin),
                median(cpuToLogin) / median(bareCpuToWindow), median(cpuRatios));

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
