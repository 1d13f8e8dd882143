#pragma once

#include <QString>
#include <QVariant>

// Excel keeps dates and times as numbers, days since the start of 1900 (or of 1904, a workbook
// setting), and tells them from other numbers only by the number format of the cell.

// The built-in formats that show dates or times (27-36 and 50-58 are the East Asian ones).
bool IsBuiltInDateFormat(int id);
// A format of the workbook's own, such as yyyy"年"m"月"d"日" or [$-804]h:mm.
bool IsDateFormatCode(const QString &code);
// "yyyy-MM-dd", "HH:mm:ss" for less than a day, else both; empty when the number is no date Excel shows.
QString ExcelDateText(double serial, bool from1904);

// What a reader gives for a number in a cell: the date as text when its format shows one, else the
// number; nothing for a number that is not finite.
QVariant NumberCellValue(double value, bool dateFormat, bool from1904);
