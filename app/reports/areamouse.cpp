// The area editor's canvas editing with the mouse and the keys: selecting
// one item with a press, several with the rubber band, moving the selected
// item by dragging it, resizing it with its eight handles, moving a
// multi-selection by dragging its frame, the arrow keys, the double click
// and the context menu, and the two grips that set the report's width and
// the area's height. Positions on the canvas are canvas twips (area y less
// ViewTop); the handles and grips measure the pointer on the screen.
//
// The frame of a multi-selection is dragged inside the window (press,
// outline while moving, drop at the release) rather than through the
// platform's drag and drop, which a modal window cannot carry reliably.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/options.h"
#include "reports/areaadd.h"
#include "reports/areaedit.h"
#include "reports/areaform.h"
#include "reports/areamousegeom.h"
#include "reports/areaprops.h"
#include "reports/repdrawarea.h"
#include "reports/repmodel.h"
#include "ui/geometry.h"
#include "ui/keys.h"

namespace {

// The selection flags run 0..kArMaxItems (the largest item count).
// Smallest width and height the Shift+arrow keys leave.
constexpr int32_t kArKeyMinSize = 120;
// Lowest left of the width grip and top of the height grip.
constexpr int32_t kArGripMin = 150;

// Growing the vector on each access keeps every index from 0 to kArMaxItems valid for the callers,
// and resize leaves flags that are already set alone. The flags live in the shared draw context,
// not in the form.
std::vector<bool>& selFlags() {
    std::vector<bool>& flags = repDrawContext().MultiSelFlags;
    if (flags.size() < static_cast<size_t>(kArMaxItems + 1)) flags.resize(static_cast<size_t>(kArMaxItems + 1), false);
    return flags;
}

int32_t mouseTwipsRound(double v) { return arRoundEven(v); }

double evX(const QMouseEvent* m) { return uiPxToTwips(static_cast<int>(std::lround(m->position().x()))); }
double evY(const QMouseEvent* m) { return uiPxToTwips(static_cast<int>(std::lround(m->position().y()))); }
// The grips move while they are being dragged, so a position relative to the widget would shift
// with it. Screen coordinates keep the distance from the press correct.
double evSX(const QMouseEvent* m) { return uiPxToTwips(static_cast<int>(std::lround(m->globalPosition().x()))); }
double evSY(const QMouseEvent* m) { return uiPxToTwips(static_cast<int>(std::lround(m->globalPosition().y()))); }

}  // namespace

void AreaForm::SnapToGrid(double& v) const { v = arSnap(GridStep, v); }

double AreaForm::Snapped(double v) const { return arSnap(GridStep, v); }

void AreaForm::ClearMultiSel() {
    // 1.
    bool wasMulti = false;
    // vector<bool> hands out proxy objects rather than references to bool, so auto&& is needed for
    // the assignment to reach the stored flag.
    for (auto&& flag : selFlags()) {
        if (flag) wasMulti = true;
        flag = false;
    }
    // 2.
    MultiSelLab.hide();
    if (Panel) Panel->ElPropList.Item("prop0").SetText(txtGet(1604, 0));
    // 3.
    if (wasMulti) {
        ElNow = -1;
        RefreshEditor(false);
    }
    // 4.
    SetPropPage();
    ShowMultiSelState();
}

