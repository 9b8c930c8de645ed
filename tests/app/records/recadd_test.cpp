// Folder limits, new records and their initial values, the add in its
// forms, cloning, and removing stored files and attachments.
#include "records/recadd.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "access_fixture.h"
#include "core/partext.h"
#include "core/txtutil.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/recwrite.h"
#include "records/recaccess.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

// Builds a folder in memory only and stores nothing. recordIds stays empty while recordCount
// carries the number, so a huge folder costs nothing here, but only code that works from the count
// and the properties may be given one. A test that needs the list fills it in itself.
FolderRec folderWith(int32_t id, int32_t count, std::string p = {}) {
    FolderRec f;
    f.id = id;
    f.recordCount = count;
    f.props = std::move(p);
    return f;
}

// Folder 15 "Target" under the main folder (Editors 2 by inheritance) and
// form 3 "Kinds" with defaults for elements 4 and 8.
class RecAddTest : public AccessDbTest {
protected:
    static constexpr int32_t kKinds = 3, kTarget = 15;
    // The base fixture has to be up before any folder or form is stored. The target is listed in
    // the main folder and also names it as parent, which is how it inherits its rights.
    // becomeUser(2) comes last, so each test starts as a user who may add to the target.
    void SetUp() override {
        AccessDbTest::SetUp();
        putFolderWithProps(kMain, -1, "Main", "", {kHidden, kTarget}, {10, 11, 12, 13, 14});
        putFolderWithProps(kTarget, kMain, "Target", "", {}, {});
        // Element ids start at 1 but the elements array starts at 0, so the numbering element
        // "No", id 7, is elements[6] wherever the tests touch it directly.
        kindsIndex_ = addForm(kKinds, "Kinds",
                              {makeElement(1, ekCombo, "TwoLines", {{"combo_type", "0"}, {"liststr", "a\r\nb"}}),
                               makeElement(2, ekCombo, "OneLine", {{"combo_type", "0"}, {"liststr", "a"}}),
                               makeElement(3, ekCombo, "EmptyFirst", {{"combo_type", "0"}, {"liststr", "\r\nb"}}),
                               makeElement(4, ekCombo, "Defaulted", {{"combo_type", "0"}, {"liststr", "a\r\nb"}}),
                               makeElement(5, ekText, "Day", {{"ttype", "3"}, {"initdatetime", "1"}}),
                               makeElement(6, ekText, "Time", {{"ttype", "4"}, {"initdatetime", "1"}}),
                               makeElement(7, ekLink, "No", {{"doing", "5"}}),
                               makeElement(8, ekText, "Plain", {{"ttype", "0"}}),
                               makeElement(9, ekCombo, "Typed", {{"combo_type", "1"}, {"liststr", "a\r\nb"}})});
        // defaultIds and defaultTexts are parallel: element 4 gets "z" and element 8 gets "d".
        // Element 4 also has a first list line "a", which lets the tests see which of the two
        // sources wins.
        FormRec& f = FormsTable[static_cast<size_t>(kindsIndex_)];
        f.defaultCount = 2;
        f.defaultIds = {4, 8};
        f.defaultTexts = {"z", "d"};
        // Keeps only the DONE notices, as receiver, command and text. Other traffic is dropped, so
        // a test can compare the whole vector.
        netHooks().netToOther = [this](int32_t to, const std::string& cmd, const std::string& text) {
            if (cmd == "DONE") notices_.push_back(std::to_string(to) + " " + cmd + " " + text);
        };
        becomeUser(2);
    }
    void TearDown() override {
        // The netToOther hook captures this fixture, so it must be gone before the fixture is torn
        // down.
        netHooksReset();
        AccessDbTest::TearDown();
    }
    // Drops the caches before loading, so that the answer shows what was written and not merely
    // what a cache still holds.
    static FolderRec folder(int32_t id) {
        forgetCaches();
        FolderRec f;
        neLoadFolderRaw(id, f);
        return f;
    }
    // The counter lives in the properties of the numbering element and holds the last number
    // given, not the next one: after a first record numbered 1 it reads "1".
    std::string uidCounter() const {
        return ParGet(FormsTable[static_cast<size_t>(kindsIndex_)].elements[6].props, "rec_uid");
    }

    int32_t kindsIndex_ = 0;
    std::vector<std::string> notices_;
};

