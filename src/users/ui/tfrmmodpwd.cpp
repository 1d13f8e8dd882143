/*
 * Lets the logged-in user change his own password: the dialog shows his name read-only and hands
 * the old password and both new entries to ChangeOwnPassword, which judges them. A refusal is
 * shown and moves the focus to the field it names. Only a stored change is logged, and only then
 * does the dialog close; a database error leaves it open.
 */
#include "tfrmmodpwd.h"

#include "users/useradmin.h"
#include "core/appcontext.h"
#include "widgets/dialogs.h"
#include "widgets/formkeys.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TfrmModPWD::TfrmModPWD(AppContext &context, QWidget *parent) : QDialog(parent), m_ctx(context)
{
    setWindowTitle(u"更改密码"_s);
    auto *form = new QFormLayout(this);
    edusername = new QLineEdit(m_ctx.sys.UserName, this);
    edusername->setReadOnly(true);
    // Without focus, the name is skipped when Enter and Tab move through the fields.
    edusername->setFocusPolicy(Qt::NoFocus);
    foldpw = new QLineEdit(this);
    edpw1 = new QLineEdit(this);
    edpw2 = new QLineEdit(this);
    for (QLineEdit *password : {foldpw, edpw1, edpw2})
        password->setEchoMode(QLineEdit::Password);
    form->addRow(u"用户名称:"_s, edusername);
    form->addRow(u"原密码:"_s, foldpw);
    form->addRow(u"新密码:"_s, edpw1);
    form->addRow(u"确认密码:"_s, edpw2);
    QDialogButtonBox *buttons = OkCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmModPWD::confirm);
    form->addRow(buttons);
    EnterMovesFocus(this);
    SetReadingTabOrder(this);
    resize(300, sizeHint().height());
    foldpw->setFocus();
}

void TfrmModPWD::confirm()
{
    try {
        const std::optional<InputRefusal> refusal =
            ChangeOwnPassword(m_ctx.db(), m_ctx.sys, foldpw->text(), edpw1->text(), edpw2->text());
        if (refusal) {
            m_ctx.dialogs->message(this, refusal->message, Dialogs::Icon::Error);
            (refusal->field == InputRefusal::Field::OldPassword ? foldpw : edpw1)->setFocus();
            return;
        }
        // That the password changed, never the password.
        m_ctx.log(u"更改密码"_s, u"更改密码"_s, u"用户【%1】更改了自己的密码"_s.arg(m_ctx.sys.UserName));
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    accept();
}
