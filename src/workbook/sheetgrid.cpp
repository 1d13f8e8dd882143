/*
 * Keeps each row's cells in a vector sorted by column, inside a map keyed by row, so set() takes
 * cells in any order; m_slots counts the cells held against m_maxCells. Once that count would pass
 * the limit, m_tooLarge is set and every later set() is dropped, and both take functions then
 * report the sheet as too large. Each take function moves the values out and calls clear(), so a
 * grid hands over its cells once and is then empty, ready for reuse.
 */
#include "sheetgrid.h"

#include "workbookerrors.h"

#include <algorithm>

QVariant SheetRow::value(int column) const
{
    // A binary search is enough because set() keeps each row's cells sorted by column, with no
    // column twice.
    const auto at = std::lower_bound(cells.cbegin(), cells.cend(), column,
                                     [](const SheetValue &cell, int c) { return cell.column < c; });
    return at != cells.cend() && at->column == column ? at->value : QVariant();
}

bool IsColumnHidden(const QList<ColumnSpan> &hidden, int column)
{
    return std::any_of(hidden.cbegin(), hidden.cend(),
                       [column](const ColumnSpan &span) { return column >= span.first && column <= span.last; });
}

void SheetGrid::set(int row, int column, const QVariant &value)
{
    // Blank text and invalid values are never stored, so they never widen the used range.
    if (!value.isValid() || m_tooLarge ||
        (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return;
    // Readers write a row's cells one after another, left to right, so the row written last is
    // usually the one and the cell goes at its end.
    if (m_last == m_rows.end() || m_last->first != row)
        m_last = m_rows.try_emplace(row).first;
    Cells &cells = m_last->second;
    if (cells.empty() || cells.back().column < column) {
        // Counted before the push, so the cell that would pass the limit is never stored and the
        // grid is marked too large from then on.
        if (++m_slots > m_maxCells) {
            m_tooLarge = true;
            return;
        }
        cells.push_back({column, value});
    } else {
        const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                         [](const SheetValue &cell, int c) { return cell.column < c; });
        // A second value for the same cell replaces the first and takes no new slot.
        if (at != cells.end() && at->column == column) {
            at->value = value;
        } else {
            if (++m_slots > m_maxCells) {
                m_tooLarge = true;
                return;
            }
            cells.insert(at, {column, value});
        }
    }
    m_left = std::min(m_left, column);
    m_right = std::max(m_right, column);
}

bool SheetGrid::takeUsedRange(const QString &sheetName, QList<QList<QVariant>> *rows, QString *error)
{
    rows->clear();
    // No cell was ever stored: the result is empty and the call succeeds.
    if (m_right < 0 && !m_tooLarge)
        return true;
    if (m_tooLarge) {
        *error = SheetTooLargeError(sheetName);
        clear();
        return false;
    }
    const int top = m_rows.begin()->first;
    const qint64 height = qint64(m_rows.rbegin()->first) - top + 1;
    const qint64 width = qint64(m_right) - m_left + 1;
    // Example: cells at rows 0 and 99999 and columns 0 and 1000 give a box of 100000 by 1001
    // cells, far past the default 16,777,216, though only two cells are held.
    if (height * width > m_maxCells) {
        *error = SheetTooLargeError(sheetName);
        clear();
        return false;
    }
    rows->resize(height, QList<QVariant>(width));
    for (auto &[row, cells] : m_rows) {
        // Rows absent from m_rows stay as lists of invalid QVariants, the empty rows of the box.
        QList<QVariant> &out = (*rows)[row - top];
        for (SheetValue &cell : cells)
            out[cell.column - m_left] = std::move(cell.value);
    }
    clear();
    return true;
}

bool SheetGrid::takeRows(const QString &sheetName, QList<SheetRow> *rows, QList<ColumnSpan> *hiddenColumns,
                         QString *error)
{
    rows->clear();
    if (hiddenColumns)
        hiddenColumns->clear();
    if (m_tooLarge) {
        *error = SheetTooLargeError(sheetName);
        clear();
        return false;
    }
    rows->reserve(qsizetype(m_rows.size()));
    for (auto &[row, cells] : m_rows) {
        SheetRow taken;
        taken.row = row;
        // Unlike takeUsedRange, no bounding box is checked here, only the count of held cells, so
        // cells far apart are read without trouble.
        taken.hidden = m_hiddenRows.count(row) > 0;
        taken.cells.reserve(qsizetype(cells.size()));
        for (SheetValue &cell : cells)
            taken.cells.append(std::move(cell));
        rows->append(std::move(taken));
    }
    if (hiddenColumns)
        *hiddenColumns = m_hiddenColumns;
    clear();
    return true;
}

void SheetGrid::clear()
{
    m_rows.clear();
    m_last = m_rows.end();
    m_slots = 0;
    m_tooLarge = false;
    m_left = std::numeric_limits<int>::max();
    m_right = -1;
    m_hiddenRows.clear();
    m_hiddenColumns.clear();
}
