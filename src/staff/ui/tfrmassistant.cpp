/*
 * Implements the auxiliary-lists window and its item dialog. The tree's top-level items are built
 * from AuxiliaryLists() in order, so an item's position is the list index that currentList
 * returns. Choosing a tree item reloads the grid: column 1 (hidden) holds each item's id and
 * column 2 its name. Add, edit, delete and export each check a permission first, then call the
 * staff.cpp functions and write an operation log entry. The item dialog is filled through its
 * public l_ fields before exec.
 */
#include "tfrmassistant.h"

#include "staff/staff.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"

#include "core/appcontext.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"辅助资料"_s;

} // namespace

TfrmAddAssistant::TfrmAddAssistant(AppContext &ctx, QWidget *parent) : NameDialog(ctx, u"名称:"_s, parent)
{
}

void TfrmAddAssistant::showEvent(QShowEvent *event)
{
    // The l_ fields are assigned after construction, so the caption and label are set when the
    // dialog is shown rather than in the constructor.
    setWindowTitle(l_Title + (l_IFNEW ? u" - 新增"_s : u" - 编辑"_s));
    setLabel(AuxiliaryFieldLabel(l_Table));
    // The stored name is filled in only when the field is empty, so showing the dialog again does
    // not overwrite text the user typed.
    if (!l_IFNEW && nameEdit()->text().isEmpty())
        nameEdit()->setText(l_Name);
    NameDialog::showEvent(event);
}

QString TfrmAddAssistant::problem(const QString &name) const
{
    // For a new item l_ItemID is ignored and 0 is passed.
    return AuxiliaryNameProblem(m_ctx.db(), l_Table, name, l_IFNEW ? 0 : l_ItemID);
}

void TfrmAddAssistant::store(const QString &name)
{
    SaveAuxiliaryItem(m_ctx.db(), l_Table, l_IFNEW ? 0 : l_ItemID, name);
}

TfrmAssistant::TfrmAssistant(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_tree(new QTreeWidget(this)), m_grid(new DataGrid(this)),
      m_add(new QPushButton(u"新增(&N)"_s, this)), m_delete(new QPushButton(u"删除(&D)"_s, this)),
      m_export(new QPushButton(u"导出(&E)"_s, this))
{
    setWindowTitle(u"辅助资料"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(180);
    // Items are added in AuxiliaryLists() order; currentList relies on this to turn a tree
    // position into a list index.
    for (const AuxiliaryList &list : AuxiliaryLists())
        m_tree->addTopLevelItem(new QTreeWidgetItem(m_tree, {list.title}));
    m_grid->setRowSelect(true);
    m_add->setToolTip(u"新增 (Insert)"_s);
    m_delete->setToolTip(u"删除 (Delete)"_s);
    m_export->setToolTip(u"导出EXCEL"_s);

    auto *toolPanel = new QLabel(u"  管理辅助资料"_s, this);
    toolPanel->setStyleSheet(u"font-weight: bold; padding: 6px;"_s);
    auto *titleLine = new QHBoxLayout;
    titleLine->addWidget(new QLabel(u"   辅助资料列表"_s, this));
    titleLine->addStretch();
    titleLine->addWidget(m_add);
    titleLine->addWidget(m_delete);
    titleLine->addWidget(m_export);
    auto *right = new QVBoxLayout;
    right->addLayout(titleLine);
    right->addWidget(m_grid, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolPanel);
    layout->addLayout(body, 1);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TfrmAssistant::listItems);
    connect(m_add, &QPushButton::clicked, this, &TfrmAssistant::addItem);
    connect(m_delete, &QPushButton::clicked, this, &TfrmAssistant::deleteItem);
    connect(m_export, &QPushButton::clicked, this, &TfrmAssistant::exportList);
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int, int row) { editItem(row); });
    // This is set after the signals are connected, so the first list's items load while the window
    // is built.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

int TfrmAssistant::currentList() const
{
    return m_tree->currentItem() ? m_tree->indexOfTopLevelItem(m_tree->currentItem()) : -1;
}

void TfrmAssistant::keyPressEvent(QKeyEvent *event)
{
    // Insert and Delete act wherever focus is in the window. Enter edits only when the grid has
    // focus; other keys go on to the base class.
    if (event->key() == Qt::Key_Insert)
        addItem();
    else if (event->key() == Qt::Key_Delete)
        deleteItem();
    else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_grid->hasFocus())
        editItem(m_grid->currentRow());
    else
        QWidget::keyPressEvent(event);
}

