// The folder strip (comment, groove, counter colour, title width) and the
// folder page (view controls by content type, empty-folder texts, the
// locked box), probed on the pixels drawn.
#include "core/colours.h"
#include "core/partext.h"
#include "core/textable.h"
#include "panes_fixture.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "ui/reptext.h"
#include "views/panels.h"
#include "views/panestate.h"

using panestest::inkedRect;
using panestest::pixelAt;

namespace {

constexpr int32_t kFolderBack = uiRGB(60, 90, 160);   // dark: white text

struct Panels : panestest::PanesFixture {
    void SetUp() override {
        PanesFixture::SetUp();
        RootNow.id = 3;
        RootNow.name = "Customers";
        RootNow.backColour = kFolderBack;
        RootInfPic.resize(800, 44);
        RootsPic.resize(600, 400);
        RootsPic.SetBackColor(uiRGB(255, 255, 255));
        RootsPic.SetForeColor(uiRGB(0, 0, 0));
        RootsPic.show();
    }
    // The ink of the comment row (from 23 pixels down).
    QRect commentInk() { return inkedRect(RootInfPic.Image(), kFolderBack, QRect(1, 23, 790, 19)); }
    QRect pageInk(QRect area = {}) { return inkedRect(RootsPic.Image(), uiRGB(255, 255, 255), area); }
};

TEST_F(Panels, ABlankCommentShowsCommentsAndAToolbarShowsTheGrooveInstead) {
    ParSet(RootNow.props, "info", "   ");
    frDrawInfoPanel();
    const QImage blank = RootInfPic.Image().copy();
    const QRect ink = commentInk();
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.left(), 6);
    EXPECT_LE(ink.left(), 8);
    int32_t w = 0, h = 0;
    repTextExtent(&RootInfPic, "Comments:", w, h);
    EXPECT_NEAR(ink.width(), w / 15, 3);
    EXPECT_EQ(RootInfPic.Width(), RootInfPic.width() * 15);
    // The comment is white on the dark colour, as is the counter label.
    EXPECT_EQ(RecNLab.ForeColor(), uiRGB(255, 255, 255));
    ParSet(RootNow.props, "info", "");
    frDrawInfoPanel();
    EXPECT_EQ(RootInfPic.Image(), blank);
    // A real comment replaces the word.
    ParSet(RootNow.props, "info", "Only paying customers");
    frDrawInfoPanel();
    EXPECT_GT(commentInk().width(), ink.width());
    // With a folder toolbar: the groove, no comment.
    FolderToolbarShown = -1;
    frDrawInfoPanel();
    EXPECT_EQ(pixelAt(RootInfPic, 14, 25), glColorShift(kFolderBack, -30));
    EXPECT_EQ(pixelAt(RootInfPic, 15, 25), glColorShift(kFolderBack, 30));
    EXPECT_TRUE(inkedRect(RootInfPic.Image(), kFolderBack, QRect(22, 23, 700, 19)).isNull());
}

TEST_F(Panels, TheTitleWidthFollowsARename) {
    frDrawInfoPanel();
    int32_t w = 0, h = 0;
    repTextExtent(&RootInfPic, "Customers", w, h);
    EXPECT_EQ(InfoTitleWidth, w);
    RootNow.name = "Customers and suppliers of the year";
    frDrawInfoPanel();
    EXPECT_GT(InfoTitleWidth, w);
    repTextExtent(&RootInfPic, RootNow.name, w, h);
    EXPECT_EQ(InfoTitleWidth, w);
}

TEST_F(Panels, AnEmptyRecordFolderShowsTextsOrItsOwnMessage) {
    frDrawRootPanel();
    const int middle = 200;
    // Text 620: line 0 from 15 pixels above the middle, line 1 from 3 below.
    const QRect upper = pageInk(QRect(0, middle - 15, 600, 15));
    const QRect lower = pageInk(QRect(0, middle + 3, 600, 15));
    ASSERT_FALSE(upper.isNull());
    ASSERT_FALSE(lower.isNull());
    EXPECT_TRUE(pageInk(QRect(0, 0, 600, middle - 16)).isNull());
    // Centred across the page.
    const QRect all = pageInk();
    EXPECT_NEAR(all.left() + all.width() / 2.0, 300, 4);
    // Its own message: one line only.
    ParSet(RootNow.props, "root_norecmsg", "Nothing here yet");
    frDrawRootPanel();
    EXPECT_FALSE(pageInk(QRect(0, middle - 15, 600, 14)).isNull());
    EXPECT_TRUE(pageInk(QRect(0, middle + 3, 600, 100)).isNull());
}

