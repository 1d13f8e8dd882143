#pragma once

#include "workbook/gridsheet.h"

class DataGrid;
class QWidget;
struct AppContext;

inline const QString kXlsFilter = QStringLiteral("Excel文件（*.XLS） (*.XLS *.xls)");
inline const QString kXlsxFilter = QStringLiteral("Excel 2007+ (*.xlsx)");

// The columns the user sees and may take out of the program (exported), in their display order; the
// row-number column not among them.
QList<int> ShownExportedColumns(const DataGrid &grid);
// The grid as the user sees it, for BuildGridSheet: the row-number column and the visible columns in
// their display order with their widths, and the footer texts when the footer is shown.
SheetData GridSheet(const DataGrid &grid, const QString &sheetName);

// Writes the whole grid, caption row and row-number column included, to a workbook with one sheet
// named SHEETNAME. With an empty FILENAME the user chooses the file and its format in the save dialog,
// starting in the application folder; an existing file is replaced only when the user agrees. A
// failing write is reported to the user. True when the user chose a file in the save dialog.
bool ExportGridToExcel(const AppContext &ctx, const DataGrid &grid, const TSAVEGRID &save, QWidget *owner);
