// Change propagation and the update batch over a recording fake of the
// three main grids and the hosts' multi-relational grids, with two test
// hosts showing records:
//
//   main window (HostKind::Main)  record 100 of form A
//   record window                 record 300 of form B
//   detached records              400 (form A), 500 (form B)
//
// Form A: Name (title), Price, Total (computed from Price, and Price noted
// as reading Total), Country and City (a combo based on Country), Rel (a
// relational link field on link list 1), RelName (its lookup), Items and
// Other (multi-relational grids on link lists 2 and 3), Guarded (never
// visible, never editable; its rule reads Price). Form B: Name.
#include "forms/propagate.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/elsetup.h"
#include "forms_fixture.h"
#include "grids/gridview.h"
#include "persist/editedrecs.h"
#include "persist/editlocks.h"
#include "persist/records.h"
#include "persist/relations.h"
#include "persist/rellinks.h"
#include "persist/recvalues.h"
#include "testhost.h"

namespace kzmtest {
namespace {

constexpr int32_t kFormA = 1, kFormB = 2;
// Ids run from 1 in the order in which form A lists its elements, so the numbers in the expected
// lines can be read off here: 2 is Price, 3 Total, 5 City, 7 RelName, 8 Items. Inserting a name in
// the middle shifts the literal ids in those lines.
enum : int32_t { kName = 1, kPrice, kTotal, kCountry, kCity, kRel, kRelName, kItems, kGuarded, kOther };

// A host that counts the reloads other windows ask of it.
class ReloadHost : public TestHost {
public:
    using TestHost::TestHost;
    // May stay empty; a reload then passes without a trace.
    std::function<void()> onReload;
    void UpdateFormRecord() override {
        if (onReload) onReload();
    }
};

// Runs the real propagation against hooks that write one line per call into log, so a test
// compares the complete sequence of refreshes. Grids and hosts are members, while the batch, the
// hooks and the lists of users, groups and edited records are global and have to be reset around
// each test.
class PropagateTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        frSetMainHost(&mainHost);
        // A user of a group with full access, who may change every record.
        UserList.items = {UserRec{100, 1, 7, "ann", "", "", "", 0, 0}};
        // Ties the user to the first entry of GroupList by position; the 7 in both records ties
        // them by id. CurrentUserIndex then selects this user.
        UserList.items[0].groupIndex = 0;
        UserList.count = 1;
        GroupList.items = {GroupRec{7, "Staff", 3, "", ""}};
        GroupList.count = 1;
        CurrentUserIndex = 0;
        // A batch left open by an earlier test would hold back the changes of this one, so it is
        // cleared before anything else is set up.
        frUpdReset();
        propagationHooksReset();
        // Dependencies between elements are given by id in the properties: City names Country in
        // base_on, RelName names Rel in rel2_rel, and each grid names its link list in link_id.
        // Propagation follows these, so changing an id here changes the expected lines.
        formA = addSizedForm(kFormA, "A", 8000, 4000,
                             {element(kName, kElText, "Name", 100, 100, 2000, 300),
                              element(kPrice, kElText, "Price", 100, 500, 2000, 300),
                              element(kTotal, kElText, "Total", 100, 900, 2000, 300),
                              element(kCountry, kElCombo, "Country", 100, 1300, 2000, 300),
                              element(kCity, kElCombo, "City", 100, 1700, 2000, 300,
                                      {{"base_on", std::to_string(kCountry)}}),
                              element(kRel, kElLink, "Rel", 2500, 100, 2000, 300,
                                      {{"doing", "3"}, {"link_id", "1"}, {"rel_rectype", "2"}}),
                              element(kRelName, kElLink, "RelName", 2500, 500, 2000, 300,
                                      {{"doing", "4"}, {"rel2_rel", std::to_string(kRel)}}),
                              element(kItems, kElGrid, "Items", 5000, 100, 2000, 900,
                                      {{"link_id", "2"}, {"rel_rectype", "2"}}),
                              element(kGuarded, kElText, "Guarded", 2500, 900, 2000, 300,
                                      {{"visible_i", "1"}, {"edit_i", "1"}}),
                              element(kOther, kElGrid, "Other", 5000, 1100, 2000, 900,
                                      {{"link_id", "3"}, {"rel_rectype", "2"}})});
        formAt(formA).titleElementId = kName;
        formB = addSizedForm(kFormB, "B", 4000, 2000, {element(kName, kElText, "Name", 100, 100, 2000, 300)});

