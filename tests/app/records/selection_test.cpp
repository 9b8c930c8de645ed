// Record selection on a real database: the program path and the store's
// engine agree on every engine-capable rule set (as a full-rights user and
// as a restricted group member), the store query text byte for byte, the
// post-check, distinct values, the edited context record, the re-entry
// guard, stored queries' ids and the uniqueness of a field value.
//
//   Main (3) ── Sel (101): records 130..138 (persons 130..132, items 133..138)
//           ├─ Ten (102): items 140..149          (10 records: program path)
//           └─ Eleven (103): items 150..159, person 160  (11: engine path)
//   (and the records of the shared fixture in Main and Hidden)
//
// Items 140+i and 150+i hold the same values; the yes/no field Regular is
// ticked ("1") on apple, banana and cherry (133, 136; 140, 143, 147; 150,
// 153, 157); 147/157 belong to user 5 and
// are restricted, 148/158 are restricted and open to group 7, 149/159
// restricted. User 9 holds 141/151 and 147/157 open for changing (locked by
// another user: read only, still found).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/partext.h"
#include "core/txtutil.h"
#include "fake_services.h"
#include "persist/access.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "persist/walks.h"
#include "records/prompts.h"
#include "records/recaccess.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"
#include "records/selection.h"
#include "records/textexpand.h"
#include "records_db.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

// Element ids are counted per form, so 1 is the title of an item and the name of a person. A rule
// is meaningful only together with the form of its rule set.
constexpr int32_t kPersonForm = 1, kItemForm = 2;
constexpr int32_t kSel = 101, kTen = 102, kEleven = 103;
constexpr int32_t kTitle = 1, kQty = 2, kRegular = 5, kSelName = 1, kSelBorn = 5, kSeven = 6;
// SetUp locks these for user 9 and TearDown frees them. They come in pairs ten apart, so that both
// folders keep the same rights.
constexpr int32_t kLockedByOther[] = {141, 151, 147, 157};

using Fields = std::vector<std::pair<int32_t, std::string>>;

// Entry i becomes records 140+i and 150+i, and the first six also 133+i, so inserting an entry
// shifts the ids the tests expect. The values mix upper and lower case, comma and point decimals,
// a negative number and empty texts. The negative ids carry rights: -201 restricts the record,
// -200 names its owner, -100007 opens it to group 7.
const std::vector<Fields>& itemValues() {
    static const std::vector<Fields> v = {
        {{kTitle, "apple"}, {kQty, "2"}, {kRegular, "1"}},
        {{kTitle, "Apple"}, {kQty, "10"}},
        {{kTitle, "APPLE pie"}, {kQty, "9"}},
        {{kTitle, "banana"}, {kQty, "-3"}, {kRegular, "1"}},
        {{kTitle, "1,5"}, {kQty, "2.5"}},
        {{kTitle, "1.5"}, {kQty, "1.5"}},
        {{kTitle, ""}, {kQty, ""}},
        {{kTitle, "cherry"}, {kQty, "10"}, {kRegular, "1"}, {-201, "1"}, {-200, "5"}},
        {{kTitle, "date"}, {kQty, "4"}, {-100007, "1"}, {-201, "1"}},
        {{kTitle, "elder"}, {kQty, "7"}, {-201, "1"}},
    };
    return v;
}

// value starts with the mode digit, as in stored rule sets. The pairs in kv go into the rule's
// parameters, for example isor or br_o.
Rule selRule(int32_t left, int16_t op, std::string value, std::vector<std::pair<std::string, std::string>> kv = {}) {
    Rule r;
    r.leftId = left;
    r.op = op;
    r.value = std::move(value);
    for (auto& [k, v] : kv) ParSet(r.props, k, v);
    return r;
}

// Puts the comment rule first, as in stored sets, and counts it in ruleCount. The id -1 keeps the
// set apart from those in the table.
RuleSet selRuleSet(int32_t form, std::vector<Rule> rules) {
    RuleSet set;
    set.formId = form;
    set.id = -1;
    set.rules.push_back(selRule(0, 0, "", {{"comment", "1"}}));
    for (auto& r : rules) set.rules.push_back(std::move(r));
    set.ruleCount = static_cast<int16_t>(set.rules.size());
    return set;
}

