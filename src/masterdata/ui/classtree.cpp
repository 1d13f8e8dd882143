/*
 * Fills QTreeWidget class trees from the master data queries and reads classes back from their
 * nodes. Each node stores a TBases in three custom data roles plus its text, so ClassOfItem
 * rebuilds the record without a query. SelectClassInTree finds a node by class id through a
 * depth-first walk over every top-level node.
 */
#include "masterdata/ui/classtree.h"

#include "masterdata/customers.h"
#include "masterdata/products.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Consecutive roles starting at Qt::UserRole, clear of Qt's own roles.
enum Role
{
    ClassIdRole = Qt::UserRole,
    ParentIdRole,
    TableRole,
};

QTreeWidgetItem *classItem(const TBases &node)
{
    auto *item = new QTreeWidgetItem({node.FName});
    item->setData(0, ClassIdRole, node.FClassID);
    item->setData(0, ParentIdRole, node.FParentID);
    item->setData(0, TableRole, node.TableName);
    // Top classes (FParentID 0) get a folder icon, and others a file icon.
    const QStyle::StandardPixmap icon = node.FParentID == 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon;
    item->setIcon(0, QApplication::style()->standardIcon(icon));
    return item;
}

// Depth-first, parent before children; the first node with the id wins.
QTreeWidgetItem *findClass(QTreeWidgetItem *item, int classId)
{
    if (const auto node = ClassOfItem(item); node && node->FClassID == classId)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem *found = findClass(item->child(i), classId))
            return found;
    return nullptr;
}

} // namespace

void LoadCustomerClassTree(QTreeWidget *tree, const QSqlDatabase &db)
{
    tree->clear();
    for (const TBases &node : LoadCustomerClasses(db))
        tree->addTopLevelItem(classItem(node));
}

void LoadProductClassTree(QTreeWidget *tree, const QSqlDatabase &db, bool withSubClasses)
{
    tree->clear();
    for (const TBases &top : LoadTopProductClasses(db)) {
        QTreeWidgetItem *item = classItem(top);
        tree->addTopLevelItem(item);
        if (!withSubClasses)
            continue;
        for (const TBases &sub : LoadSubProductClasses(db, top.FClassID))
            item->addChild(classItem(sub));
        // This is reached only when sub classes were loaded, and expanding shows them at once.
        item->setExpanded(true);
    }
}

std::optional<TBases> ClassOfItem(const QTreeWidgetItem *item)
{
    if (!item)
        return std::nullopt;
    // The name is read from the node text, so changing an item's text changes the returned FName.
    return TBases{item->data(0, ClassIdRole).toInt(), item->data(0, ParentIdRole).toInt(), item->text(0),
                  item->data(0, TableRole).toString()};
}

std::optional<TBases> SelectedClass(const QTreeWidget *tree)
{
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    // Only the first selected node counts.
    return selected.isEmpty() ? std::nullopt : ClassOfItem(selected.first());
}

bool SelectClassInTree(QTreeWidget *tree, int classId)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem *found = findClass(tree->topLevelItem(i), classId)) {
            tree->setCurrentItem(found);
            return true;
        }
    }
    return false;
}
