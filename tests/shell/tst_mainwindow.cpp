/*
 * Tests the main window TfrmMain2 and the whole program run by RunProgram. Frame builds a window
 * over a fresh home with the command table from testCommands, in which four commands open the
 * small widgets and dialog defined here. It also gives the window a backup hook that records
 * folders or throws on request. Frame::start answers the modal login from a zero-delay timer,
 * since TfrmMain2::start blocks on it. Most checks read the operation log in piOperation, the
 * setting file and the fake dialogs' records. ProgramClerk works the real program by event filter,
 * with no direct calls.
 */
#include "testhome.h"
#include "fakeclock.h"
#include "fakedialogs.h"

#include "admin/backup.h"
#include "shell/startpanel.h"
#include "shell/ui/program.h"
#include "shell/ui/tfrmmain2.h"
#include "users/ui/tfrmlogin.h"
#include "core/appcontext.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/passwordhash.h"
#include "core/settingfile.h"
#include "widgets/elidedlabel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Stand-ins for working windows that later parts of the program provide.
class CustomerList : public QWidget
{
    Q_OBJECT
public:
    // Sets its title, 客户资料, which the window menu later lists for the active sub-window.
    CustomerList(AppContext &, QWidget *parent) : QWidget(parent) { setWindowTitle(u"客户资料"_s); }
};

class StatementReport : public QWidget
{
    Q_OBJECT
public:
    StatementReport(AppContext &, QWidget *parent) : QWidget(parent) {}
};

// Records how many log entries existed while it was shown, then closes itself.
class EntryDialog : public QDialog
{
    Q_OBJECT
public:
    // Static, because the dialog is made by the command table rather than by the test. -1 means it
    // was never shown.
    static inline int logRowsWhenShown = -1;
    EntryDialog(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context) {}

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // Counts the log rows at the moment the dialog appears. This shows whether the command
        // logged itself before or after showing the dialog.
        logRowsWhenShown = GetCount(m_context.db(), u"piOperation"_s, u"FID"_s);
        // Accepts on the next event-loop turn, so the command's exec returns without any input.
        QTimer::singleShot(0, this, &QDialog::accept);
    }

private:
    AppContext &m_context;
};

namespace {

int logRows(const QSqlDatabase &db)
{
    return GetCount(db, u"piOperation"_s, u"FID"_s);
}

// The newest entry by FID, as user, module and function. Returns an empty list when the log is
// empty.
QStringList lastLogEntry(const QSqlDatabase &db)
{
    QSqlQuery query =
        ExecSql(db, u"select FUserName,FModule,FFunction from piOperation order by FID desc limit 1"_s);
    return query.next()
               ? QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()}
               : QStringList();
}

// The program's own commands, with four of them pointing at the widgets and dialog above: two as
// MDI lists, two as modal dialogs.
CommandTable testCommands()
{
    CommandTable table = MainCommands();
    FindCommand(table, CommandId::Customers).window = MdiWindow<CustomerList>();
    FindCommand(table, CommandId::Statement).window = MdiWindow<StatementReport>();
    FindCommand(table, CommandId::NewSaleBill).window = ModalWindow<EntryDialog>();
    FindCommand(table, CommandId::Permissions).window = ModalWindow<EntryDialog>();
    return table;
}

// A main window over a fresh home with the test doubles; the backup hook records its folders.
struct Frame
{
    TestHome t;
    FakeDialogs dialogs;
    FakeClock clock;
    AppContext context{t.home(), &t.database(), {}, &clock, &dialogs};
    // Folders the backup hook was called with, in order.
    QStringList backups;
    QString backupFailure; // what the backup at closing throws; empty: it works
    // Declared last, so makeWindow runs only after every member its hook captures has been built.
    // Replacing it through makeWindow simulates a restart over the same home and database.
    std::unique_ptr<TfrmMain2> window = makeWindow();

    std::unique_ptr<TfrmMain2> makeWindow()
    {
        // The hook throws a DatabaseError with backupFailure's text when that is set, and
        // otherwise only records the folder.
        return std::make_unique<TfrmMain2>(context, testCommands(), [this](AppContext &, const QString &folder) {
            if (!backupFailure.isEmpty())
                throw DatabaseError(backupFailure);
            backups << folder;
        });
    }

