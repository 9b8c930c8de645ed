// The record actions through the dispatcher on the test database, with
// the views service and the window hooks faked (see actrecs_fixture.h).
#include "actions/recactions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "actions/pageactions.h"
#include "actions/variables.h"
#include "actrecs_fixture.h"
#include "core/partext.h"
#include "persist/folders.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "records/fieldvalues.h"
#include "records/rulesets.h"

namespace kzmtest {
namespace {

class RecordActions : public ActionsDbTest {
protected:
    void SetUp() override {
        ActionsDbTest::SetUp();
        becomeUser(kAdminUser);
        views_.calls.clear();
    }
    // The views calls whose text starts with what.
    std::vector<std::string> calls(const std::string& what) const {
        std::vector<std::string> out;
        for (const auto& c : views_.calls)
            if (c.rfind(what, 0) == 0) out.push_back(c);
        return out;
    }
    static std::vector<int32_t> relatedPlain(int32_t id) {
        RecordRec r = load(id);
        int32_t count = 0;
        std::vector<int32_t> ids;
        neGetRelatedIds(r, 0, count, ids, 0, true);
        ids.resize(static_cast<size_t>(count));
        return ids;
    }
};

TEST_F(RecordActions, AddCreatesShowsAndRelates) {
    // "nop": created in Other, the main window left alone.
    const std::string id = run("addrec", {"1", std::to_string(kOther), "", "nop"});
    ASSERT_GT(std::stoi(id), 0);
    EXPECT_EQ(folderRecords(kOther).back(), std::stoi(id));
    EXPECT_TRUE(calls("show").empty());
    EXPECT_TRUE(calls("commitRow").empty());

    // Shown: the main window shows the new record and focuses it.
    views_.calls.clear();
    showFolder(kSecond);
    const std::string shown = run("addrec", {"1", "", "", ""});
    ASSERT_GT(std::stoi(shown), 0);
    EXPECT_EQ(folderRecords(kSecond).back(), std::stoi(shown));  // no folder: the current one
    EXPECT_EQ(calls("show"), (std::vector<std::string>{"show " + shown, "shown " + shown}));
    EXPECT_EQ(ActionRunning, 0);  // lowered by the action, so that windows may close

    // "rel" with a context record links both ways; without one, no link.
    record_ = load(12);
    const std::string related = run("addrec", {"1", "", "rel", "nop"});
    ASSERT_GT(std::stoi(related), 0);
    EXPECT_EQ(relatedPlain(std::stoi(related)), (std::vector<int32_t>{12}));
    EXPECT_EQ(relatedPlain(12), (std::vector<int32_t>{std::stoi(related)}));
    record_ = RecordRec{};
    record_.id = -1;
    const std::string alone = run("addrec", {"1", "", "rel", "nop"});
    EXPECT_TRUE(relatedPlain(std::stoi(alone)).empty());
}

TEST_F(RecordActions, AddRefusals) {
    // "rel" on a record the user may not change: a script error, nothing made.
    becomeUser(kStaffUser);
    record_ = load(10);
    const auto before = folderRecords(kMain);
    EXPECT_EQ(run("addrec", {"1", std::to_string(kMain), "rel", "nop"}), "0");
    EXPECT_EQ(folderRecords(kMain), before);
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines()[0].rfind("error: Script error on line 1: 1853/7", 0), 0u) << logLines()[0];

    // "wnd" cancelled: "0", the record dropped again.
    becomeUser(kAdminUser);
    views_.cancelWindow = true;
    EXPECT_EQ(run("addrec", {"1", std::to_string(kOther), "", "wnd"}), "0");
    EXPECT_EQ(calls("window").size(), 1u);
    EXPECT_EQ(calls("drop").size(), 1u);  // dropped as its maker's untouched new record

    // The main window refuses to leave its record: nothing is made.
    views_.refuseLeave = true;
    views_.pendingRow = 5;
    EXPECT_EQ(run("addrec", {"1", std::to_string(kOther), "", ""}), "0");
}

TEST_F(RecordActions, CloneClonesEachRunIntoItsFolder) {
    // Folders A, A, B, A: three clone runs (A: 2), (B: 1), (A: 1); without
    // "nop" each run selects its clones.
    showFolder(kOther);
    bbSetVar(vars_, "v", "15 16 17 15");
    EXPECT_EQ(run("clonerec", {"5 - v"}), "0");
    EXPECT_EQ(calls("select").size(), 3u);
    EXPECT_EQ(folderRecords(kOther).size(), 2u + 3u);
    EXPECT_EQ(folderRecords(kSecond).size(), 1u + 1u);
    // The shown folder's grid got rows per run: two, then one.
    const auto rows = calls("rows");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), ' '), 2);
    EXPECT_EQ(std::count(rows[1].begin(), rows[1].end(), ' '), 1);

    views_.calls.clear();
    EXPECT_EQ(run("clonerec", {"5 - v", "nop"}), "0");
    EXPECT_TRUE(calls("select").empty());
    EXPECT_EQ(folderRecords(kOther).size(), 5u + 3u);
    EXPECT_EQ(ActionRecordCount, 4);
}

