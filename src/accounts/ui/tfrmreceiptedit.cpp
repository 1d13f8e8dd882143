/*
 * A dialog for entering one receipt: customer, date, amount, method and memo at the top, and below
 * them a grid of the customer's open delivery notes, where the amount is split. Choosing the
 * customer, or leaving its field, reloads the open notes and the balance through
 * loadNotesOfCustomer. Changing the amount reruns the oldest-first proposal, and each edit in the
 * applying column refreshes each row's status, the footer sums and the unallocated rest. m_notes
 * and the grid are kept aligned: note i is shown in grid row i+1. Saving re-reads the notes,
 * collects one part per row and passes them to SaveReceipt. The dialog closes only when
 * SaveReceipt returns no refusal.
 */
#include "tfrmreceiptedit.h"

#include "accounts/balances.h"
#include "accounts/receiptentry.h"
#include "billing/ui/tfrmcustomerselect.h"
#include "core/appcontext.h"
#include "core/numberpattern.h"
#include "management/billquery.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/formkeys.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The columns of the notes grid.
enum NoteColumn
{
    // Column 0 stays blank in every row, so the note columns start at 1. ColumnCount sizes the
    // column and caption lists.
    BillNo = 1,
    Date,
    Due,
    Paid,
    Open,
    Applying,
    Status,
    ColumnCount
};

// Only Return or Enter counts, alone or with the keypad modifier. Shift+Enter or Ctrl+Enter does
// not.
bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & ~Qt::KeypadModifier);
}

QStringList customerNames(const QSqlDatabase &db)
{
    // Customers of the list, and those only known from their bills.
    QStringList names = VisibleCustomerNames(db) + BillCustomerNames(db);
    // Sorted without case before duplicates are removed. removeDuplicates drops only exact
    // matches, so two names that differ only in letter case both stay.
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    return names;
}

} // namespace

TfrmReceiptEdit::TfrmReceiptEdit(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(u"TfrmReceiptEdit"_s);
    setWindowTitle(u"收款单"_s);
    resize(900, 600);
    buildUi();
}

