// One-line text boxes showing the start of a text too long for one line:
// the whole text, the lock and the tooltip are kept in a small object owned
// by the box.
#include "ui/longtext.h"

#include <QEvent>
#include <QLineEdit>

#include "core/textable.h"
#include "core/textroutines.h"
#include "ui/controls.h"
#include "ui/uitext.h"

namespace {

constexpr const char* kStateName = "kzm_long_text";

// What a box showing the start of a long text keeps. It watches the box: an
// unlock while the start shows is noted and undone.
class LongTextState : public QObject {
public:
    explicit LongTextState(QLineEdit& box) : QObject(&box), box_(box) {
        setObjectName(QLatin1String(kStateName));
        lockedBefore = box.isReadOnly();
        box.installEventFilter(this);
    }

    std::string text;
    bool lockedBefore = false;
    QString toolTipBefore;
    QString noteShown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::ReadOnlyChange && !box_.isReadOnly()) {
            lockedBefore = false;
            box_.setReadOnly(true);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit& box_;
};

LongTextState* stateOf(const QLineEdit& box) {
    return box.findChild<LongTextState*>(QLatin1String(kStateName), Qt::FindDirectChildrenOnly);
}

}  // namespace

bool uiTextBoxShowsStart(const TextBox& box) { return stateOf(box) != nullptr; }

const std::string* uiTextBoxLongText(const QLineEdit& box) {
    const LongTextState* state = stateOf(box);
    return state ? &state->text : nullptr;
}

bool uiTextBoxShowStart(QLineEdit& box, std::string_view text) {
    LongTextState* state = stateOf(box);
    const bool fresh = state == nullptr;
    if (fresh) state = new LongTextState(box);  // owned by the box
    // A tooltip set since the note was shown (the element's own tip) stays
    // in front of the note.
    if (fresh || box.toolTip() != state->noteShown) state->toolTipBefore = box.toolTip();
    const bool changed = fresh || state->text != text;
    state->text = std::string(text);
    box.setReadOnly(true);
    const QString whole = uiToWidget(text);
    QString note = uiToWidget(glMsgArg(txtGet(kTextBoxLongNote, 0), std::to_string(whole.size())));
    if (!state->toolTipBefore.isEmpty()) note = state->toolTipBefore + QChar('\n') + note;
    state->noteShown = note;
    box.setToolTip(note);
    const QString shown = whole.left(kTextBoxShownChars) + QStringLiteral("...");
    if (shown != box.text()) box.setText(shown);
    box.setCursorPosition(0);
    return changed;
}

bool uiTextBoxEndStart(QLineEdit& box) {
    LongTextState* state = stateOf(box);
    if (!state) return false;
    const bool locked = state->lockedBefore;
    const QString tip = state->toolTipBefore;
    delete state;  // stops watching the lock first
    box.setReadOnly(locked);
    box.setToolTip(tip);
    return true;
}
