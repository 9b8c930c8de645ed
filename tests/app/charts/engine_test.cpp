// The chart engine: display-list goldens of every kind of chart, two
// painted pictures, and the looks the chart drawing relies on.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <limits>
#include <set>

#include "charts/chartengine.h"
#include "charts/chartfonts.h"
#include "charts_fixture.h"

using namespace chartstest;

namespace {

// The check is EXPECT because ASSERT cannot be used in a function that returns a value. A failed
// layout is recorded and an empty list returned, so an empty optional is not read.
DisplayList listOf(ChChart& c) {
    auto dl = c.layoutPicture();
    EXPECT_TRUE(dl.has_value());
    return dl ? *dl : DisplayList{};
}

// The result points into dl and keeps the drawing order. The list must outlive it, which is why
// the tests hold the list in a named variable before calling this.
std::vector<const DlItem*> itemsOf(const DisplayList& dl, DlKind kind) {
    std::vector<const DlItem*> out;
    for (const DlItem& it : dl.items)
        if (it.kind == kind) out.push_back(&it);
    return out;
}

// The texts are copied and repeated ones fall together, so the set can be used after the list is
// gone but says nothing about how often a text appears.
std::set<QString> texts(const DisplayList& dl) {
    std::set<QString> out;
    for (const DlItem* t : itemsOf(dl, DlKind::Text)) out.insert(t->text);
    return out;
}

}  // namespace

// Each name is also the name of a golden file, so renaming a case needs its file renamed too. The
// array is not const because laying out works on a changeable chart.
TEST(ChartGolden, DisplayListsStayAsRecorded) {
    struct Case {
        const char* name;
        std::unique_ptr<ChChart> chart;
    };
    Case cases[] = {
        {"side_by_side_legend", makeSideBySide(400, 300)},
        {"stacked_bars", makeStacked(kChStack)},
        {"percentage_bars", makeStacked(kChPercentage)},
        {"horizontal_bars", makeHorizontal()},
        {"line_dash_symbols", makeLine()},
        {"stacked_area", makeStackedArea()},
        {"pie_3d_outside", makePie3D(400, 300)},
    };
    for (auto& c : cases) {
        // The failures are raised inside a helper; the trace adds which chart they belong to.
        SCOPED_TRACE(c.name);
        const DisplayList dl = listOf(*c.chart);
        // A failed ASSERT in the helper ends only the helper, so the remaining charts are still
        // compared.
        expectGoldenText(c.name, dl.dump());
        // The dump is stable: a second layout gives the same text.
        EXPECT_EQ(dl.dump(), listOf(*c.chart).dump());
    }
}

// 3780 dots per metre is 96 dpi: 96 / 0.0254 = 3779.5, rounded. The pictures compared at the end
// are painted anew after the first ones, so a second painting has to work as well.
TEST(ChartGolden, PicturesAt640x480) {
    auto bars = makeSideBySide(640, 480);
    auto pie = makePie3D(640, 480);
    for (auto* c : {bars.get(), pie.get()}) {
        const auto img = c->makePicture();
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->size(), QSize(640, 480));
        EXPECT_EQ(img->format(), QImage::Format_ARGB32);
        EXPECT_EQ(img->dotsPerMeterX(), 3780);
    }
    expectGoldenImage("side_by_side_legend_640", *bars->makePicture());
    expectGoldenImage("pie_3d_640", *pie->makePicture());
}

