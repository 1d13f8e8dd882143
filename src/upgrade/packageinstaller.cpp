#include "packageinstaller.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// pkexec's exit codes when the password box was dismissed or the password was not accepted.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

} // namespace

PackageInstaller::Result DebianPackageInstaller::install(const QString &packageFile)
{
    const QString pkexec = QStandardPaths::findExecutable(u"pkexec"_s);
    const QString aptGet = QStandardPaths::findExecutable(u"apt-get"_s);
    if (pkexec.isEmpty() || aptGet.isEmpty())
        return Result::Unavailable;

    QProcess process;
    process.setProgram(pkexec);
    // An argument list, never a shell line; the file's path is absolute, so apt-get reads it as a
    // package file and not as an option or a package name.
    process.setArguments({aptGet, u"install"_s, u"-y"_s, packageFile});
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start();
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.error() == QProcess::FailedToStart)
        return Result::Unavailable;

    // What apt-get said goes to the terminal for support; the user gets a short message.
    std::fprintf(stderr, "%s", process.readAll().constData());
    if (process.exitStatus() != QProcess::NormalExit)
        return Result::Failed;
    switch (process.exitCode()) {
    case 0:
        return Result::Installed;
    case kPkexecDismissed:
    case kPkexecNotAuthorized:
        return Result::Refused;
    default:
        return Result::Failed;
    }
}
