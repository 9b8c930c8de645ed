// Form-area layout: the scroll bars and the position of the page surface
// (MainPic) in the visible area (BackPic), element placement with the
// scaling of forms that follow the window size, element visibility, the
// faces of link-field buttons and the heights of the bars around the main
// window's panes. Lengths are twips, 15 to a pixel; one scroll unit moves
// the form by 150 twips.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "persist/model.h"

class Control;
class HostForm;
class PicBox;

inline constexpr int32_t kScrollStep = 150;
// Height of the page-tab strip in pixels.
inline constexpr int32_t kPageTabsPixels = 25;

// What the area layout needs to know, and what it gives.
struct AreaInput {
    int32_t formWidth = 0, formHeight = 0;  // design size
    int16_t positionMode = 1;               // 1 centred, 2 follows the area, other: top left
    int32_t areaWidth = 0, areaHeight = 0;  // BackPic
    int32_t bars = 0;                       // frTopBarsHeight
    int32_t hBarHeight = 0, vBarWidth = 0;  // the scroll bars' own sizes
    int32_t hValue = 0, vValue = 0;         // the scroll bars' values
    int32_t tabsHeight = 0;                 // FormsSwitch height (designer)
    bool design = false;
};
struct AreaResult {
    bool hBar = false, vBar = false;  // run time: which bars show (the designer shows both)
    int32_t hMax = 0, vMax = 0;
    int32_t left = 0, top = 0;        // of MainPic
};
// The run-time or designer layout of the area (no widgets touched): the
// overflow with the second check for the other bar's size, Max 1 + d / 150
// rounded, centring (left at least 150; a top below 150 becomes bars + 150)
// or top-left placing, scrolled positions; in the designer Max from 1.2
// times the design size plus 2 and the form at 150 from the scrolled edge.
AreaResult frAreaGeometry(const AreaInput& in);

// One axis of one element in position mode 2: (position, size) for the
// scaling mode (0..6; others unchanged), the area scale, the available and
// the design extent. Sizes that come out negative become 0.
struct Span {
    int32_t position = 0;
    int32_t size = 0;
    bool operator==(const Span&) const = default;
};
Span frScaleSpan(int16_t mode, double scale, int32_t position, int32_t size, int32_t available,
                 int32_t designExtent);

// Twips above the host's form area: the main window's record bar when
// visible, plus the page-tab strip when visible.
int32_t frTopBarsHeight(HostForm& host);
// Twips above the main window's panes (user-button row, logo strip, the
// rich-text bar when rtfbox_pos is 1) and of its status bar.
int32_t frMainTopOffset();
int32_t frMainStatusHeight();

// Lays the host's form area out (designMode -1 on the designer); nothing
// for a host without a form, and only the bars hidden on the main window
// while MainListOnly is -1.
void frLayoutArea(HostForm& host, int16_t designMode);
// Places the main window's scroll bars and their corner.
void frPlaceMainScrollBars();
// Lays out the main window's form area and gives the main window the focus.
void frLayoutMain();
// Moves and sizes every element control of the form the host shows
// (scaled in position mode 2, never below the design size); parked grids
// stay parked; a label is made as tall as its caption needs at its width
// (frLabelHeight).
void frPlaceEls(HostForm& host, int32_t formIndex, int16_t designMode);
// The height (twips) of a label's control that shows its whole caption
// (its name and further lines, wrapped at width twips): height, or more
// where the caption needs it. A control that is no label keeps height.
int32_t frLabelHeight(const Control& label, int32_t width, int32_t height);
// Sizes a label's control anew for its present caption and font: the height
// the last placing gave it (its own height before any placing), or more
// where the caption needs it.
void frFitLabel(Control& label);
// Shows or hides the control of element elementIndex for record (its page,
// and off the designer its "visible" right); a grid is parked instead of
// hidden. Returns -1 or 0; nothing on the main window while MainListOnly is
// -1.
std::optional<int16_t> frShowEl(HostForm& host, const RecordRec& record, Control* control,
                                int32_t elementIndex);
// The caption of a link-field button (its Tag), drawn at once.
void frSetButtCaption(HostForm& host, int32_t controlIndex, const std::string& text);
// Draws a link-field button's face: its picture fitted and centred, else
// its Tag word-wrapped in the element's alignment and fore colour; a
// dotted outline when focused (the box's focus flag), never underlined.
void frDrawButt(HostForm& host, PicBox& button, int32_t controlIndex);
// The focus mark of a link-field button, set by the element behaviours.
void frSetButtFocused(PicBox& button, bool focused);
bool frButtFocused(const PicBox& button);
