#pragma once

#include "workbook.h"

// What the .xls and .xlsx writers share: the cell styles, how a grid value becomes a cell, and the
// size limits of a sheet.

enum class CellHorizontal
{
    Left,
    Center,
    Right
};
enum class CellVertical
{
    Top,
    Center,
    Bottom
};

// Every cell gets one of nine styles, one per alignment; all of them have thin borders and the
// sheet's word wrap.
constexpr int kCellStyleCount = 9;
int CellStyleOf(Qt::Alignment alignment);
CellHorizontal CellStyleHorizontal(int style);
CellVertical CellStyleVertical(int style);

enum class CellKind
{
    Empty,
    Number,
    Text
};
// A double is a number, except one that is not finite: no cell can hold it, so it stays empty.
// Any other value is text, and an empty text an empty cell.
CellKind ClassifyCell(const QVariant &value, double *number, QString *text);

// Excel keeps at most this many characters in a cell.
constexpr qsizetype kMaxCellTextLength = 32767;
QString CellTextTooLongError(qsizetype row, qsizetype column, qsizetype length);

// False with *error when the sheet has more rows or columns than the format holds.
bool CheckSheetSize(const SheetData &sheet, qsizetype maxRows, qsizetype maxColumns,
                    const QString &formatName, QString *error);
