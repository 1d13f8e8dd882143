/*
 * Tags windows with a shared string property, counts every widget carrying it, and restores and
 * raises a window.
 */
#include "windowmarker.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr char kMarkerProperty[] = "windowMarker";
const QString kMarker = u"MERIDO"_s;

} // namespace

void MarkWindow(QWidget *window)
{
    window->setProperty(kMarkerProperty, kMarker);
}

int CountMarkedWindows()
{
    int count = 0;
    const QWidgetList widgets = QApplication::allWidgets();
    for (const QWidget *widget : widgets)
        count += widget->property(kMarkerProperty).toString().trimmed() == kMarker;
    return count;
}

void BringToFront(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
