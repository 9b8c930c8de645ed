// The designer window's timer and the Edit menu's queue (designerform.h).
// The Edit menu's cut, copy, paste and delete only note their index, and
// only while the canvas holds the focus; the 20 ms timer MiscTimer then
// runs the noted command as a click on the edit tool bar, after the menu
// has closed. The Delete key on the canvas notes the Delete command the
// same way. The same timer leaves placing mode once for an Escape
// pressed since its last tick while the designer is the active window,
// and clears the page tabs' hover whenever the pointer is not over them.
#include <QApplication>
#include <QCursor>
#include <QShortcut>

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "forms/formhooks.h"
#include "persist/model.h"

namespace {

// The timer's interval, ms.
constexpr int kMiscTimerMs = 20;
// The edit tool bar and its buttons by the menu items' order.
constexpr int kEditBar = 4;
constexpr const char* kEditKeys[] = {"cut", "copy", "paste", "del"};
// The Edit menu's Delete item.
constexpr int kEditDelete = 3;

// Whether the pointer is over the page tabs.
bool overFormsSwitch(DesignerForm& d) {
    if (!d.FormsSwitch.isVisible()) return false;
    return d.FormsSwitch.rect().contains(d.FormsSwitch.mapFromGlobal(QCursor::pos()));
}

}  // namespace

void DesignerForm::startMiscTimer() {
    MiscTimer.SetInterval(kMiscTimerMs);
    MiscTimer.SetPolling([this] { return isVisible() && (EscapePressed || desPendingEdit >= 0); });
    connect(&MiscTimer, &TimerCtl::Timer, this, [this] { MiscTimerTick(); });
    connect(mnuFrEdit2.get(), &MenuArray::Click, this, [this](int i) { editMenuClick(i); });
    // The Delete key deletes the selection as the Edit menu's Delete does,
    // with its questions, and only while that item is enabled. A text box of
    // the panel takes the key for itself (it overrides the shortcut), and
    // with the focus off the canvas the command notes nothing.
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    deleteKey->setAutoRepeat(false);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (mnuFrEdit2->Item(kEditDelete).isEnabled()) editMenuClick(kEditDelete);
    });
}

void DesignerForm::editMenuClick(int index) {
    if (index < 0 || index > 3) return;
    // A command chosen while a control of the panel has the focus does
    // nothing.
    if (desCanvasFocused) desPendingEdit = static_cast<int16_t>(index);
}

void DesignerForm::MiscTimerTick() {
    // 1. Escape pressed since the last tick, the designer active.
    if (EscapePressed) {
        EscapePressed = false;
        if (isActiveWindow()) MakeNoElPrepared();
    }
    // 2. The page tabs lose their hover.
    if (FormFormI >= 1 && !overFormsSwitch(*this) && formHooks().formsSwitchMouse) {
        RecordRec none;
        none.id = -1;
        formHooks().formsSwitchMouse(*this, none, -10, -10, false);
    }
    // 3. The pending Edit command, as a click on its tool bar button.
    if (desPendingEdit >= 0) {
        const int i = desPendingEdit;
        desPendingEdit = -1;
        EditorBar[kEditBar].Press(kEditKeys[i]);
    }
}
