// The chart font, colour, text and legend routines.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <QApplication>

#include "charts/chartfonts.h"
#include "core/colours.h"
#include "core/partext.h"

// Stored colours keep red in the lowest byte and engine colours keep blue there; cdColor swaps the
// two. cdAlphaColor then puts the transparency in the byte above the colour, 25 for each step of
// t.
TEST(ChartColours, ExchangeAndTransparency) {
    const int32_t c = glRgb(50, 50, 255);
    struct Case {
        double colour;
        int t;
        double want;
    } cases[] = {
        {cdColor(c), 0, 255 + 50 * 256 + 50 * 65536.0},
        {cdColor(c), 4, 255 + 50 * 256 + 50 * 65536.0 + 100 * 16777216.0},
        {cdColor(c), 6, 255 + 50 * 256 + 50 * 65536.0 + 150 * 16777216.0},
        {cdColor(c), 10, 4278190080.0},
        {cdColor(0xFFFFFF), 10, 4278190080.0},
    };
    // For t = 4 the top byte is 100. For t = 10 the result is 255 x 16777216 = 4278190080 whatever
    // the colour was, so the colour bytes are gone. Doubles hold these whole numbers exactly,
    // which allows an exact comparison.
    for (const auto& k : cases) EXPECT_EQ(cdAlphaColor(k.colour, k.t), k.want) << k.t;
    // t = 6 goes beyond the signed 32-bit range and arrives unchanged.
    EXPECT_GT(cdAlphaColor(cdColor(c), 6), 2147483647.0);
    // Bits 24..31 of a stored colour are dropped.
    EXPECT_EQ(cdColor(static_cast<double>(0x7F0000FF)), 0xFF0000);
    // The same red without the extra high bits gives the same result as the line above.
    EXPECT_EQ(cdColor(0x0000FF), 0xFF0000);
}

// A font text has four parts split by carriage returns: bold, italic, face and size. The third
// case, with False before True, shows which of the two flags comes first. An empty text stands for
// Arial 12.
TEST(ChartFonts, FaceTextsAndLineBreaks) {
    struct Case {
        const char* fontText;
        const char* face;
        double size;
        const char* family;
        bool bold, italic;
    } cases[] = {
        {"True\rTrue\rArial\r10", "Arial.ttf Bold Italic", 10, "Liberation Sans", true, true},
        {"", "Arial.ttf", 12, "Liberation Sans", false, false},
        {"False\rTrue\rTahoma\r9", "Tahoma.ttf Italic", 9, "DejaVu Sans", false, true},
    };
    for (const auto& k : cases) {
        ChAxis axis;
        // For the axis role the last argument is the angle of the labels, here 45 degrees.
        ASSERT_TRUE(cdApplyFont(&axis, k.fontText, "axis", "45"));
        EXPECT_EQ(axis.labelStyle.face, k.face);
        EXPECT_EQ(axis.labelStyle.size, k.size);
        EXPECT_EQ(axis.labelStyle.angle, 45);
        // The face text written by cdApplyFont is read back by chParseFace. Both must agree on its
        // form, the file name followed by Bold and Italic, or the styles are lost on the way to
        // the picture.
        const ChFace f = chParseFace(axis.labelStyle.face);
        EXPECT_EQ(f.family, QString::fromUtf8(k.family));
        EXPECT_EQ(f.bold, k.bold);
        EXPECT_EQ(f.italic, k.italic);
    }
    // An empty face ends up with the same family as Arial.
    EXPECT_EQ(chParseFace("").family, QStringLiteral("Liberation Sans"));
    // The break mark is recognised in upper, lower and mixed case.
    EXPECT_EQ(cdBreakLines("a[BR]b[br]c[Br]"), "a\nb\nc\n");
}

