// The report chart: its data, ordering, samples and settings, and its
// settings dialog offscreen through the real widgets.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include "charts/chartsettings.h"
#include "charts/reportchart.h"
#include "core/partext.h"
#include "ui_harness.h"

namespace {

// Labels come back in the chart's current point order, so one comparison with a list checks
// merging and ordering together.
std::vector<std::string> labels(const ReportChart& c) {
    std::vector<std::string> out;
    for (const auto& p : c.points()) out.push_back(p.label);
    return out;
}

// Pixels that are not white.
int inked(const QImage& img) {
    // The mask drops the alpha byte, so a pixel counts by its red, green and blue alone:
    // 0xFFFFFFFF is blank, 0xFF000000 is ink.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
}

}  // namespace

TEST(ReportChart, EqualLabelsAreSummedKeepingTheFirstSortKey) {
    ReportChart c;
    c.dataSize(2, 4);
    c.addPoint("b", "2", {1, 10});
    c.addPoint("a", "1", {2, 20});
    c.addPoint("b", "9", {3, 30});
    c.addPoint("c", "0", {std::nan(""), 5});
    // Four rows went in but "b" came twice, which leaves three points. This second call keeps the
    // points already gathered, as the labels checked next show.
    c.dataSize(2, 3, true);
    ASSERT_EQ(labels(c), (std::vector<std::string>{"b", "a", "c"}));
    // The two "b" rows add up series by series: 1 + 3 = 4 and 10 + 30 = 40. The later row's key
    // "9" is dropped.
    EXPECT_EQ(c.points()[0].values, (std::vector<double>{4, 40}));
    EXPECT_EQ(c.points()[0].sortKey, "2");
    EXPECT_EQ(c.points()[2].values[0], 0);  // not a number counts as 0
}

TEST(ReportChart, OrderBySortKeyOrBySeries) {
    // The points go in as w, x, y, z, an order that neither the sort keys nor series 1 gives in
    // either direction. In series 1, w and y tie at 5, which shows whether sorting is stable.
    auto fill = [](ReportChart& c) {
        c.dataSize(2, 4);
        c.addPoint("w", "3", {1, 5});
        c.addPoint("x", "1", {2, 7});
        c.addPoint("y", "2", {3, 5});
        c.addPoint("z", "0", {4, 1});
    };
    // Column -1 sorts by the sort key, and 0 or more by that series' values. Series 1 holds 5, 7,
    // 5, 1, so descending gives x, then w and y as they were added, then z.
    struct Case {
        int column;
        bool descending;
        std::vector<std::string> want;
    } cases[] = {
        {-1, false, {"z", "x", "y", "w"}},
        {-1, true, {"w", "y", "x", "z"}},
        {1, true, {"x", "w", "y", "z"}},  // equal values keep their order
        {1, false, {"z", "w", "y", "x"}},
        {7, false, {"w", "x", "y", "z"}},  // no such series: all equal
    };
    for (const auto& k : cases) {
        // A new chart for each case: ties keep the order they had before the sort, so a reused
        // chart would carry over the previous case's order.
        ReportChart c;
        fill(c);
        c.orderData(k.column, k.descending);
        EXPECT_EQ(labels(c), k.want) << k.column << k.descending;
    }
}

TEST(ReportChart, SettingsPassThroughWithUnknownKeys) {
    // Names and values alternate, parted by \x07. The text must come back byte for byte, including
    // the key zz_own and its place, and setting the charset must not alter it.
    const std::string s = std::string("type\x07pie\x07zz_own\x07keep me\x07ser0_text\x07Sales");
    ReportChart c;
    c.setSettings(s);
    c.setCharset(204);
    EXPECT_EQ(c.settings(), s);
}

