// The pane layout as a computation in twips (the left column, splitter
// bars, the three arrangements, the panes of the right area and the bottom
// strips), then a few runs on real controls in a frame.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "forms/recbar.h"
#include "panes_fixture.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "views/panelayout.h"
#include "views/panels.h"
#include "views/panestate.h"

namespace {

constexpr double tx = 15, ty = 15;

// A 12000 x 9000 window with 500 above the panes and a 300 status bar.
PaneInputs baseInputs() {
    PaneInputs in;
    in.clientW = 12000;
    in.clientH = 9000;
    in.topOffset = 500;
    in.statusH = 300;
    in.mainStatusH = 300;
    in.treeColumnWidth = 3000;
    in.lowerPaneHeight = 3000;
    in.recNLabW = 900;
    in.refreshButtW = 600;
    in.recInfoLabW = 1350;
    in.recInfoLabH = 210;
    in.recRefreshLabW = 750;
    in.xDatesW = 2250;
    in.notifyW = 3000;
    in.notifyH = 1200;
    in.statusLab2W = 1500;
    in.scanPicH = 450;
    return in;
}

TEST(PanePlan, NoDatabaseOnlyFixesTheTreePaneHeight) {
    PaneInputs in = baseInputs();
    in.noDatabase = true;
    const PanePlan plan = frPlanPanes(in);
    EXPECT_TRUE(plan.stopped);
    EXPECT_TRUE(plan.steps.empty());
    EXPECT_EQ(plan.treePaneHeight, 4000);
    EXPECT_FALSE(plan.treePaneHeightShown);
    in.treePaneHeight = 2500;
    EXPECT_EQ(frPlanPanes(in).treePaneHeight, 2500);
}

// Left column and its splitter bars.
TEST(PanePlan, LeftColumnCases) {
    struct Case {
        const char* name;
        int32_t clientW, clientH, columnWidth, treePaneHeight;
        bool folders, results;
        PaneRect column, tree, results_;
        double rightLeft, rightWidth;
        std::optional<int32_t> treeShown;
    };
    const Case cases[] = {
        // The column 500 wide at the first layout.
        {"first layout", 12000, 9000, 0, 0, true, false, {0, 500, 500, 8200, 0}, {0, 500, 500, 8200, -1},
         {0, 500, 500, 8200, 0}, 600, 11400, {}},
        {"dragged column", 12000, 9000, 3000, 0, true, false, {0, 500, 3000, 8200, 0},
         {0, 500, 3000, 8200, -1}, {0, 500, 3000, 8200, 0}, 3100, 8900, {}},
        // The minimum wins over a narrow window; the right area is empty.
        {"narrow window", 300, 9000, 0, 0, true, false, {0, 500, 500, 8200, 0}, {0, 500, 500, 8200, -1},
         {0, 500, 500, 8200, 0}, 600, 0, {}},
        // Results pane alone: the whole column.
        {"results alone", 12000, 9000, 3000, 0, false, true, {0, 500, 3000, 8200, 0},
         {0, 500, 3000, 8200, 0}, {0, 500, 3000, 8200, -1}, 3100, 8900, {}},
        // Both hidden: no column, the right area from the left edge.
        {"both hidden", 12000, 9000, 3000, 0, false, false, {0, 500, 0, 8200, 0}, {0, 500, 3000, 8200, 0},
         {0, 500, 3000, 8200, 0}, 0, 12000, {}},
        // Column 6000 high shared by tree and results.
        {"tree 300 in 6000", 12000, 6800, 3000, 300, true, true, {0, 500, 3000, 6000, 0},
         {0, 500, 3000, 1000, -1}, {0, 1600, 3000, 4900, -1}, 3100, 8900, 1000},
        {"tree 5500 in 6000", 12000, 6800, 3000, 5500, true, true, {0, 500, 3000, 6000, 0},
         {0, 500, 3000, 5000, -1}, {0, 5600, 3000, 900, -1}, 3100, 8900, 5000},
        {"tree 0 means 4000", 12000, 6800, 3000, 0, true, true, {0, 500, 3000, 6000, 0},
         {0, 500, 3000, 4000, -1}, {0, 4600, 3000, 1900, -1}, 3100, 8900, 4000},
        // A column below 2000 high: the clamp's bounds cross.
        // (the shown value follows its last rule: column less 1000)
        {"crossed, small preferred", 12000, 2300, 3000, 700, true, true, {0, 500, 3000, 1500, 0},
         {0, 500, 3000, 1000, -1}, {0, 1600, 3000, 400, -1}, 3100, 8900, 500},
        {"crossed, large preferred", 12000, 2300, 3000, 1200, true, true, {0, 500, 3000, 1500, 0},
         {0, 500, 3000, 500, -1}, {0, 1100, 3000, 900, -1}, 3100, 8900, 500},
    };
    for (const Case& c : cases) {
        PaneInputs in = baseInputs();
        in.clientW = c.clientW;
        in.clientH = c.clientH;
        in.treeColumnWidth = c.columnWidth;
        in.treePaneHeight = c.treePaneHeight;
        in.viewFolders = c.folders;
        in.viewQueryRes = c.results;
        const PanePlan plan = frPlanPanes(in);
        EXPECT_EQ(plan.column, c.column) << c.name;
        EXPECT_EQ(plan.tree, c.tree) << c.name;
        EXPECT_EQ(plan.results, c.results_) << c.name;
        EXPECT_EQ(plan.right.Left, c.rightLeft) << c.name;
        EXPECT_EQ(plan.right.Width, c.rightWidth) << c.name;
        EXPECT_EQ(plan.treePaneHeightShown, c.treeShown) << c.name;
        const PaneStep drag0 = plan.endState(PaneCtl::DragPic0);
        const PaneStep drag1 = plan.endState(PaneCtl::DragPic1);
        // The bar between tree and results shows only while it divides them.
        if (c.folders && c.results) {
            EXPECT_EQ(drag0.top, plan.results.Top - 100) << c.name;
            EXPECT_EQ(drag0.visible, true) << c.name;
        } else {
            EXPECT_EQ(drag0.visible, false) << c.name;
        }
        if (c.results) {
            EXPECT_EQ(plan.endState(PaneCtl::ReportPic).height, 325) << c.name;
            EXPECT_EQ(plan.endState(PaneCtl::ReportList).top, plan.results.Top + 325) << c.name;
            EXPECT_TRUE(plan.calls(PaneCall::PaintReportPic)) << c.name;
        } else {
            EXPECT_FALSE(plan.calls(PaneCall::PaintReportPic)) << c.name;
            EXPECT_EQ(plan.endState(PaneCtl::ReportPic).visible, false) << c.name;
        }
        if (c.folders || c.results) {
            EXPECT_EQ(drag1.visible, true) << c.name;
            EXPECT_EQ(drag1.left, plan.column.Width) << c.name;
            EXPECT_EQ(drag1.height, plan.column.Height) << c.name << ": the bar stops above the status bar";
            EXPECT_EQ(plan.endState(PaneCtl::MainList).visible, c.folders) << c.name;
        } else {
            EXPECT_EQ(drag1.visible, false) << c.name;
            EXPECT_EQ(drag0.visible, false) << c.name;
            EXPECT_EQ(plan.endState(PaneCtl::MainList).visible, false) << c.name;
        }
    }
}

TEST(PanePlan, TheTreeWebViewShowsOverTheTreeOnlyWithTheFolders) {
    PaneInputs in = baseInputs();
    in.treeWebView = true;
    EXPECT_EQ(frPlanPanes(in).endState(PaneCtl::TreeWB).visible, true);
    EXPECT_EQ(frPlanPanes(in).endState(PaneCtl::TreeWB).width, 3000);
    in.viewFolders = false;
    in.viewQueryRes = true;
    EXPECT_EQ(frPlanPanes(in).endState(PaneCtl::TreeWB).visible, false);
}

// The split of the right area; the right area is 8900 x 8200 at (3100, 500)
// unless the case changes the window.
TEST(PanePlan, ArrangementCases) {
    struct Case {
        const char* name;
        int32_t clientW, clientH, split, lower, rightPane;
        PaneRect list, form;
        int16_t arrangement;
        std::optional<int32_t> lowerShown, rightShown;
    };
    const Case cases[] = {
        {"list above", 12000, 9000, 0, 3000, 2500, {3100, 500, 8900, 5200, -1}, {3100, 5800, 8900, 2900, -1}, 0,
         3000, {}},
        // Right area 5000 high.
        {"lower 4500 of 5000", 12000, 5800, 0, 4500, 2500, {3100, 500, 8900, 1000, -1},
         {3100, 1600, 8900, 3900, -1}, 0, 4000, {}},
        {"lower 500 of 5000", 12000, 5800, 0, 500, 2500, {3100, 500, 8900, 4000, -1},
         {3100, 4600, 8900, 900, -1}, 0, 1000, {}},
        // Form above: the rectangles exchanged whole.
        {"form above", 12000, 9000, 1, 3000, 2500, {3100, 5800, 8900, 2900, -1}, {3100, 500, 8900, 5200, -1}, 1,
         3000, {}},
        // Side by side, right area 8000 wide.
        {"side by side", 11100, 9000, 2, 3000, 2500, {3100, 500, 5500, 8200, -1}, {8700, 500, 2400, 8200, -1},
         2, {}, 2500},
        {"other value is side by side", 11100, 9000, 7, 3000, 2500, {3100, 500, 5500, 8200, -1},
         {8700, 500, 2400, 8200, -1}, 2, {}, 2500},
        {"right pane too wide", 11100, 9000, 2, 3000, 7500, {3100, 500, 1000, 8200, -1},
         {4200, 500, 6900, 8200, -1}, 2, {}, 7000},
        {"right pane too narrow", 11100, 9000, 2, 3000, 400, {3100, 500, 7000, 8200, -1},
         {10200, 500, 900, 8200, -1}, 2, {}, 1000},
    };
    for (const Case& c : cases) {
        PaneInputs in = baseInputs();
        in.clientW = c.clientW;
        in.clientH = c.clientH;
        in.layoutSplit = c.split;
        in.lowerPaneHeight = c.lower;
        in.rightPaneWidth = c.rightPane;
        const PanePlan plan = frPlanPanes(in);
        EXPECT_EQ(plan.list, c.list) << c.name;
        EXPECT_EQ(plan.form, c.form) << c.name;
        EXPECT_EQ(plan.arrangement, c.arrangement) << c.name;
        EXPECT_EQ(plan.lowerPaneHeightShown, c.lowerShown) << c.name;
        EXPECT_EQ(plan.rightPaneWidthShown, c.rightShown) << c.name;
        const bool stacked = c.arrangement != 2;
        EXPECT_EQ(plan.endState(PaneCtl::DragPic2).visible, stacked) << c.name;
        EXPECT_EQ(plan.endState(PaneCtl::DragPic3).visible, !stacked) << c.name;
        if (stacked) {
            const double formTop = c.split == 1 ? plan.list.Top : plan.form.Top;
            EXPECT_EQ(plan.endState(PaneCtl::DragPic2).top, formTop - 100) << c.name;
        } else {
            EXPECT_EQ(plan.endState(PaneCtl::DragPic3).left, plan.list.Left + plan.list.Width) << c.name;
        }
        // The grid under the folder strip, the form area at its rectangle.
        EXPECT_EQ(plan.endState(PaneCtl::MainGrid).top, plan.list.Top + 660) << c.name;
        EXPECT_EQ(plan.endState(PaneCtl::RootInfPic).top, plan.list.Top) << c.name;
        EXPECT_EQ(plan.endState(PaneCtl::BackPic).left, plan.form.Left) << c.name;
        EXPECT_EQ(plan.endState(PaneCtl::BackPic).height, plan.form.Height) << c.name;
        // The form area's bottom line one pixel higher with the form above.
        EXPECT_EQ(plan.endState(PaneCtl::BackLinePic1).top, plan.form.Height - (c.split == 1 ? ty : 0)) << c.name;
    }
}

TEST(PanePlan, WhileDraggingNoBarMovesButTheBarsInUseShow) {
    PaneInputs in = baseInputs();
    in.viewQueryRes = true;
    in.drag = true;
    const PanePlan plan = frPlanPanes(in);
    for (PaneCtl bar : {PaneCtl::DragPic0, PaneCtl::DragPic1, PaneCtl::DragPic2, PaneCtl::DragPic3}) {
        const PaneStep s = plan.endState(bar);
        EXPECT_FALSE(s.left || s.top || s.width || s.height) << static_cast<int>(bar);
    }
    EXPECT_FALSE(plan.endState(PaneCtl::DragPic0).visible);   // keeps its visibility
    EXPECT_EQ(plan.endState(PaneCtl::DragPic1).visible, true);
    EXPECT_EQ(plan.endState(PaneCtl::DragPic2).visible, true);
    EXPECT_EQ(plan.endState(PaneCtl::DragPic3).visible, false);
    // The panes are laid out as usual.
    EXPECT_EQ(plan.endState(PaneCtl::MainGrid).width, 8900);
}

// Which right panes show, by result mode, folder page and layout flags.
TEST(PanePlan, RightPanesByModeCases) {
    struct Case {
        const char* name;
        bool resultMode, listOnly, page, formHidden, viewRecords;
        int contentType;
        bool list, form, pageShown;
        bool mainGrid, mReport, rootInf, ubPic1;
    };
    const Case cases[] = {
        {"records", false, false, false, false, true, 0, true, true, false, true, false, true, true},
        {"folder page", false, false, true, false, true, 1, false, false, true, false, false, true, true},
        {"list only folder", false, false, false, true, true, 0, true, false, false, true, false, true, true},
        {"no record list", false, false, false, false, false, 0, false, true, false, false, false, false, false},
        // Results not list-only outside a query folder: the form stays.
        {"results", true, false, false, false, true, 0, true, true, false, false, true, false, false},
        {"results over a page", true, false, true, false, true, 1, true, true, false, false, true, false, false},
        {"list-only results", true, true, false, false, true, 0, true, false, false, false, true, false, false},
        // In a query folder the folder's own layout decides.
        {"query folder results", true, true, false, false, true, 2, true, true, false, false, true, false, false},
        {"query folder list only", true, false, false, true, false, 2, false, false, false, false, false, false,
         false},
    };
    for (const Case& c : cases) {
        PaneInputs in = baseInputs();
        in.resultMode = c.resultMode;
        in.resultListOnly = c.listOnly;
        in.rootShowsPage = c.page;
        in.formAreaHidden = c.formHidden;
        in.viewRecords = c.viewRecords;
        in.contentType = c.contentType;
        in.folderToolbarShown = true;
        const PanePlan plan = frPlanPanes(in);
        EXPECT_EQ(plan.list.Visible != 0, c.list) << c.name;
        EXPECT_EQ(plan.form.Visible != 0, c.form) << c.name;
        EXPECT_EQ(plan.page.Visible != 0, c.pageShown) << c.name;
        EXPECT_EQ(plan.endState(PaneCtl::MainGrid).visible.value_or(false), c.mainGrid) << c.name;
        EXPECT_EQ(plan.endState(PaneCtl::MReportList).visible.value_or(false), c.mReport) << c.name;
        EXPECT_EQ(plan.endState(PaneCtl::MReportPic).visible.value_or(false), c.mReport) << c.name;
        EXPECT_EQ(plan.endState(PaneCtl::RootInfPic).visible.value_or(false), c.rootInf) << c.name;
        EXPECT_EQ(plan.endState(PaneCtl::ubPic1).visible.value_or(false), c.ubPic1) << c.name;
        EXPECT_EQ(plan.endState(PaneCtl::BackPic).visible, c.form) << c.name;
        if (c.list && !c.form) {
            EXPECT_EQ(plan.list.Width, 8900) << c.name;
        }
        EXPECT_EQ(plan.endState(PaneCtl::RootsPic).visible == std::optional<bool>(false), !c.pageShown) << c.name;
    }
}

TEST(PanePlan, StripsButtonsAndLabelsInTheRightArea) {
    PaneInputs in = baseInputs();
    in.layoutSplit = 2;
    in.resultMode = true;
    in.queryToolbarShown = true;
    in.refreshButtVisible = true;
    PanePlan plan = frPlanPanes(in);
    // Side by side with the refresh button: the query toolbar ends 60 and
    // the button's width before the list's right edge.
    const PaneStep bar = plan.endState(PaneCtl::ubPic2);
    EXPECT_EQ(bar.left, plan.list.Left + 22 * tx);
    EXPECT_EQ(bar.top, plan.list.Top + 19 * ty);
    EXPECT_EQ(*bar.left + *bar.width, plan.list.Left + plan.list.Width - 600 - 60);
    EXPECT_EQ(bar.height, 23 * ty);
    EXPECT_TRUE(bar.toFront);
    EXPECT_EQ(bar.visible, true);
    EXPECT_EQ(plan.endState(PaneCtl::RefreshRepButt0).left, plan.list.Width - 600 - 60);
    EXPECT_EQ(plan.endState(PaneCtl::MReportPic).height, 660);
    in.refreshButtVisible = false;
    plan = frPlanPanes(in);
    EXPECT_EQ(plan.endState(PaneCtl::ubPic2).width, plan.list.Width - 22 * tx);
    // The folder toolbar: list width less 19 vertical pixels; the counter.
    in.resultMode = false;
    in.folderToolbarShown = true;
    plan = frPlanPanes(in);
    EXPECT_EQ(plan.endState(PaneCtl::ubPic1).width, plan.list.Width - 19 * ty);
    EXPECT_EQ(plan.endState(PaneCtl::ubPic2).visible, false);
    const PaneStep counter = plan.endState(PaneCtl::RecNLab);
    EXPECT_EQ(counter.left, plan.list.Width - 900 - 5 * tx);
    EXPECT_EQ(counter.top, 4 * ty);
    EXPECT_FALSE(counter.width);
    EXPECT_EQ(plan.endState(PaneCtl::RootInfPic).width, plan.list.Width);
    // Record bar labels right-aligned; the tabs below the bar.
    const PaneStep info = plan.endState(PaneCtl::RecInfoLab);
    EXPECT_EQ(info.left, plan.form.Width - 1350 - 8 * tx);
    EXPECT_EQ(info.top, (330 - 210) / 2.0);
    EXPECT_EQ(plan.endState(PaneCtl::RecRefreshLab).left, *info.left - 750);
    EXPECT_EQ(plan.endState(PaneCtl::RecordBarPic).left, tx);
    EXPECT_EQ(plan.endState(PaneCtl::FormsSwitch).top, 330);
    EXPECT_EQ(plan.endState(PaneCtl::FormsSwitch).height, 25 * ty);
    EXPECT_TRUE(plan.calls(PaneCall::RedrawFormsSwitch));
    EXPECT_TRUE(plan.calls(PaneCall::DrawRecordBar));
    in.recordBarVisible = false;
    EXPECT_EQ(frPlanPanes(in).endState(PaneCtl::FormsSwitch).top, 0);
}

TEST(PanePlan, FolderPageViews) {
    PaneInputs in = baseInputs();
    in.rootShowsPage = true;
    in.contentType = 3;
    in.showDates = true;
    PanePlan plan = frPlanPanes(in);
    EXPECT_EQ(plan.endState(PaneCtl::RootsPic).top, 500 + 660);
    EXPECT_EQ(plan.endState(PaneCtl::RootsPic).height, 8200 - 660);
    EXPECT_FALSE(plan.endState(PaneCtl::RootsPic).visible);   // set when the folder opens
    const PaneStep web = plan.endState(PaneCtl::RootWB);
    EXPECT_EQ(web.left, -tx);
    EXPECT_EQ(web.width, 8900 + tx);
    const PaneStep cal = plan.endState(PaneCtl::xCal);
    const PaneStep dates = plan.endState(PaneCtl::xDates);
    EXPECT_EQ(cal.width, 8900 - tx - 2250);
    EXPECT_EQ(dates.left, *cal.left + *cal.width);
    EXPECT_EQ(dates.width, 2250);
    EXPECT_FALSE(plan.calls(PaneCall::DrawRootChart));
    EXPECT_TRUE(plan.calls(PaneCall::DrawRootPanel));
    EXPECT_TRUE(dates.visible.value_or(false));
    // A page where the calendar would keep less than twice the picker's
    // width (a small window): the picker goes, the calendar takes the page.
    for (const int32_t pageW : {2000, 6764}) {  // 6764: twice 2250 beside it, less a twip
        in.clientW = 3100 + pageW;
        plan = frPlanPanes(in);
        EXPECT_EQ(plan.endState(PaneCtl::xCal).width, pageW - tx) << pageW;
        EXPECT_FALSE(plan.endState(PaneCtl::xDates).visible.value_or(true)) << pageW;
    }
    in.clientW = 3100 + 6765;
    EXPECT_TRUE(frPlanPanes(in).endState(PaneCtl::xDates).visible.value_or(false)) << "the picker stays at twice";
    // Without the picker the calendar takes the page; the picker stays.
    in.clientW = 3100 + 2000;
    in.showDates = false;
    plan = frPlanPanes(in);
    EXPECT_EQ(plan.endState(PaneCtl::xCal).width, 2000 - tx);
    EXPECT_FALSE(plan.endState(PaneCtl::xDates).left);
    // A chart folder's chart is drawn on every run, before the page.
    in.contentType = 4;
    plan = frPlanPanes(in);
    ASSERT_TRUE(plan.calls(PaneCall::DrawRootChart));
    size_t chart = 0, panel = 0;
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        if (plan.steps[i].call == PaneCall::DrawRootChart) chart = i;
        if (plan.steps[i].call == PaneCall::DrawRootPanel) panel = i;
    }
    EXPECT_LT(chart, panel);
}

