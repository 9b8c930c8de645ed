// The folder views' share of the main window's view state.
#include "views/panestate.h"

#include "forms/formglobals.h"
#include "ui/geometry.h"

int16_t QueryToolbarShown = 0;
std::array<std::string, 2> ResultPaneTitle;
std::array<std::string, 2> ResultPaneKind;

int32_t TreeColumnWidth = 0;
int32_t TreeColumnWidthShown = 0;
int32_t TreePaneHeight = 0;
int32_t TreePaneHeightShown = 0;
// A reference without storage of its own: a write under either name changes both.
int32_t& LowerPaneHeight = FormPaneHeight;
int32_t LowerPaneHeightShown = 0;
int32_t RightPaneWidth = 2500;
int32_t RightPaneWidthShown = 0;
bool PaneSizesChecked = false;
int32_t InfoTitleWidth = 0;

// These constants are visible to other files only through the header's extern declarations; const
// alone would keep them local.
const int32_t HeaderStripHeight = 44 * TwipsPerPixelY;
const int32_t TabStripPixels = 25;
const int32_t ResultStripHeight = 325;
const int32_t HSplitterHeight = 100;
const int32_t VSplitterWidth = 100;

// Only an exact 0 is replaced: 1800 stays 1800, and a negative width passes through.
void frInitRightPaneWidth(int32_t storedFormWidth) {
    RightPaneWidth = storedFormWidth == 0 ? 2500 : storedFormWidth;
}

namespace {
// Both hooks get a callable body because calling an empty std::function throws.
ViewsPaneHooks makePaneHooks() {
    ViewsPaneHooks h;
    h.rootShowsPage = [] { return false; };
    h.drawRootChart = [] {};
    return h;
}
ViewsPaneHooks gPaneHooks = makePaneHooks();
}  // namespace

ViewsPaneHooks& viewsPaneHooks() { return gPaneHooks; }
// Assigns in place, so references already handed out see the defaults.
void viewsPaneHooksReset() { gPaneHooks = makePaneHooks(); }
