// The chart view of a folder with a fake chart service, real controls on the
// offscreen platform: the error branch, the range row and its band, the
// no-values note, redrawing without gathering, the range texts written
// without enabling the update button; and the stand-in service.
#include <QColor>
#include <QDate>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/datetext.h"
#include "persist/folders.h"
#include "records_fixture.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "views/chartservice.h"
#include "views/panestate.h"
#include "views/rootchart.h"
#include "views/specialviews.h"
#include "views/viewhooks.h"

namespace kzmtest {
namespace {

// Gathers by setting the flags it was told to and records its calls; draws
// the whole picture in one colour.
class FakeCharts final : public ChartService {
public:
    // Registers the object itself as the chart service, so it has to live as long as chart code
    // may run. The destructor clears the pointer again, which keeps later tests from calling into
    // a dead object.
    FakeCharts() { setChartService(this); }
    ~FakeCharts() override { setChartService(nullptr); }
    // The registered service is this object's address; a copy would clear that registration when
    // it was destroyed.
    FakeCharts(const FakeCharts&) = delete;
    FakeCharts& operator=(const FakeCharts&) = delete;

    // Copies the flags of result into data and notes the definition and stage of the call, so a
    // test chooses the outcome beforehand and counts the gatherings afterwards.
    void prepareData(const std::string& def, ChartData& data, VarFrame&, const RecordRec&, int16_t stage) override {
        prepared.emplace_back(def, stage);
        data.IsSample = result.IsSample;
        data.SampleErrText = result.SampleErrText;
        data.UseUserRange = result.UseUserRange;
        data.RangeEmpty = result.RangeEmpty;
        if (data.DateFrom.empty()) data.DateFrom = result.DateFrom;
        if (data.DateTo.empty()) data.DateTo = result.DateTo;
    }
    // Notes the size it was asked for and fills the picture with a light blue, which the pixel
    // checks can tell from the white, the greys and the dark text.
    void drawChart(PicBox& target, const std::string&, ChartData&, int32_t w, int32_t h) override {
        drawn.emplace_back(w, h);
        target.Line(0, 0, target.ScaleWidth(), target.ScaleHeight(), uiRGB(200, 230, 255),
                    PicBox::LineKind::FilledBox);
    }

    // Has to be filled before open(), since prepareData reads it while the view is being built.
    ChartData result;
    std::vector<std::pair<std::string, int16_t>> prepared;
    std::vector<std::pair<int32_t, int32_t>> drawn;
};

class ChartView : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        setText(kChartErrorText, {"", "", "The chart failed:", "Check its data."});
        setText(kChartNoValuesText, {"No values"});
        window.resize(800, 700);
        pic.setParent(&window);
        // The expected chart size of 600 by 400 is the size of the whole control, so no border may
        // take pixels away from it.
        pic.SetBorderStyle(0);
        pic.resize(600, 400);
        // The pixel checks read pic.Image() after the drawing, so the picture must keep what was
        // drawn.
        pic.SetAutoRedraw(true);
        MainSurface& s = mainSurface();
        s.mainWindow = &window;
        s.RootChartPic = &pic;
        for (size_t i = 0; i < 3; ++i) {
            labs[i].setParent(&pic);
            labs[i].SetCaption("Label" + std::to_string(i));
            // A fixed label size makes the row's positions computable: 50 pixels are 750 twips at
            // 15 twips to the pixel.
            labs[i].resize(50, 15);
            s.RootChartLab[i] = &labs[i];
        }
        for (size_t i = 0; i < 2; ++i) {
            texts[i].setParent(&pic);
            s.RootChartText[i] = &texts[i];
            // The main window's change handler: a date typed by the user
            // enables the update button.
            QObject::connect(&texts[i], &TextBox::Change, [this] {
                // The flag has to be set while the view writes the two dates itself; otherwise
                // this handler would enable the button again during open().
                if (!RootChartTextAuto) button.SetEnabled(true);
            });
        }
        combo.setParent(&pic);
        button.setParent(&pic);
        // Starts enabled, so finding it disabled after open() proves that building the view
        // switched it off.
        button.SetEnabled(true);
        s.RootChartCombo0 = &combo;
        s.RootChartButt0 = &button;
        frInstallSpecialViews();
        // The chart data is global and keeps a chosen range, so a range left by an earlier test
        // would hide the dates from result.
        RootChartData = ChartData{};
        // Gives the folder a property text that is not empty; the first test expects exactly this
        // text to reach the service as the definition.
        ParSet(RootNow.props, "cd_type", "1");
    }
    // Runs before the fixture's members are destroyed, so the global surface drops its pointers to
    // these controls while they still exist.
    void TearDown() override {
        mainSurfaceReset();
        folderViewHooksReset();
        viewsPaneHooksReset();
        RootChartData = ChartData{};
        RootNow = FolderRec{};
        RecordsTest::TearDown();
    }
    // Builds the chart view through the installed hook, which gathers but does not draw. Tests
    // that look at pixels or at drawn must call one of the draw functions afterwards.
    void open() {
        VarFrame vars;
        folderViewHooks().viewBuilders.at(4)(vars);
    }
    // Twips as a control keeps them (whole pixels).
    static int px(int twips) { return twips / TwipsPerPixel * TwipsPerPixel; }
    QColor at(int x, int y) { return pic.Image().pixelColor(x, y); }
    // Whether a dark (text) pixel lies in rows [top, bottom) of the picture.
    bool darkIn(int top, int bottom) {
        // Text counts as dark below a lightness of 100 out of 255. The backgrounds stay well above
        // that: the darkest grey is 170 and the chart's blue about 227.
        const QImage& img = pic.Image();
        // The rows are clamped to the picture, so a range that starts below zero or ends past the
        // bottom is allowed.
        for (int y = std::max(top, 0); y < std::min(bottom, img.height()); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).lightness() < 100) return true;
        return false;
    }
    // The window is never shown, so isVisible() would be false for every control.
    // isVisibleTo(&pic) asks instead whether a control would appear if the picture did.
    bool rowShown() {
        bool all = combo.isVisibleTo(&pic) && button.isVisibleTo(&pic);
        for (auto& l : labs) all = all && l.isVisibleTo(&pic);
        for (auto& t : texts) all = all && t.isVisibleTo(&pic);
        return all;
    }
    // Not the opposite of rowShown(): both ask for all seven controls, so a row that is half shown
    // fails either check.
    bool rowHidden() {
        bool none = !combo.isVisibleTo(&pic) && !button.isVisibleTo(&pic);
        for (auto& l : labs) none = none && !l.isVisibleTo(&pic);
        for (auto& t : texts) none = none && !t.isVisibleTo(&pic);
        return none;
    }

    FakeCharts charts;
    // The order of these members matters. They are destroyed from last to first, so the controls
    // go before pic and pic before window; a Qt parent destroyed first would try to delete
    // children that are members here.
    QWidget window;
    PicBox pic;
    std::array<Label, 3> labs;
    std::array<TextBox, 2> texts;
    ComboBox combo;
    CommandButton button;
};

