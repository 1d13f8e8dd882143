#include "sheetgrid.h"

#include "workbookerrors.h"

#include <algorithm>

void SheetGrid::set(int row, int column, const QVariant &value)
{
    if (!value.isValid() || m_tooLarge ||
        (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return;
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    QList<QVariant> &cells = m_rows[row];
    if (column >= cells.size()) {
        m_slots += column + 1 - cells.size();
        if (m_slots > m_maxCells) {
            m_tooLarge = true;
            return;
        }
        cells.resize(column + 1);
    }
    cells[column] = value;
    m_top = std::min(m_top, row);
    m_left = std::min(m_left, column);
    m_right = std::max(m_right, column);
}

bool SheetGrid::takeUsedRange(const QString &sheetName, QList<QList<QVariant>> *rows, QString *error)
{
    rows->clear();
    if (m_right < 0 && !m_tooLarge)
        return true;
    const qint64 height = m_rows.size() - m_top;
    const qint64 width = qint64(m_right) - m_left + 1;
    if (m_tooLarge || height * width > m_maxCells) {
        *error = SheetTooLargeError(sheetName);
        return false;
    }
    m_rows.remove(0, m_top);
    for (QList<QVariant> &cells : m_rows) {
        cells.remove(0, std::min<qsizetype>(m_left, cells.size()));
        cells.resize(width);
    }
    *rows = std::move(m_rows);
    m_rows.clear();
    m_right = -1;
    return true;
}
