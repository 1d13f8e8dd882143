/*
 * Builds the dialog that creates or edits one cq_user row, keyed by l_UserID, where "0" means a
 * new user. The caller sets l_UserID, and l_UserName for an edit, before the dialog is shown. The
 * first showEvent titles the dialog and loads the stored user. confirm gathers the boxes into a
 * UserInput, lets CheckUserInput refuse it with a message and a focused box, and otherwise saves,
 * logs and accepts. After an accept, l_UserID holds the saved user's id.
 */
#include "tfrmuseredit.h"

#include "users/useradmin.h"
#include "core/appcontext.h"
#include "widgets/dialogs.h"
#include "widgets/formkeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TfrmUserEdit::TfrmUserEdit(AppContext &context, QWidget *parent) : QDialog(parent), m_ctx(context)
{
    auto *form = new QFormLayout(this);
    edusercode = new QLineEdit(this);
    edusername = new QLineEdit(this);
    edpw1 = new QLineEdit(this);
    edpw2 = new QLineEdit(this);
    // Both boxes start masked; showEvent unmasks them for an existing user so the hint text placed
    // in them can be read.
    for (QLineEdit *password : {edpw1, edpw2})
        password->setEchoMode(QLineEdit::Password);
    cbtype = new QComboBox(this);
    cbtype->addItems({kOrdinaryType, kAdministratorType});
    eddescription = new QLineEdit(this);
    cbvalid = new QCheckBox(u"是否生效"_s, this);
    cbvalid->setChecked(true);
    form->addRow(u"用户代码:"_s, edusercode);
    form->addRow(u"用户名称:"_s, edusername);
    form->addRow(u"用户密码:"_s, edpw1);
    form->addRow(u"确认密码:"_s, edpw2);
    form->addRow(u"用户类型:"_s, cbtype);
    form->addRow(u"说明:"_s, eddescription);
    form->addRow(QString(), cbvalid);
    QDialogButtonBox *buttons = OkCancelButtons(this);
    // Accepted goes to confirm rather than to accept, so the dialog closes only after the checks
    // and the save succeed.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmUserEdit::confirm);
    form->addRow(buttons);
    EnterMovesFocus(this);
    SetReadingTabOrder(this);
    resize(300, sizeHint().height());
}

void TfrmUserEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again would otherwise reload the stored user over the edits made
    // so far.
    if (m_loaded)
        return;
    m_loaded = true;
    // A new user starts as an administrator; for an existing user the stored type replaces this
    // below.
    cbtype->setCurrentText(kAdministratorType);
    const bool isNew = l_UserID.trimmed() == u"0"_s;
    setWindowTitle(isNew ? u"新增用户"_s : u"编辑用户"_s);
    edusercode->setFocus();
    if (isNew)
        return;
    // For an existing user confirm never reads these boxes, so the hint text is never taken for a
    // password.
    for (QLineEdit *password : {edpw1, edpw2}) {
        password->setEnabled(false);
        password->setEchoMode(QLineEdit::Normal);
        password->setText(u"如需更改,请使用清空密码功能"_s);
    }
    try {
        // An id with no stored row leaves the boxes at their defaults, with no message.
        if (const std::optional<UserRow> user = FindUser(m_ctx.db(), l_UserID.toLongLong())) {
            edusercode->setText(user->code);
            edusername->setText(user->name);
            cbtype->setCurrentText(user->typeText());
            cbvalid->setChecked(user->valid);
            eddescription->setText(user->description);
        }
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

void TfrmUserEdit::confirm()
{
    const bool isNew = l_UserID.trimmed() == u"0"_s;
    // For an edit both passwords are empty, so the match check passes and SaveUser leaves the
    // stored password alone.
    UserInput input{edusercode->text(),
                    edusername->text(),
                    isNew ? edpw1->text() : QString(),
                    isNew ? edpw2->text() : QString(),
                    cbtype->currentText(),
                    eddescription->text(),
                    cbvalid->isChecked()};
    try {
        const qint64 id = isNew ? 0 : l_UserID.toLongLong();
        if (const std::optional<InputRefusal> refusal = CheckUserInput(m_ctx.db(), input, id, m_ctx.sys.UserID.toLongLong())) {
            m_ctx.dialogs->message(this, refusal->message,
                                   refusal->error ? Dialogs::Icon::Error : Dialogs::Icon::Information);
            // Type, Valid and Password map to their own boxes; Name and OldPassword both land on
            // the name box.
            QWidget *field = refusal->field == InputRefusal::Field::Type       ? static_cast<QWidget *>(cbtype)
                             : refusal->field == InputRefusal::Field::Valid    ? static_cast<QWidget *>(cbvalid)
                             : refusal->field == InputRefusal::Field::Password ? static_cast<QWidget *>(edpw1)
                                                                               : static_cast<QWidget *>(edusername);
            field->setFocus();
            return;
        }
        // For a new user this is the inserted row's id, so the caller can read it after the dialog
        // is accepted.
        l_UserID = QString::number(SaveUser(m_ctx.db(), input, id));
        // The old name goes to the memo only for an edit, so the memo can report a rename.
        m_ctx.log(u"用户权限管理"_s, isNew ? u"新增用户"_s : u"编辑用户"_s,
                  UserLogMemo(isNew ? QString() : l_UserName, input));
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        // Returning before accept keeps the dialog open with the input as typed.
        return;
    }
    accept();
}
