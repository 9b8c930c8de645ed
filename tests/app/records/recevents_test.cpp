// Field-change and element events; leaving, validating and saving records.
#include "records/recevents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "access_fixture.h"
#include "core/ccmath.h"
#include "core/partext.h"
#include "persist/editedrecs.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

// The literal is split because a hex escape takes in each hex digit that follows, so "\x08ACT"
// would read A and C as part of the escape.
const std::string kScript = "\x08" "ACT run";

// An in-memory host: tests set form, record and old before a call, then read back what the call
// left in old, focused, drawn and commits. The counters are not reset between calls, so a test
// that loops clears what it compares.
class FakeHost final : public RecordHost {
public:
    int32_t form = 0, record = -1;
    std::string old;
    std::vector<int32_t> focused;
    int drawn = 0, commits = 0;
    int32_t formIndex() override { return form; }
    int32_t recordId() override { return record; }
    std::string oldValues() override { return old; }
    void setOldValues(const std::string& v) override { old = v; }
    // Committing succeeds every time, so a refused leave in these tests has to come from another
    // step.
    bool commitTextEdits(RecordRec&) override {
        ++commits;
        return true;
    }
    void drawFormsSwitch(const RecordRec&) override { ++drawn; }
    void focusElement(int32_t id) override { focused.push_back(id); }
};

// Runs scripts by a function over the frame; records each run.
class ScriptedActions final : public RecordActionsService {
public:
    // The object registers its own address as the global service and the destructor clears it
    // again, so no pointer to a dead fixture is left for the next test.
    ScriptedActions() { setRecordActionsService(this); }
    ~ScriptedActions() override { setRecordActionsService(nullptr); }
    std::function<void(VarFrame&)> script;
    std::vector<std::string> runs;  // "<action> <record id>"
    std::string getVar(const VarFrame*, const std::string&, bool, bool) override { return {}; }
    std::vector<int32_t> resolveRecordSet(const std::string&, int32_t, const VarFrame*) override { return {}; }
    // The first byte is cut off before logging, so kScript on record 30 is logged as "ACT run 30";
    // an empty action would make substr throw. The run is logged before the script is tried, so it
    // counts even when no script is set.
    void runActionLine(const std::string& action, RecordRec& record, RecordHost*, VarFrame& vars, int32_t) override {
        runs.push_back(action.substr(1) + " " + std::to_string(record.id));
        if (script) script(vars);
    }
};

std::string var(const VarFrame& vars, const std::string& name) {
    for (const VarEntry& e : vars.entries)
        if (e.nameKey == ccNameKey(name)) return e.value;
    return "<none>";
}

// Form 4 "Ev": 1 Name (unique in the folder, change script), 2 Code
// (unique in the tree, mandatory 2), 3 Note (mandatory 1), 4 File (a file
// field), 5 Btn (events).
class RecEventsTest : public AccessDbTest {
protected:
    static constexpr int32_t kEv = 4;
    void SetUp() override {
        AccessDbTest::SetUp();
        // Registered again after the base set-up, so this double is the active service whatever
        // the base installed.
        setRecordActionsService(&actions_);
        // addForm returns the form's position in FormsTable, which is what the host and the table
        // lookups below use; kEv is the form id that records carry.
        evIndex_ = addForm(kEv, "Ev",
                           {makeElement(1, ekText, "Name",
                                        {{"ttype", "0"}, {"sys_unique", "1"}, {"onchange_use", "1"}, {"onchange", kScript}}),
                            makeElement(2, ekText, "Code", {{"ttype", "0"}, {"sys_unique", "2"}, {"sys_mandatory", "2"}}),
                            makeElement(3, ekText, "Note", {{"ttype", "0"}, {"sys_mandatory", "1"}}),
                            makeElement(4, ekLink, "File", {{"doing", "7"}}),
                            makeElement(5, ekButton, "Btn",
                                        {{"onevent_use1", "2"}, {"onevent1", kScript}, {"onevent_use2", "-1"},
                                         {"onevent2", ""}, {"onevent_use3", "1"}, {"onevent3", kScript}})});
        // A stored record of the form already holds "dup" in Name and Code.
        const int32_t dup = createEl(Bytes{}.i4(0x60000001).i4(0).b);
        putRecord(dup, kEv, kMain, {{1, "dup"}, {2, "dup"}});
        // The stored duplicate has to be listed in the folder, because Name is only compared
        // within its folder.
        putFolder(kMain, -1, "Main", {kHidden}, {10, 11, 12, 13, 14, dup});
        forgetCaches();
        host_.form = evIndex_;
        host_.record = 30;
        // These are globals that outlive a test, so a violation or record id left by an earlier
        // one would distort the expectations here.
        UniqueViolations.clear();
        GridReturnRecordId = 0;
    }
    // Builds record 30 in memory without storing it. With modified false, changed is 0, and
    // validation and the confirm script are then skipped.
    RecordRec record(std::vector<std::pair<int32_t, std::string>> fields, bool modified = true) {
        RecordRec r = makeRecord(30, kMain, kEv, std::move(fields));
        r.changed = modified ? -1 : 0;
        return r;
    }
    ScriptedActions actions_;
    FakeHost host_;
    int32_t evIndex_ = 0;
};

