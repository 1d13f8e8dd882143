/*
 * Drives the online-upgrade window and the upgrade-address box of the settings dialog against a
 * local HTTP server, a fake clock, fake dialogs and an installer that only records what it is
 * given. Each test builds a Frame. The Frame signs a random package's info file with a fresh key
 * pair, publishes both files under kInfoPath and kPackagePath, and saves the server's address as
 * the info-file system parameter. run() then opens the upgrade window with the matching public
 * key. The tests read the outcome from the recorded messages, the installer's lists, the setting
 * file, the database tables and the temporary upgrade folder.
 */
#include "updateserver.h"

#include "upgrade/ui/tfrmupgrade.h"

#include "admin/ui/tfrmsyssetting.h"

#include "core/appcontext.h"
#include "core/dataservices.h"
#include "core/settingfile.h"
#include "shell/ui/commands.h"
#include "users/permission.h"
#include "fakeclock.h"
#include "fakedialogs.h"
#include "keyboard.h"
#include "testhome.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// kPackagePath carries the file name that SignedInfo writes into the release by default. The
// server answers only paths in its table and gives 404 for any other path.
const QByteArray kInfoPath = "/merido.inf";
const QByteArray kPackagePath = "/merido_1.2_amd64.deb";

// An administrator's program whose upgrade address points at the local server.
struct Frame
{
    TestHome t;
    FakeDialogs dialogs;
    FakeClock clock;
    // Declared after t, dialogs and clock because members are constructed in declaration order, so
    // those three exist when the context is built from them.
    AppContext context{t.home(), &t.database(), {}, &clock, &dialogs};
    ReleaseKeys keys;
    // Two MiB of random bytes. A cut-off at a third therefore still sends a real part of the file:
    // 2097152 / 3 = 699050 bytes.
    QByteArray package = RandomBytes(2 * 1024 * 1024);
    UpdateServer server;
    RecordingInstaller installer;
    QWidget mainWindow;

    Frame()
    {
        // Logs the context in as the administrator, the only kind of user the upgrade command is
        // meant for.
        context.sys.UserName = u"系统管理员"_s;
        context.sys.IfAdmin = u"1"_s;
        QVERIFY(server.listen());
        // The info file is signed with keys.secretKey and carries the size and SHA-256 of package.
        // run() hands the window keys.publicKey, the other half of the same pair.
        server.answers[kInfoPath] = {.body = SignedInfo(package, QDate(2026, 12, 1), keys.secretKey)};
        server.answers[kPackagePath] = {.body = package};
        // Must follow listen(), because the address includes the port chosen there.
        SaveSysParameter(t.db(), context.sys, u"inf文件的互联网路径"_s,
                         server.address(kInfoPath.constData()));
        // An update date older than the release, so the release counts as newer;
        // installsAfterTheQuestion then finds the release date written to the setting file.
        context.sys.UPDATEDATE = u"05/08/2013"_s;
        mainWindow.resize(1366, 768);
        mainWindow.show();
    }
    // Returns only once the upgrade has ended, so the results can be checked right after it.
    // Timers such as the poll in whenDownloading fire while it runs.
    void run() { RunOnlineUpgradeWindow(context, &mainWindow, {keys.publicKey, &installer}); }
    QStringList downloads() const
    {
        // Lists every file, hidden ones too, in the upgrade folder under the temporary directory,
        // so any download left behind shows up.
        return QDir(QDir(t.home().tmpDir()).filePath(u"upgrade"_s)).entryList(QDir::Files | QDir::Hidden);
    }
};

// Calls `act` with the progress window once its bar shows part of the download.
void whenDownloading(const std::function<void(TfrmUpgrade &)> &act)
{
    // Made on the heap and deleted through deleteLater from its own slot, because it has to
    // outlive this function and tick while run() is working.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *upgrade = qobject_cast<TfrmUpgrade *>(window);
            auto *bar = upgrade ? upgrade->findChild<QProgressBar *>(u"pbDownload"_s) : nullptr;
            // The bar is looked up only on an upgrade window. A value above zero means part of the
            // package has arrived.
            if (upgrade && upgrade->isVisible() && bar->value() > 0) {
                poll->deleteLater();
                act(*upgrade);
                return;
            }
        }
    });
    // Checks every 20 ms.
    poll->start(20);
}

} // namespace

class TestUpgradeWindow : public QObject
{
    Q_OBJECT

private slots:
    void administratorsOnly();
    void installsAfterTheQuestion();
    void escapeCancelsTheDownload();
    void addressIsTypedAndCheckedInTheSettings();
};

void TestUpgradeWindow::administratorsOnly()
{
    CommandTable commands = MainCommands();
    const Command &upgrade = FindCommand(commands, CommandId::OnlineUpgrade);
    // The command carries the administrators-only permission.
    QCOMPARE(upgrade.permission, std::optional<int>(kAdministratorsOnly));
    QVERIFY(upgrade.available());
}

