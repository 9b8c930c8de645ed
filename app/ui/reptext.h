// Text on drawing surfaces: measuring one line, drawing a text at a place
// with left, centre or right alignment (and the comment style of the
// report layouts), and laying a text out word-wrapped inside a box. Every
// window that paints text on a picture box, the report pages on screen
// pictures and on the printer, and the report area editor share these
// routines, so their rules are part of the contract: positions and sizes are
// twips, and every surface measures on its own device (a picture box: the
// screen's twips per pixel).
//
// The wrapped layout applies an item's parameter string (margins, line
// spacing, variable width and height, font), measures on the printer while
// a print run lays out for it, leaves out the lines of a record split over
// pages that fall outside the page's record zone, and draws a "{IMAGE}" text
// as a picture. What it reads of the print run comes through RepPrintRun and
// the printer and picture drawer through RepTextHooks, both set by the
// report layer.
//
// Each routine takes a DrawSurface; the PicBox forms keep the callers of
// picture boxes as they were (the box is wrapped in a PicBoxSurface for the
// call).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class DrawSurface;
class PicBox;

// What the layout reads of the print run under way (all clear outside one).
struct RepPrintRun {
    bool DrawingRecords = false;  // record rows are being drawn
    bool RecordSplit = false;     // the record drawn is split over page pieces
    double ZoneTop = 0;           // the page's record zone, twips
    double ZoneHeight = 0;
    bool PageTouched = false;     // set by every line printed
    bool PrinterAvailable = false;  // a printer (or a PDF file) to print on
    bool TargetIsPrinter = false;   // the layout is made for the printer
};
RepPrintRun& repPrintRun();

// Set by the report layer.
struct RepTextHooks {
    // The printer as a measuring surface (nullptr: no printer object).
    std::function<DrawSurface*()> printer;
    // Draws the picture of a stored-file value fitted into the box.
    std::function<void(DrawSurface& target, const std::string& fileValue, double x, double y,
                        double width, double height)>
        drawFieldPicture;
};
RepTextHooks& repTextHooks();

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
// surface's font (width of the whole text, height of the font's line),
// measured on the surface's own device. Without a surface (nullptr), or
// when it cannot measure or the twips overflow, the estimate is 16 screen
// pixels per character wide and 16 pixels high. Never fails.
void repTextExtent(const DrawSurface* surface, std::string_view text, int32_t& width, int32_t& height);
void repTextExtent(const PicBox* surface, std::string_view text, int32_t& width, int32_t& height);
void repTextExtent(std::nullptr_t, std::string_view text, int32_t& width, int32_t& height);

// The mouse position on the screen in screen twips.
void repCursorTwips(double& x, double& y);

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
void repDrawText(DrawSurface& surface, double x, double y, std::string_view text, std::string_view style,
                 int32_t colour, int16_t alignment);
void repDrawText(PicBox& surface, double x, double y, std::string_view text, std::string_view style,
                 int32_t colour, int16_t alignment);

// The surface's width of text in twips; a surface that cannot measure it
// gives the 37-character sample's width scaled to the text's length.
double repTextWidth(const DrawSurface& surface, std::string_view text);
double repTextWidth(const PicBox& surface, std::string_view text);
// Every tab becomes one blank (the length is kept).
std::string repTabsToBlanks(std::string text);

// Draws one line of a wrapped layout with its top at y inside a box that
// starts at x and is boxWidth wide: alignment 0 left, 1 right, 2 centred,
// 3 justified (a paragraph's last line left); other codes draw nothing. A
// line that is empty or all blanks is skipped. Grows repWrapWidth by the
// line's width; with measure set nothing is drawn. Widths are measured on
// the surface the last layout chose (the target when it has gone); a line
// that draws wider on the target than measured there, and wider than the
// box, is drawn in a font shrunk to the measured width and justified. While
// a split record is drawn, a line outside the page's record zone is left
// out. Every line printed sets PageTouched.
void repDrawTextLine(DrawSurface& target, std::string_view line, int16_t alignment, double x, double y,
                     double boxWidth, bool lastLine, bool measure);
void repDrawTextLine(PicBox& target, std::string_view line, int16_t alignment, double x, double y,
                     double boxWidth, bool lastLine, bool measure);

// Lays text out word-wrapped in the box (x, y, width, height) of target and
// draws it in colour (grey 150 while repInEditorPaint; the fore colour stays
// so) with the alignment of repDrawTextLine; with measure set nothing is
// drawn. Paragraphs end at CR LF; a paragraph wider than the box breaks at
// its last blank that fits (a longer word is cut); the first line always
// shows, the next ones only while they fit in the height. params: the
// item's parameter string (margin0..margin3 in twips, linespace, varx and
// vary "1" for a variable width or height, font applied to the target
// when the string has one); an empty string means no margins and single
// spacing.
// While RepPrintRun's printer flags are both set and the printer hook gives
// a surface, widths and the line height are measured on the printer (in
// the item's font too), so that a screen picture breaks its lines where
// the printout will. Result: (widest line, height used), also in
// repWrapWidth and repWrapHeight; (0, 0) for an empty text, a box narrower
// than "aaa" or a line that would come out empty.
//
// A text "{IMAGE}" + encoded stored-file value is drawn as that file's
// picture (drawFieldPicture) into the box, a square of its width when vary
// is 1; no margins or fonts apply. While a split record is drawn, a picture
// that keeps no more than half of itself inside the record zone is left
// out, else cut to the zone. Result: the picture's (width, height); (0, 0)
// when the text holds no stored-file value.
std::pair<int32_t, int32_t> repDrawWrappedText(DrawSurface& target, std::string_view params, double x,
                                               double y, double width, double height,
                                               std::string_view text, int16_t alignment,
                                               int32_t colour, bool measure);
std::pair<int32_t, int32_t> repDrawWrappedText(PicBox& target, std::string_view params, double x,
                                               double y, double width, double height,
                                               std::string_view text, int16_t alignment,
                                               int32_t colour, bool measure);
