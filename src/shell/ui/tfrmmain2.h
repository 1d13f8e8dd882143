#pragma once

#include "shell/ui/commands.h"

#include <QMainWindow>

#include <array>
#include <map>

class QAction;
class ElidedLabel;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class TfrmLogin;

// The main window: an MDI frame with a banner, the start panel of large buttons, the menus and the
// status bar, all driven by one table of commands. Lists and reports open inside it, one per window
// class; dialogs open modally over it.
class TfrmMain2 : public QMainWindow
{
    Q_OBJECT

public:
    TfrmMain2(AppContext &context, CommandTable commands, AutoBackup autoBackup = {},
              QWidget *parent = nullptr);
    ~TfrmMain2() override;

    // The first showing: the login, then showLoggedIn(). False when the login did not succeed; then
    // nothing else has happened.
    bool start();
    bool connectionFailed() const;
    // After a login made elsewhere: the parameters, timers, caption, logo and status bar, and the window
    // ends maximised.
    void showLoggedIn();

    // Brings the open window of the class forward, or makes one; either way maximised and in front.
    QWidget *OpenChildForm(const WindowFactory &window);

    // Checks the command's permission, opens its window or runs its action, and logs the entry.
    void runCommand(CommandId id);

    // Another start of the program asked this one to come to the front.
    void bringToFront();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachOwnActions();
    void createActions();
    QWidget *createBanner();
    QWidget *createStartPanel();
    void createMenus();
    void createStatusBar();
    void fillWindowMenu(QMenu *menu);

    void openChild(const Command &command);
    void openModal(const Command &command);
    void logEntry(const Command &command);

    void loadParameters();
    void applyLogoSetting();
    void showLogo(const QImage &picture);
    void changeLogo();
    void showStartPanel();
    void centreStartButtons();
    void autoShowTick();
    void hintTick();
    void toggleStatusBar();
    void showServerReachable(bool reachable);
    void closeActiveChild();
    void closeDown();

    AppContext &m_context;
    CommandTable m_commands;
    AutoBackup m_autoBackup;
    std::map<CommandId, QAction *> m_actions;
    bool m_started = false;

    QMdiArea *m_mdi;
    QWidget *m_pmain = nullptr;
    QWidget *m_apm = nullptr;
    QLabel *m_logo = nullptr;
    std::array<ElidedLabel *, 4> m_panels{};
    QTimer *m_autoShowTimer;
    QTimer *m_hintTimer;
    // While the server is unreachable, a try to reach it now and then clears the status bar's warning.
    QTimer *m_reconnectTimer;
    // Two logins live for the whole run: the one made with the main window stays hidden, the other is
    // the one shown. Both carry the window marker that SHOWFUNCTION counts.
    TfrmLogin *m_idleLogin;
    TfrmLogin *m_login = nullptr;
};
