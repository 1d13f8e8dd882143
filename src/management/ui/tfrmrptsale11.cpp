/*
 * Drives the sales statement window. The search box, the two dates and the quick-date menu feed
 * search(), which builds StatementQuery and gives the grid a BillRowSource that streams the rows
 * and fills the footer after the last one. The query of the last search that got as far as its
 * reader is kept in m_keptQuery, and printing reuses exactly that statement. The first show fills
 * the customer list, sets the default range and searches once. Double-clicking a delivery line
 * opens its bill.
 */
#include "management/ui/tfrmrptsale11.h"
#include "listwindowparts.h"

#include "billing/billparas.h"
#include "billing/salebillprinting.h"
#include "billing/ui/tfrmsalebill.h"
#include "core/appcontext.h"
#include "core/database.h"
#include "widgets/tfrmgridsetting.h"
#include "management/statement.h"
#include "management/ui/billrowsource.h"
#include "printing/ui/billprinting.h"
#include "printing/ui/reportoutput.h"
#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"
#include "widgets/gridlayout.h"
#include "widgets/mnemonics.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The same permission guards both printing and export.
constexpr int kPrintPermission = 110513;

} // namespace

TfrmRptSale11::TfrmRptSale11(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_printer(std::make_unique<PrinterOutput>(*ctx.dialogs))
{
    m_output = m_printer.get();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"销售对账单"_s);
    setMinimumWidth(794);
    buildUi();
}

TfrmRptSale11::~TfrmRptSale11() = default;

void TfrmRptSale11::buildUi()
{
    auto *title = new QLabel(kStatementTitle, this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);

    m_edsearchcontent = new QComboBox(this);
    m_edsearchcontent->setObjectName(u"edsearchcontent"_s);
    m_edsearchcontent->setEditable(true);
    // NoInsert keeps typed search words out of the customer list.
    m_edsearchcontent->setInsertPolicy(QComboBox::NoInsert);
    m_edsearchcontent->setMinimumWidth(240);
    m_dtpfrom = new QDateEdit(this);
    m_dtpend = new QDateEdit(this);
    for (QDateEdit *date : {m_dtpfrom, m_dtpend}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    auto *quick = new QPushButton(u"快捷日期(&Q)"_s, this);
    auto *quickMenu = new QMenu(quick);
    const QStringList items = QuickDateItems();
    for (int item = 0; item < items.size(); ++item)
        quickMenu->addAction(NumberedCaption(items[item], item), this, [this, item] { applyQuickDate(item); });
    quick->setMenu(quickMenu);
    m_search = new QPushButton(u"查找(刷新)(&F)"_s, this);
    auto *print = new QPushButton(u"打印对账单(&P)"_s, this);
    auto *exportButton = new QPushButton(u"导出(&E)"_s, this);
    auto *more = new QPushButton(u"更多(&M)"_s, this);
    auto *moreMenu = new QMenu(more);
    moreMenu->addAction(u"表格属性设置(&G)"_s, this, &TfrmRptSale11::gridSettings);
    m_grid = new DataGrid(this);
    moreMenu->addAction(CreateSaveGridLayoutAction(m_ctx, m_grid, kStatementGridKey, this));
    more->setMenu(moreMenu);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"检索内容:"_s, this));
    bar->addWidget(m_edsearchcontent, 1);
    bar->addWidget(quick);
    bar->addWidget(new QLabel(u"从"_s, this));
    bar->addWidget(m_dtpfrom);
    bar->addWidget(new QLabel(u"到"_s, this));
    bar->addWidget(m_dtpend);
    for (QPushButton *button : {m_search, print, exportButton, more})
        bar->addWidget(button);

    m_grid->setRowSelect(true);
    PaintFooterPink(m_grid);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    FindGoesToSearchBox(this, m_edsearchcontent);
    connect(m_search, &QPushButton::clicked, this, &TfrmRptSale11::search);
    connect(print, &QPushButton::clicked, this, &TfrmRptSale11::printStatement);
    connect(exportButton, &QPushButton::clicked, this, &TfrmRptSale11::exportGrid);
    connect(m_edsearchcontent->lineEdit(), &QLineEdit::returnPressed, this, &TfrmRptSale11::search);
    // The second argument is the row; openBill finds its columns by field, so the clicked column
    // is ignored.
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int, int row) { openBill(row); });
}

void TfrmRptSale11::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown makes the loading below run on the first show only; later shows keep the current
    // search.
    if (m_shown)
        return;
    m_shown = true;
    // With no kept query, printing is refused until a search has built its reader.
    m_keptQuery.reset();
    try {
        m_edsearchcontent->addItems(BillCustomerNames(m_ctx.db()));
        m_edsearchcontent->setCurrentIndex(-1);
    } catch (const DatabaseError &error) {
        // A failure to read the customer names is shown, but the default range and search still
        // follow.
        showError(error.text());
    }
    // With AutoSearchDay "30", the range runs from 30 days before today to the last day of the
    // current month.
    const auto [from, to] = DefaultStatementRange(m_ctx.clock->today(), m_ctx.sys.AutoSearchDay);
    m_dtpfrom->setDate(from);
    m_dtpend->setDate(to);
    search();
    m_edsearchcontent->setFocus();
}