TEST(ReportChart, PieSampleAndBarsDraw) {
    auto sample = [](const std::string& type, const std::string& orient) {
        std::string s = kReportChartDefaultSettings;
        ParSet(s, "type", type);
        ParSet(s, "bar_orient", orient);
        ParSet(s, "labd", "1");
        QImage img(320, 240, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so without the white fill the ink count would be
        // meaningless.
        img.fill(Qt::white);
        QPainter p(&img);
        ReportChart::drawSample(ParToLegacy(s), p, QRectF(0, 0, 320, 240), 2, 5, 0);
        // The painter has to finish before the image is returned, since locals are destroyed only
        // after the return value is made.
        p.end();
        return img;
    };
    const QImage pie = sample("pie", "0"), bars = sample("bar", "0"), hbars = sample("bar", "1");
    // Out of 320 x 240 = 76800 pixels these are loose lower bounds; the inequalities after them
    // prove that type and orientation reach the drawing.
    EXPECT_GT(inked(pie), 5000);
    EXPECT_GT(inked(bars), 3000);
    EXPECT_NE(pie, bars);
    EXPECT_NE(bars, hbars);
    // The pie's layout has five sectors and a legend entry for each point.
    ReportChart c;
    std::string s = kReportChartDefaultSettings;
    ParSet(s, "type", "pie");
    c.setSettings(ParToLegacy(s));
    c.dataSize(1, 5);
    // The labels differ, so no points merge, and the values 1 to 5 give each point a share of the
    // pie.
    for (int i = 0; i < 5; ++i) c.addPoint("p" + std::to_string(i), std::to_string(i), {double(i + 1)});
    const auto dl = c.layout(QRectF(0, 0, 320, 240));
    ASSERT_TRUE(dl);
    int sectors = 0, keys = 0;
    for (const DlItem& it : dl->items) {
        // Each comparison adds 1 when it holds and 0 otherwise.
        sectors += it.kind == DlKind::Sector;
        keys += it.kind == DlKind::LegendKey;
    }
    EXPECT_EQ(sectors, 5);
    EXPECT_EQ(keys, 5);
}

TEST(ReportChart, DefaultSettingsFileMatchesTheBuiltInText) {
    // Without the variable the path is taken from the current folder.
    const char* src = std::getenv("KZM_SOURCE_DIR");
    QFile f(QString::fromStdString(std::string(src ? src : ".") + "/Data/chart.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the first line is compared; its line end is cut off next, whether LF or CR LF.
    std::string line = f.readLine().toStdString();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    EXPECT_EQ(line, kReportChartDefaultSettings);
    EXPECT_EQ(ParGet(line, "type"), "bar");
    EXPECT_EQ(ParGet(line, "ser3_text"), "Series 4");
    EXPECT_EQ(ParGet(line, "internalback"), "1");
}

TEST(ReportChartDialog, PieAndOkWritesTypeAndKeepsTheRest) {
    kzmtest::ScriptedModals modals;
    // The literal is split before "bar" because b and a are hex digits and would otherwise be read
    // as part of the \x07 escape.
    const std::string before = std::string("zz_own\x07keep\x07type\x07") + "bar\x07ser0_text\x07" + "Sales";
    std::string s = before;
    // The script is registered first because the dialog opens inside the call below, which returns
    // only after the script has clicked a button.
    modals.expect("ReportChartSettings", [](QWidget& w) {
        auto& d = static_cast<ReportChartSettingsDialog&>(w);
        EXPECT_EQ(d.typeCombo->currentIndex(), 0);
        kzmtest::saveWidgetPicture(w, QStringLiteral("chart_settings_bar"));
        // Entry 2 is the pie, as the type read back below confirms.
        d.typeCombo->setCurrentIndex(2);
        d.legendCheck->setChecked(true);
        d.labelsCheck->setChecked(true);
        kzmtest::saveWidgetPicture(w, QStringLiteral("chart_settings_pie"));
        d.okButton->click();
    });
    EXPECT_TRUE(cdEditReportChartSettings(nullptr, s));
    modals.verifyAllConsumed();
    EXPECT_EQ(ParGet(s, "type"), "pie");
    EXPECT_EQ(ParGet(s, "zz_own"), "keep");
    EXPECT_EQ(ParGet(s, "ser0_text"), "Sales");
    EXPECT_EQ(ParGet(s, "leg"), "1");
    EXPECT_EQ(ParGet(s, "labd"), "1");
    EXPECT_NE(s.front(), '\x07');  // still the old layout
}

TEST(ReportChartDialog, CancelChangesNothing) {
    kzmtest::ScriptedModals modals;
    const std::string before = kReportChartDefaultSettings;
    std::string s = before;
    modals.expect("ReportChartSettings", [](QWidget& w) {
        auto& d = static_cast<ReportChartSettingsDialog&>(w);
        // Settings are changed before cancelling, so an edit written straight through to the text
        // would show up in the final comparison.
        d.typeCombo->setCurrentIndex(1);
        d.legendCheck->setChecked(false);
        d.cancelButton->click();
    });
    EXPECT_FALSE(cdEditReportChartSettings(nullptr, s));
    modals.verifyAllConsumed();
    EXPECT_EQ(s, before);
}