TEST_F(ChartView, AFailedStageShowsTheErrorAndNoRangeRow) {
    charts.result.IsSample = true;
    charts.result.SampleErrText = "Records cannot be loaded";
    // A user range is asked for as well, to show that the error takes precedence over the row.
    charts.result.UseUserRange = true;
    open();
    ASSERT_EQ(charts.prepared.size(), 1u);
    EXPECT_EQ(charts.prepared[0].first, RootNow.props);
    EXPECT_EQ(charts.prepared[0].second, 0);  // every stage
    viewsPaneHooks().drawRootChart();
    EXPECT_TRUE(charts.drawn.empty());
    EXPECT_TRUE(rowHidden());
    EXPECT_EQ(pic.BackColor(), uiRGB(255, 255, 255));
    EXPECT_EQ(at(0, 5), QColor(255, 255, 255));  // no grey line, no band
    EXPECT_EQ(at(20, 10), QColor(255, 255, 255));
    // Five lines from 400 twips above the middle: nothing above them.
    const int first = (400 * TwipsPerPixelY / 2 - 400) / TwipsPerPixelY;
    // At 15 twips to the pixel the middle of 400 pixels is 3000 twips, so first is (3000 - 400) /
    // 15 = 173, and rows 0 to 171 must be free of text.
    EXPECT_FALSE(darkIn(0, first - 1));
    EXPECT_TRUE(darkIn(first, first + 20));
    // Rows 213 to 259, far enough below the first text line to catch a later one.
    EXPECT_TRUE(darkIn(first + 40, pic.height() / 2 + 60));  // the error line
}

