// The main window's pane layout: the computation and its application.
#include "views/panelayout.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/layout.h"
#include "forms/recbar.h"
#include "grids/gridview.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "views/panels.h"
#include "views/strips.h"

namespace {

constexpr double kColumnMin = 500;
constexpr double kPaneMin = 1000;
// A calendar keeps at least this many times the side month's width beside it.
constexpr double kCalendarLeastBesideDates = 2;
constexpr double kDefaultTreePaneHeight = 4000;

// Sizes, in pixels, a user can still work with: the checks of the stored
// pane sizes keep a size only when every pane it divides keeps these.
constexpr int32_t kColumnDefaultPx = 240;   // folder names readable
constexpr int32_t kColumnUsablePx = 100;
constexpr int32_t kRightUsablePx = 300;     // the right area beside the column
constexpr int32_t kPaneUsablePx = 120;      // a list, a form or a tree pane
constexpr int32_t kFormBesideUsablePx = 320;  // the form beside the list, its record bar whole
constexpr int32_t kFormScrollBarPx = 20;    // room for the form area's vertical scroll bar
// The form area keeps the form this far (twips) from its left edge; the
// same room on the right shows the form whole.
constexpr int32_t kFormAreaMargin = 150;
// Space (pixels) between two labels of the status bar.
constexpr int32_t kStatusLabelGapPx = 12;

double paneNotNegative(double v) { return std::max(0.0, v); }
int16_t paneFlag(bool b) { return b ? -1 : 0; }

// Collects the steps of one plan.
struct Planner {
    PanePlan& plan;
    PaneStep& move(PaneCtl ctl, std::optional<double> left, std::optional<double> top,
                   std::optional<double> width = {}, std::optional<double> height = {}) {
        PaneStep s;
        s.ctl = ctl;
        s.left = left;
        s.top = top;
        s.width = width;
        s.height = height;
        plan.steps.push_back(s);
        return plan.steps.back();
    }
    PaneStep& rect(PaneCtl ctl, const PaneRect& r) { return move(ctl, r.Left, r.Top, r.Width, r.Height); }
    void show(PaneCtl ctl, bool visible) {
        PaneStep s;
        s.ctl = ctl;
        s.visible = visible;
        plan.steps.push_back(s);
    }
    void call(PaneCall c) {
        PaneStep s;
        s.call = c;
        plan.steps.push_back(s);
    }
};

// The first half: left column, splitter bars and the split of the right
// area; fills the rectangles and the arrangement.
void planLeftAndSplit(const PaneInputs& in, PanePlan& plan, Planner& p) {
    const double clientW = in.clientW, clientH = in.clientH;
    p.move(PaneCtl::scanPic, TwipsPerPixelX, clientH - in.scanPicH - TwipsPerPixelY);
    p.show(PaneCtl::MainStatus, in.viewStatusBar);
    // The main tool bar's row runs to the window's right edge.
    p.move(PaneCtl::ubPic0, {}, {}, clientW, {});

    PaneRect& col = plan.column;
    col.Left = 0;
    col.Width = glClamp(in.treeColumnWidth, kColumnMin, clientW);
    col.Top = in.topOffset;
    col.Height = clientH - col.Top - in.statusH;
    PaneRect& tree = plan.tree;
    PaneRect& results = plan.results;
    tree = col;
    results = col;
    tree.Visible = paneFlag(in.viewFolders);
    results.Visible = paneFlag(in.viewQueryRes);

    if (tree.Visible || results.Visible) {
        if (tree.Visible && results.Visible) {
            const double preferred = plan.treePaneHeight;
            tree.Height = glClamp(preferred, kPaneMin, col.Height - kPaneMin);
            double shown = std::max(preferred, kPaneMin);
            if (col.Height - kPaneMin < preferred) shown = vbRound(col.Height - kPaneMin);
            plan.treePaneHeightShown = static_cast<int32_t>(shown);
            results.Top = tree.Top + tree.Height + HSplitterHeight;
            results.Height = paneNotNegative(clientH - results.Top - in.statusH);
        }
        p.show(PaneCtl::TreeWB, in.treeWebView && in.viewFolders);
        p.rect(PaneCtl::MainList, tree).visible = tree.Visible != 0;
        p.rect(PaneCtl::TreeWB, tree);
        p.move(PaneCtl::ReportList, results.Left, results.Top + ResultStripHeight, results.Width,
               paneNotNegative(results.Height - ResultStripHeight));
        if (results.Visible) {
            p.rect(PaneCtl::ReportPic, {results.Left, results.Top, results.Width, static_cast<double>(ResultStripHeight)}).visible = true;
            plan.reportStripWidth = static_cast<int32_t>(vbRound(results.Width));
            p.call(PaneCall::PaintReportPic);
        } else {
            p.show(PaneCtl::ReportPic, false);
        }
        // The bar between the tree and the results pane shows only while it
        // divides the two: left over a tree that has the whole column, it
        // would cut the tree in two.
        if (tree.Visible && results.Visible) {
            if (!in.drag)
                p.move(PaneCtl::DragPic0, results.Left, results.Top - HSplitterHeight, results.Width,
                       HSplitterHeight)
                    .visible = true;
        } else {
            p.show(PaneCtl::DragPic0, false);
        }
    } else {
        for (PaneCtl c : {PaneCtl::MainList, PaneCtl::TreeWB, PaneCtl::ReportList, PaneCtl::ReportPic,
                          PaneCtl::DragPic0})
            p.show(c, false);
        col.Width = 0;
    }

    PaneRect& right = plan.right;
    if (col.Width > 0) {
        right.Left = col.Left + col.Width + VSplitterWidth;
        // The bar runs down the column's height: to the window's edge it would
        // cross the status bar below the column.
        if (!in.drag) p.move(PaneCtl::DragPic1, col.Left + col.Width, col.Top, VSplitterWidth, col.Height);
        p.show(PaneCtl::DragPic1, true);
    } else {
        right.Left = 0;
        p.show(PaneCtl::DragPic1, false);
    }
    right.Top = col.Top;
    right.Width = paneNotNegative(clientW - right.Left);
    right.Height = col.Height;
    PaneRect& list = plan.list;
    PaneRect& form = plan.form;
    PaneRect& page = plan.page;
    list = form = page = right;

    page.Visible = paneFlag(in.rootShowsPage && !in.resultMode);
    if (!in.resultMode) {
        form.Visible = paneFlag(!in.formAreaHidden && !in.rootShowsPage);
        list.Visible = paneFlag(in.viewRecords && !in.rootShowsPage);
    } else if (in.contentType == 2) {
        form.Visible = paneFlag(!in.formAreaHidden);
        list.Visible = paneFlag(in.viewRecords);
    } else {
        form.Visible = paneFlag(!in.resultListOnly);
        list.Visible = -1;
    }
    // Each bar's visibility is set once, after the split is known: a bar
    // hidden and shown again within one layout loses the pointer while it is
    // dragged, and the release goes to whatever lies under it.
    bool bar2 = false, bar3 = false;

    plan.arrangement = 0;
    if (list.Visible && form.Visible) {
        const int32_t value = in.layoutSplit;
        plan.arrangement = static_cast<int16_t>(value == 0 || value == 1 ? value : 2);
        if (value == 0 || value == 1) {
            const double lower = in.lowerPaneHeight;
            list.Height = glClamp(right.Height - lower, kPaneMin, right.Height - kPaneMin);
            double shown = lower;
            if (right.Height - lower < kPaneMin) shown = vbRound(right.Height - kPaneMin);
            if (lower < kPaneMin) shown = kPaneMin;
            plan.lowerPaneHeightShown = static_cast<int32_t>(shown);
            form.Top = list.Top + list.Height + HSplitterHeight;
            form.Height = paneNotNegative(clientH - form.Top - in.statusH);
            bar2 = true;
            if (!in.drag) p.move(PaneCtl::DragPic2, right.Left, form.Top - HSplitterHeight, right.Width, HSplitterHeight);
        } else {
            const double rightPane = in.rightPaneWidth;
            list.Width = glClamp(right.Width - rightPane, kPaneMin, right.Width - kPaneMin);
            double shown = rightPane;
            if (right.Width - rightPane < kPaneMin) shown = vbRound(right.Width - kPaneMin);
            if (rightPane < kPaneMin) shown = kPaneMin;
            plan.rightPaneWidthShown = static_cast<int32_t>(shown);
            form.Left = list.Left + list.Width + VSplitterWidth;
            form.Width = paneNotNegative(clientW - form.Left);
            bar3 = true;
            if (!in.drag) p.move(PaneCtl::DragPic3, list.Left + list.Width, list.Top, VSplitterWidth, right.Height);
        }
        if (value == 1) std::swap(list, form);
    }
    p.show(PaneCtl::DragPic2, bar2);
    p.show(PaneCtl::DragPic3, bar3);
}

// The second half: the panes inside the right area and the bottom strips.
void planRightAndBottom(const PaneInputs& in, PanePlan& plan, Planner& p) {
    const double tx = TwipsPerPixelX, ty = TwipsPerPixelY;
    const PaneRect& list = plan.list;
    const PaneRect& form = plan.form;
    const PaneRect& page = plan.page;
    const double clientW = in.clientW, clientH = in.clientH;

    if (list.Visible || page.Visible) {
        // The strip spans the list to its right edge, which is the window's edge
        // unless the form stands beside the list.
        p.move(PaneCtl::RootInfPic, list.Left, list.Top, list.Width, HeaderStripHeight).visible = !in.resultMode;
        p.move(PaneCtl::RecNLab, list.Width - in.recNLabW - 5 * tx, 4 * ty);
        p.move(PaneCtl::ubPic1, list.Left + 22 * tx, list.Top + 19 * ty, paneNotNegative(list.Width - 19 * ty), 23 * ty)
            .visible = !in.resultMode && in.folderToolbarShown;
        plan.steps.back().toFront = true;
    } else {
        p.show(PaneCtl::RootInfPic, false);
    }

    if (list.Visible) {
        const double gridHeight = paneNotNegative(list.Height - HeaderStripHeight);
        p.move(PaneCtl::MainGrid, list.Left, list.Top + HeaderStripHeight, list.Width, gridHeight);
        p.move(PaneCtl::MReportList, list.Left, list.Top + HeaderStripHeight, list.Width, gridHeight);
        p.call(PaneCall::RefreshMainGrid);
        p.call(PaneCall::RefreshMReportList);
        p.show(PaneCtl::MainGrid, !in.resultMode);
        p.show(PaneCtl::MReportList, in.resultMode);
        p.move(PaneCtl::MReportPic, list.Left, list.Top, list.Width, HeaderStripHeight).visible = in.resultMode;
        p.show(PaneCtl::ubPic2, in.resultMode && in.queryToolbarShown);
        p.move(PaneCtl::RefreshRepButt0, list.Width - in.refreshButtW - 60, 5 * ty);
        const double w = in.refreshButtVisible ? paneNotNegative(list.Width - in.refreshButtW - 60 - 22 * tx)
                                               : paneNotNegative(list.Width - 22 * tx);
        // The folder strip sits at the list's corner (step above).
        p.move(PaneCtl::ubPic2, list.Left + 22 * tx, list.Top + 19 * ty, w, 23 * ty).toFront = true;
    } else {
        for (PaneCtl c : {PaneCtl::MainGrid, PaneCtl::MReportList, PaneCtl::MReportPic, PaneCtl::ubPic2})
            p.show(c, false);
    }

    if (form.Visible) {
        p.rect(PaneCtl::BackPic, form).visible = true;
        const double k = plan.arrangement == 1 ? ty : 0;
        // The line, the record bar and the tabs run to the form area's right
        // edge, where the area cuts them off.
        const double formW = paneNotNegative(form.Width);
        p.move(PaneCtl::BackLinePic1, 0, form.Height - k, formW, 1);
        p.move(PaneCtl::RecordBarPic, tx, 0, paneNotNegative(formW - tx), RecordBarHeight);
        const double infoLeft = paneNotNegative(form.Width) - in.recInfoLabW - 8 * tx;
        const double infoTop = (RecordBarHeight - in.recInfoLabH) / 2.0;
        p.move(PaneCtl::RecInfoLab, infoLeft, infoTop);
        p.move(PaneCtl::RecRefreshLab, infoLeft - in.recRefreshLabW, infoTop);
        // Without the record list the record bar moves through the records.
        p.move(PaneCtl::RecNavBar, paneNotNegative(infoLeft - in.recNavBarW - 8 * tx),
               (RecordBarHeight - in.recNavBarH) / 2.0)
            .visible = !list.Visible && !in.resultMode;
        p.move(PaneCtl::FormsSwitch, tx, in.recordBarVisible ? RecordBarHeight : 0, paneNotNegative(formW - tx),
               TabStripPixels * ty);
        p.call(PaneCall::RedrawFormsSwitch);
        // The bar is a painted strip: widened, it would keep the picture of
        // its old width.
        p.call(PaneCall::DrawRecordBar);
    } else {
        p.show(PaneCtl::BackPic, false);
    }

    if (page.Visible) {
        const double pageW = paneNotNegative(page.Width);
        const double pageH = paneNotNegative(page.Height - HeaderStripHeight);
        p.move(PaneCtl::RootsPic, page.Left, page.Top + HeaderStripHeight, page.Width, pageH);
        p.move(PaneCtl::RootWB, -tx, -ty, pageW + tx, pageH + ty);
        p.move(PaneCtl::RootChartPic, 0, 0, pageW, pageH);
        if (in.contentType == 4) p.call(PaneCall::DrawRootChart);
        p.call(PaneCall::DrawRootPanel);
        // The month beside the calendar only while the calendar keeps at
        // least twice its width: in a small window the calendar takes the
        // whole page.
        const bool datesBeside =
            in.showDates && paneNotNegative(pageW - tx - in.xDatesW) >= kCalendarLeastBesideDates * in.xDatesW;
        if (in.showDates) p.show(PaneCtl::xDates, datesBeside);
        if (datesBeside) {
            const double calW = paneNotNegative(pageW - tx - in.xDatesW);
            p.move(PaneCtl::xCal, tx, 0, calW, pageH);
            p.move(PaneCtl::xDates, tx + calW, 0, in.xDatesW, pageH);
        } else {
            p.move(PaneCtl::xCal, tx, 0, paneNotNegative(pageW - tx), pageH);
        }
    } else {
        p.show(PaneCtl::RootsPic, false);
    }

    p.move(PaneCtl::NotifyPic, clientW - in.notifyW, clientH - in.statusH - in.notifyH).toFront = in.notifyVisible;
    p.move(PaneCtl::StatusLab2, clientW - in.statusLab2W - 120, {});
    // The network mode and the user stand at the right too, left of the
    // notification counter, so that the status line's own messages, drawn
    // from its left end, are never hidden behind them.
    double labelsLeft = clientW - in.statusLab2W - 120 - kStatusLabelGapPx * tx;
    if (in.statusLab1Shown) {
        labelsLeft -= in.statusLab1W;
        p.move(PaneCtl::StatusLab1, labelsLeft, {});
        labelsLeft -= kStatusLabelGapPx * tx;
    }
    p.move(PaneCtl::StatusLab0, labelsLeft - in.statusLab0W, {});
    // The bottom strips span the window's width.
    p.move(PaneCtl::MainStatus, 0, clientH - in.mainStatusH, clientW);
    p.move(PaneCtl::PleaseWaitPic, 0, clientH - in.mainStatusH, clientW);
    // The painted strips keep the picture of the width they had when drawn:
    // widened (a maximised window), they are drawn again; so is the folder
    // strip when the record counter its name stops before has moved.
    p.call(PaneCall::RepaintWidenedStrips);
    p.call(PaneCall::StatusTick);
    p.call(PaneCall::PlaceDebugConsole);
}

}  // namespace

