/*
 * Turns a DataGrid into SheetData and writes it as an xls or xlsx workbook. The columns are the
 * row-number column plus the shown, exported columns in display order, each with its on-screen
 * width, and the footer texts are added when the footer is visible. ExportGridToExcel takes the
 * format from FILENAME's extension, or from the filter chosen in the save dialog. It asks before
 * it overwrites a file and reports a failed write through ctx.dialogs.
 */
#include "gridexport.h"

#include "widgets/datagrid.h"
#include "widgets/dialogs.h"

#include "core/appcontext.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QList<int> ShownExportedColumns(const DataGrid &grid)
{
    QList<int> shown;
    // A width of 0 counts as hidden; such columns are not exported.
    for (int col : grid.displayOrder())
        if (grid.colWidth(col) > 0 && grid.gridModel()->column(col).exported)
            shown << col;
    return shown;
}

SheetData GridSheet(const DataGrid &grid, const QString &sheetName)
{
    // The row-number column always comes first, whether or not it is shown.
    QList<GridSheetColumn> columns{{0, grid.colWidth(0)}};
    for (int col : ShownExportedColumns(grid))
        columns << GridSheetColumn{col, grid.colWidth(col)};
    QStringList footer;
    // The footer holds one text per model column, hidden ones included, and stays empty when the
    // footer is hidden.
    if (grid.isFooterVisible())
        for (int col = 0; col < grid.colCount(); ++col)
            footer << grid.gridModel()->footerText(col);
    return BuildGridSheet(*grid.gridModel(), columns, footer, sheetName);
}

bool ExportGridToExcel(const AppContext &ctx, const DataGrid &grid, const TSAVEGRID &save, QWidget *owner)
{
    QString fileName = save.FILENAME.trimmed();
    const bool ask = fileName.isEmpty();
    // Any name not ending in ".xlsx", in any case, is written as xls.
    WorkbookFormat format = fileName.endsWith(u".xlsx"_s, Qt::CaseInsensitive) ? WorkbookFormat::Xlsx
                                                                                : WorkbookFormat::Xls;
    if (ask) {
        QString selectedFilter;
        // The proposed name falls back to SHEETNAME when no proposedName is given.
        const QString proposed = ctx.dialogs->proposedFile(save.proposedName.isEmpty() ? save.SHEETNAME
                                                                                  : save.proposedName);
        fileName = ctx.dialogs->saveFile(owner, u"保存"_s, proposed, kXlsFilter + u";;"_s + kXlsxFilter,
                                         &selectedFilter);
        // A cancelled dialog writes nothing and returns false.
        if (fileName.trimmed().isEmpty())
            return false;
        // Only an exact match with kXlsxFilter selects xlsx.
        format = selectedFilter == kXlsxFilter ? WorkbookFormat::Xlsx : WorkbookFormat::Xls;
    }

    // Both the overwrite check and the write use the name WorkbookFileName derives from the chosen
    // name and format.
    const QString target = WorkbookFileName(fileName, format);
    if (QFileInfo::exists(target)
        && !ctx.dialogs->question(owner, u"File %1 文件已经存在，是否覆盖文件 ?"_s.arg(QDir::toNativeSeparators(target)), Dialogs::Answer::No))
        return ask;

    const SheetData sheet = GridSheet(grid, save.SHEETNAME);
    QString error;
    const bool written = format == WorkbookFormat::Xlsx ? WriteXlsx(target, sheet, &error)
                                                        : WriteXls(target, sheet, &error);
    if (!written)
        ctx.dialogs->message(owner, error, Dialogs::Icon::Error);
    // The result depends only on whether the dialog chose the name, not on whether the write
    // succeeded.
    return ask;
}