TEST_F(RecordActions, MoveToAFolderOrAPickedOne) {
    record_ = load(10);
    bbSetVar(vars_, "v", "10 11");
    EXPECT_EQ(run("moverec", {std::to_string(kOther), "5 - v"}), "1");
    EXPECT_EQ(folderRecords(kOther), (std::vector<int32_t>{15, 16, 10, 11}));
    EXPECT_EQ(record_.folderId, kOther);

    // No folder named: the picker; cancelled, nothing moves.
    views_.picked = 0;
    EXPECT_EQ(run("moverec", {"99", "5 - v"}), "0");
    EXPECT_EQ(calls("pick").size(), 1u);
    // Picked: moved there.
    views_.picked = kSecond;
    EXPECT_EQ(run("moverec", {"99", "5 - v"}), "1");
    EXPECT_EQ(folderRecords(kOther), (std::vector<int32_t>{15, 16}));
    // Nothing to move: no picker.
    views_.calls.clear();
    bbSetVar(vars_, "none", "");
    EXPECT_EQ(run("moverec", {"99", "5 - none"}), "0");
    EXPECT_TRUE(calls("pick").empty());
}

// The context record of a button is the main window's current record, which
// a move or a shown new record replaces while the action runs. Whatever the
// action leaves in the context record, the main window saves as its current
// record: each case ends with that save, and every record is then still
// filed under the folder that lists it.
class ContextReplaced : public RecordActions {
protected:
    void SetUp() override {
        RecordActions::SetUp();
        // The main window shows Other with its first record current; a
        // record it is asked to show becomes its current record.
        showFolder(kOther);
        record_ = load(15);
        views_.currentRecord = 15;
        views_.onShow = [this](int32_t id) {
            record_ = load(id);
            views_.currentRecord = id;
        };
    }
    // The main window leaves its current record: saved as it is held.
    void saveCurrent() {
        record_.changed = -1;
        int32_t writer = -1;
        neWriteRecord(record_, writer);
    }
    // Every folder's listed records name that folder, as stored.
    void expectFiledWhereListed(const std::string& what) {
        forgetCaches();
        for (int32_t folder : {kMain, kHidden, kOther, kBin, kBinned, kSecond})
            for (int32_t id : folderRecords(folder)) {
                RecordRec stored;
                neLoadAdRec(id, stored, true, false);
                EXPECT_EQ(stored.folderId, folder) << what << ": record " << id;
            }
    }
};

TEST_F(ContextReplaced, MovedRecordsStayFiledWhereListed) {
    struct Case {
        const char* what;
        const char* set;     // the records moved ("v" holds ids)
        const char* ids;
        std::vector<int32_t> rowsLeft;  // the shown list after the move
        int32_t current;     // the context record after the move
        int32_t folder;      // its folder
    } cases[] = {
        // The current record moved: the row beside it becomes current and
        // keeps its folder.
        {"the current record", "1", "", {16}, 16, kOther},
        // Both moved: the context record is still the moved one, as stored.
        {"the whole list", "5 - v", "15 16", {}, 15, kSecond},
        // Another record moved: the context record stays as it was.
        {"another record", "5 - v", "16", {15}, 15, kOther},
    };
    for (const Case& c : cases) {
        if (&c != &cases[0]) {
            // A fresh database for each case.
            TearDown();
            SetUp();
        }
        views_.rows = c.rowsLeft;
        bbSetVar(vars_, "v", c.ids);
        EXPECT_EQ(run("moverec", {std::to_string(kSecond), c.set}), "1") << c.what;
        EXPECT_EQ(record_.id, c.current) << c.what;
        EXPECT_EQ(record_.folderId, c.folder) << c.what;
        if (c.folder == kSecond)
            EXPECT_EQ(adGetData(record_, kFieldPreviousFolder), std::to_string(kOther)) << c.what;
        saveCurrent();
        expectFiledWhereListed(c.what);
    }
}

TEST_F(ContextReplaced, ARelatedNewRecordShownIsLinkedToTheOneBefore) {
    showFolder(kSecond);
    const std::string made = run("addrec", {"1", "", "rel", ""});
    ASSERT_GT(std::stoi(made), 0);
    ASSERT_EQ(record_.id, std::stoi(made)) << "the main window shows the new record";
    EXPECT_EQ(relatedPlain(std::stoi(made)), (std::vector<int32_t>{15}));
    EXPECT_EQ(relatedPlain(15), (std::vector<int32_t>{std::stoi(made)}));
    saveCurrent();
    expectFiledWhereListed("a related record added");
}

