// The area editor's rulers with their corner, the three scroll bars of the
// canvas, the place of the area's own bar, and the dragging of the group
// header and footer lines, which sets the report's group_line0/1.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/options.h"
#include "reports/areaedit.h"
#include "reports/areaform.h"
#include "reports/areageom.h"
#include "ui/reptext.h"

// Paints the rulers along the canvas and keeps them, the canvas, its own scroll bar and the
// selection marks aligned while the area is scrolled. DrawRulers paints both rulers from ViewTop,
// the unit and GridStep. VScrollChange and HScrollChange shift the canvas and slide the painted
// ruler along with it, while ViewPicScrollChange changes ViewTop, the part of the area the canvas
// shows, and needs a refresh. Dragging a group line runs through GroupLineDown, GroupLineMove and
// GroupLineUp in that order, since the first stores the grip distance the second subtracts.
void AreaForm::DrawRulers() {
    const double px = TwipsPerPixelX, py = TwipsPerPixelY;
    // Distance between two ticks in twips. It has to be above zero, because the tick loops step by
    // it and the labels divide by it.
    const int u = glTwipsPerUnit(ProgramOptions.dim);
    const int32_t blue = uiRGB(0, 0, 255), tick = uiRGB(200, 200, 200), black = 0;
    // 1. The horizontal ruler.
    GridXPic.SetAutoRedraw(true);
    GridXPic.SetWidth(ViewPic.Width() + 500);
    GridXPic.SetHeight(static_cast<int>(18 * py));
    GridXPic.SetBackColor(uiRGB(190, 190, 190));
    GridXPic.Cls();
    // 2. The corner with the unit's name.
    CorPic.SetAutoRedraw(true);
    CorPic.SetBackColor(uiRGB(0, 0, 200));
    CorPic.Move(0, 0, static_cast<int>(19 * px), static_cast<int>(19 * py));
    CorPic.Cls();
    CorPic.SetForeColor(uiRGB(255, 255, 0));
    repDrawText(CorPic, 2 * px, 2 * py, txtGet(1661, ProgramOptions.dim != 0 ? 1 : 0), "", -1, kRepAlignLeft);
    // 3.
    {
        const double W = GridXPic.Width(), H = GridXPic.Height();
        GridXPic.Line(250, 0, W - 250 - 4 * px, 500, uiRGB(255, 255, 255), PicBox::LineKind::FilledBox);
        GridXPic.Line(0, 0, 250, 500, uiRGB(100, 100, 100), PicBox::LineKind::FilledBox);
        // Zero stands 250 twips in, and that lead is not taken off before dividing: with u = 567
        // the ticks at 250, 817 and 1384 give 0.44, 1.44 and 2.44, hence labels 0, 1 and 2. This
        // holds only while a unit is longer than 250 twips.
        for (double x = 250; x <= W + 250; x += u) {
            GridXPic.Line(x, 1000, x, 0, tick);
            // A label the ruler's end would cut is left out; its tick stays.
            const std::string label = std::to_string(static_cast<int64_t>(std::floor(x / u)));
            if (x + 3 * px + GridXPic.TextWidth(label) <= W)
                repDrawText(GridXPic, x + 3 * px, 3 * py, label, "", -1, kRepAlignLeft);
        }
        // Steps of three pixels or less would run together into a solid bar, and a step of zero
        // would never end the loop.
        if (GridStep > 3 * px)
            for (double x = 250; x <= W + 250; x += GridStep) GridXPic.Line(x, 0.7 * H, x, H, blue);
        GridXPic.Line(0, 17 * py, W, 17 * py, black);
        GridXPic.Line(0, 0, W, 2 * py, blue, PicBox::LineKind::FilledBox);
    }
    // 4. The vertical ruler, as wide as its largest label needs.
    GridYPic.SetAutoRedraw(true);
    const int32_t rulerHeight = ViewPic.Height() + 500;
    GridYPic.SetHeight(rulerHeight);
    GridYPic.SetWidth(static_cast<int>(arVRulerWidthPx(rulerHeight, ViewTop, u) * py));
    GridYPic.SetBackColor(uiRGB(190, 190, 190));
    GridYPic.Cls();
    {
        const double W = GridYPic.Width(), H = GridYPic.Height();
        GridYPic.Line(0, 250, W, H - 250 - 4 * py, uiRGB(255, 255, 255), PicBox::LineKind::FilledBox);
        GridYPic.Line(0, 0, W, 250, uiRGB(200, 200, 255), PicBox::LineKind::FilledBox);
        // How far ViewTop lies past a whole unit; the ticks move up by it. With u = 567 and
        // ViewTop = 1000, r is 433: the first tick falls at -183, outside the ruler, and the next
        // at 384 is labelled floor(1384 / 567) = 2.
        const double r = std::fmod(static_cast<double>(ViewTop), u);
        for (double y = 250; y <= H + 250; y += u) {
            const double y1 = y - r;
            GridYPic.Line(1000, y1, 0, y1, tick);
            // Right of the blue edge drawn last, as the horizontal ruler's
            // labels stand below it. A label the ruler's top or end would cut
            // (a short band's last one, one scrolled half out) is left out.
            const std::string label = std::to_string(static_cast<int64_t>(std::floor((y1 + ViewTop) / u)));
            if (y1 + 3 * py >= 0 && y1 + 3 * py + GridYPic.TextHeight(label) <= H)
                repDrawText(GridYPic, kArVLabelLeftPx * px, y1 + 3 * py, label, "", -1, kRepAlignLeft);
        }
        if (GridStep > 3 * py) {
            // The same remainder for the grid: ViewTop 1000 with a step of 300 shifts the marks up
            // by 100. The test above also keeps a zero step out of this division.
            const double rg = ViewTop - GridStep * std::floor(ViewTop / GridStep);
            for (double y = 250; y <= H + 250; y += GridStep) GridYPic.Line(0.7 * W, y - rg, W, y - rg, blue);
        }
        GridYPic.Line(W - px, 0, W - px, H, black);
        GridYPic.Line(0, 0, 2 * px, H, blue, PicBox::LineKind::FilledBox);
        GridYPic.Line(0, 0, 500, 0, black);
        GridYPic.Line(0, H - py, 500, H - py, black);
    }
    // Scrolling slides the rulers left and up past the corner, so the corner has to lie on top of
    // them.
    CorPic.raise();
}

