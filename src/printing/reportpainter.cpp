/*
 * Turns prepared pages into painted output. PaintReportPage walks a page's draw operations and
 * hands each one by kind to a painter function, which converts millimetres to device pixels
 * through a Mapper. RenderReportPage paints one page into a white image at a given dpi.
 * WriteReportPdf paints every page into an in-memory PDF, collects each non-empty text with its
 * font, has RemapPdfToUnicode rewrite the file's text layer from them, and only then saves through
 * QSaveFile. ReportPageLayout gives the PDF writer the paper size and orientation with zero
 * margins.
 */
#include "reportpainter.h"

#include "printing/pdftounicode.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// Resolution of the PDF writer: 600 / 25.4, about 23.6 device pixels per millimetre.
constexpr int kPdfResolution = 600;

// Millimetres to device pixels.
struct Mapper
{
    double x;
    double y;
    QPointF offset;
    // Multiplies point sizes: dotsPerMmY * 25.4 / the device's logical dpi. A preview at 96 dpi
    // zoomed to 2x paints 192 / 25.4 dots per mm, so the scale is 192 / 96 = 2.
    double fontScale;

    // The offset is added in millimetres before scaling: (10, 20) mm with offset (1, 0) at 23.62
    // dots/mm gives (259.8, 472.4).
    QPointF point(const QPointF &mm) const { return {(mm.x() + offset.x()) * x, (mm.y() + offset.y()) * y}; }
    QRectF rect(const QRectF &mm) const { return {point(mm.topLeft()), point(mm.bottomRight())}; }
};

QPen pen(double widthMm, const Mapper &map)
{
    // Width follows the vertical scale with a floor of one device pixel, so a 0.2 mm rule at 96
    // dpi (0.76 px) still shows.
    QPen result(Qt::black, std::max(widthMm * map.y, 1.0));
    result.setCapStyle(Qt::SquareCap);
    result.setJoinStyle(Qt::MiterJoin);
    return result;
}

void paintText(QPainter &painter, const DrawOp &op, const Mapper &map)
{
    const QRectF box = map.rect(op.rect);
    QFont font = op.font;
    // Point sizes are scaled by fontScale so that text keeps its printed size at any zoom.
    font.setPointSizeF(op.font.pointSizeF() * map.fontScale);
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Without hinting, glyphs are not fitted to the device's pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    const int flags = int(op.align) | (op.wordWrap ? Qt::TextWordWrap : 0);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box, flags, op.text);
}

void paintLine(QPainter &painter, const DrawOp &op, const Mapper &map)
{
    painter.setPen(pen(op.lineWidth, map));
    painter.drawLine(map.point(op.line.p1()), map.point(op.line.p2()));
}

void paintRect(QPainter &painter, const DrawOp &op, const Mapper &map)
{
    painter.setPen(pen(op.lineWidth, map));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(map.rect(op.rect));
}

void paintImage(QPainter &painter, const DrawOp &op, const Mapper &map)
{
    const QRectF box = map.rect(op.rect);
    QSizeF size = op.image.size();
    // Scaled to fit while keeping its proportions, then centred: a 200x100 image in a 300x300 box
    // becomes 300x150 with its top at 75.
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.drawImage(target, op.image);
}

// Bars are filled without a pen and without smoothing: a scanner reads the edges, and grey edges
// would make bars of one width come out unequal.
void paintBars(QPainter &painter, const DrawOp &op, const Mapper &map)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &bar : op.bars)
        painter.drawRect(map.rect(bar));
    painter.restore();
}

} // namespace

void PaintReportPage(QPainter &painter, const PreparedPage &page, double dotsPerMmX, double dotsPerMmY,
                     const QPointF &offsetMm)
{
    const double deviceDpi = painter.device()->logicalDpiY();
    const Mapper map{dotsPerMmX, dotsPerMmY, offsetMm, dotsPerMmY * 25.4 / deviceDpi};
    painter.save();
    // These hints hold for every op; paintBars turns antialiasing off only inside its own
    // save/restore.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const DrawOp &op : page.ops) {
        switch (op.kind) {
        case DrawOp::Kind::Text:
            paintText(painter, op, map);
            break;
        case DrawOp::Kind::Line:
            paintLine(painter, op, map);
            break;
        case DrawOp::Kind::Rect:
            paintRect(painter, op, map);
            break;
        case DrawOp::Kind::Image:
            paintImage(painter, op, map);
            break;
        case DrawOp::Kind::Bars:
            paintBars(painter, op, map);
            break;
        }
    }
    painter.restore();
}

QImage RenderReportPage(const PreparedReport &report, int pageIndex, double dpi)
{
    const double dotsPerMm = dpi / 25.4;
    const QSize size(qRound(report.page.pageWidth() * dotsPerMm), qRound(report.page.pageHeight() * dotsPerMm));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The image records its resolution in dots per metre, so it prints at its true size.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    // An out-of-range index yields a blank white page of the report's size.
    if (pageIndex >= 0 && pageIndex < int(report.pages.size())) {
        QPainter painter(&image);
        PaintReportPage(painter, report.pages[std::size_t(pageIndex)], dotsPerMm, dotsPerMm);
    }
    return image;
}

QPageLayout ReportPageLayout(const PageSetup &page)
{
    // ExactMatch keeps a continuous form's size as given; FuzzyMatch lets a size that is close to
    // a standard one be taken as that standard size.
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter,
                         u"%1x%2mm"_s.arg(page.width).arg(page.height),
                         page.continuous ? QPageSize::ExactMatch : QPageSize::FuzzyMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool WriteReportPdf(const PreparedReport &report, const QString &filePath, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any existing file as it was.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The PDF is built in memory because its bytes are rewritten before anything is written to the
    // file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::vector<std::pair<QFont, QString>> texts;
    {
        // The writer and painter must go out of scope at the end of this block; that finishes the
        // PDF in the buffer before buffer.data() is read.
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setTitle(report.title);
        writer.setCreator(u"merido"_s);
        writer.setPageLayout(ReportPageLayout(report.page));
        QPainter painter(&writer);
        const double dotsPerMm = kPdfResolution / 25.4;
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            PaintReportPage(painter, report.pages[i], dotsPerMm, dotsPerMm);
            // Texts are collected with their unscaled fonts, as PrintedLookAlikes receives them.
            for (const DrawOp &op : report.pages[i].ops)
                if (op.kind == DrawOp::Kind::Text && !op.text.isEmpty())
                    texts.emplace_back(op.font, op.text);
        }
    }
    // Qt names glyphs the font shares between characters by the lowest of them (金 reads as the
    // radical ⾦); the file's text layer names them by the characters printed.
    QByteArray pdf = buffer.data();
    // When remapping fails, the PDF is written unchanged and only a warning is logged.
    if (auto named = RemapPdfToUnicode(pdf, PrintedLookAlikes(texts)))
        pdf = *std::move(named);
    else
        qWarning("%s: the PDF's text layer is left as Qt wrote it", qPrintable(filePath));
    // A short write or a failed commit both report the file's error; the temporary file is not
    // committed.
    if (file.write(pdf) != pdf.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
