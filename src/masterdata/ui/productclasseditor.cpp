/*
 * Drives the product class tree buttons on behalf of a window that owns the tree and the
 * collapse/expand button. Each action checks a permission, opens the matching class dialog or
 * confirmation, writes the change through the product storage functions, and then rebuilds the
 * tree with reload so that the affected class ends up selected. Database work runs inside
 * RunShowingErrors, so a failure becomes an error message instead of leaving the action halfway.
 * The toggle button's caption is the only record of whether the tree is expanded.
 */
#include "productclasseditor.h"

#include "masterdata/products.h"
#include "masterdata/ui/classtree.h"
#include "masterdata/ui/masterdialogs.h"
#include "masterdata/ui/productdialogs.h"
#include "users/ui/permissionguard.h"
#include "widgets/dialogs.h"

#include "core/appcontext.h"

#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

const int kEdit = 100011;
const int kDelete = 100012;

} // namespace

ProductClassEditor::ProductClassEditor(AppContext &ctx, QWidget *window, QTreeWidget *tree,
                                       QPushButton *toggle, Texts texts)
    : QObject(window), m_ctx(ctx), m_window(window), m_tree(tree), m_toggle(toggle), m_texts(std::move(texts))
{
}

void ProductClassEditor::reload(int selectClassId, bool expanded)
{
    // The tree is rebuilt from the database every time, so the expand state and the selection have
    // to be set again afterwards.
    RunShowingErrors(m_ctx, m_window, [&] {
        LoadProductClassTree(m_tree, m_ctx.db());
        setExpanded(expanded);
        // If the wanted class is not found (for example id 0), the first top-level item is
        // selected, so the window always has a current class when the tree has any items.
        if (!SelectClassInTree(m_tree, selectClassId) && m_tree->topLevelItemCount() > 0)
            m_tree->setCurrentItem(m_tree->topLevelItem(0));
    });
}

void ProductClassEditor::setExpanded(bool expanded)
{
    if (expanded)
        m_tree->expandAll();
    else
        m_tree->collapseAll();
    // The caption names the next action: an expanded tree shows the collapse caption. toggleTree
    // depends on this.
    m_toggle->setText(expanded ? u"收起(&Z)"_s : u"展开(&Z)"_s);
}

void ProductClassEditor::toggleTree()
{
    // The tree expands only when the caption currently offers to expand; any other caption
    // collapses it.
    setExpanded(m_toggle->text() == u"展开(&Z)");
}

void ProductClassEditor::log(const QString &function, const QString &memo) const
{
    RunShowingErrors(m_ctx, m_window, [&] { m_ctx.log(m_texts.logModule, function, memo); });
}

void ProductClassEditor::addTopClass()
{
    if (!RequirePermission(m_ctx, m_window, kEdit))
        return;
    // A new top class is reloaded collapsed. The dialog's l_ClassID holds the id that save gave
    // back, and that id is selected.
    TfrmAddClass dialog(m_ctx, m_window);
    dialog.exec();
    if (dialog.l_IFOK)
        reload(dialog.l_ClassID, false);
    log(u"新增产品大类"_s);
}

void ProductClassEditor::addSubClass()
{
    if (!RequirePermission(m_ctx, m_window, kEdit))
        return;
    const auto current = SelectedClass(m_tree);
    TfrmAddModel dialog(m_ctx, m_window);
    // A new sub class always goes under a top class. If a top class is selected, it is the parent;
    // if a sub class is selected, its parent is used. Example: with sub class 12 under top class 3
    // selected, l_ParentID is 3. With nothing selected, it is 0.
    dialog.l_ParentID = current ? (current->FParentID == 0 ? current->FClassID : current->FParentID) : 0;
    dialog.exec();
    if (dialog.l_IFOK)
        reload(dialog.l_ClassID, true);
    log(u"新增产品分类"_s);
}

void ProductClassEditor::editClass()
{
    const auto current = SelectedClass(m_tree);
    if (!current || !RequirePermission(m_ctx, m_window, kEdit))
        return;
    // A parent id of 0 marks a top class, and that decides which dialog edits the class.
    const bool isTop = current->FParentID == 0;
    bool saved = false;
    if (isTop) {
        TfrmAddClass dialog(m_ctx, m_window);
        dialog.l_IFNEW = false;
        dialog.l_ClassID = current->FClassID;
        dialog.l_Name = current->FName;
        dialog.exec();
        saved = dialog.l_IFOK;
    } else {
        TfrmAddModel dialog(m_ctx, m_window);
        dialog.l_IFNEW = false;
        dialog.l_ClassID = current->FClassID;
        dialog.l_ParentID = current->FParentID;
        dialog.l_Name = current->FName;
        dialog.exec();
        saved = dialog.l_IFOK;
    }
    if (saved)
        reload(current->FClassID, !isTop);
    log(isTop ? u"编辑产品大类"_s : u"编辑产品分类"_s, current->FName);
}

void ProductClassEditor::deleteClass()
{
    const auto current = SelectedClass(m_tree);
    if (!current || !RequirePermission(m_ctx, m_window, kDelete))
        return;
    const QString &question = current->FParentID == 0 ? m_texts.deleteTopQuestion : m_texts.deleteSubQuestion;
    // The question defaults to No, so pressing Enter does not delete.
    if (!m_ctx.dialogs->question(m_window, question.arg(current->FName), Dialogs::Answer::No))
        return;
    RunShowingErrors(m_ctx, m_window, [&] {
        // ProductClassDeleteRefusal gives a message when the class cannot be removed. Nothing is
        // deleted then, and the user only sees the reason.
        if (const auto refusal = ProductClassDeleteRefusal(m_ctx.db(), *current)) {
            m_ctx.dialogs->message(m_window, *refusal, Dialogs::Icon::Information);
            return;
        }
        DeleteProductClass(m_ctx.db(), current->FClassID);
        m_ctx.log(m_texts.logModule, u"删除产品分类"_s, current->FName);
        // Selects the parent of the deleted class. For a deleted top class this is 0, which falls
        // back to the first top-level item.
        reload(current->FParentID, true);
    });
}
