#include "tfrmimport.h"

#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"

#include "core/appcontext.h"
#include "workbook/workbook.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kWorkbookFilter = u"EXCEL文件 (*.xls *.xlsx *.XLS *.XLSX)"_s;
constexpr qint64 kRefreshMilliseconds = 50; // how often long work lets the window repaint

QPushButton *button(const QString &caption, const QString &hint, const QKeySequence &shortcut,
                    QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setToolTip(hint);
    b->setShortcut(shortcut);
    b->setAutoDefault(false);
    return b;
}

int contentWidth(const DataGrid &grid, int col)
{
    const QFontMetrics metrics(grid.font());
    int width = metrics.horizontalAdvance(grid.cell(col, 0)) + 24;
    const int sampleRows = std::min(grid.rowCount(), 200);
    for (int row = 1; row < sampleRows; ++row)
        width = std::max(width, metrics.horizontalAdvance(grid.cell(col, row)) + 12);
    return std::clamp(width, 60, 320);
}

void fillGrid(DataGrid *grid, const QStringList &headers, const ImportTable &table, bool editable)
{
    QList<GridColumn> columns;
    for (const QString &header : headers) {
        GridColumn column;
        column.caption = header;
        column.editable = editable;
        columns << column;
    }
    std::vector<GridRow> rows;
    rows.reserve(table.size());
    for (const QStringList &cells : table)
        rows.push_back(GridRow{GridRowCells(cells), {}, {}, {}});
    grid->gridModel()->setContent(columns, std::move(rows));
    grid->setEditable(editable);
    for (int col = 1; col < grid->colCount(); ++col)
        grid->setColWidth(col, contentWidth(*grid, col));
}

} // namespace