        frSetMainGrids(&mainGrid, &reportList, &mReportList);
        frInstallPropagation();
        PropagationHooks& h = propagationHooks();
        // Writes a line such as "G 400:2 c2": grid, record, element and, if there is one, the
        // record's name. The name comes from the record handed over, which shows which copy was
        // replayed. Element -1 stands for the whole record.
        h.refreshRecordRow = [this](Grid& grid, const RecordRec& record, int32_t elementId) {
            std::string line = gridName(grid) + " " + std::to_string(record.id) + ":" + std::to_string(elementId);
            const std::string name = adGetData(record, kName);
            if (!name.empty()) line += " " + name;
            // A field's refresh writes controls with their events muted.
            if (elementId != -1 && ElEventsMuted != -1) line += " (events not muted)";
            log.push_back(line);
            // The line is logged before the throw, so a failed refresh still leaves its trace.
            if (elementId == failOn) throw std::runtime_error("grid gone");
            // Reports whether the grid lists the record. When a host's grid says yes, that host's
            // own record is refreshed too.
            return rowsHeld.count({&grid, record.id}) > 0;
        };
        h.refreshLinkedRows = [this](Grid& grid, int32_t recordId) {
            note("linked " + gridName(grid) + " " + std::to_string(recordId));
        };
        // Price is the one field with a dependent, the element Guarded; other fields give an empty
        // list.
        h.ruleDependents = [this](const FormRec& form, int16_t elementIndex) {
            if (form.id == kFormA && form.elements[static_cast<size_t>(elementIndex)].id == kPrice)
                return std::vector<int16_t>{index(kGuarded)};
            return std::vector<int16_t>{};
        };
        formHooks().drawRecLinks = [this](HostForm& host, const RecordRec& record) {
            note(std::string(frIsMainHost(&host) ? "links main " : "links other ") + std::to_string(record.id));
        };
        recHost.onReload = [this] { note("reload record window"); };
        mainHost.onReload = [this] { note("reload main"); };

        a.id = 100;
        a.formId = kFormA;
        show(mainHost, a, formA);
        b.id = 300;
        b.formId = kFormB;
        // show() registers the record and gives it its editSlot, so it has to come before the slot
        // is used for the dependencies below.
        show(recHost, b, formB);
        // The computed Total reads Price, and (through it) Price reads Total.
        EditedRecordSlot& slot = EditedRecords.entries[static_cast<size_t>(a.editSlot)];
        // Price leads to Total and Total back to Price. This is a deliberate circle: propagation
        // has to stop after visiting each of them once.
        slot.dependencies[0] = {kPrice, {kTotal}};
        slot.dependencies[1] = {kTotal, {kPrice}};
        slot.dependencyCount = 2;

        // These two are neither registered nor shown in a window, so their changes reach the grids
        // but no controls.
        c.id = 400;
        c.formId = kFormA;
        d.id = 500;
        d.formId = kFormB;
    }
    void TearDown() override {
        frUpdReset();
        // The three grids are members and die with the fixture, so the global pointers to them are
        // cleared first.
        frSetMainGrids(nullptr, nullptr, nullptr);
        propagationHooksReset();
        recValueHooksReset();
        recordHooksReset();
        relationHooksReset();
        UserList = {};
        GroupList = {};
        CurrentUserIndex = -1;
        EditLockTable = {};
        FormsTest::TearDown();
    }