TEST_F(RecAddTest, RecordLimitChecksInOrder) {
    const std::string own = propsText({{"max_rec_limit", "1"}, {"max_rec_limit_n", "10"},
                                   {"max_rec_limit_text", "At most {rec_limit}, {rec_limit}!"}});
    // The table pins both limits and their order. 1999999 + 1 reaches 2000000 and passes, while +
    // 2 is refused. With an own limit of 10, 9 + 1 passes and 10 + 1 is refused. The own limit's
    // text appears even when quiet is -1, and it comes before the main folder's refusal, as the
    // main folder with 10 records shows.
    struct Case {
        FolderRec folder;
        int32_t n;
        int16_t quiet;
        int16_t result;
        std::vector<std::string> messages;
    } cases[] = {
        {folderWith(15, 1999999), 1, 0, -1, {}},
        {folderWith(15, 1999999), 2, 0, 0, {"800/0 2000000"}},
        {folderWith(15, 1999999), 2, -1, 0, {}},
        {folderWith(15, 9, own), 1, 0, -1, {}},
        {folderWith(15, 10, own), 1, -1, 0, {"At most 10, 10!"}},
        {folderWith(kMain, 0), 1, -1, 0, {"557/0 [*]"}},
        {folderWith(kMain, 10, own), 1, -1, 0, {"At most 10, 10!"}},
        {folderWith(15, 0, propsText({{"root_content_type", "2"}})), 1, 0, 0, {"2397/0 [*]"}},
        {folderWith(15, 0, propsText({{"root_content_type", "2"}})), 1, -1, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adCheckFolderRecordLimit(c.folder, c.n, c.quiet, -1), c.result) << c.folder.recordCount;
        // takeMessages also empties the box, so each case is compared with its own messages only.
        EXPECT_EQ(takeMessages(), c.messages) << c.folder.recordCount;
    }
    std::vector<bool> diskAsked;
    // From here the disk refuses everything and records the quiet flag it was asked with. The call
    // whose last argument is 0 asks it, and the call with -1 there does not, which is why exactly
    // one entry is expected afterwards.
    recordSlots().checkDiskSpace = [&](bool quiet) {
        diskAsked.push_back(quiet);
        return false;
    };
    EXPECT_EQ(adCheckFolderRecordLimit(folderWith(kMain, 0), 1, -1, 0), 0);
    EXPECT_TRUE(takeMessages().empty()) << "the disk check comes first";
    EXPECT_EQ(adCheckFolderRecordLimit(folderWith(15, 0), 1, 0, -1), -1);
    EXPECT_EQ(diskAsked, std::vector<bool>{true});

    // The subfolder check asks the disk too: the folder is empty, so only the refusing hook can
    // explain the 0. The hook is then replaced to let the count decide.
    EXPECT_EQ(adCheckFolderSubfolderLimit(folderWith(15, 0), 1, 0), 0);
    recordSlots().checkDiskSpace = [](bool) { return true; };
    FolderRec full = folderWith(15, 0);
    // 511 + 1 = 512 still fits; 512 + 1 does not and names the limit in its message.
    full.subfolderCount = 511;
    EXPECT_EQ(adCheckFolderSubfolderLimit(full, 1, 0), -1);
    full.subfolderCount = 512;
    EXPECT_EQ(adCheckFolderSubfolderLimit(full, 1, 0), 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"800/1 512"});
}

TEST_F(RecAddTest, InitialValues) {
    const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"), day(R"(\d{4}-\d\d-\d\d)"),
        time(R"(\d\d:\d\d:\d\d)");
    // The cases share one form, so their order matters: the counter carries over. The first case
    // takes number 1. The next three pass explicit values, which leaves field 7 absent and the
    // counter at 1, even when the text names no element of the form ("other"). The last case
    // passes nothing again and takes number 2.
    struct Case {
        std::string explicitValues;
        std::vector<std::pair<int32_t, std::string>> fields;  // "?" = absent
        const char* uid;
    } cases[] = {
        {"", {{1, "a"}, {2, "?"}, {3, "?"}, {4, "z"}, {7, "1"}, {8, "d"}, {9, "?"}}, "1"},
        {propsText({{"el8", txtEncode("")}}), {{1, "a"}, {4, "z"}, {7, "?"}, {8, ""}}, "1"},
        {propsText({{"el1", txtEncode("q")}, {"el4", txtEncode("w")}}), {{1, "q"}, {4, "w"}, {7, "?"}, {8, "d"}}, "1"},
        {propsText({{"other", "1"}}), {{1, "a"}, {7, "?"}}, "1"},
        {"", {{7, "2"}}, "2"},
    };
    for (const Case& c : cases) {
        RecordRec r;
        r.id = 99;
        adInitNewRecord(r, kKinds, c.explicitValues, 3);
        // Absence is tested through the field index, because a field that is missing and a field
        // stored empty are different results here.
        for (const auto& [field, want] : c.fields) {
            if (want == "?")
                EXPECT_EQ(adFieldIndex(r, field), -1) << c.explicitValues << " field " << field;
            else
                EXPECT_EQ(adGetData(r, field), want) << c.explicitValues << " field " << field;
        }
        EXPECT_EQ(uidCounter(), c.uid) << c.explicitValues;
        // The clock's values can't be known in advance, so only their shape is checked: date
        // alone, time alone, and both for the stamps.
        EXPECT_TRUE(std::regex_match(adGetData(r, 5), day));
        EXPECT_TRUE(std::regex_match(adGetData(r, 6), time));
        EXPECT_TRUE(std::regex_match(adGetData(r, -250), stamp));
        EXPECT_TRUE(std::regex_match(adGetData(r, -252), stamp));
        // The last argument of adInitNewRecord is a position in the user list, while the record
        // stores the user's id: position 3 gives "103".
        EXPECT_EQ(adGetData(r, -251), "103");
        EXPECT_EQ(adGetData(r, -253), "103");
        EXPECT_EQ(adGetData(r, -200), "100") << "not an owning group: the first user";
    }
    // Once the group of user 3 is marked as owning, the record belongs to that user and no longer
    // to the first one. The explicit value "x" names no element and doesn't affect the owner.
    GroupList.items[1].props = propsText({{"owner", "1"}});
    RecordRec r;
    adInitNewRecord(r, kKinds, "x", 3);
    EXPECT_EQ(adGetData(r, -200), "103");
}

