/*
 * Adds or edits one print text, which is a name and a multi-line value. The caller sets l_ItemID,
 * "0" for a new text, before the dialog is shown, and the first show loads an existing text. An
 * event filter on both editors turns Enter into moving the focus. Confirming checks and saves the
 * text, writes the saved id back into l_ItemID and sets l_IFOK.
 */
#include "tfrmprintedit.h"

#include "admin/billtexts.h"
#include "core/appcontext.h"
#include "widgets/dialogs.h"
#include "widgets/formkeys.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TfrmPrintEdit::TfrmPrintEdit(AppContext &context, QWidget *parent) : QDialog(parent), m_ctx(context)
{
    setWindowTitle(u"打印参数"_s);
    auto *form = new QFormLayout(this);
    edname = new QLineEdit(this);
    edname->setMaxLength(50);
    edvalue = new QPlainTextEdit(this);
    edvalue->setToolTip(u"Ctrl+Enter 换行"_s);
    form->addRow(u"参数名称:"_s, edname);
    form->addRow(u"打印文本:"_s, edvalue);
    QDialogButtonBox *buttons = OkCancelButtons(this);
    // The OK button is looked up by its object name so that the event filter can move the focus to
    // it.
    m_ok = buttons->findChild<QPushButton *>(u"btnok"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmPrintEdit::confirm);
    form->addRow(buttons);
    // Both editors send their events to eventFilter before handling them.
    edname->installEventFilter(this);
    edvalue->installEventFilter(this);
    resize(460, 240);
}

void TfrmPrintEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    edname->setFocus();
    // An id of 0 means a new text, so nothing is loaded; toLongLong also gives 0 for text that is
    // not a number.
    if (l_ItemID.toLongLong() == 0)
        return;
    try {
        if (const std::optional<PrintText> text = FindPrintText(m_ctx.db(), l_ItemID.toLongLong())) {
            edname->setText(text->name);
            edvalue->setPlainText(text->value);
        }
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

// Enter goes from the name to the text and from the text to "确定"; Ctrl+Enter starts a new line.
bool TfrmPrintEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Returning true consumes the key, so the dialog does not treat Enter in the name as
        // pressing its default button.
        if (enter && watched == edname) {
            edvalue->setFocus();
            return true;
        }
        if (enter && watched == edvalue) {
            // In the text editor a plain Enter moves the focus to OK instead of adding a line, so
            // a new line is inserted here by hand only for Ctrl+Enter.
            if (key->modifiers() & Qt::ControlModifier)
                edvalue->insertPlainText(u"\n"_s);
            else
                m_ok->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPrintEdit::confirm()
{
    const qint64 id = l_ItemID.toLongLong();
    try {
        // A refusal names the field to fix: the value editor gets the focus for the second field,
        // and the name for any other.
        if (const auto refusal = CheckPrintText(m_ctx.db(), edname->text(), edvalue->toPlainText(), id)) {
            m_ctx.dialogs->message(this, refusal->message, Dialogs::Icon::Information);
            if (refusal->field == TextRefusal::Field::Second)
                edvalue->setFocus();
            else
                edname->setFocus();
            return;
        }
        // The id that SavePrintText returns replaces l_ItemID; for a new text, "0" becomes the new
        // row's id, which the caller can read.
        l_ItemID = QString::number(SavePrintText(m_ctx.db(), edname->text(), edvalue->toPlainText(), id));
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    // l_IFOK is set only after a successful save.
    l_IFOK = true;
    accept();
}