// The meaning of the last argument depends on the role: title text for axis_title, the whole
// settings text for label, a colour number for pie.
TEST(ChartFonts, RolesAndRefusals) {
    ChLegendBox lg;
    EXPECT_TRUE(cdApplyFont(&lg, "True\rFalse\rArial\r11", "legend", ""));
    EXPECT_EQ(lg.style.face, "Arial.ttf Bold");
    EXPECT_EQ(lg.style.size, 11);
    ChAxis ax;
    EXPECT_TRUE(cdApplyFont(&ax, "", "axis_title", "Sales"));
    EXPECT_EQ(ax.title, "Sales");
    EXPECT_EQ(ax.titleStyle.size, 12);
    ChLayer layer(ChLayerKind::Bar, kChSide, 0);
    std::string def;
    // The label role reads its colour and rotation from the settings. The stored red is exchanged
    // to 0xFF0000 and rotation 1 becomes 90 degrees.
    ParSet(def, "cd_label_col", std::to_string(glRgb(255, 0, 0)));
    ParSet(def, "cd_label_rotate", "1");
    EXPECT_TRUE(cdApplyFont(&layer, "", "label", def));
    EXPECT_EQ(layer.labelStyle.colour, 0xFF0000);
    EXPECT_EQ(layer.labelStyle.angle, 90);
    ChartMain m;
    auto pie = m.makePieChart(100, 100, kChDefaultBack, kChTransparent, 0);
    EXPECT_TRUE(cdApplyFont(pie.get(), "", "pie", "255"));
    EXPECT_EQ(pie->labelStyle.colour, 255);  // as stored: the engine reads blue
    // A role not listed does nothing; a role the object lacks is refused.
    ChAxis untouched;
    // The unknown role still returns true, so the result alone does not tell that a font was
    // applied. The label size stays at the axis's own 8 instead of the 30 asked for.
    EXPECT_TRUE(cdApplyFont(&untouched, "True\rTrue\rArial\r30", "title", "x"));
    EXPECT_EQ(untouched.labelStyle.size, 8);
    EXPECT_TRUE(untouched.title.empty());
    // The legend role is known, but an axis has no legend style to take the font, and the call
    // reports this with false.
    EXPECT_FALSE(cdApplyFont(&untouched, "", "legend", ""));
}

