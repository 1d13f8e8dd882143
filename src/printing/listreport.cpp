/*
 * Builds a ReportJob that prints a window's list as a ruled table. Column widths are measured in
 * the list's 10-point font from captions, formatted texts and totals, then added up; the sum
 * decides whether the page turns to landscape. The widths are then scaled so the grid fills the
 * body width exactly. The title, subtitle and page-number footer become centred text items, and
 * the rows go in as data under generated field names c0, c1 and so on.
 */
#include "listreport.h"

#include "printing/reportexpression.h"
#include "printing/textfit.h"

#include <QFont>
#include <QSet>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

constexpr double kPointSize = 10;
constexpr double kTitlePointSize = 16;
constexpr double kFooterPointSize = 9;
constexpr double kCellPaddingMm = 2; // the grid keeps 1 mm between a cell's rules and its text
constexpr double kTitleHeight = 10;
constexpr double kSubtitleHeight = 6;
constexpr double kFooterHeight = 8;
constexpr double kLongTextCharacters = 40; // a column of long notes is held to this; they wrap or shrink

// The title and subtitle are printed as given, braces included, not read as expressions.
QString literalText(QString text)
{
    // For example, "A{B}" becomes "A{{B}}".
    return text.replace(u"{"_s, u"{{"_s).replace(u"}"_s, u"}}"_s);
}

ReportItem textItem(const QString &text, double y, double width, double height, double pointSize, bool bold)
{
    ReportItem item;
    item.text = text;
    item.y = y;
    item.width = width;
    item.height = height;
    item.align = Qt::AlignCenter;
    item.font.size = pointSize;
    item.font.bold = bold;
    item.shrinkToFit = true;
    return item;
}

// The print data's name of a column: captions may repeat or be empty.
QString fieldName(std::size_t column)
{
    // Fields are named by position, so column 0 is "c0". MakeListReport uses the same names for
    // data.columns, which keeps grid fields and row values lined up.
    return u"c%1"_s.arg(column);
}

QFont listFont(bool bold)
{
    QFont font;
    font.setPointSizeF(kPointSize);
    font.setBold(bold);
    return font;
}

// The width the column's texts and total take, held to a usual width where a long note would take
// the page.
double contentWidthMm(const ListReport &list, std::size_t c, const QFont &font, double characterMm)
{
    const ListReportColumn &column = list.columns[c];
    double widest = 0;
    double total = 0;
    QSet<QString> measured;
    for (const QVariantList &row : list.rows) {
        // A short row yields a null QVariant here, which is formatted like an empty cell.
        const QVariant value = row.value(qsizetype(c));
        const QString text = FormatValue(value, column.pattern);
        // Blank texts are left out of the total, and a value that is not a number adds 0.
        if (column.sum && !text.trimmed().isEmpty())
            total += ValueNumber(value).value_or(0);
        // Each distinct text is measured only once, since list columns often repeat values.
        if (!measured.contains(text)) {
            measured.insert(text);
            widest = std::max(widest, OneLineWidthMm(text, font));
        }
    }
    if (column.sum)
        widest = std::max(widest, OneLineWidthMm(FormatValue(total, column.pattern), font));
    // For example, if "0" measures 2 mm, no column sized by its content grows wider than 80 mm,
    // however long its notes are.
    return std::min(widest, kLongTextCharacters * characterMm);
}

// Each column as wide as asked or as its content, and at least as wide as its caption, in millimetres.
std::vector<double> naturalWidths(const ListReport &list)
{
    const QFont font = listFont(false);
    const QFont captionFont = listFont(true);
    // The width of "0" is the unit for widths given in characters: a column asked for 12
    // characters gets 12 times this width.
    const double characterMm = OneLineWidthMm(u"0"_s, font);
    std::vector<double> widths;
    for (std::size_t c = 0; c < list.columns.size(); ++c) {
        const ListReportColumn &column = list.columns[c];
        const double content =
            column.width > 0 ? column.width * characterMm : contentWidthMm(list, c, font, characterMm);
        // Captions are measured in the bold font the grid's header row uses.
        widths.push_back(std::max(content, OneLineWidthMm(column.caption, captionFont)) + kCellPaddingMm);
    }
    return widths;
}

double bodyWidth(const PageSetup &page)
{
    return page.pageWidth() - page.marginLeft - page.marginRight;
}

DetailGrid detailGrid(const ListReport &list, const std::vector<double> &widths, double scale)
{
    DetailGrid grid;
    grid.headerFont.bold = true;
    for (std::size_t c = 0; c < list.columns.size(); ++c) {
        const ListReportColumn &source = list.columns[c];
        DetailColumn column;
        column.caption = source.caption;
        column.field = fieldName(c);
        column.pattern = source.pattern;
        column.width = widths[c] * scale;
        column.align = source.align & Qt::AlignHorizontal_Mask;
        column.sum = source.sum;
        grid.reportSum = grid.reportSum || source.sum;
        grid.columns.push_back(column);
    }
    return grid;
}

} // namespace

ReportJob MakeListReport(const ListReport &list)
{
    ReportJob job;
    ReportTemplate &report = job.report;
    report.title = list.title;
    report.font.size = kPointSize;

    const std::vector<double> widths = naturalWidths(list);
    const double natural = std::accumulate(widths.begin(), widths.end(), 0.0);
    // The choice is made against the upright body. The body width is then read again, so it is the
    // landscape width whenever the page has turned.
    report.page.landscape = natural > bodyWidth(report.page);
    const double width = bodyWidth(report.page);
    // For example, columns that add up to 150 mm on a 180 mm body are each scaled by 1.2. With no
    // columns the sum is 0, and the scale stays at 1.
    report.detail = detailGrid(list, widths, natural > 0 ? width / natural : 1.0);

    report.reportHeader.items.push_back(
        textItem(literalText(list.title), 0, width, kTitleHeight, kTitlePointSize, true));
    // The title takes 10 mm plus a 2 mm gap, so a subtitle starts at y 12, and the header then
    // grows to 20 mm.
    report.reportHeader.height = kTitleHeight + 2;
    if (!list.subtitle.isEmpty()) {
        report.reportHeader.items.push_back(textItem(literalText(list.subtitle), report.reportHeader.height,
                                                     width, kSubtitleHeight, kPointSize, false));
        report.reportHeader.height += kSubtitleHeight + 2;
    }
    report.pageFooter.height = kFooterHeight;
    // Unlike the title, the braces here are expressions that print the page number and page count.
    // The text sits 2 mm down, in the remaining 6 mm of the footer.
    report.pageFooter.items.push_back(textItem(u"第{PageNo()}页 共{PageCount()}页"_s, 2, width,
                                               kFooterHeight - 2, kFooterPointSize, false));

    ReportData &data = job.data;
    for (std::size_t c = 0; c < list.columns.size(); ++c)
        data.columns << fieldName(c);
    // Rows are handed over unformatted; each column's pattern formats its values when the report
    // is printed.
    data.rows = list.rows;
    data.documentName = list.documentName;
    return job;
}
