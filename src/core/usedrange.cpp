/*
 * Turns a sparse list of cells into a dense grid cut to the cells' bounding box, and refuses a box
 * larger than kMaxUsedCells.
 */
#include "usedrange.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// As many cells as the largest .xls sheet holds (65,536 rows by 256 columns).
constexpr qint64 kMaxUsedCells = qint64(65536) * 256;

} // namespace

bool ToUsedRange(const QList<ReadCell> &cells, const QString &sheetName, QList<QList<QVariant>> *rows,
                 QString *error)
{
    rows->clear();
    if (cells.isEmpty())
        return true;
    int top = std::numeric_limits<int>::max();
    int left = std::numeric_limits<int>::max();
    int bottom = 0;
    int right = 0;
    for (const ReadCell &cell : cells) {
        top = std::min(top, cell.row);
        left = std::min(left, cell.column);
        bottom = std::max(bottom, cell.row);
        right = std::max(right, cell.column);
    }
    // Computed in 64 bits: cells at rows 0 and 999,999 and columns 0 and 16,383 span 1,000,000 ×
    // 16,384 cells, which is past the range of int.
    const qint64 height = qint64(bottom) - top + 1;
    const qint64 width = qint64(right) - left + 1;
    if (height * width > kMaxUsedCells) {
        *error = u"工作表“%1”的数据区域太大（%2行×%3列），无法读取。"_s.arg(sheetName).arg(height).arg(width);
        return false;
    }
    // Every cell starts as QVariant(); a cell listed twice keeps its later value.
    rows->fill(QList<QVariant>(width), height);
    for (const ReadCell &cell : cells)
        (*rows)[cell.row - top][cell.column - left] = cell.value;
    return true;
}