// Items are looked up in ArWork by id, so the caller may pass copies. The branches for none and
// for one item don't touch the flags; on the rubber band's path CanvasDown has already cleared
// them through ClearMultiSel.
void AreaForm::SelectItems(const std::vector<ReportItem>& items) {
    const size_t n = items.size();
    if (n == 0) {
        ElNow = -1;
        RefreshEditor(true);
        return;
    }
    if (n == 1) {
        const auto k = repItemIndex(ArWork, items[0].id);
        ElNow = k ? *k : -1;
        RefreshEditor(true);
        return;
    }
    // 1.
    std::vector<bool>& flags = selFlags();
    for (int32_t i = 0; i < ArWork.itemCount && i <= kArMaxItems; ++i) flags[static_cast<size_t>(i)] = false;
    // 2.
    std::vector<int32_t> indices;
    for (const ReportItem& it : items) {
        const auto k = repItemIndex(ArWork, it.id);
        // An id that is no longer in the area, or an index beyond the flags, is left out of both
        // the flags and the bounds.
        if (!k || *k > kArMaxItems) continue;
        indices.push_back(*k);
        flags[static_cast<size_t>(*k)] = true;
    }
    const ArRect box = arSelectionBounds(ArWork, indices);
    // 3.
    const auto first = repItemIndex(ArWork, items[0].id);
    // ElNow holds an index during a multi-selection too, so ElNow != -1 does not mean that just
    // one item is selected.
    ElNow = first ? *first : -1;
    ShowElProps();
    // 4.
    MultiSelLab.show();
    MultiSelLab.raise();
    // The frame starts one pixel outside the items and is three pixels larger than their bounds.
    // At 15 twips per pixel, bounds with x 600 and width 1200 give a frame with x 585 and width
    // 1245. ViewTop is subtracted because the label lies in canvas twips; arAlignItem undoes both
    // offsets.
    MultiFrame = {box.x - TwipsPerPixelX, box.y - TwipsPerPixelY - ViewTop, box.w + 3 * TwipsPerPixelX,
                  box.h + 3 * TwipsPerPixelY};
    MultiSelLab.Move(arRoundEven(MultiFrame.x), arRoundEven(MultiFrame.y), arRoundEven(MultiFrame.w),
                     arRoundEven(MultiFrame.h));
    // 5.
    for (int i = 0; i < 8; ++i) SelPic[i].hide();
    DrawEditArea();
    // 6.
    if (Panel) Panel->ElPropList.Item("prop0").SetText(txtGet(1605, 0));
    SetPropPage();
    ShowMultiSelState();
}

void AreaForm::MoveMultiSel(double dx, double dy) {
    // MultiFrame keeps the unrounded position and only the label gets rounded values, so repeated
    // moves don't add up rounding errors.
    MultiFrame.x += dx;
    MultiFrame.y += dy;
    MultiSelLab.Move(arRoundEven(MultiFrame.x), arRoundEven(MultiFrame.y), arRoundEven(MultiFrame.w),
                     arRoundEven(MultiFrame.h));
    const std::vector<bool>& flags = selFlags();
    const int32_t n = std::min<int32_t>(ArWork.itemCount, static_cast<int32_t>(ArWork.items.size()));
    for (int32_t i = 0; i < n && i <= kArMaxItems; ++i) {
        if (!flags[static_cast<size_t>(i)]) continue;
        ReportItem& it = ArWork.items[static_cast<size_t>(i)];
        // The new place is snapped, not the distance: with a grid of 100, an item at 130 moved by
        // 100 goes to 230 and lands on 200.
        it.x = arRoundEven(Snapped(it.x + dx));
        it.y = arRoundEven(Snapped(it.y + dy));
    }
    DrawEditArea();
}

// ---- The canvas --------------------------------------------------------------

void AreaForm::CanvasDown(double x, double y) {
    // 1.
    MultiSelLab.hide();
    // This must come before ElNow is set from the press, since it resets ElNow to -1 after a
    // multi-selection and would lose the item just hit.
    ClearMultiSel();
    // 2.
    DownX = mouseTwipsRound(x);
    DownY = mouseTwipsRound(y);
    // 3., 4.
    ElNow = ItemAt(x, y);
    RefreshEditor(true);
    // 5.
    if (ElNow >= 0) {
        // The item's place at the press is kept so that CanvasMove can work out each step from the
        // start of the drag instead of from the last snapped position.
        ElDownX = ArWork.items[static_cast<size_t>(ElNow)].x;
        ElDownY = ArWork.items[static_cast<size_t>(ElNow)].y;
    }
}

void AreaForm::CanvasMove(bool leftDown, double x, double y) {
    const bool atDown = x == DownX && y == DownY;
    // 1. The rubber band starts.
    if (leftDown && ElNow == -1 && !atDown && SelShape.isHidden()) {
        BandX0 = DownX;
        BandY0 = DownY;
        PlaceSelHandles();
        SelShape.show();
        SelShape.raise();
    }
    // 2.
    if (!SelShape.isHidden() && leftDown) {
        // The band may be pulled in any direction: from x 3000 back to 1200 it gets left 1200 and
        // width 1800.
        SelShape.Move(arRoundEven(std::min(BandX0, x)), arRoundEven(std::min(BandY0, y)),
                      arRoundEven(std::fabs(x - BandX0)), arRoundEven(std::fabs(y - BandY0)));
        return;
    }
    // 3. Moving the selected item.
    if (leftDown && (!atDown || ElDragging) && ElNow != -1 && ElNow < ArWork.itemCount) {
        if (!ElDragging) {
            for (int i = 0; i < 8; ++i) SelPic[i].hide();
            ElDragging = true;
            DragLab.show();
            DragLab.raise();
        }
        // The distance between the pointer and the item's left edge is kept. An item at 1000
        // pressed at 1050 and dragged to 1480 comes to 1430, which a grid of 100 turns into 1400.
        const double newX = Snapped(x + ElDownX - DownX);
        const double newY = Snapped(y + ElDownY - DownY);
        const ReportItem& it = ArWork.items[static_cast<size_t>(ElNow)];
        MoveElX(ElNow, newX, it.width);
        MoveElY(ElNow, newY, it.height);
        // The outline is placed from the item after both calls, so it shows the place that is
        // stored in ArWork rather than the one asked for.
        const ReportItem& now = ArWork.items[static_cast<size_t>(ElNow)];
        DragLab.Move(now.x, now.y - ViewTop, now.width, now.height);
        SetDragLinePics(true);
    }
}

