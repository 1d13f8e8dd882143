/*
 * Turns a report template and its data into prepared pages of drawing operations. PrepareReport
 * runs one Preparer, which first plans every page and then builds each page in order. Each plan is
 * a PagePlan of rows and bands, made per group of rows when the report has a detail grid. makePage
 * stores the plan in m_page and the current row in m_row before placing bands. Text templates
 * evaluated through the Preparer's ExpressionScope side therefore read that page's numbers, sums
 * and row. Column indexes, bindings, parsed texts, report sums and grid point sizes are cached for
 * one run.
 */
#include "reportlayout.h"

#include "printing/barcode.h"
#include "printing/reportexpression.h"
#include "printing/textfit.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Used when the template's font sets no size.
constexpr double kDefaultPointSize = 10;
constexpr double kCellPadding = 1;   // mm between a cell's rules and its text
// Slack for comparisons of summed heights, so a band that fills the body exactly still counts as
// fitting.
constexpr double kTolerance = 1e-6;  // mm

// Only attributes the template sets override the base; bold, italic and underline can be turned on
// but never off.
QFont resolveFont(const ReportFont &font, const QFont &base)
{
    QFont resolved = base;
    if (!font.family.isEmpty())
        resolved.setFamilies({font.family});
    if (font.size > 0)
        resolved.setPointSizeF(font.size);
    if (font.bold)
        resolved.setBold(true);
    if (font.italic)
        resolved.setItalic(true);
    if (font.underline)
        resolved.setUnderline(true);
    return resolved;
}

QFont reportFont(const ReportTemplate &report)
{
    QFont base;
    base.setPointSizeF(kDefaultPointSize);
    return resolveFont(report.font, base);
}

// Which rows a page shows and which bands it carries.
struct PagePlan
{
    int groupFirst = 0; // the rows of the page's report (its group)
    int groupEnd = 0;
    int pageNo = 1; // within the group
    int pageCount = 1;
    // Rows [firstRow, endRow) are printed on this page; the two are equal on a page without rows.
    int firstRow = 0;
    int endRow = 0;
    int gridRows = 0;          // rows the grid draws, blank ones included
    bool reportHeader = false;
    bool grid = false;
    bool reportSum = false;
    double gridTop = 0;
    double reportFooterTop = -1; // < 0: no report footer on this page
};

struct ColumnBinding
{
    int index = -1; // in ReportData::columns
    // The pattern text after the named-pattern lookup.
    QString pattern;
};

class Preparer : public ExpressionScope
{
public:
    Preparer(const ReportTemplate &report, const ReportData &data)
        : m_report(report), m_data(data), m_font(reportFont(report))
    {
        // Keys are lowercased so columns are found whatever case a template writes; a later column
        // of the same name replaces an earlier one.
        for (qsizetype i = 0; i < data.columns.size(); ++i)
            m_columnIndex.insert(data.columns[i].toLower(), int(i));
        const PageSetup &page = report.page;
        m_left = page.marginLeft;
        // The body lies between the page header and page footer bands, inside the margins.
        m_bodyTop = page.marginTop + report.pageHeader.height;
        m_bodyBottom = page.pageHeight() - page.marginBottom - report.pageFooter.height;
    }

    PreparedReport run()
    {
        std::vector<PagePlan> plans;
        if (!m_report.detail) {
            plans = planBandPages();
        } else {
            // Each group is planned on its own, so every group starts on a new page with its own
            // report header and page numbering.
            for (const auto &[first, end] : groups()) {
                std::vector<PagePlan> group = planGridPages(*m_report.detail, first, end);
                for (PagePlan &plan : group) {
                    // Page numbers count within the group, including a trailing footer-only page:
                    // 3 plans give 1/3, 2/3, 3/3.
                    plan.pageNo = int(&plan - group.data()) + 1;
                    plan.pageCount = int(group.size());
                }
                plans.insert(plans.end(), group.begin(), group.end());
            }
        }
        PreparedReport prepared{m_report.title, m_report.page, {}, m_data.documentName};
        for (const PagePlan &plan : plans)
            prepared.pages.push_back(makePage(plan));
        return prepared;
    }

