/*
 * Runs the dialog that moves the rows of one workbook sheet into the database under a single
 * class, for either customers or products. chooseFile fills the sheet list. loadSheet reads the
 * chosen sheet on a worker thread into an ImportTable kept in m_table. showTable then mirrors that
 * table into the working grid and into the one-row mapping grid above it, whose columns stay
 * equally wide and scroll together. The clerk edits cells, deletes rows or columns and picks
 * fields there, and table() folds the grid's cells back into a copy of m_table, which importRows
 * hands to ImportRows. Long work runs between beginWork and endWork, with step() pumping events so
 * the cancel button and Esc can set m_cancelRequested.
 */
#include "tfrmimport.h"

#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"

#include "core/appcontext.h"
#include "core/sysparas.h"
#include "workbook/workbook.h"
#include "widgets/mnemonics.h"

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
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// File filter for the open dialog; both letter cases are listed so the pattern also matches where
// file names compare case-sensitively.
const QString kWorkbookFilter = u"EXCEL文件 (*.xls *.xlsx *.XLS *.XLSX)"_s;
constexpr qint64 kRefreshMilliseconds = 50; // how often long work lets the window repaint

// Builds a button with a tooltip and an extra shortcut; auto-default is off so that none of these
// buttons becomes the dialog's default button that Enter would press.
QPushButton *button(const QString &caption, const QString &hint, const QKeySequence &shortcut,
                    QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setToolTip(hint);
    AddShortcut(b, shortcut);
    b->setAutoDefault(false);
    return b;
}

// Width for one column from its header in row 0 (plus 24 px) and up to the first 199 data rows
// (plus 12 px each), clamped to 60–320 px. For example, a 100 px header gives 124, and a 400 px
// cell gives 412, which clamps to 320.
int contentWidth(const DataGrid &grid, int col)
{
    const QFontMetrics metrics(grid.font());
    int width = metrics.horizontalAdvance(grid.cell(col, 0)) + 24;
    const int sampleRows = std::min(grid.rowCount(), 200);
    for (int row = 1; row < sampleRows; ++row)
        width = std::max(width, metrics.horizontalAdvance(grid.cell(col, row)) + 12);
    return std::clamp(width, 60, 320);
}

// Replaces a grid's columns and rows in one setContent call, then sizes every column except column
// 0, which keeps its own width.
void fillGrid(DataGrid *grid, const QStringList &headers, const QList<QStringList> &cells, bool editable)
{
    QList<GridColumn> columns;
    for (const QString &header : headers) {
        GridColumn column;
        column.caption = header;
        column.editable = editable;
        columns << column;
    }
    std::vector<GridRow> rows;
    rows.reserve(cells.size());
    for (const QStringList &row : cells)
        rows.push_back(GridRow{GridRowCells(row), {}, {}, {}});
    grid->gridModel()->setContent(columns, std::move(rows));
    grid->setEditable(editable);
    for (int col = 1; col < grid->colCount(); ++col)
        grid->setColWidth(col, contentWidth(*grid, col));
}

// The working grid's caption of a column: the sheet's header, or the column's letter when it has none.
QString columnCaption(const ImportTable::Column &column)
{
    return column.header.isEmpty() ? u"（%1列）"_s.arg(SheetColumnName(column.sheetColumn)) : column.header;
}

// Background of a field cell whose column is imported, and of one whose column is not.
const QColor kMappedColour(220, 245, 220);
const QColor kNotImportedColour(235, 235, 235);

} // namespace

