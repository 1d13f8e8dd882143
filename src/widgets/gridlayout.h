#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

class QAction;
class QWidget;
class DataGrid;
struct AppContext;

// Lists of customers, products and staff: the grid gets one column per visible grid setting of the key
// (caption, width, alignment, in display order, and its field name for columnByField) and one row per
// record of the open query, whose fields fill the columns by position. An empty result leaves one empty
// row. keys, when given, receives the number in field keyField of each record (an id that the grid need
// not show). Throws DatabaseError.
void FillGridFromQuery(DataGrid &grid, QSqlQuery &query, const QSqlDatabase &db, const QString &key,
                       QList<qint64> *keys = nullptr, int keyField = 0);

// Bills, bill lists and the statement: one column per visible grid setting of the key, carrying its
// TCols, and rowCount rows (the caption row included), all empty. Throws DatabaseError.
void LoadGridLayout(DataGrid &grid, const QSqlDatabase &db, const QString &key, int rowCount);

// Stores the display position and width of every column that carries a grid setting, in one
// transaction. Throws DatabaseError.
void SaveGridLayout(const DataGrid &grid, const QSqlDatabase &db);

inline const QString kSaveGridLayoutCaption = QStringLiteral("保存表格宽度和列顺序");

// The command "保存表格宽度和列顺序": saves the layout, logs it under the module and tells the user
// how it went. True when the layout was saved.
bool SaveGridLayoutCommand(const AppContext &ctx, const DataGrid &grid, const QString &module,
                           QWidget *parent);
// The same command as an action for menus and tool bars, owned by parent.
QAction *CreateSaveGridLayoutAction(const AppContext &ctx, const DataGrid *grid, const QString &module,
                                    QWidget *parent);
