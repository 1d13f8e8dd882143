#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The working table of an import window: what the clerk loads from a worksheet and tidies until the
// columns stand in the required order. Rows are data rows only; cell 0 of a row is the row-number
// column, which the import never reads, and the required columns start at cell 1.

enum class ImportKind
{
    Customers,
    Products,
};

struct ImportColumn
{
    QString header;
    bool required = false; // marked "必录项" in the template
};

using ImportTable = QList<QStringList>;

inline const QString kRequiredMark = QStringLiteral("必录项");

// The required columns, from grid column 1 on.
const QList<ImportColumn> &ImportColumns(ImportKind kind);

// The header texts of the working grid, row-number column first, for a table of that width: the
// required names, then empty captions for any further column.
QStringList ImportHeaders(ImportKind kind, int columnCount);

// The template's one data row: "必录项" under the required columns.
QStringList TemplateRow(ImportKind kind);

// The worksheet's used range as the working table: its first row becomes the header row (and is
// replaced by the required names), its first column the row-number column, its later rows the data
// rows. Every row is at least as wide as the required columns; numbers become the texts Excel shows
// for them in the General format. An empty range gives one empty row.
ImportTable TableFromSheet(ImportKind kind, const QList<QList<QVariant>> &range);

// Reads one worksheet of an .xls or .xlsx workbook into a working table; false with *error when the
// workbook cannot be read. Touches no database, so a window may run it on a worker thread.
bool LoadImportSheet(ImportKind kind, const QString &filePath, const QString &sheetName, ImportTable *table,
                     QString *error);

// "删除选中行": removes the rows; removing every row leaves one empty row.
void DeleteImportRows(ImportTable *table, QList<int> rows);
// "删除选中列": removes the data columns (1 and up); the cells on their right move left, and the
// table keeps at least the required width, filled with empty cells at the end.
void DeleteImportColumns(ImportKind kind, ImportTable *table, QList<int> columns);

// True when the file name ends in .xls or .xlsx (any letter case): the workbooks the import reads.
bool IsImportWorkbookName(const QString &fileName);