    // Puts a record on a host without placing the form: it sets the host's form and record id,
    // registers the record as edited there and requests a control for each element.
    void show(TestHost& host, RecordRec& record, int32_t form) {
        host.FormFormI = form;
        host.FormRecordID = record.id;
        suRegisterEditedRecord(record, &host);
        // The returned control is not used; the call is made so that the control exists.
        // hostGrid() later only looks grids up and would not find one that was never requested.
        for (const ElementRec& e : formAt(form).elements) frGetObj(host, e.kind, frCtlIndex(form, e.kind, index(e.id, form)));
    }
    // Gives the element's position in the form, or -1 if the form has no such element. A negative
    // form means form A.
    int16_t index(int32_t elementId, int32_t form = -1) {
        const FormRec& f = formAt(form < 0 ? formA : form);
        for (size_t i = 0; i < f.elements.size(); ++i)
            if (f.elements[i].id == elementId) return static_cast<int16_t>(i);
        return -1;
    }
    template <class C>
    C& control(TestHost& host, int32_t elementId) {
        // The element is looked up in form A, so the host has to be showing that form, and C has
        // to be the control class of the element's kind.
        const ElementRec& e = formAt(formA).elements[static_cast<size_t>(index(elementId))];
        return *dynamic_cast<C*>(frGetObj(host, e.kind, frCtlIndex(formA, e.kind, index(elementId))));
    }
    Grid* hostGrid(TestHost& host, int32_t elementId) {
        // Uses the form the host is showing now, unlike control(), which is tied to form A.
        return host.SomeMR2.find(frCtlIndex(host.FormFormI, kElGrid, index(elementId, host.FormFormI)));
    }
    std::string gridName(const Grid& grid) {
        // Grids are told apart by address. One that is none of these five gives "?", which makes
        // an unexpected grid visible in the log.
        if (&grid == &mainGrid) return "G";
        if (&grid == &reportList) return "R";
        if (&grid == &mReportList) return "M";
        if (&grid == hostGrid(mainHost, kItems)) return "main.Items";
        if (&grid == hostGrid(mainHost, kOther)) return "main.Other";
        return "?";
    }
    void note(std::string line) { log.push_back(std::move(line)); }
    // What one field change refreshes: the three main grids, then the two
    // grids of the main window's form.
    static std::vector<std::string> rows(const std::string& what) {
        // One refresh gives five lines in this order: rows("100:2") starts with "G 100:2" and ends
        // with "main.Other 100:2". The record window adds none, as form B has no grids.
        return {"G " + what, "R " + what, "M " + what, "main.Items " + what, "main.Other " + what};
    }
    static std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    RecordRec& slotRecord(const RecordRec& handle) {
        // Gives the copy kept in the table of edited records, which is the one the windows show.
        // The handle has to be registered, because its editSlot is used as an index.
        return EditedRecords.entries[static_cast<size_t>(handle.editSlot)].record;
    }

    int32_t formA = 0, formB = 0;
    Grid mainGrid, reportList, mReportList;
    ReloadHost mainHost{HostKind::Main};
    ReloadHost recHost{HostKind::Record};
    RecordRec a, b, c, d;
    std::vector<std::string> log;
    // Pairs of grid and record id for which refreshRecordRow answers yes. Empty by default, so no
    // grid claims a row.
    std::set<std::pair<const Grid*, int32_t>> rowsHeld;
    // The element id at which refreshRecordRow throws. 0 is not the id of an element here, so
    // nothing fails unless a test sets it.
    int32_t failOn = 0;
};