    // Runs the first showing, answering the login with the name and password (empty name: cancel).
    bool start(const QString &user = u"系统管理员"_s, const QString &password = QString())
    {
        // window->start blocks in the login's modal loop. This timer fires inside that loop and
        // fills in or cancels the login.
        QTimer::singleShot(0, [user, password] {
            auto *login = qobject_cast<TfrmLogin *>(QApplication::activeModalWidget());
            QVERIFY(login);
            if (user.isEmpty()) {
                login->findChild<QPushButton *>(u"btnclose"_s)->click();
                return;
            }
            login->findChild<QComboBox *>(u"edUser"_s)->setEditText(user);
            login->findChild<QLineEdit *>(u"edPassword"_s)->setText(password);
            login->findChild<QPushButton *>(u"btnLogin"_s)->click();
        });
        // True when the login succeeded and the window started; false after a cancel.
        return window->start();
    }

    template <class W = QWidget> W *child(const QString &name) const { return window->findChild<W *>(name); }
    QMdiArea *mdi() const { return window->findChild<QMdiArea *>(); }
    QWidget *startPanel() const { return child(u"PMAIN"_s); }
    QString settingFileBytes() const
    {
        QFile file(t.home().settingFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

void addClerk(const QSqlDatabase &db)
{
    // User 9, not an administrator, with password "pw" stored through HashPassword, the way the
    // login checks it.
    ExecSql(db, u"insert into cq_user(FUserID,FUserName,FPassword,FValid,FIfAdmin) values(9,'clerk',?,1,0)"_s,
            {HashPassword(u"pw"_s)});
}

// Works the whole program by keyboard: at the login's first painting it notes whether a main window
// exists, logs in with Enter, Enter; it accepts every message and closes the main window once painted.
class ProgramClerk : public QObject
{
public:
    bool mainWindowAtLogin = true;
    QString mainCaption;
    bool mainMaximised = false;

    // Acts only on Paint events, so it reacts once a window is really on screen. It returns false
    // every time, so the painting still happens.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (auto *login = qobject_cast<TfrmLogin *>(watched); login && !m_loginSeen) {
            m_loginSeen = true;
            // Records, at the login's first painting, whether any main window exists yet.
            mainWindowAtLogin = !mainWindows().isEmpty();
            QTimer::singleShot(0, login, [login] {
                // Two Returns on the focused widget, with an empty password field.
                QTest::keyClick(login->focusWidget(), Qt::Key_Return);
                QTest::keyClick(login->focusWidget(), Qt::Key_Return);
            });
        } else if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            // Answers any message box, including the close question raised by main->close(), with
            // Yes when it has that button and with accept otherwise.
            QTimer::singleShot(0, box, [box] {
                if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            });
        } else if (auto *main = qobject_cast<TfrmMain2 *>(watched); main && mainCaption.isEmpty()) {
            mainCaption = main->windowTitle();
            mainMaximised = main->isMaximized();
            QTimer::singleShot(0, main, [main] { main->close(); });
        }
        return false;
    }

    static QList<TfrmMain2 *> mainWindows()
    {
        QList<TfrmMain2 *> windows;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<TfrmMain2 *>(widget))
                windows << main;
        return windows;
    }

private:
    bool m_loginSeen = false;
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void programPaintsTheLoginBeforeBuildingTheMainWindow();
    void cancelledLoginEndsBeforeAnythingElse();
    void firstShowingFillsTheFrame();
    void everyCommandHasItsPlaceAndOnlyThoseWithAWindowAreEnabled();
    void sameListOpensOnceAndIsBroughtForward();
    void aboutAndInformationWindowsShowOurContent_data();
    void aboutAndInformationWindowsShowOurContent();
    void entriesAreLogged_data();
    void entriesAreLogged();
    void refusedCommandOpensNothingUntilGranted();
    void closingTheLastChildShowsTheStartPanelAgain();
    void noAtTheCloseQuestionKeepsRunningAndWritesNothing();
    void closeWritesUserListAndBacksUpOnlyIntoAnExistingFolder_data();
    void closeWritesUserListAndBacksUpOnlyIntoAnExistingFolder();
    void failedBackupAtCloseIsToldAtTheNextStart_data();
    void failedBackupAtCloseIsToldAtTheNextStart();
    void destroyEmptiesWorkingFoldersAndClosesTheConnection();
    void statusBarChoiceSurvivesARestartAndStopsHints();
    void statusBarSaysWhileTheServerIsUnreachable();
    void logoDoubleClickStoresThePictureForAdministrators();
    void hiddenLogoSettingHidesTheLogo();
    void secondStartRestoresAMinimisedWindow();
};