    // ExpressionScope
    QVariant value(const QString &name) const override
    {
        // Lookup order: first a declared parameter (the data's value, else the template's
        // default), then a constant, then the column of the current row.
        if (const ReportParameter *parameter = m_report.parameter(name))
            return m_data.parameters.value(parameter->name, parameter->value);
        // The company's data before the rows' copy of it: the blank form's row has it empty.
        const auto constant = m_data.constants.constFind(name);
        if (constant != m_data.constants.constEnd())
            return *constant;
        return cell(m_row, columnIndex(name));
    }

    QVariant sum(const QString &field, bool pageOnly) const override
    {
        const int column = columnIndex(field);
        // Page sums are not cached, since they depend on the current page's rows.
        if (pageOnly)
            return sumRows(column, m_page.firstRow, m_page.endRow);
        // Report sums are cached per group and column; the cache is mutable because the scope's
        // sum is const.
        const std::pair<int, int> key{m_page.groupFirst, column};
        auto cached = m_reportSums.constFind(key);
        if (cached == m_reportSums.constEnd())
            cached = m_reportSums.insert(key, sumRows(column, m_page.groupFirst, m_page.groupEnd));
        return *cached;
    }

    int printCount() const override { return m_data.printCount; }
    int pageNo() const override { return m_page.pageNo; }
    int pageCount() const override { return m_page.pageCount; }
    QDate today() const override { return m_data.today; }
    QString pattern(const QString &nameOrPattern) const override
    {
        return m_data.patterns.value(nameOrPattern, nameOrPattern);
    }

private:
    int columnIndex(const QString &name) const { return m_columnIndex.value(name.toLower(), -1); }

    QVariant cell(int row, int column) const
    {
        // An out-of-range row, an unknown column (-1) or a row shorter than the column gives an
        // invalid value.
        if (row < 0 || row >= int(m_data.rows.size()) || column < 0)
            return {};
        const QVariantList &values = m_data.rows[std::size_t(row)];
        return column < values.size() ? values[column] : QVariant();
    }

    // Invalid when no row holds a number in the column.
    QVariant sumRows(int column, int first, int end) const
    {
        double total = 0;
        bool any = false;
        for (int row = first; row < end; ++row) {
            const QVariant value = cell(row, column);
            const std::optional<double> number = ValueNumber(value);
            // Blank cells are left out even though ValueNumber counts them as 0, and so are texts
            // it cannot read. For example 3.0, an empty cell and 2.5 total 5.5. A column with no
            // counted cell gives invalid, which prints as nothing.
            if (number && !ValueText(value).trimmed().isEmpty()) {
                total += *number;
                any = true;
            }
        }
        return any ? QVariant(total) : QVariant();
    }

    // True when the rows that hold a value in `column` name one unit (or none) in `unitColumn`.
    bool shareOneUnit(int column, int unitColumn, int first, int end) const
    {
        QString unit;
        for (int row = first; row < end; ++row) {
            // Rows with no value in the column are skipped, and the first counted row's unit is
            // the reference: units kg, kg, t give false.
            if (ValueText(cell(row, column)).trimmed().isEmpty())
                continue;
            const QString rowUnit = ValueText(cell(row, unitColumn)).trimmed();
            if (unit.isNull())
                unit = rowUnit;
            else if (rowUnit != unit)
                return false;
        }
        return true;
    }

    // Without a detail grid: the report header and then the report footer, the footer on a page of its
    // own when it does not fit below the header.
    std::vector<PagePlan> planBandPages() const
    {
        PagePlan first;
        first.groupEnd = int(m_data.rows.size());
        first.reportHeader = true;
        const double below = m_bodyTop + m_report.reportHeader.height;
        // Example: body from 20 to 250, header 100, footer 150; 120 + 150 = 270 > 250, so the
        // footer goes to the top of a second page. A header of height 0 keeps one page whatever
        // the footer.
        if (below + m_report.reportFooter.height <= m_bodyBottom + kTolerance
            || m_report.reportHeader.height <= 0) {
            first.reportFooterTop = below;
            return {first};
        }
        first.pageCount = 2;
        PagePlan second = first;
        // The second page carries only the footer.
        second.reportHeader = false;
        second.pageNo = 2;
        second.reportFooterTop = m_bodyTop;
        return {first, second};
    }

