/*
 * Paints the program's pictures in code. Banners are a blue vertical gradient with faint arcs, a
 * sail mark and a two-line title, and a strip of the same gradient serves wider areas.
 * Start-button tiles are rounded pale cards holding a glyph built from shared pieces (ruled sheet,
 * round badge, printer, list) above a centred caption. Every size comes from the pixmap's size, so
 * the same code serves any height.
 */
#include "pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

const QColor kBannerTop(0x2b, 0x78, 0xc5);
const QColor kBannerBottom(0x17, 0x4a, 0x86);

void fillBanner(QPainter &painter, const QRect &area)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, kBannerTop);
    gradient.setColorAt(1, kBannerBottom);
    painter.fillRect(area, gradient);
}

// A sail over a hull: the program sets out.
void drawSail(QPainter &painter, const QRectF &box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath sail;
    sail.moveTo(box.left() + w * 0.52, box.top());
    sail.lineTo(box.left() + w * 0.52, box.top() + h * 0.70);
    sail.lineTo(box.left() + w * 0.08, box.top() + h * 0.70);
    sail.closeSubpath();
    QPainterPath jib;
    jib.moveTo(box.left() + w * 0.60, box.top() + h * 0.12);
    jib.lineTo(box.left() + w * 0.95, box.top() + h * 0.70);
    jib.lineTo(box.left() + w * 0.60, box.top() + h * 0.70);
    jib.closeSubpath();
    QPainterPath hull;
    hull.moveTo(box.left(), box.top() + h * 0.78);
    hull.lineTo(box.right(), box.top() + h * 0.78);
    hull.lineTo(box.left() + w * 0.82, box.bottom());
    hull.lineTo(box.left() + w * 0.18, box.bottom());
    hull.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(sail);
    painter.setBrush(QColor(0xff, 0xff, 0xff, 0xc0));
    painter.drawPath(jib);
    painter.setBrush(QColor(0xff, 0xb3, 0x3b));
    painter.drawPath(hull);
}

void drawTitle(QPainter &painter, const QRect &area, int pointSize, const QString &title,
               const QString &subtitle)
{
    QFont font = painter.font();
    font.setPointSize(pointSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The title fills the upper three fifths and sits on their bottom. The subtitle starts 4
    // pixels lower at two fifths of the point size, at least 6, so 24 points give 9 and 18 give 7.
    const QRect upper(area.left(), area.top(), area.width(), area.height() * 3 / 5);
    painter.drawText(upper, Qt::AlignLeft | Qt::AlignBottom, title);
    font.setPointSize(std::max(6, pointSize * 2 / 5));
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(0xd6, 0xe8, 0xfa));
    const QRect lower(area.left(), upper.bottom() + 4, area.width(), area.height() - upper.height() - 4);
    painter.drawText(lower, Qt::AlignLeft | Qt::AlignTop, subtitle);
}

QPixmap banner(const QSize &size, int titlePoints)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    fillBanner(painter, pixmap.rect());
    // The three arcs are each 40 pixels further right from mid-width. drawArc counts in sixteenths
    // of a degree, so this runs from 30° to 150°.
    painter.setPen(QPen(QColor(0xff, 0xff, 0xff, 0x22), 2));
    for (int i = 0; i < 3; ++i)
        painter.drawArc(QRect(size.width() / 2 + i * 40, size.height() / 3, size.width(), size.height() * 2),
                        30 * 16, 120 * 16);
    // The mark is a square three fifths of the height, with a fifth as margin. For a banner 100
    // pixels high, the sail is 60 square at (20, 20), and the title area starts at x 100, y 10, is
    // 80 high and is the width less 120 wide.
    const int markSize = size.height() * 3 / 5;
    const int margin = size.height() / 5;
    drawSail(painter, QRectF(margin, margin, markSize, markSize));
    const QRect titleArea(margin * 2 + markSize, margin / 2, size.width() - markSize - margin * 3,
                          size.height() - margin);
    drawTitle(painter, titleArea, titlePoints, u"岚拓云票通"_s, u"LANTUO EFFICIENCY MANAGEMENT"_s);
    return pixmap;
}

// Rounded sheet of paper with ruled lines, the base of most start pictures.
void drawSheet(QPainter &painter, const QRectF &sheet, int lines)
{
    painter.setPen(QPen(QColor(0x5b, 0x6b, 0x7d), 2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(sheet, 4, 4);
    painter.setPen(QPen(QColor(0xa9, 0xb6, 0xc4), 2));
    // The lines divide the height evenly: 4 lines on a sheet 50 high lie 10 apart, from 10 to 40.
    // With 0 lines none is drawn. The line pen stays set afterwards, and the Statement glyph draws
    // its middle rule with it.
    const qreal step = sheet.height() / (lines + 1);
    for (int i = 1; i <= lines; ++i) {
        const qreal y = sheet.top() + step * i;
        painter.drawLine(QPointF(sheet.left() + 7, y), QPointF(sheet.right() - 7, y));
    }
}

void drawBadge(QPainter &painter, const QPointF &centre, const QColor &colour, const QString &mark)
{
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(colour);
    // The mark is centred in a 28-pixel box raised one pixel. The painter keeps this font
    // afterwards, so callers set their own again.
    painter.drawEllipse(centre, 14, 14);
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(centre.x() - 14, centre.y() - 15, 28, 28), Qt::AlignCenter, mark);
}

void drawPrinter(QPainter &painter, const QRectF &box)
{
    painter.setPen(QPen(QColor(0x5b, 0x6b, 0x7d), 2));
    painter.setBrush(Qt::white);
    // From top to bottom: the paper tray, then the body from 35% to 75% of the height, then the
    // printed sheet from 62% to the bottom over the body. The green lamp sits at the body's right.
    painter.drawRect(QRectF(box.left() + 14, box.top(), box.width() - 28, box.height() * 0.4));
    painter.setBrush(QColor(0x6d, 0x7f, 0x93));
    painter.drawRoundedRect(
        QRectF(box.left(), box.top() + box.height() * 0.35, box.width(), box.height() * 0.4), 6, 6);
    painter.setBrush(Qt::white);
    const QRectF paper(box.left() + 14, box.top() + box.height() * 0.62, box.width() - 28,
                       box.height() * 0.38);
    drawSheet(painter, paper, 2);
    painter.setBrush(QColor(0x7c, 0xd9, 0x6b));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(box.right() - 10, box.top() + box.height() * 0.47), 3, 3);
}