void AreaForm::CanvasUp(int button, double x, double y) {
    // 1. The band selects every item it touches.
    if (!SelShape.isHidden()) {
        SelShape.hide();
        // A hidden widget keeps its geometry, so the band can still be read here. Being in canvas
        // twips, it is passed with ViewTop to arBandTouches.
        const ArRect band{static_cast<double>(SelShape.Left()), static_cast<double>(SelShape.Top()),
                          static_cast<double>(SelShape.Width()), static_cast<double>(SelShape.Height())};
        std::vector<ReportItem> caught;
        const int32_t n = std::min<int32_t>(ArWork.itemCount, static_cast<int32_t>(ArWork.items.size()));
        for (int32_t i = 0; i < n; ++i)
            if (arBandTouches(ArWork.items[static_cast<size_t>(i)], ViewTop, band))
                caught.push_back(ArWork.items[static_cast<size_t>(i)]);
        // A band that caught nothing passes an empty list, which leaves no item selected.
        SelectItems(caught);
    }
    // 2.
    if (ElDragging) {
        ElDragging = false;
        DragLab.hide();
        SetDragLinePics(false);
        DrawEditArea();
    }
    // 3.
    if (button == 2 && ItemAt(x, y) == ElNow && mnuEdit) mnuEdit->popup(QCursor::pos());
}

void AreaForm::CanvasDblClick() {
    // Qt sends the double click in place of the second press, so CanvasDown does not run again and
    // ElNow is still the item chosen by the first click.
    if (ElNow != -1) EditItemContent(0);
}

void AreaForm::CanvasKeyUp(int vk, bool shift, bool ctrl) {
    if (MultiSelected()) return;
    const bool ctrlAlone = ctrl && !shift;
    // With no item selected only Ctrl alone can act, as it steps to an item; moving and resizing
    // need one.
    if (ElNow == -1 && !ctrlAlone) return;
    // 1.
    int dx = 0, dy = 0;
    switch (vk) {
        case 37: dx = -1; break;
        case 38: dy = -1; break;
        case 39: dx = 1; break;
        case 40: dy = 1; break;
        default: return;
    }
    // 2.
    const double s = ProgramOptions.argrid;
    if (!shift && !ctrl) {
        if (ElNow >= ArWork.itemCount) return;
        // A copy, so that the second call still reads the values from before the first one changed
        // the item.
        const ReportItem it = ArWork.items[static_cast<size_t>(ElNow)];
        MoveElX(ElNow, it.x + dx * s, it.width);
        MoveElY(ElNow, it.y + dy * s, it.height);
    } else if (shift && !ctrl) {
        if (ElNow >= ArWork.itemCount) return;
        const ReportItem it = ArWork.items[static_cast<size_t>(ElNow)];
        // The step is refused as a whole, not cut down to the minimum: a width of 200 with a step
        // of 100 would become 100, so it stays 200 and the program beeps.
        if (it.width + dx * s < kArKeyMinSize) {
            dx = 0;
            ++Beeps;
            QApplication::beep();
        }
        if (it.height + dy * s < kArKeyMinSize) {
            dy = 0;
            ++Beeps;
            QApplication::beep();
        }
        MoveElX(ElNow, it.x, it.width + dx * s);
        MoveElY(ElNow, it.y, it.height + dy * s);
    } else if (ctrlAlone) {
        // Only left and right step through the items; Ctrl with up or down does nothing.
        if (dx == 0) return;
        ElNow = arCtrlStep(ElNow, dx, ArWork.itemCount);
    } else {
        return;
    }
    // 3.
    RefreshEditor(false);
}

// ---- The handles -------------------------------------------------------------

