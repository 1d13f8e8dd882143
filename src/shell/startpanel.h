#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

// The start panel comes back when no working window is open. Every working window carries the
// window marker, and so do the two login windows that live for the whole run; SHOWFUNCTION is the
// count of marked windows that exist when nothing else is open. True when SHOWFUNCTION, read as a
// whole number, is at least the count; a value that is not a number never brings the panel back.
bool StartPanelDue(const QString &showFunction, int markedWindows);

// Top-left corner that centres the inner rectangle in the outer one, never left of or above it.
QPoint CentredTopLeft(const QSize &outer, const QSize &inner);
