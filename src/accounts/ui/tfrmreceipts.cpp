/*
 * Lists the receipts of a date range whose text holds the search words, in a grid with a hidden ID
 * column and footer totals, and is where receipts are added, deleted, exported and printed.
 * search() clears the grid, loads rows through RunReportSearch and records the range and words it
 * listed in m_listedRange and m_listedWords. printList and listName use those recorded values, not
 * the date edits, which may have changed since. Rows are read through receiptOfRow, which returns
 * 0 for row 0 and for rows past the end. The event filter turns Delete on the grid into
 * deleteReceipt, and Enter in the search box or the date edits into search.
 */
#include "tfrmreceipts.h"

#include "accounts/ui/tfrmreceiptedit.h"
#include "core/appcontext.h"
#include "printing/listreport.h"
#include "printing/ui/reportoutput.h"
#include "reports/ui/reportgrid.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"
#include "widgets/mnemonics.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The leading spaces show only on the title label; the window title, the print title and the log
// entry use the trimmed text.
const QString kTitle = u"  收款单"_s;
constexpr int kMinimumWidth = 794;
// Grid columns are numbered from 1, in the order of receiptColumns. Offsets from here reach the
// other fields: +1 is the bill number, +3 the customer and +4 the amount.
constexpr int kIdColumn = 1; // hidden: the receipt's FItemID

// Only amount columns get a footer sum, so the total row adds money and nothing else.
ReportColumn receiptColumn(const QString &header, ReportValue value = ReportValue::Text)
{
    ReportColumn column;
    column.header = header;
    column.value = value;
    column.footerSum = value == ReportValue::Amount;
    return column;
}

// The order here must match rowOf, cell for cell, across ten columns: ID, number, date, customer,
// amount, allocated, unallocated, method, memo and maker. The ID column stays hidden, and the
// bill-number column carries the footer caption.
QList<ReportColumn> receiptColumns()
{
    QList<ReportColumn> columns{receiptColumn(u"ID"_s), receiptColumn(u"收款单号"_s)};
    columns[0].hidden = true;
    columns[1].footerCaption = true;
    for (const QString &header : {u"收款日期"_s, u"客户名称"_s})
        columns << receiptColumn(header);
    for (const QString &header : {u"收款金额"_s, u"已分配"_s, u"未分配(预收)"_s})
        columns << receiptColumn(header, ReportValue::Amount);
    for (const QString &header : {u"收款方式"_s, u"备注"_s, u"制单人"_s})
        columns << receiptColumn(header);
    return columns;
}

// The list as the grid shows it: its visible columns in their order, its rows in their order, its
// summed columns totalled in the footer's pattern.
ListReport listOfGrid(const DataGrid &grid)
{
    GridModel &model = *grid.gridModel();
    model.finishLoading();
    ListReport list;
    // Each row's cells are taken in this same column list and order, so every row lines up with
    // list.columns.
    const QList<int> shown = ShownExportedColumns(grid);
    for (const int col : shown) {
        const GridColumn &column = model.column(col);
        list.columns.push_back({.caption = column.caption,
                                .align = column.alignment.value_or(Qt::AlignLeft),
                                .sum = column.sumPattern.has_value(),
                                .pattern = column.sumPattern.value_or(QString())});
    }
    // Row 0 is not copied; only rows 1 to rowCount()-1 become print rows.
    for (int row = 1; row < grid.rowCount(); ++row) {
        QVariantList cells;
        for (const int col : shown)
            cells << grid.cell(col, row);
        list.rows.push_back(cells);
    }
    return list;
}

// The unallocated cell is derived from the other two, not stored. For example, 500 received with
// 320 applied to notes gives 180.
ReportRow rowOf(const Receipt &receipt)
{
    return {QString::number(receipt.itemId), receipt.billNo, DateText(receipt.date), receipt.customer,
            receipt.amount, receipt.allocated, receipt.amount - receipt.allocated, receipt.method,
            receipt.memo, receipt.maker};
}

} // namespace

