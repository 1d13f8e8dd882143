/*
 * Pure helpers for the start panel: whether it is due, and where to place it centred.
 */
#include "startpanel.h"

#include <algorithm>

bool StartPanelDue(const QString &showFunction, int markedWindows)
{
    bool numeric = false;
    const int expected = showFunction.trimmed().toInt(&numeric);
    return numeric && expected >= markedWindows;
}

QPoint CentredTopLeft(const QSize &outer, const QSize &inner)
{
    // For example, an outer width of 800 and an inner width of 1000 give -100, which is clamped to
    // 0.
    return {std::max(0, (outer.width() - inner.width()) / 2),
            std::max(0, (outer.height() - inner.height()) / 2)};
}