TEST(ChartLooks, CombineModesStackAndScaleTo100) {
    // Stacking adds up: the second data set's bars start where the first end.
    const DisplayList st = listOf(*makeStacked(kChStack));
    // The bars come data set by data set: 0 to 2 belong to the first and 3 to 5 to the second, so
    // p and 3 + p share an argument.
    const auto bars = itemsOf(st, DlKind::Bar);
    ASSERT_EQ(bars.size(), 6u);
    // Point 0 of these bars is the top corner and point 1 the bottom one, so the foot of the upper
    // bar is compared with the head of the lower.
    for (int p = 0; p < 3; ++p) EXPECT_NEAR(bars[3 + p]->points[1].y(), bars[p]->points[0].y(), 0.01);
    // The stacked axis reaches the rounded maximum of the sums (40).
    EXPECT_TRUE(texts(st).count(QStringLiteral("40")));
    // Percentage: every argument's bars fill the plot to 100.
    const DisplayList pc = listOf(*makeStacked(kChPercentage));
    const auto pb = itemsOf(pc, DlKind::Bar);
    ASSERT_EQ(pb.size(), 6u);
    // 10 is the top of the plot area set in makeStacked. The third argument, with 5 and 15,
    // becomes 25 and 75 percent and reaches the same height as the others.
    for (int p = 0; p < 3; ++p) EXPECT_NEAR(std::min(pb[3 + p]->points[0].y(), pb[3 + p]->points[1].y()), 10, 0.01);
    EXPECT_TRUE(texts(pc).count(QStringLiteral("100")));
    // The percentage axis must end at 100 and not add another step above it.
    EXPECT_FALSE(texts(pc).count(QStringLiteral("120")));
}

// Two bars with two faces each make the four faces. Depth 10 moves an edge 10 to the right and,
// since y grows downwards, by -10 up.
TEST(ChartLooks, DepthAddsFacesUpAndRightInTheEdgeShade) {
    ChartMain m;
    auto c = m.makeXYChart(300, 200, kChDefaultBack, kChTransparent, 0);
    c->setPlotArea(40, 20, 230, 150, kChTransparent, -1, kChTransparent, kChTransparent, kChTransparent);
    c->addBarLayer(kChSide, 10).addDataSet({5, 7}, cdColor(0x0000FF), "d");
    const DisplayList dl = listOf(*c);
    const auto faces = itemsOf(dl, DlKind::Face);
    const auto bars = itemsOf(dl, DlKind::Bar);
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_EQ(faces[0]->points[1] - faces[0]->points[0], QPointF(10, -10));
    // value() is the brightness of the colour, so the face must be darker than the bar's front.
    EXPECT_LT(faces[0]->fill.value(), bars[0]->fill.value());
}

// Data set A has its zero at the second argument and B at the first, so one zero lies at the foot
// of a stack and the other at its top.
TEST(ChartLooks, ZeroSegmentsDrawNothing) {
    // Two data sets stacked with depth, a zero in each; the side-by-side
    // chart of the same values keeps a zero's label.
    struct Case {
        // Six values with two zeros leave four bars in each mode. Only side by side do the zeros
        // keep their labels, which makes six.
        const char* name;
        int combine;
        size_t bars, labels;
    };
    const Case cases[] = {
        {"stacked", kChStack, 4, 4},
        {"percentage", kChPercentage, 4, 4},
        {"side by side", kChSide, 4, 6},
    };
    for (const Case& k : cases) {
        ChartMain m;
        auto c = m.makeXYChart(300, 200, kChDefaultBack, kChTransparent, 0);
        c->setPlotArea(40, 20, 230, 150, kChTransparent, -1, kChTransparent, kChTransparent, kChTransparent);
        ChLayer& l = c->addBarLayer(k.combine, 8);
        l.addDataSet({10, 0, 5}, cdColor(0x0000FF), "A");
        l.addDataSet({0, 10, 15}, cdColor(0x00FF00), "B");
        // The # marks the labels of the data, so they can be told from the numbers on the axis
        // when counting.
        l.setDataLabelFormat("#{value}");
        const DisplayList dl = listOf(*c);
        const auto bars = itemsOf(dl, DlKind::Bar);
        EXPECT_EQ(bars.size(), k.bars) << k.name;
        // Two faces per drawn bar, none for a zero; each face is a whole
        // filled quadrangle (the top face once went missing when adding the
        // side face moved the list's items).
        const auto faces = itemsOf(dl, DlKind::Face);
        // Four bars give eight faces; more would mean that a zero still drew its top or side.
        EXPECT_EQ(faces.size(), 2 * k.bars) << k.name;
        for (const DlItem* f : faces) {
            EXPECT_EQ(f->points.size(), 4u) << k.name;
            EXPECT_TRUE(f->fill.isValid()) << k.name;
        }
        // Each remaining bar must have a visible height, so a flat sliver cannot make up the
        // count.
        for (const DlItem* b : bars) EXPECT_GT(std::abs(b->points[1].y() - b->points[0].y()), 1.0) << k.name;
        size_t labels = 0;
        for (const DlItem* t : itemsOf(dl, DlKind::Text)) labels += t->text.startsWith('#') ? 1 : 0;
        EXPECT_EQ(labels, k.labels) << k.name;
    }
}