void TfrmRptSale11::search()
{
    // When acceptDateRange refuses the range, nothing is searched and the grid keeps its rows.
    if (!m_ctx.dialogs->acceptDateRange(this, m_dtpfrom->date(), m_dtpend->date()))
        return;
    // The button stays disabled and the wait cursor stays up for the whole build; both are
    // restored after the try, including when it throws.
    m_search->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_grid->setFooterVisible(true);
        // The layout is loaded before GridFields reads it, so the row options follow the columns
        // as they are now saved.
        LoadGridLayout(*m_grid, m_ctx.db(), kStatementGridKey, 1);
        const BoundSql query =
            StatementQuery(m_ctx.db(), {m_dtpfrom->date(), m_dtpend->date(), m_edsearchcontent->currentText(),
                                        m_ctx.sys.UserName});
        const BillRowsOptions options = StatementRowsOptions(GridFields(*m_grid));
        auto reader = std::make_unique<BillRowsReader>(m_ctx.db(), query, m_ctx.sys, options);
        // Kept only after the reader was constructed, so a query that throws there leaves the
        // earlier query in place for printing.
        m_keptQuery = query;
        const QColor returnColour = palette().color(QPalette::Dark);
        // A row of type "1" gets a white background and type "2" the palette's Dark colour; any
        // other type keeps the grid's background, and the text colour is never set.
        auto look = [returnColour](const BillListRow &row) {
            return RowLook{row.type == u"1"   ? QColor(Qt::white)
                           : row.type == u"2" ? returnColour
                                              : QColor(),
                           {}};
        };
        // The footer arrives only after the last portion, keyed by grid column, and is written
        // into the model's footer texts.
        auto finished = [this](const QHash<int, QString> &footer) {
            for (auto text = footer.cbegin(); text != footer.cend(); ++text)
                m_grid->gridModel()->setFooterText(text.key(), text.value());
        };
        auto failed = [this](const QString &text) { showError(text); };
        ShowRows(*m_grid, std::make_unique<BillRowSource>(std::move(reader), look, finished, failed));
        // The log entry is written once the source is installed, before any rows are read, so a
        // later read failure still leaves it.
        m_ctx.log(kStatementTitle, u"查询"_s, u"生成对账单"_s);
    } catch (const DatabaseError &error) {
        showError(error.text());
    }
    QApplication::restoreOverrideCursor();
    m_search->setEnabled(true);
}

void TfrmRptSale11::applyQuickDate(int item)
{
    const auto [from, to] = QuickDateRange(item, m_ctx.clock->today());
    m_dtpfrom->setDate(from);
    m_dtpend->setDate(to);
    search();
}

void TfrmRptSale11::showCustomer(const QString &customer, const QDate &from, const QDate &to)
{
    m_dtpfrom->setDate(from);
    m_dtpend->setDate(to);
    m_edsearchcontent->setEditText(customer);
    search();
}

void TfrmRptSale11::printStatement()
{
    if (!RequirePermission(m_ctx, this, kPrintPermission))
        return;
    if (!m_keptQuery) {
        m_ctx.dialogs->message(this, u"请使用查询功能生成报表，再进行打印。"_s, Dialogs::Icon::Warning);
        return;
    }
    try {
        // PrintStatement gets a callback that checks permission codes against the current user's
        // system parameters.
        const PermissionCheck permission = [this](int code) {
            return CheckPermission(m_ctx.db(), m_ctx.sys, code);
        };
        // The kept SQL and values are passed, so the print repeats the last search, not whatever
        // dates or words the editors now hold.
        PrintStatement(m_ctx, *m_output, permission, SaleBillPrinting(),
                       {m_keptQuery->sql, m_keptQuery->values}, this);
        m_ctx.log(kStatementTitle, u"打印"_s, u"报表打印"_s);
    } catch (const DatabaseError &error) {
        showError(error.text());
    }
}

void TfrmRptSale11::exportGrid()
{
    if (!RequirePermission(m_ctx, this, kPrintPermission))
        return;
    // finishLoading runs before the export, so the export does not start from a grid still loading
    // its portions.
    m_grid->gridModel()->finishLoading();
    // kStatementTitle starts with spaces for the on-screen title; the export takes it trimmed.
    if (ExportGridToExcel(m_ctx, *m_grid, {QString(), kStatementTitle.trimmed()}, this))
        m_ctx.log(kStatementTitle, u"导出"_s, u"报表数据导出"_s);
}

void TfrmRptSale11::gridSettings()
{
    if (!RequirePermission(m_ctx, this, kAdministratorsOnly))
        return;
    Tfrmgridsetting window(m_ctx, this);
    window.setWindowTitle(u"表格设置 - 销售对账单"_s);
    window.l_tn = kStatementGridKey;
    window.l_flag = u"REPORT"_s;
    window.exec();
    // The search runs again so the grid takes up the settings just saved.
    search();
}

void TfrmRptSale11::openBill(int row)
{
    const int idCol = m_grid->columnByField(u"FInterID"_s);
    const int typeCol = m_grid->columnByField(u"ftype"_s);
    // columnByField gives a negative column when the layout lacks that field, and rows below 1 are
    // not data rows.
    if (idCol < 0 || typeCol < 0 || row < 1)
        return;
    const QString id = m_grid->cell(idCol, row);
    // Only lines of type "1" with a positive FInterID open; every other row type is skipped.
    if (id.toLongLong() <= 0 || m_grid->cell(typeCol, row).trimmed() != u"1")
        return;
    TfrmSaleBill window(m_ctx, this);
    // l_InterID is set before exec so the bill window opens on that bill.
    window.l_InterID = id;
    // The log names the bill type as the bill parameters caption it, with the line's FBillNo.
    m_ctx.log(LoadBillParas(m_ctx.db()).BillName_ss, u"编辑"_s,
              m_grid->cell(m_grid->columnByField(u"FBillNo"_s), row));
    window.exec();
}

void TfrmRptSale11::showError(const QString &text)
{
    m_ctx.dialogs->message(this, text, Dialogs::Icon::Error);
}
