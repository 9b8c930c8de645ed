// Result mode, the two result panes and the full arrangement, on the
// frame's real controls.
#include <QAction>
#include <QMenu>

#include "core/textable.h"
#include "forms/formhooks.h"
#include "panes_fixture.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "views/panestate.h"
#include "views/resultpanes.h"

using panestest::pixelAt;

namespace {

struct ResultPanes : panestest::PanesFixture {
    void SetUp() override {
        PanesFixture::SetUp();
        mainSurface().mnuRepM = &repMenu;
        mainSurface().mnuView2 = &viewMenu;
        formHooks().statusTick = [this] { ++layouts; };   // one tick per layout run
    }
    QMenu repBar, viewBar;
    MenuArray repMenu{repBar}, viewMenu{viewBar};
    int layouts = 0;
};

TEST_F(ResultPanes, ResultModeWithAnUnchangedValueDoesNothing) {
    int16_t on = -1;
    int32_t listOnly = 1;
    frSetResultMode(on, listOnly);
    EXPECT_EQ(ResultMode, -1);
    EXPECT_EQ(ResultListOnly, -1);
    EXPECT_EQ(FormAreaHidden, -1);
    EXPECT_EQ(layouts, 1);
    EXPECT_TRUE(MainGrid.isHidden());
    EXPECT_FALSE(MReportList.isHidden());
    // The same on value again, even with another listOnly: nothing.
    listOnly = 0;
    frSetResultMode(on, listOnly);
    EXPECT_EQ(ResultListOnly, -1);
    EXPECT_EQ(layouts, 1);
    // Off: the query toolbar flag cleared, the form-area flag left alone.
    QueryToolbarShown = -1;
    on = 0;
    frSetResultMode(on, listOnly);
    EXPECT_EQ(ResultMode, 0);
    EXPECT_EQ(QueryToolbarShown, 0);
    EXPECT_EQ(FormAreaHidden, -1);
    EXPECT_EQ(layouts, 2);
    EXPECT_FALSE(MainGrid.isHidden());
}

TEST_F(ResultPanes, ShowingTheResultsPaneWithoutArrangingLaysNothingOut) {
    ReportList.setGeometry(1, 2, 3, 4);
    int16_t show = -1, noArrange = -1;
    frSetReport(show, noArrange);
    EXPECT_TRUE(repMenu.Item(1).isChecked());
    EXPECT_TRUE(viewMenu.Item(2).isChecked());
    EXPECT_EQ(ViewQueryRes, -1);
    EXPECT_EQ(ResultPaneTitle[0], txtGet(1215, 1));
    EXPECT_EQ(ResultPaneKind[0], "rep");
    EXPECT_FALSE(ReportList.isHidden());
    EXPECT_FALSE(ReportPic.isHidden());
    // The title's own layout run placed the pane; no full arrangement ran.
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(ReportPic.Tag, txtGet(1215, 1));
    // Hiding with arranging: ticks off, the pane hidden, a layout run.
    show = 0;
    noArrange = 0;
    frSetReport(show, noArrange);
    EXPECT_FALSE(repMenu.Item(1).isChecked());
    EXPECT_EQ(ViewQueryRes, 0);
    EXPECT_TRUE(ReportList.isHidden());
    EXPECT_EQ(layouts, 2);
}

TEST_F(ResultPanes, PaneOneTitleIsPaintedAtOnceWithoutALayout) {
    MReportPic.resize(300, 44);
    std::string title = "Found 3", kind = "find";
    frSetResultTitle(1, title, kind);
    EXPECT_EQ(layouts, 0);
    EXPECT_EQ(ResultPaneTitle[1], "Found 3");
    EXPECT_EQ(ResultPaneKind[1], "find");
    EXPECT_EQ(MReportPic.width(), 300);   // the width put back
    EXPECT_EQ(MReportPic.Tag, "Found 3");
    EXPECT_EQ(pixelAt(MReportPic, 150, 30), uiRGB(240, 240, 240));
    EXPECT_EQ(RepTotalsText.BackColor(), uiRGB(240, 240, 240));
}

TEST_F(ResultPanes, ArrangeMainSkipsOrLaysOutAndPlacesTheTopBars) {
    int16_t skip = -1;
    frArrangeMain(skip);
    EXPECT_EQ(layouts, 0);
    skip = 0;
    ViewToolbar = 0;
    ccErrPic.resize(20, 20);
    frArrangeMain(skip);
    EXPECT_EQ(layouts, 1);
    EXPECT_TRUE(ubPic0.isHidden());
    EXPECT_EQ(ccErrPic.x(), window.frameGeometry().width() - 20);
    EXPECT_EQ(ccErrPic.y(), 0);
    // Registered, the form runtime's arrangeMain runs it.
    viewsInstallPaneHooks();
    formHooks().arrangeMain(0);
    EXPECT_EQ(layouts, 2);
    formHooks().arrangeMain(-1);
    EXPECT_EQ(layouts, 2);
}

}  // namespace