// The record bar's navigation shows exactly where the form shows without
// the list, left of the record's state; the strips are drawn again after
// the panes are placed, before the status tick.
TEST(PanePlan, TheRecordBarNavigatesOnlyWithoutTheList) {
    struct Case {
        const char* name;
        bool viewRecords, formAreaHidden, resultMode;
        bool navShown;
    };
    const Case cases[] = {
        {"list and form", true, false, false, false},
        {"form only", false, false, false, true},
        {"list only", true, true, false, false},
        {"query results", false, false, true, false},
    };
    for (const Case& c : cases) {
        PaneInputs in = baseInputs();
        in.viewRecords = c.viewRecords;
        in.formAreaHidden = c.formAreaHidden;
        in.resultMode = c.resultMode;
        in.recNavBarW = 1740;
        in.recNavBarH = 270;
        const PanePlan plan = frPlanPanes(in);
        const PaneStep nav = plan.endState(PaneCtl::RecNavBar);
        if (!plan.form.Visible) {
            EXPECT_FALSE(nav.visible.value_or(false)) << c.name;
            continue;
        }
        ASSERT_TRUE(nav.visible) << c.name;
        EXPECT_EQ(*nav.visible, c.navShown) << c.name;
        const double infoLeft = *plan.endState(PaneCtl::RecInfoLab).left;
        EXPECT_LE(*nav.left + in.recNavBarW, infoLeft) << c.name << ": the navigation covers the state";
        EXPECT_EQ(*nav.top, (RecordBarHeight - 270) / 2.0) << c.name;
        ASSERT_TRUE(plan.calls(PaneCall::RepaintWidenedStrips)) << c.name;
        EXPECT_EQ(plan.steps[plan.steps.size() - 3].call, PaneCall::RepaintWidenedStrips) << c.name;
    }
}

