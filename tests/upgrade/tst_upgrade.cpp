/*
 * Tests the online upgrade against a local UpdateServer whose answer for each path a test sets:
 * the signed information file, the package, redirects, error pages and endless bodies.
 * RunOnlineUpgrade is called with a public key, a RecordingInstaller and UpgradeSteps callbacks.
 * Each test then checks the returned UpgradeResult, what reached the installer, what the server
 * sent and the update date in memory and in the settings file. Program gives every case a
 * temporary home, a fixed clock and an old update date, so each starts as a never-upgraded
 * install. The last cases run the privileged install step directly, with a fake apt-get script, to
 * check that it installs only its own verified copy.
 */
#include "updateserver.h"

#include "core/appcontext.h"
#include "core/settingfile.h"
#include "fakeclock.h"
#include "upgrade/verifiedinstall.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Later than the update date a Program starts with and earlier than FakeClock's time, so a release
// dated here counts as newer but not as future.
const QDate kRelease(2026, 12, 1);
// Both paths sit in one folder, so a FILE of just the package name resolves beside the information
// file.
const QByteArray kInfoPath = "/update/merido.inf";
const QByteArray kPackagePath = "/update/merido_1.2_amd64.deb";

// How upgrade() serves the package path.
enum class Served
{
    Good,
    Tampered,  // same size, other bytes
    Longer,    // more bytes than were signed
    Truncated, // the connection closes half-way
    Missing    // 404
};

// What confirm() answers, or NotAsked where the run must end before any offer is shown.
enum class Question
{
    NotAsked,
    Yes,
    No
};

// A program never upgraded, with its home in a temporary folder.
struct Program
{
    QTemporaryDir home;
    FakeClock clock;
    AppContext context{AppHome(home.path()), nullptr, {}, &clock, nullptr};
    RecordingInstaller installer;

    // This old date makes a release at kRelease count as newer.
    Program() { context.sys.UPDATEDATE = u"05/08/2013"_s; }
};

// Says yes to the new version; counts how often the steps were reached.
UpgradeSteps countingSteps(int &calls)
{
    // Every callback increments calls. confirm and progress return ++calls > 0, which is true for
    // any count reached here, so they approve and continue while still counting. calls is captured
    // by reference and must outlive the returned steps.
    return {[&](UpgradeStage) { ++calls; }, [&](const UpdateInfo &) { return ++calls > 0; },
            [&](qint64, qint64) { return ++calls > 0; }};
}

} // namespace

Q_DECLARE_METATYPE(Served)
Q_DECLARE_METATYPE(Question)
Q_DECLARE_METATYPE(UpgradeResult)

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void allowedAddresses_data();
    void allowedAddresses();
    void upgrade_data();
    void upgrade();
    void noAddressAsksNothing();
    void redirects();
    void errorPagesAndCancelsEndAtOnce_data();
    void errorPagesAndCancelsEndAtOnce();
    void installedReleaseIsKnownByItsOwnDateAndVersion_data();
    void installedReleaseIsKnownByItsOwnDateAndVersion();
    void installerNamesItsProgramsByAbsolutePaths();
    void privilegedStepInstallsOnlyItsVerifiedCopy_data();
    void privilegedStepInstallsOnlyItsVerifiedCopy();
};

void TestUpgrade::allowedAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << u"https://update.example.com/merido.inf"_s << true;
    QTest::newRow("http to 127.0.0.1") << u"http://127.0.0.1:8080/merido.inf"_s << true;
    QTest::newRow("http to ::1") << u"http://[::1]:8080/merido.inf"_s << true;
    QTest::newRow("http to localhost") << u"http://localhost/merido.inf"_s << true;
    QTest::newRow("http elsewhere") << u"http://update.example.com/merido.inf"_s << false;
    QTest::newRow("loopback-looking host") << u"http://127.0.0.1.example.com/merido.inf"_s << false;
    QTest::newRow("ftp") << u"ftp://update.example.com/merido.inf"_s << false;
    QTest::newRow("local file") << u"file:///tmp/merido.inf"_s << false;
    QTest::newRow("no scheme") << u"update.example.com/merido.inf"_s << false;
}

