#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Shows the window and makes it the active one, as a clerk's click would. Without a window manager
// (xvfb) only the first window of a run is activated by itself.
inline bool ShowActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}
