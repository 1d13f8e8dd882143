#pragma once

#include "httpget.h"
#include "updateinfo.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct AppContext;
class PackageInstaller;

// How an online upgrade ended; UpgradeResultText says it to the user.
enum class UpgradeResult
{
    Installed,
    UpToDate,
    Declined, // the administrator did not want the new version
    Cancelled,
    NoAddress,
    InsecureAddress,
    HostUnreachable,
    ConnectionLost,
    SecureConnectionFailed,
    NoInfoFile,
    LostFile,
    VerificationFailed,
    WriteFailed,
    InstallRefused,
    InstallFailed,
    InstallerMissing
};

// Empty for Declined, which needs no message.
QString UpgradeResultText(UpgradeResult result);
bool IsUpgradeFailure(UpgradeResult result);

enum class UpgradeStage
{
    Checking,
    Downloading,
    Installing
};

// What the program trusts and how it installs; the tests bring their own key and a recording installer.
struct UpgradeSeams
{
    QByteArray publicKey;
    PackageInstaller *installer = nullptr;
};

// What the window does between the steps.
struct UpgradeSteps
{
    std::function<void(UpgradeStage)> stage;
    std::function<bool(const UpdateInfo &)> confirm; // asked before anything is downloaded
    TransferProgress progress;
};

// The Ed25519 public key of the maker's releases.
QByteArray BuiltInUpdatePublicKey();

// "在线升级": reads the information file at UPDATEINF, compares its date with UPDATEDATE, asks, downloads
// the package into a private temporary file below the home's tmp folder, checks its size and SHA-256
// against the signed information and hands it to the installer. A file that fails a check is deleted
// and never installed. After a good install today's date becomes UPDATE/DATE and UPDATEDATE.
UpgradeResult RunOnlineUpgrade(AppContext &context, const UpgradeSeams &seams, const UpgradeSteps &steps);

// "检查" beside the address in the settings: reads the information file at the address and checks its
// signature, without downloading or installing anything.
struct UpdateAddressCheck
{
    bool ok = false;
    UpgradeResult failure = UpgradeResult::NoInfoFile; // when not ok
    UpdateInfo info;                                   // when ok
};
UpdateAddressCheck CheckUpdateAddress(const QString &address, const QByteArray &publicKey,
                                      const TransferProgress &progress = {});
// What "检查" tells: the release found, or why there is none.
QString UpdateAddressCheckText(const UpdateAddressCheck &check);

// The question before the download: version, date, size and what is new.
QString DescribeUpdate(const UpdateInfo &info);
// "2.00 MB", as users here are used to read sizes.
QString DataSizeText(qint64 bytes);
