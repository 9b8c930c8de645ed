// The main window's pane layout: from the client size, the view flags, the
// current folder's settings and the preferred pane sizes, where the left
// column (folder tree, query-results pane), the splitter bars, the right
// area (record list and form area in one of three arrangements, or the
// folder page) and the bottom strips go.
//
// frPlanPanes is the whole computation without widgets: it gives the
// placements in the order they are made, and the calls to make between
// them. frLayoutPanes gathers the inputs from the main window's surface
// and the view state, plans and applies the plan.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "views/panestate.h"

// The controls the layout places, as mainSurface() names them.
enum class PaneCtl : uint8_t {
    scanPic, MainStatus, MainList, TreeWB, ReportList, ReportPic, DragPic0, DragPic1, DragPic2,
    DragPic3, RootInfPic, RecNLab, ubPic0, ubPic1, ubPic2, MainGrid, MReportList, MReportPic,
    RefreshRepButt0, BackPic, BackLinePic1, RecordBarPic, RecInfoLab, RecRefreshLab, FormsSwitch,
    RootsPic, RootWB, RootChartPic, xCal, xDates, NotifyPic, StatusLab2, StatusLab1, StatusLab0, PleaseWaitPic,
    RecNavBar, Count
};

// The calls the layout makes between placements.
enum class PaneCall : uint8_t {
    None,
    PaintReportPic,      // the results pane's title strip (after ReportPic moved)
    RefreshMainGrid,     // visible rows of MainGrid, then of MReportList
    RefreshMReportList,
    RedrawFormsSwitch,   // the page tabs for the record shown
    DrawRecordBar,       // the record bar, painted again at its new width
    DrawRootChart,       // a chart folder's chart
    DrawRootPanel,       // the folder page
    RepaintWidenedStrips,  // tool bars and the folder strip wider than drawn
    StatusTick,          // the status message
    PlaceDebugConsole,   // the minimised debug console, last
};

// One placement or call. Parts of the geometry not given are kept; sizes
// are the computed values (a negative one reaches the widget as 0).
struct PaneStep {
    PaneCtl ctl = PaneCtl::Count;
    PaneCall call = PaneCall::None;
    std::optional<double> left, top, width, height;
    std::optional<bool> visible;
    bool toFront = false;
};

// What the layout reads. Sizes are twips.
struct PaneInputs {
    int32_t clientW = 0, clientH = 0;   // the window's inside
    int32_t topOffset = 0;              // bars above the panes
    int32_t statusH = 0;                // the status bar when shown
    bool noDatabase = false;
    bool viewFolders = true, viewRecords = true, viewQueryRes = false, viewStatusBar = true;
    bool rootShowsPage = false, resultMode = false, resultListOnly = false;
    bool formAreaHidden = false, folderToolbarShown = false, queryToolbarShown = false;
    bool treeWebView = false;           // treeview_wb reads above 0
    int32_t contentType = 0;            // root_content_type
    int32_t layoutSplit = 0;            // root_layout_split
    bool showDates = false;             // xcal_showdates is 1
    int32_t treeColumnWidth = 0, treePaneHeight = 0, lowerPaneHeight = 0, rightPaneWidth = 2500;
    bool drag = false;
    // Sizes and states of controls the steps read.
    int32_t scanPicH = 0, recNLabW = 0, refreshButtW = 0, recInfoLabW = 0, recInfoLabH = 0;
    int32_t recNavBarW = 0, recNavBarH = 0;   // the record bar's navigation
    int32_t recRefreshLabW = 0, xDatesW = 0, notifyW = 0, notifyH = 0, statusLab2W = 0;
    int32_t mainStatusH = 0;
    // The network-mode and user labels of the status bar (the user's is
    // hidden without a logged-in name).
    int32_t statusLab0W = 0, statusLab1W = 0;
    bool statusLab1Shown = false;
    bool refreshButtVisible = false, recordBarVisible = true, notifyVisible = false;
};

