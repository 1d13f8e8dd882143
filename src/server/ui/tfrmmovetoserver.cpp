/*
 * A dialog that copies this computer's firm to an empty PostgreSQL database and then points the
 * home settings at that server. The constructor lays out the host, port, database and user fields,
 * and it connects the start button to move(). move() stops if the database is already on a server,
 * requires a database name and a user, and asks for confirmation. It then runs a ServerMove with a
 * progress callback. The server is written as the home database target only after the copy
 * succeeds; the run is then logged and the dialog accepted.
 */
#include "tfrmmovetoserver.h"

#include "server/servermove.h"
#include "core/appcontext.h"
#include "core/homedatabase.h"
#include "schema/schemamigrations.h"
#include "widgets/dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmMoveToServer::TfrmMoveToServer(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_host(new QLineEdit(this)), m_port(new QSpinBox(this)),
      m_name(new QLineEdit(this)), m_user(new QLineEdit(this)), m_note(new QLabel(this)),
      m_start(new QPushButton(u"开始迁移(&S)"_s, this))
{
    setWindowTitle(u"迁移到数据库服务器"_s);
    m_host->setObjectName(u"edHost"_s);
    m_host->setPlaceholderText(u"服务器名称或地址"_s);
    m_port->setObjectName(u"edPort"_s);
    // Any TCP port can be entered; the default 5432 is PostgreSQL's usual port.
    m_port->setRange(1, 65535);
    m_port->setValue(5432);
    m_name->setObjectName(u"edName"_s);
    m_name->setText(u"merido"_s);
    m_user->setObjectName(u"edUser"_s);
    m_note->setWordWrap(true);
    m_note->setText(u"把本机账套的全部资料（单据、客户、产品、图片、模板）复制到服务器上一个空的 PostgreSQL 数据库，"
                    u"核对行数后，本程序下次启动时即使用服务器上的账套。密码不保存在本程序中：请在本机的 .pgpass "
                    u"密码文件中登记，或由服务器信任本机。"_s);
    auto *form = new QFormLayout;
    form->addRow(u"服务器(&H)："_s, m_host);
    form->addRow(u"端口(&P)："_s, m_port);
    form->addRow(u"数据库(&D)："_s, m_name);
    form->addRow(u"用户名(&U)："_s, m_user);
    for (QLineEdit *edit : {m_host, m_name, m_user})
        edit->setMinimumWidth(260);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(u"关闭(&C)"_s);
    // The button has the accept role, but only its clicked signal is connected, to move(). The
    // box's accepted signal is not connected, so pressing the button never closes the dialog by
    // itself. The dialog closes only when move() calls accept() after a full success.
    buttons->addButton(m_start, QDialogButtonBox::AcceptRole);
    m_start->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_note);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_start, &QPushButton::clicked, this, &TfrmMoveToServer::move);
}

void TfrmMoveToServer::move()
{
    Dialogs &dialogs = *m_context.dialogs;
    if (m_context.database->isServer()) {
        dialogs.message(this, u"本账套已经在数据库服务器上。"_s, Dialogs::Icon::Information);
        return;
    }
    DatabaseTarget server;
    server.kind = DatabaseTarget::Kind::PostgreSQL;
    server.host = m_host->text().trimmed();
    server.port = m_port->value();
    server.name = m_name->text().trimmed();
    server.user = m_user->text().trimmed();
    if (server.name.isEmpty() || server.user.isEmpty()) {
        dialogs.message(this, u"请填写数据库名称和用户名。"_s, Dialogs::Icon::Warning);
        (server.name.isEmpty() ? m_name : m_user)->setFocus();
        return;
    }
    if (!dialogs.question(this, u"确定把本机账套迁移到 %1 吗？"_s.arg(server.displayName())))
        return;

    // The bar runs from 0 to 1000, and the callback below scales done/total onto that range.
    QProgressDialog progress(u"正在迁移账套……"_s, u"取消"_s, 0, 1000, this);
    progress.setWindowModality(Qt::WindowModal);
    // No progress box appears at all for a move that finishes within 300 ms.
    progress.setMinimumDuration(300);
    ServerMove mover(*m_context.database, server, SchemaMigrations());
    const bool moved = mover.run([&](qint64 done, qint64 total) {
        // For example, 3 of 8 done gives 3*1000/8 = 375, and a total of 0 shows a full bar. The
        // lambda returns false once Cancel has been pressed and hands that back to run.
        progress.setValue(total > 0 ? int(done * 1000 / total) : 1000);
        return !progress.wasCanceled();
    });
    // Hides the progress box before any message box opens.
    progress.reset();
    if (!moved) {
        dialogs.message(this, u"迁移没有完成：%1"_s.arg(mover.errorText()), Dialogs::Icon::Warning);
        return;
    }
    // Writing the settings comes last, so a failed or cancelled copy leaves the local firm in use.
    // If this write fails, the data is already on the server but this computer keeps using the
    // local firm.
    if (!WriteHomeDatabaseTarget(m_context.home, server)) {
        dialogs.message(this, u"资料已复制到服务器，但设置文件无法写入，本机仍使用原账套。"_s, Dialogs::Icon::Warning);
        return;
    }
    qint64 rows = 0;
    // The reported total adds up the target count of each copied table.
    for (const ServerMove::TableCount &count : mover.counts())
        rows += count.target;
    m_context.log(u"迁移到数据库服务器"_s, server.displayName(), u"%1 行"_s.arg(rows));
    dialogs.message(this,
                    u"迁移完成：%1 张表、%2 行资料已复制到服务器，行数核对一致。\n请重新启动程序，以后将使用服务器上的账套。"_s
                        .arg(mover.counts().size())
                        .arg(rows),
                    Dialogs::Icon::Information);
    accept();
}
