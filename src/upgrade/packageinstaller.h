#pragma once

#include <QByteArray>
#include <QString>

// Installs a verified package the way the system does; the tests put a recording double here.
class PackageInstaller
{
public:
    enum class Result
    {
        Installed,
        Refused,            // the administrator did not consent
        VerificationFailed, // the privileged step found other bytes than were signed
        Failed,             // the system's installer ran and reported an error
        Unavailable         // this system has no way to install the package
    };

    virtual ~PackageInstaller() = default;
    // size and sha256 are the signed values; the installer checks them again where the user can no
    // longer change the file.
    virtual Result install(const QString &packageFile, qint64 size, const QByteArray &sha256) = 0;
};

// Debian: `/usr/bin/pkexec /usr/libexec/merido/merido-install-update FILE SIZE SHA256`. pkexec asks for
// an administrator's password; the helper, shipped in the package, copies the file into a folder only
// root can write, checks the copy's size and SHA-256 and installs that copy with /usr/bin/apt-get.
// Programs are named by absolute paths, never looked up in PATH. Waits in a local event loop, so the
// windows stay painted while the password box is open.
class DebianPackageInstaller : public PackageInstaller
{
public:
    static inline const QString kPkexec = QStringLiteral("/usr/bin/pkexec");
    static inline const QString kHelper = QStringLiteral("/usr/libexec/merido/merido-install-update");

    Result install(const QString &packageFile, qint64 size, const QByteArray &sha256) override;
};
