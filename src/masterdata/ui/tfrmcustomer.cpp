/*
 * Fills in MasterListWindow for customers. It supplies the queries for class listings and
 * searches, the customer and customer-class dialogs, and extra menu actions. After each fill of
 * the list it adds a balance column, placed next to the name, showing what each listed customer
 * owes as of today's date from the clock. Record and class actions each check a permission, run
 * the dialog or confirmation, refresh the list or the tree, and log through the base class's run
 * wrapper.
 */
#include "masterdata/ui/tfrmcustomer.h"

#include "accounts/balances.h"
#include "core/appcontext.h"
#include "core/clock.h"
#include "core/numberpattern.h"
#include "widgets/datagrid.h"
#include "masterdata/customers.h"
#include "masterdata/ui/classtree.h"
#include "masterdata/ui/customerdialogs.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

const int kEdit = 100311;
const int kDelete = 100312;
// The field name given to the balance column added in rowsFilled.
const QString kBalanceField = u"FBalance"_s;

} // namespace

TfrmCustomer::TfrmCustomer(AppContext &ctx, QWidget *parent)
    : MasterListWindow(ctx,
                       {.caption = u"客户资料"_s,
                        .panelTitle = u"  管理客户资料"_s,
                        .searchHint = u"可输入: 名称或电话. 如果有多个条件, 请使用空格分隔."_s,
                        .listTitle = u"   客户名单列表"_s,
                        .addHint = u"新增客户"_s,
                        .deleteHint = u"删除客户"_s,
                        .importCaption = u"批量导入 - 客户资料(&I)"_s,
                        .listKey = kCustomerListKey,
                        .idField = u"FItemID"_s,
                        .gridSettingsCaption = u"表格设置-客户资料"_s,
                        .exportTitle = u"客户清单"_s,
                        .exportPermission = 100313,
                        .exportLogFunction = u"导出客户资料"_s,
                        .importPermission = kEdit,
                        .importLogFunction = u"批量导入客户资料"_s},
                       parent)
{
    buildUi();
    addTreeButton(u"新增客户分类(&A)"_s, [this] { addClass(); });
    addTreeButton(u"编辑客户分类(&M)"_s, [this] { editClass(); });
    addTreeButton(u"删除客户分类(&R)"_s, [this] { deleteClass(); });
    gridMenu()->addAction(u"更改选中资料分类(&C)"_s, this, &TfrmCustomer::changeClass);
    gridMenu()->addAction(u"重新生成所有客户名称的拼音码(&P)"_s, this, &TfrmCustomer::rebuildPinyin);
    treeMenu()->addAction(u"删除该分类下所有资料(&D)"_s, this, &TfrmCustomer::deleteAllOfClass);
    reloadTree(0);
}

QSqlQuery TfrmCustomer::classRows(int classId)
{
    return ListCustomersOfClass(m_ctx.db(), classId);
}

QSqlQuery TfrmCustomer::searchRows(const QStringList &words)
{
    return SearchCustomers(m_ctx.db(), words);
}

// What each listed customer owes today, beside the name.
void TfrmCustomer::rowsFilled()
{
    DataGrid *list = grid();
    // Without a name column no balance can be looked up, so the list is left as it is.
    const int nameCol = list->columnByField(u"FName"_s);
    if (nameCol < 0)
        return;
    QStringList names;
    // Grid row 0 is skipped and data starts at row 1, so names[row - 1] belongs to grid row row.
    for (int row = 1; row < list->rowCount(); ++row)
        names << list->cell(nameCol, row).trimmed();
    // Balances are looked up by case-folded name, which is why the key is case-folded in the
    // lookup below.
    const QHash<QString, double> balances = CustomerBalances(m_ctx.db(), names, m_ctx.clock->today());

    // The balance column is appended after the existing columns and then moved visually, so the
    // logical column indices the base grid uses do not change.
    const int balanceCol = list->colCount();
    list->setColCount(balanceCol + 1);
    GridColumn column;
    column.caption = u"余额"_s;
    column.cols = TCols{};
    column.cols->ffieldname = kBalanceField;
    column.alignment = Qt::AlignRight | Qt::AlignVCenter;
    list->gridModel()->setColumn(balanceCol, column);
    for (int row = 1; row < list->rowCount(); ++row)
        if (!names[row - 1].isEmpty())
            list->setCell(balanceCol, row,
                          FormatNumber(balances.value(names[row - 1].toCaseFolded()), m_ctx.sys.jineround));
    QHeaderView *header = list->horizontalHeader();
    // Places the balance column right after the name column on screen. Example: a name at visual
    // position 2 puts the balance at position 3.
    header->moveSection(header->visualIndex(balanceCol), header->visualIndex(nameCol) + 1);
}

