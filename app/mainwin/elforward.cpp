// The main window's element event forwarding (see elforward.h).
#include "mainwin/elforward.h"
#include "ui/viewinput.h"

#include <QAbstractScrollArea>
#include <QChildEvent>
#include <QDropEvent>
#include <QMouseEvent>

#include "dialogs/dlgutil.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "mainwin/formarea.h"
#include "mainwin/mainform.h"
#include "ui/geometry.h"
#include "ui/richtextbox.h"

namespace {

constexpr char kKindProperty[] = "kzm_el_kind";
constexpr char kIndexProperty[] = "kzm_el_index";
constexpr char kWiredProperty[] = "kzm_mw_el_wired";

using E = ElForwardEvent;

void callRoutine(const char* name, const ElementCall& call) { frCallElementRoutine(name, call); }

// The element kind and item index of a watched object: its own, or for the
// viewport of a list those of the list (a list's mouse events arrive on
// its viewport). False for anything else.
bool elementOf(QObject* watched, QObject*& control, int16_t& kind, int& index) {
    control = watched;
    if (!watched->property(kKindProperty).isValid()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(watched->parent());
        if (!area || area->viewport() != watched || !area->property(kKindProperty).isValid()) return false;
        control = area;
    }
    kind = static_cast<int16_t>(control->property(kKindProperty).toInt());
    index = control->property(kIndexProperty).toInt();
    return true;
}

// The key, mouse and drop events of one element control.
class ElementWatch final : public QObject {
public:
    ElementWatch(HostForm& host, QObject* parent) : QObject(parent), host_(host) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        QObject* control = nullptr;
        int16_t k = 0;
        int index = 0;
        if (!elementOf(watched, control, k, index)) return false;
        // The grids raise their own events (wireControl).
        if (k == kElGrid) return false;
        if (k == kElLabel) {
            // Labels take what is dragged onto them.
            const auto type = event->type();
            if (type == QEvent::DragEnter || type == QEvent::DragMove) {
                static_cast<QDropEvent*>(event)->acceptProposedAction();
                return true;
            }
            if (type == QEvent::Drop) static_cast<QDropEvent*>(event)->acceptProposedAction();
        }
        ElementCall c;
        c.control = qobject_cast<QWidget*>(control);
        const bool used = frForwardInputEvent(*event, c, [this, k, index](E e, const ElementCall& call) {
            mwForwardElementEvent(host_, k, index, e, call);
        });
        return used || (k == kElLabel && event->type() == QEvent::Drop);
    }

private:
    HostForm& host_;
};

// Connects what a control raises beyond its key and mouse events (once per
// control): a multi-relational grid's own events (its keys come already as
// key numbers, its mouse point in twips) and a rich-text box's selection
// changes; a list's viewport is watched for its mouse events, and labels
// accept drops.
void wireControl(HostForm& host, QObject* child, QObject& watch) {
    if (!child->isWidgetType() || !child->property(kKindProperty).isValid() ||
        child->property(kWiredProperty).isValid())
        return;
    child->setProperty(kWiredProperty, true);
    const int kind = child->property(kKindProperty).toInt();
    const int index = child->property(kIndexProperty).toInt();
    if (auto* grid = qobject_cast<Grid*>(child)) {
        frWireGridEvents(*grid, *grid, false, [&host, index](E e, const ElementCall& c) {
            mwForwardElementEvent(host, kElGrid, index, e, c);
        });
    } else if (auto* rtf = qobject_cast<RichTextBox*>(child)) {
        QObject::connect(rtf, &RichTextBox::SelChange, rtf, [&host, rtf, index] {
            ElementCall c;
            c.control = rtf;
            mwForwardElementEvent(host, kElRichText, index, E::SelChange, c);
        });
    } else if (auto* list = qobject_cast<QAbstractScrollArea*>(child); list && kind == kElList) {
        list->viewport()->installEventFilter(&watch);
    } else if (kind == kElLabel) {
        static_cast<QWidget*>(child)->setAcceptDrops(true);
    }
}

// Watches every control that joins the form area, and the right press on
// the area itself.
class AreaWatch final : public QObject {
public:
    AreaWatch(HostForm& host, QObject* parent) : QObject(parent), host_(host), elements_(host, this) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &host_.MainPic) {
            // A control made after the window is wired once it is first shown.
            if (event->type() == QEvent::ChildPolished)
                wireControl(host_, static_cast<QChildEvent*>(event)->child(), elements_);
            if (event->type() == QEvent::ChildAdded) {
                QObject* child = static_cast<QChildEvent*>(event)->child();
                if (child->isWidgetType()) child->installEventFilter(&elements_);
            } else if (event->type() == QEvent::MouseButtonPress && &host_ == frMainHost()) {
                auto* e = static_cast<QMouseEvent*>(event);
                // A press an element control left unhandled is its own.
                if (host_.MainPic.childAt(e->position().toPoint())) return false;
                mwMainPicMouseDown(uiMouseButton(e->button()), uiShiftState(e->modifiers()),
                                   uiPxToTwips(e->position().toPoint().x()),
                                   uiPxToTwips(e->position().toPoint().y()));
            }
        }
        return false;
    }
    void watch(QObject* child) {
        child->installEventFilter(&elements_);
        wireControl(host_, child, elements_);
    }

private:
    HostForm& host_;
    ElementWatch elements_;
};

}  // namespace

std::map<std::string, ElementRoutine>& mwElementRoutines() { return frElementRoutines(); }

const std::vector<ElForwardRow>& mwElementForwardTable() { return frElementRouteRows(); }

void mwMainPicMouseDown(int button, int shift, double x, double y) {
    if (button == 2) mwFormAreaRightPress();
    ElementCall c;
    c.host = &mwMainForm();
    c.record = &RecordNow;
    c.button = button;
    c.shift = shift;
    c.x = x;
    c.y = y;
    callRoutine("MainPic_MouseDown", c);
}

void mwForwardElementEvent(HostForm& host, int16_t kind, int index, ElForwardEvent event, ElementCall args) {
    if (kind == kElLabel) {
        // A drop goes to the record's drop handling.
        if (event == E::Drop) {
            frRouteElementEvent(mwElementForwardTable(), host, RecordNow, kind, index, event, args);
            return;
        }
        // Labels hand their clicks and presses to the form area.
        if (event != E::Click && event != E::MouseDown) return;
        suSetFocus(&host.MainPic);
        if (event == E::Click) {
            ElementCall c;
            c.host = &host;
            c.record = &RecordNow;
            callRoutine("MainPic_Click", c);
            return;
        }
        double dx = 0, dy = 0;
        if (Label* label = host.SomeLabel.find(index)) {
            dx = label->Left();
            dy = label->Top();
        }
        mwMainPicMouseDown(args.button, args.shift, args.x + dx, args.y + dy);
        return;
    }
    frRouteElementEvent(mwElementForwardTable(), host, RecordNow, kind, index, event, args);
}

void mwAttachElementEvents(HostForm& host) {
    auto* watch = new AreaWatch(host, &host.MainPic);
    host.MainPic.installEventFilter(watch);
    // The items made with the window.
    for (QObject* child : host.MainPic.children()) {
        if (!child->isWidgetType()) continue;
        watch->watch(child);
    }
}