PaneStep PanePlan::endState(PaneCtl ctl) const {
    PaneStep out;
    out.ctl = ctl;
    for (const PaneStep& s : steps) {
        if (s.ctl != ctl) continue;
        if (s.left) out.left = s.left;
        if (s.top) out.top = s.top;
        if (s.width) out.width = s.width;
        if (s.height) out.height = s.height;
        if (s.visible) out.visible = s.visible;
        out.toFront = out.toFront || s.toFront;
    }
    return out;
}

bool PanePlan::calls(PaneCall call) const {
    return std::any_of(steps.begin(), steps.end(), [call](const PaneStep& s) { return s.call == call; });
}

PaneSizes frUsablePaneSizes(const PaneSizes& stored, const PaneRoom& room) {
    const int32_t tx = TwipsPerPixelX, ty = TwipsPerPixelY;
    PaneSizes out = stored;

    // The folder column, and the right area beside it.
    const int32_t columnMax = room.clientW - VSplitterWidth - kRightUsablePx * tx;
    if (stored.treeColumnWidth < kColumnUsablePx * tx || stored.treeColumnWidth > columnMax)
        out.treeColumnWidth = std::max(static_cast<int32_t>(kColumnMin),
                                       std::min(kColumnDefaultPx * tx, (room.clientW - VSplitterWidth) / 3));

    // The tree above the results pane; 0 is the layout's own default.
    const int32_t paneH = kPaneUsablePx * ty;
    if (stored.treePaneHeight < paneH || stored.treePaneHeight > room.columnH - HSplitterHeight - paneH)
        out.treePaneHeight = 0;

    // The lower pane of the stacked arrangements with its bar: the form
    // pane (or the list, when the form is above).
    const int32_t h = room.columnH;
    const int32_t lowerMin = paneH + HSplitterHeight;
    const int32_t lowerMax = h - paneH;
    if (stored.lowerPaneHeight < lowerMin || stored.lowerPaneHeight > lowerMax) {
        int32_t d = room.formHeight > 0 ? room.formHeight + 1000 : h / 2;
        d = std::min(d, h - std::max(paneH, h * 2 / 5));
        d = std::max(d, lowerMin);
        if (d > lowerMax) d = h / 2;
        out.lowerPaneHeight = d;
    }

    // The right pane of the side-by-side arrangement with its bar: the form
    // pane wide enough for its record bar, the list beside it usable.
    const int32_t rightW = room.clientW - out.treeColumnWidth - VSplitterWidth;
    const int32_t rightMin = kFormBesideUsablePx * tx + VSplitterWidth;
    const int32_t rightMax = rightW - kPaneUsablePx * tx;
    if (stored.rightPaneWidth < rightMin || stored.rightPaneWidth > rightMax) {
        int32_t d = room.formWidth > 0 ? room.formWidth + VSplitterWidth + kFormScrollBarPx * tx : rightW / 2;
        d = std::min(d, rightW - std::max(kPaneUsablePx * tx, rightW * 2 / 5));
        d = std::max(d, rightMin);
        if (d > rightMax) d = rightW / 2;
        out.rightPaneWidth = d;
    }
    return out;
}

