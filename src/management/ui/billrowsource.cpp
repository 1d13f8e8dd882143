/*
 * Adapts a BillRowsReader to the grid's GridRowSource. fetch turns each BillListRow into a
 * GridRow, coloured by the look callback, and hands the reader's footer to the finished callback
 * once no rows remain. ShowRows installs such a source on the grid's model.
 */
#include "management/ui/billrowsource.h"

#include "core/database.h"
#include "widgets/datagrid.h"

bool BillRowSource::fetch(int maxRows, std::vector<GridRow> &rows)
{
    std::vector<BillListRow> read;
    bool more = false;
    try {
        more = m_reader->read(maxRows, read);
    } catch (const DatabaseError &error) {
        // A DatabaseError goes to the failure callback, and false ends the fetching; the footer is
        // then never delivered.
        m_failed(error.text());
        return false;
    }
    rows.reserve(rows.size() + read.size());
    for (const BillListRow &row : read) {
        const RowLook look = m_look(row);
        rows.push_back({GridRowCells(row.cells), look.background, look.text, {}});
    }
    if (!more)
        m_finished(m_reader->footer());
    return more;
}

QStringList GridFields(const DataGrid &grid)
{
    QStringList fields(grid.colCount());
    for (int col = 1; col < grid.colCount(); ++col)
        if (const TCols *cols = grid.cols(col))
            fields[col] = cols->ffieldname;
    return fields;
}

void ShowRows(DataGrid &grid, std::unique_ptr<GridRowSource> source)
{
    QList<GridColumn> columns;
    QList<int> widths;
    for (int col = 0; col < grid.colCount(); ++col) {
        columns << grid.gridModel()->column(col);
        widths << grid.colWidth(col);
    }
    grid.gridModel()->setSource(std::move(columns), std::move(source));
    // Widths taken before setSource are put back on columns 1 and up, while column 0 stays as
    // setSource leaves it.
    for (int col = 1; col < grid.colCount(); ++col)
        grid.setColWidth(col, widths.at(col));
}