// A template is filled by replacing {label} and {value}; a number after the bar sets the decimals,
// and 7.6 with none becomes 8. The keyword may be in capitals, and an unknown one is left as
// written.
TEST(ChartLooks, LabelTemplatesAndValueAxisFormat) {
    const QString lab = QStringLiteral("Mar");
    struct Case {
        const char* format;
        double value;
        const char* want;
    } cases[] = {
        {"{value}", 12, "12"}, {"{value|2}", 3.14159, "3.14"}, {"{label}: {value|0}", 7.6, "Mar: 8"},
        {"a\n{value}", 2.5, "a\n2.5"}, {"{VALUE}", 4, "4"}, {"{other}", 1, "{other}"},
    };
    for (const auto& c : cases) EXPECT_EQ(chFormatLabel(c.format, c.value, lab), QString::fromUtf8(c.want)) << c.format;

    ChartMain m;
    auto c = m.makeXYChart(300, 200, kChDefaultBack, kChTransparent, 0);
    c->setPlotArea(50, 10, 240, 160, kChTransparent, -1, kChTransparent, kChTransparent, kChTransparent);
    ChLayer& l = c->addBarLayer(kChSide);
    // These colours are given in the engine's own order, without cdColor, so 0xFF0000 is red here.
    l.addDataSet({10, 20}, 0xFF0000, "x");
    l.setDataLabelFormat("{value}%");
    l.setDataLabelStyle("Arial.ttf Bold", 9, 0x00FF00, 90);
    // The axis gets another format than the data labels, so 20.0 can only come from the axis and
    // 20% only from a bar.
    c->yAxis().setLabelFormat("{value|1}");
    const DisplayList dl = listOf(*c);
    const auto t = texts(dl);
    EXPECT_TRUE(t.count(QStringLiteral("20%")));
    EXPECT_TRUE(t.count(QStringLiteral("20.0")));  // value axis label
    for (const DlItem* it : itemsOf(dl, DlKind::Text))
        if (it->text == QStringLiteral("20%")) {
            EXPECT_EQ(it->angle, 90);
            EXPECT_TRUE(it->bold);
            EXPECT_EQ(it->family, QStringLiteral("Liberation Sans"));
            EXPECT_EQ(it->fill, QColor(0, 255, 0));
        }
}