    // The runs of rows with one value of the group field; all rows as one run without it.
    std::vector<std::pair<int, int>> groups() const
    {
        const int rows = int(m_data.rows.size());
        const int column = m_report.groupBy.isEmpty() ? -1 : columnIndex(m_report.groupBy);
        // An unknown group field or no rows gives one run, so an empty report still gets a page.
        if (column < 0 || rows == 0)
            return {{0, rows}};
        std::vector<std::pair<int, int>> runs;
        int first = 0;
        for (int row = 1; row <= rows; ++row) {
            // Only adjacent rows group together: values A, A, B, A give runs [0,2), [2,3), [3,4).
            if (row == rows || cell(row, column) != cell(first, column)) {
                runs.emplace_back(first, row);
                first = row;
            }
        }
        return runs;
    }

    std::vector<PagePlan> planGridPages(const DetailGrid &grid, int groupFirst, int groupEnd) const
    {
        // Row indexes are absolute, so the group ends at index groupEnd.
        const int rows = groupEnd;
        // Rows for the page sum and the report sum are reserved on every page, though the report
        // sum prints only on the last.
        const int sumRows = (grid.pageSum ? 1 : 0) + (grid.reportSum ? 1 : 0);
        // A blank form always draws blank rows.
        const bool fill = grid.fillBlankRows || m_data.blankForm;
        std::vector<PagePlan> plans;
        int row = groupFirst;
        // The do-while gives an empty group one page.
        do {
            PagePlan plan;
            plan.groupFirst = groupFirst;
            plan.groupEnd = groupEnd;
            plan.grid = true;
            // Only the group's first page carries the report header.
            plan.reportHeader = plans.empty();
            plan.gridTop = m_bodyTop + (plan.reportHeader ? m_report.reportHeader.height : 0);
            const double room = m_bodyBottom - plan.gridTop - grid.headerHeight - sumRows * grid.rowHeight;
            const int capacity = grid.rowsPerPage > 0
                                     ? grid.rowsPerPage
                                     : std::max(1, int(std::floor((room + kTolerance) / grid.rowHeight)));
            plan.firstRow = row;
            plan.endRow = std::min(rows, row + capacity);
            // Filled pages draw their full capacity, with the rows past endRow left blank.
            plan.gridRows = fill ? capacity : plan.endRow - plan.firstRow;
            row = plan.endRow;
            plans.push_back(plan);
        } while (row < rows);

        PagePlan &last = plans.back();
        // Only when the capacity follows from the page height; a fixed rowsPerPage keeps its
        // count.
        if (fill && grid.rowsPerPage <= 0) {
            // Ruled down to the report footer, which stays on the last page.
            const double room = m_bodyBottom - last.gridTop - grid.headerHeight - sumRows * grid.rowHeight -
                                m_report.reportFooter.height;
            const int fitting = int(std::floor((room + kTolerance) / grid.rowHeight));
            // Never fewer than the rows printed, even if the footer then does not fit below.
            last.gridRows = std::max(last.endRow - last.firstRow, fitting);
        }
        // The report sum row prints on the last grid page only.
        last.reportSum = grid.reportSum;
        const double gridBottom = last.gridTop + grid.headerHeight
                                  + (last.gridRows + (grid.pageSum ? 1 : 0) + (grid.reportSum ? 1 : 0))
                                        * grid.rowHeight;
        // The footer follows the grid on its last page when it fits or has no height; otherwise it
        // gets a page of its own with no grid and no rows.
        if (gridBottom + m_report.reportFooter.height <= m_bodyBottom + kTolerance
            || m_report.reportFooter.height <= 0) {
            last.reportFooterTop = gridBottom;
        } else {
            PagePlan footer;
            footer.groupFirst = groupFirst;
            footer.groupEnd = groupEnd;
            // With firstRow equal to endRow, makePage reads the group's last row.
            footer.firstRow = footer.endRow = rows;
            footer.reportFooterTop = m_bodyTop;
            plans.push_back(footer);
        }
        return plans;
    }

    PreparedPage makePage(const PagePlan &plan)
    {
        // Set first: every expression on the page reads its page number and sums through m_page.
        m_page = plan;
        // Band-only reports take the last row of all data; with no rows this is -1, which reads as
        // invalid values.
        const int lastRow = m_report.detail ? plan.groupEnd - 1 : int(m_data.rows.size()) - 1;
        // Bands outside the grid read the page's first row, or the report's last row on a page without rows.
        m_row = plan.firstRow < plan.endRow ? plan.firstRow : lastRow;
        PreparedPage page;
        const PageSetup &setup = m_report.page;
        addBand(page, m_report.pageHeader, setup.marginTop);
        if (plan.reportHeader)
            addBand(page, m_report.reportHeader, m_bodyTop);
        if (plan.grid)
            addGrid(page, *m_report.detail, plan);
        if (plan.reportFooterTop >= 0) {
            // The report footer reads the last row, after the grid.
            m_row = lastRow;
            addBand(page, m_report.reportFooter, plan.reportFooterTop);
        }
        addBand(page, m_report.pageFooter, setup.pageHeight() - setup.marginBottom - m_report.pageFooter.height);
        return page;
    }

