/*
 * Grants one user's permission codes module by module; the caller sets l_UserID and l_UserName
 * before showing the dialog. The first show loads the module tree into m_tree, and each tree item
 * stores its position in that list. Selecting a node lists the codes it shows in an editable grid
 * whose rows follow m_items in order, and grant writes the grid's ticks back. Double-clicking the
 * title band toggles a hidden panel, for administrators only, that generates a module's codes from
 * the default items.
 */
#include "tfrmmodule.h"

#include "users/permission.h"
#include "users/ui/permissionguard.h"
#include "core/appcontext.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/formkeys.h"
#include "widgets/gridexport.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Column 0 is left empty; in the DataGrid calls here, data rows are numbered from 1.
enum Column
{
    ColCode = 1,
    ColGranted,
    ColName,
    ColumnCount
};
// Stored as a QPoint, with -1 for a group: for example, the third child of the second group is (1,
// 2).
constexpr int kPathRole = Qt::UserRole; // group index and child index (or -1) of the node

} // namespace

TfrmModule::TfrmModule(AppContext &context, QWidget *parent) : QDialog(parent), m_ctx(context)
{
    resize(700, 450);
    setSizeGripEnabled(true);

    auto *band = new QHBoxLayout;
    QLabel *title = TitleBand(u"  用户权限设置"_s, this);
    title->installEventFilter(this);
    m_band = title;
    band->addWidget(title, 1);
    auto *grantButton = new QPushButton(u"授权(&G)"_s, this);
    grantButton->setObjectName(u"btngrant"_s);
    connect(grantButton, &QPushButton::clicked, this, &TfrmModule::grant);
    m_export = new QPushButton(u"导出(&E)"_s, this);
    connect(m_export, &QPushButton::clicked, this, [this] {
        // The button and the grid stay disabled while the export runs, so neither a second export
        // nor an edit can start in the middle of it.
        m_export->setEnabled(false);
        advgrid->setEnabled(false);
        ExportGridToExcel(m_ctx, *advgrid, TSAVEGRID{QString(), u"用户权限-"_s + l_UserName}, this);
        m_export->setEnabled(true);
        advgrid->setEnabled(true);
    });
    auto *close = new QPushButton(u"关闭(&C)"_s, this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton *button : {grantButton, m_export, close}) {
        button->setAutoDefault(false);
        band->addWidget(button);
    }

    tvproduct = new QTreeWidget(this);
    tvproduct->setObjectName(u"tvproduct"_s);
    tvproduct->setHeaderHidden(true);
    connect(tvproduct, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { showNode(item); });

    advgrid = new DataGrid(this);
    advgrid->setObjectName(u"advgrid"_s);
    advgrid->setEditable(true);

    pqxgn = new QGroupBox(u"选择需生成权限项"_s, this);
    pqxgn->setObjectName(u"pqxgn"_s);
    auto *items = new QGridLayout(pqxgn);
    const QList<ModuleItem> defaults = DefaultModuleItems();
    for (int i = 0; i < defaults.size(); ++i) {
        auto *box = new QCheckBox(QString::number(defaults.at(i).number), pqxgn);
        box->setChecked(defaults.at(i).ticked);
        auto *name = new QLineEdit(defaults.at(i).name, pqxgn);
        // Five items go in each column pair: item i sits at row i % 5, in columns (i / 5) * 2 and
        // the one after. Item 7, for example, lands in row 2, columns 2 and 3.
        items->addWidget(box, i % 5, (i / 5) * 2);
        items->addWidget(name, i % 5, (i / 5) * 2 + 1);
        // The pairs keep the order of DefaultModuleItems, and generate() reads them back by that
        // same index.
        m_generatorItems << std::pair{box, name};
    }
    auto *generateButton = new QPushButton(u"生成(&S)"_s, pqxgn);
    generateButton->setObjectName(u"btngenerate"_s);
    generateButton->setAutoDefault(false);
    connect(generateButton, &QPushButton::clicked, this, &TfrmModule::generate);
    items->addWidget(generateButton, 4, 3);
    pqxgn->hide();

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(advgrid, 1);
    rightLayout->addWidget(pqxgn);
    auto *split = new QSplitter(this);
    split->addWidget(tvproduct);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 500});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(band);
    layout->addWidget(split, 1);
}

void TfrmModule::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The title and the tree depend on l_UserName and the module data, so they are loaded once, on
    // the first show, after the caller has set the user.
    if (m_loaded)
        return;
    m_loaded = true;
    setWindowTitle(u"权限设置 - 【"_s + l_UserName + u"】"_s);
    loadTree();
    tvproduct->setFocus();
}

