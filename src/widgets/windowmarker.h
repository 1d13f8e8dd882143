#pragma once

class QWidget;

// Working windows carry one common marker; the main window counts the marked windows that exist
// (shown or hidden) to know whether any working window is open. The main window marks the windows
// it opens itself; a window opened from elsewhere marks itself in its constructor.
void MarkWindow(QWidget *window);
int CountMarkedWindows();

// Brings a window to the front, restoring it first when it is minimised.
void BringToFront(QWidget *window);
