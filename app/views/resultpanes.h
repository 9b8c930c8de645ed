// The two result panes of the main window and the one routine that
// arranges the whole window again. Pane 0 is the query-results pane of the
// left column (ReportList under its strip ReportPic), shown with the View
// menu's switch; pane 1 is the second results list MReportList with its
// header MReportPic, shown in the right area in place of the record grid
// while result mode is on.
#pragma once

#include <cstdint>
#include <string>

// Shows or hides pane 0: the ticks of Reports item 1 and View item 2,
// ViewQueryRes, pane 0's title (text 1215 line 1, kind "rep") when shown,
// the visibility of ReportList and ReportPic; then, unless noArrange, the
// whole window is arranged.
void frSetReport(int16_t& show, int16_t& noArrange);

// Switches result mode. The same on value as now does nothing (also when
// listOnly differs). Off clears the query toolbar's shown flag; on sets
// ResultListOnly and FormAreaHidden to (listOnly = 1). Then the whole
// window is arranged.
void frSetResultMode(int16_t& on, int32_t& listOnly);

// Keeps title and kind of a pane (0, any other: 1). Pane 0 is painted by a
// pane layout run; pane 1's header is painted at once as a strip across
// the screen in (240, 240, 240), the totals box taking that colour, with no
// layout run.
void frSetResultTitle(int32_t pane, std::string& title, std::string& kind);

// Arranges the whole main window (nothing when skip): the pane layout, the
// form area, the main toolbar by ViewToolbar, the logo strip below it, the
// calculation-error sign at the window's top right, the visible rows of
// both result lists (scrolled to the top) and the rich-text bar.
void frArrangeMain(int16_t& skip);

// While a PaneLayoutHold lives and the main window is not shown yet, the
// pane layout waits (frArrangeMain, the result title and the status labels
// lay nothing out): the window's show arranges the panes once
// (MainForm::showEvent), so the start does not first arrange them for the
// hidden window as it opens its database.
class PaneLayoutHold {
public:
    PaneLayoutHold();
    ~PaneLayoutHold();
    PaneLayoutHold(const PaneLayoutHold&) = delete;
    PaneLayoutHold& operator=(const PaneLayoutHold&) = delete;
};
// True while a hold lives and the main window is hidden.
bool frPaneLayoutHeld();

// Registers frArrangeMain as the form runtime's arrangeMain.
void viewsInstallPaneHooks();
