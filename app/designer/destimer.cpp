// The designer window's timer and the Edit menu's queue (designerform.h).
// The Edit menu's cut, copy, paste and delete only note their index, and
// only while the canvas holds the focus; the 20 ms timer MiscTimer then
// runs the noted command as a click on the edit tool bar, after the menu
// has closed. The Delete key notes the Delete command the same way
// wherever the focus is but in a text box, which keeps the key for its
// text; the arrow keys on the canvas move the selected elements one grid
// step. The same timer leaves placing mode once for an Escape
// pressed since its last tick while the designer is the active window,
// and clears the page tabs' hover whenever the pointer is not over them.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QShortcut>

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/eldrag.h"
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

// The arrow keys pressed anywhere on the canvas (an element control, the
// background that keeps the focus): the selection moves one grid step.
// Keys elsewhere (the panel's lists and boxes) go on as they are.
class ArrowKeysOnCanvas : public QObject {
public:
    explicit ArrowKeysOnCanvas(DesignerForm& d) : QObject(&d), d_(d) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !d_.desCanvasFocused) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &d_) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        switch (key->key()) {
        case Qt::Key_Left: edNudgeSelection(-1, 0); return true;
        case Qt::Key_Right: edNudgeSelection(1, 0); return true;
        case Qt::Key_Up: edNudgeSelection(0, -1); return true;
        case Qt::Key_Down: edNudgeSelection(0, 1); return true;
        default: return false;
        }
    }

private:
    DesignerForm& d_;
};

}  // namespace

void DesignerForm::startMiscTimer() {
    MiscTimer.SetInterval(kMiscTimerMs);
    MiscTimer.SetPolling([this] { return isVisible() && (EscapePressed || desPendingEdit >= 0); });
    connect(&MiscTimer, &TimerCtl::Timer, this, [this] { MiscTimerTick(); });
    connect(mnuFrEdit2.get(), &MenuArray::Click, this, [this](int i) { editMenuClick(i); });
    // The Delete key deletes the selection as the Edit menu's Delete does,
    // with its questions, and only while that item is enabled, also with the
    // focus on a list or button of the panel. A text box of the panel takes
    // the key for itself (it overrides the shortcut).
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    deleteKey->setAutoRepeat(false);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (mnuFrEdit2->Item(kEditDelete).isEnabled()) desPendingEdit = kEditDelete;
    });
    qApp->installEventFilter(new ArrowKeysOnCanvas(*this));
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