void AreaForm::HandleDown(double sx, double sy) {
    HandleDownX = mouseTwipsRound(sx);
    HandleDownY = mouseTwipsRound(sy);
    HandleMoved = false;
}

void AreaForm::HandleMove(int k, double sx, double sy) {
    if (sx == HandleLastX && sy == HandleLastY) return;
    if (ElNow < 0 || ElNow >= ArWork.itemCount) return;
    const ReportItem& it = ArWork.items[static_cast<size_t>(ElNow)];
    // The item stays unchanged until HandleUp, so each move applies the full distance from the
    // press to the original size and nothing accumulates.
    const ArRect d = arHandleDelta(k, sx - HandleDownX, sy - HandleDownY, it);
    DragLab.show();
    DragLab.raise();
    DragLab.Move(arRoundEven(Snapped(it.x + d.x)), arRoundEven(Snapped(it.y + d.y) - ViewTop),
                 arRoundEven(Snapped(it.width + d.w)), arRoundEven(Snapped(it.height + d.h)));
    SetDragLinePics(true);
    PlaceSelHandles();
    HandleLastX = sx;
    HandleLastY = sy;
    HandleMoved = true;
}

void AreaForm::HandleUp() {
    DragLab.hide();
    SetDragLinePics(false);
    // A click on a handle without a move must not write back the outline, which would still hold
    // the geometry of an earlier drag.
    if (!HandleMoved || ElNow < 0) return;
    HandleMoved = false;
    MoveElX(ElNow, DragLab.Left(), DragLab.Width());
    // The outline is the only record of the new size. Its top is in canvas twips, so ViewTop is
    // added to get back to the area's y.
    MoveElY(ElNow, static_cast<double>(DragLab.Top()) + ViewTop, DragLab.Height());
    AutoSizeEl(ElNow);
    RefreshEditor(false);
    PlaceSelHandles();
}

// ---- The multi-selection frame ---------------------------------------------

void AreaForm::FrameDown(double x, double y) {
    MultiGrabX = mouseTwipsRound(x);
    MultiGrabY = mouseTwipsRound(y);
    FrameDragging = false;
}

void AreaForm::FrameMove(double x, double y) {
    // The outline of the frame follows the pointer.
    if (!FrameDragging) {
        FrameDragging = true;
        DragLab.show();
        DragLab.raise();
    }
    // Only the outline moves while MultiSelLab stays where it is, so x and y, measured inside that
    // label, keep a fixed origin during the drag.
    DragLab.Move(arRoundEven(MultiSelLab.Left() + x - MultiGrabX), arRoundEven(MultiSelLab.Top() + y - MultiGrabY),
                 MultiSelLab.Width(), MultiSelLab.Height());
}

void AreaForm::FrameUp(int button, double x, double y) {
    if (FrameDragging) {
        FrameDragging = false;
        DragLab.hide();
        // The items move only here, in one step at the release. The return below keeps the context
        // menu from opening after a drag.
        MoveMultiSel(Snapped(x - MultiGrabX), Snapped(y - MultiGrabY));
        return;
    }
    if (button == 2 && mnuEdit) mnuEdit->popup(QCursor::pos());
}

// ---- The grips ------------------------------------------------------------------

void AreaForm::XGripDown(double sx) {
    XBorderLab.Tag = std::to_string(arRoundEven(sx));
    XGripLeft = XBorderLab.Left();
}

void AreaForm::XGripMove(double sx) {
    // The report never gets narrower than 150 twips.
    const double lowest = std::max<double>(kArGripMin, ViewPic.Left() + kArGripMin);
    const double left = std::max(lowest, XGripLeft + (sx - ccVal(XBorderLab.Tag)));
    XBorderLab.SetLeft(arRoundEven(left));
    ViewPic.SetWidth(XBorderLab.Left() - ViewPic.Left());
    PlaceBandPics();
}

void AreaForm::XGripUp() {
    if (RepNow < 0) return;
    // The width reaches the report's properties only at the release; during the drag just the
    // widgets change.
    ParSet(Rep().props, "width", vbCStrSingle(static_cast<float>(XBorderLab.Left() - ViewPic.Left())));
    LayoutCanvas();
    DrawEditArea();
}

void AreaForm::YGripDown(double sy) {
    YBorderLab.Tag = std::to_string(arRoundEven(sy));
    // The start value has two units: scroll steps of 500 twips when the area's bar is shown,
    // otherwise the grip's top in twips. YGripMove and YGripUp test the bar in the same way.
    YGripStart = !ViewPicScroll.isHidden() ? ViewPicScroll.Max() : YBorderLab.Top();
    // Without this reset, a click on the grip with no move would add the distance of the previous
    // drag to the area's height.
    YGripDist = 0;
}

