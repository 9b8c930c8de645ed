// Golden files and the small charts of the chart tests.
#include "charts_fixture.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "charts/chartfonts.h"
#include "core/colours.h"
#include "core/partext.h"

namespace chartstest {
namespace {

// Without KZM_SOURCE_DIR the path starts at the working directory, so the tests must then run from
// the source root. The null check comes first because a std::string cannot be built from a null
// pointer.
QString goldenPath(const std::string& file) {
    const char* src = std::getenv("KZM_SOURCE_DIR");
    return QString::fromStdString(std::string(src ? src : ".") + "/tests/app/charts/golden/" + file);
}

// Only the first character counts: 1 and 10 both switch rewriting on, while 0, an empty value or
// an unset variable leave it off.
bool updating() {
    const char* u = std::getenv("KZM_UPDATE_GOLDEN");
    return u && *u == '1';
}

// Four names for the charts with four values in each data set.
const std::vector<std::string> kLabels = {"Jan", "Feb", "Mar", "Apr"};

}  // namespace

// In rewriting mode the file is replaced and nothing is compared, so such a run passes with
// whatever the engine draws. Look through the changed golden files before keeping them. The ASSERT
// macros need a function that returns void; a failure leaves this helper but not the calling test.
void expectGoldenText(const std::string& name, const std::string& text) {
    const QString path = goldenPath(name + ".txt");
    if (updating()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        return;
    }
    // Opened without the text flag, so the bytes are compared as they are on disk, line ends
    // included.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const std::string want = f.readAll().toStdString();
    if (want == text) return;
    std::istringstream a(want), b(text);
    std::string la, lb;
    int line = 1;
    while (true) {
        // Both texts are read in every round so that the line number fits both. If one ends early,
        // its side of the message shows <end>.
        const bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
        if (!ga && !gb) break;
        if (!ga || !gb || la != lb) {
            ADD_FAILURE() << name << " line " << line << "\n  want: " << (ga ? la : "<end>")
                          << "\n  got:  " << (gb ? lb : "<end>");
            return;
        }
        ++line;
    }
}

// Pictures get a tolerance because the edges of letters and curves can vary slightly between
// machines, while the display-list dumps must match exactly.
void expectGoldenImage(const std::string& name, const QImage& image) {
    const QString path = goldenPath(name + ".png");
    if (updating()) {
        ASSERT_TRUE(image.save(path, "PNG"));
        return;
    }
    QImage want(path);
    ASSERT_FALSE(want.isNull()) << path.toStdString();
    // A loaded PNG may come back in another pixel format; after this both sides have the same
    // channels, alpha included.
    want = want.convertToFormat(QImage::Format_ARGB32);
    const QImage got = image.convertToFormat(QImage::Format_ARGB32);
    // The loop takes its bounds from the new picture, so equal sizes are needed before any pixel
    // of the golden one is read.
    ASSERT_EQ(want.size(), got.size());
    long long differing = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb p = want.pixel(x, y), r = got.pixel(x, y);
            // One channel beyond 48 is enough to count the pixel, and it is counted once however
            // many channels differ.
            if (std::abs(qRed(p) - qRed(r)) > 48 || std::abs(qGreen(p) - qGreen(r)) > 48 ||
                std::abs(qBlue(p) - qBlue(r)) > 48 || std::abs(qAlpha(p) - qAlpha(r)) > 48)
                ++differing;
        }
    // For 640 x 480 the limit is 307200 / 100 = 3072 pixels.
    EXPECT_LE(differing, static_cast<long long>(got.width()) * got.height() / 100) << name;
}

std::unique_ptr<ChChart> makeSideBySide(int width, int height) {
    ChartMain m;
    auto c = m.makeXYChart(width, height, kChDefaultBack, kChTransparent, 0);
    // The plot ends at width - 120 and the legend starts at width - 110, which leaves 10 pixels
    // between them. At 400 x 300 the plot is 230 x 240 and the legend starts at 290.
    c->setPlotArea(50, 20, width - 170, height - 60, cdColor(0xF8F0F0), -1, cdColor(0x808080), cdColor(0xC0C0C0),
                   kChTransparent);
    ChLayer& l = c->addBarLayer(kChSide, 0);
    l.addDataSet({12, 30, 18, 25}, cdColor(0x3333CC), "North");
    l.addDataSet({20, 10, 28, 5}, cdColor(0xCC6633), "South");
    c->xAxis().setLabels(kLabels);
    std::string def;
    ParSet(def, "cd_legend_pos", "0");
    ParSet(def, "cd_legend_border", "1");
    // 16777215 is white, which reads the same in either byte order.
    ParSet(def, "cd_legend_back", "16777215");
    cdAddLegend(*c, def, width - 110, 20);
    return c;
}

