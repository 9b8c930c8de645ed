// Layout and drawing of the user-button strips (see toolbars.h).
#include "mainwin/toolbars.h"
#include "mainwin/toolbarrights.h"

#include <QRect>

#include "core/colours.h"
#include "dialogs/fonts.h"
#include "dialogs/menuicons.h"
#include "dialogs/options.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbarmouse.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "ui/reptext.h"
#include "views/viewstate.h"

std::array<int32_t, 3> ToolbarHeight{};
std::array<std::array<ToolbarPlace, kToolbarSlots>, 3> ToolbarButtonPlace{};
int32_t LastButtonRight = 0;

namespace {

constexpr int32_t tbPx = TwipsPerPixelX;  // one pixel across
constexpr int32_t tbPy = TwipsPerPixelY;  // one pixel down
// The system button-face colour.
constexpr int32_t kToolbarFace = static_cast<int32_t>(0x8000000F);
// The query strip's colour.
constexpr int32_t kQueryStripColour = 240 + 256 * 240 + 65536 * 240;

// The kind of item j of bar; -1 past the count or the last slot.
int16_t barKindAt(const ToolbarRec& bar, int j) {
    if (j < 0 || j >= bar.count || j >= kToolbarSlots) return -1;
    return bar.buttons[static_cast<size_t>(j)].kind;
}

// The strip colour the picture carries now.
int32_t toolbarStripColour(PicBox& back) { return back.Point(0, 5.0 * tbPy); }

}  // namespace

void mwToolbarsReset() {
    ToolbarHeight = {};
    ToolbarButtonPlace = {};
    LastButtonRight = 0;
    ToolbarHover = {};
    ToolbarMenuChoice = {};
    AccessWordPosition = 0;
}

void mwDrawButtonFace(PicBox& picture, int32_t k, double x, double y, double w, double hgt, int16_t style) {
    if (style != 1 && style != 2) return;
    const int32_t fill = glColorShift(k, style == 1 ? 20 : -20);
    const int32_t outline = style == 1 ? glColorShift(k, -20) : k;
    picture.Line(x, y, x + w, y + hgt, fill, PicBox::LineKind::FilledBox);
    picture.Line(x + tbPx, y + tbPy, x + w - tbPx, y + hgt - tbPy, outline, PicBox::LineKind::Box);
    picture.PSet(x, y, k);
    picture.PSet(x + w, y, k);
    picture.PSet(x + w, y + hgt, k);
    picture.PSet(x, y + hgt, k);
}

void mwDrawToolbarButton(int16_t t, int16_t s, int16_t i) {
    MainForm& m = mwMainForm();
    PicBox& back = m.ubBackPic[t];
    const ToolbarButton& b = UserToolbars[static_cast<size_t>(t)].buttons[static_cast<size_t>(i)];
    ToolbarPlace& place = ToolbarButtonPlace[static_cast<size_t>(t)][static_cast<size_t>(i)];
    const int32_t h = ToolbarHeight[static_cast<size_t>(t)];
    // 1. The face: h - 6 pixels from 2 pixels into the row; the folder strip's
    // h - 4 pixels from 2 pixels above it.
    double fh = h - 6 * tbPy, ft = s * h + 2 * tbPy;
    if (t == 1) {
        fh = h - 4 * tbPy;
        ft = s * h - 2 * tbPy;
    }
    // 2. The strip colour as the picture holds it now.
    const double x0 = place.left;
    double width = 0;
    const int32_t k = toolbarStripColour(back);
    // A button of a command the user may not run now is greyed.
    constexpr int32_t kGreyedCaption = 0x808080;
    const int32_t captionColour = mwToolbarButtonState(b).allowed ? glContrastColor(k) : kGreyedCaption;
    // 3. The icon column.
    double captionColumn = 0;
    if (!b.icon.empty()) {
        suEnsureMenuIcon(b.icon);
        width += 21 * tbPx;
        captionColumn = 21 * tbPx;
    }
    // 4. The caption.
    if (!b.caption.empty()) {
        int32_t tw = 0, th = 0;
        repTextExtent(&back, b.caption, tw, th);
        width += tw + 5 * tbPx;
    }
    // 5. The arrow.
    if (place.hasMenu) width += 9 * tbPx;
    // 6 to 9. Face, icon, caption, arrow.
    mwDrawButtonFace(back, k, x0, ft, width, fh, s);
    if (!b.icon.empty()) m.MenuIm.Draw(back, b.icon, x0 + 3 * tbPx, ft + 3 * tbPx + 5 * tbPy, true);
    if (!b.caption.empty())
        repDrawText(back, x0 + captionColumn + 2 * tbPx, ft + 4 * tbPx + 5 * tbPy, b.caption, "", captionColour,
                    kRepAlignLeft);
    if (place.hasMenu) m.MenuIm.Draw(back, "down", x0 + width - 9 * tbPx, ft + 5 * tbPy, true);
    // 10. The place the button takes.
    place.width = static_cast<int32_t>(width) + tbPx;
}