void TfrmModule::loadTree()
{
    // The tree is emptied before loading, so a failed load leaves it empty and shows the error.
    tvproduct->clear();
    try {
        m_tree = LoadModuleTree(m_ctx.db());
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    for (int g = 0; g < m_tree.size(); ++g) {
        auto *group = new QTreeWidgetItem(tvproduct, {m_tree.at(g).name});
        group->setData(0, kPathRole, QPoint(g, -1));
        for (int c = 0; c < m_tree.at(g).children.size(); ++c)
            (new QTreeWidgetItem(group, {m_tree.at(g).children.at(c).name}))
                ->setData(0, kPathRole, QPoint(g, c));
        group->setExpanded(true);
    }
}

const ModuleNode *TfrmModule::node(QTreeWidgetItem *item) const
{
    // currentItemChanged passes null when the tree is cleared; no node then means nothing to show
    // or generate.
    if (!item)
        return nullptr;
    const QPoint path = item->data(0, kPathRole).toPoint();
    // The stored indexes are valid only against the m_tree that loadTree built together with the
    // items.
    const ModuleNode &group = m_tree.at(path.x());
    return path.y() < 0 ? &group : &group.children.at(path.y());
}

void TfrmModule::showNode(QTreeWidgetItem *item)
{
    const ModuleNode *selected = node(item);
    if (!selected)
        return;
    try {
        showCodes(ModulesShownBy(m_ctx.db(), *selected));
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

void TfrmModule::showCodes(const QList<qint64> &modules)
{
    // l_UserID is read as a number, and text that is not a number gives 0. Callers catch the
    // DatabaseError that the query can throw.
    m_items = ModulePermissions(m_ctx.db(), modules, l_UserID.toLongLong());
    QList<GridColumn> columns(ColumnCount);
    const QStringList captions = {QString(), u"权限ID"_s, u"是/否"_s, u"权限名称"_s};
    for (int col = 0; col < ColumnCount; ++col)
        columns[col].caption = captions.at(col);
    columns[ColGranted].editor = GridEditor::CheckBox;
    columns[ColGranted].editable = true;
    columns[ColGranted].alignment = Qt::AlignCenter;
    std::vector<GridRow> rows;
    for (const PermissionItem &item : std::as_const(m_items))
        rows.push_back({GridRowCells(QStringList{QString(), QString::number(item.code),
                                                 item.granted ? u"1"_s : u"0"_s, item.name}),
                        {},
                        {},
                        {}});
    advgrid->gridModel()->setContent(columns, std::move(rows));
    advgrid->setColWidth(ColCode, 80);
    advgrid->setColWidth(ColGranted, 50);
    advgrid->setColWidth(ColName, 300);
    advgrid->horizontalHeader()->setStretchLastSection(true);
}

void TfrmModule::grant()
{
    // A check box still being edited is committed first, so its tick counts.
    advgrid->commitEdit();
    QList<PermissionItem> items = m_items;
    for (int i = 0; i < items.size(); ++i)
        items[i].granted = advgrid->cell(ColGranted, i + 1) == u"1"_s;
    try {
        GrantPermissions(m_ctx.db(), l_UserID.toLongLong(), items);
        m_ctx.log(u"权限设置"_s, u"授权"_s, GrantLogMemo(l_UserName, m_items, items));
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    // m_items takes the new ticks only after they are stored and logged, so GrantLogMemo compares
    // the old ticks with the new ones. After an error, m_items still holds what the database last
    // accepted.
    m_items = items;
    m_ctx.dialogs->message(this, u"权限分配成功。"_s, Dialogs::Icon::Information);
}

void TfrmModule::generate()
{
    // Code kAdministratorsOnly is granted to no one, so only administrators pass this check.
    if (!RequirePermission(m_ctx, this, kAdministratorsOnly))
        return;
    const ModuleNode *selected = node(tvproduct->currentItem());
    if (!selected)
        return;
    QList<ModuleItem> items = DefaultModuleItems();
    for (int i = 0; i < items.size(); ++i) {
        // The ticks and the edited names come from the panel by index; each item's number stays
        // the one from the defaults.
        items[i].ticked = m_generatorItems.at(i).first->isChecked();
        items[i].name = m_generatorItems.at(i).second->text();
    }
    try {
        GenerateModuleCodes(m_ctx.db(), selected->id, selected->name, items);
        QStringList generated;
        for (const ModuleItem &item : std::as_const(items))
            if (item.ticked)
                generated << QString::number(item.number);
        // The log lists the ticked numbers, for example "模块【X】（12）：1,3" when items 1 and 3 are
        // ticked for module 12.
        m_ctx.log(u"权限设置"_s, u"生成权限子项"_s,
                  u"模块【%1】（%2）：%3"_s.arg(selected->name).arg(selected->id).arg(generated.join(u',')));
        m_ctx.dialogs->message(this, u"权限子项生成成功。"_s, Dialogs::Icon::Information);
        // The grid is refreshed with the codes of the selected node's own id only.
        showCodes({selected->id});
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

void TfrmModule::toggleGenerator()
{
    pqxgn->setVisible(!pqxgn->isVisible());
}

bool TfrmModule::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double-click on the title band toggles the panel; the event still goes on to the base
    // class.
    if (watched == m_band && event->type() == QEvent::MouseButtonDblClick)
        toggleGenerator();
    return QDialog::eventFilter(watched, event);
}
