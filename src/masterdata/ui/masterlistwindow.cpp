/*
 * The shared record list window. buildUi lays out the search panel, the class tree with a grid of
 * subclass buttons, and the record grid, then wires signals and menus. Every listing passes
 * through refresh, which takes the search words if there are any, else the selected class, and
 * queries the subclass. fill then loads the grid, calls rowsFilled, restores the current row by id
 * and updates the count. Row 0 never counts as a record: ids are read from row 1 on, and the
 * listed count is rowCount minus one. Commands go through run, permitted, ask, tell and log, which
 * route errors, permission checks, questions and log entries through AppContext.
 */
#include "masterdata/ui/masterlistwindow.h"

#include "widgets/tfrmgridsetting.h"
#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"
#include "widgets/gridlayout.h"

#include "core/appcontext.h"
#include "masterdata/ui/classtree.h"
#include "masterdata/ui/masterdialogs.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // The title is bold and 15% larger than the label's default font.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

QPushButton *button(const QString &caption, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setToolTip(hint);
    // Auto-default is off, so none of these buttons becomes a default that Enter would press.
    b->setAutoDefault(false);
    return b;
}

} // namespace

MasterListWindow::MasterListWindow(AppContext &ctx, Texts texts, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_texts(std::move(texts))
{
    setWindowTitle(m_texts.caption);
}

void MasterListWindow::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *panel = new QHBoxLayout;
    panel->addWidget(titleLabel(m_texts.panelTitle, this));
    panel->addStretch();
    panel->addWidget(new QLabel(u"搜索:"_s, this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(u"edsearch"_s);
    m_search->setPlaceholderText(m_texts.searchHint);
    m_search->setToolTip(m_texts.searchHint);
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(480);
    panel->addWidget(m_search);
    QPushButton *find = button(u"查找(&F)"_s, QString(), this);
    find->setObjectName(u"btnfind"_s);
    panel->addWidget(find);
    layout->addLayout(panel);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_treeButtons = new QGridLayout;
    leftLayout->addLayout(m_treeButtons);
    m_tree = new QTreeWidget(left);
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    leftLayout->addWidget(m_tree, 1);
    m_import = button(m_texts.importCaption, QString(), left);
    m_import->setEnabled(false);
    leftLayout->addWidget(m_import);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *listBar = new QHBoxLayout;
    listBar->addWidget(titleLabel(m_texts.listTitle, right));
    listBar->addStretch();
    m_add = button(u"新增(&N)"_s, m_texts.addHint, right);
    m_delete = button(u"删除(&D)"_s, m_texts.deleteHint, right);
    m_export = button(u"导出(&E)"_s, u"导出EXCEL"_s, right);
    for (QPushButton *b : {m_add, m_delete, m_export})
        listBar->addWidget(b);
    rightLayout->addLayout(listBar);
    m_grid = new DataGrid(right);
    m_grid->setObjectName(u"advgrid"_s);
    m_grid->setRowSelect(true);
    m_grid->setSortable(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->installEventFilter(this);
    rightLayout->addWidget(m_grid, 1);
    m_count = new QLabel(right);
    m_count->setObjectName(u"lcount"_s);
    rightLayout->addWidget(m_count);

    splitter->addWidget(left);
    splitter->addWidget(right);
    // The stretch factor sends extra width to the list side; setSizes only gives the starting
    // split.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 1100});
    layout->addWidget(splitter, 1);

    m_gridMenu = new QMenu(this);
    m_gridMenu->addAction(u"表格属性设置(&G)"_s, this, &MasterListWindow::gridSettings);
    m_gridMenu->addAction(CreateSaveGridLayoutAction(m_ctx, m_grid, m_texts.caption, this));
    m_treeMenu = new QMenu(this);

    connect(m_search, &QLineEdit::returnPressed, this, &MasterListWindow::search);
    connect(find, &QPushButton::clicked, this, &MasterListWindow::search);
    // Picking another class empties the search box, so the list always shows the class just
    // picked, never a leftover search.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { listClass(); });
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_treeMenu->popup(m_tree->viewport()->mapToGlobal(at)); });
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_gridMenu->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this] { editRecord(); });
    connect(m_add, &QPushButton::clicked, this, [this] { addRecord(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteRecord(); });
    connect(m_export, &QPushButton::clicked, this, &MasterListWindow::exportList);
    connect(m_import, &QPushButton::clicked, this, &MasterListWindow::runImport);
    auto *findKey = new QShortcut(QKeySequence::Find, this);
    // The shortcut context limits Ctrl+F to focus inside this window, so several list windows open
    // at once do not take each other's shortcut.
    findKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(findKey, &QShortcut::activated, this, [this] {
        m_search->setFocus();
        m_search->selectAll();
    });
}

