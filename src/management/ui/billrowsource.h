#pragma once

#include "management/billrows.h"
#include "widgets/gridmodel.h"

#include <functional>
#include <memory>

struct TSysParas;

// How a row is drawn: its background and the colour of its text; an invalid colour keeps the grid's.
struct RowLook
{
    QColor background;
    QColor text;
};

// Feeds a grid from a BillRowsReader in portions: each row's look (status colours, the subtotal rows'
// colour, the mark of a return), and the footer once the last row has arrived. A failure while reading
// ends the rows and is handed over.
class BillRowSource : public GridRowSource
{
public:
    using Look = std::function<RowLook(const BillListRow &)>;
    using Finished = std::function<void(const QHash<int, QString> &footer)>;
    using Failed = std::function<void(const QString &text)>;

    BillRowSource(std::unique_ptr<BillRowsReader> reader, Look look, Finished finished, Failed failed)
        : m_reader(std::move(reader)), m_look(std::move(look)), m_finished(std::move(finished)),
          m_failed(std::move(failed))
    {
    }

    bool fetch(int maxRows, std::vector<GridRow> &rows) override;

private:
    std::unique_ptr<BillRowsReader> m_reader;
    Look m_look;
    Finished m_finished;
    Failed m_failed;
};

// The fields of the grid's columns, column 0 (the row number) empty.
class DataGrid;
QStringList GridFields(const DataGrid &grid);
// Gives the grid's columns the rows of the source, keeping the columns' widths.
void ShowRows(DataGrid &grid, std::unique_ptr<GridRowSource> source);
