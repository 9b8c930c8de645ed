// The one way a window runs modally.
#include "ui/modal.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include "core/boxgate.h"
#include "ui/helpkey.h"

namespace {

ModalResponder* gResponder = nullptr;
int gDepth = 0;

// Ends the loop when the watched window is hidden.
class HideWatch final : public QObject {
public:
    HideWatch(QWidget& window, QEventLoop& loop) : loop_(loop) { window.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

// Runs a shown window until it is hidden or destroyed.
void runUntilHidden(QWidget& window) {
    // Told to the gate: a modal run under the database lock or while a
    // client is served is a fault of its caller (it still runs: nobody
    // else could end it).
    boxGatePass(GateUse::Window, (window.objectName().isEmpty() ? std::string(window.metaObject()->className())
                                                                 : window.objectName().toStdString()) +
                                     (window.windowTitle().isEmpty() ? std::string()
                                                                     : " \"" + window.windowTitle().toStdString() + "\""));
    QPointer<QWidget> guard(&window);
    QEventLoop loop;
    HideWatch watch(window, loop);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (gResponder) {
        ModalResponder* responder = gResponder;
        QTimer::singleShot(0, &loop, [responder, guard] {
            if (guard && guard->isVisible()) responder->modalOpened(*guard);
        });
    }
    ++gDepth;
    if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);
    --gDepth;
    if (guard) guard->removeEventFilter(&watch);
}

}  // namespace

void uiSetModalResponder(ModalResponder* responder) { gResponder = responder; }
ModalResponder* uiModalResponder() { return gResponder; }
int uiModalDepth() { return gDepth; }

void uiShowModal(QWidget& window) {
    // F1 in a window without a page of its own opens its opener's.
    QWidget* opener = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    uiInheritHelpTopic(window, opener);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    // The window takes the keyboard at once: Return and Escape reach it
    // without a click first.
    window.raise();
    window.activateWindow();
    runUntilHidden(window);
}

void uiPopupMenuAt(QMenu& menu, QPoint globalPos) {
    menu.popup(globalPos);
    runUntilHidden(menu);
}
