/*
 * Turns a Qt item model into SheetData for the workbook writers. BuildGridSheet writes a caption
 * row from the horizontal header data, then one row per model row through dataRow, then an
 * optional footer row. Every cell text passes through cellValue, which gives a double only when
 * the caller asks for a number, hasLeadingZero does not reject the text and ParseCellNumber
 * accepts it. WorkbookFileName picks the target file name for the chosen format.
 */
#include "gridsheet.h"

#include "core/numberpattern.h"

#include <QAbstractItemModel>

using namespace Qt::StringLiterals;

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// A code such as "00123" or "0001" is not a number, whatever its column: only "0" itself and "0."
// followed by digits may start with a zero.
bool hasLeadingZero(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'-') || text.startsWith(u'+'))
        text = text.mid(1);
    // The sign is dropped first, so "-007" is rejected just like "007", while "0" (size 1) and
    // "-0.25" pass.
    return text.size() > 1 && text.front() == u'0' && text.at(1) != u'.';
}

// The number the text shows, or the text itself.
QVariant cellValue(const QString &text, bool asNumber)
{
    if (asNumber && !hasLeadingZero(text)) {
        const std::optional<CellNumber> number = ParseCellNumber(text);
        // When ParseCellNumber gives nothing or marks its result blank, the text is kept as it
        // stands.
        if (number && !number->blank)
            return number->value;
    }
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QList<SheetCell> captionRow(const QAbstractItemModel &model, const QList<GridSheetColumn> &columns)
{
    QList<SheetCell> row;
    for (const GridSheetColumn &column : columns)
        row << SheetCell{cellValue(model.headerData(column.column, Qt::Horizontal).toString(), false), Qt::AlignCenter};
    return row;
}

QList<SheetCell> dataRow(const QAbstractItemModel &model, const QList<GridSheetColumn> &columns, int modelRow)
{
    QList<SheetCell> row;
    for (const GridSheetColumn &column : columns) {
        const QModelIndex index = model.index(modelRow, column.column);
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment align = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignLeft | Qt::AlignVCenter;
        // Column 0 is tried as a number whatever its alignment; elsewhere only a right-aligned
        // cell is. A model that gives no alignment counts as left-aligned, so its cells stay text.
        const bool asNumber = column.column == 0 || (align & Qt::AlignRight);
        row << SheetCell{cellValue(index.data(Qt::DisplayRole).toString(), asNumber), align};
    }
    return row;
}

QList<SheetCell> footerRow(const QList<GridSheetColumn> &columns, const QStringList &footer)
{
    QList<SheetCell> row;
    for (const GridSheetColumn &column : columns) {
        const QVariant value = cellValue(footer.value(column.column), true);
        // footer.value gives an empty string for a model column past the footer's end, and
        // cellValue turns that into an empty cell.
        row << SheetCell{value, value.typeId() == QMetaType::Double ? kRight : Qt::AlignLeft | Qt::AlignVCenter};
    }
    return row;
}

} // namespace

QString WorkbookFileName(const QString &chosenName, WorkbookFormat format)
{
    const QString name = chosenName.trimmed();
    if (format == WorkbookFormat::Xlsx)
        return name.endsWith(u".xlsx"_s, Qt::CaseInsensitive) ? name : name + u".xlsx"_s;
    // Only the last four characters are compared, upper-cased, so "a.xls" is kept as it is and
    // "a.txt" becomes "a.txt.XLS".
    return name.right(4).toUpper() == u".XLS"_s ? name : name + u".XLS"_s;
}

SheetData BuildGridSheet(const QAbstractItemModel &model, const QList<GridSheetColumn> &columns,
                         const QStringList &footer, const QString &sheetName)
{
    SheetData sheet;
    sheet.name = sheetName;
    sheet.wordWrap = true;
    for (const GridSheetColumn &column : columns)
        sheet.columnWidths << column.width;
    // The two extra slots are for the caption row and the footer row.
    sheet.rows.reserve(model.rowCount() + 2);
    sheet.rows << captionRow(model, columns);
    for (int row = 0; row < model.rowCount(); ++row)
        sheet.rows << dataRow(model, columns, row);
    if (!footer.isEmpty())
        sheet.rows << footerRow(columns, footer);
    return sheet;
}