// The room a bulk run reads once agrees with the full check: the folder
// takes exactly that many more records, one by one, before the check
// refuses one.
TEST_F(RecAddTest, FolderRoomIsWhereTheRecordLimitRefuses) {
    const auto limited = [](int32_t n) {
        return propsText({{"max_rec_limit", "1"}, {"max_rec_limit_n", std::to_string(n)}, {"max_rec_limit_text", "full"}});
    };
    // Room is the smaller of the two limits less the present count, and never negative: 10 - 3 =
    // 7, and 12 records under a limit of 10 give 0. A limit that isn't switched on is ignored
    // although its number is set, and an own limit of 2000001 can't lift the general one, so
    // 2000000 - 1999995 = 5.
    struct Case {
        FolderRec folder;
        int32_t room;
    } cases[] = {
        {folderWith(15, 3, limited(10)), 7},
        {folderWith(15, 10, limited(10)), 0},
        {folderWith(15, 12, limited(10)), 0},
        {folderWith(15, 0, propsText({{"max_rec_limit", "0"}, {"max_rec_limit_n", "2"}})), 2000000},
        {folderWith(15, 1999995, limited(2000001)), 5},
        {folderWith(15, 2000003), 0},
        {folderWith(kMain, 0), 0},
        {folderWith(15, 0, propsText({{"root_content_type", "2"}})), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.folder.id) + " " + c.folder.props);
        EXPECT_EQ(adFolderRecordRoom(c.folder), c.room);
        FolderRec f = c.folder;
        const int32_t first = f.recordCount;
        // Both sides of the border are tried. With room 7 and 3 records, a count of 9 must still
        // take one more and a count of 10 must not. With room 0 the first step would be -1 and is
        // skipped.
        for (int32_t added : {c.room - 1, c.room}) {
            if (added < 0) continue;
            f.recordCount = first + added;
            EXPECT_EQ(adCheckFolderRecordLimit(f, 1, -1, -1), added < c.room ? -1 : 0) << added;
        }
        // An own limit shows its text even in a quiet check, so the box has to be emptied before
        // the next case.
        takeMessages();
    }
}