void mwDrawUserToolbar(int16_t t) {
    if (t < 0 || t > 2) return;
    MainForm& m = mwMainForm();
    const size_t tb = static_cast<size_t>(t);
    const ToolbarRec& bar = UserToolbars[tb];
    auto& places = ToolbarButtonPlace[tb];
    PicBox& back = m.ubBackPic[t];
    PicBox& strip = m.ubPic[t];
    // 1. The height.
    const int32_t h = (t == 1 ? kFolderToolbarPixels : kToolbarPixels) * tbPy;
    ToolbarHeight[tb] = h;
    // 2. The back picture, cleared in the strip's back colour.
    const int32_t screenWidth = uiScreenWidthTwips();
    suApplyFont(ProgramOptions.font2, back);
    back.SetBorderStyle(0);
    back.Move(back.Left(), back.Top(), screenWidth, 3 * h);
    back.SetBackColor(t == 0 ? kToolbarFace : t == 1 ? RootNow.backColour : kQueryStripColour);
    back.Cls();
    int32_t k = toolbarStripColour(back);
    // 3. The fill: the main strip's colour raised by 5.
    back.Line(0, 0, screenWidth, 3 * h, glColorShift(k, t == 0 ? 5 : 0), PicBox::LineKind::FilledBox);
    // 4. Three passes, one per row. Places are made afresh; item 0's left
    // edge is 1 pixel, which also anchors whatever comes first on the strip.
    places = {};
    places[0].left = tbPx;
    int placed = 0;
    for (int16_t s = 0; s <= 2; ++s) {
        int prev = 0;
        int32_t spacing = 0;
        for (int i = 0; i < bar.count && i < kToolbarSlots; ++i) {
            ToolbarPlace& place = places[static_cast<size_t>(i)];
            place.width = 0;
            const ToolbarButton& b = bar.buttons[static_cast<size_t>(i)];
            if (!neIsForCurrentGroup(b.options, false)) continue;
            if (b.kind == kToolbarPlain) {
                place.hasMenu = barKindAt(bar, i + 1) == kToolbarMenu ? -1 : 0;
                const ToolbarPlace& p = places[static_cast<size_t>(prev)];
                place.left = i == 0 ? tbPx : p.left + p.width + spacing;
                mwDrawToolbarButton(t, s, static_cast<int16_t>(i));
                prev = i;
                if (LastButtonRight + place.left + place.width > kToolbarRightLimit) break;
                LastButtonRight = place.left + place.width;
                spacing = 0;
                if (s == 0) ++placed;
            } else if (b.kind == kToolbarSeparator && barKindAt(bar, i + 1) != kToolbarMenu) {
                const ToolbarPlace& p = places[static_cast<size_t>(prev)];
                const double y0 = s * h + 5 * tbPy;
                const double x = p.left + p.width + 3 * tbPx + spacing;
                back.Line(x, y0, x, y0 + h - 16 * tbPy, glColorShift(k, -20));
                back.Line(x + tbPx, y0, x + tbPx, y0 + h - 16 * tbPy, glColorShift(k, 20));
                spacing += 7 * tbPx;
            }
        }
        k = toolbarStripColour(back);
    }
    // 5. The strip shows row 0 (the main strip at the window's left edge).
    strip.SetBorderStyle(0);
    strip.Move(t == 0 ? 0 : strip.Left(), strip.Top(), screenWidth, h);
    strip.Cls();
    strip.PaintPicture(back.Image().copy(QRect(0, 0, uiTwipsToPx(screenWidth), uiTwipsToPx(h))), 0, 0);
    // 6. No button for this group: no strip.
    if (placed == 0) strip.SetHeight(0);
    // 7. Nothing is hovered.
    ToolbarHover[tb].hovered = -1;
}

void mwShowToolbarButtonState(int16_t t, int16_t i, int16_t state) {
    if (t < 0 || t > 2 || i < 0 || i >= kToolbarSlots) return;
    const ToolbarPlace& place = ToolbarButtonPlace[static_cast<size_t>(t)][static_cast<size_t>(i)];
    if (place.width <= 0) return;
    MainForm& m = mwMainForm();
    const int32_t h = ToolbarHeight[static_cast<size_t>(t)];
    const QRect from(uiTwipsToPx(place.left), uiTwipsToPx(state * h), uiTwipsToPx(place.width), uiTwipsToPx(h));
    m.ubPic[t].PaintPicture(m.ubBackPic[t].Image().copy(from), place.left, 0);
}
