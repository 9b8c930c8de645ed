// Chart drawing read from the engine's display list: the guards, the font
// scale of large pictures, the depth and the top room of the range row, the
// rooms of the axis labels, the legend places, bar shapes, transparency
// and the pie's labels.
#include "charts/chartdraw.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "charts/chartfonts.h"
#include "charts/chartnew.h"
#include "core/fonttext.h"
#include "core/partext.h"

namespace kzmtest {
namespace {

// Finished data: two data sets over three arguments.
ChartData finished(double maxValue = 12) {
    // Callers take a fresh copy for cases that must not mix, because cdMakeChart writes into the
    // data it is given: the error text, the widest value text and, for type 8, MaxValue.
    ChartData d;
    d.Stage = 6;
    d.DSN = 2;
    // DS has three entries but only the first two hold values, and DSN is 2 to match.
    d.DS.resize(3);
    d.DS[0].Values = {3, 12, 7};
    d.DS[1].Values = {5, 1, 9};
    d.FinalDS.resize(2);
    d.FinalDS[0].Values = {3, 12, 7};
    d.FinalDS[1].Values = {5, 1, 9};
    d.FinalLabels = {"Anna", "Bert", "Clara"};
    d.FinalN = 3;
    d.LongestLabel = "Clara";
    // MaxValue is set apart from the values. finished(5) keeps a 12 among its values, yet the
    // value sample is built from the 5.
    d.MaxValue = maxValue;
    return d;
}

// Settings text for a chart of two data sets. The defaults go in first and the extra pairs last,
// so a test can override a default or even cd_ds_n, which otherwise has to agree with DSN in
// finished().
std::string newChart(const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    std::string def;
    cdWriteNewChartDefaults(def);
    ParSet(def, "cd_ds_n", "2");
    for (const auto& [k, v] : extra) ParSet(def, k, v);
    return def;
}

// Plain Arial of the given point size in the stored text form, neither bold nor italic.
std::string font(int16_t size) { return suFontToText(FontRec{"arial", size, false, false}); }

// std::count_if returns a signed number; the cast lets callers compare with 1u or 3u without
// mixing signs.
size_t countOf(const DisplayList& list, DlKind kind) {
    return static_cast<size_t>(
        std::count_if(list.items.begin(), list.items.end(), [kind](const DlItem& i) { return i.kind == kind; }));
}

// RootChartData is a global that cdMakeChart consults. Resetting it after every test keeps a range
// switched on in one test from adding top room in the next, even when that test stops halfway.
class ChartDraw : public ::testing::Test {
protected:
    void TearDown() override { RootChartData = ChartData{}; }
};

// Both guards leave the list empty but treat the error text differently: an error already present
// is kept, while unfinished data receives one of its own.
TEST_F(ChartDraw, NothingIsDrawnFromDataWithAnErrorOrNotFinished) {
    ChartData failed = finished();
    failed.ErrText = "Records not sorted";
    EXPECT_FALSE(cdMakeChart(newChart(), failed, 400, 300).list);
    EXPECT_EQ(failed.ErrText, "Records not sorted");

    ChartData early = finished();
    // One stage below the accepted 6, with everything else left valid, so the stage alone causes
    // the refusal.
    early.Stage = 5;
    EXPECT_FALSE(cdMakeChart(newChart(), early, 400, 300).list);
    EXPECT_EQ(early.ErrText, "Data not inited");

    // A type outside 0..8 has no layer for its data sets: refused.
    ChartData data = finished();
    EXPECT_FALSE(cdMakeChart(newChart({{"cd_type", "11"}}), data, 400, 300).list);
    ChartData bars = finished();
    // The counter-check: the same data with the default type is drawn, so the refusals above come
    // from the one thing each case changed.
    EXPECT_TRUE(cdMakeChart(newChart(), bars, 400, 300).list);
}

// The stored sizes are multiplied by the larger side over 700 once that side passes 700. At 700
// the factor is 1 and the sizes stay.
TEST_F(ChartDraw, StoredFontsGrowWithPicturesLargerThan700Pixels) {
    const std::string def = newChart({{"cd_axis_fontx", font(7)}, {"cd_axis_fonty", font(5)},
                                      {"cd_legend_font", font(8)}, {"cd_label_font", font(10)}});
    std::string noLabelFont = def;
    ParSet(noLabelFont, "cd_pie_font", "");
    struct Case {
        double width, height;
        int16_t x, y, legend, label;
    };
    // 1050 gives the factor 1.5: 7 becomes 10.5 and is stored as 10, while 5 becomes 7.5 and is
    // stored as 8, so halves go to the even number. 1600 gives 2.2857: 5 becomes 11.43, stored as
    // 11, and 10 becomes 22.86, stored as 23.
    const Case cases[] = {{700, 500, 7, 5, 8, 10}, {1050, 600, 10, 8, 12, 15}, {1600, 1200, 16, 11, 18, 23}};
    for (const Case& c : cases) {
        ChartData d = finished();
        const ChartPicture made = cdMakeChart(noLabelFont, d, c.width, c.height);
        // The enlarged sizes are handed back in a settings text of their own, so the caller can
        // keep the unscaled one.
        const std::string& s = made.scaledDef;
        EXPECT_EQ(suTextToFont(ParGet(s, "cd_axis_fontx")).size, c.x) << c.width;
        EXPECT_EQ(suTextToFont(ParGet(s, "cd_axis_fonty")).size, c.y) << c.width;
        EXPECT_EQ(suTextToFont(ParGet(s, "cd_legend_font")).size, c.legend) << c.width;
        EXPECT_EQ(suTextToFont(ParGet(s, "cd_label_font")).size, c.label) << c.width;
        // An empty font stays the default Arial 12.
        EXPECT_EQ(ParGet(s, "cd_pie_font"), "") << c.width;
    }
    // The caller's text never changes.
    EXPECT_EQ(suTextToFont(ParGet(def, "cd_axis_fontx")).size, 7);
}

TEST_F(ChartDraw, DepthAndTheRoomOfTheRangeRow) {
    ChartData d = finished();
    // cd_3d switches the depth off whatever cd_3dval says, so the 40 has no effect here.
    const ChartLayout flat = cdMakeChart(newChart({{"cd_3d", "0"}, {"cd_3dval", "40"}}), d, 600, 400).layout;
    EXPECT_EQ(flat.depth, 0);
    EXPECT_EQ(flat.top, 10);
    EXPECT_EQ(flat.right, 10);
    // The range row hangs on this global and not on the chart data. It raises the top room from 10
    // to 50, which is 40 for the row.
    RootChartData.UseUserRange = true;
    const ChartLayout ranged = cdMakeChart(newChart({{"cd_3d", "0"}}), d, 600, 400).layout;
    EXPECT_EQ(ranged.top, 50);
    RootChartData.UseUserRange = false;
    // 3-D level 10 on a 600 x 400 picture: 10 x 400 / 300 = 13.33 -> 13.
    EXPECT_EQ(cdMakeChart(newChart(), d, 600, 400).layout.depth, 13);
}

// The expected rooms are measured with font(8), so this test holds only while the default axis
// font is plain Arial 8. At 600 pixels wide the picture is also below the size at which fonts are
// enlarged.
TEST_F(ChartDraw, TheLabelRoomsFollowTheAxisThatCarriesThem) {
    const std::string fontX = font(8);
    const double labelWidth = cdTextExtent(fontX, "Clara", false);
    const double labelHeight = cdTextExtent(fontX, "Clara", true);
    ChartData d = finished();
    // Bars: the labels' height at the bottom.
    const ChartLayout bars = cdMakeChart(newChart(), d, 600, 400).layout;
    // (Degrees become radians through 57.295: a right angle is a hair off.)
    EXPECT_NEAR(bars.xRoom, labelHeight, 0.01);
    // The room is widened by 12 percent and two gaps of 6 are added: a room of 15 would give 15 x
    // 1.12 + 12 = 28.8.
    EXPECT_NEAR(bars.bottom, bars.xRoom * 1.12 + 6 + 6, 1e-6);
    // Horizontal bars: the labels' width on the left.
    const ChartLayout sideways = cdMakeChart(newChart({{"cd_type", "1"}}), d, 600, 400).layout;
    // Type 1 puts the argument axis on the left, so the text's width now decides the room, and the
    // left margin follows the same formula as the bottom one did.
    EXPECT_NEAR(sideways.xRoom, labelWidth, 0.01);
    EXPECT_NEAR(sideways.left, sideways.xRoom * 1.12 + 6 + 6, 1e-6);
}

// The sample text is what the value axis room is measured from. A percentage chart replaces
// MaxValue by 100 in the caller's data, which is why each case has its own copy.
TEST_F(ChartDraw, TheValueSampleMeasuresTheWidestValue) {
    ChartData small = finished(5);
    cdMakeChart(newChart(), small, 600, 400);
    EXPECT_EQ(small.WidestValText, "0.0-5");
    ChartData percent = finished(5);
    cdMakeChart(newChart({{"cd_type", "8"}}), percent, 600, 400);
    EXPECT_EQ(percent.WidestValText, "-100");
    EXPECT_EQ(percent.MaxValue, 100);
    // No value format measures the text "0".
    ChartData bare = finished();
    const ChartLayout l = cdMakeChart(newChart({{"cd_axis_formaty", ""}}), bare, 600, 400).layout;
    EXPECT_NEAR(l.yRoom, cdTextExtent(font(8), "0", false), 0.01);
}

TEST_F(ChartDraw, TheLegendTakesItsPlaceOrNoneAtAll) {
    ChartData d = finished();
    const std::string right = newChart({{"cd_legend", "1"}});
    const ChartPicture atRight = cdMakeChart(right, d, 600, 400);
    // Without a width above zero the next check would only compare the position with 596, and a
    // missing legend could pass.
    ASSERT_GT(atRight.layout.legendWidth, 0);
    // The legend ends 4 pixels before the right edge: 100 wide on a 600 picture, it would start at
    // 496.
    EXPECT_EQ(atRight.layout.legendX, 600 - atRight.layout.legendWidth - 4);
    EXPECT_EQ(countOf(*atRight.list, DlKind::Legend), 1u);

    // Position 5 is not one of the known places. The legend then falls to the corner 0, 0 and
    // takes no room from the plot, whose width is just the picture less its two margins.
    const ChartPicture odd = cdMakeChart(newChart({{"cd_legend", "1"}, {"cd_legend_pos", "5"}}), d, 600, 400);
    EXPECT_EQ(odd.layout.legendX, 0);
    EXPECT_EQ(odd.layout.legendY, 0);
    EXPECT_NEAR(odd.layout.plotWidth, 600 - odd.layout.left - odd.layout.right, 1e-6);

    const ChartPicture none = cdMakeChart(newChart({{"cd_legend", "2"}}), d, 600, 400);
    EXPECT_EQ(none.layout.legendWidth, 0);
    EXPECT_EQ(countOf(*none.list, DlKind::Legend), 0u);
}

// Shape 12 gives flat bars and shape 0 a vertical gradient. The transparency checks use shape 12
// too, so that the fill is one plain colour.
TEST_F(ChartDraw, BarShapesAndTransparency) {
    const auto bars = [](const std::string& def) {
        ChartData d = finished();
        std::vector<DlItem> out;
        for (const DlItem& i : cdMakeChart(def, d, 600, 400).list->items)
            if (i.kind == DlKind::Bar) out.push_back(i);
        return out;
    };
    // Both data sets need the shape, because the loop looks at the bars of both.
    for (const DlItem& b : bars(newChart({{"cd_ds_shape0", "12"}, {"cd_ds_shape1", "12"}})))
        EXPECT_EQ(b.shade, DlShade::Flat);
    const std::vector<DlItem> shaped = bars(newChart({{"cd_ds_shape0", "0"}, {"cd_ds_shape1", "0"}}));
    ASSERT_FALSE(shaped.empty());
    EXPECT_EQ(shaped.front().shade, DlShade::VerticalGradient);

    // Transparency 10 is the far end of the scale. The bar may carry no fill or a fill with alpha
    // 0; either one shows nothing.
    for (const DlItem& b : bars(newChart({{"cd_ds_transp0", "10"}, {"cd_ds_transp1", "10"}, {"cd_ds_shape0", "12"},
                                          {"cd_ds_shape1", "12"}})))
        EXPECT_TRUE(!b.fill.isValid() || b.fill.alpha() == 0);
    // Transparency 0 keeps the stored colour: RGB(50, 50, 255).
    const std::vector<DlItem> plain = bars(newChart({{"cd_ds_shape0", "12"}}));
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.front().fill, QColor(50, 50, 255));
}

// Data set 0 has three values, so three sectors are expected; six would mean that the second data
// set was drawn as well.
TEST_F(ChartDraw, APieShowsDataSetZeroWithLabelsInTheChosenColour) {
    ChartData d = finished();
    // The stored 255 has red in its lowest byte, while the engine reads red from the third byte.
    // Without the exchange on the way the label would come out blue.
    const ChartPicture pie =
        cdMakeChart(newChart({{"cd_type", "4"}, {"cd_pie_col", "255"}, {"cd_pie_location", "1"}}), d, 600, 400);
    ASSERT_TRUE(pie.list);
    EXPECT_EQ(countOf(*pie.list, DlKind::Sector), 3u);
    bool sawLabel = false;
    for (const DlItem& i : pie.list->items)
        if (i.kind == DlKind::Text && i.text.startsWith(QLatin1String("Bert"))) {
            // The flag makes sure the colour check ran at all, since a pie without a label for
            // Bert would skip it. The text is matched by its start because the label may go on
            // after the name.
            sawLabel = true;
            EXPECT_EQ(i.fill, QColor(255, 0, 0)) << "a stored red shows red";
        }
    EXPECT_TRUE(sawLabel);
}

}  // namespace
}  // namespace kzmtest