ImportWindow::ImportWindow(AppContext &ctx, ImportKind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_className(new QLabel(this)),
      m_fileName(new QLineEdit(this)), m_sheets(new QComboBox(this)),
      m_choose(button(u"选择EXCEL文件"_s, u"选择需要导入的EXCEL文件"_s, QKeySequence(u"Ctrl+O"_s), this)),
      m_load(button(u"导入到表格"_s, u"导入到下面的表格中，准备整理"_s, QKeySequence(u"Ctrl+L"_s), this)),
      m_import(button(u"数据导入"_s, u"表格整理好后，导入到数据库"_s, QKeySequence(u"Ctrl+I"_s), this)),
      m_deleteRows(
          button(u"删除选中行"_s, u"删除选中的行 (Ctrl+Delete)"_s, QKeySequence(u"Ctrl+Del"_s), this)),
      m_deleteColumns(button(u"删除选中列"_s, u"删除选中的列 (Ctrl+Shift+Delete)"_s,
                             QKeySequence(u"Ctrl+Shift+Del"_s), this)),
      m_saveTemplate(
          button(u"将格式另存为EXCEL"_s, u"将导入格式另存为EXCEL文件"_s, QKeySequence(u"Ctrl+S"_s), this)),
      m_workGrid(new DataGrid(this)), m_templateGrid(new DataGrid(this)), m_controls(new QWidget(this)),
      m_progress(new QProgressBar(this)), m_cancel(new QPushButton(u"取消"_s, this))
{
    const bool customers = kind == ImportKind::Customers;
    setWindowTitle(customers ? u"导入客户资料"_s : u"导入产品资料"_s);
    resize(1180, 700);
    m_className->setStyleSheet(u"color: red;"_s);
    m_fileName->setReadOnly(true);
    m_fileName->setMinimumWidth(360);
    m_fileName->installEventFilter(this);
    m_sheets->setToolTip(u"选择需要导入的EXCEL工作表"_s);
    m_sheets->setMinimumWidth(160);
    m_import->setEnabled(false);
    m_workGrid->setObjectName(u"advgrid"_s);
    m_templateGrid->setObjectName(u"advgridTemplate"_s);
    m_templateGrid->setFixedHeight(64);
    m_cancel->setObjectName(u"btnCancelWork"_s);
    m_cancel->setAutoDefault(false);
    m_progress->hide();
    m_cancel->hide();

    auto *classLine = new QHBoxLayout;
    classLine->addWidget(new QLabel(u"  当前分类:"_s, this));
    classLine->addWidget(m_className);
    classLine->addStretch();

    auto *sheetLine = new QHBoxLayout;
    auto *sheetLabel = new QLabel(u"工作表:"_s, this);
    sheetLabel->setBuddy(m_sheets);
    for (QWidget *w : {static_cast<QWidget *>(m_choose), static_cast<QWidget *>(m_fileName),
                       static_cast<QWidget *>(sheetLabel), static_cast<QWidget *>(m_sheets),
                       static_cast<QWidget *>(m_load), static_cast<QWidget *>(m_import)})
        sheetLine->addWidget(w);
    sheetLine->addStretch();

    auto *tidyLine = new QHBoxLayout;
    tidyLine->addWidget(new QLabel(u"表格处理:"_s, this));
    tidyLine->addWidget(m_deleteRows);
    tidyLine->addWidget(m_deleteColumns);
    tidyLine->addStretch();

    auto *templateLine = new QHBoxLayout;
    templateLine->addWidget(new QLabel(
        u" 下面表格是导入所要求的格式。 您可以将此格式另存为EXCEL后再录入数据，然后再使用导入功能。"_s,
        this));
    templateLine->addWidget(m_saveTemplate);
    templateLine->addStretch();

    auto *note = new QLabel(
        customers ? u"错误: 1、如果某行显示蓝色: 该客户已经存在。"_s
                  : u"如果某行显示蓝色: 该产品已经存在\n如果某行显示红色: 该产品名称和规格信息不完整"_s,
        this);
    note->setStyleSheet(u"color: #0000c0;"_s);

    auto *controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addLayout(classLine);
    controls->addLayout(sheetLine);
    controls->addLayout(tidyLine);
    controls->addWidget(m_workGrid, 1);
    controls->addLayout(templateLine);
    controls->addWidget(m_templateGrid);
    controls->addWidget(note);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(m_progress, 1);
    status->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_controls, 1);
    layout->addWidget(status);

    connect(m_choose, &QPushButton::clicked, this, &ImportWindow::chooseFile);
    connect(m_load, &QPushButton::clicked, this, &ImportWindow::loadSheet);
    connect(m_import, &QPushButton::clicked, this, &ImportWindow::importRows);
    connect(m_deleteRows, &QPushButton::clicked, this, &ImportWindow::deleteSelectedRows);
    connect(m_deleteColumns, &QPushButton::clicked, this, &ImportWindow::deleteSelectedColumns);
    connect(m_saveTemplate, &QPushButton::clicked, this, &ImportWindow::saveTemplate);
    connect(m_cancel, &QPushButton::clicked, this, &ImportWindow::reject);
}

void ImportWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_className->setText(l_ClassName);
    const int width = int(ImportColumns(m_kind).size()) + 1;
    const QStringList headers = ImportHeaders(m_kind, width);
    fillGrid(m_templateGrid, headers, {TemplateRow(m_kind)}, false);
    fillGrid(m_workGrid, headers, {TemplateRow(m_kind)}, true);
    m_choose->setFocus();
}