// The first colour is that of the axis line, the second that of the labels and the fourth that of
// the ticks, as the checks below show by making one transparent at a time.
TEST(ChartLooks, AxisColoursTicksAndWidth) {
    ChartMain m;
    auto c = m.makeXYChart(300, 200, kChDefaultBack, kChTransparent, 0);
    c->setPlotArea(50, 10, 240, 160, kChTransparent, -1, kChTransparent, kChTransparent, kChTransparent);
    c->addBarLayer(kChSide).addDataSet({1, 2}, 0xFF, "x");
    c->xAxis().setLabels({"p", "q"});
    c->xAxis().setColors(kChTransparent, 0xFF0000, 0, 0x00FF00);
    // Length 0 leaves out the x ticks. Otherwise their green would show up among the ticks, which
    // are all expected to be blue.
    c->xAxis().setTickLength(0, 0);
    c->yAxis().setWidth(2);
    c->yAxis().setColors(0x0000FF, kChTransparent, 0, 0x0000FF);
    const DisplayList dl = listOf(*c);
    const auto lines = itemsOf(dl, DlKind::Line);
    ASSERT_EQ(lines.size(), 1u);  // the x axis line is transparent
    EXPECT_EQ(lines[0]->width, 2);
    EXPECT_EQ(lines[0]->edge, QColor(0, 0, 255));
    for (const DlItem* t : itemsOf(dl, DlKind::Tick)) EXPECT_EQ(t->edge, QColor(0, 0, 255));  // only y ticks
    const auto t = texts(dl);
    EXPECT_TRUE(t.count(QStringLiteral("p")));
    // The values run to 2, so the number would stand on the axis if its labels were visible. The p
    // above shows that the x labels are still drawn.
    EXPECT_FALSE(t.count(QStringLiteral("2")));  // value labels transparent
}

TEST(ChartLooks, PlotGradientAndGrid) {
    ChartMain m;
    auto c = m.makeXYChart(200, 150, kChDefaultBack, kChTransparent, 0);
    // A gradient is also passed as a number in place of a colour. The shade of the plot item shows
    // that the engine recognised it instead of drawing a plain fill.
    const double g = c->gradientColor(0, 0, 200, 150, cdColor(0xFFFFFF), cdColor(0x0000FF));
    c->setPlotArea(30, 10, 160, 120, g, -1, kChTransparent, 0xC0C0C0, kChTransparent);
    c->addBarLayer(kChSide).addDataSet({1.5}, 0xFF, "x");
    const DisplayList dl = listOf(*c);
    ASSERT_EQ(itemsOf(dl, DlKind::Plot).size(), 1u);
    EXPECT_EQ(itemsOf(dl, DlKind::Plot)[0]->shade, DlShade::VerticalGradient);
    // Only a lower bound, since the number of grid lines depends on the axis steps the engine
    // picks.
    EXPECT_GE(itemsOf(dl, DlKind::Grid).size(), 3u);
}

// Whole numbers alone (counts of records) step in whole numbers: a chart of
// ones is labelled 0 and 1, never 0.2 or 0.4; a fraction keeps the finer
// steps.
TEST(ChartLooks, CountsStepInWholeNumbers) {
    struct Case {
        std::vector<double> values;
        bool fractions;
    };
    const Case cases[] = {{{1, 1, 1}, false}, {{1, 2}, false}, {{0.5, 1}, true}};
    for (const Case& k : cases) {
        ChartMain m;
        auto c = m.makeXYChart(200, 150, kChDefaultBack, kChTransparent, 0);
        c->setPlotArea(30, 10, 160, 120, kChTransparent, -1, kChTransparent, 0xC0C0C0, kChTransparent);
        c->addBarLayer(kChSide).addDataSet(k.values, 0xFF, "x");
        const auto t = texts(listOf(*c));
        // Any one of these texts proves a step below 1, whichever fine step the axis chose.
        const bool fraction = t.count(QStringLiteral("0.2")) || t.count(QStringLiteral("0.5")) ||
                              t.count(QStringLiteral("0.1"));
        EXPECT_EQ(fraction, k.fractions) << k.values.size() << " values";
        EXPECT_TRUE(t.count(QStringLiteral("1"))) << k.values.size() << " values";
    }
}

