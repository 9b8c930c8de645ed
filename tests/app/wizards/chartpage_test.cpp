// The chart wizard through the launcher and its real widgets on a form of a
// text field, two number fields and a label: a new chart without choices,
// an edited pie (its kind kept), an unlisted form, a stale series, the pie
// hiding series 1..3, the sort moving to the argument when its series is
// emptied, the direction flipping on a second click, Cancel.
#include <gtest/gtest.h>

#include <map>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/launchers.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "testpaths.h"
#include "ui_harness.h"
#include "wizards/chartpage.h"
#include "wizards/install.h"
#include "wizards/wizform.h"

namespace {

// Stands in for the field kind lookup for as long as it lives: it registers itself when made and
// clears the registration when destroyed. Fields 3 and 4 answer 8 and the others 1, which is what
// makes Amount and Units eligible as chart series.
class NumberFields final : public FieldKindService {
public:
    NumberFields() { setFieldKindService(this); }
    ~NumberFields() override { setFieldKindService(nullptr); }
    int fieldValueKind(int16_t, int32_t fieldId) override { return fieldId == 3 || fieldId == 4 ? 8 : 1; }
};

ElementRec chartElement(int32_t id, int16_t kind, const char* name) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    return e;
}

// Form 10 "Sales": Region (text, 1), a caption (label, 2), Amount (3) and
// Units (4), numbers.
class ChartWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Loaded once for the whole run because the variable is static; the result is kept, so a
        // failed load fails every test here and not just the first.
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        // The form table and its count are globals shared with other tests, so they are set aside
        // here and put back in TearDown.
        savedForms = FormsTable;
        savedCount = Head.formCount;
        FormsTable.assign(kFormSlots, FormRec{});
        FormRec f;
        f.id = 10;
        f.name = "Sales";
        // Amount and Units have the same element kind as Region. Their being numbers comes from
        // NumberFields alone, so a changed id here must be changed there too.
        f.elements = {chartElement(1, ekText, "Region"), chartElement(2, ekLabel, "Caption"), chartElement(3, ekText, "Amount"),
                      chartElement(4, ekText, "Units")};
        f.elementCount = 4;
        // The form sits in slot 1 and slot 0 stays an empty record; the count of 1 below goes with
        // that.
        FormsTable[1] = f;
        Head.formCount = 1;
        lookupHooks().databaseReady = [] { return true; };
        wzInstallWizards();
    }
    // The scripted dialogs are checked first, so a wizard that never opened is reported. The
    // wizard forms are unloaded while the test's form table is still in place.
    void TearDown() override {
        modals.verifyAllConsumed();
        wzUnloadForms();
        FormsTable = savedForms;
        Head.formCount = savedCount;
        WizardExchange = {};
        lookupHooksReset();
        dialogTargetsReset();
    }
    // Runs one wizard from start to end. The parameter text and the form id go in through
    // WizardExchange, and the action is queued before the call because suShowWizard does not
    // return until the dialog is closed. It gives true after Finish and false after Cancel;
    // result() then reads the text left in WizardExchange.
    bool open(int16_t type, const std::string& pars, const std::string& form,
              std::function<void(ChartPage&, WizardForm&)> action) {
        WizardExchange.text1 = pars;
        WizardExchange.text2 = form;
        modals.expect(kWizardObjectName, [action](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            // The cast holds for the two chart wizard types used in this file; another type would
            // bring a different page.
            action(*static_cast<ChartPage*>(f.Page()), f);
        });
        return suShowWizard(type, "", "");
    }
    // A key that is absent reads as an empty string, so comparing with "" also covers keys that
    // were never written.
    std::string result(const std::string& key) const { return ParGet(WizardExchange.text1, key); }
    NumberFields kinds;
    kzmtest::ScriptedModals modals;
    std::vector<FormRec> savedForms;
    int32_t savedCount = 0;
};

std::string chartPars(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::string s;
    for (const auto& [k, v] : pairs) ParSet(s, k, v);
    return s;
}

// Keeps the list order and includes a blank entry as "", so the comparisons also pin where the
// blank choice stands.
std::vector<std::string> entries(const ComboBox& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.ListCount(); ++i) out.push_back(c.List(i));
    return out;
}

