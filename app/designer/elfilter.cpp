// The designer's input filter on the element controls of its canvas
// (designerform.h): the controls show the form as designed but take no
// input. Mouse and key events are eaten (a text box never edits, a combo
// never drops down), a left press selects the element, the wheel scrolls
// the canvas, and a text or multi-line box that gets the focus passes it to
// BackPic. The element of a control is kept on it (and on its inner
// widgets) as two properties: its kind and its control index.
#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "designer/designerform.h"
#include "designer/kindpages.h"
#include "designer/selection.h"
#include "ui/geometry.h"
#include "ui/subclass.h"

namespace {

constexpr char kDesKindProperty[] = "kzm_des_kind";
constexpr char kDesIndexProperty[] = "kzm_des_index";

// The loaded item of kind at index (the combo's cover and the shape's
// figure as second items), nullptr each when there is none.
std::pair<QWidget*, QWidget*> loadedItem(HostForm& host, int16_t kind, int j) {
    auto w = [](auto* c) -> QWidget* { return c ? &c->widget() : nullptr; };
    switch (kind) {
    case kElImage: return {w(host.SomeImage.find(j)), nullptr};
    case kElLabel: return {w(host.SomeLabel.find(j)), nullptr};
    case kElText: return {w(host.SomeText.find(j)), nullptr};
    case kElLink: return {w(host.SomeButt.find(j)), nullptr};
    case kElCombo: return {w(host.SomeCombo.find(j)), w(host.ComboPic.find(j))};
    case kElFlag: return {w(host.SomeFlag.find(j)), nullptr};
    case kElMultiText: return {w(host.SomeTextM.find(j)), nullptr};
    case kElList: return {w(host.SomeP.find(j)), nullptr};
    case kElButton: return {w(host.SomeRB.find(j)), nullptr};
    case kElGrid: return {w(host.SomeMR2.find(j)), nullptr};
    case kElActionText: return {w(host.SomeAT.find(j)), nullptr};
    case kElShape: return {w(host.SomeGr.find(j)), host.SomeGrR() ? w(host.SomeGrR()->find(j)) : nullptr};
    case kElStaticImage: return {w(host.SomeStIm.find(j)), nullptr};
    case kElRichText: return {w(host.SomeRTF.find(j)), nullptr};
    default: return {nullptr, nullptr};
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

}  // namespace

void DesignerForm::filterOne(QWidget& widget, int16_t kind, int index) {
    QList<QWidget*> all = widget.findChildren<QWidget*>();
    all.prepend(&widget);
    for (QWidget* w : all) {
        w->setProperty(kDesKindProperty, kind);
        w->setProperty(kDesIndexProperty, index);
        w->installEventFilter(this);
    }
}

void DesignerForm::filterElementControls() {
    for (int16_t k = 0; k < kElKindCount; ++k) {
        const int16_t n = frGetObjN(*this, k);
        for (int j = 0; j < n; ++j) {
            const auto [item, second] = loadedItem(*this, k, j);
            if (item) filterOne(*item, k, j);
            if (second) filterOne(*second, k, j);
        }
    }
}

bool DesignerForm::inElementArea(QWidget* w) const {
    for (; w; w = w->parentWidget())
        if (w == &MainPic) return true;
    return false;
}

bool DesignerForm::elementInput(QObject* watched, QEvent* event) {
    const QVariant kind = watched->property(kDesKindProperty);
    if (!kind.isValid()) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !inElementArea(w)) return false;
    const QEvent::Type t = event->type();
    if (t == QEvent::FocusIn) {
        const int k = kind.toInt();
        if (k == kElText || k == kElMultiText) BackPic.setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (t == QEvent::Wheel) {
        sysWheelScrollBar(&VScroll1, static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    if (!isInput(t)) return false;
    const auto kindOf = static_cast<int16_t>(kind.toInt());
    const auto indexOf = static_cast<int16_t>(watched->property(kDesIndexProperty).toInt());
    if (t == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // An armed tool creates its element here; otherwise the press
        // selects the element.
        const QPoint at = w->mapTo(&MainPic, static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!TryCreateEl(uiPxToTwips(at.x()), uiPxToTwips(at.y()))) edSelectElement(kindOf, indexOf);
    } else if (t == QEvent::MouseButtonDblClick && kindOf == kElCombo &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A double-click on a combo edits its list.
        EditComboList();
    }
    return true;
}

void DesignerForm::filterIfElement(QWidget& child) {
    for (int16_t k = 0; k < kElKindCount; ++k) {
        const int16_t n = frGetObjN(*this, k);
        for (int j = 0; j < n; ++j) {
            const auto [item, second] = loadedItem(*this, k, j);
            if (item == &child || second == &child) {
                filterOne(child, k, j);
                return;
            }
        }
    }
}