TEST_F(PropagateTest, EdgeCases) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> expected;
        std::function<void()> check;
    };
    // The cases share one fixture, and values stored in record a carry over from one to the next.
    // The order therefore matters: the last case names record 100 "Ann", and a case placed after
    // it would find " Ann" at the end of each row line for that record.
    const Case cases[] = {
        {"ten changes of one field refresh once, after the outermost end",
         [&] {
             frUpdBegin();
             frUpdBegin();
             for (int i = 0; i < 10; ++i) {
                 adStoreData(slotRecord(a), kPrice, std::to_string(i), -2);
                 frFieldChanged(a, kPrice, i == 4 ? -1 : 0);
             }
             // Depth goes from 2 to 1, so the batch is still open and nothing may be logged yet.
             // The next end replays: ten changes of Price become one refresh, followed by Total,
             // which depends on it.
             frUpdEnd();
             EXPECT_TRUE(log.empty());
             frUpdEnd();
         },
         join({rows("100:2"), rows("100:3")}),
         [&] { EXPECT_EQ(control<TextBox>(mainHost, kPrice).Text(), "9"); }},
        {"records replay in first-queuing order with their latest copy",
         [&] {
             // Works on a copy so that c itself stays without a name; later cases expect plain
             // lines such as "400:2".
             RecordRec named = c;
             frUpdBegin();
             adStoreData(named, kName, "c1", -1);
             // Queued while the name is c1, yet the expected line reads "400:2 c2": the later
             // change of the same record replaces the copy that is replayed. Record 400 also keeps
             // its place before 500, although its second change was queued after that of 500.
             frFieldChanged(named, kPrice, 0);
             frFieldChanged(d, kName, 0);
             adStoreData(named, kName, "c2", -2);
             frFieldChanged(named, kName, 0);
             frUpdEnd();
         },
         join({rows("400:2 c2"), rows("400:1 c2"), rows("500:1")}), nullptr},
        {"a record's field changes replay before its whole-record change",
         [&] {
             frUpdBegin();
             // Queued first but replayed last, because the record's single fields go before the
             // record as a whole.
             frRecordChanged(c, false);
             frFieldChanged(c, kPrice, 0);
             frUpdEnd();
         },
         join({rows("400:2"),
               {"linked G 400", "linked R 400", "linked M 400", "G 400:-1", "R 400:-1", "M 400:-1",
                "linked main.Items 400", "linked main.Other 400"}}),
         nullptr},
        {"a computed element reading itself through another propagates once and shows the value",
         [&] {
             adStoreData(slotRecord(a), kPrice, "42", -2);
             frUpdBegin();
             // Total is refreshed because of Price, and its own dependency leads back to Price.
             // The expected list has no second "100:2", so a field already visited is not
             // refreshed again.
             frFieldChanged(a, kPrice, 0);
             frUpdEnd();
         },
         join({rows("100:2"), rows("100:3")}),
         [&] { EXPECT_EQ(control<TextBox>(mainHost, kPrice).Text(), "42"); }},
        {"an end without a begin does nothing",
         [&] {
             frUpdEnd();
             EXPECT_EQ(UpdateBatch.depth, 0);
         },
         {}, nullptr},
        {"a flush with no open batch replays nothing", [&] { frUpdFlush(); }, {}, nullptr},
        {"a flush closes every open level at once",
         [&] {
             frUpdBegin();
             frUpdBegin();
             frUpdBegin();
             frFieldChanged(c, kName, 0);
             // One flush takes the depth from 3 to 0 and replays the queue, where frUpdEnd would
             // have needed three calls.
             frUpdFlush();
             EXPECT_EQ(UpdateBatch.depth, 0);
         },
         rows("400:1"), nullptr},
        {"a link list reaches only the grids bound to it",
         [&] { frFieldChanged(a, neRelLinkFieldId(2, 2), 0); }, rows("100:8"), nullptr},
        {"a link field's list is no grid's", [&] { frFieldChanged(a, neRelLinkFieldId(1, 2), 0); }, {}, nullptr},
        {"a system field refreshes the grids but not the own host",
         [&] {
             // The changed record is also made the current one, and still no control and no links
             // strip is touched for the field -10.
             RecordNow = slotRecord(a);
             frFieldChanged(a, -10, -1);
         },
         rows("100:-10"), nullptr},
        {"the title of the main window's record draws its links strip",
         [&] {
             // The strip is drawn with RecordNow set to the main window's record. The last case
             // changes the same title while RecordNow has the id -1, and expects no strip.
             RecordNow = slotRecord(a);
             frFieldChanged(a, kName, 0);
         },
         join({rows("100:1"), {"links main 100"}}), nullptr},
        {"a relational field reaches its lookup fields",
         [&] { frFieldChanged(a, kRel, 0); }, join({rows("100:6"), rows("100:7")}), nullptr},
        {"a combo based on the changed combo shows and keeps its first item",
         [&] {
             // Rome is in neither of the two items added below, so the refreshed combo falls back
             // to its first item, Paris. The check reads the record, which shows that the new
             // choice was stored and not just displayed.
             adStoreData(slotRecord(a), kCity, "Rome", -2);
             ComboBox& city = control<ComboBox>(mainHost, kCity);
             city.Clear();
             city.AddItem("Paris");
             city.AddItem("Oslo");
             frFieldChanged(a, kCountry, 0);
         },
         join({rows("100:4"), rows("100:5")}),
         [&] { EXPECT_EQ(adGetData(a, kCity), "Paris"); }},
        {"a grid of another host listing the record refreshes that host's record",
         [&] {
             // Makes the main window's Items grid claim record 300. The change of 300 then goes on
             // to the record that window shows, as a refresh of field 8 of record 100.
             rowsHeld.insert({hostGrid(mainHost, kItems), 300});
             frFieldChanged(b, kName, 0);
         },
         join({rows("300:1"), rows("100:8")}), nullptr},
        {"a record from the network reloads the windows showing it",
         [&] { frRecordChanged(b, true); },
         {"linked G 300", "linked R 300", "linked M 300", "G 300:-1", "R 300:-1", "M 300:-1",
          "linked main.Items 300", "linked main.Other 300", "reload record window"},
         nullptr},
        {"a saved record reloads no window",
         [&] { frRecordChanged(a, false); },
         {"linked G 100", "linked R 100", "linked M 100", "G 100:-1", "R 100:-1", "M 100:-1",
          "linked main.Items 100", "linked main.Other 100"},
         nullptr},
        {"the persistence hooks reach the batch",
         [&] {
             // Opens the batch through the hooks that the persistence code uses, not through
             // frUpdBegin. adSetData reports its change by itself, so no frFieldChanged is needed
             // here.
             relationHooks().updateBegin();
             adSetData(a, kName, "Ann");
             EXPECT_TRUE(log.empty());
             relationHooks().updateEnd();
         },
         rows("100:1 Ann"), nullptr},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        log.clear();
        rowsHeld.clear();
        RecordNow = RecordRec{};
        // No case inherits a current record from the one before; a case that needs one sets it
        // itself.
        RecordNow.id = -1;
        tc.act();
        EXPECT_EQ(log, tc.expected);
        if (tc.check) tc.check();
        // Whatever a case did, it has to end with an idle batch: no open level, no replay running,
        // nothing queued and events no longer muted. Otherwise the next case would queue its
        // changes instead of showing them.
        EXPECT_EQ(UpdateBatch.depth, 0);
        EXPECT_FALSE(UpdateBatch.replaying);
        EXPECT_TRUE(UpdateBatch.entries.empty());
        EXPECT_EQ(ElEventsMuted, 0);
    }
}