    void addBand(PreparedPage &page, const ReportBand &band, double top)
    {
        // A band of zero height prints none of its items.
        if (band.height <= 0)
            return;
        for (const ReportItem &item : band.items)
            if (item.visible)
                addItem(page, item, QPointF(m_left + item.x, top + item.y));
    }

    void addItem(PreparedPage &page, const ReportItem &item, const QPointF &at)
    {
        const QRectF box(at, QSizeF(item.width, item.height));
        switch (item.kind) {
        case ReportItem::Kind::Text:
        case ReportItem::Kind::Field:
            addText(page, box, itemText(item), resolveFont(item.font, m_font), item.align, item.wordWrap,
                    item.shrinkToFit);
            // The frame is drawn on the item's box, after the text.
            if (item.frame)
                page.ops.push_back({.kind = DrawOp::Kind::Rect, .rect = box, .lineWidth = item.lineWidth});
            break;
        case ReportItem::Kind::Line:
            // Runs from the top-left corner by width and height, so a line can run diagonally.
            page.ops.push_back({.kind = DrawOp::Kind::Line,
                                .line = QLineF(at, at + QPointF(item.width, item.height)),
                                .lineWidth = item.lineWidth});
            break;
        case ReportItem::Kind::Rect:
            page.ops.push_back({.kind = DrawOp::Kind::Rect, .rect = box, .lineWidth = item.lineWidth});
            break;
        case ReportItem::Kind::Picture: {
            // A picture missing from the data leaves nothing on the page.
            const QImage image = m_data.pictures.value(ReportPictureKey(item));
            if (!image.isNull())
                page.ops.push_back({.kind = DrawOp::Kind::Image, .rect = box, .image = image});
            break;
        }
        case ReportItem::Kind::Barcode:
        case ReportItem::Kind::QRCode:
            addCode(page, item, box);
            break;
        }
    }

    // A value the code cannot carry (Chinese in a Code 128) is printed as text, so the note still
    // shows it.
    void addCode(PreparedPage &page, const ReportItem &item, const QRectF &box)
    {
        // Read through value, so the field may be a parameter, constant or column; an empty value
        // draws nothing.
        const QString text = value(item.field).toString().trimmed();
        if (text.isEmpty())
            return;
        std::vector<QRectF> bars =
            item.kind == ReportItem::Kind::Barcode ? Code128Bars(text, box) : QrCodeBars(text, box);
        // The fallback text is centered and shrunk to the box.
        if (bars.empty())
            addText(page, box, text, resolveFont(item.font, m_font), Qt::AlignCenter, false, true);
        else
            page.ops.push_back({.kind = DrawOp::Kind::Bars, .rect = box, .bars = std::move(bars)});
    }

    // A text that shrinks to fit is set here, wrapped, shrunk and cut off, so that every device prints
    // the same lines; any other text is drawn as it is, wrapped where the item says so.
    void addText(PreparedPage &page, const QRectF &box, const QString &text, QFont font, Qt::Alignment align,
                 bool wrap, bool shrink, std::optional<double> pointSize = std::nullopt)
    {
        if (text.isEmpty())
            return;
        QString printed = text;
        // An explicit point size, such as a grid column's size, is set as given; otherwise FitText
        // picks the size.
        if (shrink || pointSize) {
            const FittedText fitted = pointSize ? SetText(text, font, *pointSize, box.size(), wrap)
                                                : FitText(text, font, box.size(), wrap);
            printed = fitted.text;
            font.setPointSizeF(fitted.pointSize);
            // The fitted text already holds its line breaks, so drawing must not wrap it again.
            wrap = false;
        }
        page.ops.push_back({.rect = box, .text = printed, .font = font, .align = align, .wordWrap = wrap});
    }

