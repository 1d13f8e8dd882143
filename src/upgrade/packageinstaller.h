#pragma once

#include <QString>

// Installs a verified package the way the system does; the tests put a recording double here.
class PackageInstaller
{
public:
    enum class Result
    {
        Installed,
        Refused,    // the administrator did not consent
        Failed,     // the system's installer ran and reported an error
        Unavailable // this system has no way to install the package
    };

    virtual ~PackageInstaller() = default;
    virtual Result install(const QString &packageFile) = 0;
};

// Debian: `pkexec apt-get install -y FILE`. pkexec asks for an administrator's password; apt-get
// installs the .deb with the dependencies it names. Waits in a local event loop, so the windows stay
// painted while the password box is open.
class DebianPackageInstaller : public PackageInstaller
{
public:
    Result install(const QString &packageFile) override;
};
