// Filters in front of the event handling of the program's windows.
#include "ui/subclass.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QWheelEvent>

#include <cstdlib>
#include <map>
#include <vector>

namespace {

// Wheel turns and context-menu requests are caught by event filters before the widgets handle
// them. Each hooked window owns a wheel filter that passes the vertical delta to sysWheelRoute,
// which walks gRoutes in ascending rank and steps the bar of the first match. Routes are looked up
// at each turn, so they may be set before or after a window is hooked. Context menus go through
// one shared filter, which finds the widget in two parallel tables indexed by slot: the control,
// and whether the slot is taken.
std::map<int, WheelRoute> gRoutes;
constexpr char kWheelFilterName[] = "kzmWheelFilter";

class WheelFilter final : public QObject {
public:
    explicit WheelFilter(QWidget* window) : QObject(window) {
        setObjectName(QLatin1String(kWheelFilterName));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        int delta = wheel->angleDelta().y();
        if (delta == 0) return false;  // a sideways turn
        sysWheelRoute(static_cast<QWidget*>(watched), delta);
        // Consumed even when no route matched, so the window's own wheel handling does not run for
        // a vertical turn.
        wheel->accept();
        return true;
    }
};

WheelFilter* wheelFilterOf(QWidget* window) {
    // The filter class has no meta-object of its own, so the object name is what identifies it;
    // only direct children are searched, so that a hooked child's filter is not taken for this
    // window's.
    return window->findChild<WheelFilter*>(QLatin1String(kWheelFilterName),
                                           Qt::FindDirectChildrenOnly);
}

// Context-menu slots: the control registered in each taken slot.
std::vector<QPointer<QWidget>>& slotTable() {
    static std::vector<QPointer<QWidget>> table(kContextMenuSlots);
    return table;
}
std::vector<bool>& slotTaken() {
    static std::vector<bool> taken(kContextMenuSlots, false);
    return taken;
}

class ContextMenuFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ContextMenu) return false;
        auto& table = slotTable();
        auto& taken = slotTaken();
        for (int s = 0; s < kContextMenuSlots; ++s) {
            // The lowest slot holding the widget decides: registered under 5 and 20001, it loses
            // its menu.
            if (!taken[static_cast<size_t>(s)] || table[static_cast<size_t>(s)] != watched)
                continue;
            if (s >= 20001 && s <= 29999) return false;  // keeps its menu
            event->accept();
            return true;
        }
        return false;
    }
};

ContextMenuFilter& contextMenuFilter() {
    static ContextMenuFilter filter;
    return filter;
}

bool registeredElsewhere(QWidget* control) {
    auto& table = slotTable();
    auto& taken = slotTaken();
    for (size_t s = 0; s < table.size(); ++s)
        if (taken[s] && table[s] == control) return true;
    return false;
}

}  // namespace

void sysWheelSetRoute(int rank, WheelRoute route) { gRoutes[rank] = std::move(route); }
void sysWheelClearRoute(int rank) { gRoutes.erase(rank); }

void sysWheelHook(QWidget* window) {
    if (!window || wheelFilterOf(window)) return;
    window->installEventFilter(new WheelFilter(window));  // owned by the window
}

void sysWheelUnhook(QWidget* window) {
    if (!window) return;
    if (WheelFilter* f = wheelFilterOf(window)) {
        window->removeEventFilter(f);
        delete f;
    }
}

void sysWheelRoute(QWidget* receiver, int delta) {
    for (auto& [rank, route] : gRoutes) {
        if (!route.matches || !route.matches(receiver)) continue;
        if (route.bar) sysWheelScrollBar(route.bar(), delta);
        if (route.refocus) route.refocus->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void sysWheelScrollBar(QScrollBar* bar, int delta) {
    if (!bar) return;
    // Integer division: a delta of 120 gives 3 steps down in value, -30 gives 1 step up.
    int steps = std::abs(delta) / 60 + 1;
    int sign = (delta > 0) - (delta < 0);
    for (int i = 0; i < steps; ++i) {
        int v = bar->value() - sign;
        if (v < bar->minimum() || v > bar->maximum()) continue;  // refused
        bar->setValue(v);
    }
}

void sysNoContextMenuOn(QWidget* control, int slot) {
    if (!control || slot < 0 || slot >= kContextMenuSlots) return;
    auto s = static_cast<size_t>(slot);
    if (slotTaken()[s]) return;
    // Asked before this slot is filled, so a control held by several slots gets the shared filter
    // installed once.
    if (!registeredElsewhere(control)) control->installEventFilter(&contextMenuFilter());
    slotTable()[s] = control;
    slotTaken()[s] = true;
}

void sysNoContextMenuOff(QWidget* control, int slot) {
    if (slot < 0 || slot >= kContextMenuSlots) return;
    auto s = static_cast<size_t>(slot);
    if (!slotTaken()[s]) return;
    QPointer<QWidget> registered = slotTable()[s];
    slotTaken()[s] = false;
    // The freed slot forgets its control, so it never captures another's events.
    slotTable()[s] = nullptr;
    // The control found in the slot takes precedence over the argument, which serves when the
    // registered one was destroyed. The filter stays on while another slot still holds the
    // control.
    QWidget* w = registered ? registered.data() : control;
    if (w && !registeredElsewhere(w)) w->removeEventFilter(&contextMenuFilter());
}

void sysHookBrowserPane(int, QWidget*) {}

int32_t sysSetWndProc(int32_t, int32_t) { return 0; }
