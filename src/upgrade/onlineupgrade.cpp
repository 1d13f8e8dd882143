/*
 * Runs an online upgrade. fetchInfo checks the configured address, downloads the information file
 * with HttpGet and parses it against a public key. RunOnlineUpgrade then compares the result with
 * the recorded date and version, asks for confirmation and passes to downloadAndInstall. That step
 * downloads the package into a private temporary file, checks its size and SHA-256 against the
 * parsed information, runs the installer and records the installed release. The mapping functions
 * turn every transfer or install outcome into an UpgradeResult, and UpgradeResultText turns each
 * result into a message.
 */
#include "onlineupgrade.h"

#include "packageinstaller.h"

#include "core/appcontext.h"
#include "core/settingfile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

// The public half of the maker's release key (tools/sign_update keygen). The secret half never
// enters the repository.
const QByteArray kReleasePublicKey = QByteArrayLiteral("AuL7z777tdW5lCzelYmq/QnCwTTSKGYYDr/mkCakVWM=");

// An information file is a few lines; anything longer is not one.
constexpr qint64 kInfoFileLimit = 64 * 1024;

// Both callers pass only statuses other than Ok. NotFound and TooLarge both mean there is no
// usable information file, because an information file never exceeds kInfoFileLimit.
UpgradeResult resultOfInfoFetch(GetStatus status)
{
    switch (status) {
    case GetStatus::Ok:
    case GetStatus::NotFound:
    case GetStatus::TooLarge:
        return UpgradeResult::NoInfoFile;
    case GetStatus::HostUnreachable:
        return UpgradeResult::HostUnreachable;
    case GetStatus::ConnectionLost:
        return UpgradeResult::ConnectionLost;
    case GetStatus::SecureConnectionFailed:
        return UpgradeResult::SecureConnectionFailed;
    case GetStatus::InsecureRedirect:
        return UpgradeResult::InsecureAddress;
    case GetStatus::WriteFailed:
        return UpgradeResult::WriteFailed;
    case GetStatus::Cancelled:
        return UpgradeResult::Cancelled;
    }
    // Reached only for a value outside the enum, since the switch returns for every enumerator.
    return UpgradeResult::NoInfoFile;
}

// For the package, the same statuses mean something else: a missing or cut-off file is LostFile,
// and more bytes than the signed size, which is the HttpGet limit, is treated as a verification
// failure. Every other status falls through to the information-file mapping.
UpgradeResult resultOfDownload(GetStatus status)
{
    switch (status) {
    case GetStatus::NotFound:
    case GetStatus::ConnectionLost:
        return UpgradeResult::LostFile;
    case GetStatus::TooLarge: // more bytes than were signed
        return UpgradeResult::VerificationFailed;
    default:
        return resultOfInfoFetch(status);
    }
}

// Maps each installer answer to its own result; a value outside the enum counts as a failed
// install.
UpgradeResult resultOfInstall(PackageInstaller::Result result)
{
    switch (result) {
    case PackageInstaller::Result::Installed:
        return UpgradeResult::Installed;
    case PackageInstaller::Result::Refused:
        return UpgradeResult::InstallRefused;
    case PackageInstaller::Result::VerificationFailed:
        return UpgradeResult::VerificationFailed;
    case PackageInstaller::Result::Failed:
        return UpgradeResult::InstallFailed;
    case PackageInstaller::Result::Unavailable:
        return UpgradeResult::InstallerMissing;
    }
    return UpgradeResult::InstallFailed;
}

// A folder of the home that only this user may read; the package waits there between download and
// install under a name nobody can guess.
QString downloadFolder(const AppHome &home)
{
    // mkpath also succeeds when the folder already exists. If it fails, the empty string makes
    // downloadAndInstall return WriteFailed before opening anything.
    const QString folder = QDir(home.tmpDir()).filePath(u"upgrade"_s);
    if (!QDir().mkpath(folder))
        return QString();
    // Owner-only read, write and enter rights, that is mode 0700.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

bool matchesSha256(QFile &file, const QByteArray &expected)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Rewinds first because the download left the position at the end; a failed seek or read
    // counts as a mismatch. The digest is compared as raw bytes, so a match needs expected to hold
    // the 32-byte SHA-256, not hex text.
    return file.seek(0) && hash.addData(&file) && hash.result() == expected;
}