// A run's prepared start gives each record what adInitNewRecord gives it,
// for forms and users of every kind; the form's counters move on the same.
TEST_F(RecAddTest, PreparedStartGivesWhatTheInitialValuesGive) {
    FormRec& kinds = FormsTable[static_cast<size_t>(kindsIndex_)];
    // The same form with a default for the day element and for a stamp:
    // the clock's values win over both.
    const auto withClockDefaults = [&] {
        // The count and both lists are replaced together, since an id and its text belong to each
        // other by position.
        kinds.defaultCount = 4;
        kinds.defaultIds = {4, 8, 5, -250};
        kinds.defaultTexts = {"z", "d", "2000-01-01", "old"};
    };
    // Replacing the whole property string removes the stored counter along with the numbering.
    const auto noCounter = [&] { kinds.elements[6].props = propsText({{"doing", "0"}}); };
    struct Case {
        const char* name;
        int32_t form;
        int32_t user;
        std::function<void()> change;
    } cases[] = {
        {"the kinds form, a user of no owning group", kKinds, 3, [] {}},
        {"an owning group", kKinds, 3, [] { GroupList.items[1].props = propsText({{"owner", "1"}}); }},
        {"defaults of clock fields", kKinds, 2, withClockDefaults},
        {"no numbering", kKinds, 0, noCounter},
        {"no such form", 999, 3, [] {}},
        {"no user", kKinds, -7, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes add up over the cases and are not undone. The owning group stays on from the
        // second case, and the cases after "no numbering" run without numbering as well, so a new
        // case has to be placed with that in mind.
        c.change();
        // Repeats the comparison when the clock's second changes between the two records, because
        // their stamps would then differ rightly. After three repeats the fourth attempt is
        // compared whatever the clock did. Each attempt reads the counter afresh, so the numbers
        // used up by an earlier attempt do no harm.
        for (int attempt = 0;; ++attempt) {
            const std::string counter = uidCounter();
            const std::string before = neNowStampText();
            RecordRec want;
            want.id = 99;
            adInitNewRecord(want, c.form, "", c.user);
            const std::string counted = uidCounter();
            // Puts the counter back to where it stood before the first record, so both ways of
            // starting a record draw the same number. Without this the prepared start would be one
            // ahead and the records could not be equal.
            ParSet(kinds.elements[6].props, "rec_uid", counter);
            const NewRecordStart start(c.form, c.user);
            // A record that held other values before.
            RecordRec got;
            got.id = 99;
            // The old values, one in a field of the form and one in a field it doesn't have, must
            // both vanish: apply replaces the record's fields and doesn't merge into them. The id
            // is set beforehand on both records because they are compared whole.
            got.fieldCount = 2;
            got.fieldIds = {1, 77};
            got.texts = {"old", "old"};
            start.apply(got);
            if (neNowStampText() != before && attempt < 3) continue;  // the clock moved on between the two
            EXPECT_EQ(got, want);
            EXPECT_EQ(uidCounter(), counted);
            // A second record of the same start: the next number.
            RecordRec next;
            // One start serves many records, so the number has to be drawn in apply for each of
            // them. In the first case want and got both hold 1 and this record holds 2.
            start.apply(next);
            if (c.form == kKinds && ParGetNum(kinds.elements[6].props, "doing") == 5) {
                EXPECT_EQ(adGetData(next, 7), std::to_string(std::stoi(counted) + 1));
            } else {
                EXPECT_EQ(adFieldIndex(next, 7), -1);
            }
            break;
        }
    }
}

TEST_F(RecAddTest, UniqueIdsPersistAcrossReopen) {
    const RecordRec first = adAddRecord(kTarget, kKinds, -1, -1, -1, "", 0);
    ASSERT_GT(first.id, 20);
    const RecordRec second = adAddRecord(kTarget, kKinds, -1, -1, -1, "", 0);
    EXPECT_EQ(adGetData(load(first.id), 7), "1");
    EXPECT_EQ(adGetData(load(second.id), 7), "2");
    // Throws away the forms in memory and loads them again, so the counter seen next can only come
    // from the store. If an add raised it in memory alone, the next record would repeat a number
    // already used.
    neClearFormsModel();
    int16_t quiet = -1, keep = -1;
    ASSERT_EQ(neLoadAllFR(quiet, keep), -1);
    // The index is a position in the loaded table and is looked up again after the reload, because
    // uidCounter goes through it.
    kindsIndex_ = frFormIndex(kKinds);
    ASSERT_GE(kindsIndex_, 1);
    EXPECT_EQ(uidCounter(), "2");
    EXPECT_EQ(adGetData(load(adAddRecord(kTarget, kKinds, -1, -1, -1, "", 0).id), 7), "3");
}

TEST_F(RecAddTest, QuietAddWritesRecordFolderAndNotice) {
    TableSheetList.count = 3;
    // Two sheets fit form 3, so the order decides between ids 6 and 7; sheet 5 belongs to another
    // form and must be passed over.
    TableSheetList.texts[0] = propsText({{"ts_id", "5"}, {"ts_form_id", "2"}});
    TableSheetList.texts[1] = propsText({{"ts_id", "6"}, {"ts_form_id", "3"}});
    TableSheetList.texts[2] = propsText({{"ts_id", "7"}, {"ts_form_id", "3"}});
    const RecordRec r = adAddRecord(kTarget, kKinds, -1, -1, 0, "", 0);
    ASSERT_GT(r.id, 20);
    EXPECT_EQ(RecordAdded, -1);
    const FolderRec f = folder(kTarget);
    EXPECT_EQ(f.recordCount, 1);
    EXPECT_EQ(f.recordIds.at(0), r.id);
    EXPECT_EQ(f.tableSheetId, 6) << "the first sheet of the form";
    const RecordRec stored = load(r.id);
    EXPECT_EQ(stored.formId, kKinds);
    EXPECT_EQ(adRecordFolderId(stored), kTarget);
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, "\x08" and "15" would be read as a single escape. The same holds for the other
    // action texts in these tests.
    EXPECT_EQ(notices_, std::vector<std::string>{"0 DONE new_record\x08" "15\x08" + std::to_string(r.id)});
    EXPECT_EQ(views_.calls, std::vector<std::string>{"folder 15 1"}) << "quiet: nothing left or shown";
    EXPECT_EQ(grSheetIndexById(TableSheetList, 7), 2);
    EXPECT_EQ(grSheetIndexById(TableSheetList, 8), -1);
    TableSheetList.texts[1].clear();
    EXPECT_EQ(grSheetIndexById(TableSheetList, 7), -1) << "the search stops at an empty sheet";
}

// With quiet at 0 and the folder shown, the views get the new row and select it before they are
// told of the folder's change. Where there is no list to extend, the folder is opened again on the
// new record instead.
TEST_F(RecAddTest, InteractiveAddShowsTheRecordInTheShownFolder) {
    RootNow = folder(kTarget);
    views_.shownForm = kKinds;
    const RecordRec r = adAddRecord(kTarget, 77, -1, 0, 0, "", 0);
    ASSERT_GT(r.id, 20);
    EXPECT_EQ(r.formId, kKinds) << "an unknown form: the shown one";
    const std::string id = std::to_string(r.id);
    EXPECT_EQ(views_.calls, (std::vector<std::string>{"rows " + id, "show " + id, "folder 15 1",
                                                      "shown " + id}));
    views_.calls.clear();
    views_.withoutList = true;
    const RecordRec again = adAddRecord(kTarget, kKinds, -1, 0, 0, "", 0);
    EXPECT_EQ(views_.calls.at(0), "setRoot 15 " + std::to_string(again.id));
    EXPECT_EQ(views_.calls.at(1), "folder 15 2") << "no second showing after the reopening";
}

// An add or a clone grows the list of the folder held in memory in place.
// Whatever held it (RootNow, the cache, both, neither; the two alike or
// not), afterwards RootNow, the cache and the element read back from the
// file hold the same list, and the views are told the grown folder.
TEST_F(RecAddTest, AddsAndClonesKeepMemoryAndFileAlike) {
    // No records with the ids 1000 to 1039 are stored. Adding only grows the list, so the ids
    // serve to show that the old part stays in place.
    std::vector<int32_t> start;
    for (int32_t i = 0; i < 40; ++i) start.push_back(1000 + i);
    struct Case {
        const char* name;
        bool shown;        // RootNow is the target folder
        bool cached;       // FolderCache holds it before the add
        bool staleCache;   // the cached copy lists other ids than RootNow
    };
    const Case cases[] = {{"shown and cached", true, true, false},
                          {"shown, cache stale", true, true, true},
                          {"shown, not cached", true, false, false},
                          {"cached only", false, true, false},
                          {"read from the file", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stores the folder anew for each case, as the case before left 43 records in it.
        putFolderWithProps(kTarget, kMain, "Target", "", {}, start);
        forgetCaches();
        RootNow = FolderRec{};
        if (c.cached || c.shown) {
            FolderRec f;
            neLoadFolderRaw(kTarget, f);
            if (c.shown) RootNow = f;
            if (!c.cached) {
                forgetCaches();
                // RootNow is set once more after forgetCaches, so the case surely starts with a
                // shown folder and nothing cached.
                RootNow = f;
            }
            if (c.staleCache) {
                FolderRec stale = f;
                // One differing id, 77 in place of 1003, with the count unchanged: a comparison of
                // counts alone would take this stale copy for a current one.
                stale.recordIds[3] = 77;
                neFolderCachePut(stale, false);
            }
        }
        // With room reserved, growing in place keeps the held list's memory:
        // a copy of the list (400 KB at 100,000 records) would not.
        const FolderRec* before = neFolderHeld(kTarget);
        const int32_t* heldIds = nullptr;
        if (before && !c.staleCache) {
            // reserve may itself move the list, so the address is taken afterwards. The list ends
            // at 43 ids, well within 100, so any later change of address means that it was copied
            // or replaced. The const_cast is needed because neFolderHeld hands out a read-only
            // view.
            const_cast<FolderRec*>(before)->recordIds.reserve(100);
            heldIds = before->recordIds.data();
        }
        views_.calls.clear();
        const RecordRec a = adAddRecord(kTarget, kKinds, -1, -1, 0, "", 0);
        ASSERT_GT(a.id, 0);
        // Naming the same record twice makes two clones. The views hear of the folder once per
        // operation, not per record: 40 + 1 = 41 after the add, then 43 after both clones.
        ASSERT_EQ(adCloneRecords({a.id, a.id}, kTarget, -1, -1), -1);
        std::vector<std::string> told;
        for (const std::string& call : views_.calls)
            if (call.rfind("folder", 0) == 0) told.push_back(call);
        EXPECT_EQ(told, (std::vector<std::string>{"folder 15 41", "folder 15 43"}));

        const FolderRec* held = neFolderHeld(kTarget);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->recordCount, 43);
        if (heldIds) EXPECT_EQ(held->recordIds.data(), heldIds) << "the list was copied";
        FolderRec cached;
        neLoadFolderRaw(kTarget, cached);
        if (c.shown) {
            EXPECT_EQ(held, &RootNow);
            // Clears the shown folder so that the next load can't be answered from it and has to
            // show what the cache holds.
            RootNow = FolderRec{};
            FolderRec fromCache;
            neLoadFolderRaw(kTarget, fromCache);
            EXPECT_TRUE(neFoldersEqual(fromCache, cached)) << "the cache follows RootNow";
        }
        // Read last, since folder() drops the caches that the checks above still needed.
        const FolderRec stored = folder(kTarget);
        ASSERT_EQ(stored.recordCount, 43);
        EXPECT_TRUE(neFoldersEqual(stored, cached));
        EXPECT_TRUE(std::equal(start.begin(), start.end(), stored.recordIds.begin()));
        EXPECT_EQ(stored.recordIds[40], a.id);
        EXPECT_GT(stored.recordIds[41], a.id);
        EXPECT_GT(stored.recordIds[42], stored.recordIds[41]);
        EXPECT_EQ(load(stored.recordIds[42]).formId, kKinds);
    }
}

TEST_F(RecAddTest, RefusalsChangeNothing) {
    views_.refuseLeave = true;
    views_.pendingRow = 50;
    // The form must be left before anything is written, so a refusal there returns a record with
    // id 0.
    EXPECT_EQ(adAddRecord(kTarget, kKinds, -1, 0, 0, "", 0).id, 0) << "the pending grid row refused";
    views_.refuseLeave = false;
    views_.pendingRow = 0;

    becomeUser(0);  // Staff: read only by inheritance
    // Cleared first, so that the -1 below is known to come from this refusal.
    AccessRefused = 0;
    EXPECT_EQ(adAddRecord(kTarget, kKinds, -1, -1, 0, "", 0).id, 0);
    EXPECT_EQ(AccessRefused, -1);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"2530/1 Target"});
    // The rights of the user passed in count, not those of the current one: Staff was just
    // refused, and user 3 succeeds with the same folder. A user of -1 stands for the current one.
    EXPECT_EQ(adAddRecord(kTarget, kKinds, 3, -1, 0, "", 0).id > 0, true) << "the given user may";
    becomeUser(2);

    // This folder takes only form 1. Storing it anew also empties its list, dropping the record
    // that user 3 has just added, so the count of 0 at the end speaks for the refusals alone.
    putFolderWithProps(kTarget, kMain, "Target", propsText({{"root_rectype", "1"}}), {}, {});
    forgetCaches();
    EXPECT_EQ(adAddRecord(kTarget, kKinds, -1, -1, 0, "", 0).id, 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"3065/1 Person"});
    EXPECT_EQ(adAddRecord(kMain, kKinds, -1, -1, 0, "", 0).id, 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"557/0 [*]"});
    EXPECT_EQ(folder(kTarget).recordCount, 0);
    // An earlier add in this test succeeded, so 0 shows that a refused add clears the flag and
    // doesn't leave the old value.
    EXPECT_EQ(RecordAdded, 0);
}

