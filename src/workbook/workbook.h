#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One worksheet as the program writes and reads it: a rectangle of cells from A1, texts and numbers.
struct SheetCell
{
    QVariant value;                 // QString, double, or invalid for an empty cell
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

struct SheetData
{
    QString name;                   // worksheet name
    QList<int> columnWidths;        // in screen pixels, one per column; 0 = hidden column
    QList<QList<SheetCell>> rows;   // row by row; rows may be shorter than the widest one
    bool wordWrap = true;
    QList<int> hiddenRows{};        // zero-based rows the sheet hides
};

// The name Excel accepts for a worksheet: at most 31 characters, each of []:*?/\ replaced by "_", no
// apostrophe at either end; an empty name becomes "Sheet1". Both writers name the sheet with it.
QString ExcelSheetName(const QString &name);

// Writers: true on success; on failure *error says why and no half-written file is left behind.
bool WriteXls(const QString &filePath, const SheetData &sheet, QString *error);  // Excel 97-2003 (BIFF8)
bool WriteXlsx(const QString &filePath, const SheetData &sheet, QString *error); // Excel 2007+

// Readers for .xls (Excel 97 and later) and .xlsx, chosen by the file's content, not its name. A damaged
// file, one that is not a workbook, an Excel 95 or a password-protected one gives false with a clear
// *error, never a crash. Only worksheets are listed, not chart sheets.
bool ReadSheetNames(const QString &filePath, QStringList *names, QString *error);
// The used range of the sheet, its top-left used cell at rows[0][0], every row as wide as the range;
// numbers as double, texts as QString, and as the texts Excel shows: booleans ("TRUE"), errors
// ("#DIV/0!"), and numbers in date formats ("2026-12-12", "09:30:00", "2026-12-12 09:30:00").
bool ReadSheet(const QString &filePath, const QString &sheetName, QList<QList<QVariant>> *rows, QString *error);

// A cell that holds a value: its zero-based column and the value as ReadSheet gives it.
struct SheetValue
{
    int column = 0;
    QVariant value;
};

// One row of a worksheet that holds a value, kept sparse: a row whose only value stands in column XFD
// costs one cell, not sixteen thousand.
struct SheetRow
{
    int row = 0;              // zero-based, as in the sheet
    QList<SheetValue> cells;  // the cells that hold a value, left to right
    bool hidden = false;      // the sheet hides the row

    // The value in the column; QVariant() where the cell is empty.
    QVariant value(int column) const;
};

// Columns the sheet hides, first to last (zero-based, both included).
struct ColumnSpan
{
    int first = 0;
    int last = 0;
};
bool IsColumnHidden(const QList<ColumnSpan> &hidden, int column);

// The rows of the sheet that hold a value, top to bottom, with their values as ReadSheet gives them.
// Empty rows are left out, so a sheet whose only other cell sits a million rows down reads as two rows,
// and each row holds only its values. *hiddenColumns (when given) gets the columns the sheet hides;
// each row says whether it is hidden.
bool ReadSheetRows(const QString &filePath, const QString &sheetName, QList<SheetRow> *rows, QString *error,
                   QList<ColumnSpan> *hiddenColumns = nullptr);
