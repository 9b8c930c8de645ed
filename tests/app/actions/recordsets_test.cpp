// Record sets on the test database: every kind resolved, the readable
// records loaded into growing arrays, the filter by form, membership and
// the list of forms (see actrecs_fixture.h for the folders and records).
#include "actions/recordsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "actions/install.h"
#include "actions/recinstall.h"
#include "actions/variables.h"
#include "actrecs_fixture.h"
#include "core/partext.h"
#include "core/textable.h"
#include "persist/recvalues.h"
#include "records/queries.h"
#include "testpaths.h"

namespace kzmtest {
namespace {

// Turns the text forms of a record set into ids, loaded records, form lists, names and membership
// answers, and compares each with fixed expectations. The fixture stores one query and puts fixed
// lists behind the grid and result list hooks, so an expected id tells which source was read. The
// tests resolve against record_ as the context record and vars_ as the variables. The query table,
// the rule sets and the query pane's kind are globals, which TearDown clears so that no test sees
// another's set-up.
class RecordSets : public ActionsDbTest {
protected:
    void SetUp() override {
        ActionsDbTest::SetUp();
        // Query 41 finds the Person records of Main (rule set 7 has no rules).
        RuleSetList.count = 1;
        // The array is sized by hand to match count, since the next lines write to its first
        // element.
        RuleSetList.items.resize(1);
        RuleSetList.items[0].id = 7;
        RuleSetList.items[0].formId = kPerson;
        Head.queryCount = 1;
        QueryRec& q = Head.queries[0];
        q.id = 41;
        q.formId = kPerson;
        q.ruleSetId = 7;
        // The folder is a property, written as decimal text, and not a field of its own. It is
        // what limits query 41 to Main: without it Person records of other folders would qualify
        // too.
        ParSet(q.props, "folder", std::to_string(kMain));
        // The ids are out of ascending order on purpose: a resolver that sorted the selection
        // would give 10, 12 and fail.
        actionHooks().focusedGridSelection = [] { return std::vector<int32_t>{12, 10}; };
        // List 0 gives 13 and any other list 14, 11, so the kinds that read a result list show by
        // their ids which list they took.
        actionHooks().resultListIds = [](int16_t list) {
            return list == 0 ? std::vector<int32_t>{13} : std::vector<int32_t>{14, 11};
        };
        // Only element 7 has a selected row. The case with REL_FIELD2 and the selector "sel" still
        // expects record 11, which therefore cannot have come from this hook.
        actionHooks().relGridSelection = [](ActionHost*, int32_t elementId) {
            return elementId == 7 ? std::vector<int32_t>{14} : std::vector<int32_t>{};
        };
    }
    void TearDown() override {
        // These globals outlive the test object, so they are emptied here, before the base class
        // tears down. QueryShownIds is not among them: the one test that sets it puts it back
        // itself.
        RuleSetList = {};
        Head.queryCount = 0;
        Head.queries[0] = QueryRec{};
        QueryPaneKind = 0;
        ActionsDbTest::TearDown();
    }
    // Resolves a spec against record_ and vars_ and returns just the valid ids. The resolver hands
    // back an array with room to spare plus a count, and the elements past the count mean nothing.
    std::vector<int32_t> resolve(const std::string& spec) {
        std::vector<int32_t> ids;
        // Starts at -1 so that a resolver that never wrote the count would be noticed: the resize
        // below would be asked for an impossible size and throw.
        int32_t count = -1;
        bbResolveRecordSet(spec, record_, vars_, ids, count);
        // The array must have two elements even when the count is 0 or 1, so callers may index the
        // first ones without a check.
        EXPECT_GE(ids.size(), 2u) << spec;
        ids.resize(static_cast<size_t>(count));
        return ids;
    }
};

TEST_F(RecordSets, EveryKindResolves) {
    bbSetVar(vars_, "list", "3 4");
    // Two blanks enclose an empty piece, which is kept as id 0 and not skipped, so this text gives
    // three ids.
    bbSetVar(vars_, "mixed", "10  11");
    // One row per spec. A context of -1 stands for no context record, and the last field is
    // printed when the row fails.
    struct Case {
        const char* spec;
        int32_t context;
        int32_t user;
        std::vector<int32_t> ids;
        const char* why;
    } cases[] = {
        {"0", 10, kStaffUser, {12, 10}, "selected rows, in selection order"},
        {"3", 10, kStaffUser, {12, 10}, "as kind 0"},
        {"1", 10, kStaffUser, {10}, "the context record"},
        {"1", -1, kStaffUser, {}, "no context record"},
        {"2", -1, kStaffUser, {10, 11, 12, 13, 14}, "the current folder"},
        {"4", -1, kStaffUser, {13}, "the first result list after a pane run"},
        {"6", -1, kStaffUser, {13}, "the first result list"},
        {"7", -1, kStaffUser, {14, 11}, "the second result list"},
        {"5 - list", -1, kStaffUser, {3, 4}, "a variable's id list"},
        {"5 -  LIST ", -1, kStaffUser, {3, 4}, "the name trimmed, any case"},
        {"5 - mixed", -1, kStaffUser, {10, 0, 11}, "two blanks read as id 0"},
        {"8 - REL_FORM1 REL_FIELD7 REL_RECSall", 10, kStaffUser, {13, 14}, "a relational grid's records"},
        {"8 - REL_FORM1 REL_FIELD7 REL_RECS", 10, kStaffUser, {13, 14}, "no selector: all"},
        {"8 - REL_FORM1 REL_FIELD7 REL_RECSsel", 10, kStaffUser, {14}, "the grid's selected rows"},
        {"8 - REL_FORM1 REL_FIELD2 REL_RECSsel", 10, kStaffUser, {11}, "a link field ignores the selector"},
        {"8 - REL_FORM1 REL_FIELD2 REL_RECSall", 12, kStaffUser, {}, "a link to a record the user may not read"},
        {"8 - REL_FORM1 REL_FIELD7 REL_RECSodd", 10, kStaffUser, {}, "an unknown selector"},
        {"8 - REL_FORM2 REL_FIELD1 REL_RECSall", 10, kStaffUser, {}, "another form than the record's"},
        {"8 - REL_FORM1 REL_FIELD99 REL_RECSall", 10, kStaffUser, {}, "an element the form lacks"},
        {"8 - REL_FORM1", 10, kStaffUser, {}, "no REL_FIELD"},
        {"9 F 5", -1, kStaffUser, {15, 16}, "a folder"},
        {"9 F 4", -1, kStaffUser, {}, "a folder the user may not see"},
        {"9 F 4", -1, kAdminUser, {20}, "the same folder for a full-rights user"},
        {"9 F 10", -1, kStaffUser, {}, "a record id is no folder"},
        {"10 Q 41", -1, kStaffUser, {10, 11, 12}, "a stored query"},
        {"10 Q 42", -1, kStaffUser, {}, "an unknown query"},
        {"11", 10, kStaffUser, {}, "an unknown kind"},
        {"", 10, kStaffUser, {12, 10}, "an empty spec reads as kind 0"},
    };
    for (const Case& c : cases) {
        // Rights differ by user: "9 F 4" gives nothing for the staff user and record 20 for the
        // full-rights one. The user is switched first and the caches dropped after, so nothing
        // remembered for the previous row's user can answer this row.
        becomeUser(c.user);
        forgetCaches();
        showFolder(kMain);
        if (c.context == -1) {
            // The whole record is replaced, not just its id, so that no form or folder stays
            // behind from the row before.
            record_ = RecordRec{};
            record_.id = -1;
        } else {
            record_ = load(c.context);
        }
        auto ids = resolve(c.spec);
        auto want = c.ids;
        // Matches the prefix "10" at position 0, so the query rows are sorted on both sides while
        // "1" and the other kinds keep their order. For kind 0 the order 12, 10 is therefore part
        // of what is checked.
        if (std::string(c.spec).rfind("10", 0) == 0) {  // a query's order is its sort
            std::sort(ids.begin(), ids.end());
            std::sort(want.begin(), want.end());
        }
        EXPECT_EQ(ids, want) << c.spec << ": " << c.why;
    }
}

// This entry point takes the context as an id and the variables as a pointer, which may be null
// for a kind that reads no variable.
TEST_F(RecordSets, TheRecordsLayersResolutionLoadsTheContextById) {
    bbSetVar(vars_, "v", "14 13");
    EXPECT_EQ(bbRecordSetResolver("1", 10, nullptr), (std::vector<int32_t>{10}));
    EXPECT_EQ(bbRecordSetResolver("1", 999, nullptr), (std::vector<int32_t>{}));  // cannot be loaded: none
    // A variable's list needs no context record, so id 0 does no harm here. The ids come back as
    // written, 14 before 13.
    EXPECT_EQ(bbRecordSetResolver("5 - v", 0, &vars_), (std::vector<int32_t>{14, 13}));
    recValueHooksReset();
}

TEST_F(RecordSets, TheLastQueryIndexIsResetByEveryResolution) {
    resolve("10 Q 41");
    // The value is a position in Head.queries, not a query id: query 41 sits at position 0.
    EXPECT_EQ(LastSpecQueryIndex, 0);
    resolve("1");
    EXPECT_EQ(LastSpecQueryIndex, -1);
    // Resolved again to bring the index back to 0. Otherwise the -1 left by "1" would still be
    // there, and the check after the unknown query would prove nothing.
    resolve("10 Q 41");
    resolve("10 Q 999");
    EXPECT_EQ(LastSpecQueryIndex, -1);
}

TEST_F(RecordSets, KindFourFollowsTheListTheLastQueryFilled) {
    // With pane kind 0, as in the table above, the same spec gives 13 from the first list; with 1
    // it must read the second.
    QueryPaneKind = 1;
    EXPECT_EQ(resolve("4"), (std::vector<int32_t>{14, 11}));
}

// What a printout of a set is named after: the stored query whose results
// a list shows (not the folder shown beside it), the folder or query the
// text names, else the current folder.
TEST_F(RecordSets, TheSourceNameIsWhereTheRecordsComeFrom) {
    // Static, so the texts are loaded once per process and the outcome is kept if the test is
    // repeated.
    static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
    ASSERT_TRUE(loaded);
    Head.queries[0].name = "Open orders";
    becomeUser(kAdminUser);
    showFolder(kMain);
    // The two numbers in shown are the stored queries behind the first and second result list, 0
    // for none. Kind 4 picks by pane kind: with {41, 0}, kind 0 finds query 41 and kind 1 finds 0,
    // which gives the general name. Specs "6" and "7" name their list themselves.
    struct Case {
        const char* spec;
        int16_t paneKind;
        std::array<int32_t, 2> shown;  // QueryShownIds
        const char* name;
    } cases[] = {
        {"4", 0, {41, 0}, "Open orders"},    // the results pane shows query 41
        {"4", 1, {41, 0}, "Query results"},  // result mode's list shows no stored query
        {"4", 1, {0, 41}, "Open orders"},
        {"4", 0, {0, 0}, "Query results"},   // no query has run
        {"4", 0, {99, 0}, "Query results"},  // a query deleted since
        {"6", 1, {41, 0}, "Open orders"},
        {"7", 0, {41, 0}, "Query results"},
        {"10 Q 41", 0, {0, 0}, "Open orders"},
        {"10 Q 42", 0, {0, 0}, ""},
        {"9 F 5", 0, {0, 0}, "Other"},
        {"9 F 10", 0, {0, 0}, ""},           // a record id is no folder
        {"2", 0, {41, 0}, "Main"},
        {"0", 0, {41, 0}, "Main"},
        {"1", 0, {41, 0}, "Main"},
    };
    for (const Case& c : cases) {
        QueryPaneKind = c.paneKind;
        QueryShownIds = c.shown;
        EXPECT_EQ(bbRecordSetSourceName(c.spec), c.name) << c.spec << " pane kind " << c.paneKind;
    }
    // TearDown does not touch this global, so it is cleared here.
    QueryShownIds = {};
}

TEST_F(RecordSets, AnUnknownVariableIsLoggedAndNamesNothing) {
    EXPECT_TRUE(resolve("5 - nothere").empty());
    // An assertion and not an expectation, because taking the last element of an empty log would
    // be undefined.
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines().back(), "Error: 2150/0 nothere");
}

TEST_F(RecordSets, LoadingKeepsReadableRecordsInOrderAndGrowsAhead) {
    bbSetVar(vars_, "v", "11 20 99 10");  // 20 hidden, 99 missing
    // Three elements are fewer than the loader has to leave, so the array has to grow even for two
    // records.
    std::vector<RecordRec> records(3);
    int32_t count = -1;
    bbLoadRecordSet("5 - v", records, count, vars_, record_);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(records[0].id, 11);
    // Record 10 moves up to index 1: the unreadable 20 and the missing 99 leave no gap between the
    // loaded records.
    EXPECT_EQ(records[1].id, 10);
    EXPECT_EQ(records[1].formId, kPerson);
    // Size minus one is the highest index, and that is what must lie at least kRecordArrayAhead
    // beyond the count.
    EXPECT_GE(static_cast<int32_t>(records.size()) - 1, count + kRecordArrayAhead);

    // A long list: the array stays ahead of the count all the way.
    std::string many;
    // Cycles through ids 10 to 14, 32 times each. Duplicates are not merged, so all 160 count.
    for (int i = 0; i < 160; ++i) many += (i ? " " : "") + std::to_string(10 + i % 5);
    bbSetVar(vars_, "many", many);
    bbLoadRecordSet("5 - many", records, count, vars_, record_);
    EXPECT_EQ(count, 160);
    EXPECT_GE(static_cast<int32_t>(records.size()) - 1, count + kRecordArrayAhead);
    // The upper bound checks that the array grows in steps and does not run far ahead of what is
    // needed.
    EXPECT_LE(static_cast<int32_t>(records.size()), count + kRecordArrayStep + 1 + kRecordArrayAhead);

    // Nothing to load: the old contents are dropped.
    bbLoadRecordSet("1", records, count, vars_, record_);
    EXPECT_EQ(count, 0);
    // The count alone is not enough: the first element must be blank too, so that code reading it
    // without looking at the count finds no old record.
    EXPECT_EQ(records[0].id, 0);
}

TEST_F(RecordSets, FilterByFormKeepsTheSourceOrder) {
    bbSetVar(vars_, "v", "14 10 13 12");
    // The target starts empty with a count of -1, so the filter has to size the array and set the
    // count itself.
    std::vector<RecordRec> records, items;
    int32_t count = 0, itemCount = -1;
    bbLoadRecordSet("5 - v", records, count, vars_, record_);
    bbFilterRecordsByForm(kItem, records, count, items, itemCount);
    ASSERT_EQ(itemCount, 2);
    EXPECT_EQ(items[0].id, 14);
    EXPECT_EQ(items[1].id, 13);
}

TEST_F(RecordSets, MembershipByKind) {
    record_ = load(10);
    // Record 20 is described by its ids alone. The table test resolves "9 F 4" to nothing for the
    // staff user, yet membership says yes.
    const RecordRec hidden = [] {
        RecordRec r;
        r.id = 20;
        r.folderId = kHidden;
        r.formId = kPerson;
        return r;
    }();
    EXPECT_TRUE(bbRecordInSpec("1", record_, vars_, load(10)));
    EXPECT_FALSE(bbRecordInSpec("1", record_, vars_, load(11)));
    EXPECT_TRUE(bbRecordInSpec("2", record_, vars_, load(12)));
    EXPECT_FALSE(bbRecordInSpec("2", record_, vars_, load(15)));
    // Kind 9 compares the folder only: no access check.
    EXPECT_TRUE(bbRecordInSpec("9 F 4", record_, vars_, hidden));
    EXPECT_FALSE(bbRecordInSpec("9 F 5", record_, vars_, hidden));
    // Kind 10 matches the query's rules alone: a Person of another folder
    // belongs, an Item does not.
    EXPECT_TRUE(bbRecordInSpec("10 Q 41", record_, vars_, load(15)));
    EXPECT_FALSE(bbRecordInSpec("10 Q 41", record_, vars_, load(16)));
    // Record 15 passed query 41 just above, so this refusal can only come from the unknown query
    // id.
    EXPECT_FALSE(bbRecordInSpec("10 Q 40", record_, vars_, load(15)));
    // An unknown kind holds nothing, not even the context record itself.
    EXPECT_FALSE(bbRecordInSpec("12", record_, vars_, load(10)));
}

TEST_F(RecordSets, FormsOfRecordsInTableOrder) {
    std::vector<RecordRec> records;
    int32_t count = 0;
    using Items = std::vector<std::pair<std::string, int32_t>>;
    // No records still give one entry, with form -1, so the list is never empty.
    EXPECT_EQ(bbListFormsOfRecords(records, count), (Items{{"507/0 [*]", -1}}));
    bbSetVar(vars_, "v", "14 10 13");
    bbLoadRecordSet("5 - v", records, count, vars_, record_);
    // The first record, 14, is an Item, yet Person comes first: the order is that of the form
    // table, and a form met twice is listed once.
    EXPECT_EQ(bbListFormsOfRecords(records, count), (Items{{"Person", kPerson}, {"Item", kItem}}));
    // The count limits the scan: only record 14 is looked at, though the array still holds the
    // others.
    EXPECT_EQ(bbListFormsOfRecords(records, 1), (Items{{"Item", kItem}}));
}

}  // namespace
}  // namespace kzmtest