void TestMainWindow::programPaintsTheLoginBeforeBuildingTheMainWindow()
{
    TestHome t;
    // RunProgram takes its home from this variable, so it works on the fresh home instead of a
    // real one.
    qputenv("MERIDO_HOME", t.home().root().toUtf8());
    ProgramClerk clerk;
    qApp->installEventFilter(&clerk);
    // If the run hangs, it is ended with code 3, which fails the comparison with 0 below.
    QTimer::singleShot(60'000, qApp, [] { QApplication::exit(3); }); // never hang the suite
    const int code = RunProgram();
    qApp->removeEventFilter(&clerk);
    qunsetenv("MERIDO_HOME");
    QCOMPARE(code, 0);
    // The login was painted before any main window existed.
    QVERIFY(!clerk.mainWindowAtLogin);
    QVERIFY(clerk.mainCaption.contains(u" - 系统管理员 - "_s));
    QVERIFY(clerk.mainMaximised);
    // Closing the main window through the clerk also removed it, so no main window is left at the
    // top level.
    QVERIFY(ProgramClerk::mainWindows().isEmpty());
}

void TestMainWindow::cancelledLoginEndsBeforeAnythingElse()
{
    Frame f;
    // An empty name makes start's timer press the login's close button.
    QVERIFY(!f.start(QString()));
    QVERIFY(!f.window->isVisible());
    // SHOWFUNCTION comes from the system parameters, so an empty value shows they were never read.
    QVERIFY(f.context.sys.SHOWFUNCTION.isEmpty()); // parameters never loaded
    QVERIFY(!f.child<QTimer>(u"AutoShowTimer"_s)->isActive());
    QVERIFY(!f.child<QTimer>(u"TimerHint"_s)->isActive());
    QVERIFY(!f.window->connectionFailed());
    // Destroying the window after a cancelled login writes no user name into the DATA section.
    f.window.reset();
    QCOMPARE(ReadSetting(f.t.home().settingFile(), u"DATA"_s, u"USERNAME"_s), QString());
}

void TestMainWindow::firstShowingFillsTheFrame()
{
    Frame f;
    QVERIFY(f.start());
    QCOMPARE(f.window->windowTitle(),
             u"岚拓科技 - 云票通（启航版） - 系统管理员 - LANTUO EFFICIENCY MANAGEMENT"_s);
    QVERIFY(f.window->isMaximized());
    // Loaded from the parameters after the login.
    QCOMPARE(f.context.sys.SHOWFUNCTION, u"2"_s);
    QVERIFY(f.child<QTimer>(u"AutoShowTimer"_s)->isActive());
    QVERIFY(f.child<QTimer>(u"TimerHint"_s)->isActive());

    QVERIFY(f.window->statusBar()->isVisible());
    // panel3 shows the database target's display name.
    QCOMPARE(f.child<ElidedLabel>(u"panel3"_s)->fullText(), f.t.target().displayName());
    QCOMPARE(f.child<QLabel>(u"panel1"_s)->width(), 0);

    QWidget *panel = f.startPanel();
    QWidget *buttons = f.child(u"APM"_s);
    QVERIFY(panel->isVisible());
    QCOMPARE(buttons->size(), QSize(780, 400));
    // The button block sits centred in the start panel.
    QCOMPARE(buttons->pos(), CentredTopLeft(panel->size(), buttons->size()));

    QStringList menus;
    const QList<QAction *> menuActions = f.window->menuBar()->actions();
    for (const QAction *menu : menuActions)
        menus << menu->text();
    // Menus in bar order, each with its mnemonic.
    QCOMPARE(menus, QStringList({u"系统功能(&M)"_s, u"功能菜单(&S)"_s, u"基础资料(&B)"_s, u"窗口管理(&W)"_s,
                                 u"帮助(&H)"_s}));
    QCOMPARE(f.child<QAction>(u"mniCloseWindow"_s)->shortcut(), QKeySequence(Qt::Key_F12));
}

void TestMainWindow::everyCommandHasItsPlaceAndOnlyThoseWithAWindowAreEnabled()
{
    // No start is needed: actions and panel buttons exist as soon as the window is built.
    Frame f;
    QStringList pictureButtons;
    QStringList captionButtons;
    const QList<CommandId> ownActions = {CommandId::Exit, CommandId::CloseWindow, CommandId::ToggleStatusBar};
    for (const Command &command : testCommands()) {
        const QAction *action = f.child<QAction>(command.name);
        QVERIFY2(action, qPrintable(command.name));
        // A command's action is enabled only when the command is available, except for the three
        // actions the main window handles itself.
        QCOMPARE(action->isEnabled(), command.available() || ownActions.contains(command.id));
        if (command.panel == PanelPlace::None)
            continue;
        const QToolButton *button = f.child<QToolButton>(command.name);
        // Panel buttons follow availability alone, with no such exceptions.
        QCOMPARE(button->isEnabled(), command.available());
        (command.panel == PanelPlace::PictureButton ? pictureButtons : captionButtons) << button->text();
    }
    // Five picture buttons; the captioned buttons are listed in the command table's order.
    QCOMPARE(pictureButtons.size(), 5);
    QCOMPARE(captionButtons,
             QStringList({u"产品销售汇总明细表"_s, u"客户销售汇总明细表"_s, u"业务员销售统计报表"_s,
                          u"司机送货汇总明细表"_s, u"车号送货汇总明细表"_s, u"销售利润统计分析表"_s,
                          u"产品资料"_s, u"客户资料"_s, u"员工资料"_s, u"辅助资料"_s}));
    QVERIFY(f.child<QAction>(u"mniAbout"_s)->isEnabled());
    QVERIFY(f.child<QToolButton>(u"btnB3"_s)->isEnabled());
    QVERIFY(f.child<QToolButton>(u"btnB2"_s)->isEnabled());
}

void TestMainWindow::sameListOpensOnceAndIsBroughtForward()
{
    Frame f;
    QVERIFY(f.start());
    // btnB2 opens the list that runCommand(Customers) later brings forward, which makes it first.
    f.child<QToolButton>(u"btnB2"_s)->click();
    QCOMPARE(f.mdi()->subWindowList().size(), 1);
    QMdiSubWindow *first = f.mdi()->subWindowList().first();
    QVERIFY(!f.startPanel()->isVisible());
    // Minimised, so that bringing it forward also restores it.
    first->showMinimized();
    f.window->runCommand(CommandId::Statement);
    QCOMPARE(f.mdi()->subWindowList().size(), 2);

    f.window->runCommand(CommandId::Customers);
    // Running Customers again opens nothing new. It activates the existing sub-window and
    // maximises it.
    QCOMPARE(f.mdi()->subWindowList().size(), 2);
    QCOMPARE(f.mdi()->activeSubWindow(), first);
    QVERIFY(first->isMaximized());
    QCOMPARE(logRows(f.t.db()), 3);

    QMenu *windows = f.window->menuBar()->actions().at(3)->menu();
    // The window menu builds its entries when it is about to show, so the signal is emitted by
    // hand to fill it.
    Q_EMIT windows->aboutToShow();
    QStringList entries;
    const QList<QAction *> actions = windows->actions();
    for (const QAction *action : actions)
        if (action->isChecked())
            entries << action->text();
    // Only the active sub-window, the first one, is checked, and it is numbered from 1.
    QCOMPARE(entries, QStringList(u"&1 客户资料"_s));
}

void TestMainWindow::aboutAndInformationWindowsShowOurContent_data()
{
    QTest::addColumn<CommandId>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::newRow("about") << CommandId::About << u"关于软件"_s << u"MERIDO 2014 启航版"_s;
    QTest::newRow("custom development") << CommandId::CustomDevelopment << u"定制开发服务"_s << u"套打模板"_s;
}

void TestMainWindow::aboutAndInformationWindowsShowOurContent()
{
    QFETCH(CommandId, command);
    QFETCH(QString, title);
    QFETCH(QString, content);
    Frame f;
    QVERIFY(f.start());
    QString shownTitle;
    QString shownText;
    // The command opens a modal dialog and blocks. This timer reads its title and the text of all
    // its labels, then closes it.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        shownTitle = dialog->windowTitle();
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        for (const QLabel *label : labels)
            shownText += label->text();
        dialog->close();
    });
    f.window->runCommand(command);
    QCOMPARE(shownTitle, title);
    QVERIFY2(shownText.contains(content), qPrintable(shownText));
}

