/*
 * Maps a Qt alignment to one of nine style numbers and back, sorts a grid value into empty, number
 * or text, and builds the size and text-length messages that the two writers give.
 */
#include "workbookcells.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

int CellStyleOf(Qt::Alignment alignment)
{
    CellHorizontal horizontal = CellHorizontal::Left;
    // Horizontal centre is tested before right, so a value with both bits counts as centred; with
    // no vertical bit the cell is centred vertically.
    if (alignment & Qt::AlignHCenter)
        horizontal = CellHorizontal::Center;
    else if (alignment & Qt::AlignRight)
        horizontal = CellHorizontal::Right;
    CellVertical vertical = CellVertical::Center;
    if (alignment & Qt::AlignTop)
        vertical = CellVertical::Top;
    else if (alignment & Qt::AlignBottom)
        vertical = CellVertical::Bottom;
    // The style is horizontal * 3 + vertical, so it runs 0 to 8; for example AlignRight |
    // AlignBottom gives 2 * 3 + 2 = 8, and the two functions below undo it by division and
    // remainder.
    return static_cast<int>(horizontal) * 3 + static_cast<int>(vertical);
}

CellHorizontal CellStyleHorizontal(int style)
{
    return static_cast<CellHorizontal>(style / 3);
}

CellVertical CellStyleVertical(int style)
{
    return static_cast<CellVertical>(style % 3);
}

CellKind ClassifyCell(const QVariant &value, double *number, QString *text)
{
    if (value.typeId() == QMetaType::Double) {
        *number = value.toDouble();
        return std::isfinite(*number) ? CellKind::Number : CellKind::Empty;
    }
    if (!value.isValid())
        return CellKind::Empty;
    *text = value.toString();
    return text->isEmpty() ? CellKind::Empty : CellKind::Text;
}

QString CellTextTooLongError(qsizetype row, qsizetype column, qsizetype length)
{
    // Row and column arrive zero-based and are shown one-based.
    return u"第%1行第%2列的文字有%3个字符，超过了Excel单元格最多%4个字符的限制。"_s.arg(row + 1)
        .arg(column + 1)
        .arg(length)
        .arg(kMaxCellTextLength);
}

bool CheckSheetSize(const SheetData &sheet, qsizetype maxRows, qsizetype maxColumns,
                    const QString &formatName, QString *error)
{
    if (sheet.rows.size() > maxRows) {
        *error =
            u"表格有%1行，%2文件最多只能保存%3行。"_s.arg(sheet.rows.size()).arg(formatName).arg(maxRows);
        return false;
    }
    qsizetype columns = 0;
    // Rows may differ in length, so the widest row decides the column count.
    for (const QList<SheetCell> &row : sheet.rows)
        columns = std::max(columns, row.size());
    if (columns > maxColumns) {
        *error = u"表格有%1列，%2文件最多只能保存%3列。"_s.arg(columns).arg(formatName).arg(maxColumns);
        return false;
    }
    return true;
}
