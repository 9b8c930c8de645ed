// The area editor's canvas: drawing the area in edit at full size with the
// record area's columns and group labels, growing the report's width and
// the area's height to fit its items, sizing and placing the canvas and its
// companions, the selection handles and the drag guide lines.
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/options.h"
#include "reports/areaform.h"
#include "reports/areageom.h"
#include "reports/repdrawarea.h"
#include "reports/repmodel.h"
#include "ui/picsurface.h"
#include "ui/reptext.h"

namespace {

// The stored text goes through ccVal and is cut toward zero, so "2.9" counts as 2.
int32_t canvasParNum(const std::string& params, const char* key) {
    return static_cast<int32_t>(ccVal(ParGet(params, key)));
}

// One pass of DrawEditArea; returns the growth code (0, 1 width, 2 height).
int drawEditPass(AreaForm& f) {
    // The picture is cleared and drawn afresh, so a second pass leaves no trace of the first.
    f.ViewPic.SetAutoRedraw(true);
    f.ViewPic.Cls();
    int growth = 0;
    std::pair<int32_t, int32_t> needed{0, 0};
    {
        // The inner block ends the surface before the code below draws on the same picture, partly
        // with a QPainter of its own.
        RepDrawContext& ctx = repDrawContext();
        ctx.ViewTop = f.ViewTop;
        PicBoxSurface surface(f.ViewPic);
        needed = DrawArea(surface, f.ArWork, 0, -f.ViewTop, {}, true, false, 0);
    }
    const std::string& params = f.Rep().props;
    if (f.ArSlotNow == kRepSlotRecord) {
        const double width = f.ViewPic.Width(), height = f.ViewPic.Height();
        // col_n counts the columns beyond the first: a stored 2 gives n = 3 and separators at one
        // and two thirds of the width. The first column stays clear for the items.
        const int n = canvasParNum(params, "col_n") + 1;
        if (n > 1) {
            const double c = width / n;
            const int32_t grey = uiRGB(150, 150, 150);
            for (int i = 1; i < n; ++i) {
                const double x = i * c;
                f.ViewPic.Line(x, 0, x, height, grey, PicBox::LineKind::Box);
                repDrawText(f.ViewPic, x + c / 2 - 500, 100, txtGet(1556, 2) + " " + std::to_string(i + 1), "", -1,
                            kRepAlignLeft);
                // The column page, hatched from y 400 down.
                QPainter p(&f.ViewPic.Canvas());
                p.setPen(uiColor(grey));
                p.setBrush(QBrush(uiColor(uiRGB(200, 200, 200)), Qt::DiagCrossPattern));
                // The right and bottom edges are converted to pixels first and the size is their
                // difference, so neighbouring column pages meet without a rounding gap.
                const int px = uiTwipsToPx(x), py = uiTwipsToPx(400);
                p.drawRect(px, py, uiTwipsToPx(x + c) - px, uiTwipsToPx(height) - py);
            }
            f.ViewPic.update();
        }
        if (canvasParNum(params, "group_by") > 0) {
            const int32_t grey = uiRGB(150, 150, 150);
            repDrawText(f.ViewPic, 0, TwipsPerPixelY, txtGet(1557, 1), "", grey, kRepAlignCentre);
            const std::string footer = txtGet(1557, 2);
            // group_line1 is measured from the top of the area and y from the top of the view,
            // hence the subtraction of ViewTop; captionBottom adds it back to compare with
            // needed.second.
            const double y = canvasParNum(params, "group_line1") + f.GroupPic[0].Height() - f.ViewTop + TwipsPerPixelY;
            repDrawText(f.ViewPic, 0, y, footer, "", grey, kRepAlignCentre);
            // The footer band holds its caption and its items whole, with
            // the area's bottom grip (a line kArYBorderLift above the bottom,
            // on a whole pixel) below them rather than across them.
            const double captionBottom = y + f.ViewTop + f.ViewPic.TextHeight(footer);
            needed.second = static_cast<int32_t>(std::ceil(std::max<double>(needed.second, captionBottom) +
                                                           kArYBorderLift + 2 * TwipsPerPixelY));
        }
    }
    // Growing to fit.
    std::string& props = f.Rep().props;
    if (canvasParNum(props, "width") < needed.first) {
        ParSet(props, "width", std::to_string(needed.first));
        growth = 1;
    }
    // The widest band also sets a minimum for the report's width, even when the items of this area
    // need less.
    if (canvasParNum(props, "width") < f.BandsMaxWidth) {
        ParSet(props, "width", std::to_string(f.BandsMaxWidth));
        growth = 1;
    }
    // The height only grows here. Code 2 replaces code 1 when both grew, so DrawEditArea still
    // scrolls to the new bottom.
    if (f.ArWork.size < needed.second) {
        f.ArWork.size = needed.second;
        growth = 2;
    }
    return growth;
}

}  // namespace

