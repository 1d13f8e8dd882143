/*
 * Implements the staff window and its class dialog. The tree lists the classes, with each class's
 * id stored under Qt::UserRole. Changing the current class reloads the grid with that class's
 * members, while a search fills the grid with matches from every class. Class and member actions
 * check a permission, run through the staff.cpp functions or the member dialog, reload the tree or
 * grid and write an operation log entry. loadClasses rebuilds the tree with its signals blocked
 * and lists the members once at the end.
 */
#include "tfrmlinker.h"

#include "staff/staff.h"
#include "staff/ui/tfrmmodlinker.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridexport.h"
#include "widgets/gridlayout.h"

#include "core/appcontext.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"职员资料"_s;
constexpr int kIdColumn = 1;   // the member's FItemID
constexpr int kNameColumn = 3; // the member's name

} // namespace

TfrmAddLinkerClass::TfrmAddLinkerClass(AppContext &ctx, QWidget *parent)
    : NameDialog(ctx, u"分类名称:"_s, parent)
{
}

void TfrmAddLinkerClass::showEvent(QShowEvent *event)
{
    // The l_ fields are assigned after construction, so the caption and the old name are applied
    // when the dialog is shown.
    setWindowTitle(l_IFNEW ? u"联系人分类 - 新增"_s : u"联系人分类 - 编辑"_s);
    if (!l_IFNEW && nameEdit()->text().isEmpty())
        nameEdit()->setText(l_Name);
    NameDialog::showEvent(event);
}

QString TfrmAddLinkerClass::problem(const QString &name) const
{
    return StaffClassNameProblem(m_ctx.db(), name, l_IFNEW ? 0 : l_ClassID);
}

void TfrmAddLinkerClass::store(const QString &name)
{
    // l_ClassID now holds the stored id, new or unchanged, so the caller can select that class.
    // l_IFOK tells the caller that something was stored.
    l_ClassID = SaveStaffClass(m_ctx.db(), l_IFNEW ? 0 : l_ClassID, name);
    l_IFOK = true;
}

TfrmLinker::TfrmLinker(AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_tree(new QTreeWidget(this)), m_grid(new DataGrid(this)),
      m_search(new QLineEdit(this)), m_find(new QPushButton(u"查找(&F)"_s, this)),
      m_addClass(new QPushButton(u"新增联系人分类(&A)"_s, this)),
      m_editClass(new QPushButton(u"编辑联系人分类(&M)"_s, this)),
      m_deleteClass(new QPushButton(u"删除联系人分类(&R)"_s, this)), m_add(new QPushButton(u"新增(&N)"_s, this)),
      m_delete(new QPushButton(u"删除(&D)"_s, this)), m_export(new QPushButton(u"导出(&E)"_s, this))
{
    setWindowTitle(u"职员资料"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(220);
    m_grid->setRowSelect(true);
    m_grid->setSortable(true);
    m_search->setPlaceholderText(u"可输入: 姓名或电话. 如果有多个条件, 请使用空格分隔."_s);
    m_search->setMinimumWidth(320);
    m_add->setToolTip(u"新增联系人 (Insert)"_s);
    m_delete->setToolTip(u"删除联系人 (Delete)"_s);
    m_export->setToolTip(u"导出EXCEL"_s);

    auto *toolPanel = new QHBoxLayout;
    auto *title = new QLabel(u"  管理职员资料"_s, this);
    title->setStyleSheet(u"font-weight: bold;"_s);
    auto *searchLabel = new QLabel(u"搜索:"_s, this);
    searchLabel->setBuddy(m_search);
    toolPanel->addWidget(title);
    toolPanel->addStretch();
    toolPanel->addWidget(searchLabel);
    toolPanel->addWidget(m_search);
    toolPanel->addWidget(m_find);

    auto *left = new QVBoxLayout;
    for (QPushButton *b : {m_addClass, m_editClass, m_deleteClass})
        left->addWidget(b);
    left->addWidget(m_tree, 1);
    auto *titleLine = new QHBoxLayout;
    titleLine->addWidget(new QLabel(u"   职员名单列表"_s, this));
    titleLine->addStretch();
    for (QPushButton *b : {m_add, m_delete, m_export})
        titleLine->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addLayout(titleLine);
    right->addWidget(m_grid, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolPanel);
    layout->addLayout(body, 1);

    // Ctrl+F, or the platform's Find key, moves focus to the search field and selects its text,
    // ready to type over.
    new QShortcut(QKeySequence::Find, this, [this] {
        m_search->setFocus();
        m_search->selectAll();
    });
    connect(m_search, &QLineEdit::returnPressed, this, &TfrmLinker::search);
    connect(m_find, &QPushButton::clicked, this, &TfrmLinker::search);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TfrmLinker::listMembers);
    connect(m_addClass, &QPushButton::clicked, this, &TfrmLinker::addClass);
    connect(m_editClass, &QPushButton::clicked, this, &TfrmLinker::editClass);
    connect(m_deleteClass, &QPushButton::clicked, this, &TfrmLinker::deleteClass);
    connect(m_add, &QPushButton::clicked, this, &TfrmLinker::addMember);
    connect(m_delete, &QPushButton::clicked, this, &TfrmLinker::deleteMember);
    connect(m_export, &QPushButton::clicked, this, &TfrmLinker::exportList);
    connect(m_grid, &DataGrid::cellDoubleClicked, this, [this](int, int row) { editMember(row); });
    // No class has id 0, so the first class is selected and its members are listed.
    loadClasses(0);
}

qint64 TfrmLinker::currentClassId() const
{
    // This is 0 when no class is selected. StaffListQuery then matches no member, and the class
    // and add actions return early.
    return m_tree->currentItem() ? m_tree->currentItem()->data(0, Qt::UserRole).toLongLong() : 0;
}

QString TfrmLinker::currentClassName() const
{
    return m_tree->currentItem() ? m_tree->currentItem()->text(0) : QString();
}

void TfrmLinker::keyPressEvent(QKeyEvent *event)
{
    // Delete acts only when the grid has focus, so it still edits text in the search field. Insert
    // adds a member from anywhere in the window.
    if (event->key() == Qt::Key_Insert)
        addMember();
    else if (event->key() == Qt::Key_Delete && m_grid->hasFocus())
        deleteMember();
    else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_grid->hasFocus())
        editMember(m_grid->currentRow());
    else
        QWidget::keyPressEvent(event);
}