// Builds every widget up front; the grids stay empty until the first show, because the caller sets
// the class name only after construction.
ImportWindow::ImportWindow(AppContext &ctx, ImportKind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_className(new QLabel(this)),
      m_fileName(new QLineEdit(this)), m_sheets(new QComboBox(this)),
      m_choose(button(u"选择EXCEL文件(&O)"_s, u"选择需要导入的EXCEL文件"_s, QKeySequence(u"Ctrl+O"_s), this)),
      m_load(button(u"导入到表格(&L)"_s, u"导入到下面的表格中，准备整理"_s, QKeySequence(u"Ctrl+L"_s), this)),
      m_import(button(u"数据导入(&I)"_s, u"表格整理好后，导入到数据库"_s, QKeySequence(u"Ctrl+I"_s), this)),
      m_deleteRows(
          button(u"删除选中行(&D)"_s, u"删除选中的行 (Ctrl+Delete)"_s, QKeySequence(u"Ctrl+Del"_s), this)),
      m_deleteColumns(button(u"删除选中列(&R)"_s, u"删除选中的列 (Ctrl+Shift+Delete)"_s,
                             QKeySequence(u"Ctrl+Shift+Del"_s), this)),
      m_saveTemplate(
          button(u"将格式另存为EXCEL(&S)"_s, u"将导入格式另存为EXCEL文件"_s, QKeySequence(u"Ctrl+S"_s), this)),
      m_matchNote(new QLabel(this)), m_mappingGrid(new DataGrid(this)), m_scrollBarRoom(new QWidget(this)),
      m_workGrid(new DataGrid(this)), m_templateGrid(new DataGrid(this)), m_controls(new QWidget(this)),
      m_progress(new QProgressBar(this)), m_cancel(new QPushButton(u"取消(&C)"_s, this))
{
    const bool customers = kind == ImportKind::Customers;
    setWindowTitle(customers ? u"导入客户资料"_s : u"导入产品资料"_s);
    resize(1180, 700);
    m_className->setStyleSheet(u"color: red;"_s);
    m_fileName->setReadOnly(true);
    m_fileName->setMinimumWidth(360);
    // Double-clicking the read-only file name opens the file dialog, handled in eventFilter.
    m_fileName->installEventFilter(this);
    m_sheets->setToolTip(u"选择需要导入的EXCEL工作表"_s);
    m_sheets->setMinimumWidth(160);
    // Import stays disabled until a sheet loads with at least one row.
    m_import->setEnabled(false);
    m_workGrid->setObjectName(u"advgrid"_s);
    m_mappingGrid->setObjectName(u"advgridMapping"_s);
    m_mappingGrid->setToolTip(u"每一列导入到的项目：F2 或双击选择，选择“不导入”则该列不导入 (Ctrl+M)"_s);
    m_matchNote->setWordWrap(true);
    // The mapping row scrolls and sizes with the cells under it; its own header and bars stay hidden.
    m_mappingGrid->horizontalHeader()->hide();
    m_mappingGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mappingGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mappingGrid->setColumnsMovable(false);
    m_workGrid->setColumnsMovable(false);
    m_mappingGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_workGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Exactly one row tall plus the frame, since the mapping grid holds a single row and no
    // header.
    m_mappingGrid->setFixedHeight(m_mappingGrid->verticalHeader()->defaultSectionSize() +
                                  2 * m_mappingGrid->frameWidth());
    // Both grids are filtered so that Up and Down can move the focus between them.
    m_mappingGrid->installEventFilter(this);
    m_workGrid->installEventFilter(this);
    m_templateGrid->setObjectName(u"advgridTemplate"_s);
    m_templateGrid->setFixedHeight(64);
    m_cancel->setObjectName(u"btnCancelWork"_s);
    m_cancel->setAutoDefault(false);
    // The progress bar and cancel button appear only through step(), once work has run past the
    // quiet time.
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

    auto *note = new QLabel(customers ? u"错误: 1、如果某行显示蓝色: 该客户已经存在，或表格中另有同名的客户。"
                                        "2、如果某行显示红色: 该行没有客户名称。"_s
                                      : u"如果某行显示蓝色: 该产品已经存在，或与表格中另一行重复\n"
                                        "如果某行显示红色: 该产品名称和规格信息不完整、没有单位或数字有误"_s,
                            this);
    note->setStyleSheet(u"color: #0000c0;"_s);

    auto *controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addLayout(classLine);
    controls->addLayout(sheetLine);
    controls->addLayout(tidyLine);
    controls->addWidget(m_matchNote);
    auto *mappingLine = new QHBoxLayout;
    mappingLine->setSpacing(0);
    mappingLine->addWidget(m_mappingGrid, 1);
    mappingLine->addWidget(m_scrollBarRoom);
    // Starts with no width; lineUpGrids widens it while the cells show a vertical scroll bar.
    m_scrollBarRoom->setFixedWidth(0);
    controls->addLayout(mappingLine);
    controls->setSpacing(4);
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
    // Cancel goes through reject, which, while work runs, only asks the work to stop.
    connect(m_cancel, &QPushButton::clicked, this, &ImportWindow::reject);
    connect(m_mappingGrid, &DataGrid::cellEdited, this, &ImportWindow::mappingEdited);
    auto *mapping = new QShortcut(QKeySequence(u"Ctrl+M"_s), this);
    connect(mapping, &QShortcut::activated, this, &ImportWindow::focusMapping);

    // The two grids scroll together and keep their columns equally wide.
    QScrollBar *cells = m_workGrid->horizontalScrollBar();
    QScrollBar *fields = m_mappingGrid->horizontalScrollBar();
    // Each bar drives the other; the loop ends because setValue emits valueChanged only when the
    // value actually changes.
    connect(cells, &QScrollBar::valueChanged, fields, &QScrollBar::setValue);
    connect(fields, &QScrollBar::valueChanged, cells, &QScrollBar::setValue);
    // The width check keeps the two resize handlers from calling each other back without end.
    connect(m_workGrid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int width) {
                if (m_mappingGrid->columnWidth(col) != width)
                    m_mappingGrid->setColumnWidth(col, width);
            });
    connect(m_mappingGrid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int width) {
                if (m_workGrid->columnWidth(col) != width)
                    m_workGrid->setColumnWidth(col, width);
            });
    // When the cells gain or lose a vertical scroll bar, the room beside the mapping row has to
    // follow.
    connect(m_workGrid->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ImportWindow::lineUpGrids);
}

void ImportWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Setup runs on the first show only; any later show keeps the loaded grids as they are.
    if (m_shown)
        return;
    m_shown = true;
    // openImport sets l_ClassName after the constructor has run, so it is read here.
    m_className->setText(l_ClassName);
    // The template grid shows the required headers and one sample row, read-only.
    fillGrid(m_templateGrid, TemplateHeaders(m_kind), {TemplateRow(m_kind)}, false);
    // An empty table still gives the working grid its row-number column and clears the mapping
    // row.
    showTable({});
    m_choose->setFocus();
}

bool ImportWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is consumed, so the line edit does nothing else with it.
    if (watched == m_fileName && event->type() == QEvent::MouseButtonDblClick) {
        chooseFile();
        return true;
    }
    // Up from the first row reaches the field row above the cells, Down goes back.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier) {
            // currentRow() <= 1 covers the first data row and header row 0; colCount() > 1 means
            // there is at least one field column besides column 0.
            if (watched == m_workGrid && key->key() == Qt::Key_Up && m_workGrid->currentRow() <= 1 &&
                m_mappingGrid->colCount() > 1) {
                focusMapping();
                return true;
            }
            if (watched == m_mappingGrid && key->key() == Qt::Key_Down && m_workGrid->rowCount() > 1) {
                // Column 0 holds the sheet row numbers, so the focus lands on column 1 at least,
                // in the first data row.
                const int col = std::max(m_mappingGrid->currentCol(), 1);
                m_workGrid->setFocus();
                m_workGrid->setCurrentCell(col, 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ImportWindow::reject()
{
    // While loadSheet waits, quitting its event loop returns control at once; during importRows
    // the flag alone makes the next step() return false.
    if (m_working) {
        m_cancelRequested = true;
        if (m_waiting)
            m_waiting->quit();
        return;
    }
    // Closing while loaded rows are still not imported needs a confirmation whose default answer
    // is No.
    if (m_pending && !m_ctx.dialogs->question(this, u"表格中的资料还没有导入，确实要关闭吗？"_s, Dialogs::Answer::No))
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
    // An empty name means the dialog was cancelled; the previous file and sheet list are left
    // untouched.
    if (file.isEmpty())
        return;
    m_fileName->setText(QDir::toNativeSeparators(file));
    m_sheets->clear();
    // A name that is not a workbook is still shown, but the sheet list stays empty, so loadSheet
    // will ask for a file again.
    if (!IsImportWorkbookName(file))
        return;
    QStringList names;
    QString error;
    // Sheet names are read synchronously under a wait cursor, and the cursor is restored before
    // any warning appears.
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
    // The field shows native separators, so they are converted back before use.
    const QString file = QDir::fromNativeSeparators(m_fileName->text());
    const QString sheet = m_sheets->currentText();
    if (file.isEmpty() || sheet.isEmpty()) {
        m_ctx.dialogs->message(this, m_kind == ImportKind::Customers
                                         ? u"请先选择一个含有符合要求的客户信息的EXCEL文件。"_s
                                         : u"请先选择一个含有符合要求的产品信息的EXCEL文件。"_s);
        // The file dialog is offered right after the message.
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
    // Captions come from the database, so they are loaded here on the GUI thread, before the
    // worker starts, and handed to it by copy.
    ImportGridCaptions captions;
    try {
        captions = LoadImportGridCaptions(m_ctx.db(), m_kind);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    // Shared so the worker can still write its result after a cancelled loadSheet has returned and
    // dropped its own reference.
    auto read = std::make_shared<Read>();
    QThread *worker = QThread::create([read, kind = m_kind, file, sheet, captions] {
        read->ok = LoadImportSheet(kind, file, sheet, captions, &read->table, &read->error);
    });
    QEventLoop waiting;
    // finished ends the local loop and schedules the thread object's deletion, whether or not the
    // load was cancelled.
    connect(worker, &QThread::finished, &waiting, &QEventLoop::quit);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    beginWork();
    // A 0..0 range turns the bar into a busy indicator, since the read reports no progress.
    m_progress->setRange(0, 0);
    m_waiting = &waiting;
    // Tied to the loop object, so the timer is dropped if the read ends first; otherwise it calls
    // step once, which reveals the progress bar and cancel button.
    QTimer::singleShot(m_quietMilliseconds, &waiting, [this] { step(0, 0); });
    worker->start();
    // Blocks here while still handling events, until the worker finishes or reject() quits the
    // loop.
    waiting.exec();
    m_waiting = nullptr;
    const bool cancelled = m_cancelRequested;
    endWork();
    // A cancelled load leaves the grids and m_table as they were.
    if (cancelled)
        return;
    // A failed read keeps the previous grid contents but disables import and drops the warning
    // about rows not yet imported.
    if (!read->ok) {
        m_import->setEnabled(false);
        m_pending = false;
        m_ctx.dialogs->message(this, u"导入过程发生错误，请检查EXCEL文件是否已被删除。\n\n"_s + read->error,
                               Dialogs::Icon::Warning);
        return;
    }
    showTable(read->table);
    const bool loaded = !m_table.rows.isEmpty();
    m_pending = loaded;
    m_import->setEnabled(loaded);
    if (!loaded) {
        m_ctx.dialogs->message(this, u"工作表【%1】中没有可以导入的资料。"_s.arg(sheet),
                               Dialogs::Icon::Warning);
        return;
    }
    m_workGrid->setFocus();
    // Cell (1, 1) is the first sheet column of the first data row, just past the row-number
    // column.
    m_workGrid->setCurrentCell(1, 1);
    // Columns given by position may be wrong: the clerk hears so before anything is imported.
    if (!m_table.headersRecognised)
        m_ctx.dialogs->message(this, ImportMatchNote(m_kind, m_table), Dialogs::Icon::Warning);
}

void ImportWindow::importRows()
{
    // Edits still open in either grid are written into it first, so table() and the mapping both
    // see them.
    m_workGrid->commitEdit();
    m_mappingGrid->commitEdit();
    // Columns matched by position alone are imported only when the clerk confirms them.
    if (!m_table.mappingConfirmed) {
        // Declining leaves the mapping unconfirmed and puts the clerk on the field row to check
        // it.
        if (!m_ctx.dialogs->question(this, ImportMappingQuestion(m_kind, table()), Dialogs::Answer::No)) {
            focusMapping();
            return;
        }
        m_table.mappingConfirmed = true;
    }
    // One snapshot of the edited table is used for every pass of the loop below.
    const ImportTable rows = table();
    ImportOptions options;
    options.duplicateNames = DuplicateNamesRule(m_ctx.sys.cprepeathint);
    ImportResult result;
    // ImportRows may stop with Asked when duplicate names need the clerk's consent. The rows it
    // marked are shown, and on yes the whole import runs again with duplicateNamesAccepted set; on
    // no the import ends without a final message.
    for (;;) {
        beginWork();
        try {
            result = ImportRows(m_ctx.db(), m_kind, {l_ClassID, l_ClassName}, rows, options,
                                [this](int done, int total) { return step(done, total); });
        } catch (const DatabaseError &error) {
            endWork();
            m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
            return;
        }
        endWork();
        if (result.status != ImportResult::Status::Asked)
            break;
        showMarks(result.marks);
        if (!m_ctx.dialogs->question(this, result.question))
            return;
        options.duplicateNamesAccepted = true;
    }
    showMarks(result.marks);
    // failedRow is a sheet row number, so it is matched to table rows through sheetRow; grid rows
    // are the table index plus one, because grid row 0 is the header.
    if (result.status == ImportResult::Status::Failed && result.failedRow > 0) {
        for (int row = 0; row < rows.rows.size(); ++row)
            if (rows.rows.at(row).sheetRow == result.failedRow) {
                m_workGrid->gridModel()->setRowFontColor(row + 1, Qt::red);
                m_workGrid->setCurrentCell(1, row + 1);
            }
    }
    if (result.status == ImportResult::Status::Imported) {
        // Counts across every successful import in this window; openImport returns the total.
        m_imported += result.imported;
        m_pending = false;
    }
    const ImportMessage message = ImportResultMessage(m_kind, l_ClassName, result);
    m_ctx.dialogs->message(this, message.text,
                           message.error ? Dialogs::Icon::Error : Dialogs::Icon::Information);
}

void ImportWindow::deleteSelectedRows()
{
    // The table is rebuilt from the edited cells without the selected rows. The current row then
    // stays where it was, clamped to the last remaining data row: for example, row 9 with 5 rows
    // left becomes row 5.
    const int current = m_workGrid->currentRow();
    ImportTable rows = table();
    DeleteImportRows(&rows, selectedRows());
    showTable(rows);
    if (m_workGrid->rowCount() > 1)
        m_workGrid->setCurrentCell(1, std::clamp(current, 1, m_workGrid->rowCount() - 1));
}

void ImportWindow::deleteSelectedColumns()
{
    ImportTable rows = table();
    QList<int> columns;
    // Grid column 0 holds the row numbers, so grid column n is table column n - 1.
    for (const int col : selectedColumns())
        columns << col - 1;
    DeleteImportColumns(&rows, columns);
    showTable(rows);
}

void ImportWindow::saveTemplate()
{
    const QString title =
        m_kind == ImportKind::Customers ? u"客户导入的EXCEL格式"_s : u"产品导入的EXCEL格式"_s;
    m_templateGrid->setEnabled(false);
    const bool chosen = ExportGridToExcel(m_ctx, *m_templateGrid, {QString(), title}, this);
    m_templateGrid->setEnabled(true);
    // Nothing is logged when the clerk did not choose a file.
    if (!chosen)
        return;
    // A failed log write is reported but does not undo the export.
    try {
        m_ctx.log(windowTitle(), u"导出"_s, title);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

ImportTable ImportWindow::table() const
{
    // Starts from m_table so that columns, fields and sheet row numbers stay, and only the cell
    // texts come from the grid; the loop bounds respect both the grid's size and the table's.
    ImportTable rows = m_table;
    for (int row = 1; row < m_workGrid->rowCount() && row <= rows.rows.size(); ++row) {
        QStringList &cells = rows.rows[row - 1].cells;
        for (int col = 1; col < m_workGrid->colCount() && col <= cells.size(); ++col)
            cells[col - 1] = m_workGrid->cell(col, row);
    }
    return rows;
}

void ImportWindow::showTable(const ImportTable &table)
{
    m_table = table;
    QStringList headers{u"行号"_s};
    for (const ImportTable::Column &column : std::as_const(m_table.columns))
        headers << columnCaption(column);
    QList<QStringList> cells;
    cells.reserve(m_table.rows.size());
    for (const ImportTable::Row &row : std::as_const(m_table.rows))
        cells << (QStringList{QString::number(row.sheetRow)} + row.cells);
    fillGrid(m_workGrid, headers, cells, true);
    // headerRow 0 means there is no header row, so no match note is shown; an unrecognised header
    // turns the note red.
    m_matchNote->setText(m_table.headerRow == 0 ? QString() : ImportMatchNote(m_kind, m_table));
    m_matchNote->setStyleSheet(m_table.headersRecognised ? QString() : u"color: #c00000;"_s);
    showMapping();
}

// The field row: a drop-down over each column with the fields and "不导入".
void ImportWindow::showMapping()
{
    QStringList fields;
    for (const ImportField &field : ImportFields(m_kind))
        fields << field.caption;
    // Column 0 keeps its defaults and holds the label, while column n describes table column n -
    // 1.
    QList<GridColumn> columns(m_table.columns.size() + 1);
    QStringList row{u"导入到"_s};
    for (int col = 0; col < m_table.columns.size(); ++col) {
        GridColumn &column = columns[col + 1];
        column.caption = columnCaption(m_table.columns.at(col));
        column.editable = true;
        column.editor = GridEditor::List;
        // A column the sheet hides is not imported unless the clerk picks a field for it.
        column.items = QStringList{m_table.columns.at(col).hidden ? kHiddenColumnCaption : kNotImportedCaption} + fields;
        row << ImportColumnCaption(m_kind, m_table.columns.at(col));
    }
    // The current field column is restored after setContent replaces the model.
    const int current = m_mappingGrid->currentCol();
    std::vector<GridRow> rows;
    rows.push_back(GridRow{GridRowCells(row), {}, {}, {}});
    m_mappingGrid->gridModel()->setContent(columns, std::move(rows));
    m_mappingGrid->setEditable(true);
    for (int col = 1; col < m_mappingGrid->colCount(); ++col) {
        // The colour shows at a glance which columns will be imported.
        const bool imported = m_table.columns.at(col - 1).field != kNotImported;
        m_mappingGrid->gridModel()->setCellColor(col, 1, imported ? kMappedColour : kNotImportedColour);
        // Both grids take the wider of the cell column and the field caption plus 32 px, so a long
        // field name is not cut off.
        const int width = std::max(m_workGrid->columnWidth(col),
                                   m_mappingGrid->fontMetrics().horizontalAdvance(row.at(col)) + 32);
        m_workGrid->setColumnWidth(col, width);
        m_mappingGrid->setColumnWidth(col, width);
    }
    if (current > 0 && current < m_mappingGrid->colCount())
        m_mappingGrid->setCurrentCell(current, 1);
    lineUpGrids();
}

void ImportWindow::mappingEdited(int col, int row)
{
    // Only field cells of the single mapping row, in columns 1 up to the table's column count, are
    // handled.
    if (row != 1 || col < 1 || col > m_table.columns.size())
        return;
    // Keep what the clerk typed in the cells: the table is rebuilt from the grid only on import.
    const ImportTable current = table();
    m_table.rows = current.rows;
    // The chosen caption is turned back into a field and set on table column col - 1.
    SetImportColumnField(&m_table, col - 1, ImportFieldOf(m_kind, m_mappingGrid->cell(col, 1)));
    // Rebuilding the mapping grid is deferred to the event loop, so its model is not replaced from
    // inside its own cellEdited signal.
    QTimer::singleShot(0, this, [this] { showMapping(); });
}

void ImportWindow::focusMapping()
{
    // There is nothing to reach when only the label column exists.
    if (m_mappingGrid->colCount() <= 1)
        return;
    // Keeps the same column as in the cells, clamped to the field columns; for example, column 0
    // goes to 1.
    const int col = std::clamp(m_workGrid->currentCol(), 1, m_mappingGrid->colCount() - 1);
    m_mappingGrid->setFocus();
    m_mappingGrid->setCurrentCell(col, 1);
}

// The same row-number width in both grids, and room on the right of the field row for the cells'
// vertical scroll bar, so that each field stands exactly over its column.
void ImportWindow::lineUpGrids()
{
    QHeaderView *cells = m_workGrid->verticalHeader();
    QHeaderView *fields = m_mappingGrid->verticalHeader();
    // Minimum widths are cleared before both headers are measured; each header then gets the wider
    // size hint as its fixed width.
    cells->setMinimumWidth(0);
    fields->setMinimumWidth(0);
    const int width = std::max(cells->sizeHint().width(), fields->sizeHint().width());
    cells->setFixedWidth(width);
    fields->setFixedWidth(width);
    const QScrollBar *bar = m_workGrid->verticalScrollBar();
    // A bar maximum above 0 means the cells scroll vertically, so their bar takes up room on the
    // right.
    m_scrollBarRoom->setFixedWidth(bar->maximum() > 0 ? bar->sizeHint().width() : 0);
    // Re-syncs the scroll position, which may have moved while the widths changed.
    m_mappingGrid->horizontalScrollBar()->setValue(m_workGrid->horizontalScrollBar()->value());
}

void ImportWindow::showMarks(const QList<RowMark> &marks)
{
    GridModel *model = m_workGrid->gridModel();
    int firstMarked = 0;
    // marks[i] belongs to table row i and is shown on grid row i + 1; an empty QColor clears a
    // colour left from an earlier pass.
    for (int i = 0; i < marks.size(); ++i) {
        const RowMark mark = marks.at(i);
        const bool blue = mark == RowMark::Existing || mark == RowMark::Duplicate;
        const bool red = mark == RowMark::Incomplete || mark == RowMark::Invalid;
        model->setRowColor(i + 1, blue ? QColor(150, 190, 255) : red ? QColor(255, 140, 140) : QColor());
        // The first marked row becomes current so the clerk lands on a problem; Clear rows do not
        // count.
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
    // Every row touched by a selection range is listed; with no selection, the current grid row
    // minus one is used, as grid row 1 holds table row 0.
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
    // Resets the cancel flag so that a cancel left over from earlier work does not stop this run,
    // and restarts the timer that step() measures against.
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
    // Calls less than 50 ms apart only report the cancel flag, so frequent progress calls cost
    // little.
    if (elapsed - m_lastRefresh < kRefreshMilliseconds)
        return !m_cancelRequested;
    m_lastRefresh = elapsed;
    // Reveals the bar once, after the quiet time; the focus moves to cancel so the keyboard
    // reaches it at once.
    if (elapsed >= m_quietMilliseconds && !m_progress->isVisible()) {
        m_progress->show();
        m_cancel->show();
        m_cancel->setFocus();
    }
    // A total of 0 leaves the range alone, which keeps the busy indicator that loadSheet sets.
    if (total > 0) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    }
    // Lets paints, clicks on cancel and Esc through; this is how reject() can set
    // m_cancelRequested during an import.
    QApplication::processEvents();
    return !m_cancelRequested;
}

// Unlocks the controls; m_cancelRequested stays set until the next beginWork, so callers can still
// read it afterwards.
void ImportWindow::endWork()
{
    m_working = false;
    m_progress->hide();
    m_cancel->hide();
    m_controls->setEnabled(true);
}

namespace {

// Runs one modal window on the stack for the given class and returns how many rows it imported in
// total.
template <class Window>
int openImport(AppContext &ctx, qint64 classId, const QString &className, QWidget *parent)
{
    Window window(ctx, parent);
    // Set before exec so that showEvent can read the class name on the first show.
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