TEST_F(RecAddTest, ThroughTheRecordWindow) {
    views_.cancelWindow = true;
    const RecordRec cancelled = adAddRecord(kTarget, kKinds, 3, 0, 0, "", -1);
    EXPECT_EQ(cancelled.id, 0);
    EXPECT_EQ(RecordAdded, 0);
    ASSERT_GE(views_.calls.size(), 1u);
    // The record is written before its window opens. Cancelling returns id 0 and asks the views to
    // drop it; the test's views only note the request, so the record can still be read here to
    // check its maker.
    const int32_t made = folder(kTarget).recordIds.at(0);
    EXPECT_EQ(views_.calls.back(), "drop " + std::to_string(made)) << "its maker drops it";
    EXPECT_EQ(adGetData(load(made), -251), "103") << "made for the given user";

    views_.cancelWindow = false;
    const RecordRec kept = adAddRecord(kTarget, kKinds, 3, 0, 0, "", -1);
    EXPECT_GT(kept.id, made);
    EXPECT_EQ(RecordAdded, -1);
    // The window is given the form's index in the table, not its id.
    EXPECT_EQ(views_.calls.back(), "window " + std::to_string(kindsIndex_) + " " + std::to_string(kept.id));
}

TEST_F(RecAddTest, ClientSendsTheActionAndChangesNothing) {
    netHooks().netMode = [] { return kNetClient; };
    std::vector<std::string> sent;
    netHooks().requestDbAction = [&](const std::string& text) {
        // Returning false stands for a server that did not carry out the action. The add then
        // gives id -1, unlike the 0 of a local refusal, and the clone gives 0.
        sent.push_back(text);
        return false;
    };
    EXPECT_EQ(adAddRecord(kTarget, kKinds, -1, -1, 0, propsText({{"el8", txtEncode("v")}}), 0).id, -1);
    EXPECT_EQ(adCloneRecords({10, 11}, kTarget, -1, 0), 0);
    ASSERT_EQ(sent.size(), 2u);
    // The fields are the action, folder, form, quiet flag and explicit values. In the clone's text
    // the number of records comes first and their ids last, so the reader knows how many to
    // expect.
    EXPECT_EQ(sent[0], "new_record\x08" "15\x08" "3\x08True\x08" + propsText({{"el8", txtEncode("v")}}));
    EXPECT_EQ(sent[1], "clone_recs\x08" "2\x08" "15\x08" "False\x08" "10\x08" "11");
    EXPECT_EQ(folder(kTarget).recordCount, 0);
    EXPECT_TRUE(notices_.empty());
    netHooks().requestDbAction = [](const std::string&) {
        // When the request succeeds, the client doesn't build a record itself: it returns the one
        // left in ServerNewRecord.
        ServerNewRecord.id = 44;
        return true;
    };
    EXPECT_EQ(adAddRecord(kTarget, kKinds, -1, -1, 0, "", 0).id, 44);
    EXPECT_EQ(RecordAdded, -1);
}

