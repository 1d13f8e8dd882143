#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// A dot-matrix printer cannot print a CJK character below about 7 pt legibly: a long text shrinks no
// further than this (or its own size when that is smaller already) and is cut off with "…" instead.
constexpr double kMinimumLegiblePointSize = 7;

// A text set into a box: its lines joined by "\n" and the point size they are printed in.
struct FittedText
{
    QString text;
    double pointSize = 0;
    bool complete = true; // false: the text was cut off with "…"
};

// The largest size, from the font's own down to `minimumPointSize` in half points, at which the text
// fits the box in millimetres; with `wrap` it is broken into as many lines as the box is high. At the
// minimum a text that still does not fit ends with "…" on its last line.
FittedText FitText(const QString &text, const QFont &font, const QSizeF &boxMm, bool wrap,
                   double minimumPointSize = kMinimumLegiblePointSize);

// The size FitText would choose, without the cut-off text.
double FittingPointSize(const QString &text, const QFont &font, const QSizeF &boxMm, bool wrap,
                        double minimumPointSize = kMinimumLegiblePointSize);

// The width a box needs to hold the text on one line at the font's own size, in millimetres.
double OneLineWidthMm(const QString &text, const QFont &font);

// The text set at exactly this size: wrapped when asked, cut off with "…" where it does not fit.
FittedText SetText(const QString &text, QFont font, double pointSize, const QSizeF &boxMm, bool wrap);
