// A print run's first stages on a small generated database: the collection
// with its limit and access, the choice of a form's records, the sort, the
// throttled progress, the value texts with group modes, record sources,
// formulas and colour rules, and the run the formulas' report totals read.
//
// The records layer's database (records_db.h) with four more records of
// form 2 "Item" in folder 3: 15 "A" qty 2, 16 "A" qty 3, 17 "B" qty 5,
// 18 "a" qty 1. Record 20 lies in a folder the user may not read.
#include <gtest/gtest.h>

#include "actions/variables.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "persist/mathvalue.h"
#include "dialogs/selectfield.h"
#include "fake_services.h"
#include "ui_harness.h"
#include "formula/formulahost.h"
#include "persist/access.h"
#include "records/recaccess.h"
#include "records/services.h"
#include "records_db.h"
#include "records_fixture.h"
#include "reports/install.h"
#include "reports/reppages.h"
#include "ui/drawsurface.h"
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "reports/repdrawitem.h"
#include "reports/repgroup.h"
#include "reports/repmodel.h"
#include "reports/repprint.h"
#include "reports/repvalues.h"
#include "records/rulesets.h"
#include "testtime.h"
#include "ui/printer.h"

namespace {

using namespace kzmtest;

// A colour rule's condition: field of form formId equals value.
std::string equalsRuleText(int32_t formId, int32_t field, const std::string& value) {
    // The text holds two rules. The first carries just a "comment" property, so the condition sits
    // at index 1 and a reader of the text has to get past the comment rule to reach it.
    RuleSet set;
    set.formId = formId;
    Rule comment;
    ParSet(comment.props, "comment", "1");
    set.rules.push_back(comment);
    Rule r;
    r.leftId = field;
    r.op = 3;
    r.value = "0" + value;
    set.rules.push_back(r);
    // The count is a field of its own beside the vector, so it is set after the last rule is
    // added; a rule added below this line would not be counted.
    set.ruleCount = static_cast<int16_t>(set.rules.size());
    return frRuleSetToText(set);
}

// Fixture for runs over one new report of the item form. The report, the print state, the
// logged-in user and the progress hooks are all global, so SetUp builds them afresh and TearDown
// puts them back; a test that changes another global has to restore it itself.
class RepRunTest : public RecordsDbTest {
protected:
    // The order matters: the base class opens the database first, then the catalog, texts and
    // records are put in, then the user logs in. The model is reset before the report is made, so
    // report_ is an index into a fresh list.
    void SetUp() override {
        RecordsDbTest::SetUp();
        loadProjectCatalog();
        prnSetPrinterListSource([] { return QStringList(); });
        // Messages 555 and 2701 get known wording here because tests compare them in full. The [*]
        // is filled in when the message is shown: with the limit of 200000 it reads "Only the
        // first 200000 records are printed."
        setText(555, {"Only the first [*] records are printed."});
        setText(2701, {"Preparing the printout..."});
        putRecord(15, kItem, kMain, {{1, "A"}, {2, "2"}});
        putRecord(16, kItem, kMain, {{1, "A"}, {2, "3"}});
        putRecord(17, kItem, kMain, {{1, "B"}, {2, "5"}});
        putRecord(18, kItem, kMain, {{1, "a"}, {2, "1"}});
        putFolder(kMain, -1, "Main", {kHidden}, {10, 11, 12, 13, 14, 15, 16, 17, 18});
        // A logged-in user of a group with full access (folder 4 stays
        // unreadable through the folder access).
        logInOnlyUser(5, 7, kAccessFull);
        repResetModel();
        repResetPrintState();
        // Tests set vars_ and caller_ after this call and expect the run to see the new values,
        // for example caller_ = load(14) before a record set is collected. Both are members so
        // that they live as long as the test does.
        repSetRunSource(vars_, caller_);
        report_ = repNewFormReport(kItem, "Items");
    }
    // The progress hooks and the clock are lambdas that capture a test's local variables by
    // reference, so they must be gone before another test reports progress. The access cache is
    // cleared after the user is logged out, so no access worked out for this user remains.
    void TearDown() override {
        repResetPrintState();
        repProgressSink() = RepProgressSink{};
        repProgressClock() = nullptr;
        prnSetPrinterListSource({});
        CurrentUserIndex = -1;
        CurrentGroupIndex = -1;
        adClearAccessCache();
        RecordsDbTest::TearDown();
    }

