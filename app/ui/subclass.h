// Filters in front of the event handling of the program's windows.
//
// Wheel routing: a window hooked with sysWheelHook hands every wheel turn it
// receives (also those its child controls pass on) to sysWheelRoute, which
// steps the scroll bar of the view the window belongs to. The turn is
// consumed there. The views register their routes when they load.
//
// Context-menu suppression: a control registered with sysNoContextMenuOn
// under a slot number (0 to 60000) loses its context menu, unless the slot
// lies in 20001 to 29999.
//
// The web-pane filter and the restoring of its window procedure have nothing
// to filter here; they keep their names and do nothing.
#pragma once

#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <cstdint>
#include <functional>

// One route of wheel turns to a scroll bar.
struct WheelRoute {
    // True when this route takes turns received by the given window.
    std::function<bool(QWidget* receiver)> matches;
    // The bar to step, chosen when the turn arrives (nullptr: nothing moves).
    std::function<QScrollBar*()> bar;
    // When set, the focus goes back to this widget after the bar was stepped.
    QPointer<QWidget> refocus;
};

// Rank of the routes: the first matching rank wins.
inline constexpr int kWheelMainFormArea = 1;
inline constexpr int kWheelPrintPreview = 2;
inline constexpr int kWheelReportEditor = 3;
inline constexpr int kWheelWelcome = 4;

// Sets (or with an empty route clears) the route of a rank.
void sysWheelSetRoute(int rank, WheelRoute route);
void sysWheelClearRoute(int rank);

// Starts routing the wheel turns received by a window (once per window).
void sysWheelHook(QWidget* window);
// Stops it (nothing when the window is not hooked).
void sysWheelUnhook(QWidget* window);
// Steps the bar of the first route that matches the receiving window.
void sysWheelRoute(QWidget* receiver, int delta);
// Steps a bar floor(|delta| / 60) + 1 times by one against the sign of
// delta (a turn away from the user lowers the value); a step that would leave
// the bar's range is refused, the remaining steps are still tried.
void sysWheelScrollBar(QScrollBar* bar, int delta);

inline constexpr int kContextMenuSlots = 60001;
// Registers a control under a slot: its context menu is suppressed unless the
// slot is in 20001..29999. A taken slot (or a slot outside 0..60000) is left
// as it is.
void sysNoContextMenuOn(QWidget* control, int slot);
// Frees a slot and gives the control its context menu back (nothing when the
// slot is free).
void sysNoContextMenuOff(QWidget* control, int slot);

// Nothing to filter in web panes here: no-ops.
void sysHookBrowserPane(int pane, QWidget* browser);
// Gives back nothing; returns 0.
int32_t sysSetWndProc(int32_t window, int32_t procedure);