// Holds the folder tree and three ways to get the same answer: byProgram tests record by record,
// byEngine sends the built query straight to the store, and selected goes through the public
// selection, which picks a path by itself.
class Selection : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        // The item form gains a yes/no field.
        FormsTable[2].elements.push_back(makeElement(kRegular, ekFlag, "Regular", {}));
        // The count is kept apart from the vector and must follow it, or the new element would lie
        // beyond the counted ones.
        FormsTable[2].elementCount = static_cast<int16_t>(FormsTable[2].elements.size());
        // These tests model the user through the lookup hooks alone; the
        // access layer's per-record levels need a logged-in user of the
        // users table, which this database does not have.
        walkHooks().recordAccess = nullptr;
        // Creates empty records up to id 160 first, so that putRecord can fill fixed ids
        // afterwards. The loop relies on createEl handing out rising ids.
        api().ffBatchBegin();
        while (createEl(Bytes{}.i4(0x60000001).i4(0).b) < 160) {
        }
        api().ffBatchEnd();
        // Main is written again with Sel among its subfolders; without that link Sel would not
        // hang in the tree.
        putFolder(kMain, -1, "Main", {kHidden, kSel}, {10, 11, 12, 13, 14});
        putFolder(kSel, kMain, "Sel", {kTen, kEleven}, {130, 131, 132, 133, 134, 135, 136, 137, 138});
        std::vector<int32_t> ten, eleven;
        for (int32_t i = 0; i < 10; ++i) {
            putRecord(140 + i, kItem, kTen, itemValues()[static_cast<size_t>(i)]);
            putRecord(150 + i, kItem, kEleven, itemValues()[static_cast<size_t>(i)]);
            ten.push_back(140 + i);
            eleven.push_back(150 + i);
        }
        // The person is the eleventh record and lifts this folder over the limit of ten, so it
        // takes the engine path while its twin stays on the program path.
        eleven.push_back(160);
        putRecord(160, kPerson, kEleven, {{kSelName, "Ann"}, {kSelBorn, "2024-01-14"}});
        putFolder(kTen, kSel, "Ten", {}, ten);
        putFolder(kEleven, kSel, "Eleven", {}, eleven);
        putRecord(130, kPerson, kSel, {{kSelName, "Ann"}, {kSelBorn, "2024-01-14"}});
        putRecord(131, kPerson, kSel, {{kSelName, "bob"}, {kSelBorn, "2023-12-31"}});
        putRecord(132, kPerson, kSel, {{kSelName, "Cy"}});
        for (int32_t i = 0; i < 6; ++i) putRecord(133 + i, kItem, kSel, itemValues()[static_cast<size_t>(i)]);
        for (int32_t id : kLockedByOther) ASSERT_TRUE(neLockRecord(9, id));
        // What was cached while the tree was being built must not answer for the finished records.
        forgetCaches();
        setText(600, {"", "The rule set [*] is already running."});
        setText(1220, {"", "Nothing found.", "Print?", "Stopped at [*] records."});
        setText(1290, {"", "", "brackets"});
    }
    // Logs in user 5 of group 7 (level 1: read).
    void asGroup7() {
        logInOnlyUser(5, 7, 1);
    }
    // The locks, the current user and group, and the access cache outlive a test. Left as they
    // are, they would give the next test the rights of group 7.
    void TearDown() override {
        for (int32_t id : kLockedByOther) neUnlockRecord(id);
        CurrentUserIndex = -1;
        CurrentGroupIndex = -1;
        adClearAccessCache();
        RecordsDbTest::TearDown();
    }

    // The truth: every readable record of the folders that matches.
    static std::set<int32_t> byProgram(const CompiledRuleSet& c, const std::vector<int32_t>& folders) {
        std::set<int32_t> out;
        for (int32_t f : folders) {
            FolderRec folder;
            neLoadFolder(f, folder, false, false);
            for (int32_t i = 0; i < folder.recordCount; ++i) {
                int32_t id = folder.recordIds[static_cast<size_t>(i)];
                const RecordRec record = load(id);
                // With nobody logged in there is nothing to check. Otherwise a level below 1 means
                // the user may not read the record, so it is missing from the expected result too.
                if (CurrentUserIndex >= 0 && adRecordAccessLevel(record, 0, -1, 1) < 1) continue;
                // The variable frame is empty: the rule sets compared this way use no variables.
                if (adMatchRules(record, c, VarFrame{})) out.insert(id);
            }
        }
        return out;
    }
    // The engine alone with the built text.
    std::set<int32_t> byEngine(const CompiledRuleSet& c, int32_t form, const std::vector<int32_t>& folders) {
        CompiledRuleSet copy;
        // Starts as true so that the false expected below must really have been written. False
        // means the engine covers the whole rule set and its answer needs no second test by the
        // program.
        bool check = true;
        EXPECT_TRUE(adEngineRuleSet(c, copy, check));
        EXPECT_FALSE(check);
        // Zeros mean an unrestricted search. The ids are sent when the access level is below 3,
        // and the store then applies the record rights itself.
        int32_t user = 0, group = 0;
        if (lookupHooks().userGroupAccess() < 3) {
            user = lookupHooks().userId();
            group = lookupHooks().userGroupId();
        }
        std::string text = adStoreQueryText(copy, folders, form, user, group);
        // Room for 200 ids is ample, as the three folders hold 9 + 10 + 11 = 30 records.
        std::vector<int32_t> ids(200), order(200);
        int32_t count = -1, distinct = 0, capacity = 200;
        api().ffQuery(text.c_str(), ids.data(), &count, &distinct, "0;0;0", order.data(), &capacity);
        // A count still at -1, from a query that did not run, becomes an empty set instead of a
        // bad range.
        return {ids.begin(), ids.begin() + std::max(0, count)};
    }
    static std::set<int32_t> selected(int32_t folder, bool sub, const RuleSet& set, int32_t distinct = 0,
                                      const RecordRec& context = {}) {
        int32_t count = -1;
        std::vector<int32_t> ids;
        // -1 is the success value here, 0 a refusal. count starts at -1, so an untouched count
        // fails the next check.
        EXPECT_EQ(adSelectRecordsEx(folder, sub, set, context, {}, count, ids, VarFrame{}, true, false, distinct), -1);
        EXPECT_EQ(static_cast<size_t>(count), ids.size());
        return {ids.begin(), ids.begin() + count};
    }
};

// An unsaved edit of the title.
void setTitle(RecordRec& record, const std::string& title) {
    // fieldIds and texts run in parallel. A record without a title field is left unchanged.
    for (size_t i = 0; i < record.fieldIds.size(); ++i)
        if (record.fieldIds[i] == kTitle) record.texts[i] = title;
}

// One rule set to run on both paths, with a label that appears in the failure trace.
struct DiffCase {
    std::string what;
    RuleSet set;
};

