/*
 * Builds and runs one sales summary window. The title panel holds the filter boxes, a returns
 * checkbox, quick dates, the date range and the search button; a strip below holds export and the
 * chart toggle; a stacked page shows either the grid or the chart. On first show the filter boxes
 * are filled and a search runs over the default range. Each search stores its rows and the range,
 * filters and bills it used, so the chart follows what the grid shows rather than the current
 * inputs. A click on the detail column, or Enter on the grid, opens a TfrmSalesDetail for that
 * row's key.
 */
#include "tfrmsalessummary.h"

#include "reports/ui/reportchart.h"
#include "reports/ui/reportgrid.h"
#include "reports/ui/tfrmsalesdetail.h"

#include "core/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/mnemonics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMinimumWidth = 794;
// How many keys TopKeysByAmount picks from the stored rows for the chart.
constexpr int kChartKeys = 10;
const QString kDetailButton = u"点击查看"_s;

} // namespace

// Nothing is queried here: the filter boxes are filled and the first search runs in FormShow, on
// the first show.
TfrmSalesSummary::TfrmSalesSummary(AppContext &ctx, SalesReportKind kind, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_report(SalesReport(kind))
{
    setObjectName(m_report.summaryName);
    setWindowTitle(m_report.caption);
    setMinimumWidth(kMinimumWidth);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"advgrid"_s);
    SetUpReportGrid(*m_grid, m_report.sortable);
    m_chart = new ReportChart(ctx, this);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(m_grid);
    m_pages->addWidget(m_chart);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitlePanel());
    layout->addWidget(buildStrip());
    // Stretch factor 1 gives the grid or chart page all the spare height below the two panels.
    layout->addWidget(m_pages, 1);

    // The filter catches Enter on the grid, which opens that row's detail (see eventFilter).
    m_grid->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The detail column comes one past the summary columns. Model rows are passed one higher,
        // because openDetail takes the grid's own row numbers and refuses row 0. With 5 summary
        // columns, a click on model row 0, column 6 opens grid row 1.
        if (m_report.hasDetail() && index.column() == int(m_report.summaryColumns().size()) + 1)
            openDetail(index.row() + 1);
    });
    // Find moves focus to the first filter box, or to the from date when the report has no
    // filters. WidgetWithChildrenShortcut limits it to when focus is inside this window.
    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        QWidget *first = m_filters.isEmpty() ? static_cast<QWidget *>(m_from) : m_filters.first();
        first->setFocus(Qt::ShortcutFocusReason);
    });
}

QWidget *TfrmSalesSummary::buildTitlePanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(u"ptitle"_s);
    panel->setAutoFillBackground(true);
    QPalette grey = panel->palette();
    grey.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    panel->setPalette(grey);

    auto *title = new QLabel(m_report.titleText, panel);
    title->setObjectName(u"ltitle"_s);
    QFont big = title->font();
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);

    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 10, 8, 10);
    row->addWidget(title);
    row->addStretch();
    // One label and box per filter field, in the report's order. FormShow fills box i from
    // m_report.filters[i], so m_filters must stay aligned with that list.
    for (const ReportField &field : m_report.filters) {
        auto *label = new QLabel(field.label, panel);
        QComboBox *box = NewReportBox(field, panel);
        label->setBuddy(box);
        WatchKeys(box, this);
        row->addWidget(label);
        row->addWidget(box);
        m_filters << box;
    }
    // The product report's first two filter boxes are linked, so that report needs at least two
    // filters for at(1).
    if (m_report.kind == SalesReportKind::Product)
        FollowNameBox(m_ctx, m_filters.at(0), m_filters.at(1));

    m_withReturns = NewWithReturnsBox(ReportBills::WithReturns, panel);
    // Ticking or unticking returns reruns the search at once.
    connect(m_withReturns, &QCheckBox::toggled, this, &TfrmSalesSummary::search);
    row->addWidget(m_withReturns);

    m_quickDates = new QPushButton(u"快捷日期(&Q)"_s, panel);
    m_quickDates->setObjectName(u"btnQuickDate"_s);
    m_quickMenu = new QMenu(this);
    const QList<QuickDate> quickDates = QuickDates();
    // Each quick date gets a caption numbered by its index. The item is captured by value, so each
    // action applies its own range and then searches.
    for (int i = 0; i < quickDates.size(); ++i) {
        const QuickDate item = quickDates.at(i);
        m_quickMenu->addAction(NumberedCaption(QuickDateCaption(item), i), this, [this, item] { applyQuickDate(item); });
    }
    connect(m_quickDates, &QPushButton::clicked, this, &TfrmSalesSummary::showQuickDateMenu);
    m_from = NewReportDateEdit(panel);
    m_from->setObjectName(u"dtp1"_s);
    m_to = NewReportDateEdit(panel);
    m_to->setObjectName(u"dtp2"_s);
    // Enter in either date box runs a search through eventFilter.
    m_from->installEventFilter(this);
    m_to->installEventFilter(this);
    m_search = new QPushButton(WithMnemonic(m_report.searchCaption, u'F'), panel);
    m_search->setObjectName(u"btnSearch"_s);
    m_search->setMinimumSize(110, 34);
    QFont bold = m_search->font();
    bold.setBold(true);
    m_search->setFont(bold);
    connect(m_search, &QPushButton::clicked, this, &TfrmSalesSummary::search);

    row->addWidget(m_quickDates);
    row->addWidget(new QLabel(u"从"_s, panel));
    row->addWidget(m_from);
    row->addWidget(new QLabel(u"到"_s, panel));
    row->addWidget(m_to);
    row->addWidget(m_search);
    return panel;
}

