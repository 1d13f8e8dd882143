#include "tfrmlogin.h"

#include "users/login.h"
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
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmLogin::TfrmLogin(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_context(context),
      edUser(new QComboBox(this)), edPassword(new QLineEdit(this)),
      lpasswordhint(new QLabel(u"初次使用无需密码"_s, this)), lver(new QLabel(this)),
      btnLogin(new QPushButton(u"确定(&Y)"_s, this)), btnclose(new QPushButton(u"取消(&C)"_s, this))
{
    MarkWindow(this);
    setWindowTitle(u"登录系统"_s);
    setFixedSize(420, 220);

    edUser->setObjectName(u"edUser"_s);
    edUser->setEditable(true);
    edUser->setInsertPolicy(QComboBox::NoInsert);
    edPassword->setObjectName(u"edPassword"_s);
    edPassword->setEchoMode(QLineEdit::Password);
    lpasswordhint->setObjectName(u"lpasswordhint"_s);
    lpasswordhint->setStyleSheet(u"color: #808080;"_s);
    lver->setObjectName(u"lver"_s);
    lver->setStyleSheet(u"color: #808080;"_s);
    btnLogin->setObjectName(u"btnLogin"_s);
    btnclose->setObjectName(u"btnclose"_s);
    // Enter moves from the name to the password and logs in from there; no button is a default.
    for (QPushButton *button : {btnLogin, btnclose}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    edUser->installEventFilter(this);
    edPassword->installEventFilter(this);

    auto *banner = new QLabel(this);
    banner->setPixmap(LoginBanner(QSize(420, 64)));
    banner->setFixedHeight(64);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(40, 8, 40, 0);
    fields->addWidget(new QLabel(u"用户名："_s, this), 0, 0);
    fields->addWidget(edUser, 0, 1);
    fields->addWidget(new QLabel(u"密　码："_s, this), 1, 0);
    fields->addWidget(edPassword, 1, 1);
    fields->addWidget(lpasswordhint, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 10);
    buttons->addWidget(lver);
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnclose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(banner);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(btnLogin, &QPushButton::clicked, this, &TfrmLogin::login);
    connect(btnclose, &QPushButton::clicked, this, &TfrmLogin::reject);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    if (!m_prepared) {
        m_prepared = true;
        prepare();
    }
    QDialog::showEvent(event);
}

void TfrmLogin::prepare()
{
    SetProgramTexts(m_context.sys, m_context.home);
    const QStringList users = ReadLoginSettings(m_context.home.settingFile(), m_context.sys);
    edUser->clear();
    edUser->addItems(users);
    edUser->setEditText(m_context.sys.UserName);
    lver->setText(m_context.sys.Version);
    edUser->setFocus();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edUser) {
                edPassword->setFocus();
                return true;
            }
            if (watched == edPassword) {
                btnLogin->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::login()
{
    Database &database = *m_context.database;
    if (!database.open(m_context.home.databaseFile())) {
        qWarning("database %s: %s", qPrintable(m_context.home.databaseFile()),
                 qPrintable(database.errorText()));
        m_context.dialogs->message(this, u"连接账套失败！ "_s, Dialogs::Icon::Warning);
        m_connectionFailed = true;
        reject();
        return;
    }
    std::optional<LoginUser> user;
    try {
        user = CheckLogin(database.connection(), edUser->currentText(), edPassword->text());
    } catch (const DatabaseError &error) {
        m_context.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    if (!user) {
        m_context.dialogs->message(this, u" 用户名或密码不正确！"_s, Dialogs::Icon::Error);
        edUser->setFocus();
        return;
    }
    ApplyLogin(*user, m_context.home.settingFile(), m_context.sys);
    m_loginSucceeded = true;
    accept();
}

void TfrmLogin::reject()
{
    m_loginSucceeded = false;
    QDialog::reject();
}
