#pragma once

#include "workbook.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <limits>
#include <map>
#include <set>
#include <vector>

// Collects the cells a reader finds in a worksheet, in any order, and gives them back either as the
// sheet's used range (the bounding box of the cells with a value, its top-left cell at rows[0][0],
// every row as wide as the box, QVariant() where a cell is empty) or as the rows that hold a value.
// Only the cells with a value are kept, so a cell far below or far right of the others costs one cell,
// not the rows or columns between. Readers also tell which rows and columns the sheet hides.
class SheetGrid
{
public:
    // By default, room for as many cells as the largest .xls sheet holds (65,536 rows by 256 columns).
    explicit SheetGrid(qint64 maxCells = qint64(65536) * 256) : m_maxCells(maxCells) {}

    // A value (double or QString) at a zero-based position; an invalid value or empty text is ignored.
    void set(int row, int column, const QVariant &value);
    void setRowHidden(int row) { m_hiddenRows.insert(row); }
    void setColumnsHidden(int first, int last) { m_hiddenColumns.append({first, last}); }

    // False with *error when the cells take too much room to hold: a damaged or hostile file can put
    // cells a million rows and sixteen thousand columns apart. Past that limit set() keeps nothing.
    bool takeUsedRange(const QString &sheetName, QList<QList<QVariant>> *rows, QString *error);
    // The rows that hold a value, top to bottom, each with its values only, and the hidden columns.
    // False with *error only when the cells themselves take too much room (the limit above).
    bool takeRows(const QString &sheetName, QList<SheetRow> *rows, QList<ColumnSpan> *hiddenColumns,
                  QString *error);

private:
    void clear();

    qint64 m_maxCells;
    using Cells = std::vector<SheetValue>; // by column, left to right
    std::map<int, Cells> m_rows;           // by row
    std::map<int, Cells>::iterator m_last = m_rows.end(); // the row set() wrote last
    qint64 m_slots = 0;                                   // cells held
    std::set<int> m_hiddenRows;
    QList<ColumnSpan> m_hiddenColumns;
    bool m_tooLarge = false;
    int m_left = std::numeric_limits<int>::max();
    int m_right = -1;
};