QWidget *TfrmSalesSummary::buildStrip()
{
    auto *strip = new QWidget(this);
    strip->setAutoFillBackground(true);
    QPalette light = strip->palette();
    light.setColor(QPalette::Window, QColor(0xF2, 0xF4, 0xF8));
    strip->setPalette(light);

    m_export = new QPushButton(u"导出(&E)"_s, strip);
    m_export->setObjectName(u"btnExport"_s);
    m_export->setToolTip(u"导出EXCEL"_s);
    connect(m_export, &QPushButton::clicked, this, &TfrmSalesSummary::exportGrid);
    m_chartButton = new QPushButton(u"图表(&T)"_s, strip);
    m_chartButton->setObjectName(u"btnChart"_s);
    m_chartButton->setCheckable(true);
    AddShortcut(m_chartButton, QKeySequence(u"Ctrl+T"_s));
    m_chartButton->setToolTip(u"在表格和图表之间切换 (Ctrl+T)"_s);
    connect(m_chartButton, &QPushButton::toggled, this, &TfrmSalesSummary::setChartShown);

    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 3, 8, 3);
    row->addWidget(m_export);
    row->addWidget(m_chartButton);
    if (!m_report.hint.isEmpty()) {
        auto *hint = new QLabel(m_report.hint, strip);
        hint->setObjectName(u"lhint"_s);
        row->addSpacing(16);
        row->addWidget(hint);
    }
    row->addStretch();
    return strip;
}

DateRange TfrmSalesSummary::dateRange() const
{
    return DateRangeOf(m_from, m_to);
}

void TfrmSalesSummary::setDateRange(const DateRange &range)
{
    SetDateRange(m_from, m_to, range);
}

bool TfrmSalesSummary::chartShown() const
{
    return m_pages->currentWidget() == m_chart;
}

