/*
 * Shows what each customer owes at a cut-off date: a balance and four ageing columns from
 * ReceivablesAt, with footer totals. search() records the date it listed in m_shownDate, which the
 * export name and the statement range use afterwards. A double-click, Enter on the grid, or the
 * statement button all call openStatement with a grid row. openStatement hands that row's customer
 * and a range ending at the shown date to the opener from setStatementOpener, and it does nothing
 * when no opener is set.
 */
#include "tfrmreceivables.h"

#include "accounts/balances.h"
#include "accounts/receipts.h"
#include "core/appcontext.h"
#include "reports/ui/reportgrid.h"
#include "widgets/datagrid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"  应收账款"_s;
constexpr int kMinimumWidth = 794;
// The drill-down shows the days the ageing columns count, up to the date.
constexpr int kStatementDays = 90;

// Six columns: the customer, then five money columns with footer sums. rowOf appends every ageing
// value after the balance, so the cells line up only while ageing holds four values.
QList<ReportColumn> receivableColumns()
{
    ReportColumn customer;
    customer.header = u"客户"_s;
    customer.footerCaption = true;
    QList<ReportColumn> columns{customer};
    for (const QString &header : {u"应收余额"_s, u"0-30天"_s, u"31-60天"_s, u"61-90天"_s, u"超过90天"_s}) {
        ReportColumn money;
        money.header = header;
        money.value = ReportValue::Amount;
        money.footerSum = true;
        columns << money;
    }
    return columns;
}

ReportRow rowOf(const Receivable &receivable)
{
    ReportRow row{receivable.customer, receivable.balance};
    for (const double part : receivable.ageing)
        row << part;
    return row;
}

} // namespace

TfrmReceivables::TfrmReceivables(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(u"TfrmReceivables"_s);
    setWindowTitle(kTitle.trimmed());
    setMinimumWidth(kMinimumWidth);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"advgrid"_s);
    SetUpReportGrid(*m_grid, true);
    m_grid->installEventFilter(this);
    // The clicked column is ignored; any cell of a row opens that row's customer.
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int, int row) { openStatement(row); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitlePanel());
    layout->addWidget(buildStrip());
    layout->addWidget(m_grid, 1);

    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    // Find moves focus to the cut-off date, the only search field here.
    connect(find, &QShortcut::activated, this, [this] { m_date->setFocus(Qt::ShortcutFocusReason); });
}

QWidget *TfrmReceivables::buildTitlePanel()
{
    auto *panel = new QWidget(this);
    auto *title = new QLabel(kTitle, panel);
    title->setObjectName(u"ltitle"_s);
    QFont big = title->font();
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);

    m_date = NewReportDateEdit(panel);
    m_date->setObjectName(u"dtpdate"_s);
    m_date->installEventFilter(this);
    auto *dateLabel = new QLabel(u"截止日期(&T):"_s, panel);
    dateLabel->setBuddy(m_date);
    m_search = new QPushButton(u"查询(&F)"_s, panel);
    m_search->setObjectName(u"btnSearch"_s);
    connect(m_search, &QPushButton::clicked, this, &TfrmReceivables::search);

    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 10, 8, 10);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(dateLabel);
    row->addWidget(m_date);
    row->addWidget(m_search);
    return panel;
}

QWidget *TfrmReceivables::buildStrip()
{
    auto *strip = new QWidget(this);
    m_export = new QPushButton(u"导出(&E)"_s, strip);
    m_export->setObjectName(u"btnExport"_s);
    connect(m_export, &QPushButton::clicked, this, &TfrmReceivables::exportGrid);
    auto *statement = new QPushButton(u"对账单(&D)"_s, strip);
    statement->setObjectName(u"btnStatement"_s);
    // Uses the grid's current row, so with no current data row openStatement's guard makes this do
    // nothing.
    connect(statement, &QPushButton::clicked, this, [this] { openStatement(m_grid->currentRow()); });
    auto *hint = new QLabel(u"余额按未收回的送货日期账龄分段；回车或双击客户打开其对账单。"_s, strip);

    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 3, 8, 3);
    row->addWidget(m_export);
    row->addWidget(statement);
    row->addSpacing(16);
    row->addWidget(hint);
    row->addStretch();
    return strip;
}

void TfrmReceivables::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Only the first show sets the date to today and searches. Later shows keep the chosen date.
    m_date->setDate(m_ctx.clock->today());
    search();
    m_grid->setFocus();
}

void TfrmReceivables::search()
{
    const QDate date = m_date->date();
    m_grid->gridModel()->clear();
    RunReportSearch(m_ctx, this, m_search, kTitle, [&] {
        QList<ReportRow> rows;
        for (const Receivable &receivable : ReceivablesAt(m_ctx.db(), date))
            rows << rowOf(receivable);
        const QList<ReportColumn> columns = receivableColumns();
        ShowReportRows(*m_grid, columns, rows, m_ctx.sys, true);
        // Money totals are written like the amounts above them.
        GridModel *model = m_grid->gridModel();
        // Grid columns are numbered from 1 and column 1 is the customer, so columns 2 to 6 all get
        // money footer sums.
        for (int col = 2; col <= columns.size(); ++col)
            model->setFooterSum(col, m_ctx.sys.jineround);
        model->updateFooterSums();
        // Set together with the rows, so the export name and the statement range describe what is
        // listed.
        m_shownDate = date;
    });
    m_grid->setCurrentRow(1);
}

void TfrmReceivables::exportGrid()
{
    // The file is named after the listed date, not the date edit's current value.
    ExportReport(m_ctx, this, *m_grid, m_export, kReceiptExport,
                 u"应收账款(%1)"_s.arg(DateText(m_shownDate)), kTitle);
}

void TfrmReceivables::openStatement(int row)
{
    // Row 0, rows past the end and a missing opener all open nothing.
    if (row < 1 || row >= m_grid->rowCount() || !m_openStatement)
        return;
    // Column 1 is the customer; a row with an empty name opens nothing.
    const QString customer = m_grid->cell(1, row);
    if (customer.isEmpty())
        return;
    m_openStatement(m_ctx, this, customer, {m_shownDate.addDays(-kStatementDays), m_shownDate});
}

bool TfrmReceivables::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the grid opens the current row's statement; Enter in the date edit runs search.
    // Both are consumed.
    if (IsEnterKey(event)) {
        if (watched == m_grid)
            openStatement(m_grid->currentRow());
        else
            search();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