TEST(PanePlan, BottomStripsWithAndWithoutTheStatusBar) {
    PaneInputs in = baseInputs();
    in.notifyVisible = true;
    PanePlan plan = frPlanPanes(in);
    EXPECT_EQ(plan.endState(PaneCtl::NotifyPic).left, 12000 - 3000);
    EXPECT_EQ(plan.endState(PaneCtl::NotifyPic).top, 9000 - 300 - 1200);
    EXPECT_TRUE(plan.endState(PaneCtl::NotifyPic).toFront);
    EXPECT_EQ(plan.endState(PaneCtl::StatusLab2).left, 12000 - 1500 - 120);
    EXPECT_EQ(plan.endState(PaneCtl::MainStatus).top, 9000 - 300);
    EXPECT_EQ(plan.endState(PaneCtl::MainStatus).width, 12000) << "the window's width";
    EXPECT_EQ(plan.endState(PaneCtl::PleaseWaitPic).width, 12000);
    EXPECT_EQ(plan.endState(PaneCtl::PleaseWaitPic).top, 9000 - 300);
    EXPECT_EQ(plan.endState(PaneCtl::scanPic).top, 9000 - 450 - ty);
    EXPECT_EQ(plan.steps[plan.steps.size() - 2].call, PaneCall::StatusTick);
    EXPECT_EQ(plan.steps.back().call, PaneCall::PlaceDebugConsole);
    // Status bar hidden: no status height, the notices on the bottom edge.
    in.viewStatusBar = false;
    in.statusH = 0;
    plan = frPlanPanes(in);
    EXPECT_EQ(plan.endState(PaneCtl::MainStatus).visible, false);
    EXPECT_EQ(plan.endState(PaneCtl::NotifyPic).top, 9000 - 1200);
    EXPECT_EQ(plan.endState(PaneCtl::MainStatus).top, 9000 - 300);
    EXPECT_EQ(plan.column.Height, 8500);
}

