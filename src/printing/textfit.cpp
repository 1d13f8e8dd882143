/*
 * Finds the largest point size at which a text fits a box given in millimetres, and sets the text
 * into lines at a chosen size, cutting the last line off with "…" when it overflows. All measuring
 * happens on one shared 1×1 image at 720 dots per inch, with shaping and hinting turned off, so
 * millimetres turn into dots through kDotsPerMm and box widths are narrowed by kWidthReserve.
 * FittingPointSize steps down from the font's own size, testing each size with fits, which breaks
 * the text into lines, counts how many lines the box holds and checks the widest line. SetText
 * breaks the text again at the chosen size and elides whatever does not fit, and FitText runs the
 * two in that order.
 */
#include "textfit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// 720 / 25.4 ≈ 28.35 dots per millimetre, so a 50 mm box is about 1417 dots wide.
constexpr double kDotsPerMm = 720 / 25.4; // fine enough that rounding does not decide a fit
// The drop per try: from 10 pt the sizes tried are 10, 9.5, 9 and so on.
constexpr double kStep = 0.5;             // points
// A 50 mm box is measured as 50 × 28.35 × 0.98 ≈ 1389 dots.
constexpr double kWidthReserve = 0.98;    // printer and PDF metrics differ a little from ours

// The device the text is measured on: 720 dots per inch.
const QPaintDevice *measuringDevice()
{
    // Built once, on the first call; every metric in this file is taken against it. Its dots per
    // metre are 28.35 × 1000 ≈ 28346.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kDotsPerMm * 1000));
        image.setDotsPerMeterY(qRound(kDotsPerMm * 1000));
        return image;
    }();
    return &device;
}

// Returns a copy at the size. With hinting off, widths scale with the point size.
QFont sized(QFont font, double pointSize)
{
    font.setPointSizeF(pointSize);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The two lists run in parallel: starts[i] is the offset of lines[i] in the text after its line
// breaks are normalised.
struct Lines
{
    QStringList lines;
    QList<int> starts; // where each line starts in the text
};

// The text broken into lines of the box's width; only explicit line breaks without `wrap`.
Lines breakLines(const QString &text, const QFont &font, double width, bool wrap)
{
    QString prepared = text;
    // CRLF is collapsed first so it yields one break, not two; QChar::LineSeparator forces a break
    // even under NoWrap.
    prepared.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', QChar::LineSeparator);
    // QTextLayout takes a non-const device, so the shared image is cast.
    QTextLayout layout(prepared, font, const_cast<QPaintDevice *>(measuringDevice()));
    QTextOption option;
    // Breaking anywhere lets text without spaces, such as CJK, still wrap when a single word is
    // wider than the box.
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    Lines result;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        result.starts << line.textStart();
        QString piece = prepared.mid(line.textStart(), line.textLength());
        // Trailing separators and spaces are dropped so they count toward neither the measured
        // width nor the output; a line of blanks becomes empty.
        while (!piece.isEmpty() && (piece.back() == QChar::LineSeparator || piece.back().isSpace()))
            piece.chop(1);
        result.lines << piece;
    }
    layout.endLayout();
    return result;
}

// How many lines the box holds; one at least, however low it is.
int lineCapacity(const QFont &font, double height)
{
    const QFontMetricsF metrics(font, measuringDevice());
    // n lines need n × lineSpacing − leading, because the last line has no leading below it.
    // Example: spacing 100 and leading 10 in a box 290 high gives (290 + 10) / 100 = 3 lines. The
    // 1e-6 keeps an exact fit from being lost to rounding.
    return std::max(1, int(std::floor((height + metrics.leading()) / metrics.lineSpacing() + 1e-6)));
}

double widest(const QStringList &lines, const QFont &font)
{
    const QFontMetricsF metrics(font, measuringDevice());
    double width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

bool fits(const QString &text, const QFont &font, double width, double height, bool wrap)
{
    const Lines lines = breakLines(text, font, width, wrap);
    return lines.lines.size() <= lineCapacity(font, height) && widest(lines.lines, font) <= width;
}

} // namespace

double FittingPointSize(const QString &text, const QFont &font, const QSizeF &boxMm, bool wrap,
                        double minimumPointSize)
{
    // A font already below the minimum is never shrunk: own 6 with minimum 7 gives a floor of 6,
    // and the loop returns 6 after one try.
    const double own = font.pointSizeF();
    const double floor = std::min(own, minimumPointSize);
    const double width = boxMm.width() * kDotsPerMm * kWidthReserve;
    const double height = boxMm.height() * kDotsPerMm;
    // With empty text or no width, the own size is returned without measuring.
    if (text.isEmpty() || width <= 0)
        return own;
    // The clamp makes the last try land exactly on the floor: own 8, floor 7.2 tries 8, 7.5, 7.2.
    // The floor is returned even when the text still does not fit, and SetText then elides it.
    for (double size = own;; size = std::max(floor, size - kStep)) {
        if (fits(text, sized(font, size), width, height, wrap) || size <= floor)
            return size;
    }
}

double OneLineWidthMm(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(sized(font, font.pointSizeF()), measuringDevice());
    // Divided by the reserve as well, so a box of this width passes the width check at the own
    // size.
    return metrics.horizontalAdvance(text) / (kDotsPerMm * kWidthReserve);
}

FittedText SetText(const QString &text, QFont font, double pointSize, const QSizeF &boxMm, bool wrap)
{
    font = sized(font, pointSize);
    const double width = boxMm.width() * kDotsPerMm * kWidthReserve;
    Lines lines = breakLines(text, font, width, wrap);
    const int capacity = lineCapacity(font, boxMm.height() * kDotsPerMm);
    FittedText fitted{{}, pointSize, true};
    // The same test as fits; when it passes, the text is complete at this size.
    if (lines.lines.size() <= capacity && widest(lines.lines, font) <= width) {
        fitted.text = lines.lines.join(u'\n');
        return fitted;
    }
    // The last line that fits takes the rest of the text, cut off with "…".
    const int last = int(std::min<qsizetype>(capacity, lines.lines.size())) - 1;
    QString rest = text.mid(lines.starts[last]);
    // The rest is elided as one line, so its breaks become spaces.
    rest.replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ');
    const QFontMetricsF metrics(font, measuringDevice());
    lines.lines.resize(last);
    lines.lines << metrics.elidedText(rest, Qt::ElideRight, width);
    fitted.text = lines.lines.join(u'\n');
    fitted.complete = false;
    return fitted;
}

FittedText FitText(const QString &text, const QFont &font, const QSizeF &boxMm, bool wrap,
                   double minimumPointSize)
{
    return SetText(text, font, FittingPointSize(text, font, boxMm, wrap, minimumPointSize), boxMm, wrap);
}
