#include "updateserver.h"

#include "core/appcontext.h"
#include "core/settingfile.h"
#include "fakeclock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kRelease(2026, 12, 1);
const QByteArray kInfoPath = "/update/merido.inf";
const QByteArray kPackagePath = "/update/merido_1.2_amd64.deb";

enum class Served
{
    Good,
    Tampered,  // same size, other bytes
    Longer,    // more bytes than were signed
    Truncated, // the connection closes half-way
    Missing    // 404
};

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

    Program() { context.sys.UPDATEDATE = u"05/08/2013"_s; }
};

// Says yes to the new version; counts how often the steps were reached.
UpgradeSteps countingSteps(int &calls)
{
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

    const QString file = QString::fromLatin1(kPackagePath.mid(8));
    const QByteArray signedInfo;
    // The usual release: signed by the maker, the package beside the information file.
    const auto row = [&](const char *name, const QDate &released, Served served, Question question,
                         UpgradeResult expected) {
        QTest::newRow(name) << released << true << file << served << signedInfo << true << question
                            << expected;
    };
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
    QTest::newRow("package over plain http")
        << kRelease << true << u"http://update.example.com/merido.deb"_s << Served::Good << signedInfo << true
        << Question::NotAsked << UpgradeResult::InsecureAddress;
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
    const QByteArray package = RandomBytes(300 * 1024);
    UpdateServer server;
    QVERIFY(server.listen());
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
    QCOMPARE(installer.files.size(), installed ? 1 : 0);
    if (installed) {
        QCOMPARE(installer.contents.first(), package);
        QVERIFY(installer.files.first().endsWith(u".deb"_s));
        QVERIFY(installer.files.first().startsWith(context.home.tmpDir()));
        QCOMPARE(lastReceived, package.size());
    }
    QCOMPARE(asked.size(), question == Question::NotAsked ? 0 : 1);
    if (!asked.isEmpty())
        QVERIFY(asked.first().contains(u"1.2"_s) && asked.first().contains(u"送货单可以按司机筛选"_s));
    QCOMPARE(server.requests.value(kPackagePath) > 0, question == Question::Yes);

    const QString today = installed ? u"12/12/2026"_s : u"05/08/2013"_s;
    QCOMPARE(context.sys.UPDATEDATE, today);
    QCOMPARE(ReadSetting(context.home.settingFile(), u"UPDATE"_s, u"DATE"_s, u"05/08/2013"_s), today);
    const QDir downloads(QDir(context.home.tmpDir()).filePath(u"upgrade"_s));
    QCOMPARE(downloads.entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestUpgrade::noAddressAsksNothing()
{
    Program program;
    int calls = 0;
    for (const QString &address : {u"  "_s, u"http://update.example.com/merido.inf"_s}) {
        program.context.sys.UPDATEINF = address;
        const UpgradeResult result = RunOnlineUpgrade(
            program.context, {BuiltInUpdatePublicKey(), &program.installer}, countingSteps(calls));
        QCOMPARE(result,
                 address.trimmed().isEmpty() ? UpgradeResult::NoAddress : UpgradeResult::InsecureAddress);
    }
    QCOMPARE(calls, 0);
    QCOMPARE(BuiltInUpdatePublicKey().size(), kUpdatePublicKeySize);
}

// A redirect is followed only where the address rule allows: to this computer, not to plain http.
void TestUpgrade::redirects()
{
    const ReleaseKeys maker;
    UpdateServer server;
    QVERIFY(server.listen());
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

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