UpgradeResult downloadAndInstall(AppContext &context, const UpdateInfo &info, const UpgradeSeams &seams,
                                 const UpgradeSteps &steps)
{
    const QString folder = downloadFolder(context.home);
    // The package keeps the suffix of its address path, and an address without one gets deb. For
    // example, a path ending in .deb gives six random characters followed by .deb in the upgrade
    // folder.
    const QString suffix = QFileInfo(info.packageAddress.path()).suffix();
    QTemporaryFile package(
        QDir(folder).filePath(u"merido-update-XXXXXX."_s + (suffix.isEmpty() ? u"deb"_s : suffix)));
    if (folder.isEmpty() || !package.open())
        return UpgradeResult::WriteFailed;
    // info.size is both the HttpGet limit and the exact size required below. A longer file stops
    // early as TooLarge, and a shorter one is caught by the size check as LostFile.
    const GetStatus got = HttpGet(info.packageAddress, package, info.size, steps.progress);
    if (got != GetStatus::Ok)
        return resultOfDownload(got);
    // Flushed so that size() and the hash see every byte still held in the file's buffer.
    if (!package.flush())
        return UpgradeResult::WriteFailed;
    if (package.size() != info.size)
        return UpgradeResult::LostFile;
    if (!matchesSha256(package, info.sha256))
        return UpgradeResult::VerificationFailed;
    // close() does not delete the file. The QTemporaryFile destructor removes it when this
    // function returns, which is after the installer has run.
    const QString packageFile = package.fileName(); // gives the file a name before it is closed
    package.close();

    steps.stage(UpgradeStage::Installing);
    // The installer receives the path together with the expected size and digest; its answer is
    // mapped to an UpgradeResult.
    const UpgradeResult installed = resultOfInstall(seams.installer->install(packageFile, info.size, info.sha256));
    if (installed == UpgradeResult::Installed) {
        // The release's own signed date and version, not the day of the install: a fix released the
        // same day is still offered, and a release dated tomorrow is not offered again.
        context.sys.UPDATEDATE = UpdateDateText(info.date);
        // The date is also kept in context.sys for this session. Both the date and the version go
        // to the UPDATE section, where RunOnlineUpgrade reads them for the next comparison.
        WriteSetting(context.home.settingFile(), u"UPDATE"_s, u"DATE"_s, context.sys.UPDATEDATE);
        WriteSetting(context.home.settingFile(), u"UPDATE"_s, u"VERSION"_s, info.version);
    }
    return installed; // the temporary file goes either way
}

} // namespace

// Declined gives an empty string; the final return covers values outside the enum.
QString UpgradeResultText(UpgradeResult result)
{
    switch (result) {
    case UpgradeResult::Installed:
        return u"升级完成，请退出并重新启动程序。"_s;
    case UpgradeResult::UpToDate:
        return u"已是最新版本"_s;
    case UpgradeResult::Declined:
        return QString();
    case UpgradeResult::Cancelled:
        return u"已取消升级。"_s;
    case UpgradeResult::NoAddress:
        return u"没有设置升级信息文件的地址，请在系统设置中填写“inf文件的互联网路径”。"_s;
    case UpgradeResult::InsecureAddress:
        return u"升级地址必须以 https:// 开头，不安全的地址不能用于在线升级。"_s;
    case UpgradeResult::HostUnreachable:
        return u"无法连接升级服务器，请检查网络连接后再试。"_s;
    case UpgradeResult::ConnectionLost:
        return u"与升级服务器的连接已中断，请稍后再试。"_s;
    case UpgradeResult::SecureConnectionFailed:
        return u"无法与升级服务器建立安全连接（证书无效），升级已停止。"_s;
    case UpgradeResult::NoInfoFile:
        return u"升级服务器上没有可用的升级信息文件。"_s;
    case UpgradeResult::LostFile:
        return u"升级文件丢失或下载不完整，请稍后再试。"_s;
    case UpgradeResult::VerificationFailed:
        return u"升级文件校验失败，可能已被篡改，已删除，没有安装。"_s;
    case UpgradeResult::WriteFailed:
        return u"无法保存下载的升级文件，请检查磁盘空间。"_s;
    case UpgradeResult::InstallRefused:
        return u"没有得到管理员授权，升级没有安装。"_s;
    case UpgradeResult::InstallFailed:
        return u"安装升级失败，程序保持原来的版本。"_s;
    case UpgradeResult::InstallerMissing:
        return u"本机没有可用的软件包安装程序（/usr/bin/pkexec 或本程序的安装助手），无法安装升级。"_s;
    }
    return QString();
}

// Installed, UpToDate, Declined and Cancelled count as non-failures; every other result, including
// any added later, is a failure.
bool IsUpgradeFailure(UpgradeResult result)
{
    return result != UpgradeResult::Installed && result != UpgradeResult::UpToDate &&
           result != UpgradeResult::Declined && result != UpgradeResult::Cancelled;
}