// Shapes and effects are packed with their parameters into a single double. shapeMaker5 appears
// with 5 and with 6, so a parameter lost in packing would show as two equal dumps.
TEST(ChartLooks, ShapesAndEffectsDifferAndStayStable) {
    ChartMain m;
    const double shapes[] = {-1, m.shapeMaker1(4), m.shape2(), m.shape3(), m.shapeMaker4(0.5), m.shapeMaker5(5),
                             m.shapeMaker6(5), m.shapeMaker5(6)};
    std::set<std::string> seen;
    for (double s : shapes) {
        auto c = m.makeXYChart(200, 150, kChDefaultBack, kChTransparent, 0);
        c->setPlotArea(30, 10, 160, 120, kChTransparent, -1, kChTransparent, kChTransparent, kChTransparent);
        ChLayer& l = c->addBarLayer(kChSide);
        l.addDataSet({3}, 0xFF, "x");
        l.setBarShape(s, 0, -1);
        auto barDump = [&] {
            std::string d;
            const DisplayList dl = listOf(*c);
            // The bar is put alone into a list of size 0 x 0, so nothing but the bar itself can
            // make two dumps differ.
            for (const DlItem* b : itemsOf(dl, DlKind::Bar)) d = DisplayList{0, 0, {*b}}.dump();
            return d;
        };
        const std::string bar = barDump();
        EXPECT_EQ(bar, barDump());
        seen.insert(bar);
    }
    // The set drops repeated dumps; its size reaches the number of shapes only if all of them look
    // different.
    EXPECT_EQ(seen.size(), std::size(shapes));
    // Effects on a pie's label boxes: plain, bevel with shadow, rounded with shadow.
    std::set<std::string> boxes;
    for (double e : {0.0, m.effectMaker1(3, 8, 5), m.effectMaker2(8, 4)}) {
        auto p = m.makePieChart(200, 200, kChDefaultBack, kChTransparent, 0);
        p->setData({1, 2}, {"a", "b"});
        p->setLabelStyle().setBackground(m.pieLabelBoxColor(), kChTransparent, e);
        std::string d;
        // A shadow is an item of its own, so box and shadow are joined into one text before the
        // effects are compared.
        for (const DlItem& it : listOf(*p).items)
            if (it.kind == DlKind::LabelBox || it.kind == DlKind::Shadow) d += DisplayList{0, 0, {it}}.dump();
        boxes.insert(d);
    }
    EXPECT_EQ(boxes.size(), 3u);
}

TEST(ChartLooks, PieGeometryOptionAndLabels) {
    ChartMain m;
    auto p = m.makePieChart(300, 300, kChDefaultBack, kChTransparent, 0);
    // The radius of 100 around 150, 150 is what the label distances at the end of this test are
    // measured against.
    p->setPieSize(150, 150, 100);
    p->setData({1, 1, 2}, {"a", "b", "c"});
    p->setStartAngle(135, true);
    p->setPieOption(m.pieOption());
    const DisplayList dl = listOf(*p);
    const auto sec = itemsOf(dl, DlKind::Sector);
    ASSERT_EQ(sec.size(), 3u);
    // Clockwise from 135 degrees past twelve o'clock: Qt's -45, spans negative.
    EXPECT_DOUBLE_EQ(sec[0]->start, -45);
    // The values 1, 1 and 2 share 360 degrees as 90, 90 and 180.
    EXPECT_DOUBLE_EQ(sec[0]->span, -90);
    EXPECT_DOUBLE_EQ(sec[2]->span, -180);
    // No colours were set, so the alpha of 0.6 comes from the pie option.
    EXPECT_NEAR(sec[0]->fill.alphaF(), 0.6, 0.01);
    // Fixed palette: distinct sector colours.
    EXPECT_NE(sec[0]->fill.rgb(), sec[1]->fill.rgb());
    // Positive label distance puts labels outside, negative inside.
    auto labelCentre = [&](double distance) {
        auto q = m.makePieChart(300, 300, kChDefaultBack, kChTransparent, 0);
        q->setPieSize(150, 150, 100);
        q->setData({1}, {"only"});
        q->setLabelPos(distance, -1);
        const DisplayList dl = listOf(*q);
        // The first text point is measured from the pie's centre, so a result above the radius of
        // 100 lies outside the pie and one below it inside.
        for (const DlItem* t : itemsOf(dl, DlKind::Text)) return QLineF(QPointF(150, 150), t->points[0]).length();
        return -1.0;
    };
    EXPECT_GT(labelCentre(20), 100);
    EXPECT_LT(labelCentre(-37), 100);
}