void TestMainWindow::entriesAreLogged_data()
{
    QTest::addColumn<CommandId>("command");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("function");
    // A list command never shows EntryDialog, so the count stays at its reset value of -1.
    QTest::addColumn<int>("rowsWhileShown"); // log rows while a dialog is shown; -1 for a list
    QTest::newRow("list from a captioned button")
        << CommandId::Customers << u"客户资料"_s << u"进入功能"_s << -1;
    QTest::newRow("report from a picture button") << CommandId::Statement << QString() << u"进入报表"_s << -1;
    QTest::newRow("entry dialog, logged before showing")
        << CommandId::NewSaleBill << QString() << u"进入功能"_s << 1;
    // Logged only after the dialog closes, so no rows exist while it is shown.
    QTest::newRow("administration dialog, logged once closed")
        << CommandId::Permissions << u"权限管理"_s << u"进入功能"_s << 0;
}

void TestMainWindow::entriesAreLogged()
{
    QFETCH(CommandId, command);
    QFETCH(QString, module);
    QFETCH(QString, function);
    QFETCH(int, rowsWhileShown);
    Frame f;
    QVERIFY(f.start());
    // Clears what the login logged, so each command leaves exactly one row.
    ExecSql(f.t.db(), u"delete from piOperation"_s);
    EntryDialog::logRowsWhenShown = -1;

    f.window->runCommand(command);
    QCOMPARE(EntryDialog::logRowsWhenShown, rowsWhileShown);
    QCOMPARE(logRows(f.t.db()), 1);
    QCOMPARE(lastLogEntry(f.t.db()), QStringList({u"系统管理员"_s, module, function}));
    // A list hides the start panel, while a dialog leaves it visible.
    QCOMPARE(f.startPanel()->isVisible(), rowsWhileShown >= 0); // dialogs leave the start panel alone
}

