#include "sheetgrid.h"

#include "workbookerrors.h"

#include <algorithm>

void SheetGrid::set(int row, int column, const QVariant &value)
{
    if (!value.isValid() || m_tooLarge ||
        (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return;
    // Readers write a row's cells one after another, so the row written last is usually the one.
    if (m_last == m_rows.end() || m_last->first != row)
        m_last = m_rows.try_emplace(row).first;
    QList<QVariant> &cells = m_last->second;
    if (column >= cells.size()) {
        m_slots += column + 1 - cells.size();
        if (m_slots > m_maxCells) {
            m_tooLarge = true;
            return;
        }
        cells.resize(column + 1);
    }
    cells[column] = value;
    m_left = std::min(m_left, column);
    m_right = std::max(m_right, column);
}

bool SheetGrid::takeUsedRange(const QString &sheetName, QList<QList<QVariant>> *rows, QString *error)
{
    rows->clear();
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
    if (height * width > m_maxCells) {
        *error = SheetTooLargeError(sheetName);
        clear();
        return false;
    }
    rows->resize(height, QList<QVariant>(width));
    for (auto &[row, cells] : m_rows) {
        cells.remove(0, std::min<qsizetype>(m_left, cells.size()));
        cells.resize(width);
        (*rows)[row - top] = std::move(cells);
    }
    clear();
    return true;
}

bool SheetGrid::takeRows(const QString &sheetName, QList<SheetRow> *rows, QString *error)
{
    rows->clear();
    if (m_tooLarge) {
        *error = SheetTooLargeError(sheetName);
        clear();
        return false;
    }
    rows->reserve(qsizetype(m_rows.size()));
    for (auto &[row, cells] : m_rows)
        rows->append(SheetRow{row, std::move(cells)});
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
}