// The stacks add up to 40, 40 and 20. ChartLooks relies on these sums for the axis end at 40 and
// on the plot's top at 10, so changing the numbers breaks more than the goldens.
std::unique_ptr<ChChart> makeStacked(int combine) {
    ChartMain m;
    auto c = m.makeXYChart(300, 200, kChDefaultBack, kChTransparent, 0);
    c->setPlotArea(40, 10, 250, 160, kChTransparent, -1, kChTransparent, cdColor(0xC0C0C0), kChTransparent);
    ChLayer& l = c->addBarLayer(combine, 0);
    l.addDataSet({10, 30, 5}, cdColor(0x0000FF), "A");
    l.addDataSet({30, 10, 15}, cdColor(0x00FF00), "B");
    c->xAxis().setLabels({"x", "y", "z"});
    return c;
}

std::unique_ptr<ChChart> makeHorizontal() {
    ChartMain m;
    auto c = m.makeXYChart(300, 200, kChDefaultBack, kChTransparent, 0);
    c->setPlotArea(50, 10, 240, 160, kChTransparent, -1, kChTransparent, kChTransparent, kChTransparent);
    // Swapping turns the bars sideways, but the argument names still belong to xAxis().
    c->swapXY(true);
    ChLayer& l = c->addBarLayer(kChSide, 0);
    l.addDataSet({4, 9, 6}, cdColor(0x996633), "Only");
    c->xAxis().setLabels({"one", "two", "three"});
    return c;
}

std::unique_ptr<ChChart> makeLine() {
    ChartMain m;
    auto c = m.makeXYChart(300, 200, kChDefaultBack, kChTransparent, 0);
    c->setPlotArea(40, 10, 250, 160, kChTransparent, -1, kChTransparent, kChTransparent, kChTransparent);
    ChLayer& l = c->addLineLayer(kChSide, 0);
    // The dash pattern and the colour travel together in the one number that dashLineColor
    // returns, so it can stand where a plain colour is expected.
    ChDataSet& a = l.addDataSet({3, 7, 5, 9}, c->dashLineColor(cdColor(0x0000FF), m.linePattern(1)), "dashed");
    a.setLineWidth(2);
    a.setDataSymbol(m.dataSymbol(1), 11, -1, -1, 1);
    ChDataSet& b = l.addDataSet({6, 2, 8, 4}, cdColor(0x008000), "plain");
    b.setDataSymbol(m.dataSymbol(4), 11, -1, -1, 1);
    b.setDataColor(cdColor(0x008000), cdColor(glColorShift(0x008000, -70)), -1, -1);
    c->xAxis().setLabels(kLabels);
    // One decimal for the values, so 3 is written as 3.0.
    l.setDataLabelFormat("{value|1}");
    return c;
}

std::unique_ptr<ChChart> makeStackedArea() {
    ChartMain m;
    auto c = m.makeXYChart(300, 200, kChDefaultBack, kChTransparent, 0);
    c->setPlotArea(40, 10, 250, 160, kChTransparent, -1, kChTransparent, kChTransparent, kChTransparent);
    // With stacking the upper edge of the second area lies at the sums 7, 12 and 15.
    ChLayer& l = c->addAreaLayer(m.stackMode(), 0);
    l.addDataSet({5, 8, 6}, cdColor(0xFF8080), "low");
    l.addDataSet({2, 4, 9}, cdColor(0x8080FF), "high");
    c->xAxis().setLabels({"a", "b", "c"});
    return c;
}

std::unique_ptr<ChChart> makePie3D(int width, int height) {
    ChartMain m;
    auto p = m.makePieChart(width, height, kChDefaultBack, kChTransparent, 0);
    // The radius follows the shorter side: 75 at 400 x 300 and 120 at 640 x 480. The picture
    // golden and the dump golden therefore show the same proportions.
    const double r = 50.0 * std::min(width, height) / 200;
    p->setPieSize(width / 2.0, height / 2.0, r);
    p->set3D(20, 45, false);
    p->setData({40, 25, 20, 15}, {"Rent", "Food", "Travel", "Other"});
    // The distance grows with the radius, 75 / 9 + 8 = 16.3, and being positive it puts the labels
    // outside the pie.
    p->setLabelPos(r / 9 + 8, -1);
    p->setLineColor(kChTransparent, 0);
    // This call hands out the box behind the labels. The font for them is set by cdApplyFont
    // further down.
    ChLabelBox& box = p->setLabelStyle("", 8, kChDefaultText);
    box.setBackground(cdColor(glRgb(255, 255, 100)), cdColor(glColorShift(glRgb(255, 255, 100), -70)), 0);
    cdApplyFont(p.get(), "False\rFalse\rArial\r9", "pie", "0");
    // The break mark is turned into a real line break before the engine sees the template, so the
    // first label reads Rent with 40 below it.
    p->setLabelFormat(cdBreakLines("{label}[br]{value}"));
    p->setStartAngle(135, true);
    return p;
}

}  // namespace chartstest
