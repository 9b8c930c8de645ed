// Where the controls of the folder and record chooser go: a pure
// computation over the window's client size and what the chooser shows, so
// that the window only applies the result. All sizes are twips.
#pragma once

#include <cstdint>

// A control's rectangle in twips.
struct TwipRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipRect&) const = default;
};

// The controls the layout moves, at their design places; the window passes
// the current places (sizes that the layout keeps are read from here).
struct ChooserPlaces {
    TwipRect tree{120, 600, 3135, 3855};
    TwipRect grid{3360, 1320, 4575, 3495};
    TwipRect comment{120, 120, 7815, 375};
    TwipRect queryLab{3360, 600, 1545, 195};
    TwipRect queryText{5640, 600, 2295, 285};
    TwipRect newRec{3000, 4920, 2295, 375};
    TwipRect newRoot{4080, 4920, 1215, 375};
    TwipRect ok{5400, 4920, 1215, 375};
    TwipRect cancel{6720, 4920, 1215, 375};
    bool operator==(const ChooserPlaces&) const = default;
};

// What the layout depends on besides the places.
struct ChooserShown {
    bool recordMode = false;
    bool treeHidden = false;     // record mode only
    bool queryShown = false;     // record mode only
    bool commentShown = false;   // record mode only
    bool queryLabEmpty = false;  // QueryLab's caption is ""
};

// The tree's width in record mode.
inline constexpr int32_t kChooserTreeWidth = 3000;

// Lays the chooser out for a client area of width x height twips, moving
// the controls in places. Record mode: tree (width 3000) and grid side by
// side under the comment line, the quick search above the grid, the grid's
// bottom level with the tree's, OK, Cancel and the new-record button 100
// below, right-aligned with the grid; the grid keeps a width of at least
// 200 and the tree a height of at least 200. Folder mode: the tree at top
// 120 fills the width less 125 (never below 0) with OK and Cancel under it
// and the new-folder button left of OK. The comment line never moves.
void choLayout(ChooserPlaces& places, const ChooserShown& shown, int32_t width, int32_t height);
