// Showing a window that the program works behind at once: shown, given a
// moment to be put on the screen, then painted.
#pragma once

class QWidget;

// Shows w and waits, at most waitMs milliseconds, until the window manager
// has put it on the screen (a paint before that reaches nothing, and the
// window would stay empty, showing what is behind it, while work goes on),
// letting no input through meanwhile; then paints it.
void uiShowAndPaint(QWidget& w, int waitMs = 500);