void TfrmLinker::loadClasses(qint64 selectId)
{
    try {
        // Blocking the tree's signals stops clear and the refill from calling listMembers once per
        // change. The members are listed once, below.
        const QSignalBlocker blocker(m_tree);
        m_tree->clear();
        QTreeWidgetItem *select = nullptr;
        for (const StaffClass &staffClass : LoadStaffClasses(m_ctx.db())) {
            auto *item = new QTreeWidgetItem(m_tree, {staffClass.name});
            item->setData(0, Qt::UserRole, staffClass.id);
            // The first class is the default, and a class matching selectId overrides it. For
            // classes 5, 7, 9 with selectId 7 the item for 7 is selected; with selectId 0 the item
            // for 5 is selected.
            if (!select || staffClass.id == selectId)
                select = item;
        }
        m_tree->setCurrentItem(select);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
    // This runs even when loading failed, so the grid follows whatever the tree now shows; with no
    // current class the list is empty.
    listMembers();
}

void TfrmLinker::showQuery(QSqlQuery &query)
{
    // The column layout and captions come from the grid settings under kStaffGridKey, the same key
    // staffListColumns reads.
    FillGridFromQuery(*m_grid, query, m_ctx.db(), kStaffGridKey);
}

void TfrmLinker::listMembers()
{
    try {
        QSqlQuery query = StaffListQuery(m_ctx.db(), currentClassId());
        showQuery(query);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

void TfrmLinker::search()
{
    try {
        // The tree selection is left as it was. Choosing a different class brings back that
        // class's list.
        QSqlQuery query = StaffSearchQuery(m_ctx.db(), m_search->text());
        showQuery(query);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
    }
}

void TfrmLinker::addClass()
{
    if (!RequirePermission(m_ctx, this, 100511))
        return;
    TfrmAddLinkerClass dialog(m_ctx, this);
    dialog.exec();
    if (dialog.l_IFOK) {
        // Reloading with the stored id selects the new or renamed class and lists its members.
        loadClasses(dialog.l_ClassID);
        LogDone(m_ctx, this, kModule, u"新增职员分类"_s);
    }
}

void TfrmLinker::editClass()
{
    if (currentClassId() == 0 || !RequirePermission(m_ctx, this, 100511))
        return;
    // The old name is read before the dialog opens, so the log records the name the class had
    // before renaming.
    const QString oldName = currentClassName();
    TfrmAddLinkerClass dialog(m_ctx, this);
    dialog.l_IFNEW = false;
    dialog.l_ClassID = currentClassId();
    dialog.l_Name = oldName;
    dialog.exec();
    if (dialog.l_IFOK) {
        loadClasses(dialog.l_ClassID);
        LogDone(m_ctx, this, kModule, u"编辑职员分类"_s, oldName);
    }
}

void TfrmLinker::deleteClass()
{
    if (currentClassId() == 0 || !RequirePermission(m_ctx, this, 100512))
        return;
    const StaffClass staffClass{currentClassId(), currentClassName()};
    if (!m_ctx.dialogs->question(this, u"确实要删除联系人分类【%1】吗？"_s.arg(staffClass.name), Dialogs::Answer::No))
        return;
    try {
        // A class that still has members is refused with a message, and nothing is deleted or
        // logged.
        if (const QString refusal = DeleteStaffClass(m_ctx.db(), staffClass); !refusal.isEmpty()) {
            m_ctx.dialogs->message(this, refusal);
            return;
        }
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    // The deleted class is gone, so id 0 selects the first remaining class.
    loadClasses(0);
    LogDone(m_ctx, this, kModule, u"删除职员分类"_s, staffClass.name);
}

void TfrmLinker::openMember(qint64 id)
{
    TfrmModLinker dialog(m_ctx, this);
    dialog.l_IFNEW = id == 0;
    dialog.l_ItemID = id;
    // A new member is stored under the currently selected class, which the dialog receives by id
    // and name.
    dialog.l_ParentID = currentClassId();
    dialog.l_ParentName = currentClassName();
    dialog.exec();
    listMembers();
}

void TfrmLinker::addMember()
{
    if (currentClassId() == 0 || !RequirePermission(m_ctx, this, 100511))
        return;
    openMember(0);
    // The log entry is written once the dialog closes, whichever button closed it.
    LogDone(m_ctx, this, kModule, u"新增职员资料"_s);
}

void TfrmLinker::editMember(int row)
{
    // A row number below 1 gives id 0, so nothing opens.
    const qint64 id = row > 0 ? m_grid->cell(kIdColumn, row).toLongLong() : 0;
    if (currentClassId() == 0 || id == 0 || !RequirePermission(m_ctx, this, 100511))
        return;
    openMember(id);
    QString name;
    try {
        // The name is read after the dialog has closed, so the log carries the name as saved.
        name = LoadStaffMember(m_ctx.db(), id).value(u"fname"_s);
    } catch (const DatabaseError &) {
        // the log entry goes without the name
    }
    LogDone(m_ctx, this, kModule, u"编辑职员"_s, name);
}

void TfrmLinker::deleteMember()
{
    const int row = m_grid->currentRow();
    const qint64 id = row > 0 ? m_grid->cell(kIdColumn, row).toLongLong() : 0;
    // No class needs to be selected here, so a row shown by a search can be deleted too.
    if (id == 0 || !RequirePermission(m_ctx, this, 100512))
        return;
    // The name is read from the grid before deleting, for both the confirmation and the log entry.
    const QString name = m_grid->cell(kNameColumn, row);
    if (!m_ctx.dialogs->question(this, u"确实要删除联系人【%1】吗？"_s.arg(name), Dialogs::Answer::No))
        return;
    try {
        DeleteStaffMember(m_ctx.db(), id);
    } catch (const DatabaseError &error) {
        m_ctx.dialogs->message(this, error.text(), Dialogs::Icon::Error);
        return;
    }
    // The grid is reloaded with the current class's list, even when the deleted row came from a
    // search.
    listMembers();
    LogDone(m_ctx, this, kModule, u"删除职员资料"_s, name);
}

void TfrmLinker::exportList()
{
    if (!RequirePermission(m_ctx, this, 100513))
        return;
    // The button and the grid are both disabled during the export, so the grid cannot be changed
    // or the export started twice while it runs.
    m_export->setEnabled(false);
    m_grid->setEnabled(false);
    const bool exported = ExportGridToExcel(m_ctx, *m_grid, {QString(), u"联系人清单"_s}, this);
    m_grid->setEnabled(true);
    m_export->setEnabled(true);
    if (exported)
        LogDone(m_ctx, this, kModule, u"导出职员资料"_s);
}