TEST_F(ChartView, AUserRangeGetsItsRowOverAGreyBand) {
    charts.result.UseUserRange = true;
    charts.result.DateFrom = "2024-01-01";
    charts.result.DateTo = "2024-01-31";
    open();
    EXPECT_TRUE(rowShown());
    EXPECT_FALSE(button.isEnabled());  // the written texts do not enable it
    EXPECT_EQ(texts[0].Text(), "2024-01-01");
    EXPECT_EQ(texts[1].Text(), "2024-01-31");
    // Controls keep whole pixels: 2000 twips read back as 1995.
    EXPECT_EQ(combo.Width(), px(2000));
    EXPECT_EQ(texts[0].Width(), px(1500));
    EXPECT_EQ(texts[1].Width(), px(1500));

    // The widths are already right after open(); the positions and the band are checked once the
    // chart has been drawn.
    frDrawRootChart();
    EXPECT_EQ(at(0, 10), QColor(170, 170, 170));  // the line down the left edge
    EXPECT_EQ(at(1, 10), QColor(225, 225, 225));  // the band
    // The last column still belongs to the band, which therefore spans the full width. It ends
    // between row 33 and row 36, where the chart begins.
    EXPECT_EQ(at(599, 33), QColor(225, 225, 225));
    EXPECT_EQ(at(300, 36), QColor(200, 230, 255));  // the chart below it
    EXPECT_EQ(labs[0].Left(), px(120));
    // 140 twips are 9 whole pixels, so the control reads back 135.
    EXPECT_EQ(labs[0].Top(), px(140));
    // Each control starts where the one before it ends, plus a gap: 120 + 750 + 120 puts the combo
    // at 990, and 990 + 1995 + 600 puts the next label at 3585.
    EXPECT_EQ(combo.Left(), px(labs[0].Left() + labs[0].Width() + 120));
    EXPECT_EQ(labs[1].Left(), px(combo.Left() + combo.Width() + 600));
    EXPECT_EQ(labs[1].Top(), px(140));
    EXPECT_EQ(texts[0].Left(), px(labs[1].Left() + labs[1].Width() + 120));
    EXPECT_EQ(labs[2].Left(), px(texts[0].Left() + texts[0].Width() + 600));
    EXPECT_EQ(texts[1].Left(), px(labs[2].Left() + labs[2].Width() + 120));
    EXPECT_EQ(button.Left(), px(texts[1].Left() + texts[1].Width() + 240));
    EXPECT_EQ(button.Top(), px(80));
    EXPECT_EQ(button.Width(), px(1200));

    // The user's own typing enables the button.
    texts[0].SetText("2024-01-02");
    EXPECT_TRUE(button.isEnabled());
}

TEST_F(ChartView, WithoutAUserRangeThereIsNoRowAndNoBand) {
    open();
    EXPECT_TRUE(rowHidden());
    EXPECT_TRUE(texts[0].Text().empty());
    frDrawRootChart();
    // The line down the left edge is drawn without a range row too, while the chart now reaches up
    // to the rows the band would cover.
    EXPECT_EQ(at(0, 10), QColor(170, 170, 170));
    EXPECT_EQ(at(1, 10), QColor(200, 230, 255));
    EXPECT_FALSE(darkIn(0, pic.height()));  // no text over the chart
}

TEST_F(ChartView, AChartWithoutValuesGetsTheNote) {
    charts.result.RangeEmpty = true;
    open();
    frDrawRootChart();
    // The chart itself is still drawn once; the note is text on top of it.
    ASSERT_EQ(charts.drawn.size(), 1u);
    const int first = (pic.height() * TwipsPerPixelY / 2 - 400) / TwipsPerPixelY;
    EXPECT_FALSE(darkIn(1, first - 1));
    EXPECT_TRUE(darkIn(first, first + 20));
}

TEST_F(ChartView, AResizeRedrawsWithoutGathering) {
    open();
    viewsPaneHooks().drawRootChart();
    pic.resize(300, 200);
    viewsPaneHooks().drawRootChart();
    // Gathering happened in open() alone. Both drawings reuse that data, and the second takes the
    // new size of the picture.
    EXPECT_EQ(charts.prepared.size(), 1u);
    EXPECT_EQ(charts.drawn, (std::vector<std::pair<int32_t, int32_t>>{{600, 400}, {300, 200}}));
}

TEST(ChartStandIn, SetsTheRangeOnlyWhileEmptyAndFindsNoValues) {
    ChartData data;
    VarFrame vars;
    cdPrepareData("", data, vars, RecordRec{}, 0);
    const QDate today = QDate::currentDate();
    // The range starts 30 days back, across month ends where needed: on 15 March 2024 it would
    // begin on 14 February.
    EXPECT_EQ(data.DateFrom, ieDateText(today.addDays(-30).year(), today.addDays(-30).month(),
                                          today.addDays(-30).day()));
    EXPECT_EQ(data.DateTo, ieDateText(today.year(), today.month(), today.day()));
    EXPECT_TRUE(data.RangeEmpty);
    EXPECT_FALSE(data.IsSample);
    EXPECT_FALSE(data.UseUserRange);

    data.DateFrom = "2020-05-01";
    data.DateTo = "2020-05-31";
    data.Stage = 0;
    cdPrepareData("", data, vars, RecordRec{}, 0);
    EXPECT_EQ(data.DateFrom, "2020-05-01");  // a chosen range stays
    EXPECT_EQ(data.DateTo, "2020-05-31");
}

}  // namespace
}  // namespace kzmtest