int32_t frFormBesideWidth(int32_t current, int32_t formWidth, int32_t rightW) {
    if (formWidth <= 0) return current;
    const int32_t tx = TwipsPerPixelX;
    const int32_t need = formWidth + 2 * kFormAreaMargin + kFormScrollBarPx * tx + VSplitterWidth;
    const int32_t most = rightW - std::max(kPaneUsablePx * tx, rightW * 2 / 5);
    return std::max(current, std::min(need, most));
}

PaneSizes frRecheckPaneSizes(const PaneSizes& current, const PaneRoom& room, PaneSizeWish& wish) {
    // Each size still as the last check gave it comes back to the one
    // wanted before that check: a window made small and then large again
    // (maximised) shows its panes in their former proportions.
    PaneSizes from = current;
    if (wish.valid) {
        const auto back = [](int32_t now, int32_t given, int32_t wanted) { return now == given ? wanted : now; };
        from.treeColumnWidth = back(current.treeColumnWidth, wish.given.treeColumnWidth, wish.wanted.treeColumnWidth);
        from.treePaneHeight = back(current.treePaneHeight, wish.given.treePaneHeight, wish.wanted.treePaneHeight);
        from.lowerPaneHeight = back(current.lowerPaneHeight, wish.given.lowerPaneHeight, wish.wanted.lowerPaneHeight);
        from.rightPaneWidth = back(current.rightPaneWidth, wish.given.rightPaneWidth, wish.wanted.rightPaneWidth);
    }
    const PaneSizes usable = frUsablePaneSizes(from, room);
    wish = {from, usable, true};
    return usable;
}