void TestUpgrade::allowedAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(IsAllowedUpdateAddress(QUrl(address)), allowed);
}

void TestUpgrade::upgrade_data()
{
    QTest::addColumn<QDate>("released");
    QTest::addColumn<bool>("signedByMaker");
    QTest::addColumn<QString>("file"); // FILE of the information file
    QTest::addColumn<Served>("served");
    QTest::addColumn<QByteArray>("info"); // served instead of the signed information file when given
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<Question>("question");
    QTest::addColumn<UpgradeResult>("expected");

    // Dropping the 8 characters of "/update/" leaves only the package's file name, which names it
    // relative to the information file.
    const QString file = QString::fromLatin1(kPackagePath.mid(8));
    // Empty means upgrade() builds and signs the information file itself. Only the malformed row
    // supplies its own bytes.
    const QByteArray signedInfo;
    // The usual release: signed by the maker, the package beside the information file.
    const auto row = [&](const char *name, const QDate &released, Served served, Question question,
                         UpgradeResult expected) {
        QTest::newRow(name) << released << true << file << served << signedInfo << true << question
                            << expected;
    };
    // This release carries the same date the Program starts with, so it is not newer and no
    // question is asked.
    row("nothing newer", QDate(2013, 5, 8), Served::Good, Question::NotAsked, UpgradeResult::UpToDate);
    row("newer and good", kRelease, Served::Good, Question::Yes, UpgradeResult::Installed);
    row("declined", kRelease, Served::Good, Question::No, UpgradeResult::Declined);
    row("wrong SHA-256", kRelease, Served::Tampered, Question::Yes, UpgradeResult::VerificationFailed);
    row("more bytes than signed", kRelease, Served::Longer, Question::Yes, UpgradeResult::VerificationFailed);
    row("truncated download", kRelease, Served::Truncated, Question::Yes, UpgradeResult::LostFile);
    row("package missing", kRelease, Served::Missing, Question::Yes, UpgradeResult::LostFile);
    QTest::newRow("package named by its path")
        << kRelease << true << QString::fromLatin1(kPackagePath) << Served::Good << signedInfo << true
        << Question::Yes << UpgradeResult::Installed;
    // An http package address is refused before confirm, so the clerk is never asked and nothing
    // is fetched.
    QTest::newRow("package over plain http")
        << kRelease << true << u"http://update.example.com/merido.deb"_s << Served::Good << signedInfo << true
        << Question::NotAsked << UpgradeResult::InsecureAddress;
    // A stranger's key signs the file while the maker's key checks it, so the signature fails
    // before any offer.
    QTest::newRow("bad signature") << kRelease << false << file << Served::Good << signedInfo << true
                                   << Question::NotAsked << UpgradeResult::VerificationFailed;
    QTest::newRow("malformed information file")
        << kRelease << true << file << Served::Good << QByteArray("<html>维护中</html>\n") << true
        << Question::NotAsked << UpgradeResult::NoInfoFile;
    QTest::newRow("server down") << kRelease << true << file << Served::Good << signedInfo << false
                                 << Question::NotAsked << UpgradeResult::HostUnreachable;
}

