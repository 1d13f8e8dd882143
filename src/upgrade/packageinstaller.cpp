#include "packageinstaller.h"

#include "verifiedinstall.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// pkexec's exit codes when the password box was dismissed or the password was not accepted.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

} // namespace

PackageInstaller::Result DebianPackageInstaller::install(const QString &packageFile, qint64 size,
                                                         const QByteArray &sha256)
{
    if (!QFileInfo(kPkexec).isExecutable() || !QFileInfo(kHelper).isExecutable())
        return Result::Unavailable;

    QProcess process;
    process.setProgram(kPkexec);
    // An argument list, never a shell line; the file's path is absolute.
    process.setArguments({kHelper, QFileInfo(packageFile).absoluteFilePath(), QString::number(size),
                          QString::fromLatin1(sha256.toHex())});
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

    // What the helper and apt-get said goes to the terminal for support; the user gets a short message.
    std::fprintf(stderr, "%s", process.readAll().constData());
    if (process.exitStatus() != QProcess::NormalExit)
        return Result::Failed;
    switch (process.exitCode()) {
    case kInstallDone:
        return Result::Installed;
    case kInstallVerificationFailed:
        return Result::VerificationFailed;
    case kPkexecDismissed:
    case kPkexecNotAuthorized:
        return Result::Refused;
    default:
        return Result::Failed;
    }
}
