// The rich-text tool bar: one small formatting bar per window (the main
// window, the record window, the query-results window) that works on the
// one active rich-text box of the program. It shows the formatting of that
// box's selection (bold, italic, underline, raised and lowered text,
// alignment, bullets, indent, font name and size, text and highlight
// colour) and its lists, buttons and colour button change it. The database
// chooses where it sits (property rtfbox_pos: 0 next to the active box,
// 1 at the top of the form area, 2 hidden) and whether it shows the second
// button group (rtfbox_butt: 0 full, 1 compact).
//
// A window embeds one RichTextToolbar; the rtf* routines work on the
// active window's bar. Geometry is in twips.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ui/controls.h"
#include "ui/imagelist.h"
#include "ui/picbox.h"
#include "ui/richtextbox.h"
#include "ui/toolbar.h"

class HostForm;

// Which window carries a bar: the main window, another form host (the
// record window) or the query-results window (always at the top, always
// enabled).
enum class RtfWindowKind { Main, Other, Results };

// Heights of the bar's container on the main window and elsewhere, twips.
inline constexpr int32_t kRtfBarHeightMain = 430;
inline constexpr int32_t kRtfBarHeightOther = 470;
// The grey of the container's edge lines.
inline constexpr int32_t kRtfEdgeGrey = 150 + 256 * 150 + 65536 * 150;

// The bar's controls, children of the window (RTBox) and of RTBox (the
// rest). The constructor fills the lists' fixed entries, the buttons and
// their pictures, and connects the controls' events to the rtf* routines.
// The bar registers itself for its host and unregisters when destroyed (it
// then stops being the active window).
class RichTextToolbar {
public:
    // window: the window the bar is placed on; host: the form host of that
    // window whose form area holds the boxes (nullptr for the results
    // window).
    RichTextToolbar(QWidget& window, RtfWindowKind kind, HostForm* host);
    ~RichTextToolbar();
    RichTextToolbar(const RichTextToolbar&) = delete;
    RichTextToolbar& operator=(const RichTextToolbar&) = delete;

    RtfWindowKind kind() const { return kind_; }
    QWidget& window() const { return window_; }
    HostForm* host() const { return host_; }
    // The container's height as laid out (430 or 470; the widget keeps
    // whole pixels).
    int32_t barHeight() const { return barHeight_; }
    void setBarHeight(int32_t twips);

    // Escape in the box puts the bar next to it away until the box is
    // clicked or entered again.
    bool dismissed = false;

    PicBox RTBox;
    ComboBox RTBoxFontName;
    ComboBox RTBoxFontSize;
    Toolbar RTBoxBar;
    Toolbar RTBoxBar2;
    PicBox RTBoxCols;
    ImageList RTBoxIm;

private:
    QWidget& window_;
    RtfWindowKind kind_;
    HostForm* host_;
    int32_t barHeight_ = kRtfBarHeightOther;
    std::unique_ptr<QObject> colsWatch_;
    std::unique_ptr<QObject> boxWatch_;
    friend void rtfSetActiveBox(RichTextBox& box, RichTextToolbar& bar);
};

// ---- The active box and window ------------------------------------------

// The box the bar works on (null when none or when it was destroyed).
extern QPointer<RichTextBox> ActiveRtfBox;
// The bar of that box's window (nullptr none).
extern RichTextToolbar* ActiveRtfWindow;
// The box's window handle (uiHwnd), 0 none.
extern int32_t ActiveRtfHwnd;
// True while the bar shows the selection's format or switches its alignment
// buttons: the bar's own click handlers then do nothing.
extern bool RtfBarUpdating;
// Forgets the active box and window (start-up, tests).
void rtfBarReset();

// The bar a form host carries; nullptr when it has none.
RichTextToolbar* rtfBarOfHost(const HostForm& host);

// Registers the form runtime's tool-bar hooks (place the bar of a host,
// reset a new box, the active box, enable the bar) with the routines here.
void rtfInstallHooks();

// ---- The bar ------------------------------------------------------------

// Fills the font-name list with every font the system lists, then "-",
// and lays the bar out (rtfInitBar).
void rtfFillFontList(RichTextToolbar& bar);
// Lays the bar out by rtfbox_butt: lists from 60 twips with gaps of 60,
// the button group after a gap of 120 (width 2000 full, 1200 compact), the
// colour button after it, the second group after a gap of 90 (full only),
// every part 4 pixels from the top; the container 430 high on the main
// window, 470 elsewhere, and ending 120 after its last part. Compact hides
// the second group and the raise and lower buttons. Other values of
// rtfbox_butt only place the lists and set the height.
void rtfInitBar(RichTextToolbar& bar);
// Makes box the active box and bar its window's, shows the selection's
// format and places the bar.
void rtfSetActiveBox(RichTextBox& box, RichTextToolbar& bar);

