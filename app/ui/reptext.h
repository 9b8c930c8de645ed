// Text on drawing surfaces: measuring one line, drawing a text at a place
// with left, centre or right alignment (and the comment style of the
// report layouts), and laying a text out word-wrapped inside a box. Every
// window that paints text on a picture box, and later the report pages,
// share these routines, so their rules are part of the contract: positions
// and sizes are twips, and measures use the screen's twips per pixel.
//
// The wrapped layout here covers the text case for the item settings a
// parameter string carries (margins, line spacing, variable width and
// height); the item font, a separate measuring printer and records split
// over pages belong to the report layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class PicBox;

// True while the report area editor paints the areas outside the one in
// edit: the comment style and wrapped texts turn grey.
extern bool repInEditorPaint;

// Result of the last wrapped layout: its widest line and the height it
// used, in twips. repDrawTextLine grows repWrapWidth.
extern int32_t repWrapWidth;
extern int32_t repWrapHeight;

// Alignment codes of repDrawText.
inline constexpr int16_t kRepAlignLeft = 0;
inline constexpr int16_t kRepAlignCentre = 1;
inline constexpr int16_t kRepAlignCentre2 = 200;
inline constexpr int16_t kRepAlignRight = 100;

// Width and height in whole twips of text drawn as one line in the
// surface's font (width of the whole text, height of the font's line).
// Without a surface (nullptr), or when the twips overflow, the estimate is
// 16 pixels per character wide and 16 pixels high. Never fails.
void repTextExtent(const PicBox* surface, std::string_view text, int32_t& width, int32_t& height);

// Draws text on the surface at (x, y) in its current font:
// - a text holding CR LF is drawn line under line, each line by this
//   routine at the same x with the same style, colour and alignment, the
//   next line's y grown by the line's height; an empty line counts as one
//   blank. A lone CR or LF does not split (it shows as a blank).
// - alignment 0: left at x; 1 or 200: centred across the surface's whole
//   width, offset by x; 100: right edge 5 pixels inside the surface's right
//   border, offset by x. Any other code is left.
// - style "comm" (exactly): the fore colour becomes black (grey 150 while
//   repInEditorPaint) and stays so; a filled box (255, 200, 200) (230 grey
//   while repInEditorPaint) of the text's extent is drawn at (x, y) first.
// - colour -1 keeps the fore colour; any other colour is used for this call
//   only.
// The current position is left below the last line printed.
void repDrawText(PicBox& surface, double x, double y, std::string_view text, std::string_view style,
                 int32_t colour, int16_t alignment);

// The surface's width of text in twips.
double repTextWidth(const PicBox& surface, std::string_view text);
// Every tab becomes one blank (the length is kept).
std::string repTabsToBlanks(std::string text);

// Draws one line of a wrapped layout with its top at y inside a box that
// starts at x and is boxWidth wide: alignment 0 left, 1 right, 2 centred,
// 3 justified (a paragraph's last line left); other codes draw nothing. A
// line that is empty or all blanks is skipped. Grows repWrapWidth by the
// line's width; with measure set nothing is drawn.
void repDrawTextLine(PicBox& target, std::string_view line, int16_t alignment, double x, double y,
                     double boxWidth, bool lastLine, bool measure);

// Lays text out word-wrapped in the box (x, y, width, height) of target and
// draws it in colour (grey 150 while repInEditorPaint; the fore colour stays
// so) with the alignment of repDrawTextLine; with measure set nothing is
// drawn. Paragraphs end at CR LF; a paragraph wider than the box breaks at
// its last blank that fits (a longer word is cut); the first line always
// shows, the next ones only while they fit in the height. params: the
// item's parameter string (margin0..margin3 in twips, linespace, varx and
// vary "1" for a variable width or height); an empty string means no
// margins and single spacing. Result: (widest line, height used), also in
// repWrapWidth and repWrapHeight; (0, 0) for an empty text, a box narrower
// than "aaa" or a line that would come out empty.
std::pair<int32_t, int32_t> repDrawWrappedText(PicBox& target, std::string_view params, double x,
                                               double y, double width, double height,
                                               std::string_view text, int16_t alignment,
                                               int32_t colour, bool measure);