void TestMainWindow::refusedCommandOpensNothingUntilGranted()
{
    Frame f;
    addClerk(f.t.db());
    QVERIFY(f.start(u"clerk"_s, u"pw"_s));
    // Clears the login's own entries before the refused command.
    ExecSql(f.t.db(), u"delete from piOperation"_s);

    f.window->runCommand(CommandId::Customers);
    QCOMPARE(f.dialogs.lastMessage(), u"您没有权限进行此操作！请咨询系统管理员。"_s);
    QVERIFY(f.mdi()->subWindowList().isEmpty());
    // A refused command writes nothing to the log.
    QCOMPARE(logRows(f.t.db()), 0);

    // 100310 is the permission the customer list needs, given to user 9.
    ExecSql(f.t.db(), u"insert into cq_UserPermission(FUserID,FPermissionID) values(9,100310)"_s);
    f.window->runCommand(CommandId::Customers);
    QCOMPARE(f.mdi()->subWindowList().size(), 1);
    // With the permission granted, the list opens without another message.
    QCOMPARE(f.dialogs.messages.size(), 1);

    f.window->runCommand(CommandId::Permissions); // administrators only
    QCOMPARE(f.dialogs.messages.size(), 2);
    // The administrators-only command was refused without logging, so the newest entry is still
    // the customer list.
    QCOMPARE(lastLogEntry(f.t.db()), QStringList({u"clerk"_s, u"客户资料"_s, u"进入功能"_s}));
}

void TestMainWindow::closingTheLastChildShowsTheStartPanelAgain()
{
    Frame f;
    QVERIFY(f.start());
    QTimer *autoShow = f.child<QTimer>(u"AutoShowTimer"_s);
    // The start panel is checked every 300 ms.
    QCOMPARE(autoShow->interval(), 300);
    f.window->runCommand(CommandId::Customers);
    f.window->runCommand(CommandId::Statement);
    // The spy waits for real ticks, so each visibility check follows at least one check by the
    // window.
    QSignalSpy tick(autoShow, &QTimer::timeout);
    QVERIFY(tick.wait(1000));
    QVERIFY(!f.startPanel()->isVisible()); // working windows are open

    // F12 is a window shortcut, so the main window must be active for the key to reach it.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTest::keyClick(f.window.get(), Qt::Key_F12);
    // F12 closes one sub-window, leaving one.
    QTRY_COMPARE(f.mdi()->subWindowList().size(), 1);
    QVERIFY(tick.wait(1000));
    QVERIFY(!f.startPanel()->isVisible());

    f.mdi()->subWindowList().first()->close();
    QTRY_VERIFY(f.mdi()->subWindowList().isEmpty());
    tick.clear();
    // Cleared first, so that the tick waited for comes after the last sub-window closed.
    QVERIFY(tick.wait(1000)); // the next tick, at most 300 ms away
    QVERIFY(f.startPanel()->isVisible());
    QWidget *buttons = f.child(u"APM"_s);
    QCOMPARE(buttons->pos(), CentredTopLeft(f.startPanel()->size(), buttons->size()));
}

