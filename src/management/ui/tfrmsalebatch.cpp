/*
 * Builds the shared batch dialog and its two forms: one prints the ticked bills, the other gives
 * them a chosen status. SaleBatchWindow lays out the search box, the date range and a grid in
 * which column 1 holds each bill's id and column 2 is its editable tick. search() fills that grid
 * from the statement the subclass's query() returns. The first showing loads customer names and
 * runs the first search, so an opener's setDates() must come before exec() to shape that search.
 * checkedBills() turns the ticks back into ids for printing or status changes, and both of those
 * end with a fresh search.
 */
#include "management/ui/tfrmsalebatch.h"
#include "listwindowparts.h"

#include "billing/billstatus.h"
#include "billing/salebillprinting.h"
#include "billing/ui/tfrmsalebill.h"
#include "core/appcontext.h"
#include "core/database.h"
#include "printing/ui/billprinting.h"
#include "printing/ui/reportoutput.h"
#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/formkeys.h"
#include "widgets/gridexport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Grid positions of the bill id and the tick, matching the order of batchColumns(): index 1 is
// "FInterID" and index 2 is "选择".
constexpr int kIdCol = 1;
constexpr int kCheckCol = 2;
// Codes given to RequirePermission before opening a bill, printing and exporting.
constexpr int kOpenPermission = 110210;
constexpr int kPrintPermission = 110213;
constexpr int kExportPermission = 115013;

// The eleven columns of the batch grid. Column 0 has no caption, and only the tick column can be
// edited.
QList<GridColumn> batchColumns()
{
    const auto column = [](const QString &caption,
                           Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        GridColumn c;
        c.caption = caption;
        c.alignment = alignment;
        return c;
    };
    QList<GridColumn> columns{column({}, Qt::AlignCenter),
                              column(u"FInterID"_s),
                              column(u"选择"_s, Qt::AlignCenter),
                              column(u"日期"_s),
                              column(u"单号"_s),
                              column(u"状态"_s, Qt::AlignCenter),
                              column(u"客户名称"_s),
                              column(u"数量"_s, Qt::AlignRight | Qt::AlignVCenter),
                              column(u"单位"_s, Qt::AlignCenter),
                              column(u"金额"_s, Qt::AlignRight | Qt::AlignVCenter),
                              column(u"备注"_s)};
    columns[kCheckCol].editable = true;
    columns[kCheckCol].editor = GridEditor::CheckBox;
    // Column 5 carries the footer row's caption. search() writes the quantity and amount totals
    // under columns 7 and 9 of a fresh copy of this list.
    columns[5].footer = u"合计"_s;
    return columns;
}

// With addMonths(1).addDays(-1) this gives a whole month: a day in a 30-day month yields the 1st
// to the 30th.
QDate monthStart(const QDate &day)
{
    return QDate(day.year(), day.month(), 1);
}

} // namespace

