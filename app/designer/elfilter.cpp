// The designer's input filter on the controls of its canvas
// (designerform.h): the element controls show the form as designed but
// take no input of their own. Their mouse events become the designer's
// gestures: a press selects (or creates where a tool is armed), a move
// drags, a release drops, a double-click opens the editor that suits the
// element (elementDoubleClick). Key events are eaten (a text box never
// edits, a combo never drops down), the wheel scrolls the canvas, and a
// text or multi-line box that gets the focus passes it to BackPic. The
// element of a control is kept on it (and on its inner widgets) as three
// properties: its kind, its control index and its array's name. The
// handles and the multi-selection frame go through the same filter.
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "designer/designerform.h"
#include "designer/eldrag.h"
#include "designer/handles.h"
#include "designer/kindpages.h"
#include "designer/selection.h"
#include "ui/geometry.h"
#include "ui/subclass.h"

namespace {

constexpr char kDesKindProperty[] = "kzm_des_kind";
constexpr char kDesIndexProperty[] = "kzm_des_index";
constexpr char kDesHandleProperty[] = "kzm_des_handle";

struct LoadedItem {
    QWidget* item = nullptr;
    QWidget* second = nullptr;
    const char* array = "";
    const char* secondArray = "";
};

// The loaded item of kind at index (the combo's cover and the shape's
// figure as second items), nullptr each when there is none.
LoadedItem loadedItem(HostForm& host, int16_t kind, int j) {
    auto w = [](auto* c) -> QWidget* { return c ? &c->widget() : nullptr; };
    switch (kind) {
    case kElImage: return {w(host.SomeImage.find(j)), nullptr, "SomeImage"};
    case kElLabel: return {w(host.SomeLabel.find(j)), nullptr, "SomeLabel"};
    case kElText: return {w(host.SomeText.find(j)), nullptr, "SomeText"};
    case kElLink: return {w(host.SomeButt.find(j)), nullptr, "SomeButt"};
    case kElCombo: return {w(host.SomeCombo.find(j)), w(host.ComboPic.find(j)), "SomeCombo", "ComboPic"};
    case kElFlag: return {w(host.SomeFlag.find(j)), nullptr, "SomeFlag"};
    case kElMultiText: return {w(host.SomeTextM.find(j)), nullptr, "SomeTextM"};
    case kElList: return {w(host.SomeP.find(j)), nullptr, "SomeP"};
    case kElButton: return {w(host.SomeRB.find(j)), nullptr, "SomeRB"};
    case kElGrid: return {w(host.SomeMR2.find(j)), nullptr, "SomeMR2"};
    case kElActionText: return {w(host.SomeAT.find(j)), nullptr, "SomeAT"};
    case kElShape:
        return {w(host.SomeGr.find(j)), host.SomeGrR() ? w(host.SomeGrR()->find(j)) : nullptr, "SomeGr", "SomeGrR"};
    case kElStaticImage: return {w(host.SomeStIm.find(j)), nullptr, "SomeStIm"};
    case kElRichText: return {w(host.SomeRTF.find(j)), nullptr, "SomeRTF"};
    default: return {};
    }
}

bool isInput(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The button mask of the buttons held (1 left, 2 right, 4 middle).
int buttonMask(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

// The one button of a press or release.
int buttonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The event's place in control's coordinates, twips.
QPointF twipsIn(const QWidget& control, const QMouseEvent& m) {
    const QPointF at = control.mapFromGlobal(m.globalPosition());
    return {at.x() * TwipsPerPixel, at.y() * TwipsPerPixel};
}

// A focus change the designer counts: a menu opening over the canvas does
// not take its focus.
bool countsAsFocusChange(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

}  // namespace

void DesignerForm::filterOne(QWidget& widget, int16_t kind, int index, const char* array) {
    QList<QWidget*> all = widget.findChildren<QWidget*>();
    all.prepend(&widget);
    for (QWidget* w : all) {
        w->setProperty(kDesKindProperty, kind);
        w->setProperty(kDesIndexProperty, index);
        w->setProperty(kDesArrayProperty, QString::fromLatin1(array));
        w->installEventFilter(this);
    }
}

void DesignerForm::filterElementControls() {
    for (int16_t k = 0; k < kElKindCount; ++k) {
        const int16_t n = frGetObjN(*this, k);
        for (int j = 0; j < n; ++j) {
            const LoadedItem it = loadedItem(*this, k, j);
            if (it.item) filterOne(*it.item, k, j, it.array);
            if (it.second) filterOne(*it.second, k, j, it.secondArray);
        }
    }
}

void DesignerForm::filterHandles() {
    for (int h = 0; h < kHandles; ++h) {
        PicBox& handle = designer->SelPic[h];
        handle.setProperty(kDesHandleProperty, h);
        handle.setProperty(kDesArrayProperty, QStringLiteral("SelPic"));
        handle.setCursor(edHandleCursor(h));
        handle.setFocusPolicy(Qt::ClickFocus);
        handle.installEventFilter(this);
    }
    msSelPic.setProperty(kDesArrayProperty, QStringLiteral("msSelPic"));
    msSelPic.setFocusPolicy(Qt::ClickFocus);
    msSelPic.installEventFilter(this);
    for (int i = 0; i < kGuideLines; ++i) {
        HLinePic[i].setProperty(kDesArrayProperty, QStringLiteral("HLinePic"));
        VLinePic[i].setProperty(kDesArrayProperty, QStringLiteral("VLinePic"));
    }
}

bool DesignerForm::inElementArea(QWidget* w) const {
    for (; w; w = w->parentWidget())
        if (w == &MainPic) return true;
    return false;
}

bool DesignerForm::handleInput(int handle, QEvent* event) {
    if (followCanvasFocus(event)) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        edHandlePress(handle, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseMove:
        edHandleMove(handle, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        edHandleRelease(handle);
        return true;
    default: return false;
    }
}

bool DesignerForm::followCanvasFocus(const QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        SetCanvasFocused();
        return true;
    }
    if (event->type() != QEvent::FocusOut) return false;
    if (countsAsFocusChange(event)) ClearCanvasFocused();
    return true;
}

bool DesignerForm::frameInput(QEvent* event) {
    if (followCanvasFocus(event)) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(event);
        const QPointF at = twipsIn(msSelPic, *m);
        ElMouseDown(msSelPic, at.x(), at.y(), buttonCode(m->button()), "ms");
        msSelPic.setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(event);
        const QPointF at = twipsIn(msSelPic, *m);
        ElMouseMove(msSelPic, buttonMask(m->buttons()), 0, at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(event);
        edControlReleased(msSelPic, buttonCode(m->button()), m->globalPosition().toPoint());
        return true;
    }
    default: return false;
    }
}

bool DesignerForm::elementInput(QObject* watched, QEvent* event) {
    const QVariant handle = watched->property(kDesHandleProperty);
    if (handle.isValid()) return handleInput(handle.toInt(), event);
    if (watched == &msSelPic) return frameInput(event);
    const QVariant kind = watched->property(kDesKindProperty);
    if (!kind.isValid()) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !inElementArea(w)) return false;
    const QEvent::Type t = event->type();
    const auto kindOf = static_cast<int16_t>(kind.toInt());
    const auto indexOf = static_cast<int16_t>(watched->property(kDesIndexProperty).toInt());
    if (followCanvasFocus(event)) {
        if (t == QEvent::FocusIn && (kindOf == kElText || kindOf == kElMultiText))
            BackPic.setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (t == QEvent::Wheel) {
        sysWheelScrollBar(&VScroll1, static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    if (!isInput(t)) return false;
    // The control of the element: the combo's cover takes its events.
    Control* control = frGetObj(*this, kindOf, indexOf);
    if (!control) return true;
    switch (t) {
    case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(event);
        const QPointF at = twipsIn(control->widget(), *m);
        edElementPress(kindOf, indexOf, *control, buttonCode(m->button()), at.x(), at.y());
        break;
    }
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(event);
        const QPointF at = twipsIn(control->widget(), *m);
        ElMouseMove(*control, buttonMask(m->buttons()), 0, at.x(), at.y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(event);
        edControlReleased(*control, buttonCode(m->button()), m->globalPosition().toPoint());
        // Flags cannot be ticked on the canvas.
        if (kindOf == kElFlag)
            if (auto* flag = SomeFlag.find(indexOf)) flag->SetValue(0);
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) elementDoubleClick(kindOf, indexOf);
        break;
    default: break;
    }
    return true;
}

void DesignerForm::filterIfElement(QWidget& child) {
    for (int16_t k = 0; k < kElKindCount; ++k) {
        const int16_t n = frGetObjN(*this, k);
        for (int j = 0; j < n; ++j) {
            const LoadedItem it = loadedItem(*this, k, j);
            if (it.item == &child) {
                filterOne(child, k, j, it.array);
                return;
            }
            if (it.second == &child) {
                filterOne(child, k, j, it.secondArray);
                return;
            }
        }
    }
}
