#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct ColumnSpan;
struct SheetRow;

// The working table of an import window: the rows of a worksheet that hold a value, and for each of
// the sheet's columns the field it goes to. Columns are matched by their header text wherever the
// header row and the columns sit; the clerk can change any column's field before importing.

enum class ImportKind
{
    Customers,
    Products,
};

// A field the import fills, in the order of the template's columns.
struct ImportField
{
    QString caption;       // the template's header
    QString column;        // the database column it is stored in
    bool required = false; // marked "必录项" in the template
};

inline const QString kRequiredMark = QStringLiteral("必录项");
inline const QString kNotImportedCaption = QStringLiteral("不导入");
inline const QString kHiddenColumnCaption = QStringLiteral("不导入（隐藏列）");
constexpr int kNotImported = -1;

const QList<ImportField> &ImportFields(ImportKind kind);
// The field's caption, or "不导入" for kNotImported.
QString ImportFieldCaption(ImportKind kind, int field);
// The field with that caption; kNotImported for "不导入" or an unknown text.
int ImportFieldOf(ImportKind kind, const QString &caption);

struct ImportTable
{
    struct Column
    {
        QString header;      // the sheet's header text; empty when the column has none
        int sheetColumn = 0; // zero-based column of the sheet (0 is A)
        int field = kNotImported;
        bool hidden = false; // the sheet hides the column: not imported unless the clerk maps it
    };
    struct Row
    {
        int sheetRow = 0;  // the row's number in the sheet, from 1, as the spreadsheet shows it
        QStringList cells; // one per column
    };
    QList<Column> columns;
    QList<Row> rows;
    int headerRow = 0;              // number of the header row in the sheet; 0 for an empty sheet
    bool headersRecognised = false; // false: the columns were given their fields by position
    // The fields of the columns are the clerk's to import: found by their headers, or confirmed or
    // chosen by the clerk. Columns given their fields by position are imported only once confirmed.
    bool mappingConfirmed = true;
    int hiddenRows = 0; // rows below the header row the sheet hides, left out

    // The column that goes to the field; -1 when none does.
    int columnOf(int field) const;
};

// Captions of the list grid (picxGridsetting) by field name, as the clerk may have renamed them: a
// sheet exported from the customer or product list is recognised by them.
using ImportGridCaptions = QList<std::pair<QString, QString>>; // caption, field name

// The field a header names: the template's caption, a grid caption or field name of the field, or a
// common synonym ("名称", "电话", "条码" ...). Blanks, a leading or trailing "*" and a final colon are
// ignored, and so is the case of A to Z. kNotImported when the header names no field.
int MatchImportHeader(ImportKind kind, const QString &header, const ImportGridCaptions &captions = {});

// Builds the working table from the rows of a sheet. The header row is the row, among the first
// thousand that hold a value, whose cells name the most fields (the first of equals); the rows above
// it are titles and are left out, and so is the template's "必录项" row under it. Each column holding
// a value gets the field its header names; when two headers name one field, the one naming it most
// plainly (the template's caption before a grid caption, a field name or a synonym) and then the
// leftmost keeps it. Hidden rows are left out and hidden columns get no field (the clerk may still
// give one). A sheet whose header row is not found falls back to the template's column order: its
// first row is the header row, its first used column is the row-number column (not imported), and
// the columns after it take the template's fields in order; such a table waits for the clerk's
// confirmation (mappingConfirmed false).
ImportTable BuildImportTable(ImportKind kind, const QList<SheetRow> &sheetRows,
                             const ImportGridCaptions &captions = {},
                             const QList<ColumnSpan> &hiddenColumns = {});

// Reads one worksheet of an .xls or .xlsx workbook into a working table; false with *error when the
// workbook cannot be read. Touches no database, so a window may run it on a worker thread. Empty
// rows are never held: a sheet with one cell a million rows down costs what its values cost.
bool LoadImportSheet(ImportKind kind, const QString &filePath, const QString &sheetName,
                     const ImportGridCaptions &captions, ImportTable *table, QString *error);

// Gives the column the field; any other column that had it becomes "不导入". The clerk's choice
// confirms the mapping.
void SetImportColumnField(ImportTable *table, int column, int field);

// "删除选中行" and "删除选中列": removes the rows or columns at those indices of the table.
void DeleteImportRows(ImportTable *table, QList<int> rows);
void DeleteImportColumns(ImportTable *table, QList<int> columns);

// "A", "B", ..., "Z", "AA": the spreadsheet's name of a zero-based column.
QString SheetColumnName(int column);

// The question that asks the clerk to confirm columns given their fields by position: each imported
// column with its field and the first row's value in it.
QString ImportMappingQuestion(ImportKind kind, const ImportTable &table);

// The mapping row's text for a column: its field, "不导入", or "不导入（隐藏列）".
QString ImportColumnCaption(ImportKind kind, const ImportTable::Column &column);

// One line telling how the columns were matched, for the window: the header row found, or that
// none was and the template's order was taken, and what hidden rows and columns were left out.
QString ImportMatchNote(ImportKind kind, const ImportTable &table);

// The template: its header row and its one data row with "必录项" under the required columns, both
// with the row-number column first.
QStringList TemplateHeaders(ImportKind kind);
QStringList TemplateRow(ImportKind kind);

// True when the file name ends in .xls or .xlsx (any letter case): the workbooks the import reads.
bool IsImportWorkbookName(const QString &fileName);