TEST_F(Panels, ViewControlsFollowTheContentTypeAndStayHiddenInResultMode) {
    struct Case {
        int type;
        int16_t resultMode;
        bool showDates;
        bool cal, chart, web, dates;
    };
    const Case cases[] = {
        {1, 0, false, false, false, true, false},
        {3, 0, true, true, false, false, true},
        {3, 0, false, true, false, false, false},
        {3, -1, true, false, false, false, false},   // calendar while results show
        {4, 0, false, false, true, false, false},
        {0, 0, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        RootNow.props.clear();
        ParSet(RootNow.props, "root_content_type", std::to_string(c.type));
        if (c.showDates) ParSet(RootNow.props, "xcal_showdates", "1");
        ResultMode = c.resultMode;
        frDrawRootPanel();
        EXPECT_EQ(!xCal.isHidden(), c.cal) << c.type;
        EXPECT_EQ(!RootChartPic.isHidden(), c.chart) << c.type;
        EXPECT_EQ(!RootWB.isHidden(), c.web) << c.type;
        EXPECT_EQ(!xDates.isHidden(), c.dates) << c.type;
    }
}

TEST_F(Panels, AUserWithoutAccessSeesTheLockedBoxWithTheComment) {
    // A user index the user list lacks has no access.
    CurrentUserIndex = 7;
    ParSet(RootNow.props, "root_content_type", "1");
    ParSet(RootNow.props, "info", "Ask the office");
    RootWB.show();
    xCal.show();
    RootChartPic.show();
    QImage lock(16, 16, QImage::Format_ARGB32);
    lock.fill(Qt::green);
    lock.setPixelColor(0, 0, Qt::blue);
    menuImages.Add("lock", lock);
    frDrawRootPanel();
    EXPECT_TRUE(RootWB.isHidden());
    EXPECT_TRUE(xCal.isHidden());
    EXPECT_FALSE(RootChartPic.isHidden());   // the chart keeps its visibility
    const int cx = 300 - 150, cy = 200 - 50;
    EXPECT_EQ(pixelAt(RootsPic, cx + 200, cy), uiRGB(230, 230, 230));         // title band
    EXPECT_EQ(pixelAt(RootsPic, cx - 15, cy + 60), uiRGB(200, 200, 200));     // outline
    EXPECT_EQ(pixelAt(RootsPic, cx + 315, cy + 60), uiRGB(200, 200, 200));
    EXPECT_EQ(pixelAt(RootsPic, cx - 10, cy + 2), uiRGB(0, 255, 0));          // the lock
    EXPECT_EQ(pixelAt(RootsPic, cx - 16, cy + 60), uiRGB(255, 255, 255));
    // Text 254/2 in red near cy + 45, centred in the box.
    QRect red;
    const QImage& img = RootsPic.Image();
    for (int y = cy + 40; y < cy + 70; ++y)
        for (int x = cx - 15; x < cx + 315; ++x)
            if (uiVbColor(img.pixelColor(x, y)) == uiRGB(255, 0, 0)) red |= QRect(x, y, 1, 1);
    ASSERT_FALSE(red.isNull());
    EXPECT_NEAR(red.left() + red.width() / 2.0, cx + 150, 4);
    EXPECT_GE(red.top(), cy + 45);
    // Text 253/4 and the comment wrapped below the box: two lines.
    int32_t w = 0, h = 0;
    repTextExtent(&RootsPic, "X", w, h);
    const int lineH = h / 15;
    EXPECT_FALSE(pageInk(QRect(cx - 15, cy + 100, 330, lineH)).isNull());
    EXPECT_FALSE(pageInk(QRect(cx - 15, cy + 100 + lineH, 330, lineH)).isNull());
    // Without the lock image the box is drawn all the same.
    menuImages.Clear();
    frDrawRootPanel();
    EXPECT_EQ(pixelAt(RootsPic, cx - 10, cy + 2), uiRGB(230, 230, 230));
}

TEST_F(Panels, AHiddenPageIsNotPaintedButTheDatePickerFollowsTheCalendar) {
    RootsPic.hide();
    RootsPic.Cls();
    xCal.show();
    ParSet(RootNow.props, "xcal_showdates", "1");
    frDrawRootPanel();
    EXPECT_TRUE(pageInk().isNull());
    EXPECT_FALSE(xDates.isHidden());
    xCal.hide();
    frDrawRootPanel();
    EXPECT_TRUE(xDates.isHidden());
}

}  // namespace