std::vector<DiffCase> engineCases() {
    // isor joins a rule to the one after it and AND binds tighter, so OR on A followed by B and C
    // reads as A OR (B AND C).
    auto OR = std::pair<std::string, std::string>{"isor", "1"};
    // Numbers must be compared as numbers: "Qty > 5" has to find 10, which as text sorts before 5.
    // A typed "1,5" must equal the stored 1.5 in the number field, while the titles hold both
    // spellings as different texts. 45305 is the date serial of 2024-01-14.
    std::vector<DiffCase> cases = {
        {"header only", selRuleSet(kItemForm, {})},
        {"Title equal", selRuleSet(kItemForm, {selRule(kTitle, 3, "0apple")})},
        {"Title mode 1 '1,5'", selRuleSet(kItemForm, {selRule(kTitle, 3, "11,5")})},
        {"Qty = 1,5 typed with a comma", selRuleSet(kItemForm, {selRule(kQty, 3, "01,5")})},
        {"Qty > 5", selRuleSet(kItemForm, {selRule(kQty, 1, "05")})},
        {"Qty < 2,5", selRuleSet(kItemForm, {selRule(kQty, 2, "02,5")})},
        {"Title AND Qty", selRuleSet(kItemForm, {selRule(kTitle, 5, "0a"), selRule(kQty, 1, "01")})},
        {"Title OR Qty", selRuleSet(kItemForm, {selRule(kTitle, 3, "0banana", {OR}), selRule(kQty, 2, "00")})},
        {"A OR (B AND C)", selRuleSet(kItemForm, {selRule(kTitle, 4, "0an", {OR}), selRule(kTitle, 5, "0a"), selRule(kQty, -3, "02")})},
        {"brackets", selRuleSet(kItemForm, {selRule(kQty, 1, "00", {{"br_o", "1"}}), selRule(kTitle, 6, "0e", {OR}),
                                     selRule(kTitle, 3, "11.5", {{"br_c", "1"}})})},
        {"Born after (a date)", selRuleSet(kPersonForm, {selRule(kSelBorn, 1, "02024-01-01")})},
        {"Born equal a date serial", selRuleSet(kPersonForm, {selRule(kSelBorn, 3, "045305")})},
        {"Name ignoring case", selRuleSet(kPersonForm, {selRule(kSelName, 2, "0B")})},
    };
    // A yes/no field against the words a user types, equal and not equal,
    // as text with variables (mode 0) and as a constant (mode 1).
    for (const char* word : {"Yes", "no", "TRUE", "False", "1", "0", "-1", "", "On", "maybe"})
        for (const char* mode : {"0", "1"})
            for (int16_t op : {3, -3})
                cases.push_back({std::string("Regular op ") + std::to_string(op) + " mode " + mode + " '" + word + "'",
                                 selRuleSet(kItemForm, {selRule(kRegular, op, mode + std::string(word))})});
    // Each of the six operators also runs with a minus sign, its negation, giving twelve cases.
    // "Ap" meets "apple", "Apple" and "APPLE pie", so a path that treats case differently shows
    // up.
    for (int16_t op = 1; op <= 6; ++op) {
        for (int16_t sign : {1, -1}) {
            cases.push_back({"Title op " + std::to_string(op * sign), selRuleSet(kItemForm, {selRule(kTitle, static_cast<int16_t>(op * sign), "1Ap")})});
        }
    }
    return cases;
}

TEST_F(Selection, ProgramAndEngineAgree) {
    // The same folders that a search from Sel with subfolders visits, so the three results can be
    // compared directly.
    const std::vector<int32_t> tree = {kSel, kTen, kEleven};
    for (bool group7 : {false, true}) {
        // Full rights must come first, since the login is not undone inside this test.
        if (group7) asGroup7();
        for (const DiffCase& c : engineCases()) {
            SCOPED_TRACE(c.what + (group7 ? " (group 7)" : " (full rights)"));
            CompiledRuleSet compiled = adCompileRuleSet(c.set, {}, {}, false, VarFrame{}, false);
            ASSERT_EQ(compiled.errorFlag, 0);
            const std::set<int32_t> truth = byProgram(compiled, tree);
            // byProgram is the yardstick: first the raw engine query and then the public selection
            // must give the same ids.
            EXPECT_EQ(byEngine(compiled, c.set.formId, tree), truth);
            EXPECT_EQ(selected(kSel, true, c.set), truth);
            // Ten records: the program; eleven: the engine; the same values.
            std::set<int32_t> ten = selected(kTen, false, c.set), eleven = selected(kEleven, false, c.set);
            std::set<int32_t> shifted;
            // Record 140+i has the same values, lock and rights as 150+i, so adding 10 turns one
            // folder's answer into the other's.
            for (int32_t id : ten) shifted.insert(id + 10);
            // The person 160 has no twin in folder Ten.
            eleven.erase(160);
            EXPECT_EQ(shifted, eleven);
        }
    }
}

TEST_F(Selection, AYesNoRuleFindsWhatTheListShows) {
    // The item records of the tree, and those whose Regular box is ticked.
    const std::set<int32_t> ticked = {133, 136, 140, 143, 147, 150, 153, 157};
    // 26 items less the 8 ticked ones leave 18. They have no value at all in the field, so a
    // missing value must count as No.
    std::set<int32_t> unticked;
    for (int32_t id = 133; id <= 138; ++id) unticked.insert(id);
    for (int32_t id = 140; id < 160; ++id) unticked.insert(id);
    for (int32_t id : ticked) unticked.erase(id);
    struct FlagCase {
        const char* typed;
        int truth;  // 1 ticked, 0 not ticked, -1 no flag: nothing found
    };
    const FlagCase cases[] = {
        {"Yes", 1}, {"yes", 1}, {" YES ", 1}, {"True", 1}, {"1", 1}, {"-1", 1}, {"On", 1},
        {"No", 0}, {"NO", 0}, {"False", 0}, {"0", 0}, {"", 0}, {"Off", 0},
        {"maybe", -1}, {"2", -1},
    };
    for (const FlagCase& c : cases) {
        for (const char* mode : {"0", "1"}) {
            SCOPED_TRACE(std::string("'") + c.typed + "' mode " + mode);
            // A word that names no flag must find nothing; it must not fall back to No, as an
            // empty text does.
            const std::set<int32_t> want = c.truth == 1 ? ticked : c.truth == 0 ? unticked : std::set<int32_t>{};
            const RuleSet equal = selRuleSet(kItemForm, {selRule(kRegular, 3, mode + std::string(c.typed))});
            EXPECT_EQ(selected(kSel, true, equal), want);
            // The store's engine on the eleven records answers the same.
            if (c.truth >= 0) {
                const CompiledRuleSet compiled = adCompileRuleSet(equal, {}, {}, false, VarFrame{}, false);
                std::set<int32_t> engineWant;
                // The engine is asked about folder Eleven alone, so the expected ids are cut down
                // to 150 and above.
                for (int32_t id : want)
                    if (id >= 150) engineWant.insert(id);
                EXPECT_EQ(byEngine(compiled, kItemForm, {kEleven}), engineWant);
                // "not equal" is the rest.
                const RuleSet differs = selRuleSet(kItemForm, {selRule(kRegular, -3, mode + std::string(c.typed))});
                // Ticked and unticked records make up the whole, so the negated rule must return
                // exactly the other set, including records with no stored value.
                EXPECT_EQ(selected(kSel, true, differs), c.truth == 1 ? unticked : ticked);
            }
        }
    }
    // An asked value ("Regular client?") is read the same way.
    FakeInputBox input;
    // Mode 2 takes the operand from a prompt; the rest of the value is the question.
    for (const char* answer : {"Yes", "no"}) {
        input.answer(answer);
        int32_t count = -1;
        std::vector<int32_t> ids;
        ASSERT_EQ(adSelectRecordsEx(kSel, true, selRuleSet(kItemForm, {selRule(kRegular, 3, "2Regular?")}), {}, {},
                                    count, ids, VarFrame{}, true, true, 0),
                  -1);
        EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.begin() + count), answer[0] == 'Y' ? ticked : unticked) << answer;
    }
    // One question per selection, however many records are compared with the answer.
    EXPECT_EQ(input.asked().size(), 2u);
}