// A duplicate value is reported and noted under "<record id>.<element id>", here "30.2", while the
// field keeps its value. Changing Code to "fine" and firing the event again removes the note.
TEST_F(RecEventsTest, UniquenessOnChangeIsNotedNotUndone) {
    host_.form = 0;  // the element comes from the record's form
    RecordRec r = record({{1, "dup"}, {2, "dup"}});
    adOnFieldChanged(&host_, r, 2, 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"5330/2 Code"});
    EXPECT_EQ(ParGet(UniqueViolations, "30.2"), "1");
    EXPECT_EQ(adGetData(r, 2), "dup");
    adStoreData(r, 2, "fine", -2);
    adOnFieldChanged(&host_, r, 2, 0);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(ParGet(UniqueViolations, "30.2"), "");
    // One redraw for each of the two events, with or without a violation.
    EXPECT_EQ(host_.drawn, 2);
}

// The host's old text maps element ids to values. The first event hands "before" to the script and
// then stores "first"; the second hands over "first" and stores "second".
TEST_F(RecEventsTest, ChangeScriptSeesThePreviousValue) {
    std::vector<std::string> seen;
    actions_.script = [&](VarFrame& vars) {
        seen.push_back(var(vars, "old_value"));
        EXPECT_EQ(vars.entries.size(), 1u) << "a fresh frame";
    };
    host_.old = propsText({{"1", "before"}});
    RecordRec r = record({{1, "first"}});
    adOnFieldChanged(&host_, r, 1, 0);
    adStoreData(r, 1, "second", -2);
    adOnFieldChanged(&host_, r, 1, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "first"}));
    EXPECT_EQ(ParGet(host_.old, "1"), "second");

    // Switched off: nothing runs and the previous value stays.
    FormsTable[static_cast<size_t>(evIndex_)].elements[0].props =
        propsText({{"ttype", "0"}, {"onchange_use", "0"}, {"onchange", kScript}});
    adStoreData(r, 1, "third", -2);
    adOnFieldChanged(&host_, r, 1, 0);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(ParGet(host_.old, "1"), "second");

    // Only text, date, flag, time and number fields are remembered.
    frRememberOldVal(&host_, record({{4, propsText({{"file_id", "9"}, {"file_addedfrom", "/a"}})}}), evIndex_, 4);
    EXPECT_EQ(ParGet(host_.old, "4"), "");
    // ParFound reflects the last ParGet, so it must be read right after it; it shows that the key
    // is absent and not just empty.
    EXPECT_FALSE(ParFound);
}

// Event 2 is in use with an empty script, so it succeeds without a run; event 3 succeeds and runs
// once. Event 1 has a script, but its use value of 2 does not enable it. Event 4 has no properties
// and element 99 does not exist, so both return 0.
TEST_F(RecEventsTest, ElementEvents) {
    struct Case {
        int32_t element, n;
        int16_t result;
        size_t runs;
    } cases[] = {{5, 2, -1, 0}, {5, 3, -1, 1}, {5, 1, 0, 0}, {5, 4, 0, 0}, {99, 3, 0, 0}};
    for (const Case& c : cases) {
        actions_.runs.clear();
        RecordRec r = record({});
        EXPECT_EQ(adFireElementEvent(&host_, r, c.element, c.n, 0), c.result) << c.n;
        EXPECT_EQ(actions_.runs.size(), c.runs) << c.n;
    }
    // Unlike a field change, which takes the element from the record's form, this looks it up in
    // the form the host shows.
    host_.form = 1;  // the host shows another form: its elements count
    RecordRec r = record({});
    EXPECT_EQ(adFireElementEvent(&host_, r, 5, 3, 0), 0);
}