    // Looked up by index at each call rather than kept as a reference, so it stays right if the
    // list of templates moves in memory.
    ReportTemplate& report() { return ReportTemplateList.items[static_cast<size_t>(report_)]; }
    // A report holds area ids by slot, and the id is turned into an index of the global area list.
    // The result is dereferenced unchecked, so the slot has to be one for which the report has an
    // area.
    ReportArea& area(int slot) {
        return ReportAreaList.items[static_cast<size_t>(*repAreaIndex(report().areaIds[static_cast<size_t>(slot)]))];
    }
    // Appends an item of kind with the given keys (a formula item's formula
    // in text2) to the area of slot.
    ReportItem& addItem(int slot, int16_t kind, const std::vector<std::pair<std::string, std::string>>& keys,
                        const std::string& formula = {}) {
        // repNewItem prepares the place just past the last item, and the count is raised here, not
        // by that call. The reference returned points into the area's items, so finish with it, or
        // copy what you need such as the id, before adding the next item.
        ReportArea& a = area(slot);
        repNewItem(a, a.itemCount);
        ReportItem& item = a.items[static_cast<size_t>(a.itemCount++)];
        item.kind = kind;
        for (const auto& [k, v] : keys) ParSet(item.props, k, v);
        if (!formula.empty()) item.text2 = mathValue(formula);
        return item;
    }
    // Collects ids, selects the item form and prepares and fills the run.
    void run(const std::vector<int32_t>& ids, bool summaryOnly = false) {
        // Each step reads what the one before left in the print state: collected ids, then the
        // selected ones, then the copied report, then the value texts. The form is fixed to kItem,
        // so run({10}), a Person record, is a run with nothing selected.
        repClearCollection();
        for (int32_t id : ids) repCollectRecord(id);
        repSelectForm(kItem);
        repPreparePrint(report_);
        repPrepareValues(summaryOnly);
    }

