// A window shown and painted before the work behind it (see shownow.h).
#include "ui/shownow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

void uiShowAndPaint(QWidget& w, int waitMs) {
    w.show();
    QElapsedTimer mapped;
    mapped.start();
    while (w.windowHandle() && !w.windowHandle()->isExposed() && mapped.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    w.repaint();
}