// The sizes the first layout of a shown window starts from: stored sizes a
// user can work with are kept, the others replaced by the defaults. Room:
// a 1400 pixel wide window with a column 800 pixels high (one pixel is 15),
// a form 5000 twips high and 6000 wide unless the row says otherwise.
TEST(PaneSizesCheck, StoredSizesAreKeptOnlyWhenEveryPaneStaysUsable) {
    struct Case {
        const char* name;
        PaneSizes stored;
        int32_t clientW, columnH, formHeight, formWidth;
        PaneSizes usable;
    };
    const Case cases[] = {
        // Nothing stored: a 240 pixel column, the layout's own tree
        // height, the form's height + 1000, the form's width with its bar
        // and scroll bar.
        {"nothing stored", {0, 0, 0, 0}, 21000, 12000, 5000, 6000, {3600, 0, 6000, 6400}},
        {"usable sizes kept", {4500, 3000, 5000, 5000}, 21000, 12000, 5000, 6000, {4500, 3000, 5000, 5000}},
        // The column.
        {"column of the layout's minimum", {500, 0, 5000, 6000}, 21000, 12000, 5000, 6000, {3600, 0, 5000, 6000}},
        {"column 99 pixels", {1485, 0, 5000, 6000}, 21000, 12000, 5000, 6000, {3600, 0, 5000, 6000}},
        {"column 100 pixels", {1500, 0, 5000, 6000}, 21000, 12000, 5000, 6000, {1500, 0, 5000, 6000}},
        {"column leaving no right area", {20000, 0, 5000, 6000}, 21000, 12000, 5000, 6000, {3600, 0, 5000, 6000}},
        // A third of a narrow window; the side-by-side pane then cannot
        // have its record bar whole and the list its room: half of each.
        {"column in a narrow window", {0, 0, 5000, 2500}, 6000, 12000, 5000, 6000, {1966, 0, 5000, 1967}},
        // The tree above the results pane (0: the layout's 4000).
        {"tree pane too low", {3600, 1000, 5000, 6000}, 21000, 12000, 5000, 6000, {3600, 0, 5000, 6000}},
        {"tree pane hiding the results", {3600, 11000, 5000, 6000}, 21000, 12000, 5000, 6000, {3600, 0, 5000, 6000}},
        // The lower pane: the form's height + 1000, the list keeping two
        // fifths of the area; without a form half the area.
        {"form pane 60 pixels", {3600, 0, 1000, 6000}, 21000, 12000, 5000, 6000, {3600, 0, 6000, 6000}},
        {"form pane hiding the list", {3600, 0, 11500, 6000}, 21000, 12000, 5000, 6000, {3600, 0, 6000, 6000}},
        {"tall form", {3600, 0, 0, 6000}, 21000, 12000, 20000, 6000, {3600, 0, 7200, 6000}},
        {"no form", {3600, 0, 0, 6000}, 21000, 12000, 0, 6000, {3600, 0, 6000, 6000}},
        {"area too low for both", {3600, 0, 0, 6000}, 21000, 3000, 5000, 6000, {3600, 0, 1500, 6000}},
        // The side-by-side pane (right area 17300 twips): usable from 320
        // pixels with its bar; the default the form's width + bar + scroll
        // bar, the list keeping two fifths, half the area without a form.
        {"right pane of 2500 twips (160 pixels)", {3600, 0, 5000, 2500}, 21000, 12000, 5000, 6000, {3600, 0, 5000, 6400}},
        {"right pane 320 pixels", {3600, 0, 5000, 4900}, 21000, 12000, 5000, 6000, {3600, 0, 5000, 4900}},
        {"right pane hiding the list", {3600, 0, 5000, 16000}, 21000, 12000, 5000, 6000, {3600, 0, 5000, 6400}},
        {"right pane too narrow", {3600, 0, 5000, 500}, 21000, 12000, 5000, 6000, {3600, 0, 5000, 6400}},
        {"no form: half the right area", {3600, 0, 5000, 0}, 21000, 12000, 5000, 0, {3600, 0, 5000, 8650}},
        {"wide form: the list keeps two fifths", {3600, 0, 5000, 0}, 21000, 12000, 5000, 15000, {3600, 0, 5000, 10380}},
        {"narrow form: the record bar whole", {3600, 0, 5000, 0}, 21000, 12000, 5000, 2000, {3600, 0, 5000, 4900}},
        {"right area too narrow for both panes", {3600, 0, 5000, 0}, 5000, 12000, 5000, 0, {1633, 0, 5000, 1633}},
    };
    for (const Case& c : cases) {
        PaneRoom room;
        room.clientW = c.clientW;
        room.columnH = c.columnH;
        room.formHeight = c.formHeight;
        room.formWidth = c.formWidth;
        const PaneSizes got = frUsablePaneSizes(c.stored, room);
        EXPECT_EQ(got.treeColumnWidth, c.usable.treeColumnWidth) << c.name;
        EXPECT_EQ(got.treePaneHeight, c.usable.treePaneHeight) << c.name;
        EXPECT_EQ(got.lowerPaneHeight, c.usable.lowerPaneHeight) << c.name;
        EXPECT_EQ(got.rightPaneWidth, c.usable.rightPaneWidth) << c.name;
    }
}