QPushButton *MasterListWindow::addTreeButton(const QString &caption, const std::function<void()> &command)
{
    // Buttons fill three columns, row by row: the fifth button (n = 4) lands in row 1, column 1.
    const int n = m_treeButtons->count();
    QPushButton *b = button(caption, QString(), this);
    m_treeButtons->addWidget(b, n / 3, n % 3);
    connect(b, &QPushButton::clicked, this, command);
    return b;
}

void MasterListWindow::setImporter(Importer importer)
{
    m_importer = std::move(importer);
    // An empty std::function converts to false, so the button stays disabled.
    m_import->setEnabled(bool(m_importer));
}

int MasterListWindow::currentId() const
{
    const int col = m_grid->columnByField(m_texts.idField);
    // Also 0 when the id column is absent or the cell is not a number, since toInt yields 0.
    if (col < 0 || m_grid->currentRow() < 1)
        return 0;
    return m_grid->cell(col, m_grid->currentRow()).trimmed().toInt();
}

QString MasterListWindow::currentText(const QString &field) const
{
    const int col = m_grid->columnByField(field);
    return col < 0 || m_grid->currentRow() < 1 ? QString()
                                               : m_grid->cell(col, m_grid->currentRow()).trimmed();
}

void MasterListWindow::deleteAllFiledUnderClass(const std::function<void(int)> &deleteRecords)
{
    const auto current = selectedClass();
    // Needs both a selected class and administrator permission, then a confirmation. The deletion
    // and its log entry share one run, so a throwing delete writes no log; the list is refreshed
    // either way.
    if (!current || !permitted(kAdministratorsOnly))
        return;
    if (!ask(u"删除该分类【%1】下所有资料，确认继续吗？"_s.arg(current->FName)))
        return;
    run([&] {
        deleteRecords(current->FClassID);
        log(u"删除分类下资料"_s, u" 分类名称:"_s + current->FName);
    });
    listClass();
}

void MasterListWindow::rebuildPinyinCodes(const std::function<void()> &rebuild, const QString &kind)
{
    // Any std::exception is caught here so the message names the kind of record instead of showing
    // the exception's own text. On success the list is reloaded and kept on the same record.
    try {
        rebuild();
    } catch (const std::exception &) {
        m_ctx.dialogs->message(this, u"生成所有%1名称的拼音码过程发生错误！"_s.arg(kind),
                               Dialogs::Icon::Error);
        return;
    }
    tell(u"成功生成所有%1名称的拼音码。"_s.arg(kind));
    refresh(currentId());
}

int MasterListWindow::idAfterCurrent() const
{
    const int col = m_grid->columnByField(m_texts.idField);
    const int row = m_grid->currentRow();
    if (col < 0 || row < 1)
        return 0;
    // Takes the row below, or the row above when the current row is last. With 5 records (rowCount
    // 6), row 5 gives row 4. With a single record (rowCount 2), row 1 gives row 0 and so returns
    // 0.
    const int neighbour = row + 1 < m_grid->rowCount() ? row + 1 : row - 1;
    return neighbour >= 1 ? m_grid->cell(col, neighbour).toInt() : 0;
}

int MasterListWindow::listedCount() const
{
    const int col = m_grid->columnByField(m_texts.idField);
    const int rows = m_grid->rowCount() - 1;
    // A single row with a blank id cell counts as no records, so an empty result shows a count of
    // 0.
    if (rows == 1 && col >= 0 && m_grid->cell(col, 1).trimmed().isEmpty())
        return 0;
    return rows;
}

std::optional<TBases> MasterListWindow::selectedClass() const
{
    return SelectedClass(m_tree);
}

void MasterListWindow::listClass()
{
    m_search->clear();
    refresh();
}

void MasterListWindow::search()
{
    // Blank search text does nothing at all: it neither clears the search nor relists the class.
    if (SearchWords(m_search->text()).isEmpty())
        return;
    refresh();
    m_grid->setFocus();
}

