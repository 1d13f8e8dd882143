/*
 * The login dialog runs in one order: on its first show it fills the program texts, the offered
 * user names and the first-use hint from the setting file; Enter walks from the name to the
 * password and then presses the login button. Each login opens the database, and a missing or
 * empty database leads to a restore-or-create choice. It then checks the typed name and password,
 * applies the login and finally refreshes the remembered first-use hint. The caller reads the two
 * flags, loginSucceeded and connectionFailed, once the dialog has closed.
 */
#include "tfrmlogin.h"

#include "users/login.h"
#include "core/homedatabase.h"
#include "schema/schemamigrations.h"
#include "core/appcontext.h"
#include "widgets/dialogs.h"
#include "widgets/pictures.h"
#include "widgets/windowmarker.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The password box shows one "*" per character.
class AsteriskStyle : public QProxyStyle
{
public:
    // Only the password character hint is answered here; every other hint keeps the platform's
    // answer.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// The customize hint combined with only the title hint asks for a title bar without the usual
// window buttons.
TfrmLogin::TfrmLogin(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_context(context),
      m_edUser(new QComboBox(this)), m_edPassword(new QLineEdit(this)),
      m_passwordHint(new QLabel(u"初次使用无需密码"_s, this)), m_version(new QLabel(this)),
      m_btnLogin(new QPushButton(u"确定(&Y)"_s, this)), m_btnClose(new QPushButton(u"取消(&C)"_s, this))
{
    MarkWindow(this);
    setWindowTitle(u"登录系统"_s);
    setFixedSize(420, 220);

    m_edUser->setObjectName(u"edUser"_s);
    m_edUser->setEditable(true);
    // Names typed in the box are not added to its list of offered names.
    m_edUser->setInsertPolicy(QComboBox::NoInsert);
    m_edPassword->setObjectName(u"edPassword"_s);
    m_edPassword->setEchoMode(QLineEdit::Password);
    // The style is parented to the dialog because a widget does not own a style given to it, so it
    // is deleted together with the dialog.
    auto *asterisks = new AsteriskStyle;
    asterisks->setParent(this);
    m_edPassword->setStyle(asterisks);
    m_passwordHint->setObjectName(u"lpasswordhint"_s);
    m_version->setObjectName(u"lver"_s);
    // Grey by palette: a style sheet would cost the login a style of its own before it is first shown.
    for (QLabel *label : {m_passwordHint, m_version}) {
        QPalette grey = label->palette();
        grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        label->setPalette(grey);
    }
    m_btnLogin->setObjectName(u"btnLogin"_s);
    m_btnClose->setObjectName(u"btnclose"_s);
    // Enter moves from the name to the password and logs in from there; no button is a default.
    for (QPushButton *button : {m_btnLogin, m_btnClose}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Both fields route their key presses through eventFilter, which gives Enter its meaning in
    // each field.
    m_edUser->installEventFilter(this);
    m_edPassword->installEventFilter(this);

    auto *banner = new QLabel(this);
    banner->setPixmap(LoginBanner(QSize(420, 64)));
    banner->setFixedHeight(64);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(40, 8, 40, 0);
    fields->addWidget(new QLabel(u"用户名："_s, this), 0, 0);
    fields->addWidget(m_edUser, 0, 1);
    fields->addWidget(new QLabel(u"密　码："_s, this), 1, 0);
    fields->addWidget(m_edPassword, 1, 1);
    fields->addWidget(m_passwordHint, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 10);
    buttons->addWidget(m_version);
    buttons->addStretch();
    buttons->addWidget(m_btnLogin);
    buttons->addWidget(m_btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banner);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_btnLogin, &QPushButton::clicked, this, &TfrmLogin::login);
    connect(m_btnClose, &QPushButton::clicked, this, &TfrmLogin::reject);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    // The fields are prepared only on the first show, and before the base class handles the event,
    // so the first paint already shows the filled texts.
    if (!m_prepared) {
        m_prepared = true;
        prepare();
    }
    QDialog::showEvent(event);
}

// ReadLoginSettings puts the last user name into the record; it is set as the edit text even when
// that name is not one of the offered names.
void TfrmLogin::prepare()
{
    SetProgramTexts(m_context.sys, m_context.home);
    const QStringList users = ReadLoginSettings(m_context.home.settingFile(), m_context.sys);
    m_edUser->clear();
    m_edUser->addItems(users);
    m_edUser->setEditText(m_context.sys.UserName);
    m_version->setText(m_context.sys.Version);
    m_passwordHint->setVisible(ShowsFirstUseHint(m_context.home.settingFile()));
    m_edUser->setFocus();
    // The size is fixed at 420 by 220, so rect() is known before showing. For example, with an
    // available area of 1920 by 1040 at the origin, the centers are (959, 519) and (209, 109), so
    // the dialog moves to (750, 410).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows Enter so that neither the combo box nor the dialog also acts on it;
    // any other key or event goes to the base class.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_edUser) {
                m_edPassword->setFocus();
                return true;
            }
            if (watched == m_edPassword) {
                m_btnLogin->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A used home whose database file is gone or empty is not a new firm: the clerk chooses between a
// backup and, on explicit confirmation, a new empty database. Any other failure is only reported.
bool TfrmLogin::connectDatabase()
{
    Database &database = *m_context.database;
    const AppHome &home = m_context.home;
    // On success nothing more is asked; on failure the database keeps its error text and failure
    // kind for the steps below.
    if (OpenHomeDatabase(database, home, SchemaMigrations()))
        return true;
    Dialogs &dialogs = *m_context.dialogs;
    const QString where = HomeDatabaseTarget(home).displayName();
    qWarning("database %s: %s", qPrintable(where), qPrintable(database.errorText()));
    const QString text = u"连接账套失败！\n\n%1\n%2"_s.arg(database.errorText(), where);
    const Database::Failure failure = database.failure();
    // Only a missing or empty database file offers a way out; every other failure is one warning
    // and a refused login.
    if (failure != Database::Failure::Missing && failure != Database::Failure::Empty) {
        dialogs.message(this, text, Dialogs::Icon::Warning);
        return false;
    }
    // The choice is offered again when the file picker is cancelled, when the new-database
    // confirmation is declined or when a restore fails. Only success, a failed creation or leaving
    // ends the loop.
    for (;;) {
        const int choice = dialogs.choose(this, text + u"\n\n可以从备份恢复账套，或新建一个空账套。"_s,
                                          {u"从备份恢复(&R)…"_s, u"新建空账套(&N)"_s, u"退出(&X)"_s},
                                          Dialogs::Icon::Warning);
        if (choice == 0) {
            const QString backup = dialogs.openFile(this, u"选择备份的账套文件"_s, home.root(),
                                                    u"账套备份 (*.merido *.db *.bak);;所有文件 (*)"_s);
            if (backup.isEmpty())
                continue;
            if (RestoreHomeDatabaseFrom(database, home, backup, SchemaMigrations()))
                return true;
            dialogs.message(this, u"所选文件不能恢复为账套：%1"_s.arg(database.errorText()), Dialogs::Icon::Warning);
        } else if (choice == 1) {
            if (!dialogs.question(this, u"新建的空账套不含任何客户、产品和单据。确定要新建吗？"_s))
                continue;
            if (CreateNewHomeDatabase(database, home, SchemaMigrations()))
                return true;
            dialogs.message(this, u"新建账套失败：%1"_s.arg(database.errorText()), Dialogs::Icon::Warning);
            return false;
        } else {
            return false;
        }
    }
}

void TfrmLogin::login()
{
    Database &database = *m_context.database;
    // The database is opened on every click of the login button. A failure closes the dialog
    // through reject(), which also clears the success flag, and marks the connection as failed for
    // the caller.
    if (!connectDatabase()) {
        m_connectionFailed = true;
        reject();
        return;
    }
    std::optional<LoginUser> user;
    try {
        // For the editable name box, currentText() is the text as typed; CheckLogin does the
        // trimming and the case-free matching.
        user = CheckLogin(database.connection(), m_edUser->currentText(), m_edPassword->text());
    } catch (const DatabaseError &error) {
        // A database error leaves the dialog open, so the user can try again.
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    if (!user) {
        m_context.dialogs->message(this, u" 用户名或密码不正确！"_s, Dialogs::Icon::Error);
        m_edUser->setFocus();
        return;
    }
    // The dialog is accepted only after the login is applied to the record. The administrator
    // check runs after accept(), which is why its warning is parented to the main window rather
    // than to the login.
    ApplyLogin(*user, m_context.home.settingFile(), m_context.sys);
    m_loginSucceeded = true;
    accept();
    urgeAdminPassword();
}

// Anyone can log in as the delivered administrator while it has no password: say so to the
// administrators until one is set.
void TfrmLogin::urgeAdminPassword()
{
    bool noPassword = false;
    try {
        noPassword = DeliveredAdminHasNoPassword(m_context.database->connection());
    } catch (const DatabaseError &) {
        return; // the hint stays as it was; the next login asks again
    }
    // The answer is written back so that the next login, shown before any database opens, shows
    // the first-use hint only while it still holds.
    RememberFirstUseHint(m_context.home.settingFile(), noPassword);
    // IfAdmin here is the value ApplyLogin just set for the user who logged in.
    if (noPassword && m_context.sys.IfAdmin == u"1")
        m_context.dialogs->message(parentWidget(), kAdminWithoutPasswordText, Dialogs::Icon::Warning);
}

void TfrmLogin::reject()
{
    // Cancel, Esc, a close request and a failed connection all pass through here, so none of them
    // can leave the success flag set.
    m_loginSucceeded = false;
    QDialog::reject();
}
