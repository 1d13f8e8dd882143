/*
 * Builds the main window from one table of commands. Each command becomes one QAction, kept by id
 * and shared by the menus and the start panel, and triggering it goes through runCommand to open
 * an MDI working window, a modal dialog or the command's own action. The start panel lies over the
 * MDI area in the same grid cell and is hidden whenever a working window opens. showLoggedIn,
 * called after a successful login, loads the parameters, starts the timers and marks the window
 * started; only a started window empties its folders and closes the database when destroyed.
 */
#include "tfrmmain2.h"

#include "admin/backup.h"
#include "shell/startpanel.h"
#include "shell/friendhint.h"
#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "users/ui/tfrmlogin.h"
#include "core/appcontext.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/dataservices.h"
#include "core/settingfile.h"
#include "core/sysparas.h"
#include "widgets/dialogs.h"
#include "widgets/elidedlabel.h"
#include "widgets/pictures.h"
#include "widgets/windowmarker.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Name the company logo is stored under, both when applyLogoSetting loads it and when changeLogo
// saves a new one.
const QString kLogoPicture = u"mainlogo.PNG"_s;
// A logo larger than this in either direction is scaled down by showLogo; a smaller one keeps its
// own size.
const QSize kLogoSize(220, 96);
const QSize kPictureButtonSize(130, 130);
const QSize kCaptionButtonSize(140, 36);

struct MenuTitle
{
    MenuId menu;
    const char16_t *title;
};

// The menu bar's menus, left to right in this order; a command whose menu is not listed here gets
// no menu entry.
const MenuTitle kMenus[] = {
    {MenuId::System, u"系统功能(&M)"},   {MenuId::Functions, u"功能菜单(&S)"},
    {MenuId::BaseData, u"基础资料(&B)"}, {MenuId::Window, u"窗口管理(&W)"},
    {MenuId::Help, u"帮助(&H)"},
};

QString settingFile(const AppContext &context)
{
    return context.home.settingFile();
}

} // namespace

