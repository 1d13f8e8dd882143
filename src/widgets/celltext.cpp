/*
 * Fits a cell's text into a pixel width: whole when it fits, else "###" for a number and a right
 * elision for other text.
 */
#include "celltext.h"

#include <QFontMetrics>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool LooksLikeNumber(const QString &text)
{
    static const QRegularExpression number(u"^\\s*[-+]?[¥$]?\\s*\\d[\\d,]*(\\.\\d*)?\\s*%?\\s*$"_s);
    return number.match(text).hasMatch();
}

DrawnCellText FitCellText(const QString &text, const QFontMetrics &metrics, int room)
{
    if (text.isEmpty() || metrics.horizontalAdvance(text) <= room)
        return {text, false};
    if (LooksLikeNumber(text)) {
        QString marks = u"###"_s;
        // Drops marks from three down to one; the last "#" stays even when it too is wider than
        // the room.
        while (marks.size() > 1 && metrics.horizontalAdvance(marks) > room)
            marks.chop(1);
        return {marks, true};
    }
    return {metrics.elidedText(text, Qt::ElideRight, std::max(room, 0)), true};
}