void MasterListWindow::refresh(int keepId)
{
    run([&] {
        // Search text takes priority over the tree. With no words and no class selected, the grid
        // and the count are emptied.
        const QStringList words = SearchWords(m_search->text());
        if (!words.isEmpty()) {
            fill(searchRows(words), keepId);
        } else if (const auto current = selectedClass()) {
            fill(classRows(current->FClassID), keepId);
        } else {
            m_grid->gridModel()->clear();
            m_count->clear();
        }
    });
}

void MasterListWindow::fill(QSqlQuery query, int keepId)
{
    // Repainting stays off until the current cell is placed, so the grid is not redrawn at each
    // step.
    m_grid->setUpdatesEnabled(false);
    FillGridFromQuery(*m_grid, query, m_ctx.db(), m_texts.listKey);
    rowsFilled();
    // The current row falls back to row 1 when keepId is 0 or not found. The match is an exact
    // string comparison, so id 42 matches only a cell reading "42".
    int row = 1;
    if (const int idCol = m_grid->columnByField(m_texts.idField); keepId != 0 && idCol >= 0) {
        const QString wanted = QString::number(keepId);
        for (int r = 1; r < m_grid->rowCount(); ++r)
            if (m_grid->cell(idCol, r) == wanted) {
                row = r;
                break;
            }
    }
    // Hidden columns have width 0. The cursor is put on the first visible column in display order,
    // falling back to column 1.
    int shownCol = 1;
    for (int col : m_grid->displayOrder())
        if (m_grid->colWidth(col) > 0) {
            shownCol = col;
            break;
        }
    m_grid->setCurrentCell(shownCol, row);
    m_grid->setUpdatesEnabled(true);
    m_count->setText(u"共 %1 条记录"_s.arg(listedCount()));
}

void MasterListWindow::run(const std::function<void()> &command)
{
    RunShowingErrors(m_ctx, this, command);
}

bool MasterListWindow::permitted(int code)
{
    return RequirePermission(m_ctx, this, code);
}

bool MasterListWindow::ask(const QString &question)
{
    return m_ctx.dialogs->question(this, question, Dialogs::Answer::No);
}

void MasterListWindow::tell(const QString &message)
{
    m_ctx.dialogs->message(this, message, Dialogs::Icon::Information);
}

void MasterListWindow::log(const QString &function, const QString &memo) const
{
    m_ctx.log(m_texts.caption, function, memo);
}

void MasterListWindow::exportList()
{
    if (!permitted(m_texts.exportPermission))
        return;
    // The button and the grid are disabled during the export. They are re-enabled even after an
    // error, because run catches it. The log entry is written only when ExportGridToExcel returns
    // true.
    m_export->setEnabled(false);
    m_grid->setEnabled(false);
    bool exported = false;
    run([&] { exported = ExportGridToExcel(m_ctx, *m_grid, TSAVEGRID{QString(), m_texts.exportTitle}, this); });
    m_export->setEnabled(true);
    m_grid->setEnabled(true);
    if (exported)
        log(m_texts.exportLogFunction);
}

void MasterListWindow::gridSettings()
{
    // Administrators only. The settings dialog is keyed by listKey, and the list is reloaded
    // afterwards, keeping the current record, so column changes show at once.
    if (!permitted(kAdministratorsOnly))
        return;
    Tfrmgridsetting dialog(m_ctx, this);
    dialog.setWindowTitle(m_texts.gridSettingsCaption);
    dialog.l_tn = m_texts.listKey;
    dialog.l_flag = u"BASE"_s;
    dialog.exec();
    refresh(currentId());
}

void MasterListWindow::runImport()
{
    const auto target = selectedClass();
    // Needs a selected class, an importer and the import permission. The log entry follows
    // whenever the importer returns.
    if (!target || !m_importer || !permitted(m_texts.importPermission))
        return;
    m_importer(m_ctx, this, *target);
    log(m_texts.importLogFunction);
    refresh(currentId()); // the imported rows show at once
}

bool MasterListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keypad Enter carries KeypadModifier, so that modifier is allowed here too. Any other
        // modified key, and every key not handled below, gets normal grid handling.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                editRecord();
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                deleteRecord();
                return true;
            }
            if (key->key() == Qt::Key_Insert) {
                addRecord();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
