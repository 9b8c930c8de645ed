// Result panes, result mode and the full arrangement of the main window.
#include "views/resultpanes.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/textable.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "grids/gridview.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "views/panelayout.h"
#include "views/panestate.h"
#include "views/strips.h"

namespace {

// Switches the two result panes, titles them and arranges the main window around them. The
// switching routines record the new state in shared globals before they call frArrangeMain, so
// that state is in place when the window is laid out. Titles take a shorter path: pane 0 runs only
// the pane layout, while pane 1's header is painted directly. This counter of living
// PaneLayoutHold objects makes frArrangeMain and pane 0's title wait while the main window is
// hidden; holds may nest.
int gPaneLayoutHolds = 0;

constexpr int32_t kResultHeaderColour = uiRGB(240, 240, 240);

void resultTick(MenuArray* menu, int index, bool on) {
    if (!menu) return;
    QAction& item = menu->Item(index);
    // A tick shows only on a checkable QAction, so this comes before setChecked.
    item.setCheckable(true);
    item.setChecked(on);
}

}  // namespace

void frSetReport(int16_t& show, int16_t& noArrange) {
    const MainSurface& s = mainSurface();
    resultTick(s.mnuRepM, 1, show != 0);
    resultTick(s.mnuView2, 2, show != 0);
    ViewQueryRes = show;
    // The switch is kept with the database's properties.
    Head.viewQueryRes = show != 0 ? -1 : 0;
    // Setting the title already runs the pane layout unless it is held, so noArrange spares only
    // the full arrangement below.
    if (show) {
        std::string title = txtGet(1215, 1);
        std::string kind = "rep";
        frSetResultTitle(0, title, kind);
    }
    if (s.ReportList) s.ReportList->SetVisible(show != 0);
    if (s.ReportPic) s.ReportPic->SetVisible(show != 0);
    if (!noArrange) {
        int16_t skip = 0;
        frArrangeMain(skip);
    }
}

void frSetResultMode(int16_t& on, int32_t& listOnly) {
    // Compared as truth values: a request of 1 matches the stored -1 and arranges nothing again.
    if ((on != 0) == (ResultMode != 0)) return;
    ResultMode = on ? -1 : 0;
    if (!on) {
        QueryToolbarShown = 0;
    } else {
        // Exactly 1 means list only; -1 does not. Switching off leaves these three flags as they
        // were.
        ResultListOnly = listOnly == 1 ? -1 : 0;
        FormAreaHidden = ResultListOnly;
        MainListOnly = FormAreaHidden;
    }
    int16_t skip = 0;
    frArrangeMain(skip);
}

void frSetResultTitle(int32_t pane, std::string& title, std::string& kind) {
    if (pane == 0) {
        ResultPaneTitle[0] = title;
        ResultPaneKind[0] = kind;
        int16_t drag = 0;
        if (!frPaneLayoutHeld()) frLayoutPanes(drag);
        return;
    }
    ResultPaneTitle[1] = title;
    ResultPaneKind[1] = kind;
    const MainSurface& s = mainSurface();
    if (!s.MReportPic) return;
    PicBox& pic = *s.MReportPic;
    const int32_t screenW = uiScreenWidthTwips();
    const int32_t savedWidth = pic.Width();
    // The box is as wide as the screen only while the strip is painted; its laid-out width comes
    // back right after.
    pic.SetWidth(screenW);
    frPaintStrip(pic, pic.Height(), screenW, kResultHeaderColour, ResultPaneTitle[1], ResultPaneKind[1], 0,
                 "", -1, 0);
    pic.SetWidth(savedWidth);
    if (s.RepTotalsText) s.RepTotalsText->SetBackColor(kResultHeaderColour);
}

PaneLayoutHold::PaneLayoutHold() { ++gPaneLayoutHolds; }

PaneLayoutHold::~PaneLayoutHold() { --gPaneLayoutHolds; }

bool frPaneLayoutHeld() {
    const QWidget* window = mainSurface().mainWindow;
    // A living hold has no effect without a main window or once that window is visible.
    return gPaneLayoutHolds > 0 && window && !window->isVisible();
}

void frArrangeMain(int16_t& skip) {
    if (skip || frPaneLayoutHeld()) return;
    int16_t drag = 0;
    frLayoutPanes(drag);
    HostForm* host = frMainHost();
    if (host) frLayoutArea(*host, 0);
    const MainSurface& s = mainSurface();
    if (s.ubPic0) s.ubPic0->SetVisible(ViewToolbar != 0);
    // isHidden tests the strip's own state, so it is also placed while its window is not shown
    // yet.
    if (s.UpLogo && !s.UpLogo->isHidden())
        s.UpLogo->move(0, s.ubPic0 ? s.ubPic0->height() : 0);
    if (s.ccErrPic) {
        QWidget& sign = s.ccErrPic->widget();
        // With a window 1200 pixels wide and a sign of 40, the sign's left is 1160.
        sign.move(sign.window()->frameGeometry().width() - sign.width(), 0);
    }
    if (s.ReportList) grRefreshRows(*s.ReportList, true);
    if (s.MReportList) grRefreshRows(*s.MReportList, true);
    if (host) formHooks().rtfPlaceBar(*host);
}

void viewsInstallPaneHooks() {
    // The hook takes skip by value; its own copy serves as the variable that frArrangeMain's
    // reference needs.
    formHooks().arrangeMain = [](int16_t skip) { frArrangeMain(skip); };
}