void TfrmSalesSummary::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show loads. Hiding and showing the window again keeps the filters, range and
    // rows as they were.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmSalesSummary::FormShow()
{
    // A database error while filling the boxes is shown, but the default range is still set and
    // the first search still runs.
    try {
        for (int i = 0; i < m_filters.size(); ++i)
            FillReportBox(m_ctx, m_filters.at(i), m_report.filters.at(i).column);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    // The default range comes from today and the AutoSearchDay setting.
    setDateRange(DefaultReportRange(m_ctx.clock->today(), m_ctx.sys.AutoSearchDay));
    search();
}

void TfrmSalesSummary::search()
{
    const DateRange range = dateRange();
    // A range the dialogs reject leaves the grid and the stored rows untouched.
    if (!m_ctx.dialogs->acceptDateRange(this, range.from, range.to))
        return;
    const QStringList filters = BoxTexts(m_filters);
    // The grid is emptied before the query. m_rows and the shown range, filters and bills change
    // only inside the callback, after QuerySummary returns, so the chart never pairs new rows with
    // an old range.
    m_grid->gridModel()->clear();
    RunReportSearch(m_ctx, this, m_search, m_report.titleText, [&] {
        const ReportBills bills = BillsOf(m_withReturns);
        m_rows = QuerySummary(m_ctx.db(), m_report, range, filters, bills);
        m_shownRange = range;
        m_shownFilters = filters;
        m_shownBills = bills;
        ShowReportRows(*m_grid, m_report.summaryColumns(), m_rows, m_ctx.sys, m_report.blankZeros,
                       m_report.hasDetail() ? kDetailButton : QString());
        // The chart is rebuilt at once only while it is on screen. Otherwise it is marked stale
        // and setChartShown rebuilds it when it is next shown.
        m_chartStale = true;
        if (chartShown())
            refreshChart();
    });
}

void TfrmSalesSummary::applyQuickDate(QuickDate item)
{
    setDateRange(QuickDateRange(item, m_ctx.clock->today()));
    search();
}

void TfrmSalesSummary::showQuickDateMenu()
{
    // Opened with the mouse, the menu pops up at the cursor; opened by its mnemonic key, it pops
    // up under the button's bottom-left corner.
    const QPoint at = m_quickDates->underMouse()
                          ? QCursor::pos()
                          : m_quickDates->mapToGlobal(m_quickDates->rect().bottomLeft());
    m_quickMenu->popup(at);
}

void TfrmSalesSummary::exportGrid()
{
    ExportReport(m_ctx, this, *m_grid, m_export, m_report.exportPermission, m_report.titleText.trimmed(),
                 m_report.titleText);
}

void TfrmSalesSummary::setChartShown(bool shown)
{
    // Called both by the button's toggled signal and directly. Syncing the button first keeps its
    // check state matching the page. When called from toggled the states already match, so no
    // second toggle is emitted.
    if (m_chartButton->isChecked() != shown)
        m_chartButton->setChecked(shown);
    // A failed refresh leaves m_chartStale true, so the next show tries again; the page still
    // switches to the chart.
    if (shown && m_chartStale) {
        try {
            refreshChart();
        } catch (const DatabaseError &error) {
            m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        }
    }
    m_pages->setCurrentWidget(shown ? static_cast<QWidget *>(m_chart) : m_grid);
}

void TfrmSalesSummary::refreshChart()
{
    // The monthly amounts use the shown range, filters and bills, not whatever the inputs hold
    // now.
    const QList<MonthAmount> months = QueryMonthlyAmounts(m_ctx.db(), m_report, m_shownRange, m_shownFilters, m_shownBills);
    // The title is the trimmed report title followed by the shown from and to dates in
    // parentheses.
    const QString title = m_report.titleText.trimmed() + u'(' + DateText(m_shownRange.from) + u'至' +
                          DateText(m_shownRange.to) + u')';
    m_chart->showFigures(title, TopKeysByAmount(m_report, m_rows, kChartKeys), months);
    m_chartStale = false;
}

QWidget *TfrmSalesSummary::openDetail(int row)
{
    // Row 0, rows past the end and reports without a detail open nothing.
    if (!m_report.hasDetail() || row < 1 || row >= m_grid->rowCount())
        return nullptr;
    // The key is built from the texts of the row's first groupColumns.size() cells.
    const QStringList key =
        DetailKeyOfRow(m_report, ReportRowTexts(*m_grid, row, int(m_report.groupColumns.size())));
    if (key.isEmpty())
        return nullptr;
    // The detail takes the current date inputs and returns checkbox, not those of the last search.
    // It is owned by this window through its Qt parent.
    auto *detail = new TfrmSalesDetail(m_ctx, m_report, key, dateRange(), BillsOf(m_withReturns), this);
    detail->show();
    detail->activateWindow();
    return detail;
}

bool TfrmSalesSummary::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the grid opens the current row's detail; on any other watched widget it searches.
    // The event is consumed either way, so the widget does not also handle it.
    if (IsEnterKey(event)) {
        if (watched == m_grid)
            openDetail(m_grid->currentRow());
        else
            search();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