// An element whose rule reads the changed field is shown and locked again by
// its rights.
TEST_F(PropagateTest, RuleDependentsFollowTheirRights) {
    TextBox& guarded = control<TextBox>(mainHost, kGuarded);
    // Starts from the opposite of what the rights allow, so the two checks can only pass if the
    // change of Price set both states again.
    guarded.SetVisible(true);
    guarded.setReadOnly(false);
    frFieldChanged(a, kPrice, 0);
    // isVisibleTo answers as if mainHost were on screen, so the result doesn't depend on the
    // window being shown.
    EXPECT_FALSE(guarded.isVisibleTo(&mainHost));
    EXPECT_TRUE(guarded.isReadOnly());
    // A field nothing reads leaves it alone.
    guarded.SetVisible(true);
    guarded.setReadOnly(false);
    frFieldChanged(a, kName, 0);
    EXPECT_TRUE(guarded.isVisibleTo(&mainHost));
    EXPECT_FALSE(guarded.isReadOnly());
}

// More than 513 distinct fields of one record in one replay all propagate.
TEST_F(PropagateTest, VisitedListGrowsAsNeeded) {
    frUpdBegin();
    // The ids 1000 to 1599 are no elements of form A, and each is different, so all 600 have to be
    // remembered in the same replay.
    for (int32_t id = 1000; id < 1600; ++id) frFieldChanged(c, id, 0);
    frUpdEnd();
    size_t mainRows = 0;
    // Counts only lines that begin with the first main grid's name. Each field gives one such
    // line, while the other four grids would raise the total fivefold.
    for (const std::string& line : log) mainRows += line.rfind("G 400:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(mainRows, 600u);
}

// A failure inside the replay is logged and leaves the batch idle, so that
// later changes propagate at once.
TEST_F(PropagateTest, FailedReplayLeavesTheBatchIdle) {
    failOn = 777;
    frUpdBegin();
    frUpdBegin();
    frFieldChanged(c, 777, 0);
    // Queued behind the failing field, so the queue still holds work when the exception comes.
    // That entry has to be gone afterwards too.
    frFieldChanged(c, kName, 0);
    frUpdEnd();
    // The first end only lowers the depth; this one replays. The exception from the hook must not
    // get out of it, or the test would end here.
    frUpdEnd();
    EXPECT_EQ(UpdateBatch.depth, 0);
    EXPECT_FALSE(UpdateBatch.replaying);
    EXPECT_TRUE(UpdateBatch.entries.empty());
    EXPECT_EQ(ElEventsMuted, 0);
    // Drops what the failed replay logged. The following change is made without a batch and has to
    // show its five lines at once; failOn is still 777, which field 1 doesn't hit.
    log.clear();
    frFieldChanged(c, kName, 0);
    EXPECT_EQ(log, rows("400:1"));
}

}  // namespace
}  // namespace kzmtest