// Widths and heights are measured in pixels. The count of top-level widgets before and after shows
// that measuring leaves no window behind.
TEST(ChartFonts, TextExtentMeasuresWithoutAWindow) {
    const size_t windowsBefore = QApplication::topLevelWidgets().size();
    const double w10 = cdTextExtent("False\rFalse\rArial\r10", "Sales 2024", false);
    const double w20 = cdTextExtent("False\rFalse\rArial\r20", "Sales 2024", false);
    const double h10 = cdTextExtent("False\rFalse\rArial\r10", "Sales 2024", true);
    EXPECT_GT(w10, 40);
    // Twice the point size should give about twice the width; the tolerance leaves room for ratios
    // from 1.85 to 2.15.
    EXPECT_NEAR(w20 / w10, 2.0, 0.15);
    // 10 points are 13.33 pixels at 96 dpi, and with 1.15 for the line spacing about 15.3.
    EXPECT_NEAR(h10, 10 * 96.0 / 72 * 1.15, 3);  // a 10-point line on a 96-dpi surface
    // The first part of the font text must reach the measuring, since bold letters run wider.
    EXPECT_GT(cdTextExtent("True\rFalse\rArial\r10", "Sales 2024", false), w10);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

TEST(ChartLegend, PositionsAndBorders) {
    struct Pos {
        // Positions 2 and 3 lay the entries out in a row; the others listed here, -1 included, put
        // them below each other.
        const char* pos;
        bool vertical;
    } positions[] = {{"-1", true}, {"0", true}, {"1", true}, {"2", false}, {"3", false}};
    ChartMain m;
    for (const auto& p : positions) {
        std::string def;
        ParSet(def, "cd_legend_pos", p.pos);
        auto c = m.makeXYChart(300, 200, kChDefaultBack, kChTransparent, 0);
        EXPECT_EQ(cdAddLegend(*c, def, 5, 6).vertical, p.vertical) << p.pos;
    }
    const double fore = cdColor(glRgb(10, 20, 30)), back = cdColor(glRgb(200, 210, 220));
    struct Border {
        const char* border;
        // Border 0 draws the edge in the background colour, so no line shows. Borders 2 and 3 keep
        // the line of border 1 and add effects of opposite sign. The unlisted 7 gets a transparent
        // edge and no effect.
        double edge, effect;
    } borders[] = {{"0", back, 0}, {"1", fore, 0}, {"2", fore, 1}, {"3", fore, -1}, {"7", kChTransparent, 0}};
    for (const auto& b : borders) {
        std::string def;
        ParSet(def, "cd_legend_fore", std::to_string(glRgb(10, 20, 30)));
        ParSet(def, "cd_legend_back", std::to_string(glRgb(200, 210, 220)));
        ParSet(def, "cd_legend_border", b.border);
        ParSet(def, "cd_legend_font", "False\rTrue\rArial\r9");
        // A new chart for each border keeps the legend of one case out of the next.
        auto c = m.makeXYChart(300, 200, kChDefaultBack, kChTransparent, 0);
        const ChLegendBox& lg = cdAddLegend(*c, def, 5, 6);
        EXPECT_EQ(lg.back, back) << b.border;
        EXPECT_EQ(lg.edge, b.edge) << b.border;
        EXPECT_EQ(lg.effect, b.effect) << b.border;
        EXPECT_EQ(lg.style.colour, fore);
        EXPECT_EQ(lg.setting, 3);
        EXPECT_EQ(lg.style.face, "Arial.ttf Italic");
        EXPECT_EQ(lg.style.size, 9);
        EXPECT_EQ(lg.x, 5);
        EXPECT_EQ(lg.y, 6);
    }
}

// The measured pair is width, then height. The names come from the settings by data set number,
// and the values only say how many entries there are to measure.
TEST(ChartLegend, MeasureGrowsWithEntriesAndNames) {
    std::string def;
    ParSet(def, "cd_ds_name0", "North");
    ParSet(def, "cd_ds_name1", "South-west region");
    const auto one = cdMeasureLegend(def, {{1, 2}}, 400);
    const auto two = cdMeasureLegend(def, {{1, 2}, {3, 4}}, 400);
    EXPECT_GT(one.first, 20);
    EXPECT_GT(one.second, 5);
    EXPECT_GT(two.first, one.first);  // the longer name widens it
    EXPECT_GT(two.second, one.second);
    ParSet(def, "cd_legend_pos", "2");  // horizontal: one row
    // In a row the height is that of a single entry while the widths add up, so it is wider than
    // the vertical legend of the same two names.
    const auto row = cdMeasureLegend(def, {{1, 2}, {3, 4}}, 400);
    EXPECT_EQ(row.second, one.second);
    EXPECT_GT(row.first, two.first);
    // Legend setting 3 draws a filled square of each series' colour.
    ChartMain m;
    auto c = m.makeXYChart(300, 200, kChDefaultBack, kChTransparent, 0);
    c->addBarLayer(kChSide).addDataSet({1}, cdColor(glRgb(255, 0, 0)), "red");
    cdAddLegend(*c, def, 1, 1);
    const auto dl = c->layoutPicture();
    ASSERT_TRUE(dl);
    int keys = 0;
    for (const DlItem& it : dl->items)
        if (it.kind == DlKind::LegendKey) {
            ++keys;
            EXPECT_EQ(it.fill, QColor(255, 0, 0));
            // The first two points of a key are opposite corners of its rectangle.
            const QRectF r(it.points[0], it.points[1]);
            EXPECT_NEAR(r.width(), r.height(), 0.01);
        }
    // One data set gives one key; the count also proves that the checks in the loop were reached.
    EXPECT_EQ(keys, 1);
}
