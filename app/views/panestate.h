// The pane layout's share of the main window's view state (the rest is
// views/viewstate.h): the preferred and shown pane sizes the splitter bars
// change, the fixed strip and bar sizes, the titles of the
// two result panes, and the hooks through which the pane layout reaches
// the folder views built later. All flags are -1 (true) or 0 (false).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "views/viewstate.h"

// A rectangle of the pane layout, in twips; Visible is -1 or 0.
struct PaneRect {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    int16_t Visible = 0;
    bool operator==(const PaneRect&) const = default;
};

// The View menu's switches, result mode and the layout flags are the
// view state's (views/viewstate.h).
// User toolbar 2 (query results) may show.
extern int16_t QueryToolbarShown;
// Title and kind word ("rep" query, "find" find results) of result pane 0
// (left column) and 1 (right area); the kind is the strip's icon code.
extern std::array<std::string, 2> ResultPaneTitle;
extern std::array<std::string, 2> ResultPaneKind;

// Preferred pane sizes (twips) the splitter bars set, and the values the
// last layout really used; a splitter drag starts from the shown value.
// The first three are kept in the options file between runs, the side by
// side width with the database (view_formwidth); the first layout of a
// shown window with a database replaces the ones a user could not work
// with (frCheckPaneSizes, views/panelayout.h).
extern int32_t TreeColumnWidth;      // 0: nothing stored
extern int32_t TreeColumnWidthShown;
extern int32_t TreePaneHeight;       // 0 becomes 4000 on every layout
extern int32_t TreePaneHeightShown;
// Stacked: the lower pane with its bar. The same variable as the form
// runtime's FormPaneHeight, which a form with its own pane height sets.
extern int32_t& LowerPaneHeight;
extern int32_t LowerPaneHeightShown;
extern int32_t RightPaneWidth;       // side by side: the right pane with its bar
extern int32_t RightPaneWidthShown;
// False until the preferred sizes have been checked against the shown
// window (cleared again when a database opens).
extern bool PaneSizesChecked;
// Width (twips) of the folder name on the folder strip, for its click areas.
extern int32_t InfoTitleWidth;

// Fixed sizes in twips (the tab strip's in pixels); the record bar's
// height is the form runtime's RecordBarHeight (forms/recbar.h).
extern const int32_t HeaderStripHeight;  // 44 pixels
extern const int32_t TabStripPixels;     // 25
extern const int32_t ResultStripHeight;  // 325
extern const int32_t HSplitterHeight;    // 100
extern const int32_t VSplitterWidth;     // 100

// RightPaneWidth from the database's stored form width (0 reads as 2500).
void frInitRightPaneWidth(int32_t storedFormWidth);

// What the pane layout needs of the folder views built later.
struct ViewsPaneHooks {
    // Whether the current folder shows its folder page instead of its
    // record list (the folder's view flag). Default: false.
    std::function<bool()> rootShowsPage;
    // Redraws the chart of a chart folder's page. Default: nothing.
    std::function<void()> drawRootChart;
};
ViewsPaneHooks& viewsPaneHooks();
void viewsPaneHooksReset();