void TfrmReceiptEdit::buildUi()
{
    m_customer = new QComboBox(this);
    m_customer->setObjectName(u"edcs"_s);
    m_customer->setEditable(true);
    // Typed names are not added to the list; they remain only as the box's current text.
    m_customer->setInsertPolicy(QComboBox::NoInsert);
    m_customer->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // Wide enough for a long company name plus the drop-down arrow.
    m_customer->setMinimumWidth(fontMetrics().horizontalAdvance(u"宏达五金贸易有限公司"_s) + 60);
    m_customer->lineEdit()->setPlaceholderText(u"输入客户名称，F4 选择"_s);
    auto *pick = new QPushButton(u"选择(&X)…"_s, this);
    pick->setFocusPolicy(Qt::NoFocus);
    m_balance = new QLabel(this);
    m_balance->setObjectName(u"lbalance"_s);
    m_date = new QDateEdit(this);
    m_date->setObjectName(u"dtpdate"_s);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(u"edamount"_s);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Allows up to 12 digits and 2 decimals, with no sign. Empty or partial entries such as "12."
    // are accepted while typing.
    m_amount->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,12}(\\.\\d{0,2})?"_s), m_amount));
    m_method = new QComboBox(this);
    m_method->setObjectName(u"cbmethod"_s);
    m_memo = new QLineEdit(this);
    m_memo->setObjectName(u"edmemo"_s);

    auto *form = new QGridLayout;
    // Each caption's buddy is its field, so the caption's & key moves focus to that field.
    auto addRow = [this, form](int row, const QString &caption, QWidget *field, int span = 1) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addWidget(label, row, 0);
        form->addWidget(field, row, 1, 1, span);
    };
    addRow(0, u"客户名称(&K):"_s, m_customer);
    form->addWidget(pick, 0, 2);
    form->addWidget(m_balance, 0, 3);
    addRow(1, u"收款日期(&R):"_s, m_date);
    addRow(2, u"收款金额(&A):"_s, m_amount);
    addRow(3, u"收款方式(&W):"_s, m_method);
    addRow(4, u"备注(&B):"_s, m_memo, 3);
    form->setColumnStretch(3, 1);

    auto *propose = new QPushButton(u"按先后分配(&O)"_s, this);
    auto *clear = new QPushButton(u"清除分配(&L)"_s, this);
    auto *notesBar = new QHBoxLayout;
    notesBar->addWidget(new QLabel(u"未结清的送货单（本次收款按送货日期先后分配，可逐单修改）:"_s, this), 1);
    notesBar->addWidget(propose);
    notesBar->addWidget(clear);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"advgrid"_s);
    m_grid->setEditable(true);

    m_rest = new QLabel(this);
    m_rest->setObjectName(u"lrest"_s);
    m_save = new QPushButton(u"保存(&S)"_s, this);
    m_save->setToolTip(u"F3 或 Ctrl+S"_s);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_rest, 1);
    bottom->addWidget(m_save);
    bottom->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TitleBand(u"收款单"_s, this));
    layout->addLayout(form);
    layout->addLayout(notesBar);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    // Tab and Enter go through the fields in the order a receipt is read, then to the notes.
    const QList<QWidget *> order{m_customer, m_date, m_amount, m_method, m_memo, m_grid, m_save, cancel};
    // Chains the tab order through consecutive pairs, from the customer to Cancel.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // The customer's keys reach the box or its line edit, depending on how the box got the focus.
    for (QWidget *field : {static_cast<QWidget *>(m_customer), static_cast<QWidget *>(m_customer->lineEdit()),
                           static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_amount),
                           static_cast<QWidget *>(m_method), static_cast<QWidget *>(m_memo),
                           static_cast<QWidget *>(m_grid)})
        field->installEventFilter(this);

    connect(pick, &QPushButton::clicked, this, &TfrmReceiptEdit::pickCustomer);
    // activated fires when an entry is picked from the list. Typed names are loaded on focus-out
    // or Enter, through the event filter.
    connect(m_customer, &QComboBox::activated, this, &TfrmReceiptEdit::loadNotesOfCustomer);
    // Every keystroke in the amount proposes the split again, replacing any parts edited by hand.
    connect(m_amount, &QLineEdit::textChanged, this, &TfrmReceiptEdit::proposeAllocation);
    connect(propose, &QPushButton::clicked, this, &TfrmReceiptEdit::proposeAllocation);
    connect(clear, &QPushButton::clicked, this, &TfrmReceiptEdit::clearAllocation);
    connect(m_grid->gridModel(), &GridModel::cellEdited, this, &TfrmReceiptEdit::showAllocation);
    connect(m_save, &QPushButton::clicked, this, &TfrmReceiptEdit::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmReceiptEdit::reject);
    for (const QKeySequence &key : {QKeySequence(Qt::Key_F3), QKeySequence(QKeySequence::Save)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &TfrmReceiptEdit::accept);
    // F4 works only while the customer box or one of its children, such as its line edit, has the
    // focus.
    auto *pickKey = new QShortcut(QKeySequence(Qt::Key_F4), m_customer);
    pickKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pickKey, &QShortcut::activated, this, &TfrmReceiptEdit::pickCustomer);
}

void TfrmReceiptEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The date and lists are filled on the first show only. Later shows just pass through to
    // QDialog.
    if (m_shown)
        return;
    m_shown = true;
    m_date->setDate(m_ctx.clock->today());
    try {
        m_customer->addItems(customerNames(m_ctx.db()));
        m_method->addItems(PaymentMethods(m_ctx.db()));
    } catch (const DatabaseError &error) {
        // On a database error the dialog stays open with whatever lists were filled.
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    // No customer is preselected, so fillNotes shows an empty grid and the rest label asks for a
    // customer.
    m_customer->setCurrentIndex(-1);
    fillNotes();
    m_customer->setFocus();
}

void TfrmReceiptEdit::pickCustomer()
{
    TfrmCustomerSelect picker(m_ctx, this);
    picker.l_SearchContent = m_customer->currentText().trimmed();
    picker.exec();
    // An empty selection means the picker closed without a choice. The typed text is then kept and
    // the focus goes back to it.
    if (picker.l_SelectName.isEmpty()) {
        m_customer->setFocus();
        return;
    }
    m_customer->setEditText(picker.l_SelectName);
    loadNotesOfCustomer();
    m_date->setFocus();
}