TEST_F(RecAddTest, ClonesCopyFilesAndKeepStamps) {
    // A stored file starts with a four-byte type, which marks the element as a file, followed by
    // its content.
    const int32_t file = createEl(Bytes{}.i4(kTypeFileRaw).str("file body").b);
    const int32_t att0 = createEl(Bytes{}.i4(kTypeFileRaw).str("att0").b);
    const int32_t att1 = createEl(Bytes{}.i4(kTypeFileRaw).str("att1").b);
    const std::string fileValue = propsText({{"file_id", std::to_string(file)}, {"file_addedfrom", "/x/a.txt"}});
    const std::string attachments = propsText({{"filen", "2"}, {"file0id", std::to_string(att0)},
                                           {"file1id", std::to_string(att1)}, {"file1size", "4"}});
    putRecord(9, kKinds, kTarget,
              {{8, fileValue}, {-10, attachments}, {7, "5"}, {-200, "101"}, {-250, "2020-01-02 03:04:05"},
               {-199999, "kept"}, {-200000, "dropped"}, {-300000, "100"}, {-1299998, "dropped"}});
    putFolderWithProps(kTarget, kMain, "Target", "", {}, {9});
    // Puts the counter level with the source's number 5, so a clone that copied the number would
    // show 5 and one that drew its own shows 6.
    ParSet(FormsTable[static_cast<size_t>(kindsIndex_)].elements[6].props, "rec_uid", "5");
    forgetCaches();
    RootNow = folder(kTarget);

    // Record 999 doesn't exist. It is skipped without failing the run, and one clone is made.
    ASSERT_EQ(adCloneRecords({9, 999}, kTarget, -1, 0), -1);
    const FolderRec f = folder(kTarget);
    ASSERT_EQ(f.recordCount, 2);
    const int32_t id = f.recordIds[1];
    EXPECT_EQ(LastClonedRecordId, id);
    const RecordRec c = load(id);
    EXPECT_EQ(adGetData(c, 7), "6") << "the next number, not the source's";
    EXPECT_EQ(adGetData(c, -200), "101");
    EXPECT_EQ(adGetData(c, -250), "2020-01-02 03:04:05");
    EXPECT_EQ(adGetData(c, -199999), "kept");
    // These ids mark the edges of a dropped range: -199999 is kept, while -200000 and the two
    // further down are not copied.
    for (int32_t gone : {-200000, -300000, -1299998}) EXPECT_EQ(adFieldIndex(c, gone), -1) << gone;
    const int32_t newFile = ParGetNum(adGetData(c, 8), "file_id");
    // The clone must own its files. With a shared element, deleting the files of one record would
    // take them from the other.
    EXPECT_NE(newFile, file);
    EXPECT_EQ(readEl(newFile), readEl(file));
    const std::string att = adGetData(c, -10);
    EXPECT_EQ(ParGet(att, "filen"), "2");
    EXPECT_EQ(ParGet(att, "file1size"), "4");
    for (int k = 0; k < 2; ++k) {
        const int32_t copy = ParGetNum(att, "file" + std::to_string(k) + "id");
        EXPECT_NE(copy, k == 0 ? att0 : att1);
        EXPECT_EQ(readEl(copy), readEl(k == 0 ? att0 : att1));
    }
    const std::string sid = std::to_string(id);
    EXPECT_EQ(views_.calls, (std::vector<std::string>{"rows " + sid, "folder 15 2", "show " + sid,
                                                      "select " + sid + " " + sid}));

    // Refusals: read-only user, and a folder without room.
    becomeUser(0);
    EXPECT_EQ(adCloneRecords({9}, kTarget, -1, 0), 0);
    EXPECT_EQ(AccessRefused, -1);
    becomeUser(2);
    // The limit equals the two records already there, so one more clone has no room and the list
    // must stay at 2.
    putFolderWithProps(kTarget, kMain, "Target", propsText({{"max_rec_limit", "1"}, {"max_rec_limit_n", "2"}}), {}, {9, id});
    forgetCaches();
    EXPECT_EQ(adCloneRecords({9}, kTarget, -1, 0), 0);
    EXPECT_EQ(folder(kTarget).recordCount, 2);
    EXPECT_EQ(adCloseRecordEditors({9}), -1) << "not held open: nothing to validate";
}

