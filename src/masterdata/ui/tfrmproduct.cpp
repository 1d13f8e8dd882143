/*
 * Fills in MasterListWindow for products. The two-level class tree is handed to a
 * ProductClassEditor, and this class adds the product dialog, moving products between classes, and
 * bulk changes to every product in the selected class. Record actions require a selected class and
 * a permission, open TfrmAddGuige through openProduct, and refresh the list around the saved id.
 * Bulk changes ask for confirmation first and then list the class again.
 */
#include "masterdata/ui/tfrmproduct.h"

#include "users/permission.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"

#include "core/appcontext.h"
#include "masterdata/products.h"
#include "masterdata/ui/classtree.h"
#include "masterdata/ui/productclasseditor.h"
#include "masterdata/ui/productdialogs.h"
#include "masterdata/ui/tfrmaddguige.h"
#include "widgets/mnemonics.h"

#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

const int kEdit = 100011;
const int kDelete = 100012;

// Each of these units becomes its own tree menu action that sets the unit of every product in the
// selected class.
const QStringList kBatchUnits = {u"KM"_s, u"公里"_s, u"千米"_s, u"M"_s, u"米"_s};

} // namespace

TfrmProduct::TfrmProduct(AppContext &ctx, QWidget *parent)
    : MasterListWindow(
          ctx,
          {.caption = u"产品资料"_s,
           .panelTitle = u"  管理产品资料"_s,
           .searchHint = u"可输入: 产品编码、产品描述、产品名称或规格. 如果有多个条件, 请使用空格分隔."_s,
           .listTitle = u"   产品资料列表 "_s,
           .addHint = u"新增产品"_s,
           .deleteHint = u"删除产品"_s,
           .importCaption = u"批量导入 -  产品资料(&I)"_s,
           .listKey = kProductListKey,
           .idField = u"FModelID"_s,
           .gridSettingsCaption = u"表格设置-产品资料"_s,
           .exportTitle = u"产品列表"_s,
           .exportPermission = 100013,
           .exportLogFunction = u"导出产品资料"_s,
           .importPermission = kEdit,
           .importLogFunction = u"批量导入产品资料"_s},
          parent)
{
    buildUi();
    addTreeButton(u"新增大类(&T)"_s, [this] { m_classes->addTopClass(); });
    addTreeButton(u"新增分类(&L)"_s, [this] { m_classes->addSubClass(); });
    addTreeButton(u"编辑(&M)"_s, [this] { m_classes->editClass(); });
    addTreeButton(u"删除(&R)"_s, [this] { m_classes->deleteClass(); });
    // The button lambdas use m_classes only when clicked. It is assigned just below, before any
    // click can happen.
    QPushButton *toggle = addTreeButton(u"收起(&Z)"_s, [this] { m_classes->toggleTree(); });
    toggle->setObjectName(u"btntoggle"_s);
    m_classes =
        new ProductClassEditor(ctx, this, tree(), toggle,
                               {u"产品资料"_s, u"确实要删除大类【%1】吗？"_s, u"确实要删除分类【%1】吗？"_s});
    for (int i = 0; i < kBatchUnits.size(); ++i) {
        const QString unit = kBatchUnits.at(i);
        treeMenu()->addAction(NumberedCaption(u"批量更改计量单位: "_s + unit, i), this,
                              [this, unit] { setUnitOfClass(unit); });
    }
    treeMenu()->addAction(u"批量更改产品名称(&N)"_s, this, &TfrmProduct::renameAllOfClass);
    treeMenu()->addAction(u"删除该分类下所有资料(&D)"_s, this, &TfrmProduct::deleteAllOfClass);
    gridMenu()->addAction(u"更改选中资料分类(&C)"_s, this, &TfrmProduct::changeClass);
    gridMenu()->addAction(u"重新生成所有产品名称的拼音码(&P)"_s, this, &TfrmProduct::rebuildPinyin);
    m_classes->reload(0, true);
    grid()->setFocus();
}

QSqlQuery TfrmProduct::classRows(int classId)
{
    return ListProductsOfClass(m_ctx.db(), classId);
}

QSqlQuery TfrmProduct::searchRows(const QStringList &words)
{
    return SearchProducts(m_ctx.db(), words);
}

QString TfrmProduct::currentTitle() const
{
    // Joins the three fields with single spaces. An empty field still adds its separator.
    return QStringList{currentText(u"FName"_s), currentText(u"FXinghao"_s), currentText(u"FGuige"_s)}.join(
        u' ');
}