void TestMainWindow::noAtTheCloseQuestionKeepsRunningAndWritesNothing()
{
    Frame f;
    QVERIFY(f.start());
    // A backup folder is set, so the test can show that a refused close runs no backup.
    SaveSysParameter(f.t.db(), f.context.sys, u"退出时自动备份数据库"_s, f.t.home().root());
    const QString settings = f.settingFileBytes();
    // The fake answers "no" to the close question.
    f.dialogs.answers << false;

    QVERIFY(!f.window->close());
    QCOMPARE(f.dialogs.questions, QStringList(u"确实要退出【岚拓云票通】吗？"_s));
    QVERIFY(f.window->isVisible());
    // The setting file is byte for byte the same as before the close.
    QCOMPARE(f.settingFileBytes(), settings);
    QVERIFY(f.backups.isEmpty());
    QVERIFY(f.child<QTimer>(u"AutoShowTimer"_s)->isActive());
}

void TestMainWindow::closeWritesUserListAndBacksUpOnlyIntoAnExistingFolder_data()
{
    // The row's folder is joined to the home root, and only "backup" is created.
    QTest::addColumn<QString>("folder"); // below the home; empty for none
    QTest::addColumn<bool>("backedUp");
    QTest::newRow("existing folder") << u"backup"_s << true;
    QTest::newRow("missing folder") << u"nowhere"_s << false;
    QTest::newRow("no folder") << QString() << false;
}

void TestMainWindow::closeWritesUserListAndBacksUpOnlyIntoAnExistingFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, backedUp);
    Frame f;
    addClerk(f.t.db());
    QDir(f.t.home().root()).mkdir(u"backup"_s);
    QVERIFY(f.start());
    const QString path = folder.isEmpty() ? QString() : f.t.home().root() + u'/' + folder;
    SaveSysParameter(f.t.db(), f.context.sys, u"退出时自动备份数据库"_s, path);

    // No answer is queued for the close question here.
    QVERIFY(f.window->close());
    // Every user in the database is written to the setting file on close, joined by commas in this
    // order.
    QCOMPARE(ReadSetting(f.t.home().settingFile(), u"SYSTEM"_s, u"USERLIST"_s), u"系统管理员,clerk"_s);
    QCOMPARE(f.backups, backedUp ? QStringList(path) : QStringList());
    // The administrator has no password, so the login warns. No other message follows, not even
    // for a backup that was skipped.
    QCOMPARE(f.dialogs.lastMessage(), kAdminWithoutPasswordText); // the only message: the login's
}

void TestMainWindow::failedBackupAtCloseIsToldAtTheNextStart_data()
{
    QTest::addColumn<QString>("folder"); // below the home
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason"); // what the next start says about why
    QTest::newRow("disk full") << u"backup"_s << u"磁盘空间不足"_s << u"原因：磁盘空间不足"_s;
    QTest::newRow("folder unplugged") << u"U盘"_s << QString() << u"原因：存放目录不存在或无法访问。"_s;
}