// Mandatory 1 only gives a message and lets the record pass, while mandatory 2 and a duplicate
// refuse it. Checking stops at the first refusal: with "dup" in both Name and Code, only Name is
// reported and focused, and the missing Note is not mentioned.
TEST_F(RecEventsTest, Validation) {
    // Unmodified: no checks at all.
    RecordRec clean = record({}, false);
    EXPECT_EQ(frValidateRecord(&host_, clean), -1);
    EXPECT_TRUE(takeMessages().empty());

    struct Case {
        std::vector<std::pair<int32_t, std::string>> fields;
        int16_t result;
        int32_t element;
        std::vector<std::string> messages;
    } cases[] = {
        {{{1, "a"}, {2, "b"}, {3, "c"}}, -1, -1, {}},
        {{{1, "a"}, {2, "b"}}, -1, -1, {"5320/3 5330/0 Note"}},
        {{{1, "a"}, {3, "c"}}, 0, 2, {"5320/0 5330/0 Code"}},
        {{{1, "dup"}, {2, "dup"}}, 0, 1, {"5320/0 5330/1 Name"}},
        {{{1, "a"}, {2, "dup"}}, 0, 2, {"5320/0 5330/1 Code"}},
    };
    for (const Case& c : cases) {
        RecordRec r = record(c.fields);
        host_.focused.clear();
        EXPECT_EQ(frValidateRecord(&host_, r), c.result);
        EXPECT_EQ(ValidationElementId, c.element);
        EXPECT_EQ(takeMessages(), c.messages);
        EXPECT_EQ(host_.focused, c.element > 0 ? std::vector<int32_t>{c.element} : std::vector<int32_t>{});
    }
    // Set by the refused cases; SetUp had left it at 0.
    EXPECT_EQ(GridReturnRecordId, 30);
    EXPECT_EQ(ParGet(UniqueViolations, "30.2"), "1") << "the check's result is kept";

    // Empty (an empty value is unique) and mandatory 2: the mandatory text.
    RecordRec r = record({{1, "a"}, {3, "c"}});
    // The note "30.2" from the last case is still there, yet the message is the mandatory one
    // (5330/0), so the old note does not decide the outcome.
    EXPECT_EQ(frValidateRecord(&host_, r), 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"5320/0 5330/0 Code"});

    // A host showing another record is not focused; a pending grid row
    // without the element's column cannot refuse.
    host_.record = 31;
    host_.focused.clear();
    GridReturnRecordId = 0;
    // The record is still refused; only the focus and the grid return id depend on the host
    // showing it.
    EXPECT_EQ(frValidateRecord(&host_, r), 0);
    EXPECT_TRUE(host_.focused.empty());
    EXPECT_EQ(GridReturnRecordId, 0);
    takeMessages();
    views_.pendingRow = 30;
    views_.noColumn = 2;
    // The host shows record 30 again, so the missing focus below can only come from the pending
    // row.
    host_.record = 30;
    EXPECT_EQ(frValidateRecord(&host_, r), -1);
    views_.noColumn = 0;
    EXPECT_EQ(frValidateRecord(&host_, r), 0);
    EXPECT_TRUE(host_.focused.empty()) << "no focus while a grid row is pending";
}

// The confirm script answers by rewriting "cancel" in its frame, which starts as "0". Only the
// exact text "0" lets the record through: "00" and an empty value refuse, so the comparison is not
// numeric.
TEST_F(RecEventsTest, ConfirmAndAddScripts) {
    FormRec& form = FormsTable[static_cast<size_t>(evIndex_)];
    form.props = propsText({{"onconfirm_use", "1"}, {"onconfirm", kScript}, {"onadd_use", "1"}, {"onadd", kScript}});
    struct Case {
        std::string cancel;
        int16_t result;
    } cases[] = {{"0", -1}, {"1", 0}, {"", 0}, {"00", 0}};
    for (const Case& c : cases) {
        actions_.script = [&](VarFrame& vars) {
            EXPECT_EQ(var(vars, "is_ok"), "1");
            EXPECT_EQ(var(vars, "cancel"), "0");
            for (VarEntry& e : vars.entries)
                if (e.name == "cancel") e.value = c.cancel;
        };
        RecordRec r = record({});
        EXPECT_EQ(frOnConfirm(r, &host_, "1"), c.result) << c.cancel;
    }
    actions_.runs.clear();
    RecordRec clean = record({}, false);
    EXPECT_EQ(frOnConfirm(clean, &host_, "1"), -1);
    EXPECT_TRUE(actions_.runs.empty()) << "an unmodified record runs nothing";

    actions_.script = [](VarFrame& vars) { EXPECT_EQ(var(vars, "type"), "menu"); };
    // An add script that ran gives 0; with the script switched off the result is -1.
    EXPECT_EQ(frOnAdd(static_cast<int16_t>(evIndex_), "menu"), 0);
    EXPECT_EQ(actions_.runs.size(), 1u);
    // The scripts stay in place and only the use flags change, which shows that the flag decides.
    form.props = propsText({{"onconfirm_use", "0"}, {"onconfirm", kScript}, {"onadd_use", "0"}, {"onadd", kScript}});
    RecordRec r = record({});
    EXPECT_EQ(frOnConfirm(r, &host_, "1"), -1);
    EXPECT_EQ(frOnAdd(static_cast<int16_t>(evIndex_), "list"), -1);
    EXPECT_EQ(actions_.runs.size(), 1u);
}

