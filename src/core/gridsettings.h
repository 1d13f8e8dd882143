#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

// One column of a configurable grid: the in-memory copy of its row in picxGridsetting.
struct TCols
{
    int FItemID = 0;
    int FCOLID = 0;
    int findex = 0;
    QString ftablename;
    QString fshowname;
    QString ffieldname;
    int fwidth = 0;
    QString ftype;
    int falign = 0;      // -1 left, 0 centred, 1 right
    int FIsSave = 0;
    int FReadOnly = 0;   // 0 = cannot be edited, -1 = can
    QString FCalc;
    QString FHint;
    QString FEDITORTYPE;
    int FNULL = 0;       // -1 = must be filled
    QString FSTR1;       // the column's standard caption
    QString FSTR2;
    QString FSTR3;
    QString FSTR4;
    QString FSTR5;
};

// The names of the query's fields in field order, joined by ","; empty when it has none.
QString QueryFieldNames(const QSqlQuery &query);

// The values of one column of the visible grid settings of the key, in display order, joined by ",";
// empty when the key has none. Table and column must be plain names; the key is bound.
QString GridSettingValues(const QSqlDatabase &db, const QString &key, const QString &table,
                          const QString &column);

// The visible grid settings of the key (fhide = 0) in display order.
QList<TCols> ReadGridSettings(const QSqlDatabase &db, const QString &key);

// What a list grid needs of each visible grid setting of the key, in display order.
struct GridListColumn
{
    QString caption;
    int width = 0;
    std::optional<Qt::Alignment> alignment; // none: the grid's default
    QString fieldName;                      // the column it shows, so windows find cells by name
};

// Throws DatabaseError when a stored width is not a whole number.
QList<GridListColumn> ReadGridListColumns(const QSqlDatabase &db, const QString &key);

// -1 left, 0 centred, 1 right; any other value gives nothing.
std::optional<Qt::Alignment> GridAlignment(int falign);

// Where the user left a column: its display position (from 1) and width.
struct GridColumnPlace
{
    int itemId = 0;
    int index = 0;
    int width = 0;
};

// A new visible column of the key's grid, shown right after the column of the field afterField (or
// last when there is none); the columns behind it move one place to the right. For schema steps that
// add a column users have not seen yet.
struct NewGridColumn
{
    QString key;
    QString afterField;
    QString caption;
    QString field;
    int width = 0;
    int falign = 0;
};
void InsertGridColumn(const QSqlDatabase &db, const NewGridColumn &column);

// Stores positions and widths in one transaction: all of them or, on error, none.
void SaveGridPositions(const QSqlDatabase &db, const QList<GridColumnPlace> &places);

// ---- The grid settings dialog ----

// The kinds "BASE" (customer and product lists) and "REPORT" (bill lists, statement) leave the
// "只读" and "必填" boxes to the program; they cannot be changed in the dialog.
bool GridSettingBoxesLocked(const QString &kind);

// "靠左", "居中", "靠右" for -1, 0, 1; empty for any other value.
QString GridAlignmentCaption(int falign);
// The reverse; nothing for a text that is none of the three.
std::optional<int> GridAlignmentValue(const QString &caption);

// One row of the dialog, as shown and as the user left it.
struct GridSettingRow
{
    QString id;                          // "ID": FItemID
    QString caption;                     // "名称"
    QString width;                       // "宽度"
    std::optional<bool> readOnlyTicked;  // "只读": ticked for FReadOnly 0; no box for values other than 0, -1
    QString alignment;                   // "对齐"
    std::optional<bool> requiredTicked;  // "必填": ticked for FNULL -1; no box for values other than 0, -1
    QString editorType;                  // "数据类型"
    QString standardCaption;             // "原始名称"
    QString colId;                       // "COLID"
};

// The rows the dialog offers for the key (fsethide = 0), in display order.
QList<GridSettingRow> ReadGridSettingRows(const QSqlDatabase &db, const QString &key);

// Writes width, caption, read-only, alignment and required of every row with an id, in one
// transaction. An empty width stores 0, an empty caption and an empty alignment keep what is stored,
// a missing box stores "can be edited" / "may stay empty". Throws DatabaseError; nothing is stored then.
void SaveGridSettingRows(const QSqlDatabase &db, const QList<GridSettingRow> &rows);