// Timers are created stopped: showLoggedIn starts the start-panel and hint timers, and only an
// unreachable report from showServerReachable starts the reconnect timer.
TfrmMain2::TfrmMain2(AppContext &context, CommandTable commands, AutoBackup autoBackup, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_commands(std::move(commands)),
      m_autoBackup(std::move(autoBackup)), m_mdi(new QMdiArea(this)), m_autoShowTimer(new QTimer(this)),
      m_hintTimer(new QTimer(this)), m_reconnectTimer(new QTimer(this)), m_idleLogin(new TfrmLogin(context, this))
{
    setObjectName(u"TfrmMain2"_s);
    setMinimumSize(950, 650);
    resize(950, 650);
    setStyleSheet(u"QMainWindow { background: white; }"_s);

    attachOwnActions();
    // Must run before createMenus and createStartPanel, which look actions up with at() and would
    // throw for an id not stored here.
    createActions();
    createMenus();
    createStatusBar();

    auto *client = new QWidget(this);
    auto *area = new QGridLayout;
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_mdi, 0, 0);
    // Added after the MDI area into the same cell, the start panel is stacked above it and covers
    // it until hidden.
    area->addWidget(createStartPanel(), 0, 0);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createBanner());
    layout->addLayout(area, 1);
    setCentralWidget(client);

    m_autoShowTimer->setObjectName(u"AutoShowTimer"_s);
    m_autoShowTimer->setInterval(300);
    connect(m_autoShowTimer, &QTimer::timeout, this, &TfrmMain2::autoShowTick);
    m_hintTimer->setObjectName(u"TimerHint"_s);
    m_hintTimer->setInterval(60'000);
    connect(m_hintTimer, &QTimer::timeout, this, &TfrmMain2::hintTick);
    m_reconnectTimer->setObjectName(u"ReconnectTimer"_s);
    m_reconnectTimer->setInterval(5'000);
    // Runs only while the server is reported unreachable; a report that it is reachable again
    // stops it.
    connect(m_reconnectTimer, &QTimer::timeout, this, [this] { Reconnect(m_context.db(), 1); });
    connect(&ServerReachability::instance(), &ServerReachability::changed, this, &TfrmMain2::showServerReachable);
}

TfrmMain2::~TfrmMain2()
{
    // A window that never got past the login opened no working windows and started no timers, so
    // it leaves the folders and the database alone.
    if (!m_started)
        return;
    // Working windows go first: they may still hold queries on the connection.
    qDeleteAll(m_mdi->subWindowList());
    DeleteFolderFiles(m_context.home.tmpDir());
    DeleteFolderFiles(m_context.home.gifDir());
    m_autoShowTimer->stop();
    m_hintTimer->stop();
    m_reconnectTimer->stop();
    m_context.database->close();
}

bool TfrmMain2::start()
{
    // Parented to this window, the login outlives exec, so connectionFailed can still ask it
    // afterwards.
    m_login = new TfrmLogin(m_context, this);
    m_login->exec();
    if (!m_login->loginSucceeded())
        return false;
    showLoggedIn();
    return true;
}

void TfrmMain2::showLoggedIn()
{
    // Set first: from here on the destructor cleans up and bringToFront raises this window.
    m_started = true;

    const TSysParas &sys = m_context.sys;
    m_panels[3]->setFullText(m_context.database->target().displayName());
    // Must precede the caption and the logo below, which read SoftName, UserName, EngName and
    // SHOWMAINLOGO from the loaded parameters.
    loadParameters();
    m_autoShowTimer->start();
    m_hintTimer->start();
    setWindowTitle(sys.SoftName + u" - "_s + sys.UserName + u" - "_s + sys.EngName);
    // Panel 1 was created with a minimum width of 0; fixing it at 0 keeps it out of sight.
    m_panels[1]->setFixedWidth(0);
    applyLogoSetting();
    // Defaults to "1", so the status bar shows unless toggleStatusBar turned it off; spaces around
    // the stored value are ignored.
    statusBar()->setVisible(
        ReadSetting(settingFile(m_context), u"FORMSHOW"_s, u"SHOWSTATUSBAR"_s, u"1"_s).trimmed() == u"1"_s);

    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    showMaximized();
    // The start panel has just taken its maximised size, so the button block is placed again for
    // it.
    centreStartButtons();
    if (const QString failed = TakeAutoBackupFailureNotice(settingFile(m_context)); !failed.isEmpty())
        m_context.dialogs->message(this, failed, Dialogs::Icon::Warning);
}

bool TfrmMain2::connectionFailed() const
{
    // False while start has made no login, as when the login was shown elsewhere and showLoggedIn
    // was called directly.
    return m_login && m_login->connectionFailed();
}

void TfrmMain2::attachOwnActions()
{
    // Only these three commands get their actions from this window; every other command keeps the
    // action its table gave it.
    for (Command &command : m_commands) {
        switch (command.id) {
        case CommandId::Exit:
            // close() passes through closeEvent, so this exit asks for confirmation like the
            // window's own close button.
            command.action = [this](AppContext &, QWidget *) { close(); };
            break;
        case CommandId::CloseWindow:
            command.action = [this](AppContext &, QWidget *) { closeActiveChild(); };
            break;
        case CommandId::ToggleStatusBar:
            command.action = [this](AppContext &, QWidget *) { toggleStatusBar(); };
            break;
        default:
            break;
        }
    }
}

void TfrmMain2::createActions()
{
    for (const Command &command : m_commands) {
        // One action per command, shared by its menu entry and its start-panel button, so both
        // show the same enabled state.
        auto *action = new QAction(command.menuText(), this);
        action->setObjectName(command.name);
        action->setIconText(command.caption);
        // Availability is read once here; runCommand checks it again on each trigger.
        action->setEnabled(command.available());
        if (!command.shortcut.isEmpty())
            action->setShortcut(QKeySequence(command.shortcut));
        if (command.panel == PanelPlace::PictureButton) {
            action->setIcon(QIcon(StartButtonPicture(command.picture, command.caption, kPictureButtonSize)));
            action->setIconVisibleInMenu(false);
        }
        const CommandId id = command.id;
        // The slot looks the command up by id on every trigger rather than keeping a pointer into
        // m_commands.
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        m_actions[id] = action;
    }
}

QWidget *TfrmMain2::createBanner()
{
    auto *banner = new QWidget(this);
    banner->setFixedHeight(100);
    banner->setAutoFillBackground(true);
    QPalette palette = banner->palette();
    palette.setBrush(QPalette::Window, QBrush(BannerTile(100)));
    banner->setPalette(palette);

    auto *picture = new QLabel(banner);
    picture->setPixmap(MainBanner(QSize(600, 100)));
    picture->setFixedSize(600, 100);

    m_logo = new QLabel(banner);
    m_logo->setObjectName(u"ilogo"_s);
    m_logo->setFixedSize(kLogoSize);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setToolTip(u"双击更换为公司LOGO图片,PNG格式,220*80"_s);
    // Double-clicks on the logo reach eventFilter, which calls changeLogo.
    m_logo->installEventFilter(this);

    auto *layout = new QHBoxLayout(banner);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->addWidget(picture);
    layout->addStretch();
    layout->addWidget(m_logo, 0, Qt::AlignVCenter);
    return banner;
}

QWidget *TfrmMain2::createStartPanel()
{
    m_pmain = new QWidget(this);
    m_pmain->setObjectName(u"PMAIN"_s);
    m_pmain->setAutoFillBackground(true);
    QPalette palette = m_pmain->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_pmain->setPalette(palette);
    // Resizes of the panel reach eventFilter, which recentres the button block.
    m_pmain->installEventFilter(this);

    m_apm = new QWidget(m_pmain);
    m_apm->setObjectName(u"APM"_s);
    // A fixed size lets centreStartButtons place a block of known size in the middle of the panel.
    m_apm->setFixedSize(780, 400);
    auto *pictures = new QHBoxLayout;
    auto *captions = new QGridLayout;
    captions->setSpacing(10);
    for (const Command &command : m_commands) {
        // Commands with no panel place appear only in the menus.
        if (command.panel == PanelPlace::None)
            continue;
        auto *button = new QToolButton(m_apm);
        button->setObjectName(command.name);
        button->setDefaultAction(m_actions.at(command.id));
        if (command.panel == PanelPlace::PictureButton) {
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->setIconSize(kPictureButtonSize);
            button->setFixedSize(kPictureButtonSize);
            button->setAutoRaise(true);
            pictures->addWidget(button);
        } else {
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setFixedSize(kCaptionButtonSize);
            // Caption buttons fill a grid five across in table order; counted before adding, the
            // seventh gets index 6, so row 1, column 1.
            const int index = captions->count();
            captions->addWidget(button, index / 5, index % 5);
        }
    }
    auto *layout = new QVBoxLayout(m_apm);
    layout->addStretch();
    layout->addLayout(pictures);
    layout->addSpacing(36);
    layout->addLayout(captions);
    layout->addStretch();
    return m_pmain;
}

void TfrmMain2::createMenus()
{
    for (const MenuTitle &title : kMenus) {
        QMenu *menu = menuBar()->addMenu(QString::fromUtf16(title.title));
        for (const Command &command : m_commands) {
            if (command.menu != title.menu)
                continue;
            // A separator is only added between entries, never at the top of a menu, even when
            // that menu's first command asks for one.
            if (command.separatorBefore && !menu->isEmpty())
                menu->addSeparator();
            menu->addAction(m_actions.at(command.id));
        }
        if (title.menu == MenuId::Window) {
            // The fixed commands end at this separator; everything after it is the list of open
            // windows, rebuilt each time the menu opens.
            QAction *fixedEnd = menu->addSeparator();
            connect(menu, &QMenu::aboutToShow, this, [this, menu, fixedEnd] {
                const QList<QAction *> actions = menu->actions();
                // Deleting only the actions after the separator keeps the fixed commands and the
                // separator itself; a deleted action leaves the menu.
                for (qsizetype i = actions.indexOf(fixedEnd) + 1; i < actions.size(); ++i)
                    delete actions.at(i);
                fillWindowMenu(menu);
            });
        }
    }
}

// The open working windows, the active one checked.
void TfrmMain2::fillWindowMenu(QMenu *menu)
{
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *window = windows.at(i);
        // Numbered from 1 with an accelerator: the third window, titled Orders, reads "&3 Orders".
        QAction *action = menu->addAction(u"&%1 %2"_s.arg(i + 1).arg(window->windowTitle()));
        action->setCheckable(true);
        action->setChecked(window == m_mdi->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, window] {
            m_mdi->setActiveSubWindow(window);
            // Choosing a window also hides the start panel, as opening one through a command does.
            m_pmain->hide();
        });
    }
}