void TfrmReceiptEdit::loadNotesOfCustomer()
{
    const QString customer = m_customer->currentText().trimmed();
    // Skips the reload when the trimmed name is unchanged, so a focus-out or Enter on the same
    // customer keeps the parts already entered.
    if (customer == m_notesCustomer)
        return;
    m_notesCustomer = customer;
    m_notes.clear();
    m_balance->clear();
    try {
        if (!customer.isEmpty()) {
            // Only open notes are listed. The balance is taken as of the receipt date currently
            // set.
            m_notes = CustomerNotes(m_ctx.db(), customer, true);
            m_balance->setText(u"截至收款日欠款：%1"_s.arg(
                FormatNumber(CustomerBalance(m_ctx.db(), customer, m_date->date()), m_ctx.sys.jineround)));
        }
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    fillNotes();
    // A new customer's notes get the oldest-first split of the current amount straight away.
    proposeAllocation();
}

void TfrmReceiptEdit::fillNotes()
{
    const QString pattern = m_ctx.sys.jineround;
    QList<GridColumn> columns(ColumnCount);
    const QStringList captions{QString(),  u"送货单号"_s, u"送货日期"_s, u"应收金额"_s,
                               u"已收金额"_s, u"未收金额"_s, u"本次收款"_s, u"状态"_s};
    for (int col = 1; col < ColumnCount; ++col) {
        columns[col].caption = captions.at(col);
        // The due, paid, open and applying columns are right-aligned and summed in the footer with
        // the money pattern. Only the applying column is editable.
        if (col >= Due && col <= Applying) {
            columns[col].alignment = Qt::AlignRight | Qt::AlignVCenter;
            columns[col].sumPattern = pattern;
        }
    }
    columns[BillNo].footer = u"合计"_s;
    columns[Applying].editable = true;
    columns[Applying].editor = GridEditor::Number;
    std::vector<GridRow> rows;
    for (const PayableNote &note : std::as_const(m_notes)) {
        const QStringList cells{QString(),
                                note.billNo,
                                DateText(note.date),
                                FormatNumber(note.due, pattern),
                                FormatNumber(note.paid, pattern),
                                FormatNumber(note.open(), pattern),
                                QString(),
                                QString()};
        rows.push_back({GridRowCells(cells), {}, {}, {}});
    }
    m_grid->gridModel()->setContent(std::move(columns), std::move(rows));
    m_grid->setFooterVisible(true);
    showAllocation();
}

void TfrmReceiptEdit::proposeAllocation()
{
    // An empty or unparsable amount proposes nothing. For example, an amount of 650 over notes
    // open 300 and 500 fills in 300 and 350. A note left out shows an empty cell rather than 0.
    const QList<Allocation> proposal = AllocateOldestFirst(m_notes, amount().value_or(0.0));
    for (int i = 0; i < m_notes.size(); ++i) {
        double part = 0.0;
        // Each note looks up its own part in the proposal, which keeps grid row i+1 matched to
        // m_notes[i].
        for (const Allocation &allocation : proposal)
            if (allocation.interId == m_notes.at(i).interId)
                part = allocation.amount;
        m_grid->setCell(Applying, i + 1, part > 0.0 ? FormatNumber(part, m_ctx.sys.jineround) : QString());
    }
    showAllocation();
}

void TfrmReceiptEdit::clearAllocation()
{
    for (int row = 1; row < m_grid->rowCount(); ++row)
        m_grid->setCell(Applying, row, QString());
    showAllocation();
}

// The status each note will have, the totals and what stays on account.
void TfrmReceiptEdit::showAllocation()
{
    QList<Allocation> allocations;
    for (int i = 0; i < m_notes.size(); ++i) {
        const std::optional<double> part = applied(i + 1);
        // A row whose applying cell does not parse shows no status and is left out of the rest.
        m_grid->setCell(Status, i + 1, part ? NoteStatusAfter(m_notes.at(i), *part) : QString());
        if (part)
            allocations.append({m_notes.at(i).interId, *part});
    }
    m_grid->gridModel()->updateFooterSums();
    // The rest is the amount less the parts entered, and it can go negative when the parts exceed
    // the amount. SaveReceipt is what refuses an excess of more than a cent.
    if (m_notesCustomer.isEmpty())
        m_rest->setText(u"请输入客户。"_s);
    else if (m_notes.isEmpty())
        m_rest->setText(u"该客户没有未结清的送货单，收款全部留作预收。"_s);
    else
        m_rest->setText(u"未分配（留在客户账上作预收）：%1"_s.arg(
            FormatNumber(Unallocated(amount().value_or(0.0), allocations), m_ctx.sys.jineround)));
}

std::optional<double> TfrmReceiptEdit::amount() const
{
    // Text that ParseCellNumber rejects gives nullopt. Callers then use 0 for the amount, or treat
    // the cell as blank.
    const std::optional<CellNumber> number = ParseCellNumber(m_amount->text());
    if (!number)
        return std::nullopt;
    return number->value;
}

std::optional<double> TfrmReceiptEdit::applied(int row) const
{
    const std::optional<CellNumber> number = ParseCellNumber(m_grid->cell(Applying, row));
    if (!number)
        return std::nullopt;
    return number->value;
}

bool TfrmReceiptEdit::changed() const
{
    // Only the customer, amount and memo count as unsaved input. A changed date, method or split
    // alone does not bring up the prompt.
    return !m_customer->currentText().trimmed().isEmpty() || !m_amount->text().trimmed().isEmpty() ||
           !m_memo->text().trimmed().isEmpty();
}

bool TfrmReceiptEdit::save()
{
    // The open cell edit is committed and the notes are reloaded first, so a typed customer and a
    // cell still being edited are part of the save. If the customer changed, the grid gets a fresh
    // proposal before it is read.
    m_grid->commitEdit();
    loadNotesOfCustomer();
    Receipt receipt;
    receipt.customer = m_customer->currentText();
    receipt.date = m_date->date();
    receipt.amount = amount().value_or(0.0);
    receipt.method = m_method->currentText();
    receipt.memo = m_memo->text();
    QList<Allocation> allocations;
    for (int i = 0; i < m_notes.size(); ++i) {
        const std::optional<double> part = applied(i + 1);
        // A cell that does not parse stops the save and puts the cursor on it. The message counts
        // rows from 1.
        if (!part) {
            m_ctx.dialogs->message(this, u"第%1行【本次收款】必须是数字！"_s.arg(i + 1));
            m_grid->setFocus();
            m_grid->setCurrentCell(Applying, i + 1);
            return false;
        }
        allocations.append({m_notes.at(i).interId, *part});
    }
    QString refusal;
    try {
        refusal = SaveReceipt(m_ctx, receipt, allocations);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return false;
    }
    if (!refusal.isEmpty()) {
        m_ctx.dialogs->message(this, refusal);
        // Focus goes to the customer when it is blank, to the amount when it is not positive, and
        // otherwise to the notes; a missing date also lands on the notes.
        if (receipt.customer.trimmed().isEmpty())
            m_customer->setFocus();
        else if (receipt.amount <= 0.0)
            m_amount->setFocus();
        else
            m_grid->setFocus();
        return false;
    }
    // m_saved keeps the receipt as SaveReceipt filled it in, including its number, id and
    // allocated total.
    m_saved = receipt;
    l_IFOK = true;
    return true;
}

void TfrmReceiptEdit::accept()
{
    if (save())
        QDialog::accept();
}

void TfrmReceiptEdit::reject()
{
    if (changed()) {
        // Save goes through accept, so a refused save keeps the dialog open.
        switch (m_ctx.dialogs->askSave(this, u"收款单还没有保存，是否保存？"_s)) {
        case Dialogs::SaveChoice::Save:
            accept();
            return;
        case Dialogs::SaveChoice::Discard:
            break;
        case Dialogs::SaveChoice::Cancel:
            return;
        }
    }
    QDialog::reject();
}

bool TfrmReceiptEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Focus leaving the customer loads its notes, whether the box itself or its line edit had the
    // focus.
    const bool customer = watched == m_customer || watched == m_customer->lineEdit();
    if (customer && event->type() == QEvent::FocusOut)
        loadNotesOfCustomer();
    if (!isEnter(event))
        return QDialog::eventFilter(watched, event);
    if (watched != m_grid) {
        // The notes follow the customer before the focus leaves for them.
        if (customer)
            loadNotesOfCustomer();
        // From the memo, Enter jumps into the first note's applying cell. A rowCount above 1 means
        // at least one note row exists.
        if (watched == m_memo && m_grid->rowCount() > 1) {
            m_grid->setFocus(Qt::TabFocusReason);
            m_grid->setCurrentCell(Applying, 1);
        } else {
            focusNextChild();
        }
        // Enter is consumed here, so it does not reach the dialog's default-button handling.
        return true;
    }
    // In the notes Enter goes down the column, and from the last note to "保存".
    const int row = m_grid->currentRow();
    // Within the notes, Enter moves down one row. On the last note row, or with no current note,
    // it goes to Save.
    if (row >= 1 && row + 1 < m_grid->rowCount())
        m_grid->setCurrentCell(Applying, row + 1);
    else
        m_save->setFocus(Qt::TabFocusReason);
    return true;
}