void drawList(QPainter &painter, const QRectF &box)
{
    drawSheet(painter, box, 0);
    for (int i = 0; i < 4; ++i) {
        const qreal y = box.top() + box.height() * (i + 1) / 5.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x2b, 0x78, 0xc5));
        painter.drawEllipse(QPointF(box.left() + 10, y), 3, 3);
        painter.setPen(QPen(QColor(0xa9, 0xb6, 0xc4), 2));
        painter.drawLine(QPointF(box.left() + 18, y), QPointF(box.right() - 8, y));
    }
    painter.setPen(QPen(QColor(0x17, 0x4a, 0x86), 4));
    painter.setBrush(QColor(0xff, 0xff, 0xff, 0xb0));
    // A translucent magnifier over the sheet's lower right corner, with its handle running down
    // and right.
    const QPointF lens(box.right() - 6, box.bottom() - 8);
    painter.drawEllipse(lens, 11, 11);
    painter.drawLine(lens + QPointF(8, 8), lens + QPointF(17, 17));
}

void drawGlyph(QPainter &painter, StartPicture picture, const QRectF &box)
{
    // The sheet is the middle 64% of the box at full height, and the badges sit on its lower right
    // corner.
    const QRectF sheet(box.left() + box.width() * 0.18, box.top(), box.width() * 0.64, box.height());
    switch (picture) {
    case StartPicture::NewBill:
        drawSheet(painter, sheet, 4);
        drawBadge(painter, sheet.bottomRight() - QPointF(2, 6), QColor(0x2e, 0xa0, 0x4a), u"+"_s);
        break;
    case StartPicture::Statement:
        drawSheet(painter, sheet, 5);
        painter.drawLine(QPointF(sheet.center().x(), sheet.top() + 8),
                         QPointF(sheet.center().x(), sheet.bottom() - 8));
        drawBadge(painter, sheet.bottomRight() - QPointF(2, 6), QColor(0xe0, 0x8a, 0x1e), u"¥"_s);
        break;
    case StartPicture::BatchPrint:
        drawPrinter(painter, box.adjusted(4, 6, -4, 0));
        break;
    case StartPicture::BatchStatus:
        // Drawn back to front, so the lowest, leftmost sheet lies on top.
        drawSheet(painter, sheet.translated(8, -6), 3);
        drawSheet(painter, sheet.translated(0, 0), 3);
        drawSheet(painter, sheet.translated(-8, 6), 3);
        drawBadge(painter, sheet.bottomRight() - QPointF(6, 2), QColor(0xd0, 0x3b, 0x3b), u"✓"_s);
        break;
    case StartPicture::BillList:
        drawList(painter, sheet);
        break;
    }
}

QColor tileColour(StartPicture picture)
{
    switch (picture) {
    case StartPicture::NewBill:
        return QColor(0xe3, 0xf1, 0xfd);
    case StartPicture::Statement:
        return QColor(0xfd, 0xf1, 0xe0);
    case StartPicture::BatchPrint:
        return QColor(0xe9, 0xf0, 0xf6);
    case StartPicture::BatchStatus:
        return QColor(0xfc, 0xe8, 0xe8);
    case StartPicture::BillList:
        return QColor(0xe6, 0xf6, 0xea);
    }
    return Qt::white;
}

} // namespace

QPixmap LoginBanner(const QSize &size)
{
    return banner(size, 18);
}

QPixmap MainBanner(const QSize &size)
{
    return banner(size, 24);
}

// Every column of this strip is the same, so it can be repeated sideways.
QPixmap BannerTile(int height)
{
    QPixmap pixmap(8, height);
    QPainter painter(&pixmap);
    fillBanner(painter, pixmap.rect());
    return pixmap;
}

QPixmap StartButtonPicture(StartPicture picture, const QString &caption, const QSize &size)
{
    QPixmap pixmap(size);
    // The transparent start lets the corners outside the rounded card show what lies behind. The
    // card is inset a pixel so its one-pixel border is not cut off.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(pixmap.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, tileColour(picture));
    painter.setPen(QPen(tileColour(picture).darker(125), 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(tile, 10, 10);

    // The glyph is a square of 48% of the height, centred across and placed 12% from the top. The
    // caption band runs from 70% to 92% in a font a ninth of the height, at least 10 pixels. For
    // example, 144 high gives a 69-pixel glyph and 16-pixel text.
    const qreal glyphSize = size.height() * 0.48;
    drawGlyph(painter, picture,
              QRectF((size.width() - glyphSize) / 2, size.height() * 0.12, glyphSize, glyphSize));

    QFont font = painter.font();
    font.setPixelSize(std::max(10, size.height() / 9));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x33, 0x44));
    painter.drawText(QRectF(0, size.height() * 0.70, size.width(), size.height() * 0.22), Qt::AlignCenter,
                     caption);
    return pixmap;
}