    VarFrame vars_;
    RecordRec caller_;
    int32_t report_ = 0;
};

// ---- Collection -----------------------------------------------------------

TEST_F(RepRunTest, CollectionStopsAtTheLimitAndTellsItOnce) {
    FakeMessageBox box;
    box.answerAllWithDefault();
    repClearCollection();
    // The same record is used each time, which shows that duplicates are counted and not merged.
    // The last pass of the loop is the first call over the limit and brings the message.
    for (int32_t i = 0; i < kRepMaxRecords + 1; ++i) repCollectRecord(13);
    // A second call over the limit, with a different id: the last collected id staying 13 shows
    // that it was dropped, and the message count of 1 that it was dropped silently.
    repCollectRecord(14);
    const PrintState& s = repPrintState();
    EXPECT_EQ(s.CollectedCount, kRepMaxRecords);
    EXPECT_EQ(s.CollectedIds.back(), 13);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Only the first 200000 records are printed.");
    EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
    // A new collection tells again when it reaches the limit.
    repClearCollection();
    EXPECT_EQ(repPrintState().CollectedCount, 0);
}

TEST_F(RepRunTest, UnreadableRecordsAreSkippedSilentlyAndFormsSelected) {
    FakeMessageBox box;
    repClearCollection();
    // Record 20 stands in the middle on purpose: the records after it close the gap and keep their
    // order, and the list of form ids stays in step with the list of ids.
    for (int32_t id : {10, 13, 20, 11, 14}) repCollectRecord(id);
    const PrintState& s = repPrintState();
    EXPECT_EQ(s.CollectedIds, (std::vector<int32_t>{10, 13, 11, 14}));
    EXPECT_EQ(s.CollectedFormIds, (std::vector<int32_t>{kPerson, kItem, kPerson, kItem}));
    EXPECT_TRUE(box.messages().empty());

    // s refers to the live print state, so it shows each new selection. Selecting a form leaves
    // the collection alone and replaces the earlier selection together with the lists kept per
    // record.
    repSelectForm(kItem);
    EXPECT_EQ(s.SelectedIds, (std::vector<int32_t>{13, 14}));
    EXPECT_EQ(s.SelectedCount, 2);
    EXPECT_EQ(s.RecordHeights.size(), 2u);
    repSelectForm(77);  // a form with no collected record
    EXPECT_EQ(s.SelectedCount, 0);
    EXPECT_TRUE(s.SelectedIds.empty());
    EXPECT_TRUE(s.RecordOffsets.empty());
}

TEST_F(RepRunTest, ARecordSetTextCollectsForTheCallerRecord) {
    caller_ = load(14);
    repClearCollection();
    // Record 10 is collected first to show that a record set starts a new collection: afterwards
    // the list holds 14 alone, not 10 and 14.
    repCollectRecord(10);
    repCollectRecordSet("1");  // the context record: the caller's
    EXPECT_EQ(repPrintState().CollectedIds, (std::vector<int32_t>{14}));
    repCollectRecordSet("7");  // an empty result list
    EXPECT_EQ(repPrintState().CollectedCount, 0);
}

TEST_F(RepRunTest, PreparationCopiesTheReportNumbersRuleItemsAndKeepsAnUnsortableOrder) {
    // Sorting is switched on but names no field. The records must then keep the order they were
    // collected in, 17, 15, 16, which is neither the order of their ids nor that of their names.
    ParSet(report().props, "sort_on", "1");
    ParSet(report().props, "sort", "");
    // The ids are copied at once because the map of rule items is keyed by item id, and the
    // reference from addItem should not outlive the next addItem.
    const int32_t plain = addItem(kRepSlotRecord, kRepItemData, {{"field", "1"}}).id;
    const int32_t ruled1 = addItem(kRepSlotRecord, kRepItemData, {{"field", "1"}, {"cr_1_n", "1"}}).id;
    const int32_t zero = addItem(kRepSlotRecord, kRepItemData, {{"field", "2"}, {"cr_1_n", "0"}}).id;
    const int32_t ruled2 = addItem(kRepSlotRecord, kRepItemText, {{"cr_1_n", "2"}}).id;
    const int32_t header = addItem(kRepSlotPageHeader, kRepItemData, {{"field", "1"}, {"cr_1_n", "1"}}).id;
    run({17, 15, 16});
    const PrintState& s = repPrintState();
    EXPECT_EQ(s.SelectedIds, (std::vector<int32_t>{17, 15, 16}));
    EXPECT_EQ(s.PrintReport, report());
    EXPECT_EQ(s.PrintAreas[kRepSlotRecord], area(kRepSlotRecord));
    // Items with at least one colour rule are numbered from 0 in item order; the others are
    // missing from the map and read as -1. So ruled1 gets 0, the item with a rule count of 0 gets
    // none, and ruled2 gets 1 although it is the fourth item.
    const IdMap& rules = s.RuleItems[kRepSlotRecord];
    EXPECT_EQ(txtIdMapGet(rules, plain), -1);
    EXPECT_EQ(txtIdMapGet(rules, ruled1), 0);
    EXPECT_EQ(txtIdMapGet(rules, zero), -1);
    EXPECT_EQ(txtIdMapGet(rules, ruled2), 1);
    EXPECT_EQ(txtIdMapGet(s.RuleItems[kRepSlotPageHeader], header), 0);  // counted within its slot
    // The copy does not follow later changes of the report.
    area(kRepSlotRecord).items[0].props.clear();
    EXPECT_NE(s.PrintAreas[kRepSlotRecord], area(kRepSlotRecord));
}

// ---- Progress -------------------------------------------------------------

TEST_F(RepRunTest, ProgressIsThrottledButNeverAtTheEnd) {
    // The test moves this clock by hand, so no real waiting is involved. The clock is captured by
    // reference, and TearDown takes it out again.
    double now = 100.0;
    repProgressClock() = [&now] { return now; };
    std::vector<int16_t> shown;
    bool busy = false;
    repProgressSink().visible = [] { return true; };
    repProgressSink().busy = [&busy] { return busy; };
    repProgressSink().show = [&](int16_t p) {
        shown.push_back(p);
        busy = p < 100;
    };
    FakeProgress panel;
    repProgress(0);
    now += 0.1;
    repProgress(25);  // already disabled, too soon: dropped
    now += 0.1;
    repProgress(200);  // never dropped
    now += 0.1;
    repProgress(50);  // the window is enabled: a change, shown
    now += 0.5;
    repProgress(60);  // late enough
    now += 0.01;
    repProgress(100);
    // Traced: 0 is shown at 100.0, 25 is dropped at 100.1, 200 is shown at 100.2 and 50 at 100.3.
    // 60 comes 0.5 after the last one shown and passes; 100 comes just 0.01 later and passes
    // because it is the end.
    EXPECT_EQ(shown, (std::vector<int16_t>{0, 200, 50, 60, 100}));
    EXPECT_TRUE(panel.calls().empty());
}

TEST_F(RepRunTest, WithoutAShownWindowProgressGoesToThePleaseWaitPanel) {
    double now = 10.0;
    repProgressClock() = [&now] { return now; };
    FakeProgress panel;
    repProgress(25);
    now += 0.1;
    repProgress(30);  // dropped
    // No time has passed since the dropped 30, yet the end value goes through. The panel receives
    // it as 100, while the window in the test above received the raw 200.
    repProgress(200);
    ASSERT_EQ(panel.calls().size(), 2u);
    EXPECT_EQ(panel.calls()[0].percent, 25);
    EXPECT_EQ(panel.calls()[0].text, "Preparing the printout...");
    EXPECT_EQ(panel.calls()[1].percent, 100);
}

// ---- Values -----------------------------------------------------------------

TEST_F(RepRunTest, GroupModesFollowExactGroupTexts) {
    // The modes add up from bits: 2 marks the first record of a group and 4 the last, so a group
    // of one record has 6. A record in the middle has 1, and without a group field the mode is 0.
    // first and last are what the print state holds once the whole run is filled.
    struct Case {
        const char* name;
        std::string groupBy;
        std::vector<int32_t> ids;
        std::vector<int32_t> modes;
        int32_t first, last;
    };
    // Groups are made of neighbours with equal texts, not of all equal records: in A, a, A the
    // third record starts a new group although its text equals the first. Without a group field
    // the pair is 2 and 0, so do not read it as a range. The last case lists record 16 twice to
    // get a group of three.
    const std::vector<Case> cases = {
        {"A A B", "1", {15, 16, 17}, {2, 4, 6}, 2, 2},
        {"letter case makes groups", "1", {15, 18, 16}, {6, 6, 6}, 2, 2},
        {"one record", "1", {17}, {6}, 0, 0},
        {"no group field", "", {15, 16, 17}, {0, 0, 0}, 2, 0},
        {"A A A", "1", {15, 16, 16}, {2, 1, 4}, 0, 2},
    };
    addItem(kRepSlotRecord, kRepItemData, {{"field", "1"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one report and one item, so the group field is written for each of them,
        // the empty one included; otherwise the field of the case before would stay in force.
        ParSet(report().props, "group_by", c.groupBy);
        run(c.ids);
        const PrintState& s = repPrintState();
        EXPECT_EQ(s.BandModes, c.modes);
        EXPECT_EQ(s.GroupFirst, c.first);
        EXPECT_EQ(s.GroupLast, c.last);
    }
}

TEST_F(RepRunTest, ValueTextsOfEveryKindOfItem) {
    bbSetVar(vars_, "rid", "13", true);
    // One colour rule: if field 1 equals "A", the colours are 255 and -1. The rule set is itself a
    // text stored as a property value, and the whole property text is given to the item below in
    // one go.
    const std::string backOnly =
        propsText({{"field", "1"}, {"cr_1_n", "1"}, {"cr_1_rule0", equalsRuleText(kItem, 1, "A")},
                   {"cr_1_cola0", "255"}, {"cr_1_colb0", "-1"}});
    struct Case {
        const char* name;
        int16_t kind;
        std::vector<std::pair<std::string, std::string>> keys;
        std::string formula;
        std::vector<std::string> texts;  // for records 15 and 17
    };
    const std::vector<Case> cases = {
        {"data field", kRepItemData, {{"field", "1"}}, "", {"A", "B"}},
        {"another record", kRepItemData, {{"field", "1"}, {"rec_source", "1"}, {"rec_source_id", "14"}}, "", {"y", "y"}},
        {"a deleted record", kRepItemData, {{"field", "1"}, {"rec_source", "1"}, {"rec_source_id", "99"}}, "",
         {"Incorrect Record", "Incorrect Record"}},
        {"an unreadable record", kRepItemData, {{"field", "1"}, {"rec_source", "1"}, {"rec_source_id", "20"}}, "",
         {"Incorrect Record", "Incorrect Record"}},
        {"record of a variable", kRepItemData, {{"field", "1"}, {"rec_source", "2"}, {"rec_source_var", "rid"}}, "",
         {"x", "x"}},
        {"no record", kRepItemData, {{"field", "1"}, {"rec_source", "3"}}, "", {"", ""}},
        {"formula of 3", kRepItemFormula, {}, "1+2", {"3", "3"}},
        {"formula over the record", kRepItemFormula, {}, "field(2)*2", {"4", "10"}},
        {"variable text", kRepItemSpecial, {{"spec", "14"}, {"specvar", "plain"}}, "", {"plain", "plain"}},
        {"page number is drawn later", kRepItemSpecial, {{"spec", "2"}}, "", {"", ""}},
    };
    // The items are added in the order of the cases, so the index of a case is also the index of
    // its text in a record's values. An item such as the page number, whose text stays empty here,
    // still takes its place.
    for (const Case& c : cases) addItem(kRepSlotRecord, c.kind, c.keys, c.formula);
    ReportItem& ruled = addItem(kRepSlotRecord, kRepItemData, {});
    ruled.props = backOnly;
    // A plain text item has no value text. It is added to show that it takes no place in the
    // lists, hence the expected size of all cases plus the ruled item.
    addItem(kRepSlotRecord, kRepItemText, {{"text", "not a value"}});
    run({15, 17});
    const PrintState& s = repPrintState();
    ASSERT_EQ(s.RecordValues.size(), 2u);
    ASSERT_EQ(s.RecordValues[0].size(), cases.size() + 1);
    for (size_t v = 0; v < cases.size(); ++v) {
        SCOPED_TRACE(cases[v].name);
        EXPECT_EQ(s.RecordValues[0][v], cases[v].texts[0]);
        EXPECT_EQ(s.RecordValues[1][v], cases[v].texts[1]);
    }
    // When the rule holds, the colours are appended to the text between \x07 characters. The
    // literal is split because a hex escape takes in all hex digits that follow: "\x07col" would
    // swallow the c and "\x07255" the digits.
    EXPECT_EQ(s.RecordValues[0].back(), std::string("A\x07" "col\x07" "255 -1"));
    EXPECT_EQ(s.RecordValues[1].back(), "B");  // the rule does not hold
}

TEST_F(RepRunTest, SummaryOnlyLeavesRecordTextsEmptyAndFillsTheFixedAreas) {
    addItem(kRepSlotRecord, kRepItemData, {{"field", "1"}});
    addItem(kRepSlotPageHeader, kRepItemData, {{"field", "1"}});
    addItem(kRepSlotSummary, kRepItemFormula, {}, "field(2)+1");
    ParSet(report().props, "group_by", "1");
    // Record 17 comes first, so the fixed areas read "B" and 5 + 1 = 6; with record 15 they would
    // read "A" and 3. The band modes are worked out although the record texts stay empty: B and A
    // are two groups of one record, so both are 6.
    run({17, 15}, true);
    const PrintState& s = repPrintState();
    EXPECT_EQ(s.RecordValues, (std::vector<std::vector<std::string>>{{""}, {""}}));
    EXPECT_EQ(s.BandModes, (std::vector<int32_t>{6, 6}));
    EXPECT_EQ(s.FixedValues[kRepSlotPageHeader], (std::vector<std::string>{"B"}));  // the first record's
    EXPECT_EQ(s.FixedValues[kRepSlotSummary], (std::vector<std::string>{"6"}));
    EXPECT_TRUE(s.FixedValues[kRepSlotTitle].empty());
    // Without selected records the fixed texts are empty.
    run({10});
    EXPECT_EQ(s.FixedValues[kRepSlotPageHeader], (std::vector<std::string>{""}));
}

TEST_F(RepRunTest, GroupTotalsReadTheRunThroughTheRegisteredHook) {
    RunRecords before;
    // The formulas reach the run through this slot, so it has to be registered before the values
    // are filled. Asked before a run exists, it answers false.
    repInstallHooks();
    EXPECT_FALSE(recordSlots().reportRun(before));  // no run yet
    ParSet(report().props, "group_by", "1");
    addItem(kRepSlotRecord, kRepItemFormula, {}, "groupagg(2,0)");
    addItem(kRepSlotRecord, kRepItemFormula, {}, "groupcount()");
    addItem(kRepSlotRecord, kRepItemFormula, {}, "reportcount()");
    addItem(kRepSlotSummary, kRepItemFormula, {}, "reportagg(2,0)");
    run({15, 16, 17});
    const PrintState& s = repPrintState();
    // The last record of a group sees the whole group.
    EXPECT_EQ(s.RecordValues[1], (std::vector<std::string>{"5", "2", "3"}));
    EXPECT_EQ(s.RecordValues[2], (std::vector<std::string>{"5", "1", "3"}));
    EXPECT_EQ(s.FixedValues[kRepSlotSummary], (std::vector<std::string>{"10"}));
    // After the run the group range is that of the last record: B stands alone at index 2, so
    // first and last are both 2.
    RunRecords after;
    ASSERT_TRUE(recordSlots().reportRun(after));
    EXPECT_EQ(after.ids, (std::vector<int32_t>{15, 16, 17}));
    EXPECT_EQ(after.formId, kItem);
    EXPECT_EQ(after.groupFirst, 2);
    EXPECT_EQ(after.groupLast, 2);
}

// ---- Grouping ---------------------------------------------------------------

TEST_F(RepRunTest, GroupingMovesTheItemsDownAndAddsTheHeader) {
    repInstallHooks();
    ParSet(report().props, "group_by", "1");
    ReportItem& a = addItem(kRepSlotRecord, kRepItemText, {{"text", "a"}});
    a.y = 0;
    ReportItem& b = addItem(kRepSlotRecord, kRepItemText, {{"text", "b"}});
    b.y = 300;
    // Both are passed by reference and may be changed by the call. As sum, -1 means no total, 0
    // means ask the user, and another value names the field to total or the record count.
    int32_t sum = -1, right = -1;
    FakeMessageBox box;  // nothing may be asked
    repAddGrouping(report_, sum, right);
    const ReportArea& r = area(kRepSlotRecord);
    ASSERT_EQ(r.itemCount, 3);
    // Both items move down by the same 550, from 0 and 300 to 550 and 850, so their distance is
    // kept. The header is appended behind them in the list although it is printed above them.
    EXPECT_EQ(r.items[0].y, 550);
    EXPECT_EQ(r.items[1].y, 850);
    const ReportItem& header = r.items[2];
    EXPECT_EQ(header.kind, kRepItemData);
    EXPECT_EQ(header.x, 0);
    EXPECT_EQ(header.y, 200);
    // The header spans the report (width 10000 less 40), so a long value
    // or a check box's caption prints whole.
    EXPECT_EQ(header.width, 9960);
    EXPECT_EQ(header.height, 400);
    EXPECT_EQ(ParGet(header.props, "field"), "1");
    EXPECT_EQ(ParGet(report().props, "group_line0"), "450");
    // The footer band starts 50 below the items (the lowest ends at 1250).
    EXPECT_EQ(ParGet(report().props, "group_line1"), "1300");
    // Sum field -1: no footer, the right edge stays.
    EXPECT_EQ(right, -1);
    EXPECT_EQ(sum, -1);
}

// Another group field chosen later: the header band's field follows it, so
// each group's header prints the field the records are grouped by; the
// same field among the record's items stays.
TEST_F(RepRunTest, ANewGroupFieldTakesTheHeaderAlong) {
    repInstallHooks();
    ParSet(report().props, "group_by", "1");
    ReportItem& shown = addItem(kRepSlotRecord, kRepItemData, {{"field", "1"}});
    shown.y = 0;
    int32_t sum = -1, right = -1;
    repAddGrouping(report_, sum, right);
    ReportArea& r = area(kRepSlotRecord);
    ASSERT_EQ(r.itemCount, 2);
    // Both items show field 1, so the field number cannot tell them apart; the position against
    // the header band does. The call returns 1 when it changed the header, and 0 when old and new
    // field are the same or the new one is 0.
    EXPECT_EQ(repRetargetGroupHeader(r, report().props, 1, 2), 1);
    EXPECT_EQ(ParGet(r.items[1].props, "field"), "2");  // the header
    EXPECT_EQ(ParGet(r.items[0].props, "field"), "1");  // the record's own item, below the band
    EXPECT_EQ(repRetargetGroupHeader(r, report().props, 2, 2), 0);
    EXPECT_EQ(repRetargetGroupHeader(r, report().props, 2, 0), 0);
    // Printed: each group's header shows the new field's value.
    ParSet(report().props, "group_by", "2");
    run({15, 16, 17});
    const PrintState& s = repPrintState();
    EXPECT_EQ(s.RecordValues[0], (std::vector<std::string>{"A", "2"}));  // Name, then the header: Qty
}

TEST_F(RepRunTest, GroupingAddsTheLabelAndTheGroupTotal) {
    repInstallHooks();
    ParSet(report().props, "group_by", "1");
    ParSet(report().props, "width", "10000");
    // The number format of the Qty field has to turn up as the total's txtformat. It is not
    // applied to the value texts, which is why the run below expects "5" and not "5.00".
    ParSet(FormsTable[2].elements[1].props, "tformat", "0.00");
    int32_t sum = 2, right = -1;
    repAddGrouping(report_, sum, right);
    const ReportArea& r = area(kRepSlotRecord);
    ASSERT_EQ(r.itemCount, 3);
    // The footer's position is read back from the report instead of being written as a number, so
    // the label check holds wherever the footer line falls.
    const int32_t line1 = static_cast<int32_t>(ccVal(ParGet(report().props, "group_line1")));
    EXPECT_EQ(right, 9960);
    const ReportItem& label = r.items[1];
    EXPECT_EQ(label.kind, kRepItemText);
    EXPECT_EQ(label.y, line1 + 50);
    EXPECT_EQ(ParGet(label.props, "text"), txtGet(1572, 0) + " Qty:");
    const ReportItem& total = r.items[2];
    EXPECT_EQ(total.kind, kRepItemFormula);
    // The total ends at the right edge and the label where the total starts.
    EXPECT_EQ(total.x + total.width, 9960);
    EXPECT_GE(total.width, 1000);
    EXPECT_EQ(label.x + label.width, total.x);
    EXPECT_EQ(neMathValueText(total.text2), "groupagg(|Qty|, |sum|)");
    EXPECT_EQ(ParGet(total.props, "txtformat"), "0.00");
    // The total computes over each group of a run.
    run({15, 16, 17});
    const PrintState& s = repPrintState();
    // Values are counted without the plain text items: the header is value 0, the label has none,
    // and the total is value 1 although it is item 2. Using the item index here would read past
    // the end.
    const int32_t totalOrdinal = repCountValueItems(r) - 1;  // the sum is the last value item
    EXPECT_EQ(s.RecordValues[1][static_cast<size_t>(totalOrdinal)], "5");
    EXPECT_EQ(s.RecordValues[2][static_cast<size_t>(totalOrdinal)], "5");
}

TEST_F(RepRunTest, GroupingReusesTaggedTemplateItemsAndAsksForTheField) {
    repInstallHooks();
    ParSet(report().props, "group_by", "1");
    // An item tagged group_sum is a ready-made total: it is turned into the formula in place and
    // keeps its own height and colour. The odd values 777 and 255 show that they were kept and not
    // set anew.
    ReportItem& tagged = addItem(kRepSlotRecord, kRepItemText, {{"specname", "group_sum"}, {"bkcol", "255"}});
    tagged.height = 777;
    int32_t sum = 0, right = 5000;
    // The field chooser asks with text 1558; cancelled, it adds no footer.
    ScriptedModals modals;
    // The answer is scripted before the call that opens the chooser, because the dialog is modal
    // and repAddGrouping does not return until it is closed.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(1558, 0));
        f.CancelButt.Press();
    });
    repAddGrouping(report_, sum, right);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(area(kRepSlotRecord).itemCount, 2);  // the header only
    // Chosen: the tagged item becomes the total in place.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        // The chooser's rows are keyed by "ffff" and the field number, so this picks field 2, Qty.
        f.lv1.Select(f.lv1.IndexOfKey("ffff2"));
        f.OkButt.Press();
    });
    sum = 0;
    repAddGrouping(report_, sum, right);
    modals.verifyAllConsumed();
    EXPECT_EQ(sum, 2);
    const ReportArea& r = area(kRepSlotRecord);
    const ReportItem& reused = r.items[0];
    EXPECT_EQ(reused.kind, kRepItemFormula);
    EXPECT_EQ(reused.height, 777);
    EXPECT_EQ(ParGet(reused.props, "bkcol"), "255");
    // The tag is removed once the item has become a total, so it no longer marks an item free to
    // be taken.
    EXPECT_EQ(ParGet(reused.props, "specname"), "");
    EXPECT_EQ(reused.x + reused.width, 5000);
}