    QString itemText(const ReportItem &item)
    {
        // Field items format their value with the item's pattern, looked up as a named pattern
        // first.
        if (item.kind == ReportItem::Kind::Field)
            return FormatValue(value(item.field), pattern(item.pattern));
        auto parsed = m_texts.find(item.text);
        if (parsed == m_texts.end())
            parsed = m_texts.emplace(item.text, TextTemplate::parse(item.text, nullptr)).first;
        return parsed->second ? parsed->second->evaluate(*this) : item.text;
    }

    void addGrid(PreparedPage &page, const DetailGrid &grid, const PagePlan &plan)
    {
        const QFont cellFont = resolveFont(grid.font, m_font);
        const QFont headerFont = resolveFont(grid.headerFont, cellFont);
        const double left = m_left + grid.x;
        std::vector<double> edges{left};
        for (const DetailColumn &column : grid.columns)
            edges.push_back(edges.back() + column.width);

        if (m_columnSizes.empty())
            m_columnSizes = columnPointSizes(grid, edges, cellFont);
        double y = plan.gridTop;
        for (std::size_t c = 0; c < grid.columns.size(); ++c)
            addCell(page, edges, c, c + 1, y, grid.headerHeight, grid.columns[c].caption, headerFont,
                    Qt::AlignHCenter);
        y += grid.headerHeight;
        for (int r = plan.firstRow; r < plan.endRow; ++r, y += grid.rowHeight) {
            for (std::size_t c = 0; c < grid.columns.size(); ++c)
                addCell(page, edges, c, c + 1, y, grid.rowHeight, columnText(c, r), cellFont,
                        grid.columns[c].align, m_columnSizes[c]);
        }
        // Includes blank rows, so the rules and sum rows sit below the filled area.
        const double rowsBottom = plan.gridTop + grid.headerHeight + plan.gridRows * grid.rowHeight;
        if (grid.ruled)
            addRules(page, grid, edges, plan.gridTop, grid.headerHeight, plan.gridRows, 0);

        y = rowsBottom;
        if (grid.pageSum) {
            addSumRow(page, grid, edges, y, grid.pageSumCaption, true, cellFont);
            y += grid.rowHeight;
        }
        if (plan.reportSum)
            addSumRow(page, grid, edges, y, grid.reportSumCaption, false, cellFont);
    }

    QString columnText(std::size_t c, int row)
    {
        if (m_bindings.empty()) {
            // Built on first use in the order of the grid's columns, so c indexes both; an unknown
            // field gives index -1 and empty cells.
            for (const DetailColumn &column : m_report.detail->columns)
                m_bindings.push_back({columnIndex(column.field), pattern(column.pattern)});
        }
        const ColumnBinding &binding = m_bindings[c];
        return FormatValue(cell(row, binding.index), binding.pattern);
    }

    static QRectF cellBox(const std::vector<double> &edges, std::size_t from, std::size_t to, double top,
                          double height)
    {
        // Inset horizontally only; the text keeps the full row height.
        return {edges[from] + kCellPadding, top, edges[to] - edges[from] - 2 * kCellPadding, height};
    }

    // One size per column for the whole report, so that a long name does not set its row apart: the
    // largest at which every row's text fits, down to the legible minimum.
    std::vector<double> columnPointSizes(const DetailGrid &grid, const std::vector<double> &edges,
                                         const QFont &font)
    {
        std::vector<double> sizes;
        for (std::size_t c = 0; c < grid.columns.size(); ++c) {
            const QSizeF box = cellBox(edges, c, c + 1, 0, grid.rowHeight).size();
            double size = font.pointSizeF();
            QSet<QString> seen;
            // Covers all rows of the data, not only one group's. It stops once the size is down to
            // the legible minimum.
            for (int r = 0; r < int(m_data.rows.size()) && size > kMinimumLegiblePointSize; ++r) {
                const QString text = columnText(c, r);
                // Empty texts are skipped, and each repeated text is measured only once.
                if (!text.isEmpty() && !seen.contains(text)) {
                    seen.insert(text);
                    QFont tried = font;
                    tried.setPointSizeF(size);
                    // Each fit starts from the size reached so far, so the result is the smallest
                    // over all rows measured.
                    size = std::min(size, FittingPointSize(text, tried, box, true));
                }
            }
            sizes.push_back(size);
        }
        return sizes;
    }

    void addCell(PreparedPage &page, const std::vector<double> &edges, std::size_t from, std::size_t to,
                 double top, double height, const QString &text, const QFont &font, Qt::Alignment align,
                 std::optional<double> pointSize = std::nullopt)
    {
        addText(page, cellBox(edges, from, to, top, height), text, font, align | Qt::AlignVCenter, true, true,
                pointSize);
    }

