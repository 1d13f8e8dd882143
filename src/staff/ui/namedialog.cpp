#include "namedialog.h"

#include "widgets/dialogs.h"

#include "core/appcontext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

NameDialog::NameDialog(AppContext &ctx, const QString &label, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_name(new QLineEdit(this))
{
    m_name->setMinimumWidth(260);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    auto *layout = new QFormLayout(this);
    layout->addRow(label, m_name);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &NameDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void NameDialog::save()
{
    try {
        const QString name = m_name->text().trimmed();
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
        ctx.log(module, function, memo);
    } catch (const DatabaseError &error) {
        ctx.dialogs->message(parent, error.text(), Dialogs::Icon::Error);
    }
}