// The program closes whatever the backup does, but a failed one is said at the next start, with the
// folder and the time; the settings page shows when the last one worked. Said once.
void TestMainWindow::failedBackupAtCloseIsToldAtTheNextStart()
{
    QFETCH(QString, folder);
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    Frame f;
    QDir(f.t.home().root()).mkdir(u"backup"_s);
    const QString backupFolder = f.t.home().root() + u"/backup"_s;
    QVERIFY(f.start());
    SaveSysParameter(f.t.db(), f.context.sys, u"退出时自动备份数据库"_s, backupFolder);
    // The clock fixes the time written into the backup record.
    f.clock.moment = QDateTime(QDate(2026, 12, 11), QTime(18, 5, 0));
    QVERIFY(f.window->close()); // this one works
    // Records the time and the folder in native separators.
    QCOMPARE(LastAutoBackupText(f.t.home().settingFile()),
             u"上次自动备份：2026-12-11 18:05:00（%1）"_s.arg(QDir::toNativeSeparators(backupFolder)));

    f.window = f.makeWindow();
    QVERIFY(f.start());
    const qsizetype saidBefore = f.dialogs.messages.size();
    const QString path = f.t.home().root() + u'/' + folder;
    SaveSysParameter(f.t.db(), f.context.sys, u"退出时自动备份数据库"_s, path);
    // In the second row, the failure is empty, so the hook would work. The failure there comes
    // from the folder U盘 never being created.
    f.backupFailure = failure;
    f.clock.moment = QDateTime(QDate(2026, 12, 12), QTime(17, 30, 0));
    QVERIFY(f.window->close());
    // A failed backup shows no message while closing; the window still closes.
    QCOMPARE(f.dialogs.messages.size(), saidBefore); // nothing holds the closing up

    f.window = f.makeWindow();
    QVERIFY(f.start());
    const QString said = f.dialogs.lastMessage();
    // Said at the next start: the time of the failed close, the folder, the reason and the time of
    // the last successful backup.
    QVERIFY2(said.startsWith(u"上次关闭程序时（2026-12-12 17:30:00）的自动备份没有完成，数据没有备份到“%1”。"_s.arg(
                 QDir::toNativeSeparators(path))),
             qPrintable(said));
    QVERIFY2(said.contains(reason) && said.contains(u"最近一次成功的自动备份：2026-12-11 18:05:00"_s),
             qPrintable(said));
    QCOMPARE(f.dialogs.messages.last().icon, Dialogs::Icon::Warning);

    f.backupFailure.clear();
    // Backups are turned off, so the close below runs none.
    SaveSysParameter(f.t.db(), f.context.sys, u"退出时自动备份数据库"_s, QString());
    f.dialogs.answers << true;
    QVERIFY(f.window->close());
    f.window = f.makeWindow();
    // Messages counted from before this start on must not mention the automatic backup again.
    const qsizetype saidOnce = f.dialogs.messages.size();
    QVERIFY(f.start());
    for (qsizetype i = saidOnce; i < f.dialogs.messages.size(); ++i)
        QVERIFY(!f.dialogs.messages.at(i).text.contains(u"自动备份"_s));
}