    // Rules of a first row of height `firstHeight` and `rows` rows of the grid's row height below it: a
    // line above and below every row, the outer edges, and the column edges from `firstEdge` on
    // (the edges before it are left out where a caption spans those columns).
    void addRules(PreparedPage &page, const DetailGrid &grid, const std::vector<double> &edges, double top,
                  double firstHeight, int rows, std::size_t firstEdge)
    {
        const double left = edges.front();
        const double right = edges.back();
        const double width = grid.lineWidth;
        const double bottom = top + firstHeight + rows * grid.rowHeight;
        page.ops.push_back({.kind = DrawOp::Kind::Line, .line = QLineF(left, top, right, top), .lineWidth = width});
        // Rows + 1 lines from the first row's bottom down, plus the top line: rows + 2 horizontal
        // rules in all.
        for (int r = 0; r <= rows; ++r) {
            const double y = top + firstHeight + r * grid.rowHeight;
            page.ops.push_back({.kind = DrawOp::Kind::Line, .line = QLineF(left, y, right, y), .lineWidth = width});
        }
        page.ops.push_back({.kind = DrawOp::Kind::Line, .line = QLineF(left, top, left, bottom), .lineWidth = width});
        // Edge 0 is the left line drawn above. A firstEdge of 2 skips edge 1, so a caption over
        // columns 0 and 1 is not crossed.
        for (std::size_t e = std::max<std::size_t>(firstEdge, 1); e < edges.size(); ++e)
            page.ops.push_back({.kind = DrawOp::Kind::Line, .line = QLineF(edges[e], top, edges[e], bottom), .lineWidth = width});
    }

    void addSumRow(PreparedPage &page, const DetailGrid &grid, const std::vector<double> &edges, double top,
                   const QString &caption, bool pageOnly, const QFont &font)
    {
        const auto firstSum = std::find_if(grid.columns.begin(), grid.columns.end(),
                                           [](const DetailColumn &column) { return column.sum; });
        // The caption spans the columns before the first summed column; when the first column is
        // summed, span is 0 and no caption prints.
        const std::size_t span = std::size_t(firstSum - grid.columns.begin());
        if (span > 0)
            addCell(page, edges, 0, span, top, grid.rowHeight, caption, font, Qt::AlignHCenter);
        for (std::size_t c = span; c < grid.columns.size(); ++c) {
            const DetailColumn &column = grid.columns[c];
            if (!column.sum)
                continue;
            if (!column.unitField.isEmpty()) {
                const int first = pageOnly ? m_page.firstRow : 0;
                const int end = pageOnly ? m_page.endRow : int(m_data.rows.size());
                // Sums whose rows name more than one unit are left out, so the cell stays empty.
                if (!shareOneUnit(columnIndex(column.field), columnIndex(column.unitField), first, end))
                    continue;
            }
            addCell(page, edges, c, c + 1, top, grid.rowHeight,
                    FormatValue(sum(column.field, pageOnly), pattern(column.pattern)), font, column.align);
        }
        if (grid.ruled)
            addRules(page, grid, edges, top, grid.rowHeight, 0, span);
    }

    const ReportTemplate &m_report;
    const ReportData &m_data;
    const QFont m_font;
    QHash<QString, int> m_columnIndex;
    // Filled lazily by columnText.
    std::vector<ColumnBinding> m_bindings;
    // Keyed by the item text; nullopt marks a text that does not parse.
    std::map<QString, std::optional<TextTemplate>> m_texts;
    mutable QHash<std::pair<int, int>, QVariant> m_reportSums; // by group and column
    // Point sizes per grid column, filled on the first grid page.
    std::vector<double> m_columnSizes;
    double m_left = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    PagePlan m_page;
    // The current row for value(); -1 until makePage sets it.
    int m_row = -1;
};

} // namespace

QString ReportPictureKey(const ReportItem &item)
{
    const QString logo = u"LOGOIMAGE"_s;
    // Matched without regard to case: an item named LOGOIMAGE uses that fixed key, any other item
    // uses its file.
    return item.name.toUpper() == logo ? logo : item.file;
}

PreparedReport PrepareReport(const ReportTemplate &report, const ReportData &data)
{
    // A fresh Preparer per call, so no cache outlives one report.
    return Preparer(report, data).run();
}
