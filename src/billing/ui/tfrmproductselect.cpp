/*
 * Product picker built on PickerWindow. The constructor puts a ProductClassEditor over the class
 * tree, with four class buttons and a collapse toggle, and adds add and delete product buttons,
 * each also reachable by a key on the list. The editor fills the class tree, and ProductPickerRows
 * fills the list. In picking mode a chosen row's id goes to productPicked. Adding or deleting a
 * product asks for a permission, writes a log line under the caption and then refreshes the list.
 */
#include "tfrmproductselect.h"

#include "core/appcontext.h"
#include "masterdata/products.h"
#include "masterdata/ui/masterdialogs.h"
#include "masterdata/ui/productclasseditor.h"
#include "masterdata/ui/tfrmaddguige.h"
#include "users/ui/permissionguard.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Used as the window title, as the caption the class editor is given, and as the caption of every
// log line written here.
const QString kCaption = u"产品资料"_s;

} // namespace

TfrmProductSelect::TfrmProductSelect(AppContext &ctx, QWidget *parent)
    : PickerWindow(ctx,
                   {u"cqproduct"_s, u"FModelID"_s,
                    u"可输入: 产品编码、产品描述、产品名称或规格. 如果有多个条件, 请使用空格分隔."_s,
                    u"产品列表"_s, 100013, u"导出产品资料"_s},
                   parent)
{
    setObjectName(u"frmProductSelect"_s);
    setWindowTitle(kCaption);
    m_title->setText(u"   产品资料列表 "_s);

    // The toggle is made before the editor because the editor takes it; it is added after the four
    // class buttons, so it comes last in the tree's button row.
    auto *toggle = new QPushButton(u"收起(&Z)"_s, this);
    m_classes = new ProductClassEditor(
        ctx, this, classTree(), toggle,
        {kCaption, u"确实要删除产品大类【%1】吗？"_s, u"确实要删除产品分类【%1】吗？"_s});
    // Member-function pointers let one loop make the four buttons, each calling its command on
    // m_classes.
    const QList<std::pair<QString, void (ProductClassEditor::*)()>> classButtons = {
        {u"新增产品大类(&T)"_s, &ProductClassEditor::addTopClass},
        {u"新增产品分类(&L)"_s, &ProductClassEditor::addSubClass},
        {u"编辑(&M)"_s, &ProductClassEditor::editClass},
        {u"删除(&R)"_s, &ProductClassEditor::deleteClass},
    };
    for (const auto &[caption, command] : classButtons) {
        auto *button = new QPushButton(caption, this);
        connect(button, &QPushButton::clicked, m_classes, command);
        addTreeButton(button);
    }
    connect(toggle, &QPushButton::clicked, m_classes, &ProductClassEditor::toggleTree);
    addTreeButton(toggle);

    auto *add = new QPushButton(u"新增(&N)"_s, this);
    add->setObjectName(u"btnAddProduct"_s);
    add->setToolTip(u"新增产品 (Insert)"_s);
    auto *remove = new QPushButton(u"删除(&D)"_s, this);
    remove->setObjectName(u"btnDeleteProduct"_s);
    // addButton() puts each button first, so "新增", "删除", "导出" read from the left.
    addButton(remove);
    addButton(add);
    connect(add, &QPushButton::clicked, this, &TfrmProductSelect::addProduct);
    connect(remove, &QPushButton::clicked, this, &TfrmProductSelect::deleteProduct);
    // With Qt::WidgetShortcut these keys act only while the list has the focus, so Insert or
    // Delete typed in the search field does not add or delete a product.
    new QShortcut(Qt::Key_Insert, list(), this, &TfrmProductSelect::addProduct, Qt::WidgetShortcut);
    new QShortcut(QKeySequence::Delete, list(), this, &TfrmProductSelect::deleteProduct, Qt::WidgetShortcut);
}

void TfrmProductSelect::showEvent(QShowEvent *event)
{
    PickerWindow::showEvent(event);
    // Only the first show loads the tree and runs the preset search.
    if (m_shown)
        return;
    m_shown = true;
    loadTree();
    if (l_Select)
        m_title->setText(u"   产品资料列表 (操作方法:双击某个产品进行选择)"_s);
    if (!l_SQLSTR.trimmed().isEmpty())
        search(l_SQLSTR.trimmed());
    // The focus goes to the list so that Enter and the Insert and Delete shortcuts work at once.
    list()->setFocus();
}

// The tree argument is unused: the editor fills the classTree() it was given in the constructor.
void TfrmProductSelect::fillClassTree(QTreeWidget *)
{
    m_classes->reload(0, true);
}

QSqlQuery TfrmProductSelect::rows(const QStringList &fields, qint64 classId, const QString &search)
{
    return ProductPickerRows(m_ctx.db(), fields, classId, search);
}

void TfrmProductSelect::chosen(int row)
{
    const qint64 id = rowId(row);
    // Outside picking mode, for an id of 0 or less, or with no receiver set, a choice does nothing
    // and the picker stays as it is.
    if (l_Select && id > 0 && productPicked)
        productPicked(id);
}

void TfrmProductSelect::addProduct()
{
    const QTreeWidgetItem *item = classTree()->currentItem();
    // A current class is checked first; because of short-circuiting, the permission is asked only
    // when a class is selected.
    if (!item || !RequirePermission(m_ctx, this, 100011))
        return;
    TfrmAddGuige dialog(m_ctx, this);
    dialog.l_IFNEW = true;
    dialog.l_ClassID = int(selectedClass());
    dialog.l_ClassName = item->text(0);
    dialog.exec();
    // Nothing is logged or refreshed when the dialog was left without l_IFOK.
    if (!dialog.l_IFOK)
        return;
    RunShowingErrors(m_ctx, this, [&] { m_ctx.log(kCaption, u"新增产品"_s); });
    refreshList();
}

void TfrmProductSelect::deleteProduct()
{
    const int row = list()->currentRow();
    const qint64 id = rowId(row);
    // An id of 0 means there is nothing to delete; the permission is asked last, so no refusal
    // appears then.
    if (!classTree()->currentItem() || id == 0 || !RequirePermission(m_ctx, this, 100012))
        return;
    // Name, model and spec joined by spaces: for example "Bolt", "" and "M6" give "Bolt  M6", with
    // two spaces.
    const QString title =
        QStringList{rowValue(row, u"FName"_s), rowValue(row, u"FXinghao"_s), rowValue(row, u"FGuige"_s)}.join(
            u' ');
    if (!m_ctx.dialogs->question(this, u"确实要删除产品【%1】吗？"_s.arg(title), Dialogs::Answer::No))
        return;
    // The log line is written only if DeleteProduct returns without throwing, because it follows
    // it in the same lambda.
    RunShowingErrors(m_ctx, this, [&] {
        DeleteProduct(m_ctx.db(), int(id));
        m_ctx.log(kCaption, u"删除产品"_s, title);
    });
    // The list is refreshed whether the delete succeeded or not.
    refreshList();
}
