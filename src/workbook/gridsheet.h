#pragma once

#include "workbook/workbook.h"

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

// What a window asks of the export: the target file (empty: ask the user) and the worksheet's name.
struct TSAVEGRID
{
    QString FILENAME;
    QString SHEETNAME;
    QString proposedName{}; // what the save dialog proposes when FILENAME is empty; the sheet name when empty
};

enum class WorkbookFormat
{
    Xls,  // Excel 97-2003
    Xlsx, // Excel 2007+
};

// The file the workbook goes to. Excel 97-2003: unless the last four characters of the trimmed name
// are ".XLS" in any letter case, ".XLS" is appended ("a.xlsx" becomes "a.xlsx.XLS"). Excel 2007+: a
// name that does not end in ".xlsx" in any letter case gets ".xlsx".
QString WorkbookFileName(const QString &chosenName, WorkbookFormat format);

// One grid column as the sheet shows it: the model column and its width in pixels.
struct GridSheetColumn
{
    int column = 0;
    int width = 0;
};

// The grid as the user sees it, from sheet cell A1: the caption row (centred), then one row per model
// row, then the footer row when footer is not empty (footer texts by model column). Only the given
// columns are written, in the given order; the caller leaves hidden columns out. A cell is written as
// a number when it is in model column 0 (the row number) or when it is right-aligned and its text,
// with "," removed, reads as a finite number without a leading zero ("0" and "0.5" are numbers);
// every other cell is written as the text shown, so codes such as "00123" keep their form. Footer texts that read as numbers are written as right-aligned numbers.
SheetData BuildGridSheet(const QAbstractItemModel &model, const QList<GridSheetColumn> &columns,
                         const QStringList &footer, const QString &sheetName);