void TfrmMain2::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(u"SB"_s);
    // Panels 0 and 2 get these as fixed widths, panel 1 is collapsed by showLoggedIn, and panel 3
    // keeps 50 as its minimum.
    const int widths[] = {260, 0, 450, 50};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new ElidedLabel(bar);
        m_panels[i]->setObjectName(u"panel%1"_s.arg(i));
        m_panels[i]->setAlignment(Qt::AlignCenter);
        m_panels[i]->setMinimumWidth(widths[i]);
    }
    m_panels[0]->setFixedWidth(widths[0]);
    m_panels[2]->setFixedWidth(widths[2]);
    // A long hint ends in "…"; centred, it would lose both its ends.
    m_panels[2]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_panels[2]->setFullText(u"欢迎使用岚拓云票通，祝您工作愉快！"_s);
    m_panels[3]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < 3; ++i)
        bar->addWidget(m_panels[i]);
    // Stretch 1 gives the last panel, with the database name or the connection warning, all the
    // space the others leave.
    bar->addWidget(m_panels[3], 1);
}

void TfrmMain2::showServerReachable(bool reachable)
{
    ElidedLabel *panel = m_panels[3];
    const QString name = m_context.database->target().displayName();
    if (reachable) {
        m_reconnectTimer->stop();
        panel->setStyleSheet(QString());
        panel->setFullText(name);
        return;
    }
    // start() on a running timer restarts its five-second wait, so each new unreachable report
    // postpones the next try.
    m_reconnectTimer->start();
    panel->setStyleSheet(u"color: #c00000; font-weight: bold;"_s);
    panel->setFullText(u"数据库服务器连接不上（%1），正在自动重新连接……"_s.arg(name));
    // The warning is shown even when the status bar had been hidden.
    statusBar()->show();
}