TEST_F(Selection, ASearchFromAboveTheRecycleBinLeavesItsRecordsOut) {
    // Folder Ten stands for the Recycle Bin: its records are deleted ones.
    const int32_t savedBin = Head.recycleBinId;
    // Both searches must run before the old bin id is put back. It is restored ahead of the checks
    // because Head is shared.
    Head.recycleBinId = kTen;
    const RuleSet all = selRuleSet(kItemForm, {});
    const std::set<int32_t> fromAbove = selected(kSel, true, all);
    // Starting at the bin itself lifts the exclusion; it applies when the bin is met on the way
    // down.
    const std::set<int32_t> inBin = selected(kTen, true, all);
    Head.recycleBinId = savedBin;
    for (int32_t id = 140; id < 150; ++id) {
        EXPECT_EQ(fromAbove.count(id), 0u) << id << " lies in the Recycle Bin";
        EXPECT_EQ(inBin.count(id), 1u) << id << " is found by a search inside the bin";
    }
    EXPECT_EQ(fromAbove.count(150), 1u) << "the other subfolders are still searched";
    EXPECT_EQ(fromAbove.count(133), 1u) << "the folder itself is still searched";
}

TEST_F(Selection, LockedRecordsAreFound) {
    // Full rights: the lock of user 9 lowers the level to read, which is
    // enough to be selected, by the program (ten) and the engine (eleven).
    CurrentUserIndex = -1;
    // Case is ignored, so "Apple" in 141 is found as well, and that is the locked one. "APPLE pie"
    // is not equal and stays out.
    EXPECT_EQ(selected(kTen, false, selRuleSet(kItemForm, {selRule(kTitle, 3, "0apple")})), (std::set<int32_t>{140, 141}));
    EXPECT_EQ(selected(kEleven, false, selRuleSet(kItemForm, {selRule(kTitle, 3, "0apple")})), (std::set<int32_t>{150, 151}));
    asGroup7();
    // The lock takes the owner's level from 3 down to 1, which still allows reading.
    EXPECT_EQ(adRecordAccessById(157, 0, -1), 1) << "user 5's own record, held by user 9";
    EXPECT_EQ(adRecordAccessById(158, 0, -1), 1);
    EXPECT_EQ(selected(kEleven, false, selRuleSet(kItemForm, {selRule(kTitle, 3, "0cherry")})), (std::set<int32_t>{157}));
    EXPECT_EQ(selected(kTen, false, selRuleSet(kItemForm, {selRule(kTitle, 3, "0cherry")})), (std::set<int32_t>{147}));
    neUnlockRecord(157);
    // The level 1 computed a few lines above is cached; without clearing, the freed record would
    // still report it.
    adClearAccessCache();
    EXPECT_EQ(adRecordAccessById(157, 0, -1), 3) << "free again: full for its owner";
    // Puts the lock back, so the test ends in the state that SetUp made.
    ASSERT_TRUE(neLockRecord(9, 157));
}

TEST_F(Selection, RestrictedRecordsForGroup7) {
    asGroup7();
    // Above 3 are 10, 9, 10, 4 and 7, in records 151, 152, 157, 158 and 159. 157 is readable by
    // its owner and 158 through group 7, which leaves out the last.
    EXPECT_EQ(selected(kEleven, false, selRuleSet(kItem, {selRule(kQty, 1, "03")})),
              (std::set<int32_t>{151, 152, 157, 158}));  // 159 restricted
    EXPECT_EQ(selected(kTen, false, selRuleSet(kItem, {selRule(kQty, 1, "03")})), (std::set<int32_t>{141, 142, 147, 148}));
}

TEST_F(Selection, StoreQueryTextGolden) {
    RuleSet set = selRuleSet(kItem, {selRule(kQty, 1, "01,5", {{"isor", "1"}}), selRule(kTitle, 3, "0x"), selRule(kTitle, 5, "1y")});
    CompiledRuleSet c = adCompileRuleSet(set, {}, {}, false, VarFrame{}, false);
    // The store's query text has its own three-character separator, unlike the single character of
    // stored rule sets.
    const std::string S = "\x05\x07\x06";
    // The folder ids, separated by blanks, come first, then the form, the number of groups, the
    // user and the group. Zeros for the last two stand for no restriction.
    std::string want = "21 22 " + S + "2" + S + "2" + S + "0" + S + "0" + S;
    want += "1" + S + "2" + S;                                                     // group 0: any, 2 items
    want += "2" + S + "" + S + "4" + S + "0" + S + "1.5" + S + "1" + S + "0" + S + "1" + S + "1" + S;  // Qty > 1.5
    want += "0" + S + S + "0" + S + "0" + S + S + "0" + S + "1" + S + "0" + S + "0" + S;  // -> group 1
    want += "0" + S + "2" + S;                                                     // group 1: all, 2 items
    // In an item the first piece is the field, the fifth the value and the eighth the operator: 3
    // for "equal to" here, 5 in the next line. In the linking item above, the seventh piece names
    // the group it leads to.
    want += "1" + S + "" + S + "4" + S + "0" + S + "x" + S + "2" + S + "0" + S + "3" + S + "2" + S;
    want += "1" + S + "" + S + "4" + S + "0" + S + "y" + S + "2" + S + "0" + S + "5" + S + "2" + S;
    want += " ";
    // The text is built from the compiled rules alone, so the folders 21 and 22 need not exist.
    EXPECT_EQ(adStoreQueryText(c, {21, 22}, kItem, 0, 0), want);

    // A restricted user is sent; a normalised date goes as "yyyy-mm-dd".
    CompiledRuleSet d = adCompileRuleSet(selRuleSet(kPerson, {selRule(kSelBorn, 3, "045305")}), {}, {}, false, VarFrame{}, false);
    // Form 1, one group, user 5, group 7; the typed serial 45305 has become 2024-01-14.
    std::string dateText = adStoreQueryText(d, {3}, kPerson, 5, 7);
    EXPECT_EQ(dateText, "3 " + S + "1" + S + "1" + S + "5" + S + "7" + S + "0" + S + "1" + S + "5" + S + S + "4" + S +
                            "0" + S + "2024-01-14" + S + "1" + S + "0" + S + "3" + S + "2" + S + " ");
}