TEST_F(ChartWizardTest, ANewChartWithoutChoicesIsVerticalBarsOfTheRecordCount) {
    const bool done = open(kNewChartWizard, chartPars({{"stale", "1"}}), "10", [](ChartPage& p, WizardForm& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(1910, 12));
        // A new chart starts on the kind frame, number 1; Next leads to the data frame, number 0.
        // Editing an existing chart opens on frame 0 at once.
        EXPECT_TRUE(p.ChartFrame[1].isVisible());
        EXPECT_TRUE(p.ChartTypeOpt[0].Value());
        EXPECT_FALSE(f.GetHelpButt.isVisible());
        f.NextButt.Press();
        EXPECT_TRUE(p.ChartFrame[0].isVisible());
        // The label is left out, so list positions differ from field ids: Amount is entry 1 but
        // field 3.
        EXPECT_EQ(entries(p.chartArgCombo), (std::vector<std::string>{"Region", "Amount", "Units"}));
        const std::string count = txtGet(1875, 2);
        EXPECT_EQ(entries(p.ChartValCombo[0]), (std::vector<std::string>{"Amount", "Units", count}));
        // Series after the first may be unused and so end with a blank entry. Series 0 has none,
        // since a chart needs at least one value.
        EXPECT_EQ(entries(p.ChartValCombo[2]), (std::vector<std::string>{"Amount", "Units", count, ""}));
        // Option 0 sorts by the argument and option n+1 by series n, so this one is series 0 and
        // option 2 is series 1, hidden while that series is blank.
        EXPECT_TRUE(p.ChartSortOpt[1].Value());
        EXPECT_EQ(p.ChartSortOpt[1].Caption(), "A-Z");
        EXPECT_TRUE(p.ChartSortOpt[1].isVisible());
        EXPECT_FALSE(p.ChartSortOpt[2].isVisible());
        // Only the option the chart sorts by shows a direction.
        EXPECT_TRUE(p.ChartSortOpt[0].isVisible());
        EXPECT_EQ(p.ChartSortOpt[0].Caption(), "");
        f.FinButt.Press();
    });
    EXPECT_TRUE(done);
    // An unused series is stored as "0", and the record count as "777". The sort keys stay empty
    // although A-Z is displayed, because no sort option was clicked. The stale key given at the
    // start is gone: a new chart does not take over the text it was opened with.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"chart_type", "bar"}, {"chart_bar_orient", "0"}, {"chart_arg", "1"},  {"chart_val0", "777"},
        {"chart_val1", "0"},   {"chart_val2", "0"},       {"chart_val3", "0"}, {"chart_sort", ""},
        {"chart_sort_za", ""}, {"stale", ""}};
    for (const auto& [k, v] : expected) EXPECT_EQ(result(k), v) << k;
}