void TfrmMain2::runCommand(CommandId id)
{
    const Command &command = FindCommand(m_commands, id);
    // An unavailable command does nothing, without a message.
    if (!command.available())
        return;
    // Any std::exception from the permission check, the opening or the action ends as an error
    // message; a set failureText comes first, on its own line above the exception's text.
    try {
        if (command.permission && !RequirePermission(m_context, this, *command.permission))
            return;
        switch (command.opening) {
        case Opening::MdiChild:
            openChild(command);
            break;
        case Opening::Modal:
            openModal(command);
            break;
        case Opening::Action:
            // Action commands are not logged here; logEntry runs only for windows that open.
            command.action(m_context, this);
            break;
        }
    } catch (const std::exception &error) {
        QString text = QString::fromStdString(error.what());
        if (!command.failureText.isEmpty())
            text = command.failureText + u'\n' + text;
        m_context.dialogs->message(this, text, Dialogs::Icon::Error);
    }
}

QWidget *TfrmMain2::OpenChildForm(const WindowFactory &window)
{
    QMdiSubWindow *found = nullptr;
    const QList<QMdiSubWindow *> open = m_mdi->subWindowList();
    for (QMdiSubWindow *sub : open) {
        // Compares exact meta objects, so an open window of a subclass does not count as the
        // requested class; the first match wins.
        if (sub->widget() && sub->widget()->metaObject() == window.windowClass) {
            found = sub;
            break;
        }
    }
    if (!found) {
        // Made without a parent; WA_DeleteOnClose deletes it when closed, so the next request for
        // its class makes a new one.
        QWidget *form = window.create(m_context, nullptr);
        MarkWindow(form);
        form->setAttribute(Qt::WA_DeleteOnClose);
        found = m_mdi->addSubWindow(form);
    }
    found->showMaximized();
    m_mdi->setActiveSubWindow(found);
    found->widget()->setFocus();
    found->raise();
    return found->widget();
}