void AreaForm::YGripMove(double sy) {
    YGripDist = arRoundEven(sy - ccVal(YBorderLab.Tag));
    if (!ViewPicScroll.isHidden()) {
        ViewScrollMuted = true;
        // A pull of 1200 twips from a maximum of 6 gives 6 + 2.4, so 8. Setting the value to the
        // new maximum keeps the bar at its lower end.
        const int m = std::max(0, arRoundEven(YGripStart + YGripDist / 500.0));
        ViewPicScroll.SetMax(m);
        ViewPicScroll.SetValue(m);
        ViewScrollMuted = false;
    } else {
        YBorderLab.SetTop(std::max(YGripStart + YGripDist, kArGripMin));
        ViewPic.SetHeight(YBorderLab.Top() + kArGripMin);
        PlaceBandPics();
    }
}

void AreaForm::YGripUp() {
    if (ViewPicScroll.isHidden()) {
        ArWork.size = YBorderLab.Top() + kArGripMin;
        LayoutCanvas();
        DrawEditArea();
    } else {
        // A scrolled area keeps the same 300 twips as one that fits.
        ArWork.size = std::max(ArWork.size + YGripDist, 2 * kArGripMin);
        ViewPicScrollChange();
    }
}

// ---- Events ----------------------------------------------------------------------

bool AreaForm::canvasEvent(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease ||
                       t == QEvent::MouseButtonDblClick;
    if (t == QEvent::KeyRelease) {
        bool ours = watched == &ViewPic;
        // Exists is tested first, so that a handle that is not there is never indexed.
        for (int k = 0; k < 8 && !ours; ++k) ours = SelPic.Exists(k) && watched == &SelPic[k];
        if (!ours) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        // Qt also sends releases while a key is held down. They are swallowed here, so holding an
        // arrow key gives one step, when it is let go.
        if (key->isAutoRepeat()) return true;
        const Qt::KeyboardModifiers mods = key->modifiers();
        CanvasKeyUp(uiVkFromQtKey(key->key()), mods & Qt::ShiftModifier, mods & Qt::ControlModifier);
        return true;
    }
    if (!mouse) return false;
    const auto* m = static_cast<QMouseEvent*>(e);
    // On a move, button() names no button, so the held state has to come from buttons(). On a
    // release it is the reverse: the released button is found only in button().
    const bool left = m->buttons() & Qt::LeftButton;
    const int button = m->button() == Qt::RightButton ? 2 : 1;
    if (watched == &ViewPic) {
        if (t == QEvent::MouseButtonPress) {
            // Arrow keys are handled only when ViewPic or a handle receives them, so a click on
            // the canvas takes the focus.
            ViewPic.setFocus();
            CanvasDown(evX(m), evY(m));
        } else if (t == QEvent::MouseMove) CanvasMove(left, evX(m), evY(m));
        else if (t == QEvent::MouseButtonRelease) CanvasUp(button, evX(m), evY(m));
        else CanvasDblClick();
        return true;
    }
    for (int k = 0; k < 8; ++k) {
        if (!SelPic.Exists(k) || watched != &SelPic[k]) continue;
        if (t == QEvent::MouseButtonPress) HandleDown(evSX(m), evSY(m));
        else if (t == QEvent::MouseMove && left) HandleMove(k, evSX(m), evSY(m));
        else if (t == QEvent::MouseButtonRelease) HandleUp();
        return true;
    }
    if (watched == &MultiSelLab) {
        if (t == QEvent::MouseButtonPress) FrameDown(evX(m), evY(m));
        else if (t == QEvent::MouseMove && left) FrameMove(evX(m), evY(m));
        else if (t == QEvent::MouseButtonRelease) FrameUp(button, evX(m), evY(m));
        return true;
    }
    if (watched == &XBorderLab) {
        if (t == QEvent::MouseButtonPress) XGripDown(evSX(m));
        else if (t == QEvent::MouseMove && left) XGripMove(evSX(m));
        else if (t == QEvent::MouseButtonRelease) XGripUp();
        return true;
    }
    if (watched == &YBorderLab) {
        if (t == QEvent::MouseButtonPress) YGripDown(evSY(m));
        else if (t == QEvent::MouseMove && left) YGripMove(evSY(m));
        else if (t == QEvent::MouseButtonRelease) YGripUp();
        return true;
    }
    return false;
}
