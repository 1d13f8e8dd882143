#pragma once

#include "printing/reporttemplate.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

// What a template is filled with: the rows of the print query, the parameters the program fills, the
// named number patterns of the system parameters and the pictures of the picture boxes.
struct ReportData
{
    QStringList columns;
    std::vector<QVariantList> rows;
    QHash<QString, double> parameters; // by the template's parameter name; others are ignored
    QHash<QString, QString> patterns;  // "金额精度" -> "#,##0.00"
    QHash<QString, QImage> pictures;   // by ReportPictureKey()
    QHash<QString, QVariant>
        constants; // names every template can print whatever its rows (the company's data)
    QDate today;
    int printCount = 0;     // how often the bill was printed before: PrintCount()
    QString documentName;   // the bill's number when printing a bill
    bool blankForm = false; // the grid rules empty rows down to the foot of every page
};

// The key under which ReportData holds the picture of a picture box: "LOGOIMAGE" for the company
// logo (whatever the letter case of the box's name), else the box's file name.
QString ReportPictureKey(const ReportItem &item);

// One draw operation of a prepared page, in millimetres from the paper's top-left corner.
struct DrawOp
{
    enum class Kind
    {
        Text,
        Line,
        Rect,
        Image,
        Bars // filled dark rectangles: a barcode or QR code
    };

    Kind kind = Kind::Text;
    QRectF rect{};          // Text, Rect, Image
    QLineF line{};          // Line
    double lineWidth = 0.2; // Line, Rect
    QString text{};
    QFont font{}; // size in points
    Qt::Alignment align{};
    bool wordWrap = false;
    QImage image{}; // drawn centred in the box, keeping its proportions
    std::vector<QRectF> bars{};
};

struct PreparedPage
{
    std::vector<DrawOp> ops;
};

// A report laid out on its pages; preview, printer and PDF all paint these.
struct PreparedReport
{
    QString title;
    PageSetup page;
    std::vector<PreparedPage> pages;
    QString name; // what the printed document is called (a bill's number); the title when empty

    QString documentName() const { return name.isEmpty() ? title : name; }
};

// Lays the template out: page header on every page, report header on the first, the detail rows with
// their header row repeated and page sums on every page, report sums and report footer after the last
// row, page footer at the foot of every page. The page count is known before any text is made, so
// "第{PageNo()}页 共{PageCount()}页" needs no second pass. A template with a group field lays out each
// group as such a report of its own, from a new page (see ReportTemplate::groupBy).
PreparedReport PrepareReport(const ReportTemplate &report, const ReportData &data);