bool ImportWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fileName && event->type() == QEvent::MouseButtonDblClick) {
        chooseFile();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ImportWindow::reject()
{
    if (m_working) {
        m_cancelRequested = true;
        if (m_waiting)
            m_waiting->quit();
        return;
    }
    if (m_pending && !m_ctx.dialogs->question(this, u"表格中的资料还没有导入，确实要关闭吗？"_s))
        return;
    QDialog::reject();
}

QString ImportWindow::askForFile()
{
    return m_ctx.dialogs->openFile(this, u"选择EXCEL文件"_s, m_ctx.dialogs->startFolder(), kWorkbookFilter);
}

void ImportWindow::chooseFile()
{
    const QString file = askForFile();
    if (file.isEmpty())
        return;
    m_fileName->setText(QDir::toNativeSeparators(file));
    m_sheets->clear();
    if (!IsImportWorkbookName(file))
        return;
    QStringList names;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = ReadSheetNames(file, &names, &error);
    QApplication::restoreOverrideCursor();
    if (!read) {
        m_ctx.dialogs->message(this, error, Dialogs::Icon::Warning);
        return;
    }
    m_sheets->addItems(names);
    m_sheets->setCurrentIndex(0);
    m_load->setFocus();
}

void ImportWindow::loadSheet()
{
    const QString file = QDir::fromNativeSeparators(m_fileName->text());
    const QString sheet = m_sheets->currentText();
    if (file.isEmpty() || sheet.isEmpty()) {
        m_ctx.dialogs->message(this, m_kind == ImportKind::Customers
                                         ? u"请先选择一个含有符合要求的客户信息的EXCEL文件。"_s
                                         : u"请先选择一个含有符合要求的产品信息的EXCEL文件。"_s);
        chooseFile();
        return;
    }

    // The workbook is read on a worker thread (it touches no database), so the window stays alive and
    // the clerk can cancel; a cancelled read is left to finish on its own and its result dropped.
    struct Read
    {
        ImportTable table;
        QString error;
        bool ok = false;
    };
    auto read = std::make_shared<Read>();
    QThread *worker = QThread::create([read, kind = m_kind, file, sheet] {
        read->ok = LoadImportSheet(kind, file, sheet, &read->table, &read->error);
    });
    QEventLoop waiting;
    connect(worker, &QThread::finished, &waiting, &QEventLoop::quit);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    beginWork();
    m_progress->setRange(0, 0);
    m_waiting = &waiting;
    QTimer::singleShot(m_quietMilliseconds, &waiting, [this] { step(0, 0); });
    worker->start();
    waiting.exec();
    m_waiting = nullptr;
    const bool cancelled = m_cancelRequested;
    endWork();
    if (cancelled)
        return;
    if (!read->ok) {
        m_import->setEnabled(false);
        m_pending = false;
        m_ctx.dialogs->message(this, u"导入过程发生错误，请检查EXCEL文件是否已被删除。\n\n"_s + read->error,
                               Dialogs::Icon::Warning);
        return;
    }
    showTable(read->table);
    m_pending = true;
    m_import->setEnabled(true);
    m_workGrid->setFocus();
    m_workGrid->setCurrentCell(1, 1);
}

void ImportWindow::importRows()
{
    m_workGrid->commitEdit();
    const ImportTable rows = table();
    beginWork();
    ImportResult result;
    try {
        result = ImportRows(m_ctx.db(), m_kind, {l_ClassID, l_ClassName}, rows,
                            [this](int done, int total) { return step(done, total); });
    } catch (const DatabaseError &error) {
        endWork();
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    endWork();
    showMarks(result.marks);
    if (result.status == ImportResult::Status::Failed && result.failedRow > 0) {
        m_workGrid->gridModel()->setRowFontColor(result.failedRow, Qt::red);
        m_workGrid->setCurrentCell(1, result.failedRow);
    }
    if (result.status == ImportResult::Status::Imported) {
        m_imported += result.imported;
        m_pending = false;
    }
    const ImportMessage message = ImportResultMessage(m_kind, l_ClassName, result);
    m_ctx.dialogs->message(this, message.text,
                           message.error ? Dialogs::Icon::Error : Dialogs::Icon::Information);
}

void ImportWindow::deleteSelectedRows()
{
    ImportTable rows = table();
    DeleteImportRows(&rows, selectedRows());
    showTable(rows);
}

void ImportWindow::deleteSelectedColumns()
{
    ImportTable rows = table();
    DeleteImportColumns(m_kind, &rows, selectedColumns());
    showTable(rows);
}

void ImportWindow::saveTemplate()
{
    const QString title =
        m_kind == ImportKind::Customers ? u"客户导入的EXCEL格式"_s : u"产品导入的EXCEL格式"_s;
    m_templateGrid->setEnabled(false);
    const bool chosen = ExportGridToExcel(m_ctx, *m_templateGrid, {QString(), title}, this);
    m_templateGrid->setEnabled(true);
    if (!chosen)
        return;
    try {
        m_ctx.log(windowTitle(), u"导出"_s, title);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

ImportTable ImportWindow::table() const
{
    ImportTable rows;
    rows.reserve(m_workGrid->rowCount() - 1);
    for (int row = 1; row < m_workGrid->rowCount(); ++row) {
        QStringList cells{QString()};
        for (int col = 1; col < m_workGrid->colCount(); ++col)
            cells << m_workGrid->cell(col, row);
        rows << cells;
    }
    return rows;
}

void ImportWindow::showTable(const ImportTable &table)
{
    const int width = table.isEmpty() ? 1 : int(table.first().size());
    fillGrid(m_workGrid, ImportHeaders(m_kind, width), table, true);
}

void ImportWindow::showMarks(const QList<RowMark> &marks)
{
    GridModel *model = m_workGrid->gridModel();
    int firstMarked = 0;
    for (int i = 0; i < marks.size(); ++i) {
        const RowMark mark = marks.at(i);
        model->setRowColor(i + 1, mark == RowMark::Existing     ? QColor(150, 190, 255)
                                  : mark == RowMark::Incomplete ? QColor(255, 140, 140)
                                                                : QColor());
        if (mark != RowMark::Clear && firstMarked == 0)
            firstMarked = i + 1;
    }
    if (firstMarked > 0)
        m_workGrid->setCurrentCell(1, firstMarked);
}

// The rows that hold a selected cell, or the current row when nothing is selected (table indices).
QList<int> ImportWindow::selectedRows() const
{
    QList<int> rows;
    for (const QItemSelectionRange &range : m_workGrid->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    if (rows.isEmpty() && m_workGrid->currentRow() > 0)
        rows << m_workGrid->currentRow() - 1;
    return rows;
}

QList<int> ImportWindow::selectedColumns() const
{
    QList<int> columns;
    for (const QItemSelectionRange &range : m_workGrid->selectionModel()->selection())
        for (int col = std::max(range.left(), 1); col <= range.right(); ++col)
            columns << col;
    if (columns.isEmpty() && m_workGrid->currentCol() > 0)
        columns << m_workGrid->currentCol();
    return columns;
}

void ImportWindow::beginWork()
{
    m_working = true;
    m_cancelRequested = false;
    m_controls->setEnabled(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_workTime.start();
    m_lastRefresh = 0;
}

bool ImportWindow::step(int done, int total)
{
    const qint64 elapsed = m_workTime.elapsed();
    if (elapsed - m_lastRefresh < kRefreshMilliseconds)
        return !m_cancelRequested;
    m_lastRefresh = elapsed;
    if (elapsed >= m_quietMilliseconds && !m_progress->isVisible()) {
        m_progress->show();
        m_cancel->show();
        m_cancel->setFocus();
    }
    if (total > 0) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    }
    QApplication::processEvents();
    return !m_cancelRequested;
}

void ImportWindow::endWork()
{
    m_working = false;
    m_progress->hide();
    m_cancel->hide();
    m_controls->setEnabled(true);
}

namespace {

template <class Window>
int openImport(AppContext &ctx, qint64 classId, const QString &className, QWidget *parent)
{
    Window window(ctx, parent);
    window.l_ClassID = classId;
    window.l_ClassName = className;
    window.exec();
    return window.importedRows();
}

} // namespace

int OpenCustomerImport(AppContext &ctx, qint64 classId, const QString &className, QWidget *parent)
{
    return openImport<TfrmImportCustomer>(ctx, classId, className, parent);
}

int OpenProductImport(AppContext &ctx, qint64 classId, const QString &className, QWidget *parent)
{
    return openImport<TfrmImportProduct>(ctx, classId, className, parent);
}
