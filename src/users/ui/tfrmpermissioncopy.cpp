/*
 * Copies one user's rights to another. On the first show, the source user set by the caller names
 * the label and CopyTargets fills the list, whose rows line up with m_targets by index. Confirming
 * needs a selected row and a yes to a question whose default answer is No; CopyPermissions then
 * runs, is logged and closes the dialog, while a database error leaves the dialog open.
 */
#include "tfrmpermissioncopy.h"

#include "core/appcontext.h"
#include "widgets/dialogs.h"
#include "widgets/formkeys.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmPermissionCopy::TfrmPermissionCopy(AppContext &context, QWidget *parent) : QDialog(parent), m_ctx(context)
{
    setWindowTitle(u"权限复制"_s);
    resize(320, 250);
    m_label = new QLabel(this);
    lbusers = new QListWidget(this);
    lbusers->setObjectName(u"lbusers"_s);
    QDialogButtonBox *buttons = OkCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmPermissionCopy::confirm);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(lbusers, 1);
    layout->addWidget(buttons);
}

void TfrmPermissionCopy::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    m_label->setText(u"将用户【"_s + l_UserName + u"】的权限复制到:"_s);
    try {
        // After a read error the list stays empty, and confirm can only ask for a selection.
        m_targets = CopyTargets(m_ctx.db(), l_UserID.toLongLong());
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    for (const UserRow &user : std::as_const(m_targets))
        lbusers->addItem(user.name);
    lbusers->setFocus();
}

void TfrmPermissionCopy::confirm()
{
    const int row = lbusers->currentRow();
    // A list can have a current row with nothing selected, so the selection is checked as well.
    if (row < 0 || !lbusers->currentItem()->isSelected()) {
        m_ctx.dialogs->message(this, u"请选择一个用户！"_s, Dialogs::Icon::Information);
        return;
    }
    // The list row is also the index into m_targets, because both were filled in the same order.
    const UserRow &target = m_targets.at(row);
    if (!m_ctx.dialogs->question(this, CopyQuestion(l_UserName, target.name), Dialogs::Answer::No))
        return;
    try {
        CopyPermissions(m_ctx.db(), l_UserID.toLongLong(), target.id);
        m_ctx.log(u"权限复制"_s, u"权限复制"_s,
                  u"用户【%1】的权限复制到用户【%2】"_s.arg(l_UserName, target.name));
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    m_ctx.dialogs->message(this, u"权限复制成功。"_s, Dialogs::Icon::Information);
    accept();
}