QByteArray BuiltInUpdatePublicKey()
{
    // Decodes the built-in base64 text into raw key bytes on every call.
    return QByteArray::fromBase64(kReleasePublicKey);
}

namespace {

UpdateAddressCheck failed(UpgradeResult why)
{
    UpdateAddressCheck check;
    check.failure = why;
    return check;
}

// The address is checked before anything is fetched; stage is told once the fetch starts.
UpdateAddressCheck fetchInfo(const QString &text, const QByteArray &publicKey, const TransferProgress &progress,
                             const std::function<void()> &fetching)
{
    const QString address = text.trimmed();
    // The text is trimmed first, so an address made only of blanks counts as none.
    if (address.isEmpty())
        return failed(UpgradeResult::NoAddress);
    const QUrl infoAddress(address, QUrl::StrictMode);
    if (!IsAllowedUpdateAddress(infoAddress))
        return failed(UpgradeResult::InsecureAddress);
    // fetching runs only after both address checks pass, so the Checking stage is never announced
    // for a missing or refused address.
    if (fetching)
        fetching();
    QBuffer infoFile;
    // The information file goes into memory, and HttpGet caps it at kInfoFileLimit bytes.
    infoFile.open(QIODevice::WriteOnly);
    const GetStatus got = HttpGet(infoAddress, infoFile, kInfoFileLimit, progress);
    if (got != GetStatus::Ok)
        return failed(resultOfInfoFetch(got));
    const ParsedUpdateInfo parsed = ParseUpdateInfo(infoFile.data(), infoAddress, publicKey);
    // A bad signature is reported as a verification failure; every other parse problem means the
    // file is not a usable information file.
    if (parsed.problem == ParsedUpdateInfo::Problem::BadSignature)
        return failed(UpgradeResult::VerificationFailed);
    if (parsed.problem != ParsedUpdateInfo::Problem::None)
        return failed(UpgradeResult::NoInfoFile);
    UpdateAddressCheck check;
    check.ok = true;
    check.info = parsed.info;
    return check;
}

} // namespace

UpdateAddressCheck CheckUpdateAddress(const QString &address, const QByteArray &publicKey,
                                      const TransferProgress &progress)
{
    // The same fetch and parse as a real upgrade, without a stage callback; nothing is downloaded
    // beyond the information file, and nothing is installed.
    return fetchInfo(address, publicKey, progress, {});
}

QString UpdateAddressCheckText(const UpdateAddressCheck &check)
{
    if (!check.ok)
        return UpgradeResultText(check.failure);
    return u"升级信息文件可以使用：最新版本 %1（%2 发布），升级文件 %3。"_s.arg(
        check.info.version, DateText(check.info.date), DataSizeText(check.info.size));
}

UpgradeResult RunOnlineUpgrade(AppContext &context, const UpgradeSeams &seams, const UpgradeSteps &steps)
{
    const UpdateAddressCheck fetched = fetchInfo(context.sys.UPDATEINF, seams.publicKey, steps.progress,
                                                 [&] { steps.stage(UpgradeStage::Checking); });
    if (!fetched.ok)
        return fetched.failure;
    const UpdateAddressCheck &parsed = fetched;
    // An update that is not newer than the recorded date and version ends as UpToDate, with no
    // prompt and no download.
    if (!IsNewerThanInstalled(parsed.info, context.sys.UPDATEDATE,
                              ReadSetting(context.home.settingFile(), u"UPDATE"_s, u"VERSION"_s)))
        return UpgradeResult::UpToDate;
    // The package address read from the parsed file must pass the same rule as the information
    // address before the user is asked or anything is downloaded.
    if (!IsAllowedUpdateAddress(parsed.info.packageAddress))
        return UpgradeResult::InsecureAddress;
    // Declining here is not a failure, as IsUpgradeFailure shows.
    if (!steps.confirm(parsed.info))
        return UpgradeResult::Declined;
    steps.stage(UpgradeStage::Downloading);
    return downloadAndInstall(context, parsed.info, seams, steps);
}

QString DescribeUpdate(const UpdateInfo &info)
{
    QString text = u"发现新版本 %1（%2 发布），升级文件 %3。"_s.arg(info.version, DateText(info.date),
                                                                    DataSizeText(info.size));
    if (!info.notes.isEmpty())
        text += u"\n\n更新内容：\n· "_s + info.notes.join(u"\n· "_s);
    return text + u"\n\n现在下载并安装吗？"_s;
}

QString DataSizeText(qint64 bytes)
{
    // A fixed Chinese locale with two decimals and 1024-based units: for example, 1572864 bytes is
    // shown as 1.50 in megabytes.
    return QLocale(QLocale::Chinese, QLocale::China)
        .formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}