void AreaForm::DrawEditArea() {
    if (RepNow < 0) return;
    ++RedrawCount;
    const int growth = drawEditPass(*this);
    LayoutCanvas();
    if (growth != 0) {
        // The first pass drew on a canvas of the old size, so the picture is made again once
        // LayoutCanvas has resized it. The code of the first pass is the one that decides on the
        // scrolling below.
        drawEditPass(*this);
        LayoutCanvas();
    }
    if (growth == 2) ViewPicScroll.SetValue(ViewPicScroll.Max());
}

void AreaForm::LayoutCanvas() {
    if (RepNow < 0) return;
    std::string& props = Rep().props;
    // 1. The width limit.
    if (canvasParNum(props, "width") > kArMaxWidth) {
        ParSet(props, "width", std::to_string(kArMaxWidth));
        // Both limits are tested because the vector can hold spare entries past itemCount. An item
        // sticking out keeps its width and moves left until its right edge lies on the limit.
        for (int32_t i = 0; i < ArWork.itemCount && i < static_cast<int32_t>(ArWork.items.size()); ++i) {
            ReportItem& it = ArWork.items[static_cast<size_t>(i)];
            if (it.x + it.width > kArMaxWidth) it.x = kArMaxWidth - it.width;
        }
    }
    // 2.
    const int32_t width = std::max(0, canvasParNum(props, "width"));
    // The canvas shows at most ViewMaxHeight of the area; the rest is reached through
    // ViewPicScroll and ViewTop.
    const int32_t shownHeight = static_cast<int32_t>(std::clamp<double>(ArWork.size, 0, ViewMaxHeight));
    ViewPic.SetWidth(width);
    ViewPic.SetHeight(shownHeight);
    // 3.
    GroupPic[0].Move(0, canvasParNum(props, "group_line0") - ViewTop, width, kArGroupLineHeight);
    GroupPic[1].Move(0, canvasParNum(props, "group_line1") - ViewTop, width, kArGroupLineHeight);
    // 4.
    XBorderLab.Move(ViewPic.Left() + width, ViewPicB[0].Top(), kArXBorderWidth, shownHeight + BandsHeight);
    // 5. The area's own bar; a clamped value moves the view with it.
    const bool tall = ArWork.size > ViewMaxHeight;
    ViewPicScroll.SetVisible(tall);
    {
        const int before = ViewPicScroll.Value();
        // Lowering the maximum can clamp the value, and the blocked signal keeps
        // ViewPicScrollChange from running in mid-layout. ViewTop is therefore set by hand: a
        // value clamped from 12 to 8 gives 8 * kArScrollStep, unless ViewScrollMuted is set.
        const QSignalBlocker block(&ViewPicScroll);
        ViewPicScroll.SetMax(arViewScrollMax(ArWork.size, ViewMaxHeight));
        if (ViewPicScroll.Value() != before && !ViewScrollMuted) ViewTop = ViewPicScroll.Value() * kArScrollStep;
    }
    // 6.
    YBorderLab.Move(0, ViewPic.Height() - kArYBorderLift, width, 15);
    // The bottom grip shows only while the area's real bottom is in view: the area fits, or its
    // bar is at the end.
    YBorderLab.SetVisible(!tall || ViewPicScroll.Value() == ViewPicScroll.Max());
    // 7.
    if (!NoScrollRanges) {
        {
            // The handlers stay silent while the ranges change and are then called once each, when
            // both ranges are final.
            const QSignalBlocker bh(&HScroll1);
            const QSignalBlocker bv(&VScroll1);
            HScroll1.SetMin(0);
            HScroll1.SetMax(arStackScrollMax(ViewPic.Width(), BackPic.Width()));
            VScroll1.SetMin(0);
            VScroll1.SetMax(arStackScrollMax(static_cast<double>(ViewPic.Height()) + BandsHeight, BackPic.Height()));
        }
        VScrollChange();
        HScrollChange();
    }
    // 8.
    GridStep = ProgramOptions.isgrid ? ProgramOptions.argrid : 0;
    mnuGrid->setChecked(ProgramOptions.isgrid);
    // 9.
    DrawRulers();
    // 10.
    const bool lines = canvasParNum(props, "group_by") > 0 && ArSlotNow == kRepSlotRecord;
    GroupPic[0].SetVisible(lines);
    GroupPic[1].SetVisible(lines);
    RaiseBars();
}