// m_printer owns the default output, and m_output points at it until setReportOutput replaces it.
// printList always goes through m_output.
TfrmReceipts::TfrmReceipts(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_printer(std::make_unique<PrinterOutput>(*ctx.dialogs))
{
    m_output = m_printer.get();
    setObjectName(u"TfrmReceipts"_s);
    setWindowTitle(kTitle.trimmed());
    setMinimumWidth(kMinimumWidth);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"advgrid"_s);
    SetUpReportGrid(*m_grid, true);
    // Lets eventFilter catch the Delete key on the grid.
    m_grid->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitlePanel());
    layout->addWidget(buildStrip());
    layout->addWidget(m_grid, 1);

    // The shortcut only fires while focus is inside this widget. It selects the old words so that
    // typing replaces them.
    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_searchEdit->setFocus(Qt::ShortcutFocusReason);
        m_searchEdit->selectAll();
    });
}

TfrmReceipts::~TfrmReceipts() = default;

QWidget *TfrmReceipts::buildTitlePanel()
{
    auto *panel = new QWidget(this);
    auto *title = new QLabel(kTitle, panel);
    title->setObjectName(u"ltitle"_s);
    QFont big = title->font();
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);

    m_searchEdit = new QLineEdit(panel);
    m_searchEdit->setObjectName(u"edsearchcontent"_s);
    m_searchEdit->setMinimumWidth(260);
    m_searchEdit->setPlaceholderText(u"单号、客户、方式、备注……多个词用空格分开"_s);
    // Enter here is caught by eventFilter and runs search.
    m_searchEdit->installEventFilter(this);
    auto *searchLabel = new QLabel(u"检索内容(&J):"_s, panel);
    searchLabel->setBuddy(m_searchEdit);

    auto *quickDates = new QPushButton(u"快捷日期(&Q)"_s, panel);
    auto *quickMenu = new QMenu(quickDates);
    const QList<QuickDate> items = QuickDates();
    // The item is captured by value, so each menu action applies its own quick date. Its index
    // numbers the caption.
    for (int i = 0; i < items.size(); ++i) {
        const QuickDate item = items.at(i);
        quickMenu->addAction(NumberedCaption(QuickDateCaption(item), i), this, [this, item] { applyQuickDate(item); });
    }
    quickDates->setMenu(quickMenu);
    m_from = NewReportDateEdit(panel);
    m_from->setObjectName(u"dtpfrom"_s);
    m_to = NewReportDateEdit(panel);
    m_to->setObjectName(u"dtpto"_s);
    // Enter in either date edit also runs search.
    for (QDateEdit *date : {m_from, m_to})
        date->installEventFilter(this);
    m_search = new QPushButton(u"查找(刷新)(&F)"_s, panel);
    m_search->setObjectName(u"btnSearch"_s);
    connect(m_search, &QPushButton::clicked, this, &TfrmReceipts::search);

    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 10, 8, 10);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(searchLabel);
    row->addWidget(m_searchEdit);
    row->addWidget(quickDates);
    row->addWidget(new QLabel(u"从"_s, panel));
    row->addWidget(m_from);
    row->addWidget(new QLabel(u"到"_s, panel));
    row->addWidget(m_to);
    row->addWidget(m_search);
    return panel;
}

QWidget *TfrmReceipts::buildStrip()
{
    auto *strip = new QWidget(this);
    auto *add = new QPushButton(u"新增(&N)"_s, strip);
    add->setObjectName(u"btnNew"_s);
    auto *remove = new QPushButton(u"删除(&D)"_s, strip);
    remove->setObjectName(u"btnDelete"_s);
    m_export = new QPushButton(u"导出(&E)"_s, strip);
    m_export->setObjectName(u"btnExport"_s);
    m_print = new QPushButton(u"打印(&P)"_s, strip);
    m_print->setObjectName(u"btnPrint"_s);
    // Printing stays off until a search lists at least one receipt.
    m_print->setEnabled(false);
    add->setToolTip(u"Ctrl+N"_s);
    AddShortcut(add, QKeySequence::New);
    connect(add, &QPushButton::clicked, this, &TfrmReceipts::newReceipt);
    connect(remove, &QPushButton::clicked, this, &TfrmReceipts::deleteReceipt);
    connect(m_export, &QPushButton::clicked, this, &TfrmReceipts::exportGrid);
    connect(m_print, &QPushButton::clicked, this, &TfrmReceipts::printList);

    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 3, 8, 3);
    for (QPushButton *button : {add, remove, m_export, m_print})
        row->addWidget(button);
    row->addStretch();
    return strip;
}