int TfrmProduct::openProduct(bool isNew, int modelId)
{
    const auto current = selectedClass();
    TfrmAddGuige dialog(m_ctx, this);
    dialog.l_IFNEW = isNew;
    dialog.l_ModelID = modelId;
    // The product is placed in the selected class. With no selection, 0 and an empty name are
    // passed.
    dialog.l_ClassID = current ? current->FClassID : 0;
    dialog.l_ClassName = current ? current->FName : QString();
    dialog.exec();
    return dialog.l_IFOK ? dialog.l_ModelID : 0;
}

void TfrmProduct::addRecord()
{
    if (!selectedClass() || !permitted(kEdit))
        return;
    // The list is refreshed only when the dialog saved and returned a non-zero id.
    if (const int id = openProduct(true, 0); id != 0)
        refresh(id);
    run([&] { log(u"新增产品"_s); });
}

void TfrmProduct::editRecord()
{
    const int id = currentId();
    if (!selectedClass() || id == 0 || !permitted(kEdit))
        return;
    // If the dialog was cancelled, nothing is refreshed or logged.
    if (openProduct(false, id) == 0)
        return;
    refresh(id);
    run([&] { log(u"编辑产品"_s, ProductTitle(m_ctx.db(), id)); });
}

void TfrmProduct::deleteRecord()
{
    const int id = currentId();
    if (!selectedClass() || id == 0 || !permitted(kDelete))
        return;
    // The title is read before the delete, while the row still exists, for the question and the
    // log.
    const QString title = currentTitle();
    if (!ask(u"确实要删除产品【%1】吗？"_s.arg(title)))
        return;
    // The neighbour's id is taken before deleting, so the selection can move there after refresh.
    const int next = idAfterCurrent();
    run([&] {
        DeleteProduct(m_ctx.db(), id);
        log(u"删除产品"_s, title);
    });
    refresh(next);
}

void TfrmProduct::changeClass()
{
    const int id = currentId();
    if (!selectedClass() || id == 0 || !permitted(kEdit))
        return;
    // The title is captured before the move, because the product may leave the listed class after
    // refresh.
    const QString title = currentTitle();
    TfrmChangeProductClass dialog(m_ctx, this);
    dialog.l_ItemID = id;
    dialog.exec();
    if (!dialog.l_IFOK)
        return;
    refresh();
    run([&] { log(u"更改资料分类"_s, title); });
}

void TfrmProduct::deleteAllOfClass()
{
    deleteAllFiledUnderClass([this](int classId) { DeleteProductsOfClass(m_ctx.db(), classId); });
}

void TfrmProduct::setUnitOfClass(const QString &unit)
{
    const auto current = selectedClass();
    if (!current || !permitted(kEdit))
        return;
    if (!ask(u"产品分类【%1】下所有产品的计量单位将被更改为【%2】，确认继续吗？"_s.arg(current->FName, unit)))
        return;
    run([&] { SetUnitOfClass(m_ctx.db(), current->FClassID, unit); });
    // The selected class is listed again after the bulk update so the new unit shows.
    listClass();
}

void TfrmProduct::renameAllOfClass()
{
    const auto current = selectedClass();
    if (!current || !permitted(kEdit))
        return;
    QString text;
    if (!m_ctx.dialogs->inputText(this, u"提示"_s, u"请输入产品名称     "_s, &text))
        return;
    // Surrounding spaces are dropped. Text that is empty after trimming gets a separate question
    // warning that every name in the class will be cleared.
    text = text.trimmed();
    const QString question =
        text.isEmpty()
            ? u"你没有输入任何文字，产品分类【%1】下所有产品的产品名称将被清空，确认继续吗？"_s.arg(
                  current->FName)
            : u"产品分类【%1】下所有产品的产品名称将被更改为【%2】，确认继续吗？"_s.arg(current->FName, text);
    if (!ask(question))
        return;
    // Passes the trimmed text, which may be empty, for every product in the selected class.
    run([&] { SetDescriptionOfClass(m_ctx.db(), current->FClassID, text); });
    listClass();
}

void TfrmProduct::rebuildPinyin()
{
    // The word passed here is used in the base class's rebuild messages for products.
    rebuildPinyinCodes([this] { RebuildProductPinyin(m_ctx.db()); }, u"产品"_s);
}