TEST_F(RecordActions, RightsRestrictTheRecordsForTheNamedGroups) {
    bbSetVar(vars_, "v", "10 11");
    EXPECT_EQ(run("rec_right", {"5 - v", "2x", " editors ,NOBODY, staff"}), "0");
    for (int32_t id : {10, 11}) {
        const RecordRec r = load(id);
        EXPECT_EQ(adGetData(r, -201), "1") << id;
        EXPECT_EQ(adGetData(r, -(100000 + kEditors)), "2") << id;
        EXPECT_EQ(adGetData(r, -(100000 + kStaff)), "2") << id;
        EXPECT_EQ(adGetData(r, -(100000 + kAdmins)), "") << id;
    }
    // No group of that name: nothing changes.
    EXPECT_EQ(run("rec_right", {"1", "3", "nobody"}), "0");
    record_ = load(12);
    run("rec_right", {"1", "3", "nobody"});
    EXPECT_EQ(adGetData(load(12), -201), "");
    // A first character that is no digit gives level 0.
    run("rec_right", {"1", "x", "Admins"});
    EXPECT_EQ(adGetData(load(12), -(100000 + kAdmins)), "0");
}

TEST_F(RecordActions, SelectRecords) {
    bbSetVar(vars_, "list", "12 10");
    bbSetVar(vars_, "first", "10");
    bbSetVar(vars_, "empty", "");
    bbSetVar(vars_, "negative", "-4");
    struct Case {
        const char* p0;
        const char* p1;
        std::vector<std::string> shown;
    } cases[] = {
        {"11", "", {"show 11"}},
        {"0", "first", {"show 10"}},
        {"0", "empty", {}},
        {"-3", "negative", {}},
        {"0", "list", {"show 1210"}},  // a number text read as Val reads it
        {"x", "", {}},
    };
    for (const Case& c : cases) {
        views_.calls.clear();
        EXPECT_EQ(run("selrec", {c.p0, c.p1}), "0");
        EXPECT_EQ(calls("show"), c.shown) << c.p0 << " " << c.p1;
    }
}

TEST_F(RecordActions, SelectByRulesReturnsTheMatches) {
    RuleSet all;
    all.formId = kPerson;
    const std::string text = frRuleSetToText(all);
    const std::string ids = run("selrec_rule", {std::to_string(kMain), text, text});
    EXPECT_EQ(ids, "10 11 12");
    EXPECT_EQ(calls("show"), (std::vector<std::string>{"show 10"}));
    // A check rule set whose brackets do not match ends the action.
    RuleSet unbalanced = all;
    Rule close;
    close.leftId = 1;
    close.op = 3;
    close.value = "0A";
    ParSet(close.props, "br_c", "1");
    unbalanced.rules = {Rule{}, close};
    ParSet(unbalanced.rules[0].props, "comment", "1");
    unbalanced.ruleCount = 2;
    views_.calls.clear();
    EXPECT_EQ(run("selrec_rule", {std::to_string(kMain), text, frRuleSetToText(unbalanced)}), "0");
    EXPECT_TRUE(calls("show").empty());
}

TEST_F(RecordActions, CloseClosesARecordWindowOnly) {
    run("close");
    EXPECT_EQ(main_.closes, 0);
    FakeHost recordWindow("RecordForm", 2);
    host_ = &recordWindow;
    run("close");
    EXPECT_EQ(recordWindow.closes, 1);
}

TEST_F(RecordActions, NavigationSteps) {
    struct Case {
        const char* key;
        const char* p0;
        std::vector<int32_t> steps;
    } cases[] = {
        {"firstrec", "", {0}}, {"prevrec", "", {1}},   {"nextrec", "", {2}},  {"lastrec", "", {3}},
        {"navrec", "", {0}},   {"navrec", "na1", {0}}, {"navrec", "na2", {1}}, {"navrec", "na3", {2}},
        {"navrec", "na4x", {3}}, {"navrec", "na7", {}}, {"navrec", "NA1", {}},
    };
    for (const Case& c : cases) {
        main_.steps.clear();
        EXPECT_EQ(run(c.key, {c.p0}), "0");
        EXPECT_EQ(main_.steps, c.steps) << c.key << " " << c.p0;
    }
    // "na5" and "na6" step through the history as nested actions.
    BrowseHistory.recordIds[0] = 10;
    BrowseHistory.recordIds[1] = 11;
    BrowseHistory.position = 1;
    ActionRunning = 0;
    run("navrec", {"na5"});
    EXPECT_EQ(BrowseHistory.position, 0);
    run("navrec", {"na6"});
    EXPECT_EQ(BrowseHistory.position, 1);
    EXPECT_EQ(calls("show"), (std::vector<std::string>{"show 10", "show 11"}));
}

}  // namespace
}  // namespace kzmtest
