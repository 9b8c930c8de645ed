// The script editor's line list: how each script line is turned into its
// row (line number with the C/B letters, icon, indented display text,
// colours, hidden rows and the one-line summary on the head of a collapsed
// block), the list's set-up, and the structure check run before a script is
// stored. Display only: nothing here changes the lines.
#pragma once

#include <cstdint>
#include <string>

#include "actions/scriptlines.h"

class Grid;

// Model colours (red + 256 green + 65536 blue) of the list.
constexpr int32_t swRGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }
inline constexpr int32_t kLineNumberBack = swRGB(255, 255, 200);
inline constexpr int32_t kLineSelectionBack = swRGB(200, 200, 255);
inline constexpr int32_t kLineBlockFore = swRGB(0, 0, 240);
inline constexpr int32_t kLineCommentFore = swRGB(0, 140, 0);
inline constexpr int32_t kLineCommentBack = swRGB(240, 240, 240);
inline constexpr int32_t kLineJumpFore = swRGB(0, 150, 0);
inline constexpr int32_t kLineOffFore = swRGB(190, 190, 190);
inline constexpr int32_t kLineWhite = swRGB(255, 255, 255);
inline constexpr int32_t kDebugLineBack = swRGB(255, 150, 150);
// The margin's marks: a breakpoint's number on red, the stopped line's
// number on amber (both in white or black bold type).
inline constexpr int32_t kBreakpointBack = swRGB(200, 30, 30);
inline constexpr int32_t kDebugStopMarkBack = swRGB(255, 190, 0);

// Everything one row of the list shows for a line.
struct LineRow {
    std::string number;     // column 0: "7", "7C" (switched off), "7B" (breakpoint)
    int32_t icon = 0;       // column 1: position (from 1) in the menu image list, 0 none
    std::string text;       // column 2: 2 x level blanks, then the display text
    bool hidden = false;    // the line's "hidden" property reads 1
    int32_t back = kLineWhite;
    int32_t fore = 0;
    bool underline = false; // the head of a collapsed block
    bool breakpoint = false; // an action line that stops the debugger
};

// The display text of line i of lines[0..count-1] without the indentation
// of its first line (continuation lines after each CR LF are indented by
// 2 x level blanks). Reads the catalog and the numbered texts; makes the
// icon of an action's category present in the menu image list.
std::string swLineDisplayText(const ScriptLines& lines, int32_t count, int32_t i);

// The whole row of line i (see LineRow).
LineRow swLineRow(const ScriptLines& lines, int32_t count, int32_t i);

// Fills row i + 1 of grid (set up by swSetupLineList, the row present) from
// line i: cells, hidden flag, text and background colours, underline; the
// number of a breakpoint's line white and bold on red in the margin.
// Returns the display text (as swLineDisplayText).
std::string ShowLine(Grid& grid, const ScriptLines& lines, int32_t count, int32_t i);

// Gives row i + 1 the height its text needs broken to the text column's
// width as shown now (the list breaks texts, see Grid::SetWrapText), at
// least the three text lines of every row. swFitLineHeights does it for
// every row, after the list's width changed.
void swFitLineHeight(Grid& grid, int32_t i);
void swFitLineHeights(Grid& grid);

// Sets the list up: a plain list three text lines high per row, the menu
// image list for the icon column, the selection (200,200,255) on black,
// the columns "num" (20 px), "icon" (20 px) and "text" (50 px, stretched)
// with (255,255,200) behind the first two, no header row, font "Courier";
// texts break to the list's width.
// The margin ("num") never takes the selection's colours, so that its
// marks show on the selected line too.
void swSetupLineList(Grid& grid);

// The structure check of a script: the first failure as the line to
// select and its message; line -1 and an empty message when the script
// passes.
struct ScriptCheckFailure {
    int32_t line = -1;
    std::string message;
};
// Passes, in order: jumps without their label (text 1789/1 with the jump's
// name; labels and jumps compare in lower case), branches at level 0
// (1785/3), an Else after an Else of its block (1785/2), an Else If after
// an Else (1781/5), openers without their closer (1781/1), a For Each closed
// by an End If (1781/6), an If closed by a Next Item (1781/7), closers with
// a level below 0 (1781/2).
ScriptCheckFailure swCheckScriptLines(const ScriptLines& lines, int32_t count);

// Marks row i + 1 as the line the debugger stopped at (stopped) or gives it
// back its own colours: the text on kDebugLineBack, the number bold on
// kDebugStopMarkBack. The selection's colours are kDebugLineBack too while
// the list shows a stop (debugView), so that the stopped line, which is
// the selected one, shows the stop colour and not the selection's.
void swMarkStoppedLine(Grid& grid, const ScriptLines& lines, int32_t count, int32_t i, bool stopped);
void swSetDebugSelection(Grid& grid, bool debugView);
