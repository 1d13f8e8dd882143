/*
 * Keeps a template's print calibration (printer, paper source and offset) in the setting file
 * through ReadSetting and WriteSetting, under three sections keyed by the template name, and
 * builds the calibration test page. Writing rounds the offset to tenths of a millimetre, and
 * reading turns blank or malformed entries back into the defaults. The test page lays the report
 * out with no data, keeps the first page's outlines, and adds millimetre rulers along the top and
 * left edges.
 */
#include "printcalibration.h"

#include "core/settingfile.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kOffsetSection = u"PRINTOFFSET"_s;
const QString kPrinterSection = u"PRINTPRINTER"_s;
const QString kSourceSection = u"PRINTSOURCE"_s;

QString tenths(double mm)
{
    // Rounds half away from zero before formatting, so 1.26 becomes round(12.6) / 10 = 1.3,
    // written as "1.3".
    return QString::number(std::round(mm * 10) / 10, 'f', 1);
}

void addLine(PreparedPage &page, double x1, double y1, double x2, double y2)
{
    page.ops.push_back({.kind = DrawOp::Kind::Line, .line = QLineF(x1, y1, x2, y2), .lineWidth = 0.1});
}

} // namespace

PrintCalibration ReadPrintCalibration(const QString &settingFile, const QString &templateName)
{
    PrintCalibration calibration;
    calibration.printer = ReadSetting(settingFile, kPrinterSection, templateName).trimmed();
    bool ok = false;
    const int source = ReadSetting(settingFile, kSourceSection, templateName).toInt(&ok);
    // A blank or non-numeric source fails toInt and reads as -1.
    calibration.paperSource = ok ? source : -1;
    const QStringList offset = ReadSetting(settingFile, kOffsetSection, templateName).split(u',');
    // Anything but exactly two comma-separated parts leaves the offset at (0, 0). A part that is
    // not a number reads as 0.
    if (offset.size() == 2)
        calibration.offsetMm = QPointF(offset[0].trimmed().toDouble(), offset[1].trimmed().toDouble());
    return calibration;
}

void WritePrintCalibration(const QString &settingFile, const QString &templateName,
                           const PrintCalibration &calibration)
{
    WriteSetting(settingFile, kPrinterSection, templateName, calibration.printer);
    // -1 is written as an empty string, which reading turns back into -1.
    WriteSetting(settingFile, kSourceSection, templateName,
                 calibration.paperSource < 0 ? QString() : QString::number(calibration.paperSource));
    WriteSetting(settingFile, kOffsetSection, templateName,
                 tenths(calibration.offsetMm.x()) + u',' + tenths(calibration.offsetMm.y()));
}

PreparedReport CalibrationTestPage(const ReportTemplate &report)
{
    ReportData blank;
    PreparedReport form = PrepareReport(report, blank);
    PreparedReport test{report.title + u" - 校准测试页"_s, report.page, {PreparedPage()}, {}};
    PreparedPage &page = test.pages.front();
    if (!form.pages.empty()) {
        for (const DrawOp &op : form.pages.front().ops) {
            // Each text box becomes a 0.1-wide outline of its rectangle, images are dropped, and
            // lines and other ops are copied unchanged.
            if (op.kind == DrawOp::Kind::Text)
                page.ops.push_back({.kind = DrawOp::Kind::Rect, .rect = op.rect, .lineWidth = 0.1});
            else if (op.kind != DrawOp::Kind::Image)
                page.ops.push_back(op);
        }
    }
    QFont numbers;
    numbers.setPointSizeF(6);
    const double width = report.page.pageWidth();
    const double height = report.page.pageHeight();
    // int() truncates, so a 210.5 mm page gets marks 0 through 210. Tick length is 5 at multiples
    // of 10, 3.5 at other multiples of 5, and 2 otherwise. For example, mm 7 gives 2 and mm 15
    // gives 3.5.
    for (int mm = 0; mm <= int(width); ++mm) {
        addLine(page, mm, 0, mm, mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2);
        // The label sits in a 10 mm box centred on the mark, just below the long tick (y 5 to 8).
        // Position 0 has no label.
        if (mm % 10 == 0 && mm > 0)
            page.ops.push_back({.rect = QRectF(mm - 5, 5, 10, 3),
                                .text = QString::number(mm),
                                .font = numbers,
                                .align = Qt::AlignCenter});
    }
    for (int mm = 0; mm <= int(height); ++mm) {
        addLine(page, 0, mm, mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2, mm);
        // The label starts 0.5 mm right of the long tick, in a 3 mm box centred on the mark.
        if (mm % 10 == 0 && mm > 0)
            page.ops.push_back({.rect = QRectF(5.5, mm - 1.5, 8, 3),
                                .text = QString::number(mm),
                                .font = numbers,
                                .align = Qt::AlignLeft | Qt::AlignVCenter});
    }
    return test;
}
