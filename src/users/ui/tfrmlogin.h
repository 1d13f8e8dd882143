#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct AppContext;

inline const QString kAdminWithoutPasswordText = QStringLiteral(
    "系统管理员还没有设置密码，任何人都可以用它登录。请在【系统功能】→【修改密码】中设置密码。");

// The login: opens the database and checks the user before the main window does anything. It is left
// only through its two buttons (Esc and the window's close request count as cancel).
class TfrmLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLogin(AppContext &context, QWidget *parent = nullptr);

    bool loginSucceeded() const { return m_loginSucceeded; }
    // The database could not be opened: the program ends with a failure.
    bool connectionFailed() const { return m_connectionFailed; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepare();
    void login();
    bool connectDatabase();
    void urgeAdminPassword();

    AppContext &m_context;
    bool m_prepared = false;
    bool m_loginSucceeded = false;
    bool m_connectionFailed = false;

    QComboBox *m_edUser;
    QLineEdit *m_edPassword;
    QLabel *m_passwordHint;
    QLabel *m_version;
    QPushButton *m_btnLogin;
    QPushButton *m_btnClose;
};
