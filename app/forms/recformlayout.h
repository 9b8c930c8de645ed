// The record window's layout and its table of element events: where the
// fixed parts of the window go for a client size (the form area, the
// no-record panel, the button bar with OK and Cancel, the scroll bars), and
// which routine each event of each kind of element control calls. Lengths
// are twips.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/elroute.h"

// Design sizes of the window's fixed controls.
inline constexpr int32_t kRecButtonsHeight = 615;
inline constexpr int32_t kRecButtonWidth = 1215;
inline constexpr int32_t kRecButtonHeight = 375;
inline constexpr int32_t kRecButtonTop = 120;
inline constexpr int32_t kRecRightMargin = 100;
// The form area never gets smaller or larger than this on either axis.
inline constexpr int32_t kRecAreaMin = 300;
inline constexpr int32_t kRecAreaMax = 20000;

struct TwipsRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// What the layout reads of the window.
struct RecordLayoutIn {
    int32_t clientWidth = 0, clientHeight = 0;
    int32_t pixelX = 15, pixelY = 15;   // one pixel in twips
    int32_t topMargin = 0;              // the rich-text bar's height when it sits at the top
    int32_t buttonsHeight = kRecButtonsHeight;
    int32_t noRecLabHeight = 0;
    int32_t okWidth = kRecButtonWidth, cancelWidth = kRecButtonWidth;
    bool cancelVisible = false;
    int32_t hBarHeight = 0, vBarWidth = 0;
    bool hBarVisible = false, vBarVisible = false;
};

// Where the fixed controls go.
struct RecordLayoutOut {
    TwipsRect back;        // BackPic
    TwipsRect noRec;       // NoRecPic, the whole client area
    TwipsRect noRecLab;    // NoRecLab (its height unchanged)
    TwipsRect buttons;     // ButtonsPic at the bottom
    int32_t cancelLeft = 0, okLeft = 0;
    TwipsRect hBar, vBar;  // HScroll1, VScroll1 (their own thickness kept)
};

// The layout for one client size: the form area from the top margin down
// to the button bar, one pixel short of the right and bottom edges, clamped
// to 300..20000 each way; Cancel 100 twips from the right edge and OK 100
// to its left, or in Cancel's place when Cancel is hidden; the scroll bars
// along the area's bottom and right edges, each shortened by the other
// when that one shows, never negative.
RecordLayoutOut rfLayout(const RecordLayoutIn& in);

// The record window's table of element events: per element kind and
// event, the routine (by name in frElementRoutines) and the arguments it
// gets. Labels are not listed: the window hands their clicks and releases
// to the page itself.
const std::vector<ElForwardRow>& rfElementRouteTable();
