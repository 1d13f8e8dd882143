/*
 * Edits one bill type's display name, number prefix and description. The caller sets l_TypeID
 * before the dialog is shown, and the first show loads that row. Confirming checks and saves the
 * row and sets l_IFOK for the caller.
 */
#include "tfrmbillinfoedit.h"

#include "admin/billtexts.h"
#include "core/appcontext.h"
#include "widgets/dialogs.h"
#include "widgets/formkeys.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TfrmBillInfoEdit::TfrmBillInfoEdit(AppContext &context, QWidget *parent) : QDialog(parent), m_ctx(context)
{
    setWindowTitle(u"单据编号名称 - 编辑"_s);
    auto *form = new QFormLayout(this);
    edcaptionname = new QLineEdit(this);
    edprefix = new QLineEdit(this);
    eddescription = new QLineEdit(this);
    form->addRow(u"显示名称:"_s, edcaptionname);
    form->addRow(u"编号前缀:"_s, edprefix);
    form->addRow(u"说        明:"_s, eddescription);
    QDialogButtonBox *buttons = OkCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmBillInfoEdit::confirm);
    form->addRow(buttons);
    EnterMovesFocus(this);
    SetReadingTabOrder(this);
    resize(360, sizeHint().height());
}

// The row is loaded on the first show and not in the constructor, because l_TypeID is set after
// construction; a later show keeps whatever was typed.
void TfrmBillInfoEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    edcaptionname->setFocus();
    try {
        // An id that matches no row, including text that toLongLong turns into 0, leaves the three
        // fields empty.
        if (const std::optional<BillTypeRow> type = FindBillType(m_ctx.db(), l_TypeID.toLongLong())) {
            edcaptionname->setText(type->caption);
            edprefix->setText(type->prefix);
            eddescription->setText(type->description);
        }
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

void TfrmBillInfoEdit::confirm()
{
    // The second member of the row is left empty; only the id and the three edited texts come from
    // the dialog.
    const BillTypeRow row{l_TypeID.toLongLong(), QString(), edcaptionname->text(), edprefix->text(),
                          eddescription->text()};
    try {
        // A refusal names the field to fix: the prefix gets the focus for the second field, and
        // the display name for any other.
        if (const auto refusal = CheckBillType(m_ctx.db(), row)) {
            m_ctx.dialogs->message(this, refusal->message, Dialogs::Icon::Information);
            (refusal->field == TextRefusal::Field::Second ? edprefix : edcaptionname)->setFocus();
            return;
        }
        SaveBillType(m_ctx.db(), row);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    // l_IFOK is set only after the save succeeded, so the caller can tell a saved edit from a
    // cancelled or failed one.
    l_IFOK = true;
    accept();
}