TEST_F(RepRunTest, GroupTotalOffersNumberFieldsAndTheRecordCount) {
    repInstallHooks();
    ParSet(report().props, "group_by", "1");
    ParSet(report().props, "width", "10000");
    // A text field has no total: only the number field and the count are
    // offered. The count totals the records of each group.
    ScriptedModals modals;
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        EXPECT_EQ(f.lv1.IndexOfKey("ffff1"), -1) << "the text field Name";
        EXPECT_GE(f.lv1.IndexOfKey("ffff2"), 0) << "the number field Qty";
        const int count = f.lv1.IndexOfKey("ffff" + std::to_string(kRepGroupCountRecords));
        // ASSERT_GE returns from this lambda, not from the test, so neither Select nor OK is
        // reached if the row is missing.
        ASSERT_GE(count, 0);
        EXPECT_EQ(f.lv1.Text(count), txtGet(3320, 0));
        f.lv1.Select(count);
        f.OkButt.Press();
    });
    int32_t sum = 0, right = -1;
    repAddGrouping(report_, sum, right);
    modals.verifyAllConsumed();
    EXPECT_EQ(sum, kRepGroupCountRecords);
    const ReportArea& r = area(kRepSlotRecord);
    ASSERT_EQ(r.itemCount, 3);
    // For the count the label is the chooser's own text with a colon, where a field total puts
    // text 1572 before the field's name.
    EXPECT_EQ(ParGet(r.items[1].props, "text"), txtGet(3320, 0) + ":");
    EXPECT_EQ(r.items[2].kind, kRepItemFormula);
    EXPECT_EQ(neMathValueText(r.items[2].text2), "groupcount()");
    // The label and the formula each as wide as their one line at least,
    // the label ending where the total starts.
    for (const int32_t at : {1, 2}) {
        // Each item is drawn from a copy widened to 20000, so its own width cannot make the text
        // wrap. The width it then takes must fit into the width that grouping gave it.
        ReportArea copy = r;
        ImageSurface canvas(16, 16, 96);
        const int32_t width = copy.items[static_cast<size_t>(at)].width;
        copy.items[static_cast<size_t>(at)].width = 20000;
        const ItemSize wide = DrawItem(canvas, copy, at, 0, 0, 20000, copy.items[static_cast<size_t>(at)].height, "",
                                       true, true);
        EXPECT_LE(wide.width, width) << "item " << at;
    }
    EXPECT_EQ(r.items[1].x + r.items[1].width, r.items[2].x);
    // Groups by Name: A, A, B.
    run({15, 16, 17});
    // The count formula is the last value item, as the sum is in the test above. Group A counts 2
    // on its last record and group B counts 1.
    const int32_t totalOrdinal = repCountValueItems(r) - 1;
    EXPECT_EQ(repPrintState().RecordValues[1][static_cast<size_t>(totalOrdinal)], "2");
    EXPECT_EQ(repPrintState().RecordValues[2][static_cast<size_t>(totalOrdinal)], "1");
}

}  // namespace

