/*
 * Builds a DataGrid's columns from stored grid settings and writes its layout back. Column 0 is
 * always the centred row-number column, setting n becomes model column n, and setWidths applies
 * the stored widths to columns 1 onward. FillGridFromQuery also splits each query record into
 * cells by field position, while LoadGridLayout only creates empty rows. SaveGridLayout stores
 * each column's display position and width under its TCols FItemID; the command and the action
 * wrap it with a log entry and a message to the user.
 */
#include "gridlayout.h"

#include "widgets/datagrid.h"
#include "widgets/dialogs.h"

#include "core/appcontext.h"
#include "core/gridsettings.h"
#include "core/querytextreader.h"
#include "widgets/mnemonics.h"

#include <QAction>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// widths[i] belongs to model column i + 1; the row-number column keeps its width.
void setWidths(DataGrid &grid, const QList<int> &widths)
{
    for (int i = 0; i < widths.size(); ++i)
        grid.setColWidth(i + 1, widths.at(i));
}

} // namespace

void FillGridFromQuery(DataGrid &grid, QSqlQuery &query, const QSqlDatabase &db, const QString &key,
                       QList<qint64> *keys, int keyField)
{
    // Emptied first, so that keys[i] always belongs to data row i.
    if (keys)
        keys->clear();
    const QList<GridListColumn> settings = ReadGridListColumns(db, key);
    QList<GridColumn> columns(settings.size() + 1);
    columns[0].alignment = Qt::AlignCenter;
    QList<int> widths;
    for (int i = 0; i < settings.size(); ++i) {
        GridColumn &column = columns[i + 1];
        column.caption = settings.at(i).caption;
        column.alignment = settings.at(i).alignment;
        // These columns carry a TCols with only FCOLID and the field name set, which is enough for
        // columnByField to find them.
        column.cols = TCols{};
        column.cols->FCOLID = i + 1;
        column.cols->ffieldname = settings.at(i).fieldName;
        widths << settings.at(i).width;
    }

    QueryTextReader reader(query);
    // Fields beyond the settings are not shown, and settings beyond the fields stay empty.
    const int shown = std::min<int>(reader.fieldCount(), settings.size());
    QList<qsizetype> ends(columns.size(), 0);
    std::vector<GridRow> rows;
    while (reader.next()) {
        // Column 0 is empty, the fields fill the columns by position, columns without a field are empty.
        const qsizetype used = shown > 0 ? reader.ends().at(shown - 1) : 0;
        for (int col = 1; col < ends.size(); ++col)
            ends[col] = col <= shown ? reader.ends().at(col - 1) : used;
        // Only the text of the shown fields is kept; later fields are cut off.
        rows.push_back(GridRow{GridRowCells(reader.texts().first(used), ends), {}, {}, {}});
        if (keys) {
            // The key may come from any field, shown or not. With ends [2,3,7], keyField 2 takes
            // the characters from 3 to 7. A field that is not a number gives 0.
            const qsizetype begin = keyField == 0 ? 0 : reader.ends().at(keyField - 1);
            keys->append(reader.texts().sliced(begin, reader.ends().at(keyField) - begin).toLongLong());
        }
    }
    if (rows.empty())
        rows.emplace_back();
    grid.gridModel()->setContent(std::move(columns), std::move(rows));
    setWidths(grid, widths);
}

void LoadGridLayout(DataGrid &grid, const QSqlDatabase &db, const QString &key, int rowCount)
{
    const QList<TCols> settings = ReadGridSettings(db, key);
    QList<GridColumn> columns(settings.size() + 1);
    columns[0].alignment = Qt::AlignCenter;
    QList<int> widths;
    for (int n = 1; n <= settings.size(); ++n) {
        const TCols &cols = settings.at(n - 1);
        columns[n].caption = cols.fshowname;
        columns[n].cols = cols;
        // The stored alignment is the column's default; a window may still align single cells.
        columns[n].alignment = GridAlignment(cols.falign);
        widths << cols.fwidth;
    }
    // rowCount counts the caption row: 5 gives 4 empty data rows, and 1 or less gives none.
    grid.gridModel()->setContent(std::move(columns), std::vector<GridRow>(std::max(rowCount, 1) - 1));
    setWidths(grid, widths);
}

void SaveGridLayout(const DataGrid &grid, const QSqlDatabase &db)
{
    QList<GridColumnPlace> places;
    const QList<int> order = grid.displayOrder();
    // n is the 1-based display position. Columns without a setting, such as the row-number column,
    // are skipped but still use up their position number.
    for (int n = 1; n <= order.size(); ++n)
        if (const TCols *cols = grid.cols(order.at(n - 1)))
            places << GridColumnPlace{cols->FItemID, n, grid.colWidth(order.at(n - 1))};
    SaveGridPositions(db, places);
}

bool SaveGridLayoutCommand(const AppContext &ctx, const DataGrid &grid, const QString &module,
                           QWidget *parent)
{
    try {
        SaveGridLayout(grid, ctx.db());
        // The log entry is written inside the try, so a failing log entry also reports the save as
        // failed.
        ctx.log(module, u"其它"_s, kSaveGridLayoutCaption);
    } catch (const std::exception &) {
        ctx.dialogs->message(parent, u"表格的宽度和列顺序保存失败。"_s, Dialogs::Icon::Warning);
        return false;
    }
    ctx.dialogs->message(parent, u"表格的宽度和列顺序保存成功。"_s, Dialogs::Icon::Information);
    return true;
}

QAction *CreateSaveGridLayoutAction(const AppContext &ctx, const DataGrid *grid, const QString &module,
                                    QWidget *parent)
{
    auto *action = new QAction(WithMnemonic(kSaveGridLayoutCaption, u'L'), parent);
    QObject::connect(action, &QAction::triggered, parent,
                     [&ctx, grid, module, parent] { SaveGridLayoutCommand(ctx, *grid, module, parent); });
    return action;
}
