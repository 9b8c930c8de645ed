// The chart folder's date-range row through the real window: the preset
// entries under a fixed today and first weekday, the boxes enabled only for
// typed ranges, the apply button's month rounding, typed texts that are no
// date, presets while no chart is shown, and the chart's right click.
#include <QTest>

#include <optional>
#include <vector>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "mainwin/chartrange.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "print49_fixture.h"
#include "views/chartservice.h"
#include "views/rootchart.h"
#include "views/rootopen.h"

namespace kzmtest {
namespace {

class ChartRangeTest : public Print49Test {
protected:
    void SetUp() override {
        Print49Test::SetUp();
        // Folder "Empty" becomes a chart folder.
        setFolderKey(kEmpty, "root_content_type", "4");
        // The ten entries, as building the window makes them.
        ComboBox& list = window().RootChartCombo[0];
        list.Clear();
        for (int k = 0; k <= 9; ++k) list.AddItem("entry " + std::to_string(k));
        list.SetListIndex(0);
    }
    // Opens the chart folder with the date interval given.
    void openChart(int interval) {
        setFolderKey(kEmpty, "cd_date_interval", std::to_string(interval));
        frSetRoot(kEmpty, 0, 0);
        // The pane layout is not run here: the chart's panel is shown by hand.
        window().RootsPic.show();
        window().RootChartPic.show();
        ASSERT_TRUE(window().RootChartPic.isVisibleTo(&window()));
        charts.stages.clear();
    }
    void setToday(const QDate& today, Qt::DayOfWeek first) {
        chartRangeClock().today = [today] { return today; };
        chartRangeClock().firstDayOfWeek = [first] { return first; };
    }
    // Chooses a preset from the list, as a click does: the list first goes
    // to entry 0 and the boxes are emptied by the program, so that every
    // choice is a change.
    void choose(int entry) {
        MainForm& m = window();
        m.RootChartCombo[0].SetListIndex(0);
        RootChartTextAuto = true;
        m.RootChartText[0].SetText("");
        m.RootChartText[1].SetText("");
        RootChartTextAuto = false;
        charts.stages.clear();
        m.RootChartCombo[0].SetListIndex(entry);
    }
};

TEST_F(ChartRangeTest, PresetsGiveTheirRangesApplyAtOnceAndLockTheBoxes) {
    struct Case {
        int entry;
        QDate today;
        Qt::DayOfWeek first;
        const char* from;
        const char* to;
    };
    const QDate fri(2024, 3, 15), wed(2024, 3, 13);
    const Case cases[] = {
        {1, fri, Qt::Monday, "2024-03-06", "2024-03-15"},
        {2, fri, Qt::Monday, "2024-02-15", "2024-03-15"},
        {3, fri, Qt::Monday, "2024-01-26", "2024-03-15"},
        // The last complete week, Monday and Sunday weeks.
        {4, wed, Qt::Monday, "2024-03-04", "2024-03-10"},
        {4, wed, Qt::Sunday, "2024-03-03", "2024-03-09"},
        // A Sunday today with Monday weeks: yesterday ends no week.
        {4, QDate(2024, 3, 17), Qt::Monday, "2024-03-04", "2024-03-10"},
        {5, fri, Qt::Monday, "2024-02-01", "2024-02-29"},
        {5, QDate(2024, 1, 10), Qt::Monday, "2023-12-01", "2023-12-31"},
        {6, fri, Qt::Monday, "2023-01-01", "2023-12-31"},
        {7, fri, Qt::Monday, "2024-03-01", "2024-03-31"},
        {7, wed, Qt::Monday, "2024-03-01", "2024-03-31"},
        {8, fri, Qt::Monday, "2024-01-01", "2024-12-31"},
        {9, fri, Qt::Monday, "1000-01-01", "2500-01-01"},
    };
    MainForm& m = window();
    openChart(0);
    for (const Case& c : cases) {
        const std::string name = "entry " + std::to_string(c.entry) + " on " + c.today.toString(Qt::ISODate).toStdString();
        setToday(c.today, c.first);
        choose(c.entry);
        EXPECT_EQ(RootChartData.DateFrom, c.from) << name;
        EXPECT_EQ(RootChartData.DateTo, c.to) << name;
        // Applied at once: gathered again from the range stage, button off.
        EXPECT_EQ(charts.stages, std::vector<int16_t>{5}) << name;
        EXPECT_FALSE(m.RootChartButt[0].isEnabled()) << name;
        EXPECT_FALSE(m.RootChartText[0].isEnabled()) << name;
        EXPECT_FALSE(m.RootChartText[1].isEnabled()) << name;
        // The boxes show the dates in the user's form.
        EXPECT_EQ(glReadDate(m.RootChartText[0].Text()), QDate::fromString(c.from, Qt::ISODate)) << name;
    }
    // Entry 0 leaves the range and waits for the user.
    const ChartData before = RootChartData;
    charts.stages.clear();
    m.RootChartCombo[0].SetListIndex(0);
    EXPECT_TRUE(m.RootChartText[0].isEnabled());
    EXPECT_TRUE(m.RootChartText[1].isEnabled());
    EXPECT_EQ(RootChartData.DateFrom, before.DateFrom);
    EXPECT_TRUE(charts.stages.empty());
}

TEST_F(ChartRangeTest, MonthlyChartAppliesWholeMonthsAndTypedNonDatesChangeNothing) {
    MainForm& m = window();
    openChart(kChartIntervalMonth);
    m.RootChartCombo[0].SetListIndex(0);
    m.RootChartButt[0].SetEnabled(false);
    // Texts that are no date: February 30 and letters.
    const std::string start = RootChartData.DateFrom;
    for (const char* text : {"2024-02-30", "next week"}) {
        m.RootChartText[0].SetText(text);
        EXPECT_EQ(RootChartData.DateFrom, start) << text;
        EXPECT_FALSE(m.RootChartButt[0].isEnabled()) << text;
    }
    m.RootChartText[0].SetText("2024-02-10");
    m.RootChartText[1].SetText("2024-04-03");
    EXPECT_EQ(RootChartData.DateFrom, "2024-02-10");
    EXPECT_EQ(RootChartData.DateTo, "2024-04-03");
    ASSERT_TRUE(m.RootChartButt[0].isEnabled());
    m.RootChartButt[0].Press();
    EXPECT_EQ(RootChartData.DateFrom, "2024-02-01");
    EXPECT_EQ(RootChartData.DateTo, "2024-04-30");
    EXPECT_EQ(glReadDate(m.RootChartText[1].Text()), QDate(2024, 4, 30));
    EXPECT_EQ(charts.stages, std::vector<int16_t>{5});
    EXPECT_FALSE(m.RootChartButt[0].isEnabled());

    // While the program fills the boxes, their changes are not taken.
    RootChartTextAuto = true;
    m.RootChartText[0].SetText("2020-01-01");
    RootChartTextAuto = false;
    EXPECT_EQ(RootChartData.DateFrom, "2024-02-01");
    EXPECT_FALSE(m.RootChartButt[0].isEnabled());
}

TEST(ChartRangeRounding, MonthsAndYearsWidenOtherIntervalsKeep) {
    const ChartDateRange r{QDate(2024, 2, 10), QDate(2024, 4, 3)};
    EXPECT_EQ(mwChartRoundRange(r, 1), (ChartDateRange{QDate(2024, 2, 1), QDate(2024, 4, 30)}));
    EXPECT_EQ(mwChartRoundRange(r, 2), (ChartDateRange{QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    EXPECT_EQ(mwChartRoundRange(r, 0), r);
    EXPECT_EQ(mwChartRoundRange(r, 3), r);
    EXPECT_FALSE(mwChartPresetRange(0, QDate(2024, 3, 15), Qt::Monday));
    EXPECT_FALSE(mwChartPresetRange(10, QDate(2024, 3, 15), Qt::Monday));
}

TEST_F(ChartRangeTest, PresetsDoNothingWhileNoChartIsShown) {
    MainForm& m = window();
    frSetRoot(kWork, 0, 0);
    ASSERT_FALSE(m.RootChartPic.isVisibleTo(&m));
    setToday(QDate(2024, 3, 15), Qt::Monday);
    const ChartData before = RootChartData;
    charts.stages.clear();
    m.RootChartCombo[0].SetListIndex(6);
    EXPECT_EQ(RootChartData.DateFrom, before.DateFrom);
    EXPECT_EQ(RootChartData.DateTo, before.DateTo);
    EXPECT_TRUE(charts.stages.empty());
}

TEST_F(ChartRangeTest, RightClickOnTheChartOpensTheViewSettings) {
    MainForm& m = window();
    openChart(0);
    std::vector<int> items;
    QObject::connect(&m.mnuRootAct, &MenuArray::Click, [&](int i) { items.push_back(i); });
    QTest::mouseClick(&m.RootChartPic, Qt::LeftButton);
    EXPECT_TRUE(items.empty());
    QTest::mouseClick(&m.RootChartPic, Qt::RightButton);
    EXPECT_EQ(items, std::vector<int>{3});
}

}  // namespace
}  // namespace kzmtest
