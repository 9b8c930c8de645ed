// The page-tab strip of the windows that show a form (main window, record
// window, designer): which pages get a tab (a page's rule set tested on the
// record shown), the layout of the tabs, their drawing into the strip's
// persistent image, the tab under the pointer and the page switch on a
// click. The windows reach it through the form hooks (drawFormsSwitch) and
// the strip's own mouse events (mwAttachFormsSwitch).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "persist/model.h"

class HostForm;

// Height of the strip in pixels.
inline constexpr int kTabStripHeight = 25;

// The tabs of one form: per page whether it has a tab (-1 yes, 0 no), its
// left edge and width in pixels; the shrink factor of all widths.
struct FormTabs {
    std::vector<int16_t> Visible;
    std::vector<int32_t> Left;   // one more than the pages: Left[n] ends the row
    std::vector<int32_t> Width;
    double Scale = 1;
};
// By form slot (FormFormI); a form's entry grows with its page count.
extern std::map<int32_t, FormTabs> TabLayout;
// Base colour of the strip drawn last.
extern int32_t StripColor;

// The layout as a pure function: captionTwips[i] the width of page i's
// caption in twips, visible[i] whether it has a tab, areaTwips the width of
// the form area (BackPic). Widths are (caption pixels + 20) x Scale rounded
// half to even; Scale shrinks only when the total exceeds areaTwips - 150.
FormTabs mwLayoutTabs(const std::vector<double>& captionTwips, const std::vector<int16_t>& visible,
                      int32_t areaTwips);
// The page whose tab holds the pixel (x, y): strictly inside its left and
// right edge and below y 3; -1 for none.
int16_t mwTabHit(const FormTabs& tabs, int x, int y);

// Tests the pages' rules for the record, lays out and draws the whole strip
// of the host. A form without pages leaves the strip alone.
void mwDrawFormsSwitch(HostForm& host, const RecordRec& record);
void mwRedrawFormsSwitch(HostForm& host, const RecordRec& record);
// A pointer move (click false) or left press (click true) at pixel (x, y)
// of the strip: hover caption and tooltip; a click switches the page.
void mwFormsSwitchMouse(HostForm& host, RecordRec& record, int x, int y, bool click);
// Routes the strip's mouse events of a host to mwFormsSwitchMouse with the
// current record (once per strip; a repeated call changes nothing). The
// main window calls it when it is made; the designer reaches it through
// formHooks().attachFormsSwitch, and its timer reaches mwFormsSwitchMouse
// through formHooks().formsSwitchMouse.
void mwAttachFormsSwitch(HostForm& host);
// Whether page of the form the host shows has a tab (true when no layout
// was made).
bool mwPageTabVisible(HostForm& host, int16_t page);