void TfrmMain2::openChild(const Command &command)
{
    OpenChildForm(command.window);
    // Logged on every opening, also when an existing window was only brought forward.
    m_pmain->hide();
    logEntry(command);
}

void TfrmMain2::openModal(const Command &command)
{
    // The unique_ptr deletes the window at reset, or when the check below or exec throws.
    std::unique_ptr<QWidget> window(command.window.create(m_context, this));
    auto *dialog = qobject_cast<QDialog *>(window.get());
    // The logic_error reaches runCommand's handler and is shown as an error message.
    if (!dialog)
        throw std::logic_error("a modal window must be a dialog");
    MarkWindow(dialog);
    // logAfterClose chooses whether the entry is written before the dialog opens or after it has
    // closed and been deleted.
    if (!command.logAfterClose)
        logEntry(command);
    dialog->exec();
    window.reset();
    if (command.logAfterClose)
        logEntry(command);
}

void TfrmMain2::logEntry(const Command &command)
{
    if (!command.logFunction.isEmpty())
        m_context.log(command.logModule(), command.logFunction);
}

void TfrmMain2::loadParameters()
{
    try {
        // On a database error the message is shown and the window carries on with whatever sys
        // already holds.
        LoadSysParas(m_context.db(), m_context.home, m_context.sys);
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

void TfrmMain2::applyLogoSetting()
{
    const QString show = m_context.sys.SHOWMAINLOGO;
    // Only "0" and "1" are acted on; any other value leaves the logo label as it is, without a
    // picture.
    if (show == u"0"_s) {
        m_logo->hide();
    } else if (show == u"1"_s) {
        m_logo->show();
        showLogo(LoadStoredPicture(m_context.db(), m_context.home, kLogoPicture));
    }
}

void TfrmMain2::showLogo(const QImage &picture)
{
    if (picture.isNull()) {
        m_logo->clear();
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(picture);
    // Only larger pictures are scaled, keeping their shape: 440 by 96 becomes 220 by 48, while 100
    // by 50 stays as it is.
    if (pixmap.width() > kLogoSize.width() || pixmap.height() > kLogoSize.height())
        pixmap = pixmap.scaled(kLogoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_logo->setPixmap(pixmap);
}

void TfrmMain2::changeLogo()
{
    // Only administrators may replace the logo; a refusal ends here.
    if (!RequirePermission(m_context, this, kAdministratorsOnly))
        return;
    const QString file = m_context.dialogs->openFile(this, QString(), QString(), u"PNG格式 (*.PNG)"_s);
    // A cancelled dialog, or a file that no longer exists, returns without a message.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    const QImage picture(file);
    if (picture.isNull()) {
        m_context.dialogs->message(this, u"无法读取图片文件：%1"_s.arg(file), Dialogs::Icon::Warning);
        return;
    }
    // Shown before saving, so after a failed save the new logo stays on screen although it was not
    // stored.
    showLogo(picture);
    if (!SaveStoredPicture(m_context.db(), m_context.home, kLogoPicture, picture))
        m_context.dialogs->message(this, u"公司LOGO图片未能保存到账套中。"_s, Dialogs::Icon::Warning);
}

void TfrmMain2::showStartPanel()
{
    m_pmain->show();
    // Raised above the MDI area it shares a cell with.
    m_pmain->raise();
    centreStartButtons();
}

void TfrmMain2::centreStartButtons()
{
    m_apm->move(CentredTopLeft(m_pmain->size(), m_apm->size()));
}

void TfrmMain2::autoShowTick()
{
    // Runs every 300 ms once showLoggedIn has started the timer.
    if (StartPanelDue(m_context.sys.SHOWFUNCTION, CountMarkedWindows()))
        showStartPanel();
}

void TfrmMain2::hintTick()
{
    // No database read while the hint cannot be seen.
    if (statusBar()->isHidden())
        return;
    try {
        // On a database error the previous hint stays.
        m_panels[2]->setFullText(PickFriendHint(m_context.db()));
    } catch (const DatabaseError &) {
        // A hint is not worth an interruption.
    }
}

void TfrmMain2::toggleStatusBar()
{
    // The new state is the opposite of the current one and is written to the setting file, where
    // showLoggedIn reads it at the next start.
    const bool show = statusBar()->isHidden();
    statusBar()->setVisible(show);
    WriteSetting(settingFile(m_context), u"FORMSHOW"_s, u"SHOWSTATUSBAR"_s, show ? u"1"_s : u"0"_s);
}

void TfrmMain2::closeActiveChild()
{
    // The working window receives an ordinary close and may refuse it.
    if (QMdiSubWindow *active = m_mdi->currentSubWindow())
        active->close();
}

void TfrmMain2::bringToFront()
{
    // Before showLoggedIn the main window stays hidden; only an active modal widget, such as the
    // login, is raised.
    if (m_started)
        BringToFront(this);
    if (QWidget *modal = QApplication::activeModalWidget())
        BringToFront(modal);
}

void TfrmMain2::closeEvent(QCloseEvent *event)
{
    // Answering no keeps the window open and skips everything below.
    if (!m_context.dialogs->question(this, u"确实要退出【"_s + m_context.sys.SimpName + u"】吗？"_s)) {
        event->ignore();
        return;
    }
    // A working window may keep itself open, for instance to keep unsaved work.
    m_mdi->closeAllSubWindows();
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    // A working window that refused to close is still visible and cancels the exit, with nothing
    // saved.
    if (std::any_of(windows.begin(), windows.end(), [](const QMdiSubWindow *w) { return !w->isHidden(); })) {
        event->ignore();
        return;
    }
    // Runs only once the exit is certain, so a cancelled exit writes neither the user list nor a
    // backup.
    closeDown();
    event->accept();
}

// The user list for the next login, then the automatic backup when a folder for it exists.
void TfrmMain2::closeDown()
{
    try {
        SaveUserList(m_context.db(), settingFile(m_context));
    } catch (const DatabaseError &) {
        // The next login offers the previous list.
    }
    const QString folder = m_context.sys.AUTOBACKUP.trimmed();
    // With no folder set or no backup function, nothing is run or recorded.
    if (folder.isEmpty() || !m_autoBackup)
        return;
    // The program closes whether or not the backup worked; one that failed (a folder unplugged, a
    // full disk) is told at the next start, with when and where.
    const QString settings = settingFile(m_context);
    // The context's clock supplies the recorded time when there is one; otherwise the system time
    // is used.
    const QDateTime now = m_context.clock ? m_context.clock->now() : QDateTime::currentDateTime();
    // A missing or unreachable folder is recorded as a failure without calling the backup.
    if (!QFileInfo(folder).isDir()) {
        RecordAutoBackupFailed(settings, now, folder, u"存放目录不存在或无法访问。"_s);
        return;
    }
    try {
        m_autoBackup(m_context, folder);
        RecordAutoBackupSucceeded(settings, now, folder);
    } catch (const DatabaseError &error) {
        RecordAutoBackupFailed(settings, now, folder, error.text());
    } catch (const std::exception &) {
        RecordAutoBackupFailed(settings, now, folder, QString());
    }
}

bool TfrmMain2::eventFilter(QObject *watched, QEvent *event)
{
    // Recentres whenever the start panel changes size, including when the window is maximised.
    if (watched == m_pmain && event->type() == QEvent::Resize)
        centreStartButtons();
    else if (watched == m_logo && event->type() == QEvent::MouseButtonDblClick)
        changeLogo();
    // Nothing is consumed here: the base filter's answer is returned, so the panel still resizes
    // and the label still gets its double-click.
    return QMainWindow::eventFilter(watched, event);
}
