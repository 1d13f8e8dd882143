/*
 * Shows the operation log in a grid, filtered by a date range, a user, a module and search words.
 * search builds a filter from the controls and gives the grid a LogRowSource, which reads the log
 * through an OperationLogReader a portion at a time as the grid asks for rows. Reading errors come
 * back through a callback to showError. The first show runs a search and fills the user and module
 * boxes. A row can open the bill it refers to, and the export first makes the grid finish loading.
 */
#include "admin/ui/tfrmoperationlog.h"

#include "admin/operationlog.h"
#include "billing/billparas.h"
#include "billing/ui/tfrmsalebill.h"
#include "core/appcontext.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"操作日志"_s;
constexpr int kOpenBillPermission = 110210;
// Column 1 holds the entry id. It is hidden by a zero width but is still read by openBill.
constexpr int kIdCol = 1;

QList<GridColumn> logColumns()
{
    // Column 0 has no caption and stays empty in every row; fetch fills cells in this same order.
    return CaptionedColumns({{}, u"FID"_s, u"时间"_s, u"用户"_s, u"模块"_s, u"功能"_s, u"内容"_s});
}

// The grid's rows, read from the log a portion at a time; a failure ends the list and is told.
class LogRowSource : public GridRowSource
{
public:
    LogRowSource(OperationLogReader reader, std::function<void(const QString &)> failed)
        : m_reader(std::move(reader)), m_failed(std::move(failed))
    {
    }

    // Appends the entries of one read to rows and returns whether the reader has more. On a
    // database error it reports through m_failed and returns false, so no further rows are
    // promised.
    bool fetch(int maxRows, std::vector<GridRow> &rows) override
    {
        std::vector<OperationLogEntry> entries;
        bool more = false;
        try {
            more = m_reader.read(maxRows, entries);
        } catch (const DatabaseError &error) {
            m_failed(error.text());
            return false;
        }
        // Each entry becomes one row: an empty cell, then the id, time, user, module, function and
        // memo, matching logColumns.
        for (const OperationLogEntry &e : entries)
            rows.push_back({GridRowCells(QStringList{QString(), QString::number(e.id), e.time, e.user,
                                                     e.module, e.function, e.memo}),
                            {},
                            {},
                            {}});
        return more;
    }

private:
    OperationLogReader m_reader;
    std::function<void(const QString &)> m_failed;
};

} // namespace

TfrmOperationLog::TfrmOperationLog(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    // The bill caption is read once here and passed to BillOfLogEntry each time a bill is opened.
    m_billCaption = LoadBillParas(ctx.db()).BillName_ss;

    m_dtpfrom = new QDateEdit(this);
    m_dtpto = new QDateEdit(this);
    for (QDateEdit *date : {m_dtpfrom, m_dtpto}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    const QDate today = ctx.clock->today();
    // The default range is the current month, from the 1st to the day before the 1st of the next
    // month; in a 30-day month this gives the 1st to the 30th.
    m_dtpfrom->setDate(QDate(today.year(), today.month(), 1));
    m_dtpto->setDate(m_dtpfrom->date().addMonths(1).addDays(-1));
    m_user = new QComboBox(this);
    m_user->setObjectName(u"edUser"_s);
    m_module = new QComboBox(this);
    m_module->setObjectName(u"edModule"_s);
    for (QComboBox *box : {m_user, m_module}) {
        // Editable with NoInsert, a typed user or module is used as the filter without being added
        // to the list.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    m_user->setMinimumWidth(120);
    m_module->setMinimumWidth(180);
    m_words = new QLineEdit(this);
    m_words->setMinimumWidth(200);

    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto *find = new QPushButton(u"查询(&Q)"_s, this);
    auto *open = new QPushButton(u"打开单据(&O)"_s, this);
    auto *exportButton = new QPushButton(u"导出(&E)"_s, this);
    auto *filters = new QHBoxLayout;
    filters->addWidget(label(u"日期(&D):  从"_s, m_dtpfrom));
    filters->addWidget(m_dtpfrom);
    filters->addWidget(new QLabel(u"到"_s, this));
    filters->addWidget(m_dtpto);
    filters->addWidget(label(u"用户(&U):"_s, m_user));
    filters->addWidget(m_user);
    filters->addWidget(label(u"模块(&M):"_s, m_module));
    filters->addWidget(m_module);
    filters->addWidget(label(u"查找内容(&F):"_s, m_words));
    filters->addWidget(m_words, 1);
    filters->addWidget(find);
    filters->addWidget(open);
    filters->addWidget(exportButton);

    m_grid = new DataGrid(this);
    m_grid->setRowSelect(true);
    m_grid->gridModel()->setContent(logColumns(), {});
    // Hides the id column while keeping its values for openBill.
    m_grid->setColWidth(kIdCol, 0);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);

    connect(find, &QPushButton::clicked, this, &TfrmOperationLog::search);
    connect(open, &QPushButton::clicked, this, [this] { openBill(m_grid->currentRow()); });
    connect(exportButton, &QPushButton::clicked, this, &TfrmOperationLog::exportGrid);
    connect(m_words, &QLineEdit::returnPressed, this, &TfrmOperationLog::search);
    for (QComboBox *box : {m_user, m_module})
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, &TfrmOperationLog::search);
    // A double-click passes the clicked row to openBill, and the column is ignored.
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int, int row) { openBill(row); });
}