TEST_F(ChartWizardTest, EditingKeepsTheKindAndFallsBackForStaleSeries) {
    // A pie whose series 0 names the label (no number field) and whose
    // argument is gone: the record count and the first field; the kind and
    // the other keys stay.
    const std::string stored = chartPars({{"chart_type", "pie"}, {"chart_arg", "99"}, {"chart_val0", "2"},
                                     {"chart_val1", "4"}, {"ser0_color", "255"}});
    const bool done = open(kChartDataWizard, stored, "10", [](ChartPage& p, WizardForm& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(1910, 11));
        EXPECT_TRUE(p.ChartFrame[0].isVisible());
        EXPECT_TRUE(f.FinButt.isEnabled());
        EXPECT_TRUE(f.GetHelpButt.isVisible());
        EXPECT_EQ(p.helpTopic(), "charts.htm#p1");
        EXPECT_TRUE(p.ChartValCombo[0].isVisible());
        EXPECT_FALSE(p.ChartValCombo[1].isVisible());
        // A hidden series is still filled from its key: chart_val1 is 4, the id of Units. That is
        // how Finish can write it back unchanged.
        EXPECT_EQ(p.ChartValCombo[1].Text(), "Units");
        f.FinButt.Press();
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(result("chart_type"), "pie");
    // The stored text had no such key; Finish adds it with 0 for a pie.
    EXPECT_EQ(result("chart_bar_orient"), "0");
    EXPECT_EQ(result("chart_arg"), "1");
    EXPECT_EQ(result("chart_val0"), "777");
    EXPECT_EQ(result("chart_val1"), "4");
    EXPECT_EQ(result("ser0_color"), "255");
}

TEST_F(ChartWizardTest, StoredKindsComeBackAsTheyWere) {
    // The option index comes from both keys: bar with orientation 0 is option 0, bar with 1 is
    // option 1, and line is option 2. Pie, option 3, has its own tests.
    const struct {
        const char* type;
        const char* orient;
        int option;
    } cases[] = {{"bar", "1", 1}, {"line", "0", 2}, {"bar", "0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.orient);
        const std::string stored = chartPars({{"chart_type", c.type}, {"chart_bar_orient", c.orient}});
        EXPECT_TRUE(open(kChartDataWizard, stored, "10", [&](ChartPage& p, WizardForm& f) {
            EXPECT_TRUE(p.ChartTypeOpt[c.option].Value());
            EXPECT_TRUE(p.ChartValCombo[3].isVisible());
            f.FinButt.Press();
        }));
        EXPECT_EQ(result("chart_type"), c.type);
        EXPECT_EQ(result("chart_bar_orient"), c.orient);
    }
}

TEST_F(ChartWizardTest, AnUnlistedFormSelectsNothingAndFillsNoLists) {
    const bool done = open(kChartDataWizard, chartPars({{"chart_arg", "1"}}), "77", [](ChartPage& p, WizardForm& f) {
        EXPECT_EQ(p.chartFormCombo.ListIndex(), -1);
        EXPECT_EQ(p.chartArgCombo.ListCount(), 0);
        f.FinButt.Press();
    });
    EXPECT_TRUE(done);
    // With no form selected there is nothing to check the argument against, so it stays as given,
    // and series 0 does not fall back to the record count. Finish still counts as done.
    EXPECT_EQ(result("chart_arg"), "1");
    EXPECT_EQ(result("chart_val0"), "");
}

TEST_F(ChartWizardTest, PieHidesSeriesButKeepsTheirKeys) {
    const bool done = open(kNewChartWizard, "", "10", [](ChartPage& p, WizardForm& f) {
        p.ChartTypeOpt[3].SetValue(true);
        EXPECT_EQ(ParGet(p.ChartParSS, "chart_type"), "pie");
        f.NextButt.Press();
        EXPECT_FALSE(p.ChartValCombo[1].isVisible());
        EXPECT_FALSE(p.ChartValCombo[3].isVisible());
        f.BackButt.Press();
        // Bars with orientation 1, which show all series, so that series 1 can be set before going
        // back to pie.
        p.ChartTypeOpt[1].SetValue(true);
        f.NextButt.Press();
        EXPECT_TRUE(p.ChartValCombo[1].isVisible());
        p.ChartValCombo[1].SetListIndex(1);  // Units
        f.BackButt.Press();
        p.ChartTypeOpt[3].SetValue(true);
        f.NextButt.Press();
        f.FinButt.Press();
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(result("chart_type"), "pie");
    // Picking pie again puts back the orientation that option 1 had set, while the value chosen
    // for the now hidden series 1 stays.
    EXPECT_EQ(result("chart_bar_orient"), "0");
    EXPECT_EQ(result("chart_val1"), "4");
}

TEST_F(ChartWizardTest, SortOptionsFlipAndFollowTheirSeries) {
    const bool done = open(kNewChartWizard, "", "10", [](ChartPage& p, WizardForm& f) {
        f.NextButt.Press();
        // Series 1 set to Amount; a click on series 0 first empties the
        // captions of the other options.
        p.ChartValCombo[1].SetListIndex(0);
        EXPECT_TRUE(p.ChartSortOpt[2].isVisible());
        p.ChartSortOpt[1].click();  // moves off series 0: "" elsewhere
        p.ChartSortOpt[2].click();
        EXPECT_EQ(p.ChartSortOpt[2].Caption(), "A-Z");
        // The stored number is one below the option's index: option 2 gives 1, series 1, and
        // option 0 would give -1, the argument.
        EXPECT_EQ(ParGet(p.ChartParSS, "chart_sort"), "1");
        EXPECT_EQ(ParGet(p.ChartParSS, "chart_sort_za"), "0");
        // A click on the option already in force flips its direction and leaves the series as it
        // is; chart_sort_za goes from 0 to 1.
        p.ChartSortOpt[2].click();
        EXPECT_EQ(p.ChartSortOpt[2].Caption(), "Z-A");
        EXPECT_EQ(p.ChartSortOpt[1].Caption(), "");
        EXPECT_EQ(ParGet(p.ChartParSS, "chart_sort"), "1");
        EXPECT_EQ(ParGet(p.ChartParSS, "chart_sort_za"), "1");
        // Emptying series 1, which carries the sort, sorts by the argument.
        p.ChartValCombo[1].SetListIndex(p.ChartValCombo[1].ListCount() - 1);
        // The entry chosen is the blank one, index 3 of 4. The series is stored as 0 and its sort
        // option disappears, so the sort cannot stay on it and moves to -1.
        EXPECT_FALSE(p.ChartSortOpt[2].isVisible());
        EXPECT_EQ(ParGet(p.ChartParSS, "chart_val1"), "0");
        EXPECT_EQ(ParGet(p.ChartParSS, "chart_sort"), "-1");
        EXPECT_EQ(p.ChartSortOpt[2].Caption(), "");
        f.FinButt.Press();
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(result("chart_sort"), "-1");
}

TEST_F(ChartWizardTest, CancelLeavesTheOpenersText) {
    const std::string mine = chartPars({{"chart_type", "line"}, {"mine", "1"}});
    const bool done = open(kChartDataWizard, mine, "10", [](ChartPage& p, WizardForm& f) {
        // Changes a series before leaving, so the test would notice if an edit reached
        // WizardExchange without Finish. The whole text is compared, including the key the wizard
        // does not know.
        p.ChartValCombo[0].SetListIndex(0);
        f.CancelButt.Press();
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(WizardExchange.text1, mine);
}

}  // namespace
