/*
 * A modeless window that lists the single bill lines of one report key over a date range. It
 * builds one search box per detail key of the report; on the first show it fills them with the
 * bills' values, puts in the key it was opened with and searches at once. Each search checks the
 * key and the dates, queries the lines and shows them, and remembers the key for the export title.
 * Enter searches from the boxes and date edits and, in the grid, opens the current line's bill as
 * a double click does; the window deletes itself when it closes.
 */
#include "tfrmsalesdetail.h"

#include "reports/ui/reportgrid.h"

#include "core/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/windowmarker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmSalesDetail::TfrmSalesDetail(AppContext &ctx, const SalesReportDef &report, const QStringList &key,
                                 const DateRange &range, ReportBills bills, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_report(report), m_initialKey(key)
{
    setObjectName(report.detailName);
    setWindowTitle(report.detailCaption);
    // The window is deleted on close and also after finished, so it goes away however it ends, and
    // no pointer to it stays valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    MarkWindow(this);
    resize(1100, 600);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"advgrid"_s);
    // The grid is not sortable, so the lines stay in the query's order of date, bill and line.
    SetUpReportGrid(*m_grid, false);
    // The filter catches Enter in the grid; see eventFilter.
    m_grid->installEventFilter(this);
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int, int row) { openBill(row); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopPanel(bills));
    layout->addWidget(m_grid, 1);
    // The date edits exist only after buildTopPanel, so the range is set once the layout is built.
    SetDateRange(m_from, m_to, range);
}

QWidget *TfrmSalesDetail::buildTopPanel(ReportBills bills)
{
    auto *panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette blue = panel->palette();
    blue.setColor(QPalette::Window, QColor(0xC8, 0xDC, 0xF0));
    panel->setPalette(blue);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 8, 8, 8);
    for (const ReportField &field : m_report.detailKeys) {
        auto *label = new QLabel(field.label, panel);
        QComboBox *box = NewReportBox(field, panel);
        label->setBuddy(box);
        WatchKeys(box, this);
        row->addWidget(label);
        row->addWidget(box);
        // m_keys follows the order of detailKeys, so box i holds the value of key i in FormShow
        // and in the queries.
        m_keys << box;
    }
    if (m_report.kind == SalesReportKind::Product)
        FollowNameBox(m_ctx, m_keys.at(0), m_keys.at(1));

    m_withReturns = NewWithReturnsBox(bills, panel);
    m_from = NewReportDateEdit(panel);
    m_from->setObjectName(u"dtp1"_s);
    m_to = NewReportDateEdit(panel);
    m_to->setObjectName(u"dtp2"_s);
    m_from->installEventFilter(this);
    m_to->installEventFilter(this);
    m_search = new QPushButton(u"查找(刷新)(&F)"_s, panel);
    m_search->setObjectName(u"btnSearch"_s);
    // Buttons that are not auto-default leave Enter to eventFilter instead of pressing a button.
    m_search->setAutoDefault(false);
    connect(m_search, &QPushButton::clicked, this, &TfrmSalesDetail::search);
    // Toggling "含退货" searches again straight away.
    connect(m_withReturns, &QCheckBox::toggled, this, &TfrmSalesDetail::search);
    m_export = new QPushButton(u"导出(&E)"_s, panel);
    m_export->setObjectName(u"btnExport"_s);
    m_export->setToolTip(u"导出EXCEL"_s);
    m_export->setAutoDefault(false);
    connect(m_export, &QPushButton::clicked, this, &TfrmSalesDetail::exportGrid);
    auto *close = new QPushButton(u"关闭(&C)"_s, panel);
    close->setObjectName(u"btnClose"_s);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    row->addSpacing(12);
    row->addWidget(new QLabel(u"日期:    从"_s, panel));
    row->addWidget(m_from);
    row->addWidget(new QLabel(u"到"_s, panel));
    row->addWidget(m_to);
    row->addWidget(m_search);
    row->addWidget(m_withReturns);
    row->addStretch();
    row->addWidget(m_export);
    row->addWidget(close);
    return panel;
}

void TfrmSalesDetail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only; later shows, such as restoring a minimised window,
    // keep the current search.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmSalesDetail::FormShow()
{
    try {
        // The values are filled before the initial key is written, because FillReportBox keeps
        // only the text already typed.
        for (int i = 0; i < m_keys.size(); ++i)
            FillReportBox(m_ctx, m_keys.at(i), m_report.detailKeys.at(i).column);
    } catch (const DatabaseError &error) {
        // A failed fill is shown to the user, and the window still goes on with the key and the
        // search.
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    for (int i = 0; i < m_keys.size(); ++i)
        m_keys.at(i)->setEditText(m_initialKey.value(i));
    search();
    m_grid->setFocus();
}

void TfrmSalesDetail::search()
{
    const QStringList key = BoxTexts(m_keys);
    if (!DetailKeyGiven(key)) {
        m_ctx.dialogs->message(this, m_report.missingKeyMessage, Dialogs::Icon::Information);
        // A key made only of blank texts asks the user for a key and searches nothing.
        m_keys.first()->setFocus();
        return;
    }
    const DateRange range = DateRangeOf(m_from, m_to);
    if (!m_ctx.dialogs->acceptDateRange(this, range.from, range.to))
        return;
    // The grid is emptied before the query, so a failed search leaves no lines of an earlier key
    // on show.
    m_grid->gridModel()->clear();
    RunReportSearch(m_ctx, this, m_search, m_report.detailCaption, [&] {
        const QList<ReportRow> rows = QueryDetail(m_ctx.db(), m_report, range, key, BillsOf(m_withReturns));
        ShowReportRows(*m_grid, m_report.detailColumns(), rows, m_ctx.sys, false);
        // The key is set only after the rows are shown, so the export title names the key of the
        // lines in the grid, not texts edited since.
        m_shownKey = key;
    });
}

void TfrmSalesDetail::exportGrid()
{
    ExportReport(m_ctx, this, *m_grid, m_export, m_report.exportPermission,
                 DetailExportTitle(m_shownKey, DateRangeOf(m_from, m_to)), m_report.detailCaption);
}

void TfrmSalesDetail::openBill(int row)
{
    // Row numbers below 1 and past the last row open nothing.
    if (row < 1 || row >= m_grid->rowCount())
        return;
    // Column 1, after the row number, holds the line's FInterID, the first value of each detail
    // row. A blank text converts to 0 and opens nothing.
    OpenBillWindow(m_ctx, this, m_grid->cell(1, row).toLongLong());
}

bool TfrmSalesDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (IsEnterKey(event)) {
        if (watched == m_grid)
            openBill(m_grid->currentRow());
        else
            search();
        // Enter is consumed here, so the dialog does not act on it a second time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