TEST_F(RecEventsTest, SavingTheCurrentRecord) {
    EXPECT_TRUE(frLeaveRecord(-1)) << "no current record";
    FormsTable[static_cast<size_t>(evIndex_)].props = propsText({{"onconfirm_use", "1"}, {"onconfirm", kScript}});
    // All three fields hold valid, unique values, so only the confirm script can refuse this
    // record.
    putRecord(9, kEv, kMain, {{1, "a"}, {2, "b"}, {3, "c"}});
    forgetCaches();
    RecordRec now = load(9);
    suRegisterEditedRecord(now, nullptr);
    views_.now = &now;
    views_.host = &host_;
    host_.record = 9;
    ASSERT_EQ(adSetData(now, 3, "changed"), -1);
    actions_.script = [](VarFrame& vars) {
        for (VarEntry& e : vars.entries)
            if (e.name == "cancel") e.value = "1";
    };
    EXPECT_FALSE(frLeaveRecord(-1));
    EXPECT_EQ(now.id, 9) << "refused: the record stays current";
    EXPECT_EQ(host_.commits, 1);
    // Without a script "cancel" keeps its initial "0", so the same edit is now accepted.
    actions_.script = nullptr;
    views_.calls.clear();
    EXPECT_TRUE(frLeaveRecord(-1));
    EXPECT_EQ(now.id, -1) << "released";
    EXPECT_EQ(views_.calls, std::vector<std::string>{"access 9"});
    // Caches are dropped so that the load shows what was really stored.
    forgetCaches();
    EXPECT_EQ(adGetData(load(9), 3), "changed");

    // A pending grid row that does not commit stops the leave first.
    views_.pendingRow = 77;
    views_.refuseLeave = true;
    EXPECT_FALSE(frLeaveRecord(0));
    EXPECT_EQ(views_.calls.back(), "commitRow");
    // views_ belongs to the fixture and outlives the local record, so the pointers are cleared
    // before now goes out of scope.
    views_.now = nullptr;
    views_.host = nullptr;
}

// Leaving a new record: untouched, it goes without a save, also for its
// maker with change rights only (user 3, Editors); typed into, it is saved.
TEST_F(RecEventsTest, LeavingANewRecordDropsItOnlyWhenUntouched) {
    struct Case {
        const char* why;
        std::string typed;  // empty: nothing typed
        bool dropped;
    } cases[] = {
        {"nothing typed: not kept", "", true},
        {"typed into: saved", "Ann", false},
    };
    becomeUser(3);
    ASSERT_LT(adRecordAccessById(10, 0, -1), kAccessFull) << "the maker has no full rights";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Stored anew for each case, as the first one drops it. Code is filled and unique, but
        // Note is missing.
        putRecord(9, kEv, kMain, {{1, "a"}, {2, "c9"}, {-250, "46000.5"}, {-251, "103"}, {-252, "46000.5"}, {-253, "103"}});
        forgetCaches();
        RecordRec now = load(9);
        suRegisterEditedRecord(now, nullptr);
        // Done in both cases; the first is still dropped, so this write alone does not count as
        // typing.
        adSetData(now, -300000, "103");
        if (!c.typed.empty()) ASSERT_EQ(adSetData(now, 3, c.typed), -1);
        views_.now = &now;
        views_.calls.clear();
        EXPECT_TRUE(frLeaveRecord(0));
        EXPECT_EQ(now.id, -1) << "the edit ended";
        const bool dropped = std::find(views_.calls.begin(), views_.calls.end(), "drop 9") != views_.calls.end();
        EXPECT_EQ(dropped, c.dropped);
        // In the untouched case Note is empty, and validation would have given its mandatory
        // message; none appears, so the drop skips that check.
        EXPECT_TRUE(takeMessages().empty());
        forgetCaches();
        if (!c.dropped) EXPECT_EQ(adGetData(load(9), 3), c.typed);
    }
    views_.now = nullptr;
}

}  // namespace
}  // namespace kzmtest