namespace {

// ---- A grouped report on paper ------------------------------------------------

QString pdfText(const QString& file) {
    // Gives the text of a PDF as printed by the pdftotext tool, where "-" sends the output to
    // standard output. A missing tool or a timeout gives an empty text, so a caller that has to
    // tell a missing tool from an empty page checks for the tool first.
    const QString exe = QStandardPaths::findExecutable("pdftotext");
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, {file, "-"});
    if (!p.waitForFinished(kzmtest::scaledMs(20000))) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(RepRunTest, AGroupedReportPrintsEachGroupHeaderOnce) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    repInstallHooks();
    // The three records are written again with long names that will not turn up by chance in other
    // text on the page, as a lone "A" could. The caches are dropped afterwards so that the run
    // reads the new names.
    putRecord(15, kItem, kMain, {{1, "Alphagroup"}, {2, "2"}});
    putRecord(16, kItem, kMain, {{1, "Alphagroup"}, {2, "3"}});
    putRecord(17, kItem, kMain, {{1, "Betagroup"}, {2, "5"}});
    forgetCaches();
    const int32_t r = report_;
    ReportTemplate& report = ReportTemplateList.items[static_cast<size_t>(r)];
    ParSet(report.props, "group_by", "1");
    ReportArea& records = ReportAreaList.items[static_cast<size_t>(*repAreaIndex(report.areaIds[kRepSlotRecord]))];
    repNewItem(records, 0);
    records.itemCount = 1;
    records.items[0].kind = kRepItemData;
    records.items[0].x = 1000;
    records.items[0].y = 0;
    // The record's own item shows Qty and not Name, so a group's name can reach the paper only
    // through its header, and counting the name counts the headers.
    ParSet(records.items[0].props, "field", "2");
    int32_t sum = -1, right = -1;
    repAddGrouping(r, sum, right);