TEST_F(Selection, ProgramOnlyConditionsAndPostCheck) {
    // A formula field alone: the program matches every record (Seven is 7).
    RuleSet formulaOnly = selRuleSet(kPerson, {selRule(kSeven, 3, "07")});
    CompiledRuleSet c = adCompileRuleSet(formulaOnly, {}, {}, false, VarFrame{}, false);
    CompiledRuleSet copy;
    // Starts as false, so that the true expected below must have been written.
    bool check = false;
    // Nothing is left that the engine could test, so the call reports that the program has to do
    // the whole work.
    EXPECT_FALSE(adEngineRuleSet(c, copy, check));
    EXPECT_TRUE(check);
    EXPECT_EQ(selected(kSel, true, formulaOnly), (std::set<int32_t>{130, 131, 132, 160}));
    // AND with a formula: the engine narrows, the post-check tests both.
    RuleSet mixed = selRuleSet(kPerson, {selRule(kSelName, 3, "0ann"), selRule(kSeven, 1, "06")});
    c = adCompileRuleSet(mixed, {}, {}, false, VarFrame{}, false);
    // The name condition goes to the engine and the formula is left out of copy. That makes the
    // engine's answer too wide, and check tells the caller to test each hit again.
    EXPECT_TRUE(adEngineRuleSet(c, copy, check));
    EXPECT_TRUE(check);
    EXPECT_EQ(selected(kSel, true, mixed), (std::set<int32_t>{130, 160}));
    RuleSet mixedNo = selRuleSet(kPerson, {selRule(kSelName, 3, "0ann"), selRule(kSeven, 1, "07")});
    // 7 is not above 7, so the second test must drop both Anns that the engine delivers.
    EXPECT_EQ(selected(kSel, true, mixedNo), (std::set<int32_t>{}));
    // Always false: nothing, at once.
    EXPECT_EQ(selected(kSel, true, selRuleSet(kItem, {selRule(0, 3, "1x")})), (std::set<int32_t>{}));
    // A compile error selects nothing and says so with 0.
    int32_t count = -1;
    std::vector<int32_t> ids;
    // A closing bracket on the first rule without an opening one does not compile.
    EXPECT_EQ(adSelectRecords(kSel, true, selRuleSet(kItem, {selRule(kTitle, 3, "0x", {{"br_c", "1"}}), selRule(kTitle, 3, "0y")}),
                              {}, count, ids, VarFrame{}, 0),
              0);
    // The count started at -1, so a refused selection must set it to 0 and not leave an old value
    // to the caller.
    EXPECT_EQ(count, 0);
}

TEST_F(Selection, DistinctValues) {
    RuleSet all = selRuleSet(kItem, {});
    // Plain field: the engine (11 records) and the program (10) keep the first of each value.
    std::set<int32_t> eleven = selected(kEleven, false, all, kTitle);
    std::set<int32_t> ten = selected(kTen, false, all, kTitle);
    // The ids differ between the folders, so the sizes are compared. The person in Eleven plays no
    // part, as the rule set asks for items.
    EXPECT_EQ(eleven.size(), ten.size());
    EXPECT_EQ(eleven.count(150), 1u);
    // A derived field (Calc, always 5): the engine gets 0, the program keeps one.
    EXPECT_EQ(selected(kEleven, false, all, 3), (std::set<int32_t>{150}));
    // With one shared value a single record remains, the first in each folder.
    EXPECT_EQ(selected(kTen, false, all, 3), (std::set<int32_t>{140}));
}

TEST_F(Selection, EditedContextRecord) {
    RuleSet set = selRuleSet(kItem, {selRule(kTitle, 3, "0banana")});
    RecordRec edited = load(150);  // "apple" stored
    setTitle(edited, "banana");
    // Without this mark the record would not count as modified and its stored text would decide.
    edited.changed = -1;
    ASSERT_NE(adRecordIsModified(edited), 0);
    // The unsaved title counts: 150 is "apple" in the store but "banana" on screen, so it joins
    // the stored hit 153.
    EXPECT_EQ(selected(kEleven, false, set, 0, edited), (std::set<int32_t>{150, 153}));
    RecordRec gone = load(153);
    setTitle(gone, "cherry");
    gone.changed = -1;
    // The reverse case: the store still finds 153, but its edited title no longer matches, so it
    // must be taken out.
    EXPECT_EQ(selected(kEleven, false, set, 0, gone), (std::set<int32_t>{}));
    EXPECT_EQ(selected(kTen, false, set, 0, gone), (std::set<int32_t>{143}));  // not a searched folder
    ParSet(Head.props, "v8mode", "1");
    // With v8mode set the unsaved edit is ignored and the stored "banana" decides again.
    EXPECT_EQ(selected(kEleven, false, set, 0, gone), (std::set<int32_t>{153}));
}