// The form beside the list gets its width, its margins, its scroll bar and
// the splitter bar, as far as the list keeps two fifths of the right area
// (here 17300 twips, so at most 10380); a wider pane stays as it is.
TEST(FormBeside, TheFormGetsTheRoomItNeedsWhereTheWindowAllows) {
    struct Case {
        const char* name;
        int32_t current, formWidth, rightW, width;
    };
    const Case cases[] = {
        {"a 420 pixel pane, a 6000 twip form", 6300, 6000, 17300, 6700},
        {"a pane already wide enough", 8000, 6000, 17300, 8000},
        {"a wide form: the list keeps two fifths", 6300, 15000, 17300, 10380},
        {"a pane the user made wider still", 12000, 15000, 17300, 12000},
        {"no form shown", 6300, 0, 17300, 6300},
        {"a narrow window: nothing taken from the list", 2500, 6000, 3000, 2500},
    };
    for (const Case& c : cases) EXPECT_EQ(frFormBesideWidth(c.current, c.formWidth, c.rightW), c.width) << c.name;
}

// The checks run again on every resize: a size replaced in a small window
// comes back when the window grows again, unless the user set another one
// in between. Steps in order on one wish; column 800 pixels high.
TEST(PaneSizesCheck, ASizeReplacedInASmallWindowComesBackInALargeOne) {
    struct Step {
        const char* name;
        int32_t clientW;
        int32_t userColumn;   // the column the user set before the step; 0 none
        int32_t column;       // the column the step gives
    };
    const Step steps[] = {
        {"wide window: the user's 300 pixels", 21000, 4500, 4500},
        {"420 pixels: a third of the window", 6300, 0, 2066},
        {"wide again: the user's 300 pixels back", 21000, 0, 4500},
        {"420 pixels again", 6300, 0, 2066},
        {"a bar dragged in the small window", 6300, 1500, 1500},
        {"wide again: the dragged width stays", 21000, 0, 1500},
    };
    PaneSizeWish wish;
    PaneSizes current{0, 0, 6000, 6400};
    for (const Step& s : steps) {
        if (s.userColumn > 0) current.treeColumnWidth = s.userColumn;
        PaneRoom room;
        room.clientW = s.clientW;
        room.columnH = 12000;
        room.formHeight = 5000;
        room.formWidth = 6000;
        current = frRecheckPaneSizes(current, room, wish);
        EXPECT_EQ(current.treeColumnWidth, s.column) << s.name;
    }
}