PanePlan frPlanPanes(const PaneInputs& in) {
    PanePlan plan;
    plan.treePaneHeight = in.treePaneHeight == 0 ? static_cast<int32_t>(kDefaultTreePaneHeight) : in.treePaneHeight;
    if (in.noDatabase) {
        plan.stopped = true;
        return plan;
    }
    Planner p{plan};
    planLeftAndSplit(in, plan, p);
    planRightAndBottom(in, plan, p);
    return plan;
}

namespace {

// The record bar is painted only on the screen: a window laid out before
// it shows (the layouts while a database opens) would paint it at every
// layout for nothing. The bar laid out while not on the screen is painted
// once after it shows, unless a layout painted it first (the window's own
// layout on showing does).
class RecordBarOnShow final : public QObject {
public:
    explicit RecordBarOnShow(PicBox& bar) : QObject(&bar), bar_(bar) { bar.installEventFilter(this); }
    bool pending = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && pending)
            QMetaObject::invokeMethod(this, [this] { paintLater(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void paintLater();
    PicBox& bar_;
};

QPointer<RecordBarOnShow> gRecordBarOnShow;

// Paints the record bar of the current record when it is on the screen;
// otherwise it is painted when it shows.
void paintRecordBar(PicBox& bar) {
    HostForm* host = frMainHost();
    // Only a bar that shows a record (a folder without records hides it).
    if (!host || bar.isHidden()) return;
    if (!bar.isVisible()) {
        if (!gRecordBarOnShow || gRecordBarOnShow->parent() != &bar) gRecordBarOnShow = new RecordBarOnShow(bar);
        gRecordBarOnShow->pending = true;
        return;
    }
    if (gRecordBarOnShow) gRecordBarOnShow->pending = false;
    formHooks().drawRecLinks(*host, RecordNow);
}

void RecordBarOnShow::paintLater() {
    if (pending) paintRecordBar(bar_);
}

QWidget* paneWidget(PaneCtl ctl) {
    const MainSurface& s = mainSurface();
    const auto w = [](const Control* c) -> QWidget* { return c ? &c->widget() : nullptr; };
    switch (ctl) {
    case PaneCtl::scanPic: return w(s.scanPic);
    case PaneCtl::MainStatus: return s.MainStatus;
    case PaneCtl::MainList: return w(s.MainList);
    case PaneCtl::TreeWB: return w(s.TreeWB);
    case PaneCtl::ReportList: return w(s.ReportList);
    case PaneCtl::ReportPic: return w(s.ReportPic);
    case PaneCtl::DragPic0: return w(s.DragPic[0]);
    case PaneCtl::DragPic1: return w(s.DragPic[1]);
    case PaneCtl::DragPic2: return w(s.DragPic[2]);
    case PaneCtl::DragPic3: return w(s.DragPic[3]);
    case PaneCtl::RootInfPic: return w(s.RootInfPic);
    case PaneCtl::RecNLab: return w(s.RecNLab);
    case PaneCtl::ubPic0: return w(s.ubPic0);
    case PaneCtl::ubPic1: return w(s.ubPic1);
    case PaneCtl::ubPic2: return w(s.ubPic2);
    case PaneCtl::MainGrid: return w(s.MainGrid);
    case PaneCtl::MReportList: return w(s.MReportList);
    case PaneCtl::MReportPic: return w(s.MReportPic);
    case PaneCtl::RefreshRepButt0: return w(s.RefreshRepButt0);
    case PaneCtl::BackPic: return w(s.BackPic);
    case PaneCtl::BackLinePic1: return w(s.BackLinePic1);
    case PaneCtl::RecordBarPic: return w(s.RecordBarPic);
    case PaneCtl::RecInfoLab: return w(s.RecInfoLab);
    case PaneCtl::RecRefreshLab: return s.RecRefreshLab;
    case PaneCtl::FormsSwitch: return w(s.FormsSwitch);
    case PaneCtl::RootsPic: return w(s.RootsPic);
    case PaneCtl::RootWB: return w(s.RootWB);
    case PaneCtl::RootChartPic: return w(s.RootChartPic);
    case PaneCtl::xCal: return w(s.xCal);
    case PaneCtl::xDates: return w(s.xDates);
    case PaneCtl::NotifyPic: return w(s.NotifyPic);
    case PaneCtl::StatusLab2: return w(s.StatusLab2);
    case PaneCtl::StatusLab1: return w(s.StatusLab1);
    case PaneCtl::StatusLab0: return w(s.StatusLab0);
    case PaneCtl::PleaseWaitPic: return w(s.PleaseWaitPic);
    case PaneCtl::RecNavBar: return s.RecNavBar;
    case PaneCtl::Count: break;
    }
    return nullptr;
}

int32_t twipsW(const QWidget* w) { return w ? uiPxToTwips(w->width()) : 0; }
int32_t twipsH(const QWidget* w) { return w ? uiPxToTwips(w->height()) : 0; }
bool paneShown(const QWidget* w) { return w && !w->isHidden(); }

void applyStep(const PaneStep& s, const PanePlan& plan) {
    if (s.call == PaneCall::None) {
        QWidget* w = paneWidget(s.ctl);
        if (!w) return;
        if (s.left || s.top)
            w->move(s.left ? uiTwipsToPx(*s.left) : w->x(), s.top ? uiTwipsToPx(*s.top) : w->y());
        // A span placed with its start has both edges rounded on their own,
        // so panes that meet in twips meet in pixels.
        const auto span = [](std::optional<double> start, double length) {
            return start ? uiTwipsSpanToPx(*start, length) : std::max(0, uiTwipsToPx(length));
        };
        if (s.width || s.height)
            w->resize(s.width ? span(s.left, *s.width) : w->width(), s.height ? span(s.top, *s.height) : w->height());
        if (s.visible) w->setVisible(*s.visible);
        if (s.toFront) w->raise();
        return;
    }
    const MainSurface& m = mainSurface();
    switch (s.call) {
    case PaneCall::PaintReportPic:
        if (m.ReportPic)
            frPaintStrip(*m.ReportPic, ResultStripHeight, plan.reportStripWidth, uiRGB(50, 50, 255),
                         ResultPaneTitle[0], ResultPaneKind[0], 0, "", -1, 0);
        break;
    case PaneCall::RefreshMainGrid:
        if (m.MainGrid) grRefreshRows(*m.MainGrid, false);
        break;
    case PaneCall::RefreshMReportList:
        if (m.MReportList) grRefreshRows(*m.MReportList, false);
        break;
    case PaneCall::RedrawFormsSwitch:
        if (HostForm* host = frMainHost()) formHooks().drawFormsSwitch(*host, RecordNow, true);
        break;
    case PaneCall::DrawRecordBar:
        if (m.RecordBarPic) paintRecordBar(*m.RecordBarPic);
        break;
    case PaneCall::DrawRootChart: viewsPaneHooks().drawRootChart(); break;
    case PaneCall::DrawRootPanel: frDrawRootPanel(); break;
    case PaneCall::RepaintWidenedStrips: {
        const std::array<PicBox*, 3> bars{m.ubPic0, m.ubPic1, m.ubPic2};
        for (int16_t t = 0; t < 3; ++t)
            if (bars[t] && !bars[t]->isHidden() && bars[t]->WiderThanDrawn() && m.mwDrawUserToolbar)
                m.mwDrawUserToolbar(t);
        if (frInfoPanelOutdated()) frDrawInfoPanel();
        break;
    }
    case PaneCall::StatusTick: formHooks().statusTick(); break;
    case PaneCall::PlaceDebugConsole:
        if (m.mwPlaceDebugConsole) m.mwPlaceDebugConsole();
        break;
    case PaneCall::None: break;
    }
}

}  // namespace

namespace {

// The top offset counts the main user toolbar by the View menu's switch,
// not by the strip's visibility.
void syncToolbarRow() { mainSurface().userButtonsShown = ViewToolbar != 0; }

// Design height of the form the form pane shows, else of the tallest form.
int32_t paneFormHeight() {
    if (ShownFormI >= 0 && ShownFormI < static_cast<int32_t>(FormsTable.size()))
        return FormsTable[static_cast<size_t>(ShownFormI)].designHeight;
    int32_t tallest = 0;
    for (const FormRec& f : FormsTable) tallest = std::max(tallest, f.designHeight);
    return tallest;
}

// Design width of the form the form pane shows, else of the widest form.
int32_t paneFormWidth() {
    if (ShownFormI >= 0 && ShownFormI < static_cast<int32_t>(FormsTable.size()))
        return FormsTable[static_cast<size_t>(ShownFormI)].designWidth;
    int32_t widest = 0;
    for (const FormRec& f : FormsTable) widest = std::max(widest, f.designWidth);
    return widest;
}

}  // namespace

void frCheckPaneSizes() {
    const MainSurface& s = mainSurface();
    if (NoDatabaseOpen || !s.MainClient || !s.MainClient->isVisible()) return;
    syncToolbarRow();
    PaneRoom room;
    room.clientW = uiPxToTwips(s.MainClient->contentsRect().width());
    room.columnH = uiPxToTwips(s.MainClient->contentsRect().height()) - frMainTopOffset() - frMainStatusHeight();
    room.formHeight = paneFormHeight();
    room.formWidth = paneFormWidth();
    static PaneSizeWish wish;
    const PaneSizes usable =
        frRecheckPaneSizes({TreeColumnWidth, TreePaneHeight, LowerPaneHeight, RightPaneWidth}, room, wish);
    TreeColumnWidth = usable.treeColumnWidth;
    TreePaneHeight = usable.treePaneHeight;
    LowerPaneHeight = usable.lowerPaneHeight;
    RightPaneWidth = usable.rightPaneWidth;
    PaneSizesChecked = true;
}

void frLayoutPanes(int16_t& drag) {
    if (!PaneSizesChecked) frCheckPaneSizes();
    syncToolbarRow();
    const MainSurface& s = mainSurface();
    PaneInputs in;
    if (s.MainClient) {
        in.clientW = uiPxToTwips(s.MainClient->contentsRect().width());
        in.clientH = uiPxToTwips(s.MainClient->contentsRect().height());
    }
    in.noDatabase = NoDatabaseOpen || !s.MainClient;
    in.treePaneHeight = TreePaneHeight;
    if (!in.noDatabase) {
        in.statusH = frMainStatusHeight();
        in.topOffset = frMainTopOffset();
        in.viewFolders = ViewFolders != 0;
        in.viewRecords = ViewRecords != 0;
        in.viewQueryRes = ViewQueryRes != 0;
        in.viewStatusBar = ViewStatusBar != 0;
        in.rootShowsPage = viewsPaneHooks().rootShowsPage();
        in.resultMode = ResultMode != 0;
        in.resultListOnly = ResultListOnly != 0;
        in.formAreaHidden = FormAreaHidden != 0;
        in.folderToolbarShown = FolderToolbarShown != 0;
        in.queryToolbarShown = QueryToolbarShown != 0;
        in.treeWebView = ccVal(ParGet(Head.props, "treeview_wb")) > 0;
        in.contentType = ParGetNum(RootNow.props, "root_content_type");
        in.layoutSplit = ParGetNum(RootNow.props, "root_layout_split");
        in.showDates = ParGetNum(RootNow.props, "xcal_showdates") == 1;
        in.treeColumnWidth = TreeColumnWidth;
        in.lowerPaneHeight = LowerPaneHeight;
        in.rightPaneWidth = RightPaneWidth;
        in.drag = drag != 0;
        in.scanPicH = twipsH(paneWidget(PaneCtl::scanPic));
        in.recNLabW = twipsW(paneWidget(PaneCtl::RecNLab));
        in.refreshButtW = twipsW(paneWidget(PaneCtl::RefreshRepButt0));
        in.refreshButtVisible = paneShown(paneWidget(PaneCtl::RefreshRepButt0));
        in.recInfoLabW = twipsW(paneWidget(PaneCtl::RecInfoLab));
        in.recInfoLabH = twipsH(paneWidget(PaneCtl::RecInfoLab));
        in.recRefreshLabW = twipsW(paneWidget(PaneCtl::RecRefreshLab));
        in.recNavBarW = twipsW(paneWidget(PaneCtl::RecNavBar));
        in.recNavBarH = twipsH(paneWidget(PaneCtl::RecNavBar));
        in.recordBarVisible = paneShown(paneWidget(PaneCtl::RecordBarPic));
        // The date picker is made when a calendar folder first shows it.
        if (in.showDates) {
            Control* dates = mainSurface().datesPicker();
            in.xDatesW = twipsW(dates ? &dates->widget() : nullptr);
        }
        in.notifyW = twipsW(paneWidget(PaneCtl::NotifyPic));
        in.notifyH = twipsH(paneWidget(PaneCtl::NotifyPic));
        in.notifyVisible = paneShown(paneWidget(PaneCtl::NotifyPic));
        in.statusLab2W = twipsW(paneWidget(PaneCtl::StatusLab2));
        in.statusLab0W = twipsW(paneWidget(PaneCtl::StatusLab0));
        in.statusLab1W = twipsW(paneWidget(PaneCtl::StatusLab1));
        in.statusLab1Shown = paneShown(paneWidget(PaneCtl::StatusLab1));
        in.mainStatusH = twipsH(paneWidget(PaneCtl::MainStatus));
    }
    PanePlan plan = frPlanPanes(in);
    // The form beside the list gets the room it needs, where the window
    // allows, when it comes beside the list (the layout chosen, another form
    // shown); a width the user drags afterwards is kept.
    static int32_t besideForm = -1;
    static bool beside = false;
    if (!plan.stopped && !in.drag) {
        const bool nowBeside = plan.arrangement == 2;
        if (nowBeside && (!beside || besideForm != ShownFormI)) {
            const int32_t width =
                frFormBesideWidth(RightPaneWidth, paneFormWidth(), static_cast<int32_t>(plan.right.Width));
            if (width != RightPaneWidth) {
                RightPaneWidth = in.rightPaneWidth = width;
                plan = frPlanPanes(in);
            }
        }
        beside = nowBeside;
        besideForm = ShownFormI;
    }
    TreePaneHeight = plan.treePaneHeight;
    if (plan.stopped) return;
    if (plan.column.Width > 0) TreeColumnWidthShown = static_cast<int32_t>(vbRound(plan.column.Width));
    if (plan.treePaneHeightShown) TreePaneHeightShown = *plan.treePaneHeightShown;
    if (plan.lowerPaneHeightShown) LowerPaneHeightShown = *plan.lowerPaneHeightShown;
    if (plan.rightPaneWidthShown) RightPaneWidthShown = *plan.rightPaneWidthShown;
    for (const PaneStep& step : plan.steps) applyStep(step, plan);
}
