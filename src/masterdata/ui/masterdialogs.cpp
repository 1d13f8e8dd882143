/*
 * Shared helpers and three dialog bases for editing master data. FieldText and SetFieldText read
 * and write line edits, combo boxes and memos alike. RunShowingErrors turns a thrown
 * std::exception into an error message and a false result, and every confirm path stops on false
 * before setting l_IFOK. RecordDialog filters Enter on its watched fields and keeps a changed flag
 * that reject consults before discarding. ClassNameDialog and ChangeClassDialog follow one order:
 * check, then save or move, and only when that went through, set l_IFOK and accept.
 */
#include "masterdata/ui/masterdialogs.h"

#include "widgets/dialogs.h"

#include "core/appcontext.h"
#include "masterdata/ui/classtree.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Only rejected is wired here; each caller connects accepted to its own confirm, so OK runs the
// checks instead of closing the dialog directly. OK is the default button, so Enter in the dialog
// presses it.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(dialog);
    QPushButton *ok = box->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"btnok"_s);
    ok->setDefault(true);
    box->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole)->setObjectName(u"btncancel"_s);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

} // namespace

QString FieldText(const QWidget *field)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(field))
        return combo->currentText();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(field))
        return memo->toPlainText();
    return QString();
}

void SetFieldText(QWidget *field, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->isEditable())
        combo->setEditText(text);
    else if (combo)
        combo->setCurrentIndex(combo->findText(text));
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        memo->setPlainText(text);
}

// Only std::exception is caught; anything else thrown passes on to the caller.
bool RunShowingErrors(const AppContext &ctx, QWidget *parent, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        ctx.dialogs->message(parent, QString::fromStdString(error.what()), Dialogs::Icon::Error);
        return false;
    }
}

void ShowRuleFailure(const AppContext &ctx, QWidget *parent, const RuleFailure &failure, QWidget *field)
{
    // A returned failure with error unset is shown as information, not as an error. A null field
    // only shows the message, and selecting all of a line edit lets the next keystrokes replace
    // the refused text.
    ctx.dialogs->message(parent, failure.message,
                         failure.error ? Dialogs::Icon::Error : Dialogs::Icon::Information);
    if (field)
        field->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
}

RecordDialog::RecordDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    auto *saveKey = new QShortcut(QKeySequence::Save, this);
    // Ctrl+S calls the same virtual save as the OK button, so it can be pressed in the middle of
    // an edit.
    connect(saveKey, &QShortcut::activated, this, [this] { save(); });
}

void RecordDialog::watch(QWidget *field)
{
    // Key presses in an editable combo box reach its inner line edit, so the filter is also
    // installed there or Enter would not be caught.
    field->installEventFilter(this);
    // textEdited fires only for user edits, so loading a line edit with setText leaves the record
    // unchanged. Combo and memo signals also fire on programmatic changes, and setUnchanged resets
    // the flag after such loads.
    const auto changed = [this] { m_changed = true; };
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        connect(edit, &QLineEdit::textEdited, this, changed);
    else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        connect(combo, &QComboBox::currentTextChanged, this, changed);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        connect(memo, &QPlainTextEdit::textChanged, this, changed);
}

bool RecordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return and keypad Enter are treated alike. Ctrl+Enter is always swallowed: in a memo it
        // inserts a line break, anywhere else it does nothing. Plain Enter moves the focus and
        // never reaches a default button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier) {
                if (auto *memo = qobject_cast<QPlainTextEdit *>(watched))
                    memo->insertPlainText(u"\n"_s);
                return true;
            }
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RecordDialog::reject()
{
    // The default answer is No, so Enter on the question keeps the edits. An unchanged dialog
    // closes without asking.
    if (m_changed && !m_ctx.dialogs->question(this, u"资料已经修改但尚未保存，确实要放弃所做的修改吗？"_s, Dialogs::Answer::No))
        return;
    QDialog::reject();
}

ClassNameDialog::ClassNameDialog(AppContext &ctx, const QString &caption, const QString &label,
                                 QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_caption(caption), m_name(new QLineEdit(this)),
      m_body(new QVBoxLayout(this))
{
    m_name->setObjectName(u"edname"_s);
    m_name->setMinimumWidth(260);
    auto *form = new QFormLayout;
    form->addRow(label, m_name);
    m_body->addLayout(form);
    QDialogButtonBox *box = okCancel(this);
    connect(box, &QDialogButtonBox::accepted, this, &ClassNameDialog::confirm);
    m_body->addWidget(box);
}

void ClassNameDialog::showEvent(QShowEvent *event)
{
    // The title and the name are set again on every show, from l_IFNEW and l_Name as set by the
    // opener. prepare runs after that, so a subclass sees the name already filled in.
    setWindowTitle(m_caption + (l_IFNEW ? u" - 新增"_s : u" - 编辑"_s));
    if (!l_IFNEW)
        m_name->setText(l_Name);
    prepare();
    m_name->setFocus();
    QDialog::showEvent(event);
}

// The base has only the name field, so every failure focuses it, whatever field it names.
QWidget *ClassNameDialog::fieldOf(const QString &)
{
    return m_name;
}

void ClassNameDialog::confirm()
{
    // The name is trimmed before check and save, so "  A " is checked and stored as "A".
    const QString name = m_name->text().trimmed();
    std::optional<RuleFailure> failure;
    // A thrown error shows its own text and leaves the dialog open. A returned failure is shown by
    // ShowRuleFailure instead, with the focus on its field.
    if (!RunShowingErrors(m_ctx, this, [&] { failure = check(name); }))
        return;
    if (failure) {
        ShowRuleFailure(m_ctx, this, *failure, fieldOf(failure->field));
        return;
    }
    if (!RunShowingErrors(m_ctx, this, [&] { save(name); }))
        return;
    l_IFOK = true;
    accept();
}

ChangeClassDialog::ChangeClassDialog(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_title(new QLabel(this)), m_tree(new QTreeWidget(this))
{
    setWindowTitle(u"更改资料分类"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(new QLabel(u"请选择资料类别"_s, this));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumSize(320, 300);
    layout->addWidget(m_tree, 1);
    QDialogButtonBox *box = okCancel(this);
    connect(box, &QDialogButtonBox::accepted, this, &ChangeClassDialog::confirm);
    // Double-clicking an item or pressing Enter on it confirms the same way as OK.
    connect(m_tree, &QTreeWidget::itemActivated, this, &ChangeClassDialog::confirm);
    layout->addWidget(box);
}

void ChangeClassDialog::showEvent(QShowEvent *event)
{
    // Both steps share one guarded block: if recordTitle throws, loadTree is skipped, but the
    // dialog still opens.
    RunShowingErrors(m_ctx, this, [&] {
        m_title->setText(u"资料名称："_s + recordTitle());
        loadTree();
    });
    m_tree->setFocus();
    QDialog::showEvent(event);
}

void ChangeClassDialog::confirm()
{
    const std::optional<TBases> target = SelectedClass(m_tree);
    if (!target) {
        m_ctx.dialogs->message(this, u"必须选择【资料类别】！"_s, Dialogs::Icon::Information);
        m_tree->setFocus();
        return;
    }
    if (!RunShowingErrors(m_ctx, this, [&] { move(target->FClassID); }))
        return;
    l_IFOK = true;
    accept();
}