// The plan: the steps in order, the rectangles worked out, and the layout
// state to keep.
struct PanePlan {
    std::vector<PaneStep> steps;
    bool stopped = false;   // no database: nothing placed
    PaneRect column, tree, results, right, list, form, page;
    int16_t arrangement = 0;   // 0 list above, 1 form above, 2 side by side
    int32_t treePaneHeight = 0;
    std::optional<int32_t> treePaneHeightShown, lowerPaneHeightShown, rightPaneWidthShown;
    int32_t reportStripWidth = 0;   // width the results strip is painted
    // The geometry and visibility control ends with (parts never set stay
    // empty).
    PaneStep endState(PaneCtl ctl) const;
    // True when the plan makes the call.
    bool calls(PaneCall call) const;
};

// The layout computed from in (no widgets touched).
PanePlan frPlanPanes(const PaneInputs& in);

// The preferred pane sizes (twips) as the layout reads them.
struct PaneSizes {
    int32_t treeColumnWidth = 0, treePaneHeight = 0, lowerPaneHeight = 0, rightPaneWidth = 0;
    bool operator==(const PaneSizes&) const = default;
};

// The room the preferred sizes are checked against (twips).
struct PaneRoom {
    int32_t clientW = 0;        // the window's inside
    int32_t columnH = 0;        // the left column's (and the right area's) height
    int32_t formHeight = 0;     // design height of the form the form pane shows; 0 none
    int32_t formWidth = 0;      // design width of that form; 0 none
};

// The sizes to lay out with: each stored size that leaves every pane it
// divides at least its usable minimum is kept, any other (nothing stored,
// a pane hidden or too small to use) is replaced by its default. Defaults:
// a column of 240 pixels (at most a third of the window); the tree pane
// 0 (the layout's own 4000); the lower pane the form's design height +
// 1000 (half the area without a form), leaving the list at least two
// fifths of the area; the side-by-side pane the form's design width with
// its bar and scroll bar (half the right area without a form), leaving the
// list at least two fifths of the right area. The side-by-side pane is
// usable from 320 pixels, where the record bar still names the record and
// shows its state whole.
PaneSizes frUsablePaneSizes(const PaneSizes& stored, const PaneRoom& room);

// What the last check of the preferred sizes started from and gave, so a
// size replaced in a small window comes back when the window grows again.
struct PaneSizeWish {
    PaneSizes wanted, given;
    bool valid = false;
};

// frUsablePaneSizes for the preferred sizes current, where a size still as
// the last check (wish) gave it is checked from the size wanted before that
// check instead: shrinking the window and enlarging it again gives the
// user's column and panes back, a size set since (a dragged bar) is taken
// as the new wish. wish is updated.
PaneSizes frRecheckPaneSizes(const PaneSizes& current, const PaneRoom& room, PaneSizeWish& wish);

// The side-by-side pane (with its bar, twips) that shows a form of
// formWidth whole beside the list, its margins and vertical scroll bar
// counted, as far as a right area of rightW lets the list keep its usable
// width (two fifths of the area, at least a usable pane): current when that
// is already as wide, or when no form is shown (formWidth 0).
int32_t frFormBesideWidth(int32_t current, int32_t formWidth, int32_t rightW);

// Once per shown window and database: replaces the preferred sizes the
// user could not work with (frUsablePaneSizes with the main window's client
// size, top bars and status bar, and the height of the form shown, else of
// the tallest form) and sets PaneSizesChecked. Nothing while no database is
// open or the client area is not shown.
void frCheckPaneSizes();

// Lays the main window's panes out: inputs from mainSurface(), the view
// state and the current folder (RootNow), the plan applied in order, the
// preferred and shown sizes written back. The first layout of a shown
// window checks the preferred sizes first (frCheckPaneSizes). drag is true
// while a splitter bar is dragged (the bars are then not moved).
void frLayoutPanes(int16_t& drag);