void AreaForm::RaiseBars() {
    VScroll1.raise();
    HScroll1.raise();
    BarCorner.raise();
}

void AreaForm::PlaceSelHandles() {
    // isHidden reports the explicit hide state, so the test also works while the window itself is
    // not on screen. With a multiple selection its frame takes the place of the handles.
    if (!MultiSelLab.isHidden()) return;
    if (ElNow < 0 || ElNow >= ArWork.itemCount || ElNow >= static_cast<int32_t>(ArWork.items.size())) {
        for (int i = 0; i < 8; ++i) SelPic[i].hide();
        for (PicBox* pointer : {&GridXLine1, &GridXLine2, &GridYLine1, &GridYLine2}) pointer->hide();
        return;
    }
    const ReportItem& it = ArWork.items[static_cast<size_t>(ElNow)];
    const int32_t s = kArHandlePx * TwipsPerPixelX;
    // The handles are children of BackPic, so the item's position gets the canvas's origin added
    // and the scrolled part taken off.
    const auto places = arHandlePlaces(ViewPic.Left() + it.x, ViewPic.Top() + it.y - ViewTop, it.width, it.height, s);
    for (int i = 0; i < 8; ++i) {
        PicBox& h = SelPic[i];
        h.Move(places[static_cast<size_t>(i)].x, places[static_cast<size_t>(i)].y, s, s);
        h.show();
        h.raise();
    }
    // Each handle was just raised and would otherwise cover the scroll bars.
    RaiseBars();
    for (PicBox* pointer : {&GridXLine1, &GridXLine2, &GridYLine1, &GridYLine2}) pointer->show();
    GridXLine1.Move(it.x + kArRulerLead, 0, 15, GridXPic.Height());
    GridXLine2.Move(it.x + it.width + kArRulerLead, 0, 15, GridXPic.Height());
    GridYLine1.Move(0, it.y - ViewTop + kArRulerLead, GridYPic.Width(), 15);
    GridYLine2.Move(0, it.y + it.height - ViewTop + kArRulerLead, GridYPic.Width(), 15);
}

void AreaForm::SetDragLinePics(bool v) {
    if (v) {
        DragLinePic[0].Move(DragLab.Left() + ViewPic.Left(), 0, 15, BackPic.Height());
        DragLinePic[1].Move(DragLab.Left() + DragLab.Width() + ViewPic.Left(), 0, 15, BackPic.Height());
        DragLinePic[2].Move(0, DragLab.Top() + ViewPic.Top(), BackPic.Width(), 15);
        DragLinePic[3].Move(0, DragLab.Top() + DragLab.Height() + ViewPic.Top(), BackPic.Width(), 15);
    }
    // Equal values mean the state has to change: hidden and wanted, or shown and unwanted. During
    // a drag the lines are thus moved on every call but coloured and raised only once.
    if (DragLinePic[0].isHidden() == v) {
        for (int i = 0; i < 4; ++i) {
            DragLinePic[i].SetBackColor(uiRGB(100, 100, 100));
            DragLinePic[i].Cls();
            DragLinePic[i].SetVisible(v);
            if (v) DragLinePic[i].raise();
        }
    }
}

void AreaForm::BackPicReleased() {
    ElNow = -1;
    RefreshEditor(false);
}

int32_t AreaForm::ItemAt(double x, double y) const { return arItemAt(ArWork, ViewTop, x, y); }
