#pragma once

#include <QColor>
#include <QString>

// Colour texts of the parameters and header settings: "$" and eight hexadecimal digits (00BBGGRR),
// the same number in decimal, or a name such as "clRed". "$FFFFFFFF" (any high byte: system and
// "none" colours) and unknown texts mean no colour (an invalid QColor).
QColor ColourFromText(const QString &text);
QString ColourText(const QColor &colour);
// The named colours ("Black" … "White", "MoneyGreen" …), compared without regard to case; the "cl"
// prefix is optional. An invalid colour for any other name.
QColor NamedColour(const QString &name);
