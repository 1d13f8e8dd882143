/*
 * Supplies the product-specific parts of the generic class dialogs: naming a top class, naming a
 * sub class together with choosing its top class from a tree, and moving a product to another
 * class. Each class only overrides the check, save, prepare or tree-loading hooks of
 * ClassNameDialog or ChangeClassDialog. The flow and the l_ fields the opener reads back come from
 * those base dialogs.
 */
#include "masterdata/ui/productdialogs.h"

#include "widgets/dialogs.h"

#include "core/appcontext.h"
#include "masterdata/products.h"
#include "masterdata/ui/classtree.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmAddClass::TfrmAddClass(AppContext &ctx, QWidget *parent)
    : ClassNameDialog(ctx, u"产品大类"_s, u"大类名称:"_s, parent)
{
}

std::optional<RuleFailure> TfrmAddClass::check(const QString &name)
{
    // When editing, the class's own id is passed; when new, 0 is passed. Parent 0 is not passed
    // here because this dialog only handles top classes.
    return CheckTopClassName(m_ctx.db(), name, l_IFNEW ? 0 : l_ClassID);
}

void TfrmAddClass::save(const QString &name)
{
    // A parent of 0 stores the class as a top class. The id that comes back is left in l_ClassID
    // so the opener can select it after reloading.
    l_ClassID = SaveProductClass(m_ctx.db(), name, 0, l_IFNEW ? 0 : l_ClassID);
}

TfrmAddModel::TfrmAddModel(AppContext &ctx, QWidget *parent)
    : ClassNameDialog(ctx, u"产品分类"_s, u"产品分类:"_s, parent), m_tree(new QTreeWidget(this))
{
    auto *row = new QHBoxLayout;
    auto *help =
        new QLabel(u"请在上面输入产品分类，\n并在右边选择该分类的所属产品大类。\n\n在编辑产品分类的时候，\n"
                   "您可以重新选择产品大类，\n将该产品分类归属到别的产品大类中。"_s,
                   this);
    help->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    row->addWidget(help);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(u"请选择产品大类"_s, this));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumSize(220, 240);
    right->addWidget(m_tree, 1);
    row->addLayout(right, 1);
    // The help text and the parent tree go in as one row at index 1 of the base dialog's body
    // layout, taking the stretch.
    body()->insertLayout(1, row, 1);
}

void TfrmAddModel::prepare()
{
    RunShowingErrors(m_ctx, this, [&] {
        // The tree is filled when the dialog is prepared, not when it is constructed. That way
        // l_ParentID, which the opener sets after construction, can be preselected.
        LoadProductClassTree(m_tree, m_ctx.db(), false);
        SelectClassInTree(m_tree, l_ParentID);
    });
}

int TfrmAddModel::chosenParent() const
{
    const auto chosen = SelectedClass(m_tree);
    // If no tree item is selected, the result is 0.
    return chosen ? chosen->FClassID : 0;
}

std::optional<RuleFailure> TfrmAddModel::check(const QString &name)
{
    return CheckSubClassName(m_ctx.db(), name, chosenParent(), l_IFNEW ? 0 : l_ClassID);
}

void TfrmAddModel::save(const QString &name)
{
    // The parent is read again from the tree at save time, so an edit can move the sub class under
    // another top class. l_ParentID then holds the new parent.
    l_ParentID = chosenParent();
    l_ClassID = SaveProductClass(m_ctx.db(), name, l_ParentID, l_IFNEW ? 0 : l_ClassID);
}

QWidget *TfrmAddModel::fieldOf(const QString &field)
{
    // A rule failure about the parent id puts focus on the tree; a failure about any other field
    // puts it on the name edit.
    if (field == u"FParentID")
        return m_tree;
    return nameEdit();
}

TfrmChangeProductClass::TfrmChangeProductClass(AppContext &ctx, QWidget *parent)
    : ChangeClassDialog(ctx, parent)
{
}

void TfrmChangeProductClass::loadTree()
{
    LoadProductClassTree(tree(), m_ctx.db());
}

QString TfrmChangeProductClass::recordTitle()
{
    return ProductTitle(m_ctx.db(), l_ItemID);
}

void TfrmChangeProductClass::move(int classId)
{
    MoveProduct(m_ctx.db(), l_ItemID, classId);
}