DateRange TfrmReceipts::dateRange() const
{
    return DateRangeOf(m_from, m_to);
}

void TfrmReceipts::setDateRange(const DateRange &range)
{
    SetDateRange(m_from, m_to, range);
}

// The m_shown guard means only the first show sets this month and searches. Later shows keep the
// user's range and words.
void TfrmReceipts::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    setDateRange(QuickDateRange(QuickDate::ThisMonth, m_ctx.clock->today()));
    search();
    m_searchEdit->setFocus();
}

void TfrmReceipts::search()
{
    const DateRange range = dateRange();
    // When the range is refused, the grid and the listed range and words keep their previous
    // values.
    if (!m_ctx.dialogs->acceptDateRange(this, range.from, range.to))
        return;
    const QString words = m_searchEdit->text();
    m_grid->gridModel()->clear();
    // The listed range and words are set inside the lambda, together with the rows they describe.
    RunReportSearch(m_ctx, this, m_search, kTitle, [&] {
        QList<ReportRow> rows;
        for (const Receipt &receipt : ListReceipts(m_ctx.db(), range.from, range.to, words))
            rows << rowOf(receipt);
        const QList<ReportColumn> columns = receiptColumns();
        ShowReportRows(*m_grid, columns, rows, m_ctx.sys, false);
        // Money totals are written like the amounts above them.
        GridModel *model = m_grid->gridModel();
        // Grid column col holds columns.at(col - 1). So the amount entries at indexes 4, 5 and 6
        // get footer sums in grid columns 5, 6 and 7, rounded by sys.jineround.
        for (int col = 1; col <= columns.size(); ++col)
            if (columns.at(col - 1).footerSum)
                model->setFooterSum(col, m_ctx.sys.jineround);
        model->updateFooterSums();
        m_listedRange = range;
        // The words are kept simplified for the print subtitle. For example, "  cash   May " is
        // kept as "cash May".
        m_listedWords = words.simplified();
    });
    m_grid->setCurrentRow(1);
    // Row 1 holds an ID only when the search found a receipt, so an empty list disables Print.
    m_print->setEnabled(receiptOfRow(1) != 0);
}

void TfrmReceipts::applyQuickDate(QuickDate item)
{
    setDateRange(QuickDateRange(item, m_ctx.clock->today()));
    search();
}

void TfrmReceipts::newReceipt()
{
    // The permission is checked before the dialog opens, so a user without it never enters a
    // receipt.
    if (!RequirePermission(m_ctx, this, kReceiptEdit))
        return;
    TfrmReceiptEdit dialog(m_ctx, this);
    dialog.exec();
    // l_IFOK is set only when the dialog saved a receipt.
    if (!dialog.l_IFOK)
        return;
    // The new receipt is shown even when its date lies outside the range.
    const DateRange range = dateRange();
    const QDate date = dialog.saved().date;
    // Only the side the date lies beyond is moved. For example, a range from the 10th to the 20th
    // with a receipt dated the 5th becomes the 5th to the 20th.
    if (date < range.from || date > range.to)
        setDateRange({std::min(date, range.from), std::max(date, range.to)});
    // Clearing the words keeps them from filtering out the new receipt.
    m_searchEdit->clear();
    search();
    // The selection is made after search, which puts the current row back on 1. Nothing is
    // selected if the ID is not listed.
    selectReceipt(dialog.saved().itemId);
    m_grid->setFocus();
}