    repClearCollection();
    for (int32_t id : {15, 16, 17}) repCollectRecord(id);
    repSelectForm(kItem);
    ASSERT_EQ(repPrintState().SelectedCount, 3);
    repPreparePrint(r);
    repPrepareValues(false);

    QTemporaryDir dir;
    const QString file = dir.filePath("grouped.pdf");
    {
        // The block ends the life of the surface and the printer before the file is read. The same
        // height goes to pagination and to drawing, so that pages are drawn as they were divided.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        PrinterSurface surface(printer);
        const auto height = static_cast<int32_t>(surface.Height());
        PaginateReport(surface, height);
        // PaginateReport has to run first, since the loop takes the page count from the print
        // state. The surface starts with a page open, so a new one is asked for just before the
        // second page and those after it.
        for (int32_t page = 0; page < repPrintState().PageCount; ++page) {
            if (page > 0) surface.NewPage();
            DrawReportPage(surface, page, true, height);
        }
        surface.EndDoc();
    }
    const QString text = pdfText(file);
    // Alphagroup has two records, so a count of 2 would mean that the header was printed for each
    // record instead of once for its group.
    EXPECT_EQ(text.count(QStringLiteral("Alphagroup")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Betagroup")), 1) << text.toStdString();
    for (const char* qty : {"2", "3", "5"}) EXPECT_TRUE(text.contains(QString::fromLatin1(qty))) << text.toStdString();
}

}  // namespace
