#pragma once

#include <QJsonObject>
#include <QString>
#include <Qt>

#include <optional>
#include <vector>

// A print template as plain values. Positions and sizes are millimetres, font sizes points. Every
// value type keeps the keys of its JSON object that this program does not know in `extra`, so a file
// written by a newer program survives being opened and saved here.

struct ReportFont
{
    QString family; // empty: the report's family
    double size = 0; // empty (0): the report's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QJsonObject extra;

    bool operator==(const ReportFont &) const = default;
};

struct ReportItem
{
    // Barcode (Code 128) and QRCode draw the value of their field as a code that fills the box.
    enum class Kind { Text, Field, Line, Rect, Picture, Barcode, QRCode };

    Kind kind = Kind::Text;
    QString name;       // a picture named "LOGOIMAGE" shows the company logo
    // From the band's top-left corner. A line runs from (x, y) to (x + width, y + height).
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    QString text;       // Text: literal text with {expressions}
    QString field;      // Field, Barcode, QRCode: a column of the print data
    QString pattern;    // Field: number pattern ("#,##0.00" or a named one such as "金额精度")
    QString file;       // Picture: a file of the gif folder (LOGOIMAGE needs none)
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    ReportFont font;
    bool wordWrap = false;
    bool shrinkToFit = false; // a text too wide for its box is set smaller instead of running over
    bool frame = false;       // Text/Field: a frame around the box
    double lineWidth = 0.2;   // Line, Rect and frames
    bool visible = true;      // false: kept in the template, not printed
    QJsonObject extra;

    bool operator==(const ReportItem &) const = default;
};

struct ReportBand
{
    double height = 0; // 0: the band is absent
    std::vector<ReportItem> items;
    QJsonObject extra;
};

struct DetailColumn
{
    QString caption;
    QString field;
    QString pattern;
    double width = 20;
    Qt::Alignment align = Qt::AlignLeft;
    bool sum = false; // summed in the page-sum and report-sum rows
    // The column of the rows' units: the sum is printed only where the summed rows share one unit
    // (2 只 + 3 支 is no total). Empty: always summed.
    QString unitField;
    QJsonObject extra;

    bool operator==(const DetailColumn &) const = default;
};

// The rows of the print data as a ruled table. Its header row is repeated on every page.
struct DetailGrid
{
    double x = 0;             // from the left margin
    double headerHeight = 7;
    double rowHeight = 7;
    int rowsPerPage = 0;      // 0: as many as fit on the page
    bool fillBlankRows = false; // rule empty rows down to rowsPerPage (pre-printed forms)
    bool ruled = true;
    double lineWidth = 0.2;
    ReportFont font;
    ReportFont headerFont;
    bool pageSum = false;
    QString pageSumCaption = QStringLiteral("本页小计");
    bool reportSum = false;
    QString reportSumCaption = QStringLiteral("合计");
    std::vector<DetailColumn> columns;
    QJsonObject extra;

    double width() const;
};

struct PageSetup
{
    // The paper as it goes into the printer: A4 is 210 x 297, a continuous form 241 x 140.
    double width = 210;
    double height = 297;
    bool landscape = false;   // print across the paper: the page is height x width
    bool continuous = false;  // continuous form: the paper size is used exactly, never a standard size
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    QJsonObject extra;

    double pageWidth() const { return landscape ? height : width; }
    double pageHeight() const { return landscape ? width : height; }
};

// A value the program fills before printing ("本单总金额", "上单总金额").
struct ReportParameter
{
    QString name;
    double value = 0; // printed when the program fills nothing
    QJsonObject extra;
};

struct ReportTemplate
{
    static constexpr int kFormatVersion = 1;

    QString title;
    // A field of the print data: each run of rows with one value of it (a customer's rows on a
    // statement) is printed as a report of its own, from a new page, with its own report header, sums,
    // report footer and page numbers. Empty: the rows make one report.
    QString groupBy;
    ReportFont font; // the report's font; items without their own family or size use it
    PageSetup page;
    ReportBand pageHeader;
    ReportBand reportHeader;
    std::optional<DetailGrid> detail;
    ReportBand reportFooter;
    ReportBand pageFooter;
    std::vector<ReportParameter> parameters;
    QJsonObject extra;

    bool hasDetailGrid() const { return detail.has_value(); }
    const ReportParameter *parameter(const QString &name) const;
};