// The same for the form pane below the list: maximised, made 480 pixels
// high (the pane replaced) and maximised again, the form pane gets its
// former height back and the list does not keep the extra height.
TEST(PaneSizesCheck, TheFormPaneComesBackAfterASmallWindow) {
    struct Step {
        const char* name;
        int32_t columnH;
        int32_t userLower;   // the lower pane the user set before the step; 0 none
        int32_t lower;       // the lower pane the step gives
    };
    const Step steps[] = {
        {"maximised: the user's 4400 twips", 12000, 4400, 4400},
        {"480 pixels high: the default", 5000, 0, 3000},
        {"maximised again: 4400 back", 12000, 0, 4400},
        {"small again", 5000, 0, 3000},
        {"a bar dragged in the small window", 5000, 2000, 2000},
        {"maximised: the dragged height stays", 12000, 0, 2000},
    };
    PaneSizeWish wish;
    PaneSizes current{3600, 0, 0, 6400};
    for (const Step& s : steps) {
        if (s.userLower > 0) current.lowerPaneHeight = s.userLower;
        PaneRoom room;
        room.clientW = 21000;
        room.columnH = s.columnH;
        room.formHeight = 4000;
        room.formWidth = 6000;
        current = frRecheckPaneSizes(current, room, wish);
        EXPECT_EQ(current.lowerPaneHeight, s.lower) << s.name;
    }
}