void TfrmReceipts::deleteReceipt()
{
    const int row = m_grid->currentRow();
    const qint64 itemId = receiptOfRow(row);
    // An empty grid or the header row gives 0 here, so the message comes before any permission
    // check.
    if (itemId == 0) {
        m_ctx.dialogs->message(this, u"请先选择要删除的收款单。"_s);
        return;
    }
    if (!RequirePermission(m_ctx, this, kReceiptDelete))
        return;
    // The question names the bill number, customer and amount from grid columns 2, 4 and 5 of the
    // current row. The default answer is No.
    const QString question = u"确定要删除收款单【%1】（%2，%3元）吗？它分配到的送货单将恢复为未收。"_s.arg(
        m_grid->cell(kIdColumn + 1, row), m_grid->cell(kIdColumn + 3, row), m_grid->cell(kIdColumn + 4, row));
    if (!m_ctx.dialogs->question(this, question, Dialogs::Answer::No))
        return;
    // When the database refuses, the message is shown and the grid is left as listed, without a
    // new search.
    try {
        DeleteReceipt(m_ctx, itemId);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    search();
    // Keeps the cursor on the same row, or on the last one if the list got shorter. For example,
    // deleting row 5 of 5 leaves rowCount() at 5, so row 4 is chosen.
    m_grid->setCurrentRow(std::min(row, m_grid->rowCount() - 1));
    m_grid->setFocus();
}

void TfrmReceipts::exportGrid()
{
    // Export uses the same permission as printing and names the file after the listed range.
    ExportReport(m_ctx, this, *m_grid, m_export, kReceiptExport, listName(), kTitle);
}

void TfrmReceipts::printList()
{
    // Nothing happens without a listed receipt or the export permission.
    if (receiptOfRow(1) == 0 || !RequirePermission(m_ctx, this, kReceiptExport))
        return;
    ListReport list = listOfGrid(*m_grid);
    list.title = kTitle.trimmed();
    // The subtitle describes the receipts actually listed, which the date edits may no longer
    // show.
    list.subtitle = u"%1 至 %2"_s.arg(DateText(m_listedRange.from), DateText(m_listedRange.to));
    if (!m_listedWords.isEmpty())
        list.subtitle += u"　检索内容：%1"_s.arg(m_listedWords);
    list.documentName = listName();
    QApplication::setOverrideCursor(Qt::WaitCursor); // thousands of receipts take a moment to lay out
    const PreparedReport report = MakeListReport(list).prepare();
    QApplication::restoreOverrideCursor();
    // A log entry is written only when the preview reports that it printed.
    if (m_output->preview(report, PrinterSetup{}, this) == PrintOutcome::Printed)
        m_ctx.log(kTitle.trimmed(), u"打印"_s, u"报表打印"_s);
    m_grid->setFocus();
}

QString TfrmReceipts::listName() const
{
    // Built from m_listedRange, so the file or job name matches the rows, not the current date
    // edits.
    return u"收款单(%1至%2)"_s.arg(DateText(m_listedRange.from), DateText(m_listedRange.to));
}

qint64 TfrmReceipts::receiptOfRow(int row) const
{
    // Row 0, rows past the end and cells that are not numbers all give 0, which callers treat as
    // no receipt.
    if (row < 1 || row >= m_grid->rowCount())
        return 0;
    return m_grid->cell(kIdColumn, row).toLongLong();
}

void TfrmReceipts::selectReceipt(qint64 itemId)
{
    // Scans the data rows one by one and stops at the first match. It leaves the current row
    // unchanged when no row holds the ID.
    for (int row = 1; row < m_grid->rowCount(); ++row)
        if (receiptOfRow(row) == itemId) {
            m_grid->setCurrentRow(row);
            m_grid->scrollTo(m_grid->currentIndex());
            return;
        }
}

bool TfrmReceipts::eventFilter(QObject *watched, QEvent *event)
{
    // Delete on the grid is consumed here so that the grid itself does not handle it.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteReceipt();
        return true;
    }
    // Enter in the search box or a date edit runs search and is consumed. It does not go on to the
    // grid or any other handler.
    if (watched != m_grid && IsEnterKey(event)) {
        search();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