SaleBatchWindow::SaleBatchWindow(AppContext &ctx, const QString &searchCaption, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    m_search = new QComboBox(this);
    m_search->setEditable(true);
    // Text the clerk types stays in currentText() for query() without being added to the name
    // list.
    m_search->setInsertPolicy(QComboBox::NoInsert);
    m_search->setMinimumWidth(220);
    m_dtpfrom = new QDateEdit(this);
    m_dtpto = new QDateEdit(this);
    for (QDateEdit *date : {m_dtpfrom, m_dtpto}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    const QDate today = ctx.clock->today();
    // The default range is the whole current month; setDates() from the opener replaces it before
    // the first search.
    setDates(monthStart(today), monthStart(today).addMonths(1).addDays(-1));

    auto *find = new QPushButton(u"查找(刷新)(&F)"_s, this);
    auto *all = new QPushButton(u"全选(&A)"_s, this);
    auto *none = new QPushButton(u"取消(&U)"_s, this);
    m_export = new QPushButton(u"导出(&E)"_s, this);
    m_filters = new QHBoxLayout;
    m_filters->addWidget(new QLabel(searchCaption, this));
    m_filters->addWidget(m_search, 1);
    m_filters->addWidget(new QLabel(u"日期:   从"_s, this));
    m_filters->addWidget(m_dtpfrom);
    m_filters->addWidget(new QLabel(u"到"_s, this));
    m_filters->addWidget(m_dtpto);
    m_filters->addWidget(find);
    m_commands = new QHBoxLayout;
    m_commands->addWidget(all);
    m_commands->addWidget(none);
    m_commands->addStretch(1);

    m_grid = new DataGrid(this);
    m_grid->setRowSelect(true);
    m_grid->setFooterVisible(true);
    // Columns with no rows, so the header is there before the first search fills the grid.
    m_grid->gridModel()->setContent(batchColumns(), {});
    // Only the tick column is marked editable in batchColumns(), so that is where the grid takes
    // input.
    m_grid->setEditable(true);
    // Tab goes from the search to the list it gives, where Space ticks a bill.
    setTabOrder(find, m_grid);

    // The band starts empty; setTitles() fills it, and title() reads it back as the name written
    // to the log.
    m_title = TitleBand(QString(), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addLayout(m_filters);
    layout->addLayout(m_commands);
    layout->addWidget(m_grid, 1);
    resize(900, 560);

    connect(find, &QPushButton::clicked, this, &SaleBatchWindow::search);
    connect(all, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(m_export, &QPushButton::clicked, this, &SaleBatchWindow::exportGrid);
    // Return in the combo's line edit runs the same search as the button.
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this, &SaleBatchWindow::search);
    // Enter in the search box searches, and nothing else: no button of the window is the dialog's
    // default, which Enter would press as well (全选 would tick every bill).
    for (QPushButton *button : {find, all, none, m_export})
        button->setAutoDefault(false);
}

void SaleBatchWindow::setTitles(const QString &caption, const QString &title)
{
    setWindowTitle(caption);
    m_title->setText(title);
}

QString SaleBatchWindow::title() const
{
    return m_title->text();
}

void SaleBatchWindow::setDates(const QDate &from, const QDate &to)
{
    m_dtpfrom->setDate(from);
    m_dtpto->setDate(to);
}

void SaleBatchWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends showEvent on every showing; only the first loads names and searches. Subclass
    // constructors have already put their buttons in the command bar, so adding export here places
    // it after them.
    if (m_shown)
        return;
    m_shown = true;
    // The export button sits last, after the window's own commands.
    m_commands->addWidget(m_export);
    try {
        m_search->addItems(BillCustomerNames(m_ctx.db()));
        // Index -1 leaves the box empty, so the first search is not narrowed to the first customer
        // in the list. A failed name load is reported, and the search still runs.
        m_search->setCurrentIndex(-1);
    } catch (const DatabaseError &error) {
        showError(error.text());
    }
    search();
    m_search->setFocus();
}

void SaleBatchWindow::search()
{
    // When acceptDateRange refuses the range, the grid keeps its previous rows.
    if (!m_ctx.dialogs->acceptDateRange(this, m_dtpfrom->date(), m_dtpto->date()))
        return;
    try {
        const std::vector<BatchBill> bills = ReadBatchBills(m_ctx.db(), query(), m_ctx.sys);
        std::vector<GridRow> rows;
        rows.reserve(bills.size());
        // Each bill becomes one row: column 0 and the unit column are blank, the tick starts at
        // "0", and return bills take kReturnTextColour.
        for (const BatchBill &bill : bills)
            rows.push_back({GridRowCells(QStringList{QString(), QString::number(bill.interId), u"0"_s,
                                                     bill.date, bill.billNo, bill.status, bill.customer,
                                                     bill.qty, QString(), bill.amount, bill.memo}),
                            {},
                            bill.kind == BillKind::Return ? kReturnTextColour : QColor(),
                            {}});
        // A fresh column list each time, so the footer totals come only from the bills just read.
        QList<GridColumn> columns = batchColumns();
        const auto [qty, amount] = BatchTotals(bills, m_ctx.sys);
        columns[7].footer = qty;
        columns[9].footer = amount;
        m_grid->gridModel()->setContent(columns, std::move(rows));
        // One width per column of batchColumns(), eleven in all. Column 0 is skipped by the loop
        // starting at 1.
        const int widths[] = {0, 0, 40, 90, 130, 60, 200, 90, 0, 100, 160};
        for (int col = 1; col < m_grid->colCount(); ++col)
            m_grid->setColWidth(col, widths[col]);
        // Bill rows start at 1 here, as in checkAll() and checkedBills().
        m_grid->setCurrentCell(kCheckCol, 1); // Tab to the list, Space ticks the first bill

        // The query is logged only when it succeeded; a DatabaseError skips this line.
        m_ctx.log(title(), u"查询"_s, u"报表查询"_s);
    } catch (const DatabaseError &error) {
        showError(error.text());
    }
}

void SaleBatchWindow::checkAll(bool checked)
{
    // Writes the same "1"/"0" text the check-box editor stores, for every bill row.
    for (int row = 1; row < m_grid->rowCount(); ++row)
        m_grid->setCell(kCheckCol, row, checked ? u"1"_s : u"0"_s);
}

QList<qint64> SaleBatchWindow::checkedBills() const
{
    QList<qint64> ids;
    // A row counts only when its tick is exactly "1" and its id parses above 0. An empty or
    // non-numeric id parses as 0 and is skipped.
    for (int row = 1; row < m_grid->rowCount(); ++row)
        if (m_grid->cell(kCheckCol, row) == u"1" && m_grid->cell(kIdCol, row).toLongLong() > 0)
            ids << m_grid->cell(kIdCol, row).toLongLong();
    return ids;
}

void SaleBatchWindow::exportGrid()
{
    if (!RequirePermission(m_ctx, this, kExportPermission))
        return;
    // The button stays disabled for the length of the export and is enabled again whatever the
    // result.
    m_export->setEnabled(false);
    // The export title is the trimmed search text followed by the range: " A " gives "A(from至to)"
    // with both dates as yyyy-MM-dd, and an empty box gives only the bracketed range.
    const QString title = m_search->currentText().trimmed() + u'(' +
                          m_dtpfrom->date().toString(u"yyyy-MM-dd"_s) + u"至"_s +
                          m_dtpto->date().toString(u"yyyy-MM-dd"_s) + u')';
    // The log is written only when ExportGridToExcel reports success.
    if (ExportGridToExcel(m_ctx, *m_grid, {QString(), title}, this))
        m_ctx.log(this->title(), u"导出"_s, u"报表数据导出"_s);
    m_export->setEnabled(true);
}

void SaleBatchWindow::showError(const QString &text)
{
    m_ctx.dialogs->message(this, text, Dialogs::Icon::Error);
}

// ---- 批量打印 ----

TfrmSaleBatch::TfrmSaleBatch(AppContext &ctx, QWidget *parent)
    : SaleBatchWindow(ctx, u"客户名称:"_s, parent), m_printer(std::make_unique<PrinterOutput>(*ctx.dialogs))
{
    // The window's own printer is the output unless setReportOutput() replaces it. m_printer keeps
    // that default alive as long as the window.
    m_output = m_printer.get();
    setTitles(u"批量打印"_s, u"批量打印 - 送货单"_s);
    auto *print = new QPushButton(u"批量打印(&P)"_s, this);
    print->setAutoDefault(false);
    // Print goes after 全选 and 取消; showEvent later adds 导出 after it.
    commandBar()->addWidget(print);
    connect(print, &QPushButton::clicked, this, &TfrmSaleBatch::printChecked);
    connect(grid(), &DataGrid::cellDoubleClicked, this, [this](int col, int row) {
        // A double-click on the tick column only toggles the tick and does not open the bill.
        if (col != kCheckCol)
            openBill(row);
    });
}

TfrmSaleBatch::~TfrmSaleBatch() = default;

BoundSql TfrmSaleBatch::query() const
{
    return BatchPrintQuery(m_dtpfrom->date(), m_dtpto->date(), m_search->currentText());
}

void TfrmSaleBatch::printChecked()
{
    if (!RequirePermission(m_ctx, this, kPrintPermission))
        return;
    const QList<qint64> bills = checkedBills();
    // Stops here with a message when no row is both ticked and holding a positive id.
    if (bills.isEmpty()) {
        m_ctx.dialogs->message(this, u"您还没有选择批量打印的单据！"_s, Dialogs::Icon::Information);
        return;
    }
    try {
        const PermissionCheck permission = [this](int code) {
            return CheckPermission(m_ctx.db(), m_ctx.sys, code);
        };
        // The permission lambda lets printing check further codes against the database for the
        // current user.
        PrintSaleBills(m_ctx, *m_output, permission, SaleBillPrinting(), bills, this);
        m_ctx.log(title(), u"打印"_s, u"批量打印"_s);
    } catch (const DatabaseError &error) {
        showError(error.text());
    }
    // Runs whether printing succeeded or threw, so the grid shows what the database holds
    // afterwards.
    search();
}

void TfrmSaleBatch::openBill(int row)
{
    const QString id = grid()->cell(kIdCol, row);
    // A row without a positive id returns before RequirePermission is consulted.
    if (id.toLongLong() <= 0 || !RequirePermission(m_ctx, this, kOpenPermission))
        return;
    TfrmSaleBill window(m_ctx, this);
    window.l_InterID = id;
    // exec() blocks until the bill window closes; the search then shows any change made in it.
    window.exec();
    search();
}

// ---- 批量更改送货单状态 ----

TfrmSaleBatchUpdateStatus::TfrmSaleBatchUpdateStatus(AppContext &ctx, QWidget *parent)
    : SaleBatchWindow(ctx, u"检索内容:"_s, parent)
{
    setTitles(u"批量更改送货单状态"_s, u"批量更改送货单状态"_s);
    const BillKindChoice kinds = MakeBillKindChoice(this);
    m_kinds = kinds.box;
    // After the search box: what is looked for, then where.
    filterBar()->insertWidget(2, kinds.label);
    filterBar()->insertWidget(3, m_kinds);
    setTabOrder(m_search, m_kinds);
    setTabOrder(m_kinds, m_dtpfrom);
    // activated fires on the clerk's own choice, not on programmatic changes, and re-lists with
    // the new kinds.
    connect(m_kinds, &QComboBox::activated, this, &SaleBatchWindow::search);
    commandBar()->addSpacing(16);
    commandBar()->addWidget(new QLabel(u"选择状态:"_s, this));
    auto *group = new QButtonGroup(this);
    // One radio button per status in a QButtonGroup, which is exclusive by default, so at most one
    // can be checked.
    for (const QString &status : BatchStatuses()) {
        auto *button = new QRadioButton(status, this);
        group->addButton(button);
        commandBar()->addWidget(button);
        m_statuses << button;
    }
    auto *change = new QPushButton(u"批量更改状态(&S)"_s, this);
    change->setAutoDefault(false);
    commandBar()->addWidget(change);
    connect(change, &QPushButton::clicked, this, &TfrmSaleBatchUpdateStatus::changeChecked);
}

BoundSql TfrmSaleBatchUpdateStatus::query() const
{
    return BatchStatusQuery(m_ctx.db(), m_dtpfrom->date(), m_dtpto->date(), m_search->currentText(),
                            ChosenBillKinds(m_kinds));
}

void TfrmSaleBatchUpdateStatus::changeChecked()
{
    QString status;
    // Takes the text of the checked button; with none checked, status stays empty and the check
    // below stops.
    for (const QRadioButton *button : std::as_const(m_statuses))
        if (button->isChecked())
            status = button->text();
    if (status.isEmpty()) {
        m_ctx.dialogs->message(this, u"请选择一种状态，才能开始更新操作！"_s, Dialogs::Icon::Information);
        return;
    }
    try {
        const QList<qint64> bills = checkedBills();
        // The decision is made before anything is written. A refusal ends here, and a question
        // defaults to No, so changes happen only on an explicit yes.
        const BillStatusDecision decision = DecideBatchStatus(m_ctx.db(), bills, status);
        if (decision.refused()) {
            m_ctx.dialogs->message(this, decision.refusal, Dialogs::Icon::Information);
            return;
        }
        if (!decision.question.isEmpty() && !m_ctx.dialogs->question(this, decision.question, Dialogs::Answer::No))
            return;
        // A non-empty result is a refusal text from the change itself, shown to the clerk.
        const QString refusal = ChangeBatchStatus(m_ctx.db(), bills, status);
        if (!refusal.isEmpty())
            m_ctx.dialogs->message(this, refusal, Dialogs::Icon::Information);
    } catch (const DatabaseError &error) {
        showError(error.text());
    }
    // Reached after a change or a database error. A refusal or a declined question returns earlier
    // and leaves the grid as it was.
    search();
}
