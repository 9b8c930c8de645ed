// The main window's pane splitters: the bars DragPic 0..3 between the panes
// and the folder column's handle FormTreePic, which turn a drag into new
// pane sizes and lay the panes out again (frLayoutPanes, frLayoutArea).
//
//   bar 0  the folder tree's height above the results pane (north-south)
//   bar 1  the folder column's width (west-east)
//   bar 2  the form area's height below the record list, kept as the form's
//          h_for_mainform (north-south)
//   bar 3  the form area's width beside the record list (west-east)
//
// A drag relays out at most once per kSplitterMoveGapMs, never while one
// relayout runs, and not before the pointer left the pixel it was pressed
// on; the bars stay where they are during the drag and move on release.
// Points are twips in the bar (or handle) pressed.
#pragma once

#include <cstdint>
#include <functional>

class MainForm;

inline constexpr int kSplitterMoveGapMs = 10;

// The clock of the throttle: milliseconds of a monotonic clock. Tests
// replace it.
std::function<int64_t()>& mwSplitterClock();

// The left button went down on bar (0..3) at (x, y): the drag starts from
// the size the bar changes (the requested size first set to the one shown).
void mwSplitterPress(int bar, int x, int y);
// The pointer moved on the bar held (button 1 left): the new size and a
// relayout with the bars kept. True when the panes were laid out.
bool mwSplitterMove(MainForm& m, int bar, int button, int x, int y);
// The bar was let go: the panes are laid out with the bars moved.
void mwSplitterRelease(int bar);
// True while a bar is held.
bool mwSplitterActive();

// The folder column's handle: a press keeps x and the tree's width; a move
// with the left button sets the column's width (below 0 as 0; under 200
// twips the tree hides, width 0) unless the width reaches the main window's
// width less 1000 twips (ignored); the release keeps the width the layout
// gave the tree and arranges the window.
void mwFormTreePress(MainForm& m, int x);
bool mwFormTreeMove(MainForm& m, int button, int x);
void mwFormTreeRelease(MainForm& m);

// The handle's place and size (twips) at the window's left.
inline constexpr int kFormTreeLeft = 2520, kFormTreeTop = 4440;
inline constexpr int kFormTreeWidth = 375, kFormTreeHeight = 735;