TEST_F(RecAddTest, DeletingAttachmentsAndRecordFiles) {
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(createEl(Bytes{}.i4(kTypeFileRaw).str("f").b));
    std::string att;
    ParSet(att, "filen", "3");
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        ParSet(att, "file" + n + "id", std::to_string(ids[static_cast<size_t>(k)]));
        ParSet(att, "file" + n + "addedfrom", "p" + n);
        ParSet(att, "file" + n + "size", "s" + n);
        ParSet(att, "file" + n + "modified", "m" + n);
    }
    std::string a = att;
    // Removing the first of three moves the others down one place with all their keys: file1
    // becomes file0 and file2 becomes file1. The stored element of the removed file is deleted as
    // well, and those of the others remain.
    adDeleteAttachment(a, 0);
    EXPECT_EQ(ParGet(a, "filen"), "2");
    EXPECT_EQ(ParGetNum(a, "file0id"), ids[1]);
    EXPECT_EQ(ParGet(a, "file1addedfrom"), "p2");
    EXPECT_EQ(ParGet(a, "file1modified"), "m2");
    EXPECT_EQ(ParGet(a, "file2size"), "s2") << "keys beyond filen stay";
    EXPECT_FALSE(neIsFileElement(ids[0]));
    EXPECT_TRUE(neIsFileElement(ids[1]));

    std::string empty = propsText({{"filen", "0"}});
    {
        // A list without files is a fault of the data: logged, no box.
        kzmtest::FakeDbLog log;
        adDeleteAttachment(empty, 0);
        EXPECT_TRUE(takeMessages().empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].category, "error");
        EXPECT_EQ(log.lines()[0].text.rfind("adDeleteAttachment failed: ", 0), 0u) << log.lines()[0].text;
    }

    const int32_t file = createEl(Bytes{}.i4(kTypeFileRaw).str("g").b);
    RecordRec r = makeRecord(9, kTarget, kKinds,
                             {{-10, a}, {8, propsText({{"file_id", std::to_string(file)}, {"file_addedfrom", "/a"}})}});
    // Deletes the single file of field 8 and both files still counted in the attachments, then
    // leaves the record without fields, so nothing in it points to a deleted element.
    adDeleteRecordFiles(r);
    EXPECT_EQ(r.fieldCount, 0);
    forgetCaches();
    for (int32_t gone : {file, ids[1], ids[2]}) EXPECT_FALSE(neIsFileElement(gone)) << gone;

    FolderRec f = folderWith(15, 4);
    // Record 9 is listed twice, and one call takes out just one entry, the later one: {9, 10, 9,
    // 11} becomes {9, 10, 11}. An id that isn't listed leaves the count alone.
    f.recordIds = {9, 10, 9, 11};
    RecordRec nine;
    nine.id = 9;
    adRemoveRecordFromFolder(f, nine);
    EXPECT_EQ(f.recordIds, (std::vector<int32_t>{9, 10, 11}));
    EXPECT_EQ(f.recordCount, 3);
    nine.id = 12;
    adRemoveRecordFromFolder(f, nine);
    EXPECT_EQ(f.recordCount, 3);
}

}  // namespace
}  // namespace kzmtest