// The layout applied to the frame's controls (800 x 600 pixels).
struct LayoutRun : panestest::PanesFixture {};

TEST_F(LayoutRun, ControlsLandWhereThePlanSaysAndShownSizesAreKept) {
    ViewToolbar = 0;          // no user toolbar row above the panes
    TreeColumnWidth = 2900;   // the right area from 3000 twips, 200 pixels
    ViewQueryRes = -1;
    TreePaneHeight = 300;
    LowerPaneHeight = 100000;
    ParSet(RootNow.props, "root_layout_split", "0");
    int16_t drag = 0;
    frLayoutPanes(drag);
    EXPECT_EQ(MainList.geometry(), QRect(0, 0, 193, 67));
    EXPECT_FALSE(MainList.isHidden());
    EXPECT_EQ(TreePaneHeightShown, 1000);
    EXPECT_EQ(TreePaneHeight, 300);
    // The column is the window's height less the status bar; the list gets
    // 1000 twips (the lower pane asked for too much), the form the rest.
    const int columnH = 600 - 20;
    EXPECT_EQ(MainGrid.geometry(), QRect(200, 44, 600, 23));
    EXPECT_EQ(LowerPaneHeightShown, columnH * 15 - 1000);
    EXPECT_EQ(BackPic.geometry().top(), (1000 + 100) / 15);
    EXPECT_FALSE(BackPic.isHidden());
    EXPECT_FALSE(DragPic2.isHidden());
    EXPECT_TRUE(DragPic3.isHidden());
    EXPECT_EQ(RootInfPic.geometry().topLeft(), QPoint(200, 0));
    EXPECT_EQ(MainStatus.geometry().top(), 580);
    EXPECT_TRUE(RootsPic.isHidden());
    EXPECT_EQ(ReportPic.Tag, "");   // painted (title empty)
    EXPECT_EQ(ReportPic.BackColor(), uiRGB(50, 50, 255));
    // Result mode: the second list over the grid, the grid hidden.
    ResultMode = -1;
    frLayoutPanes(drag);
    EXPECT_TRUE(MainGrid.isHidden());
    EXPECT_FALSE(MReportList.isHidden());
    EXPECT_EQ(MReportList.geometry(), MainGrid.geometry());
    EXPECT_TRUE(RootInfPic.isHidden());
}