void TfrmCustomer::reloadTree(int selectClassId)
{
    run([&] {
        LoadCustomerClassTree(tree(), m_ctx.db());
        // If the wanted class is not found (for example id 0), the first top-level item is
        // selected.
        if (!SelectClassInTree(tree(), selectClassId) && tree()->topLevelItemCount() > 0)
            tree()->setCurrentItem(tree()->topLevelItem(0));
    });
}

int TfrmCustomer::openCustomer(bool isNew, int itemId)
{
    const auto current = selectedClass();
    TfrmModCustomer dialog(m_ctx, this);
    dialog.l_IFNEW = isNew;
    dialog.l_ItemID = itemId;
    // A new customer gets the selected class as its class. When no class is selected, 0 and an
    // empty name are passed instead.
    dialog.l_ParentID = current ? current->FClassID : 0;
    dialog.l_ParentName = current ? current->FName : QString();
    dialog.exec();
    return dialog.l_IFOK ? dialog.l_ItemID : 0;
}

void TfrmCustomer::addRecord()
{
    if (!selectedClass() || !permitted(kEdit))
        return;
    // openCustomer returns 0 when the dialog did not save. That 0 is what refresh receives then.
    const int id = openCustomer(true, 0);
    refresh(id);
    run([&] { log(u"新增客户"_s); });
}

void TfrmCustomer::editRecord()
{
    const int id = currentId();
    if (id == 0 || !permitted(kEdit))
        return;
    openCustomer(false, id);
    refresh(id);
    run([&] { log(u"编辑客户"_s, CustomerName(m_ctx.db(), id)); });
}

void TfrmCustomer::deleteRecord()
{
    const int id = currentId();
    if (id == 0 || !permitted(kDelete))
        return;
    // The name is read before deleting, while the row still exists, for both the question and the
    // log entry.
    const QString name = currentText(u"FName"_s);
    if (!ask(u"确实要删除客户【%1】吗？"_s.arg(name)))
        return;
    // The neighbouring row's id is taken before the delete, so the selection can move there once
    // the deleted row is gone.
    const int next = idAfterCurrent();
    run([&] {
        DeleteCustomer(m_ctx.db(), id);
        log(u"删除客户"_s, name);
    });
    refresh(next);
}

void TfrmCustomer::addClass()
{
    if (!permitted(kEdit))
        return;
    TfrmAddCustomerClass dialog(m_ctx, this);
    dialog.l_IFNEW = true;
    dialog.exec();
    if (dialog.l_IFOK)
        reloadTree(dialog.l_ClassID);
    run([&] { log(u"新增客户分类"_s); });
}

void TfrmCustomer::editClass()
{
    const auto current = selectedClass();
    if (!current || !permitted(kEdit))
        return;
    TfrmAddCustomerClass dialog(m_ctx, this);
    dialog.l_IFNEW = false;
    dialog.l_ClassID = current->FClassID;
    dialog.l_Name = current->FName;
    dialog.exec();
    if (dialog.l_IFOK)
        reloadTree(current->FClassID);
    run([&] { log(u"编辑客户分类"_s, current->FName); });
}

void TfrmCustomer::deleteClass()
{
    const auto current = selectedClass();
    if (!current || !permitted(kDelete))
        return;
    if (!ask(u"确实要删除客户分类【%1】吗？"_s.arg(current->FName)))
        return;
    run([&] {
        // When CustomerClassDeleteRefusal gives a reason, the reason is shown and the class stays.
        if (const auto refusal = CustomerClassDeleteRefusal(m_ctx.db(), *current)) {
            tell(*refusal);
            return;
        }
        DeleteCustomerClass(m_ctx.db(), current->FClassID);
        log(u"删除客户分类"_s, current->FName);
        // Reloading with 0 falls back to selecting the first top-level class.
        reloadTree(0);
    });
}

void TfrmCustomer::changeClass()
{
    const int id = currentId();
    if (!selectedClass() || id == 0 || !permitted(kEdit))
        return;
    // The name is captured before the move, because after refresh the customer may no longer be in
    // the listed class.
    const QString name = currentText(u"FName"_s);
    TfrmChangeCustomerClass dialog(m_ctx, this);
    dialog.l_ItemID = id;
    dialog.exec();
    if (!dialog.l_IFOK)
        return;
    refresh();
    run([&] { log(u"更改资料分类"_s, name); });
}

void TfrmCustomer::deleteAllOfClass()
{
    // The base class supplies the selected class id to this deleter.
    deleteAllFiledUnderClass([this](int classId) { DeleteCustomersOfClass(m_ctx.db(), classId); });
}

void TfrmCustomer::rebuildPinyin()
{
    rebuildPinyinCodes([this] { RebuildCustomerPinyin(m_ctx.db()); }, u"客户"_s);
}