TEST_F(Selection, GuardAgainstTheSameRuleSet) {
    FakeMessageBox box;
    RuleSetList.nextId = 40;
    int32_t id = frNewRuleSet(kItem);
    // This reference points into the table; it holds because no rule set is added while it is in
    // use.
    RuleSet& set = RuleSetList.items[0];
    set.rules = {selRule(0, 0, "", {{"comment", "1"}}), selRule(kTitle, 3, "0[again]")};
    set.ruleCount = 2;
    // -2 is neither result of a selection, so the 0 checked later proves that the inner call took
    // place.
    int inner = -2;
    // Runs while the outer selection is working out "[again]" and starts the same rule set once
    // more. The inner call must be refused, not recurse; then "apple" lets the outer one finish.
    textExpandHooks().expand = [&](const std::string&, const RecordRec&, const VarFrame&, bool) {
        int32_t count = 0;
        std::vector<int32_t> ids;
        inner = adSelectQueryRecords(kTen, false, id, {}, {}, count, ids, VarFrame{}, true, false, 0);
        return std::string("apple");
    };
    box.answerAllWithDefault();
    int32_t count = 0;
    std::vector<int32_t> ids;
    EXPECT_EQ(adSelectQueryRecords(kTen, false, id, {}, {}, count, ids, VarFrame{}, true, false, 0), -1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()), (std::set<int32_t>{140, 141}));
    // The lambda refers to local variables, so it must be gone before the test returns.
    textExpandHooksReset();
    ASSERT_FALSE(box.messages().empty());
    EXPECT_EQ(box.messages()[0].text, "The rule set RuleSet40 is already running.");
    EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
    // Afterwards the rule set runs again; an unknown id is refused.
    EXPECT_EQ(adSelectQueryRecords(kTen, false, id, {}, {}, count, ids, VarFrame{}, true, false, 0), -1);
    // The id is looked up in the table first; without a match the result is 0, as for other
    // refusals.
    EXPECT_EQ(adSelectQueryRecords(kTen, false, 999, {}, {}, count, ids, VarFrame{}, true, false, 0), 0);
}

TEST_F(Selection, StoredQueryIds) {
    FakeInputBox input;
    RuleSetList.nextId = 7;
    int32_t ruleSetId = frNewRuleSet(kItem);
    RuleSet& set = RuleSetList.items[0];
    // The rules take two answers in order: the text that the title contains and the limit for the
    // quantity.
    set.rules = {selRule(0, 0, "", {{"comment", "1"}}), selRule(kTitle, 4, "0<#what#>"), selRule(kQty, 1, "2Least")};
    set.ruleCount = 3;
    // The slot exists already; it is queryCount that makes the query visible.
    QueryRec& q = Head.queries[0];
    Head.queryCount = 1;
    q.id = 1;
    q.formId = kItem;
    q.ruleSetId = ruleSetId;
    q.includeSubfolders = 0;
    ParSet(q.props, "folder", std::to_string(kEleven));
    // An empty sort setting leaves the order open, which is why the result is compared as a set.
    ParSet(q.props, "sort", "");
    int32_t count = 0;
    std::vector<int32_t> ids, order;
    // "a" and "3" stand in for the two prompts. Titles with an "a" and a quantity above 3 are
    // Apple (10), APPLE pie (9) and date (4).
    adQueryRecordIds(0, count, ids, order, VarFrame{}, {}, "a", "3");
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.begin() + count), (std::set<int32_t>{151, 152, 158}));
    EXPECT_EQ(input.asked().size(), 0u);
    ParSet(q.props, "limitrec", "1");
    ParSet(q.props, "limitrecn", "2");
    adQueryRecordIds(0, count, ids, order, VarFrame{}, {}, "a", "3");
    // Callers must go by count and not by the size of ids, or the limit has no effect.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids.size(), 3u);  // ids keep the whole selection
    // Both answers not given: the prompts are asked.
    input.answer("pie");
    input.answer("0");
    adQueryRecordIds(0, count, ids, order, VarFrame{}, {}, kNoAnswer, kNoAnswer);
    // kNoAnswer brings back both prompts: "pie" and a quantity above 0 leave 152.
    EXPECT_EQ(input.asked().size(), 2u);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + count), (std::vector<int32_t>{152}));
}

TEST_F(Selection, ValueUniqueness) {
    // "banana" is in Eleven (153) and in Ten (143) and Sel (136).
    RecordRec banana = load(153);
    // -1 means unique, 0 that another record has the value. The last argument widens the search
    // from the record's own folder to the whole tree; the record itself does not count as a
    // double.
    EXPECT_EQ(adIsValueUnique(banana, kTitle, false), -1);
    EXPECT_EQ(adIsValueUnique(banana, kTitle, true), 0);
    EXPECT_EQ(adIsValueUnique(load(150), kTitle, false), 0);  // "Apple" in 151
    putRecord(153, kItem, kEleven, {{kTitle, "kiwi"}});
    // The record was rewritten behind the caches, so they must go before it is loaded again.
    forgetCaches();
    RecordRec kiwi = load(153);
    EXPECT_EQ(adIsValueUnique(kiwi, kTitle, false), -1);
    putRecord(143, kItem, kTen, {{kTitle, "KIWI"}});
    forgetCaches();
    // 143 lies in folder Ten, so within Eleven the value is still unique.
    EXPECT_EQ(adIsValueUnique(kiwi, kTitle, false), -1);
    EXPECT_EQ(adIsValueUnique(kiwi, kTitle, true), 0);  // ignoring case, in the whole tree
    // Prompt and variable notations in the value are not processed.
    putRecord(153, kItem, kEleven, {{kTitle, "[?x]"}});
    forgetCaches();
    // If "[?x]" were taken as a prompt, the comparison would use something other than the stored
    // text.
    EXPECT_EQ(adIsValueUnique(load(153), kTitle, true), -1);
    // An empty value is unique.
    EXPECT_EQ(adIsValueUnique(load(156), kTitle, true), -1);
}

}  // namespace
}  // namespace kzmtest

// ---- Running stored queries ----------------------------------------------

#include "records/queries.h"