void TestMainWindow::destroyEmptiesWorkingFoldersAndClosesTheConnection()
{
    Frame f;
    QVERIFY(f.start());
    const AppHome &home = f.t.home();
    for (const QString &folder : {home.tmpDir(), home.gifDir()}) {
        // Each working folder gets a subfolder and a file.
        QDir(folder).mkpath(u"keep"_s);
        QFile file(folder + u"/work.tmp"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Destroying the window deletes the files in its working folders, keeps the subfolders and
    // closes the database.
    f.window.reset();
    for (const QString &folder : {home.tmpDir(), home.gifDir()}) {
        QVERIFY(!QFile::exists(folder + u"/work.tmp"_s));
        QVERIFY(QFileInfo(folder + u"/keep"_s).isDir());
    }
    QVERIFY(!f.t.db().isOpen());
}

// The connection reports the server gone: the status bar says so, shown even where the clerk hid it,
// and tries to reach the server now and then until it answers.
void TestMainWindow::statusBarSaysWhileTheServerIsUnreachable()
{
    Frame f;
    QVERIFY(f.start());
    // Hidden by hand, like a clerk's choice.
    f.window->statusBar()->hide();
    auto *panel = f.child<ElidedLabel>(u"panel3"_s);

    // Reports the server as unreachable through the shared ServerReachability instance, which the
    // window listens to.
    ServerReachability::instance().report(false);
    // Shown again despite the clerk's choice, so the message can be seen.
    QVERIFY(f.window->statusBar()->isVisible());
    QCOMPARE(panel->fullText(), u"数据库服务器连接不上（%1），正在自动重新连接……"_s.arg(f.t.target().displayName()));
    QVERIFY(f.child<QTimer>(u"ReconnectTimer"_s)->isActive());

    ServerReachability::instance().report(true);
    QCOMPARE(panel->fullText(), f.t.target().displayName());
    // Once the server answers again, the text returns and reconnecting stops.
    QVERIFY(!f.child<QTimer>(u"ReconnectTimer"_s)->isActive());
}

void TestMainWindow::statusBarChoiceSurvivesARestartAndStopsHints()
{
    Frame f;
    QVERIFY(f.start());
    QTimer *hints = f.child<QTimer>(u"TimerHint"_s);
    auto *hint = f.child<ElidedLabel>(u"panel2"_s);
    const QString welcome = hint->fullText();
    // Shortened so a hint arrives within the test instead of at the usual interval.
    hints->setInterval(5);
    QTRY_VERIFY(hint->fullText() != welcome);

    f.window->runCommand(CommandId::ToggleStatusBar);
    QVERIFY(!f.window->statusBar()->isVisible());
    QCOMPARE(ReadSetting(f.t.home().settingFile(), u"FORMSHOW"_s, u"SHOWSTATUSBAR"_s), u"0"_s);
    // Put back to the welcome text, so any hint fetched while hidden would show as a change.
    hint->setFullText(welcome);
    QTest::qWait(50);
    QCOMPARE(hint->fullText(), welcome); // no hint fetched while hidden

    f.dialogs.answers << true;
    f.window->close();
    // Restarted over the same home; the hidden status bar is read back from FORMSHOW.
    f.window = f.makeWindow();
    QVERIFY(f.start());
    QVERIFY(!f.window->statusBar()->isVisible());
    f.window->runCommand(CommandId::ToggleStatusBar);
    QVERIFY(f.window->statusBar()->isVisible());
    QCOMPARE(ReadSetting(f.t.home().settingFile(), u"FORMSHOW"_s, u"SHOWSTATUSBAR"_s), u"1"_s);
}

void TestMainWindow::logoDoubleClickStoresThePictureForAdministrators()
{
    Frame f;
    addClerk(f.t.db());
    QVERIFY(f.start(u"clerk"_s, u"pw"_s));
    // The upper-case extension is kept in the stored name "mainlogo.PNG".
    const QString file = f.t.home().root() + u"/logo.PNG"_s;
    QImage picture(200, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(file, "PNG"));
    QLabel *logo = f.child<QLabel>(u"ilogo"_s);
    QCOMPARE(logo->toolTip(), u"双击更换为公司LOGO图片,PNG格式,220*80"_s);

    f.dialogs.fileChoices << file;
    QTest::mouseDClick(logo, Qt::LeftButton);
    QCOMPARE(f.dialogs.lastMessage(), u"您没有权限进行此操作！请咨询系统管理员。"_s);
    // The queued file choice is still unused, so the clerk was refused before any file dialog
    // opened.
    QCOMPARE(f.dialogs.fileChoices.size(), 1); // no file was asked for
    QVERIFY(LoadStoredPicture(f.t.db(), f.t.home(), u"mainlogo.PNG"_s).isNull());

    // The administrator flag is read at the double click, so changing it at runtime is enough.
    f.context.sys.IfAdmin = u"1"_s;
    QTest::mouseDClick(logo, Qt::LeftButton);
    // The picture is stored in the database at its own size, 200x60, and not rescaled to the
    // 220x80 the tooltip names.
    QCOMPARE(LoadStoredPicture(f.t.db(), f.t.home(), u"mainlogo.PNG"_s).size(), picture.size());
    QCOMPARE(logo->pixmap().size(), picture.size());

    f.dialogs.answers << true;
    f.window->close();
    f.window = f.makeWindow();
    QVERIFY(f.start());
    // After a restart, the logo is loaded from the stored picture.
    QCOMPARE(f.child<QLabel>(u"ilogo"_s)->pixmap().size(), picture.size());
}

void TestMainWindow::hiddenLogoSettingHidesTheLogo()
{
    Frame f;
    // The parameter is set before start, since it is read during the first showing.
    ExecSql(f.t.db(), u"update pisysparameter set FParameter='0' where FName=?"_s, {u"显示主界面LOGO"_s});
    QVERIFY(f.start());
    QVERIFY(!f.child<QLabel>(u"ilogo"_s)->isVisible());
}

void TestMainWindow::secondStartRestoresAMinimisedWindow()
{
    Frame f;
    QVERIFY(f.start());
    f.window->showMinimized();
    QTRY_VERIFY(f.window->isMinimized());
    // bringToFront takes a minimised window back to maximised, not to normal size.
    f.window->bringToFront();
    QVERIFY(!f.window->isMinimized());
    QVERIFY(f.window->isMaximized());
    QVERIFY(f.window->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