void TfrmOperationLog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // std::exchange returns the old value, so only the first show searches and fills the boxes;
    // later shows keep the current results.
    if (std::exchange(m_shown, true))
        return;
    // The search runs before fillChoices, while both boxes are still empty, so the first query has
    // no user or module filter.
    search();
    fillChoices();
    m_words->setFocus();
}

// The boxes offer every user and every module that was logged; typing one in works as well.
void TfrmOperationLog::fillChoices()
{
    try {
        m_user->addItems(OperationLogUsers(m_ctx.db()));
        m_module->addItems(OperationLogModules(m_ctx.db()));
    } catch (const DatabaseError &error) {
        showError(error.text());
    }
    // Index -1 clears the text that addItems would leave showing, so no user or module is
    // preselected as a filter.
    m_user->setCurrentIndex(-1);
    m_module->setCurrentIndex(-1);
}

void TfrmOperationLog::search()
{
    // When acceptDateRange refuses the range, the grid keeps its earlier content.
    if (!m_ctx.dialogs->acceptDateRange(this, m_dtpfrom->date(), m_dtpto->date()))
        return;
    const OperationLogFilter filter{m_dtpfrom->date(), m_dtpto->date(), m_user->currentText(),
                                    m_module->currentText(), m_words->text()};
    // Column widths are saved before setSource and restored afterwards from column 1 on, so a new
    // query keeps the widths the user set.
    QList<int> widths;
    for (int col = 0; col < m_grid->colCount(); ++col)
        widths << m_grid->colWidth(col);
    m_grid->gridModel()->setSource(
        logColumns(), std::make_unique<LogRowSource>(OperationLogReader(m_ctx.db(), filter),
                                                     [this](const QString &text) { showError(text); }));
    for (int col = 1; col < m_grid->colCount(); ++col)
        m_grid->setColWidth(col, widths.at(col));
    // When there is at least one data row, the current cell moves to the time column of row 1, the
    // first entry; rows are counted from 1, as openBill expects.
    if (m_grid->rowCount() > 1)
        m_grid->setCurrentCell(2, 1);
}

void TfrmOperationLog::exportGrid()
{
    // The grid is told to finish loading from its row source before the export reads it.
    m_grid->gridModel()->finishLoading();
    const QString title = kTitle + u'(' + m_dtpfrom->date().toString(u"yyyy-MM-dd"_s) + u"至"_s +
                          m_dtpto->date().toString(u"yyyy-MM-dd"_s) + u')';
    // An operation log line is written only when the export reports success.
    if (ExportGridToExcel(m_ctx, *m_grid, {QString(), title}, this))
        m_ctx.log(kTitle, u"导出"_s, u"报表数据导出"_s);
}

void TfrmOperationLog::openBill(int row)
{
    // Rows outside 1 to rowCount - 1 are ignored.
    if (row < 1 || row >= m_grid->rowCount())
        return;
    // The entry is rebuilt from grid columns 1 to 6, in the order that fetch wrote them.
    const OperationLogEntry entry{m_grid->cell(kIdCol, row).toLongLong(), m_grid->cell(2, row),
                                  m_grid->cell(3, row), m_grid->cell(4, row),
                                  m_grid->cell(5, row), m_grid->cell(6, row)};
    qint64 interId = 0;
    try {
        interId = BillOfLogEntry(m_ctx.db(), entry, m_billCaption);
    } catch (const DatabaseError &error) {
        showError(error.text());
        return;
    }
    // Zero means the entry names no bill. The permission is checked only after a bill was found,
    // so entries with no bill never ask for it.
    if (interId == 0) {
        m_ctx.dialogs->message(this, u"这条日志没有记录可以打开的单据。"_s, Dialogs::Icon::Information);
        return;
    }
    if (!RequirePermission(m_ctx, this, kOpenBillPermission))
        return;
    // The bill window runs modally on the stack and gets the bill id as text.
    TfrmSaleBill window(m_ctx, this);
    window.l_InterID = QString::number(interId);
    window.exec();
}

void TfrmOperationLog::showError(const QString &text)
{
    m_ctx.dialogs->message(this, text, Dialogs::Icon::Error);
}