namespace kzmtest {
namespace {

// Stands in for the window side: it registers itself while it lives and keeps what a query wanted
// to show, so tests can inspect it without a window.
class QueryViews final : public RecordViewsService {
public:
    QueryViews() { setRecordViewsService(this); }
    ~QueryViews() override { setRecordViewsService(nullptr); }
    std::string recordTitle(const RecordRec&) override { return {}; }
    std::string menuIconIndex(const std::string&) override { return {}; }
    void calcErrorIndicator(bool, const std::string&) override {}
    void showQueryResults(const QueryResultsShow& show) override { shows.push_back(show); }
    std::vector<QueryResultsShow> shows;
};

// Stands in for the action interpreter. Variables live in one map whatever frame is passed, and
// calls that set or run something go to one log, so their order can be checked across kinds.
class QueryActions final : public RecordActionsService {
public:
    QueryActions() { setRecordActionsService(this); }
    ~QueryActions() override { setRecordActionsService(nullptr); }
    // An unknown name reads as an empty text and is added to the map.
    std::string getVar(const VarFrame*, const std::string& name, bool, bool) override { return vars[name]; }
    std::vector<int32_t> resolveRecordSet(const std::string&, int32_t, const VarFrame*) override { return {}; }
    void setVar(VarFrame&, const std::string& name, const std::string& value) override {
        log.push_back("set " + name + "=" + value);
        vars[name] = value;
    }
    void runActionLine(const std::string& line, RecordRec&, RecordHost*, VarFrame&, int32_t) override {
        log.push_back("run " + line);
        // Plays an action that asks for the query to be cancelled, by way of the variable cancel.
        if (line == "stop") vars["cancel"] = "1";
    }
    void execRecordAction(const std::string& line, RecordRec& record, VarFrame&) override {
        log.push_back("exec " + line + " " + std::to_string(record.id));
    }
    std::map<std::string, std::string> vars;
    std::vector<std::string> log;
};

// Adds one stored query, id 9, to the folder tree. Its rule set has just the comment rule, so
// until setRules is called it finds every readable item below Sel.
class Queries : public Selection {
protected:
    void SetUp() override {
        Selection::SetUp();
        setText(556, {"No such query."});
        setText(1222, {"Run it again?"});
        RuleSetList.nextId = 5;
        ruleSetId = frNewRuleSet(kItemForm);
        RuleSetList.items[0].rules = {selRule(0, 0, "", {{"comment", "1"}})};
        RuleSetList.items[0].ruleCount = 1;
        Head.queryCount = 1;
        QueryRec& q = Head.queries[0];
        q.id = 9;
        q.name = "Items";
        q.formId = kItemForm;
        q.ruleSetId = ruleSetId;
        q.includeSubfolders = -1;
        ParSet(q.props, "folder", std::to_string(kSel));
        // The layer's reset dropped the registrations made at construction.
        setRecordViewsService(&views);
        setRecordActionsService(&actions);
    }
    QueryRec& query() { return Head.queries[0]; }
    // Replaces the rules but keeps the comment rule first and brings ruleCount into line, so tests
    // can count their own rules from index 1.
    void setRules(std::vector<Rule> rules) {
        RuleSet& set = RuleSetList.items[0];
        set.rules = {selRule(0, 0, "", {{"comment", "1"}})};
        for (auto& r : rules) set.rules.push_back(std::move(r));
        set.ruleCount = static_cast<int16_t>(set.rules.size());
    }
    int32_t ruleSetId = 0;
    QueryViews views;
    QueryActions actions;
};

TEST_F(Queries, LimitAndThePerRecordAction) {
    ParSet(query().props, "limitrec", "1");
    ParSet(query().props, "limitrecn", "5");
    ParSet(query().props, "actionq", "1");
    ParSet(query().props, "actionssq", "mark");
    ParSet(query().props, "action", "1");
    ParSet(query().props, "actionss", "after");
    VarFrame vars;
    EXPECT_EQ(adRunQueryEx(9, {}, vars, false), 5);
    ASSERT_EQ(views.shows.size(), 1u);
    const QueryResultsShow& show = views.shows[0];
    // The view receives the list already cut to the limit, unlike adQueryRecordIds, which returns
    // the full list with a smaller count.
    EXPECT_EQ(show.ids.size(), 5u);
    std::vector<std::string> want;
    for (int32_t id : show.ids) want.push_back("exec mark " + std::to_string(id));
    want.push_back("run after");
    // The per-record action runs for the shown records in their order, and the closing action once
    // after them. No "set cancel=0" appears, because without a before-action there is nothing to
    // cancel.
    EXPECT_EQ(actions.log, want);
    EXPECT_EQ(show.pane, 0);
    EXPECT_EQ(show.showTotals, 0);
    EXPECT_EQ(show.queryName, "Items");
}

TEST_F(Queries, BeforeActionCancels) {
    ParSet(query().props, "actionb", "1");
    ParSet(query().props, "actionssb", "stop");
    VarFrame vars;
    EXPECT_EQ(adRunQueryEx(9, {}, vars, false), 0);
    // cancel is set to 0 before the action runs, so that an old value cannot stop the query.
    EXPECT_EQ(actions.log, (std::vector<std::string>{"set cancel=0", "run stop"}));
    EXPECT_TRUE(views.shows.empty());
    ParSet(query().props, "actionssb", "go");
    // The map still holds cancel=1 from the first run; this run succeeds because of that reset.
    EXPECT_GT(adRunQueryEx(9, {}, vars, false), 0);
}

TEST_F(Queries, NothingFound) {
    FakeMessageBox box;
    FakeInputBox input;
    setRules({selRule(kTitle, 3, "0<#which#>")});
    VarFrame vars;
    // A prompt was asked and add_op2: the offer to run again; Yes asks again.
    ParSet(query().props, "add_op2", "1");
    // Two answers for two rounds: Yes in the first box starts the query again with a new prompt,
    // No in the second ends it with 0.
    input.answer("nothing");
    input.answer("still nothing");
    box.expect("Nothing found.\r\nRun it again?", vbYes);
    box.expect("Nothing found.\r\nRun it again?", vbNo);
    EXPECT_EQ(adRunQueryEx(9, {}, vars, false), 0);
    EXPECT_EQ(input.asked().size(), 2u);
    EXPECT_EQ(box.messages()[0].buttons, vbYesNoCancel + vbQuestion);
    box.verifyAllConsumed();
    // Without a prompt: the plain message, or nothing with norecwarn 1.
    setRules({selRule(kTitle, 3, "0zzz")});
    // add_op2 is still set, but the new rule asks nothing, so running again could not change the
    // result and the plain message comes.
    box.expect("Nothing found.", vbOK);
    EXPECT_EQ(adRunQueryEx(9, {}, vars, false), 0);
    EXPECT_EQ(box.messages().back().buttons, vbInformation);
    ParSet(query().props, "norecwarn", "1");
    // No further message is queued: with norecwarn the empty result is reported by the return
    // value alone.
    EXPECT_EQ(adRunQueryEx(9, {}, vars, false), 0);
    box.verifyAllConsumed();
    EXPECT_TRUE(views.shows.empty());
    // A missing query.
    box.expect("No such query.", vbOK);
    EXPECT_EQ(adRunQueryEx(77, {}, vars, false), 0);
    box.verifyAllConsumed();
}

TEST_F(Queries, PanesAndTotals) {
    // Ignoring case, this finds 140, 141 and 142 with the quantities 2, 10 and 9, hence the sum 21
    // and the minimum 2.
    setRules({selRule(kTitle, 5, "0apple")});
    ParSet(query().props, "folder", std::to_string(kTen));
    ParSet(query().props, "show_totals", "1");
    // In these keys f is the field, o the operation and t the label, followed by the slot. Slots 1
    // and 2 are left out on purpose: a gap must not end the reading.
    ParSet(query().props, "ts_grcalc77f0", std::to_string(kQty));
    ParSet(query().props, "ts_grcalc77o0", "0");
    ParSet(query().props, "ts_grcalc77t0", "Sum ");
    ParSet(query().props, "ts_grcalc77f3", std::to_string(kQty));
    ParSet(query().props, "ts_grcalc77o3", "3");
    ParSet(query().props, "ts_grcalc77t3", " Min ");
    VarFrame vars;
    struct Case {
        const char* wndtype;
        bool resultMode;
        int16_t pane;
        std::string totals;
    } cases[] = {
        {"0", false, 0, ""}, {"1", false, 1, "Sum 21 Min 2"}, {"2", false, 1, "Sum 21 Min 2"},
        {"0", true, 1, "Sum 21 Min 2"},
    };
    // wndtype 0 opens pane 0 without totals, 1 and 2 give pane 1 with them, and result mode forces
    // pane 1 even for wndtype 0.
    for (const Case& c : cases) {
        ParSet(query().props, "wndtype", c.wndtype);
        // The fake collects across runs, so it is emptied for the size check.
        views.shows.clear();
        EXPECT_EQ(adRunQueryEx(9, {}, vars, c.resultMode), 3) << c.wndtype;
        ASSERT_EQ(views.shows.size(), 1u);
        EXPECT_EQ(views.shows[0].pane, c.pane) << c.wndtype;
        EXPECT_EQ(QueryPaneKind, c.pane);
        EXPECT_EQ(views.shows[0].totalsText, c.totals) << c.wndtype;
        EXPECT_EQ(views.shows[0].showFirst, c.pane == 1 ? 1 : 0);
    }
}

TEST_F(Queries, TotalsTable) {
    QueryTotals totals;
    std::string props;
    // Operations 0 to 4 are sum, average, count, minimum and maximum, each placed in the slot of
    // the same number.
    for (int i : {0, 1, 2, 3, 4}) {
        ParSet(props, "ts_grcalc77f" + std::to_string(i), std::to_string(kQty));
        ParSet(props, "ts_grcalc77o" + std::to_string(i), std::to_string(i));
        ParSet(props, "ts_grcalc77t" + std::to_string(i), "|" + std::to_string(i) + ":");
    }
    adReadQueryTotals(props, 77, totals);
    EXPECT_EQ(totals.count, 5);
    // Qty 10 (141), 2 (140), 9 (142) and an empty one (146).
    EXPECT_EQ(adQueryTotalsText(3, {141, 140, 142}, totals), "|0:21|1:7|2:3|3:2|4:10");
    // The empty quantity counts as 0 and as a record: 21 / 4 = 5.25, and the minimum drops to 0.
    EXPECT_EQ(adQueryTotalsText(4, {141, 140, 142, 146}, totals), "|0:21|1:5.25|2:4|3:0|4:10");
    // No records give an empty text, so no average is taken over a count of zero.
    EXPECT_EQ(adQueryTotalsText(0, {}, totals), "");
    // Each value through the format of Qty in the last record's form; a
    // field that form lacks keeps its number text.
    ParSet(FormsTable[2].elements[1].props, "tformat", "math #0.00");
    EXPECT_EQ(adQueryTotalsText(3, {141, 140, 142}, totals), "|0:21.00|1:7.00|2:3.00|3:2.00|4:10.00");
    totals.fieldIds[2] = 99;
    // The count does not depend on the field's values, so it stays 3 and just loses its format.
    EXPECT_EQ(adQueryTotalsText(3, {141, 140, 142}, totals), "|0:21.00|1:7.00|2:3|3:2.00|4:10.00");
    // The person adds 0, giving 10 / 2 = 5. As it comes last, its form decides, and the item's
    // number format is not used.
    EXPECT_EQ(adQueryTotalsText(2, {141, 130}, totals), "|0:10|1:5|2:2|3:0|4:10") << "the last record a person";
}

TEST_F(Queries, IndexAndRepair) {
    EXPECT_EQ(adQueryIndexById(9, true), 0);
    EXPECT_EQ(adQueryIndexById(8, true), -1);
    // With false a missing query gives 0, which cannot be told from the first query, so callers
    // that need to know must pass true.
    EXPECT_EQ(adQueryIndexById(8, false), 0);
    // A rule on a label takes the title element; an unknown element stays.
    FormsTable[2].elements.push_back(makeElement(30, ekLabel, "Caption"));
    FormsTable[2].elementCount = static_cast<int32_t>(FormsTable[2].elements.size());
    setRules({selRule(30, 3, "0x"), selRule(99, 3, "0x"), selRule(kQty, 3, "01")});
    query().formId = 4242;
    adRepairQuery(0);
    // An unknown form is replaced by the first one; the table counts from 1.
    EXPECT_EQ(query().formId, FormsTable[1].id);
    const RuleSet& set = RuleSetList.items[0];
    // Index 1 is the first rule after the comment rule.
    EXPECT_EQ(set.rules[1].leftId, 1);
    EXPECT_EQ(set.rules[2].leftId, 99);
    EXPECT_EQ(set.rules[3].leftId, kQty);
}

}  // namespace
}  // namespace kzmtest
