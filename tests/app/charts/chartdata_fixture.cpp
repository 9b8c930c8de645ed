// The chart test database (see chartdata_fixture.h).
#include "chartdata_fixture.h"

#include <QLocale>

#include "charts/chartdata.h"
#include "core/partext.h"
#include "formula/valueformat.h"
#include "persist/folders.h"
#include "records_fixture.h"

namespace kzmtest {

// The base fixture goes first because the form, folders and records below are added to its
// database. The US English locale is fixed so that formatted numbers and dates don't depend on the
// machine running the tests.
void ChartDbTest::SetUp() {
    RecordsDbTest::SetUp();
    tfSetFormatLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setText(kChartDataErrors, {"Data set [*] has no form", "No record passed", "No argument"});
    addForm(kSale, "Sale",
            {makeElement(kRegion, ekText, "Region", {{"ttype", "0"}}),
             makeElement(kAmount, ekText, "Amount", {{"ttype", "5"}}),
             makeElement(kDay, ekText, "Day", {{"ttype", "3"}})});
    api().ffBatchBegin();
    // Elements up to the last record's id (the records layer's database
    // holds the ids below 30).
    int32_t made = 0;
    while (made < 42) made = createEl(Bytes{}.i4(0x60000001).i4(0).b);
    // The loop stops at the first id of 42 or more, so this catches an overshoot.
    ASSERT_EQ(made, 42);
    api().ffBatchEnd();
    // These id lists must agree with the folder given to each putRecord below.
    putFolder(kNorth, -1, "North", {}, {30, 31, 32, 33, 34, 35});
    putFolder(kSouth, -1, "South", {}, {36, 37, 38, 39, 40, 41, 42});
    const auto sale = [this](int32_t id, int32_t folder, const char* region, const char* amount, const char* day) {
        putRecord(id, kSale, folder, {{kRegion, region}, {kAmount, amount}, {kDay, day}});
    };
    // By region, in the order first met, North sums to East 5+3=8, West 7+4=11, North 10, South 2.
    sale(30, kNorth, "East", "5", "2024-03-05");
    sale(31, kNorth, "West", "7", "2024-03-20");
    sale(32, kNorth, "East", "3", "2024-04-02");
    sale(33, kNorth, "North", "10", "2024-04-15");
    sale(34, kNorth, "South", "2", "2025-01-10");
    sale(35, kNorth, "West", "4", "2024-03-05");
    // South sums to East 6-5=1, Mid 1, West 8, North 2, South 9; the negative amount makes sum,
    // minimum and maximum differ.
    sale(36, kSouth, "East", "6", "2024-03-07");
    sale(37, kSouth, "East", "-5", "2024-05-01");
    sale(38, kSouth, "Mid", "1", "2024-05-20");
    sale(39, kSouth, "West", "8", "2024-04-03");
    sale(40, kSouth, "North", "2", "2024-03-31");
    sale(41, kSouth, "South", "9", "2024-06-30");
    // Its field 1 also reads "East", so a gathering that ignored the form would count three there
    // instead of two.
    putRecord(42, kPerson, kSouth, {{1, "East"}});
    forgetCaches();
    RootChartData = ChartData{};
}

void ChartDbTest::TearDown() {
    // RootChartData is global, so it is cleared on both sides of a test to keep one gathering from
    // reaching the next.
    RootChartData = ChartData{};
    tfSetFormatLocale(QLocale::system());
    RecordsDbTest::TearDown();
}

std::string ChartDbTest::chartDef(const std::vector<DataSetSpec>& sets,
                                  const std::vector<std::pair<std::string, std::string>>& extra) {
    std::string def;
    ParSet(def, "cd_ds_n", std::to_string(sets.size()));
    ParSet(def, "cd_order", "-2");
    // More than the sales have distinct arguments, so no "Other" bucket appears unless a test
    // lowers it.
    ParSet(def, "cd_maxval", "20");
    ParSet(def, "cd_arglen", "15");
    ParSet(def, "cd_other", "Other");
    for (size_t i = 0; i < sets.size(); ++i) {
        const std::string n = std::to_string(i);
        // The folder id comes last: kNorth gives "9 F 5".
        ParSet(def, "cd_ds_src" + n, "9 F " + std::to_string(sets[i].folder));
        ParSet(def, "cd_ds_form" + n, std::to_string(sets[i].form));
        ParSet(def, "cd_ds_arg" + n, std::to_string(sets[i].arg));
        ParSet(def, "cd_ds_val" + n, std::to_string(sets[i].val));
        ParSet(def, "cd_ds_op" + n, std::to_string(sets[i].op));
    }
    // Set last so that a pair can replace a default above, as {"cd_order", "-1"} does.
    for (const auto& [k, v] : extra) ParSet(def, k, v);
    return def;
}

// A failed gathering still returns data: IsSample is set and SampleErrText holds the reason, so
// check these before trusting the values.
ChartData ChartDbTest::gather(const std::string& def, int16_t stage) {
    ChartData data;
    RecordRec none;
    none.id = -1;
    cdPrepareChartData(def, data, VarFrame{}, none, stage);
    return data;
}

std::vector<std::string> ChartDbTest::labels(const ChartData& d) {
    // Only the first FinalN entries count; the vector must hold at least that many.
    return std::vector<std::string>(d.FinalLabels.begin(), d.FinalLabels.begin() + d.FinalN);
}

std::vector<double> ChartDbTest::values(const ChartData& d, size_t k) {
    // at() throws if k is past the last data set.
    const std::vector<double>& v = d.FinalDS.at(k).Values;
    return std::vector<double>(v.begin(), v.begin() + d.FinalN);
}

}  // namespace kzmtest