// The folder strip drawn before the first layout (as a database opens at
// the start) cuts the folder's name before the record counter where the
// counter stood then; the layout that moves the counter to the strip's
// right end draws the strip again, the name whole. A layout that leaves the
// counter where it is draws nothing again.
TEST_F(LayoutRun, TheFolderStripIsDrawnAgainWhenTheCounterMoved) {
    ViewToolbar = 0;
    TreeColumnWidth = 2900;   // the list 600 pixels wide
    ParSet(RootNow.props, "root_layout_split", "0");
    RootNow.name = "Customers and suppliers of the whole year";
    RecNLab.move(60, 4);
    frDrawInfoPanel();
    const QString name = QString::fromLatin1(RootNow.name.c_str());
    ASSERT_NE(RootInfPic.accessibleName(), name) << "the name was not cut before the counter";
    EXPECT_TRUE(RootInfPic.accessibleName().endsWith(QChar(0x2026)));
    EXPECT_FALSE(frInfoPanelOutdated());
    int16_t drag = 0;
    frLayoutPanes(drag);
    EXPECT_GT(RecNLab.x(), 500);
    EXPECT_EQ(RootInfPic.accessibleName(), name);
    EXPECT_FALSE(frInfoPanelOutdated());
    // Laid out again with the counter in place: the strip is not drawn anew.
    RootInfPic.setAccessibleName(QStringLiteral("kept"));
    frLayoutPanes(drag);
    EXPECT_EQ(RootInfPic.accessibleName(), QStringLiteral("kept"));
}

// The View menu's toolbar switch, not the strip's visibility, puts the
// user toolbar's row above the panes.
TEST_F(LayoutRun, TheToolbarSwitchKeepsTheStripsRowAboveThePanes) {
    ubPic0.resize(800, 35);
    int16_t drag = 0;
    for (const int16_t shown : {int16_t{-1}, int16_t{0}}) {
        ViewToolbar = shown;
        ubPic0.hide();
        frLayoutPanes(drag);
        const int top = shown ? 35 : 0;
        EXPECT_EQ(MainList.y(), top) << shown;
        EXPECT_EQ(RootInfPic.y(), top) << shown;
        EXPECT_EQ(MainStatus.geometry().top(), 580) << shown;
    }
}

TEST_F(LayoutRun, NoDatabaseMovesNothing) {
    NoDatabaseOpen = true;
    MainGrid.setGeometry(1, 2, 3, 4);
    int16_t drag = 0;
    frLayoutPanes(drag);
    EXPECT_EQ(TreePaneHeight, 4000);
    EXPECT_EQ(MainGrid.geometry(), QRect(1, 2, 3, 4));
}

}  // namespace

TEST(PanePlan, TheNetworkAndUserLabelsStandLeftOfTheNotificationCounter) {
    // The counter at clientW - its width - 120; then the user's label and
    // the network mode's, right to left, 12 pixels apart.
    struct Case {
        const char* name;
        bool userShown;
        double userLeft, networkLeft;
    };
    const Case cases[] = {
        {"with a user", true, 12000 - 1500 - 120 - 180 - 1200, 12000 - 1500 - 120 - 180 - 1200 - 180 - 900},
        {"without a user", false, 0, 12000 - 1500 - 120 - 180 - 900},
    };
    for (const Case& c : cases) {
        PaneInputs in = baseInputs();
        in.statusLab0W = 900;
        in.statusLab1W = 1200;
        in.statusLab1Shown = c.userShown;
        const PanePlan plan = frPlanPanes(in);
        EXPECT_EQ(plan.endState(PaneCtl::StatusLab2).left, 12000 - 1500 - 120) << c.name;
        EXPECT_EQ(plan.endState(PaneCtl::StatusLab0).left, c.networkLeft) << c.name;
        if (c.userShown) EXPECT_EQ(plan.endState(PaneCtl::StatusLab1).left, c.userLeft) << c.name;
        else EXPECT_FALSE(plan.endState(PaneCtl::StatusLab1).left) << c.name;
    }
}
