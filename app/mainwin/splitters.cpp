// The main window's pane splitters (see splitters.h).
#include "mainwin/splitters.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <string>

#include "core/partext.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "sheets/rowfill.h"
#include "ui/geometry.h"
#include "views/panelayout.h"
#include "views/panestate.h"
#include "views/resultpanes.h"

namespace {

// The drag of a bar.
struct BarDrag {
    int bar = -1;  // -1: none held
    int pressX = 0, pressY = 0;
    int32_t startSize = 0;
    int64_t lastMove = -1000;
    bool busy = false;
};
BarDrag gBar;

// The drag of the folder column's handle.
struct HandleDrag {
    bool active = false;
    int pressX = 0;
    int32_t startWidth = 0;
};
HandleDrag gHandle;

int64_t steadyMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// The panes again with the bars kept, then the form area.
void relayoutHeld(MainForm& m) {
    int16_t drag = -1;
    frLayoutPanes(drag);
    frLayoutArea(m, 0);
}

}  // namespace

std::function<int64_t()>& mwSplitterClock() {
    static std::function<int64_t()> clock = steadyMs;
    return clock;
}

void mwSplitterPress(int bar, int x, int y) {
    gBar = BarDrag{};
    gBar.bar = bar;
    gBar.pressX = x;
    gBar.pressY = y;
    switch (bar) {
    case 0: gBar.startSize = TreePaneHeight = TreePaneHeightShown; break;
    // The column starts from the width it shows too: a preferred width
    // below the layout's minimum would otherwise swallow the first part of
    // the drag.
    case 1: gBar.startSize = TreeColumnWidth = TreeColumnWidthShown; break;
    case 2: gBar.startSize = LowerPaneHeight = LowerPaneHeightShown; break;
    case 3: gBar.startSize = RightPaneWidth = RightPaneWidthShown; break;
    default: break;
    }
}

bool mwSplitterMove(MainForm& m, int bar, int button, int x, int y) {
    if (button != 1 || gBar.bar < 0 || bar != gBar.bar) return false;
    const int64_t now = mwSplitterClock()();
    if (gBar.busy || now - gBar.lastMove < kSplitterMoveGapMs) return false;
    gBar.lastMove = now;
    gBar.busy = true;
    struct Done {
        ~Done() { gBar.busy = false; }
    } done;
    const int dx = x - gBar.pressX, dy = y - gBar.pressY;
    if (std::abs(dx) <= TwipsPerPixelX && std::abs(dy) <= TwipsPerPixelY) return false;
    switch (bar) {
    case 0:
        TreePaneHeight = gBar.startSize + dy;
        if (!m.ReportList.isHidden()) grRefreshRows(m.ReportList, false);
        break;
    case 1: TreeColumnWidth = gBar.startSize + dx; break;
    case 2:
        LowerPaneHeight = gBar.startSize - dy;
        if (FormRec* form = frHostForm(m)) ParSet(form->props, "h_for_mainform", std::to_string(LowerPaneHeight));
        break;
    case 3: RightPaneWidth = gBar.startSize - dx; break;
    default: break;
    }
    relayoutHeld(m);
    // Window events that came meanwhile run now; moves among them find the
    // busy flag and return at once.
    QCoreApplication::processEvents();
    return true;
}

void mwSplitterRelease(int bar) {
    if (bar != gBar.bar) return;
    gBar.bar = -1;
    int16_t drag = 0;
    frLayoutPanes(drag);
    // The side-by-side width is kept with the database (view_formwidth).
    if (bar == 3) Head.formWidth = RightPaneWidth;
}

bool mwSplitterActive() { return gBar.bar >= 0; }

void mwFormTreePress(MainForm& m, int x) {
    gHandle.active = true;
    gHandle.pressX = x;
    gHandle.startWidth = m.MainList.Width();
}

bool mwFormTreeMove(MainForm& m, int button, int x) {
    if (button != 1 || !gHandle.active) return false;
    int32_t w = gHandle.startWidth + (x - gHandle.pressX);
    if (w < 0) w = 0;
    if (w >= uiPxToTwips(m.width()) - 1000) return false;
    // A column too narrow to use hides the tree.
    if (w < 200) w = 0;
    TreeColumnWidth = w;
    relayoutHeld(m);
    return true;
}

void mwFormTreeRelease(MainForm& m) {
    TreeColumnWidth = m.MainList.Width();
    int16_t skip = 0;
    frArrangeMain(skip);
    gHandle.active = false;
}