void AreaForm::ViewPicScrollChange() {
    if (ViewScrollMuted) return;
    // Kept because the multi-selection frame moves by the difference, not to an absolute place.
    const int32_t old = ViewTop;
    ViewTop = ViewPicScroll.Value() * kArScrollStep;
    RefreshEditor(false);
    // The content moves against the scroll: ViewTop going from 300 to 450 takes the frame from
    // 1000 to 850. Rounding is applied only to the label, so it does not add up in MultiFrame.y
    // over many scrolls.
    MultiFrame.y -= ViewTop - old;
    MultiSelLab.SetTop(arRoundEven(MultiFrame.y));
}

void AreaForm::VScrollChange() {
    const int32_t offset = static_cast<int32_t>(ccVal(ViewPicB[0].Tag));
    // The canvas has to move first; the ruler, handles, bands and bar below are placed from its
    // new position.
    ViewPic.SetTop(500 - VScroll1.Value() * kArScrollStep - offset);
    GridYPic.Move(0, ViewPic.Top() - kArRulerLead);
    // The handles are placed again only while the multi-selection label is hidden.
    if (MultiSelLab.isHidden()) PlaceSelHandles();
    PlaceBandPics();
    PlaceViewScroll();
}

void AreaForm::HScrollChange() {
    ViewPic.SetLeft(500 - HScroll1.Value() * kArScrollStep);
    GridXPic.Move(ViewPic.Left() - kArRulerLead, 0);
    if (MultiSelLab.isHidden()) PlaceSelHandles();
    XBorderLab.Move(ViewPic.Left() + ViewPic.Width(), ViewPicB[0].Top(), kArXBorderWidth,
                    ViewPic.Height() + BandsHeight);
    PlaceBandPics();
}

void AreaForm::PlaceViewScroll() {
    // The bar covers just the visible part of the canvas, from below the horizontal ruler down to
    // HScroll1. With the canvas at -1000, 5000 high, a ruler of 270 and HScroll1 at 3000, top is
    // 270 and the height 3730 is cut to 2730.
    const int top = static_cast<int>(std::clamp<double>(ViewPic.Top(), GridXPic.Height(), 100000));
    double height = std::max(0, ViewPic.Top() + ViewPic.Height() - top);
    height = std::max<double>(0, std::clamp<double>(height, 0, std::max(0, HScroll1.Top() - top)));
    ViewPicScroll.Move(ViewPic.Left() + ViewPic.Width() - ViewPicScroll.Width(), top, ViewPicScroll.Width(),
                       static_cast<int>(height));
    ViewPicScroll.raise();
    // Comes after the raise above, so that whatever it raises ends up over this bar.
    RaiseBars();
}

void AreaForm::GroupLineDown(int i, double cursorY) {
    // Distance from the line's top to the pointer, so the line does not jump when grabbed: pressed
    // at 1230 on a line at 1200 it is 30, and a move to 1500 asks for 1470.
    GroupPic[i].Tag = vbCStr(cursorY - GroupPic[i].Top());
}

void AreaForm::GroupLineMove(int i, int button, double cursorY) {
    if (button != 1 || RepNow < 0) return;
    // The other line's top, at index 1 - i, goes into the limit, so i must be 0 or 1.
    const int32_t t = arGroupLineLimit(i, static_cast<int32_t>(cursorY - ccVal(GroupPic[i].Tag)),
                                       GroupPic[1 - i].Top());
    GroupPic[i].SetTop(t);
    // The key holds a position in the area, not on the canvas: a line at 1470 with ViewTop 1000 is
    // stored as 2470.
    ParSet(Rep().props, "group_line" + std::to_string(i), std::to_string(t + ViewTop));
}

// While dragging, only the line and its key change; the area is redrawn once, on release.
void AreaForm::GroupLineUp(int) { DrawEditArea(); }
