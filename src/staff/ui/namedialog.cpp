/*
 * Implements the shared one-field name dialog and the LogDone helper. The accept button is routed
 * to save, which trims the text and asks the subclass's problem for a refusal. Only when there is
 * none does it call store and close. Subclasses supply problem, store and their own captions.
 */
#include "namedialog.h"

#include "widgets/dialogs.h"
#include "widgets/formkeys.h"

#include "core/appcontext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

NameDialog::NameDialog(AppContext &ctx, const QString &label, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_name(new QLineEdit(this)), m_label(new QLabel(label, this))
{
    m_name->setMinimumWidth(260);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    auto *layout = new QFormLayout(this);
    m_label->setBuddy(m_name);
    layout->addRow(m_label, m_name);
    layout->addRow(buttons);
    // accepted goes to save rather than to accept, so the dialog closes only after the checks pass
    // and the name is stored.
    connect(buttons, &QDialogButtonBox::accepted, this, &NameDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    SetReadingTabOrder(this);
}

void NameDialog::setLabel(const QString &label)
{
    m_label->setText(label);
}

void NameDialog::save()
{
    try {
        const QString name = m_name->text().trimmed();
        // A refusal leaves the dialog open with the typed text intact, and store is not called.
        if (const QString refusal = problem(name); !refusal.isEmpty()) {
            m_ctx.dialogs->message(this, refusal);
            m_name->setFocus();
            return;
        }
        store(name);
        accept();
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

void LogDone(const AppContext &ctx, QWidget *parent, const QString &module, const QString &function,
             const QString &memo)
{
    try {
        // Any DatabaseError from the log write is caught here and shown over parent, so the
        // caller's completed work is not undone.
        ctx.log(module, function, memo);
    } catch (const DatabaseError &error) {
        ctx.dialogs->message(parent, error.text(), Dialogs::Icon::Error);
    }
}
