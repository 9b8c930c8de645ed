// The one way a window runs modally.
//
// uiShowModal shows a window (a dialog, a message box, a popup menu) and
// returns when the window is hidden or destroyed: hiding it, from its own
// code or from anywhere else, ends the run. Windows stay loaded after the
// run, so their controls can be read.
//
// A responder, when one is registered, is told of every window that starts a
// modal run, right after it is shown and inside the run. Tests register one
// that answers as scripted; nothing is registered in the program.
#pragma once

#include <QPoint>
#include <QWidget>

class QMenu;

class ModalResponder {
public:
    virtual ~ModalResponder() = default;
    // A window has started its modal run. The responder acts on it (sets
    // values, presses buttons, hides it) or leaves it to run.
    virtual void modalOpened(QWidget& window) = 0;
};

// Registers the responder (nullptr: none). Not owned.
void uiSetModalResponder(ModalResponder* responder);
ModalResponder* uiModalResponder();

// Shows window modally (application modal) and returns when it is hidden or
// destroyed. A window that is hidden again while it is being shown returns at
// once.
void uiShowModal(QWidget& window);

// Shows a menu as a popup at a global position and returns when it closes;
// the chosen item's action has been triggered by then.
void uiPopupMenuAt(QMenu& menu, QPoint globalPos);

// Depth of nested modal runs (0 when none is running).
int uiModalDepth();
