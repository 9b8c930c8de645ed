// The control layer's bounded wait registered for the lower layers, and
// what the runner of long work needs of the windows.
#include "ui/waitinstall.h"

#include <QApplication>
#include <QWidget>

#include "core/longwork.h"
#include "core/waitservice.h"
#include "ui/timers.h"

namespace {

class UiWaitService final : public WaitService {
public:
    void wait(int ms) override { uiWait(ms); }
};

// Closes every open menu and drop-down list, then paints the windows, so
// that the one that started a long job is gone from the screen.
void settleWindows() {
    // A popup that refuses to close must not hold the loop.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) break;
        popup->close();
    }
    // No input yet: the window is not locked before the panel shows, and a
    // click waiting now must not start other work inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->repaint();
}

}  // namespace

void uiInstallWaitService() {
    static UiWaitService service;
    setWaitService(&service);
    LongWorkHooks& hooks = longWorkHooks();
    hooks.settle = settleWindows;
    hooks.pump = [](int ms) {
        if (ms <= 0)
            QApplication::processEvents();
        else
            uiWait(ms);
    };
}