// One upgrade against the local server: only a package whose size, SHA-256 and signature all match
// reaches the installer, nothing downloaded is left behind, and only an install moves the date.
void TestUpgrade::upgrade()
{
    QFETCH(QDate, released);
    QFETCH(bool, signedByMaker);
    QFETCH(QString, file);
    QFETCH(Served, served);
    QFETCH(QByteArray, info);
    QFETCH(bool, serverUp);
    QFETCH(Question, question);
    QFETCH(UpgradeResult, expected);

    const ReleaseKeys maker, stranger;
    // 300 KiB of random bytes leaves room for byte 1000 to be flipped and for a half transfer of
    // 153600 bytes.
    const QByteArray package = RandomBytes(300 * 1024);
    UpdateServer server;
    QVERIFY(server.listen());
    // The maker's public key always does the checking; only the signing key changes with the row.
    const ReleaseKeys &signer = signedByMaker ? maker : stranger;
    server.answers[kInfoPath] = {
        .body = info.isEmpty() ? SignedInfo(package, released, signer.secretKey, file) : info};
    UpdateServer::Answer &packageAnswer = server.answers[kPackagePath];
    packageAnswer.body = package;
    if (served == Served::Tampered)
        packageAnswer.body[1000] = char(packageAnswer.body.at(1000) ^ 1);
    else if (served == Served::Longer)
        packageAnswer.body += "more";
    else if (served == Served::Truncated)
        packageAnswer.sendOnly = package.size() / 2;
    else if (served == Served::Missing)
        server.answers.remove(kPackagePath);
    // The address is read while the server listens. A down server is then closed, so the same
    // address finds nothing.
    const QString infoAddress = server.address(kInfoPath.constData());
    if (!serverUp)
        server.close();

    Program program;
    AppContext &context = program.context;
    RecordingInstaller &installer = program.installer;
    context.sys.UPDATEINF = infoAddress;
    QStringList asked;
    qint64 lastReceived = 0;
    UpgradeSteps steps;
    steps.stage = [](UpgradeStage) {};
    steps.confirm = [&](const UpdateInfo &offered) {
        asked << DescribeUpdate(offered);
        return question == Question::Yes;
    };
    steps.progress = [&](qint64 received, qint64) {
        lastReceived = received;
        return true;
    };

    QCOMPARE(RunOnlineUpgrade(context, {maker.publicKey, &installer}, steps), expected);

    const bool installed = expected == UpgradeResult::Installed;
    // Only an install hands a file over. A verification or transfer failure must leave the
    // installer untouched.
    QCOMPARE(installer.files.size(), installed ? 1 : 0);
    if (installed) {
        QCOMPARE(installer.contents.first(), package);
        QCOMPARE(installer.sizes.first(), package.size()); // the signed values, for the privileged check
        QCOMPARE(installer.digests.first(), QCryptographicHash::hash(package, QCryptographicHash::Sha256));
        QVERIFY(installer.files.first().endsWith(u".deb"_s));
        // The download lands under the home's tmp folder. The last check shows that the upgrade
        // folder there is empty afterwards.
        QVERIFY(installer.files.first().startsWith(context.home.tmpDir()));
        // The last progress report equals the full size, showing the whole package was counted.
        QCOMPARE(lastReceived, package.size());
    }
    QCOMPARE(asked.size(), question == Question::NotAsked ? 0 : 1);
    // The offer shown to the clerk carries the release's version and its notes text.
    if (!asked.isEmpty())
        QVERIFY(asked.first().contains(u"1.2"_s) && asked.first().contains(u"送货单可以按司机筛选"_s));
    // The package is requested only after a Yes. Rows that end before the question, or at a No,
    // never fetch it.
    QCOMPARE(server.requests.value(kPackagePath) > 0, question == Question::Yes);

    // The release's own date, not the day of the install.
    const QString recorded = installed ? u"12/01/2026"_s : u"05/08/2013"_s;
    QCOMPARE(context.sys.UPDATEDATE, recorded);
    // The settings file is read with the old date as default, so a missing key also reads as
    // unchanged.
    QCOMPARE(ReadSetting(context.home.settingFile(), u"UPDATE"_s, u"DATE"_s, u"05/08/2013"_s), recorded);
    const QDir downloads(QDir(context.home.tmpDir()).filePath(u"upgrade"_s));
    // Hidden is included so that leftover partial files would also show.
    QCOMPARE(downloads.entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestUpgrade::noAddressAsksNothing()
{
    Program program;
    int calls = 0;
    // Two spaces trim to nothing and give NoAddress; plain http elsewhere gives InsecureAddress.
    // Neither run reaches a step, so calls stays 0 across both.
    for (const QString &address : {u"  "_s, u"http://update.example.com/merido.inf"_s}) {
        program.context.sys.UPDATEINF = address;
        const UpgradeResult result = RunOnlineUpgrade(
            program.context, {BuiltInUpdatePublicKey(), &program.installer}, countingSteps(calls));
        QCOMPARE(result,
                 address.trimmed().isEmpty() ? UpgradeResult::NoAddress : UpgradeResult::InsecureAddress);
    }
    QCOMPARE(calls, 0);
    // The built-in key has the size the code declares for update keys.
    QCOMPARE(BuiltInUpdatePublicKey().size(), kUpdatePublicKeySize);
}

// A redirect is followed only where the address rule allows: to this computer, not to plain http.
void TestUpgrade::redirects()
{
    const ReleaseKeys maker;
    UpdateServer server;
    QVERIFY(server.listen());
    // A 301 to a path on this same server is followed and ends UpToDate because the moved file's
    // release is old. The 302 points to plain http elsewhere and is refused.
    server.answers["/old.inf"] = {.status = 301, .location = server.address("/moved.inf").toLatin1()};
    server.answers["/moved.inf"] = {.body = SignedInfo("package", QDate(2013, 1, 1), maker.secretKey)};
    server.answers["/away.inf"] = {.status = 302, .location = "http://update.example.com/merido.inf"};
    Program program;
    int calls = 0;
    program.context.sys.UPDATEINF = server.address("/old.inf");
    QCOMPARE(RunOnlineUpgrade(program.context, {maker.publicKey, &program.installer}, countingSteps(calls)),
             UpgradeResult::UpToDate);
    program.context.sys.UPDATEINF = server.address("/away.inf");
    QCOMPARE(RunOnlineUpgrade(program.context, {maker.publicKey, &program.installer}, countingSteps(calls)),
             UpgradeResult::InsecureAddress);
}

// A server that answers with an endless error page, or an endless file, is left at once: nothing of an
// error page is read, every byte counts against the limit, and a cancel stops the transfer at once.
void TestUpgrade::errorPagesAndCancelsEndAtOnce_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<UpgradeResult>("expected");
    // Each row makes one path endless while the other keeps its normal answer. A 404 on the
    // information file means no file, a 500 means an unreachable host, and an endless 200 cannot
    // be a valid information file.
    QTest::newRow("information file: endless 404") << kInfoPath << 404 << false << UpgradeResult::NoInfoFile;
    QTest::newRow("information file: endless 500") << kInfoPath << 500 << false << UpgradeResult::HostUnreachable;
    QTest::newRow("information file: endless 200") << kInfoPath << 200 << false << UpgradeResult::NoInfoFile;
    QTest::newRow("package: endless 404") << kPackagePath << 404 << false << UpgradeResult::LostFile;
    QTest::newRow("package: endless 500") << kPackagePath << 500 << false << UpgradeResult::HostUnreachable;
    // An endless 200 package passes the signed size of 64 KiB, so the transfer ends as a
    // verification failure.
    QTest::newRow("package: endless 200") << kPackagePath << 200 << false << UpgradeResult::VerificationFailed;
    QTest::newRow("package: cancelled") << kPackagePath << 200 << true << UpgradeResult::Cancelled;
}

void TestUpgrade::errorPagesAndCancelsEndAtOnce()
{
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(bool, cancel);
    QFETCH(UpgradeResult, expected);
    const ReleaseKeys maker;
    const QByteArray package = RandomBytes(64 * 1024);
    UpdateServer server;
    QVERIFY(server.listen());
    server.answers[kInfoPath] = {.body = SignedInfo(package, kRelease, maker.secretKey)};
    // 1LL << 32 is 4294967296 bytes, so the size limit alone would let the endless body run far
    // past the one-second check.
    if (cancel) { // a large release, so that only the cancel can end its download early
        UpdateRelease release{u"1.2"_s, kRelease, u"merido_1.2_amd64.deb"_s, 1LL << 32, QByteArray(32, 'x'), {}};
        server.answers[kInfoPath].body = WriteUpdateInfo(release, maker.secretKey);
    }
    server.answers[kPackagePath] = {.body = package};
    // 512 MiB of body, far above the 8 MiB the client may take, so reading it all would fail the
    // limit check.
    constexpr qint64 kEndless = 512LL * 1024 * 1024;
    server.answers[path] = {.status = status, .endless = kEndless};
    Program program;
    program.context.sys.UPDATEINF = server.address(kInfoPath.constData());
    UpgradeSteps steps;
    steps.stage = [](UpgradeStage) {};
    steps.confirm = [](const UpdateInfo &) { return true; };
    // Refuses as soon as any byte has arrived, but only in the cancel row.
    steps.progress = [&](qint64 received, qint64) { return !(cancel && received > 0); };
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(RunOnlineUpgrade(program.context, {maker.publicKey, &program.installer}, steps), expected);
    // A cancel is asked for at least ten times a second, however fast the bytes come.
    QVERIFY2(clock.elapsed() < (cancel ? 1000 : 5000), qPrintable(QString::number(clock.elapsed())));
    // What the client took: the limit and a few buffers, never the endless body.
    if (!cancel)
        QVERIFY2(server.sent.value(path) < 8 * 1024 * 1024,
                 qPrintable(QString::number(server.sent.value(path))));
    // No row ends in an install, whatever it returns.
    QVERIFY(program.installer.files.isEmpty());
}

// The date written after an install is the release's own; a fix released the same day is offered, the
// release just installed is not, even when it is dated after today.
void TestUpgrade::installedReleaseIsKnownByItsOwnDateAndVersion_data()
{
    QTest::addColumn<QString>("installedDate"); // UPDATE/DATE
    QTest::addColumn<QString>("installedVersion"); // UPDATE/VERSION
    QTest::addColumn<QDate>("released");
    QTest::addColumn<QString>("version");
    QTest::addColumn<UpgradeResult>("expected");
    QTest::newRow("a fix released the same day")
        << u"12/01/2026"_s << u"1.2"_s << QDate(2026, 12, 1) << u"1.2.1"_s << UpgradeResult::Installed;
    QTest::newRow("the installed release again")
        << u"12/01/2026"_s << u"1.2"_s << QDate(2026, 12, 1) << u"1.2"_s << UpgradeResult::UpToDate;
    QTest::newRow("dated after today") // the clock says 2026-12-12
        << u"05/08/2013"_s << QString() << QDate(2026, 12, 13) << u"1.3"_s << UpgradeResult::Installed;
    QTest::newRow("an older release") << u"12/01/2026"_s << u"1.2"_s << QDate(2026, 11, 20) << u"1.3"_s
                                      << UpgradeResult::UpToDate;
    QTest::newRow("a later release") << u"12/01/2026"_s << u"1.2"_s << QDate(2026, 12, 2) << u"1.2.1"_s
                                     << UpgradeResult::Installed;
    // A new home knows no installed release: the program's own version decides.
    QTest::newRow("the release this program is") << u"05/08/2013"_s << QString() << QDate(2026, 12, 13)
                                                 << ProgramVersion() << UpgradeResult::UpToDate;
    // A later date alone does not make a release newer than this program when its version is
    // older.
    QTest::newRow("an older version dated later") << u"05/08/2013"_s << QString() << QDate(2026, 12, 13) << u"1.0"_s
                                                  << UpgradeResult::UpToDate;
}

void TestUpgrade::installedReleaseIsKnownByItsOwnDateAndVersion()
{
    QFETCH(QString, installedDate);
    QFETCH(QString, installedVersion);
    QFETCH(QDate, released);
    QFETCH(QString, version);
    QFETCH(UpgradeResult, expected);
    const ReleaseKeys maker;
    const QByteArray package = RandomBytes(32 * 1024);
    UpdateServer server;
    QVERIFY(server.listen());
    server.answers[kInfoPath] = {
        .body = SignedInfo(package, released, maker.secretKey, u"merido_1.2_amd64.deb"_s, version)};
    server.answers[kPackagePath] = {.body = package};
    Program program;
    AppContext &context = program.context;
    context.sys.UPDATEINF = server.address(kInfoPath.constData());
    context.sys.UPDATEDATE = installedDate;
    // The date goes both to memory and to settings. The version is written only when a row gives
    // one, so an empty one leaves UPDATE/VERSION unset, as in a new home.
    WriteSetting(context.home.settingFile(), u"UPDATE"_s, u"DATE"_s, installedDate);
    if (!installedVersion.isEmpty())
        WriteSetting(context.home.settingFile(), u"UPDATE"_s, u"VERSION"_s, installedVersion);
    int calls = 0;
    QCOMPARE(RunOnlineUpgrade(context, {maker.publicKey, &program.installer}, countingSteps(calls)), expected);
    // Only an install writes a new date and version, so the other rows end here.
    if (expected != UpgradeResult::Installed)
        return;
    QCOMPARE(context.sys.UPDATEDATE, UpdateDateText(released));
    QCOMPARE(ReadSetting(context.home.settingFile(), u"UPDATE"_s, u"DATE"_s), UpdateDateText(released));
    QCOMPARE(ReadSetting(context.home.settingFile(), u"UPDATE"_s, u"VERSION"_s), version);
    // A second run against the same server must find the just-installed release up to date, so
    // installer.files stays at one.
    QCOMPARE(RunOnlineUpgrade(context, {maker.publicKey, &program.installer}, countingSteps(calls)),
             UpgradeResult::UpToDate);
    QCOMPARE(program.installer.files.size(), 1);
}

// A program called pkexec or apt-get earlier in PATH is never run.
void TestUpgrade::installerNamesItsProgramsByAbsolutePaths()
{
    // With the real helper present, an install attempt could touch this computer's packages.
    if (QFileInfo::exists(DebianPackageInstaller::kHelper))
        QSKIP("the program is installed on this computer: a test must not install packages");
    QTemporaryDir folder;
    const QString marker = folder.filePath(u"ran"_s);
    for (const QString &name : {u"pkexec"_s, u"apt-get"_s}) {
        QFile fake(folder.filePath(name));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        // Each fake script appends its name and arguments to the marker, so any run of either
        // leaves the file behind.
        fake.write("#!/bin/sh\necho \"$0 $*\" >> '" + QFile::encodeName(marker) + "'\nexit 0\n");
        fake.close();
        fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // The folder goes first in PATH. The scope guard restores PATH even when a check returns
    // early.
    qputenv("PATH", QFile::encodeName(folder.path()) + ':' + path);
    const auto restore = qScopeGuard([path] { qputenv("PATH", path); });
    QFile package(folder.filePath(u"update.deb"_s));
    QVERIFY(package.open(QIODevice::WriteOnly));
    package.write("deb");
    package.close();
    DebianPackageInstaller installer;
    const PackageInstaller::Result result =
        installer.install(package.fileName(), 3, QCryptographicHash::hash("deb", QCryptographicHash::Sha256));
    QVERIFY(!QFile::exists(marker));
    // Where pkexec is not executable at its absolute path the result must be Unavailable. Where it
    // is, the result is left unchecked.
    if (!QFileInfo(DebianPackageInstaller::kPkexec).isExecutable())
        QCOMPARE(result, PackageInstaller::Result::Unavailable);
}

void TestUpgrade::privilegedStepInstallsOnlyItsVerifiedCopy_data()
{
    QTest::addColumn<QString>("change"); // what happens to the file or the arguments before the step
    QTest::addColumn<int>("exitCode");
    QTest::newRow("the signed package") << u"none"_s << int(kInstallDone);
    QTest::newRow("other bytes") << u"other bytes"_s << int(kInstallVerificationFailed);
    QTest::newRow("more bytes") << u"more bytes"_s << int(kInstallVerificationFailed);
    QTest::newRow("fewer bytes") << u"fewer bytes"_s << int(kInstallVerificationFailed);
    QTest::newRow("digest not hexadecimal") << u"bad digest"_s << int(kInstallBadArguments);
    QTest::newRow("size not a number") << u"bad size"_s << int(kInstallBadArguments);
    QTest::newRow("relative path") << u"relative"_s << int(kInstallBadArguments);
    QTest::newRow("a link to the package") << u"link"_s << int(kInstallCannotCopy);
    QTest::newRow("apt-get fails") << u"apt fails"_s << int(kInstallFailed);
}

// The step copies the user's file into its own folder, checks the copy and installs only the copy: the
// fake apt-get swaps the user's file first, and still receives the signed bytes.
void TestUpgrade::privilegedStepInstallsOnlyItsVerifiedCopy()
{
    QFETCH(QString, change);
    QFETCH(int, exitCode);
    QTemporaryDir user, root;
    const QByteArray package = RandomBytes(100 * 1024);
    const QString file = user.filePath(u"merido-update.deb"_s);
    // Other bytes flips bit 0 of byte 10. More bytes adds one byte and fewer bytes drops the last
    // one, so each verification case differs by one byte from the signed package.
    QByteArray served = package;
    if (change == u"other bytes")
        served[10] = char(served.at(10) ^ 1);
    else if (change == u"more bytes")
        served += "x";
    else if (change == u"fewer bytes")
        served.chop(1);
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly) && written.write(served) == served.size());
    written.close();
    QString given = file;
    if (change == u"link") {
        given = user.filePath(u"link.deb"_s);
        // The step is given a link to the real file, and the expected result is
        // kInstallCannotCopy.
        QVERIFY(QFile::link(file, given));
    } else if (change == u"relative") {
        given = u"merido-update.deb"_s;
    }

    const QString received = user.filePath(u"received"_s);
    const QString argument = user.filePath(u"argument"_s);
    const QString aptGet = user.filePath(u"apt-get"_s);
    QFile script(aptGet);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script first overwrites the user's file with other bytes, then copies its third argument
    // to received and records that argument. It exits 1 only in the apt fails row. received
    // therefore equals the package only when apt-get was handed the private copy.
    script.write("#!/bin/sh\nprintf evil > '" + QFile::encodeName(file) + "'\ncp \"$3\" '" +
                 QFile::encodeName(received) + "'\nprintf '%s' \"$3\" > '" + QFile::encodeName(argument) +
                 "'\nexit " + (change == u"apt fails" ? "1" : "0") + "\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QByteArray digest = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    // 64 'g' characters have the length of a hex SHA-256 but are not hexadecimal. "100k" is not a
    // plain number.
    const std::string sha = change == u"bad digest" ? std::string(64, 'g') : digest.toStdString();
    const std::string size = change == u"bad size" ? "100k" : std::to_string(package.size());
    const int result = InstallVerifiedPackage(QFile::encodeName(given).toStdString(), size, sha,
                                              {QFile::encodeName(aptGet).toStdString(),
                                               QFile::encodeName(root.path()).toStdString()});
    QCOMPARE(result, exitCode);
    // apt-get runs only after the arguments, the copy and the check all pass, in both its success
    // and failure rows.
    const bool ran = exitCode == kInstallDone || exitCode == kInstallFailed;
    QCOMPARE(QFile::exists(received), ran);
    if (ran) {
        QFile got(received);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), package);
        QFile arg(argument);
        QVERIFY(arg.open(QIODevice::ReadOnly));
        // The path apt-get received lies inside the private root folder, not the user's folder.
        QVERIFY(QString::fromLocal8Bit(arg.readAll()).startsWith(root.path() + u'/'));
    }
    // The private copy and its folder are gone, whatever happened.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