void TestUpgradeWindow::installsAfterTheQuestion()
{
    Frame f;
    // One run goes through the question, the download, the install and the bookkeeping. The
    // question shows the version and a release note from SignedInfo, and the installer receives
    // exactly the served bytes. The setting file gets the release date, the operation table
    // records the version, and the upgrade folder ends up empty.
    f.run();
    QCOMPARE(f.dialogs.questions.size(), 1);
    QVERIFY(f.dialogs.questions.first().contains(u"发现新版本 1.2"_s));
    QVERIFY(f.dialogs.questions.first().contains(u"修正对账单的页脚"_s));
    QCOMPARE(f.installer.contents, QByteArrayList{f.package});
    QCOMPARE(f.dialogs.lastMessage(), u"升级完成，请退出并重新启动程序。"_s);
    QCOMPARE(ReadSetting(f.t.home().settingFile(), u"UPDATE"_s, u"DATE"_s), u"12/01/2026"_s);
    QCOMPARE(GetFieldValue(f.t.db(), u"piOperation"_s, u"FMemo"_s, {u"where FModule=?"_s, {u"在线升级"_s}}),
             u"1.2"_s);
    QVERIFY(f.downloads().isEmpty());

    // Asked again the same day, nothing is newer.
    f.run();
    QCOMPARE(f.dialogs.lastMessage(), u"已是最新版本"_s);
    // files grows by one on each install() call, so a size of 1 shows that the second run
    // installed nothing.
    QCOMPARE(f.installer.files.size(), 1);
}

// The server stops half-way and stays silent; Esc in the progress window stops the download, and
// the part that came is deleted. MERIDO_SCREENSHOTS=<folder> saves the screen at that moment.
void TestUpgradeWindow::escapeCancelsTheDownload()
{
    Frame f;
    // Sends 699050 of the 2097152 bytes and then neither writes nor closes, so the download can
    // end only through Esc.
    f.server.answers[kPackagePath].sendOnly = f.package.size() / 3;
    f.server.answers[kPackagePath].stayOpen = true;
    bool wasShown = false;
    // Registered before run(), so the poll is already ticking when the window opens.
    whenDownloading([&](TfrmUpgrade &window) {
        wasShown = true;
        const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS");
        if (!folder.isEmpty()) {
            // Gives the window time to paint before the whole screen is grabbed.
            QTest::qWait(300);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(u"upgrade.png"_s));
        }
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    f.run();
    QVERIFY(wasShown);
    QCOMPARE(f.dialogs.lastMessage(), u"已取消升级。"_s);
    QVERIFY(f.installer.files.isEmpty());
    QVERIFY(f.downloads().isEmpty());
    // A cancelled upgrade writes no update date to the setting file.
    QCOMPARE(ReadSetting(f.t.home().settingFile(), u"UPDATE"_s, u"DATE"_s), QString());
}

// "inf文件的互联网路径" sits on the page "其他参数" of the settings: "检查" reads the file at the address
// typed, and only a https:// address (or http:// to this computer) is saved. MERIDO_SCREENSHOTS=<folder>
// saves the page as settings-upgrade.png.
void TestUpgradeWindow::addressIsTypedAndCheckedInTheSettings()
{
    Frame f;
    const QString address = f.server.address(kInfoPath.constData());
    // Clears the address the Frame saved, so the dialog does not start from it.
    SaveSysParameter(f.t.db(), f.context.sys, u"inf文件的互联网路径"_s, QString());
    TFRMSYSSETTING window(f.context, &f.mainWindow);
    // The same public key as the Frame's signature, so the check of the local info file can pass.
    window.updatePublicKey = f.keys.publicKey;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Page index 2 holds the address box; the visibility check below confirms it.
    window.pages->setCurrentIndex(2);
    auto *box = window.findChild<QLineEdit *>(u"edUPDATEINF"_s);
    QVERIFY(box && box->isVisible());
    auto *check = window.findChild<QPushButton *>(u"btncheckupdate"_s);
    auto *save = window.findChild<QPushButton *>(u"btnsave"_s);

    box->setFocus();
    TypeText(box, u"http://update.example.com/merido.inf"_s);
    QTest::keyClick(check, Qt::Key_Space);
    QCOMPARE(f.dialogs.lastMessage(), UpgradeResultText(UpgradeResult::InsecureAddress));
    QTest::keyClick(save, Qt::Key_Space);
    QCOMPARE(f.dialogs.lastMessage(), u"inf文件的互联网路径必须是以 https:// 开头的完整地址，请更正!"_s);
    QVERIFY(window.isVisible());
    QVERIFY(window.focusWidget() == box);

    box->selectAll();
    TypeText(box, address);
    QTest::keyClick(check, Qt::Key_Space);
    QVERIFY2(f.dialogs.lastMessage().startsWith(u"升级信息文件可以使用：最新版本 1.2（2026-12-01 发布）"_s),
             qPrintable(f.dialogs.lastMessage()));
    QCOMPARE(f.dialogs.messages.last().icon, Dialogs::Icon::Information);
    QCOMPARE(f.server.requests.value(kPackagePath), 0); // checked, nothing downloaded

    const QString folder = qEnvironmentVariable("MERIDO_SCREENSHOTS");
    if (!folder.isEmpty()) {
        // Moves the dialog to the corner and waits briefly, so the grab shows a settled window.
        window.move(0, 0);
        QTest::qWait(50);
        QVERIFY(window.grab().save(QDir(folder).filePath(u"settings-upgrade.png"_s)));
    }
    // Saving closes the dialog and stores the address both in context.sys and in the parameter
    // table.
    QTest::keyClick(save, Qt::Key_Space);
    QVERIFY(!window.isVisible());
    QCOMPARE(f.context.sys.UPDATEINF, address);
    QCOMPARE(GetFieldValue(f.t.db(), u"pisysparameter"_s, u"FParameter"_s,
                           {u"where FName=?"_s, {u"inf文件的互联网路径"_s}}),
             address);
}

QTEST_MAIN(TestUpgradeWindow)
#include "tst_upgradewindow.moc"