void TfrmAssistant::listItems()
{
    const int list = currentList();
    if (list < 0)
        return;
    try {
        const QList<AuxiliaryItem> items = LoadAuxiliaryItems(m_ctx.db(), AuxiliaryLists().at(list).table);
        // Column 0 stays blank, column 1 holds the id and is hidden by width 0 below, and column 2
        // shows the name. editItem and deleteItem read columns 1 and 2.
        QList<GridColumn> columns(3);
        columns[1].caption = u"ID"_s;
        columns[2].caption = u"名称"_s;
        std::vector<GridRow> rows;
        for (const AuxiliaryItem &item : items)
            rows.push_back(GridRow{
                GridRowCells(QStringList{QString(), QString::number(item.id), item.name}), {}, {}, {}});
        // An empty list still gets one blank row. Its empty id cell converts to 0, so editItem and
        // deleteItem ignore it.
        if (rows.empty())
            rows.push_back(GridRow{GridRowCells(QStringList(3, QString())), {}, {}, {}});
        m_grid->gridModel()->setContent(columns, std::move(rows));
        m_grid->setColWidth(1, 0);
        m_grid->setColWidth(2, 200);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

void TfrmAssistant::openItemDialog(qint64 id, const QString &name)
{
    // Callers check currentList() >= 0 before calling this, so at() stays in range.
    const AuxiliaryList &list = AuxiliaryLists().at(currentList());
    TfrmAddAssistant dialog(m_ctx, this);
    dialog.l_IFNEW = id == 0;
    dialog.l_Title = list.title;
    dialog.l_Table = list.table;
    dialog.l_ItemID = id;
    dialog.l_Name = name;
    dialog.exec();
    // The grid is reloaded and the log entry written after exec, whichever button closed the
    // dialog.
    listItems();
    LogDone(m_ctx, this, kModule, id == 0 ? u"新增辅助资料"_s : u"编辑辅助资料"_s, list.title);
}

void TfrmAssistant::addItem()
{
    if (currentList() < 0 || !RequirePermission(m_ctx, this, 100911))
        return;
    openItemDialog(0, QString());
}

void TfrmAssistant::editItem(int row)
{
    // The id is read first. A row number below 1, or the blank row's id of 0, stops before any
    // dialog opens.
    const qint64 id = m_grid->cell(1, row).toLongLong();
    if (currentList() < 0 || row < 1 || id == 0 || !RequirePermission(m_ctx, this, 100911))
        return;
    openItemDialog(id, m_grid->cell(2, row));
}

void TfrmAssistant::deleteItem()
{
    const int row = m_grid->currentRow();
    // With no current row, or only the blank row of an empty list, id is 0 and nothing happens.
    const qint64 id = row > 0 ? m_grid->cell(1, row).toLongLong() : 0;
    if (currentList() < 0 || id == 0 || !RequirePermission(m_ctx, this, 100912))
        return;
    const AuxiliaryList &list = AuxiliaryLists().at(currentList());
    const QString name = m_grid->cell(2, row);
    // Only a yes from the confirmation continues. The message names both the list and the item.
    if (!m_ctx.dialogs->question(this, u"确实要删除%1【%2】吗？"_s.arg(list.title, name), Dialogs::Answer::No))
        return;
    try {
        // On failure the error is shown, no log entry is written, and the grid is left as it was.
        DeleteAuxiliaryItem(m_ctx.db(), list.table, id);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    LogDone(m_ctx, this, kModule, u"删除辅助资料"_s, list.title + u"-"_s + name);
    listItems();
}

void TfrmAssistant::exportList()
{
    if (currentList() < 0 || !RequirePermission(m_ctx, this, 100913))
        return;
    // The button is off during the export so a second click cannot start another. It is turned
    // back on whatever the outcome, and the log is written only when the export reports success.
    m_export->setEnabled(false);
    const bool exported = ExportGridToExcel(m_ctx, *m_grid, {QString(), u"辅助资料"_s}, this);
    m_export->setEnabled(true);
    if (exported)
        LogDone(m_ctx, this, kModule, u"导出辅助资料"_s, AuxiliaryLists().at(currentList()).title);
}
