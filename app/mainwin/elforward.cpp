// The main window's element event forwarding (see elforward.h).
#include "mainwin/elforward.h"
#include "ui/viewinput.h"

#include <QChildEvent>
#include <QMouseEvent>

#include "dialogs/dlgutil.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "mainwin/formarea.h"
#include "mainwin/mainform.h"
#include "ui/geometry.h"

namespace {

constexpr char kKindProperty[] = "kzm_el_kind";
constexpr char kIndexProperty[] = "kzm_el_index";
constexpr char kGridWiredProperty[] = "kzm_mw_grid_wired";

using E = ElForwardEvent;

void callRoutine(const char* name, const ElementCall& call) { frCallElementRoutine(name, call); }

// The key and mouse events of one element control.
class ElementWatch final : public QObject {
public:
    ElementWatch(HostForm& host, QObject* parent) : QObject(parent), host_(host) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QVariant kind = watched->property(kKindProperty);
        if (!kind.isValid()) return false;
        const auto k = static_cast<int16_t>(kind.toInt());
        // The grids raise their own events (wireGrid).
        if (k == kElGrid) return false;
        const int index = watched->property(kIndexProperty).toInt();
        ElementCall c;
        c.control = qobject_cast<QWidget*>(watched);
        frForwardInputEvent(*event, c, [this, k, index](E e, const ElementCall& call) {
            mwForwardElementEvent(host_, k, index, e, call);
        });
        return false;
    }

private:
    HostForm& host_;
};

// Hands the events a multi-relational grid raises to the routines (once
// per grid): its keys come already as key numbers, its mouse point in twips.
void wireGrid(HostForm& host, QObject* child) {
    auto* grid = qobject_cast<Grid*>(child);
    if (!grid || !grid->property(kKindProperty).isValid() || grid->property(kGridWiredProperty).isValid()) return;
    grid->setProperty(kGridWiredProperty, true);
    const int index = grid->property(kIndexProperty).toInt();
    frWireGridEvents(*grid, *grid, false, [&host, index](E e, const ElementCall& c) {
        mwForwardElementEvent(host, kElGrid, index, e, c);
    });
}

// Watches every control that joins the form area, and the right press on
// the area itself.
class AreaWatch final : public QObject {
public:
    AreaWatch(HostForm& host, QObject* parent) : QObject(parent), host_(host), elements_(host, this) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &host_.MainPic) {
            // A grid made after the window is wired once it is first shown.
            if (event->type() == QEvent::ChildPolished) wireGrid(host_, static_cast<QChildEvent*>(event)->child());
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
    void watch(QObject* child) { child->installEventFilter(&elements_); }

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
        wireGrid(host, child);
    }
}