// Where the bar goes next to a box (rtfbox_pos 0), in window twips: right
// above the box, never above the form area's top (backTop), and out of
// sight (-barHeight) when it would reach below the box's bottom.
int32_t rtfBarTopNextToBox(int32_t boxTop, int32_t boxHeight, int32_t backTop, int32_t mainTop,
                           int32_t barHeight);
// Whether the box is being edited: the focus in it or in the bar, or in a
// window they opened (a list's popup, a menu). While the colour picker of
// the bar is open or the focus is nowhere (the program not active), whether
// the bar shows now. The focus in any other window (the designer, another
// record) is leaving the box.
bool rtfBoxEdited(RichTextToolbar& bar, const RichTextBox& box);
// The left (twips, in the bar's window) of a bar next to a box: the box's
// left, moved left as far as needed to keep the bar inside the form area
// (from areaLeft, areaWidth wide), never left of the area.
int32_t rtfBarLeftNextToBox(int32_t boxLeft, int32_t barWidth, int32_t areaLeft, int32_t areaWidth);
// Places the bar of a window by rtfbox_pos (the results window always at the
// top): next to the active box with grey edges at its top, left and right,
// inside the form area (rtfBarLeftNextToBox), shown while the box is edited
// (rtfBoxEdited) and following the focus, not after Escape in the box, never
// for a box of another window;
// at the top of the form area (on the main window below the user tool bar,
// with a grey bottom edge elsewhere); or hidden. Nothing unless the bar's
// window is the active window, on the designer, or (not at the top) when
// the active box is gone.
void rtfPlaceBar(RichTextToolbar& bar);
// Enables or disables every button, both lists and the colour button (which
// is also hidden when disabled) of the active window's bar; the results
// window's bar is always enabled. Enabling a bar whose font list shows no
// text shows the selection's format.
void rtfEnableBar(bool enabled);
// Shows the active box's selection format on the active window's bar:
// the size ("-" mixed; a whole size missing from the list is appended),
// the font ("-" mixed; a name not in the list leaves the list as it is),
// bold, italic, underline, "im" enabled for a positive indent, the
// alignment button, bullets, raised or lowered, and the colour button's
// swatch. Nothing without an active box and window.
void rtfShowSelFormat();
// Apply the size or font name the list shows to the active box's selection
// ("-" never applies); nothing while RtfBarUpdating.
void rtfApplyFontSize();
void rtfApplyFontName();
// A mouse release on the colour button at x twips: on its left half picks
// the text colour, on its right half with the left button (1) picks the
// highlight, with another button removes it. A cancelled picker changes
// nothing. Then shows the selection's format.
void rtfColorClick(int button, double x);
// A button of either group was clicked (its value already changed): applies
// it to the active box's selection. Nothing while RtfBarUpdating.
void rtfBarClick(RichTextToolbar& bar, const std::string& key);
// Gives a new box its start state: no text, no highlight, bullet indent 150
// twips; it becomes the active box (the active window stays).
void rtfResetBox(RichTextBox& box);
// True while the active box exists.
bool rtfBoxAlive();

// ---- Format routines on a box -------------------------------------------

// Alignment: 1 left, 2 right, 3 centre, 4 justified.
void rtfSetAlign(RichTextBox& box, int alignment);
int rtfGetAlign(const RichTextBox& box);
// Line spacing in twentieths of a line (0 single).
int32_t rtfGetLineSpacing(const RichTextBox& box);
// Sets spacing in twentieths of a line and no space after the paragraph.
void rtfSetLineSpacing(RichTextBox& box, int32_t twentieths);
// Highlight of the selection; -1 removes it. Reading gives 0 for none.
void rtfSetSelBackColor(RichTextBox& box, int32_t colour);
int32_t rtfGetSelBackColor(const RichTextBox& box);
// Text colour, -1 when mixed; font name, "-" when mixed; indent in twips,
// 0 when mixed.
int32_t rtfGetSelColor(const RichTextBox& box);
std::string rtfGetSelFontName(const RichTextBox& box);
int32_t rtfGetSelIndent(const RichTextBox& box);
