// Chart data gathering on a small database: the stage rules and refusals,
// sample data, accumulation by operation with the new-key rule, shared
// sources, filters, date keys and user ranges, the other bucket and label
// cutting.
#include "charts/chartdata.h"

#include <gtest/gtest.h>

#include "chartdata_fixture.h"
#include "core/partext.h"
#include "records/rulesets.h"
#include "core/vbnum.h"
#include "persist/folders.h"
#include "records/fieldvalues.h"

#include <map>

namespace kzmtest {
namespace {

using Strings = std::vector<std::string>;
using Values = std::vector<double>;

class ChartGather : public ChartDbTest {};

TEST_F(ChartGather, StagesRunFromTheFirstOneNotStillValid) {
    const std::string def = chartDef({{kNorth}});
    ChartData d = gather(def);
    ASSERT_EQ(d.Stage, 6);
    EXPECT_FALSE(d.IsSample);
    EXPECT_EQ(labels(d), (Strings{"East", "West", "North", "South"}));
    EXPECT_EQ(values(d, 0), (Values{8, 11, 10, 2}));

    RecordRec none;
    none.id = -1;
    // Start 6 after 6 runs nothing.
    d.FinalLabels[0] = "kept";
    cdPrepareChartData(chartDef({{kSouth}}), d, VarFrame{}, none, 6);
    EXPECT_EQ(d.FinalLabels[0], "kept");

    // Start 4 orders and finishes again on the values collected before,
    // whatever the source says now.
    std::string changed = chartDef({{kSouth}}, {{"cd_order", "-1"}});
    cdPrepareChartData(changed, d, VarFrame{}, none, 4);
    EXPECT_EQ(labels(d), (Strings{"East", "North", "South", "West"}));
    EXPECT_EQ(values(d, 0), (Values{8, 10, 2, 11}));

    // Start 0 runs everything.
    cdPrepareChartData(changed, d, VarFrame{}, none, 0);
    EXPECT_EQ(labels(d), (Strings{"East", "Mid", "North", "South", "West"}));
}

TEST_F(ChartGather, AFailedStageLeavesSampleDataAndTheNextGatheringStartsAfresh) {
    ChartData d = gather(chartDef({{kNorth, kRegion, kAmount, 0, 99}}));
    EXPECT_TRUE(d.IsSample);
    EXPECT_EQ(d.SampleErrText, "Data set 1 has no form");
    // One data set shows two of sample data, over four names.
    EXPECT_EQ(d.DSN, 2);
    EXPECT_EQ(labels(d), (Strings{"Tom", "Bill", "Mary", "Martin"}));
    EXPECT_EQ(values(d, 0), (Values{4, 13, 6, 12}));
    EXPECT_EQ(values(d, 1), (Values{11, 8, 12, 7}));

    RecordRec none;
    none.id = -1;
    cdPrepareChartData(chartDef({{kNorth}}), d, VarFrame{}, none, 5);
    EXPECT_FALSE(d.IsSample);
    EXPECT_EQ(d.SampleErrText, "");
    EXPECT_EQ(labels(d), (Strings{"East", "West", "North", "South"}));
}

TEST_F(ChartGather, EachStageRefusesWhenTheOneBeforeDidNotRun) {
    const std::string def = chartDef({{kNorth}});
    RecordRec none;
    none.id = -1;
    struct Case {
        int16_t stage;
        int32_t argN;
        void (*run)(const std::string&, ChartData&, const RecordRec&);
        const char* text;
    };
    const Case cases[] = {
        {0, 0, [](const std::string& d, ChartData& c, const RecordRec& r) { cdLoadRecords(d, c, r); },
         "Data for chart not inited"},
        {1, 0, [](const std::string& d, ChartData& c, const RecordRec& r) { cdFilterRecords(d, c, r); },
         "Records not inited"},
        {2, 0, [](const std::string& d, ChartData& c, const RecordRec&) { cdFillValues(d, c); }, "Records not filled"},
        {3, 1, [](const std::string& d, ChartData& c, const RecordRec&) { cdOrderArguments(d, c); },
         "Records not filtered"},
        {4, 0, [](const std::string& d, ChartData& c, const RecordRec&) { cdOrderArguments(d, c); },
         "Records not filtered"},
        {4, 1, [](const std::string& d, ChartData& c, const RecordRec&) { cdFinishData(d, c); }, "Records not sorted"},
    };
    for (const Case& c : cases) {
        ChartData d;
        d.Stage = c.stage;
        d.ArgN = c.argN;
        c.run(def, d, none);
        EXPECT_EQ(d.ErrText, c.text) << "stage " << c.stage;
        EXPECT_EQ(d.Stage, c.stage);
        // A stage after an error does nothing.
        d.Stage = 5;
        cdFinishData(def, d);
        EXPECT_EQ(d.ErrText, c.text);
    }
}

TEST_F(ChartGather, ValuesCombineByOperationAndAKeyMadeByAnotherDataSetHoldsZero) {
    // Data set 0 (North, sum) makes East, West, North, South; data set 1
    // (South) meets East (6, -5), Mid (1, new), West (8), North (2), South (9).
    struct Case {
        int32_t op;
        Values south;
        double maxValue;
    };
    const Case cases[] = {
        {0, {1, 8, 2, 9, 1}, 11},
        {1, {-5, 0, 0, 0, 1}, 11},
        {2, {6, 8, 2, 9, 1}, 11},
        {3, {0.5, 8, 2, 9, 1}, 11},
        {7, {0, 0, 0, 0, 0}, 11},
    };
    for (const Case& c : cases) {
        const ChartData d = gather(chartDef({{kNorth}, {kSouth, kRegion, kAmount, c.op}}));
        ASSERT_EQ(labels(d), (Strings{"East", "West", "North", "South", "Mid"})) << c.op;
        EXPECT_EQ(values(d, 0), (Values{8, 11, 10, 2, 0})) << c.op;
        EXPECT_EQ(values(d, 1), c.south) << "op " << c.op;
        EXPECT_EQ(d.MaxValue, c.maxValue) << c.op;
    }
    // No value field counts the passing records; the Person record of the
    // South folder never passes.
    const ChartData counted = gather(chartDef({{kSouth, kRegion, 0}}));
    EXPECT_EQ(values(counted, 0), (Values{2, 1, 1, 1, 1}));
}

TEST_F(ChartGather, ValuesAreTheFieldsNumbersForCalculationsWhateverTheirTexts) {
    // Each record its own argument (Region), the value read from the
    // Amount field (a number field) holding texts of every shape, and from
    // the Region field itself (a text field) and the Day field (a date).
    const char* const amounts[] = {"12,5", "-3.25", "2024-03-05", "abc", "", " 7 ", "1e3", "1.2.3"};
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t id = 30 + k;
        putRecord(id, kSale, kNorth,
                  {{kRegion, std::string("R") + std::to_string(k)}, {kAmount, amounts[k]}, {kDay, "2024-04-0" + std::to_string(k + 1)}});
        ids.push_back(id);
    }
    putRecord(36, kSale, kSouth, {{kRegion, amounts[6]}, {kAmount, amounts[7]}, {kDay, "x"}});
    putRecord(37, kSale, kSouth, {{kRegion, amounts[2]}, {kAmount, amounts[0]}, {kDay, ""}});
    forgetCaches();
    for (const int32_t field : {kAmount, kRegion, kDay}) {
        SCOPED_TRACE(field);
        for (const int32_t folder : {kNorth, kSouth}) {
            const ChartData d = gather(chartDef({{folder, kRegion, field, 0}}));
            ASSERT_EQ(d.Stage, 6);
            // The expected sums: every record's value for calculations read
            // the general way, summed under its argument.
            std::map<std::string, double> expected;
            FolderRec f;
            neLoadFolderRaw(folder, f);
            for (int32_t p = 0; p < f.recordCount; ++p) {
                const RecordRec r = load(f.recordIds[static_cast<size_t>(p)]);
                if (r.formId != kSale) continue;
                expected[adGetFieldValue(r, kRegion, 0, 0, {})] += ccVal(adGetFieldValue(r, field, -1, -1, {}));
            }
            const Strings got = labels(d);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(values(d, 0)[k], expected[got[k]]) << got[k];
        }
    }
}

TEST_F(ChartGather, GatheringAgainReadsRecordsChangedSince) {
    const std::string def = chartDef({{kNorth}});
    RecordRec none;
    none.id = -1;
    ChartData d = gather(def);
    EXPECT_EQ(values(d, 0), (Values{8, 11, 10, 2}));
    // Fewer fields than before, another region and amount: the record held
    // from the first gathering is loaded over, nothing of it left.
    putRecord(30, kSale, kNorth, {{kAmount, "100"}});
    putRecord(33, kSale, kNorth, {{kRegion, "Far"}, {kAmount, "1"}, {kDay, "2024-01-01"}});
    forgetCaches();
    cdPrepareChartData(def, d, VarFrame{}, none, 0);
    EXPECT_EQ(labels(d), (Strings{"", "West", "East", "Far", "South"}));
    EXPECT_EQ(values(d, 0), (Values{100, 11, 3, 1, 2}));
}

TEST_F(ChartGather, OnlyTheDataSetRightBeforeWithTheSameSourceSharesItsRecords) {
    // Keys as collected: East, West, North, South (North), then Mid (South).
    const Values north{8, 11, 10, 2, 0}, south{1, 8, 2, 9, 1};
    struct Case {
        std::vector<int32_t> folders;
        std::vector<int16_t> owners;
        Values third;
    };
    const Case cases[] = {
        {{kNorth, kNorth, kSouth, kSouth}, {0, 0, 2, 2}, south},
        {{kNorth, kSouth, kNorth}, {0, 1, 2}, north},
    };
    for (const Case& c : cases) {
        std::vector<DataSetSpec> sets;
        for (int32_t f : c.folders) sets.push_back({f});
        const ChartData d = gather(chartDef(sets));
        for (size_t i = 0; i < c.owners.size(); ++i) EXPECT_EQ(d.DS[i].OwnerI, c.owners[i]) << i;
        // Every data set still sees its own folder's values.
        EXPECT_EQ(values(d, 2), c.third);
    }
}

TEST_F(ChartGather, AFilterNeedsTwoRulesAndAFormOfItsOwn) {
    Rule east;
    east.leftId = kRegion;
    east.op = 3;
    east.value = "0East";
    RuleSet one;
    one.formId = kSale;
    one.rules = {east};
    one.ruleCount = 1;
    RuleSet two = one;
    Rule comment;
    ParSet(comment.props, "comment", "1");
    two.rules = {comment, east};
    two.ruleCount = 2;

    const ChartData unfiltered = gather(chartDef({{kNorth}}, {{"cd_ds_filter0", frRuleSetToText(one)}}));
    EXPECT_EQ(labels(unfiltered), (Strings{"East", "West", "North", "South"}));
    const ChartData filtered = gather(chartDef({{kNorth}}, {{"cd_ds_filter0", frRuleSetToText(two)}}));
    EXPECT_EQ(labels(filtered), (Strings{"East"}));
    EXPECT_EQ(values(filtered, 0), (Values{8}));

    // Records pass, but none gives a date: the text of no argument.
    const ChartData noDate = gather(chartDef({{kNorth}}, {{"cd_date", "1"}}));
    EXPECT_TRUE(noDate.IsSample);
    EXPECT_EQ(noDate.SampleErrText, "No argument");
}

TEST_F(ChartGather, DateChartsKeyTheirIntervalsAndOrderThemOldestFirst) {
    struct Case {
        int interval;
        Strings keys;
        Strings labels;
    };
    const Case cases[] = {
        {0,
         {"20240305" "2024-03-05", "20240320" "2024-03-20", "20240402" "2024-04-02", "20240415" "2024-04-15",
          "20250110" "2025-01-10"},
         {"2024-03-05", "2024-03-20", "2024-04-02", "2024-04-15", "2025-01-10"}},
        {1, {"20240315Mar, 2024", "20240415Apr, 2024", "20250115Jan, 2025"}, {"Mar, 2024", "Apr, 2024", "Jan, 2025"}},
        {2, {"202406152024", "202506152025"}, {"2024", "2025"}},
        {3, {"30000000Tuesday", "40000000Wednesday", "20000000Monday", "60000000Friday"},
         {"Monday", "Tuesday", "Wednesday", "Friday"}},
    };
    for (const Case& c : cases) {
        const ChartData d =
            gather(chartDef({{kNorth, kDay, 0}}, {{"cd_date", "1"}, {"cd_date_interval", std::to_string(c.interval)},
                                                  {"cd_date_intervaln", "10"}, {"cd_order", "-2"}}));
        ASSERT_FALSE(d.IsSample) << d.SampleErrText;
        // Weekdays count from Sunday (1): 2024-03-05 is a Tuesday.
        EXPECT_EQ(Strings(d.ArgKeys.begin(), d.ArgKeys.begin() + d.ArgN), c.keys) << c.interval;
        EXPECT_EQ(labels(d), c.labels) << c.interval;
    }
    // The most recent two months only.
    const ChartData recent = gather(chartDef(
        {{kNorth, kDay, 0}}, {{"cd_date", "1"}, {"cd_date_interval", "1"}, {"cd_date_intervaln", "2"}}));
    EXPECT_EQ(labels(recent), (Strings{"Apr, 2024", "Jan, 2025"}));
    // A pie is never a date chart.
    EXPECT_FALSE(cdIsDateChart(chartDef({}, {{"cd_date", "1"}, {"cd_type", "4"}})));
}

TEST_F(ChartGather, AUserRangeShowsTheIntervalsWhoseDayLiesInIt) {
    const auto ranged = [this](const std::string& interval, const std::string& from, const std::string& to) {
        const std::string def = chartDef({{kNorth, kDay, 0}, {kSouth, kDay, 0}},
                                         {{"cd_date", "1"}, {"cd_date_interval", interval}, {"cd_date_user", "1"}});
        ChartData d;
        d.DateFrom = from;
        d.DateTo = to;
        RecordRec none;
        none.id = -1;
        cdPrepareChartData(def, d, VarFrame{}, none, 0);
        return d;
    };
    const ChartData march = ranged("1", "2024-03-01", "2024-04-30");
    EXPECT_TRUE(march.UseUserRange);
    EXPECT_FALSE(march.RangeEmpty);
    EXPECT_EQ(labels(march), (Strings{"Mar, 2024", "Apr, 2024"}));
    EXPECT_EQ(values(march, 0), (Values{3, 2}));
    EXPECT_EQ(values(march, 1), (Values{2, 1}));
    EXPECT_EQ(march.DateFrom, "2024-03-01") << "a chosen range survives the gathering";

    // From the 20th to the 10th holds no 15th: no month, one empty label.
    const ChartData none = ranged("1", "2024-03-20", "2024-04-10");
    EXPECT_TRUE(none.RangeEmpty);
    EXPECT_EQ(labels(none), (Strings{""}));
    EXPECT_EQ(values(none, 0), (Values{0}));
    EXPECT_EQ(values(none, 1), (Values{0}));

    // Weekdays whatever the range (the sales fall on every day but Saturday).
    EXPECT_EQ(ranged("3", "2030-01-01", "2030-01-02").FinalN, 6);
}

TEST_F(ChartGather, TheOtherBucketAndCutLabels) {
    // South as collected: East, Mid, West, North, South.
    const ChartData five = gather(chartDef({{kSouth}}, {{"cd_maxval", "3"}}));
    EXPECT_EQ(labels(five), (Strings{"East", "Mid", "West", "Other"}));
    EXPECT_EQ(values(five, 0), (Values{1, 1, 8, 11}));
    // North: East, West, North, South; the fourth alone under the other label.
    const ChartData four = gather(chartDef({{kNorth}}, {{"cd_maxval", "3"}}));
    EXPECT_EQ(labels(four), (Strings{"East", "West", "North", "Other"}));
    EXPECT_EQ(values(four, 0), (Values{8, 11, 10, 2}));
    // Nothing kept: everything in the other bucket; below 0 reads as 0.
    EXPECT_EQ(labels(gather(chartDef({{kNorth}}, {{"cd_maxval", "-4"}}))), (Strings{"Other"}));
    // Ordered by data set 0's values, largest first.
    EXPECT_EQ(labels(gather(chartDef({{kNorth}}, {{"cd_order", "0"}, {"cd_orderza", "1"}}))),
              (Strings{"West", "North", "East", "South"}));
    // An order naming no data set keeps the collected order.
    EXPECT_EQ(labels(gather(chartDef({{kNorth}}, {{"cd_order", "7"}}))), (Strings{"East", "West", "North", "South"}));

    const ChartData cut = gather(chartDef({{kNorth, kRegion, kAmount, 0, 99}}, {{"cd_arglen", "3"}}));
    EXPECT_EQ(labels(cut), (Strings{"Tom", "Bil.", "Mar.", "Mar."}));
    EXPECT_EQ(cut.LongestLabel, "Bil.");
}

}  // namespace
}  // namespace kzmtest
