#pragma once

#include <QString>

class QFontMetrics;

// What a cell shows in the room its column gives the text. A number that does not fit is never drawn
// with only some of its digits (136 must not read as 36): it shows "###" and the whole value goes to
// the tooltip. A text that does not fit ends in "…".
struct DrawnCellText
{
    QString text;
    bool cutShort = false;
};

DrawnCellText FitCellText(const QString &text, const QFontMetrics &metrics, int room);

// Digits with an optional sign, thousands separators, decimals, currency sign or percent sign.
bool LooksLikeNumber(const QString &text);
