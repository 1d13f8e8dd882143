#pragma once

#include "masterdata/masterlists.h"

#include <QSqlDatabase>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

// Class trees of the master data windows and their dialogs. Each node carries its TBases.

// One top-level node per customer class, in display order.
void LoadCustomerClassTree(QTreeWidget *tree, const QSqlDatabase &db);
// One top-level node per top product class, with its sub classes below it when asked for, expanded.
void LoadProductClassTree(QTreeWidget *tree, const QSqlDatabase &db, bool withSubClasses = true);

std::optional<TBases> ClassOfItem(const QTreeWidgetItem *item);
std::optional<TBases> SelectedClass(const QTreeWidget *tree);
// Selects the node of the class; false when the tree has none.
bool SelectClassInTree(QTreeWidget *tree, int classId);
