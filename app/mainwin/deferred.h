// The main window's deferred work: requests that cannot be carried out at
// the moment they are made (a script that must not close its own database,
// a menu handler running while its popup is open, a grid event) leave a
// value in a window member or a global, and the 10 ms tick performs them
// once the requester has returned to the event loop. The same tick drives
// the rolling progress while the server blocks, polls the user tool bars'
// hotkeys, ends a record drag whose button was released outside the grid
// and clears hover highlights the pointer has left.
//
// Every request is cleared before it runs, so a failing or re-entering one
// is never repeated; a request that cannot be served yet waits unchanged.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

// Set while the server blocks its clients (the network notices "blc" and
// "ubl"); the no-database state clears it.
extern bool ServerBlocked;

// What the deferred tick asks of the window system and of the handlers
// beside it. Tests replace them.
struct DeferredHooks {
    // True while the database properties window is shown. Default: the
    // folder commands' propertiesShown.
    std::function<bool()> propertiesShown;
    // True while the left mouse button is held. Default: the application's
    // mouse buttons.
    std::function<bool()> leftButtonDown;
    // The widget under the pointer (nullptr none). Default: widgetAt of the
    // cursor's position.
    std::function<QWidget*()> widgetUnderPointer;
    // The pointer has left the folder tree: its stale press point is
    // forgotten. Default: TreePressX and TreePressY become kTreePressNone.
    std::function<void()> treePointerLeft;
};
DeferredHooks& deferredHooks();
void deferredHooksReset();

// The tick counter (ticks in which the properties window was not shown).
extern int32_t DeferredTickCount;

// The hotkey code of the keyboard: the first virtual-key code 0..255 with a
// name in KeyNameTable that was pressed since the last ask (held or already
// let go; a held key counts once per press), plus 256 when Shift and 2048
// when Ctrl was held at that press (Alt counts for nothing). With no such
// press: 256 while Shift is held, 2048 while Ctrl is held, else 0.
int16_t mwReadHotkeyCode();

// One tick of the deferred work. A pending record operation 2 runs the
// user operation whose index (decimal text) the record menu's handler left
// in the data of mnuRecUserOp item 0.
void mwDeferredTick();