// Asking for a layer before one was made does not stop the calls that follow; the chart only
// remembers the refusal, and makePicture then returns nothing. The second chart differs just by
// having its layer.
TEST(ChartSound, RefusedLayerFailsThePicture) {
    ChartMain m;
    auto c = m.makeXYChart(200, 100, kChDefaultBack, kChTransparent, 0);
    c->layer().addDataSet({1}, 0, "x");  // no layer was made
    EXPECT_TRUE(c->wasRefused());
    EXPECT_FALSE(c->makePicture().has_value());
    auto ok = m.makeXYChart(200, 100, kChDefaultBack, kChTransparent, 0);
    ok->addLineLayer(kChSide);
    ok->layer().addDataSet({1}, 0, "x");
    EXPECT_TRUE(ok->makePicture().has_value());
}

// The two cases end differently from a refused layer: bad values and a plot without room still
// give a picture, only with less in it.
TEST(ChartSound, NonFiniteValuesDrawAsZeroAndNoRoomDrawsNoPlot) {
    ChartMain m;
    auto c = m.makeXYChart(200, 150, kChDefaultBack, kChTransparent, 0);
    c->setPlotArea(30, 10, 160, 120, kChTransparent, -1, kChTransparent, kChTransparent, kChTransparent);
    // An infinite value taken as it is would leave the axis without a usable maximum, and the good
    // value 5 would vanish too.
    c->addBarLayer(kChStack).addDataSet({std::nan(""), std::numeric_limits<double>::infinity(), 5}, 0xFF, "x");
    const DisplayList dl = listOf(*c);
    // Both read as zero, so only the third point has a bar.
    const auto bars = itemsOf(dl, DlKind::Bar);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NE(bars[0]->points[0].y(), bars[0]->points[1].y());

    auto tiny = m.makeXYChart(20, 20, kChDefaultBack, kChTransparent, 0);
    // A negative width and a height of 0 can arise when the margins are larger than the picture.
    tiny->setPlotArea(30, 10, -20, 0, kChTransparent, -1, kChTransparent, kChTransparent, kChTransparent);
    tiny->addBarLayer(kChSide).addDataSet({1, 2}, 0xFF, "x");
    const DisplayList t = listOf(*tiny);
    EXPECT_TRUE(itemsOf(t, DlKind::Plot).empty());
    EXPECT_TRUE(itemsOf(t, DlKind::Bar).empty());
    EXPECT_TRUE(tiny->makePicture().has_value());
}

// The second argument of chColour is the fallback, and -1 asks for it. The named defaults ignore
// it, as the invalid QColor passed with them shows.
TEST(ChartLooks, ColourConvention) {
    EXPECT_EQ(chColour(kChDefaultBack, QColor()), QColor(Qt::white));
    EXPECT_EQ(chColour(kChDefaultText, QColor()), QColor(Qt::black));
    EXPECT_EQ(chColour(kChTransparent, Qt::red).alpha(), 0);
    EXPECT_EQ(chColour(-1, Qt::red), QColor(Qt::red));
    const QColor half = chColour(cdAlphaColor(0x123456, 6), QColor());
    // The engine's top byte counts transparency while Qt's alpha counts opacity: 6 x 25 = 150
    // becomes 255 - 150 = 105.
    EXPECT_EQ(half.alpha(), 255 - 150);
    // Red is read from the third byte and blue from the lowest, the engine's order and the reverse
    // of stored colours.
    EXPECT_EQ(half.red(), 0x12);
    EXPECT_EQ(half.blue(), 0x56);
}
