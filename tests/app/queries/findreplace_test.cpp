// Replace over records on a real database: what fdReplaceRecords stores is
// what the record-by-record way stores (load, the edit gate, save with the
// compare against the cached copy), stamps included; a copy the record cache
// held shows the new values and records the run read once stay out of the
// cache; the views hear of every saved record; records the user may not
// change, and records whose edit another user holds, are passed over and not
// counted; a record held for editing here keeps to its edit.
#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "core/idmap.h"
#include "persist/editlocks.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/findsearch.h"
#include "records/bulkwrite.h"
#include "records/recaccess.h"
#include "records_db.h"

namespace kzmtest {
namespace {

constexpr int32_t kUser = 100;
constexpr int32_t kOtherUser = 555;

FindSettings settingsFor(const std::string& text) {
    FindSettings s;
    s.options.codePage = codecCodePage();
    s.terms = fdSplitTerms(text, s.options.codePage);
    s.folderId = 3;
    // Field 1: Name of the people, Title of the items.
    s.fieldId = 1;
    return s;
}

// The record-by-record way: each record's access asked, the record loaded,
// its values set through the edit gate and saved with the compare against
// its cached copy.
int32_t replaceOneByOne(const std::vector<int32_t>& ids, const FindSettings& settings, const std::string& by) {
    FindPlans plans(settings.fieldId);
    BulkWrite bulk;
    for (const int32_t id : ids) {
        if (adRecordAccessById(id, 0, -1) < kAccessChange) continue;
        RecordRec record;
        neLoadAdRec(id, record, false, false);
        if (RecordLoadFailed || adRecordUnavailable(record) != 0) continue;
        if (fdReplaceInRecord(record, settings, by, plans) == 0) continue;
        neSaveRecord(record, false, false);
        bulk.recordWritten();
    }
    bulk.commit();
    return bulk.written();
}

// Every stored field of a record (read from the file), the change time
// replaced by a mark of its form: two runs a second apart stamp other times.
std::map<int32_t, std::string> storedFields(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, true, true);
    std::map<int32_t, std::string> out;
    for (int16_t k = 0; k < r.fieldCount; ++k) out[r.fieldIds[static_cast<size_t>(k)]] = r.texts[static_cast<size_t>(k)];
    out[0] = "folder " + std::to_string(r.folderId) + " form " + std::to_string(r.formId);
    if (auto it = out.find(kFieldChangeTime); it != out.end())
        it->second = it->second.size() == 19 && it->second[4] == '-' && it->second[13] == ':' ? "<time>" : it->second;
    return out;
}

class FindReplaceDb : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        logInOnlyUser(kUser, 9, 3);
    }
    void TearDown() override {
        EditLockTable = EditLockTableRec{};
        netHooksReset();
        recordHooksReset();
        RecordsDbTest::TearDown();
    }

    // The records the replace runs over: Person 10 without stamps, Person
    // 11 with stamps and the edit-user field set, Person 12 without a hit,
    // Item 13 and Item 14 (the one the cache holds when the run starts),
    // and Person 20 in the folder the user may not read.
    void putRecords() {
        putFolder(kMain, -1, "Main", {kHidden}, {10, 11, 12, 13, 14});
        putRecord(10, kPerson, kMain, {{1, "alpha one"}, {5, "2024-01-14"}});
        putRecord(11, kPerson, kMain,
                  {{1, "two alpha"}, {kFieldChangeUser, "7"}, {kFieldChangeTime, "2020-01-01 00:00:00"},
                   {kFieldEditUser, "7"}});
        putRecord(12, kPerson, kMain, {{1, "Cy"}});
        putRecord(13, kItem, kMain, {{1, "alpha x"}, {2, "2"}});
        putRecord(14, kItem, kMain, {{1, "y alpha"}, {2, "3"}});
        putRecord(20, kPerson, kHidden, {{1, "alpha hidden"}});
        forgetCaches();
        RecordRec cached;
        neLoadAdRec(14, cached, false, false);
    }

    const std::vector<int32_t> ids_ = {10, 11, 12, 13, 14, 20};
};

TEST_F(FindReplaceDb, StoresWhatTheRecordByRecordWayStores) {
    const FindSettings settings = settingsFor("alpha");
    // A local session (the run tests rights and locks itself) and a server
    // (every record through the edit gate) store the same.
    for (const int mode : {kNetLocal, kNetServer}) {
        SCOPED_TRACE(mode);
        putRecords();
        const int32_t expectedCount = replaceOneByOne(ids_, settings, "omega");
        std::map<int32_t, std::map<int32_t, std::string>> expected;
        for (const int32_t id : ids_) expected[id] = storedFields(id);
        EXPECT_EQ(expectedCount, 4);
        EXPECT_EQ(expected[10][1], "omega one");
        EXPECT_EQ(expected[11][kFieldChangeUser], std::to_string(kUser));
        EXPECT_EQ(expected[11][kFieldEditUser], "");
        EXPECT_EQ(expected[12].count(kFieldChangeUser), 0u);

        putRecords();
        netHooks().netMode = [mode] { return mode; };
        std::vector<std::pair<int32_t, std::string>> heard;
        recordHooks().recordChanged = [&heard](const RecordRec& r, bool) { heard.emplace_back(r.id, adGetData(r, 1)); };
        std::vector<int32_t> saved;
        const int32_t count =
            fdReplaceRecords(ids_, settings, "omega", [&saved](const RecordRec& r) { saved.push_back(r.id); });
        recordHooksReset();
        netHooksReset();

        EXPECT_EQ(count, expectedCount);
        EXPECT_EQ(saved, (std::vector<int32_t>{10, 11, 13, 14}));
        EXPECT_EQ(heard, (std::vector<std::pair<int32_t, std::string>>{
                             {10, "omega one"}, {11, "two omega"}, {13, "omega x"}, {14, "y omega"}}));
        // The cached copy shows the new value; records read once are not
        // cached; no edit is left behind.
        EXPECT_EQ(adGetData(load(14), 1), "y omega");
        EXPECT_GE(txtIdMapGet(CacheSlotMap, 14), 0);
        if (mode == kNetLocal)
            for (const int32_t id : {10, 11, 12, 13}) EXPECT_LT(txtIdMapGet(CacheSlotMap, id), 0) << id;
        EXPECT_EQ(EditLockTable.ownList.find_first_not_of(' '), std::string::npos) << EditLockTable.ownList;
        EXPECT_TRUE(EditLockTable.busy.empty());
        for (const int32_t id : ids_) EXPECT_EQ(storedFields(id), expected[id]) << "record " << id;
    }
}

TEST_F(FindReplaceDb, PassesOverRecordsLockedByOthersOrWithoutRights) {
    const FindSettings settings = settingsFor("alpha");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<int32_t> changed;  // of 10, 11, 13, 14
    };
    const Case cases[] = {
        {"another user holds 11's edit", [] { neLockRecord(kOtherUser, 11, 4); }, {10, 13, 14}},
        {"a group that may only read", [] { logInOnlyUser(kUser, 7, 1); }, {}},
        {"10 owned by the user, 11 restricted to read for the group",
         [this] {
             logInOnlyUser(kUser, 8, 2);
             putRecord(10, kPerson, kMain, {{1, "alpha one"}, {-200, std::to_string(kUser)}, {-201, "1"}});
             putRecord(11, kPerson, kMain, {{1, "two alpha"}, {-201, "1"}, {-100008, "1"}});
             forgetCaches();
         },
         {10, 13, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logInOnlyUser(kUser, 9, 3);
        EditLockTable = EditLockTableRec{};
        putRecords();
        c.arrange();
        std::map<int32_t, std::map<int32_t, std::string>> before;
        for (const int32_t id : ids_) before[id] = storedFields(id);
        const int32_t count = fdReplaceRecords(ids_, settings, "omega", nullptr);
        EXPECT_EQ(count, static_cast<int32_t>(c.changed.size()));
        for (const int32_t id : {10, 11, 13, 14}) {
            const bool changed = std::find(c.changed.begin(), c.changed.end(), id) != c.changed.end();
            const std::map<int32_t, std::string> now = storedFields(id);
            EXPECT_EQ(now != before[id], changed) << "record " << id;
            EXPECT_EQ(now.at(1).find("alpha") == std::string::npos, changed) << "record " << id;
        }
        // A lock another holds stays as it was.
        for (const BusyRecord& b : EditLockTable.busy) EXPECT_EQ(b.userId, kOtherUser);
    }
}

TEST_F(FindReplaceDb, ARecordHeldForEditingHereGoesThroughItsEdit) {
    putRecords();
    // A script took 11's edit and has not saved it: the run's save ends
    // that edit (lock and list) and writes the record, as a save does.
    RecordRec held = load(11);
    ASSERT_NE(adSetData(held, 5, "2024-02-02", -1), 0);
    ASSERT_TRUE(neIsRecordEditedHere(11));
    neLockRecord(kUser, 11, 0);
    const int32_t count = fdReplaceRecords(ids_, settingsFor("alpha"), "omega", nullptr);
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(neIsRecordEditedHere(11));
    EXPECT_EQ(neRecordLockUser(11), -1);
    EXPECT_EQ(storedFields(11).at(1), "two omega");
}

// A number field takes a replacement as a user types numbers into it: the
// locale's group separator is read as such ("2,500" is 2500 in English), and
// a text the field cannot take ("1,5" in English) leaves the value as it was.
TEST_F(FindReplaceDb, ANumberMadeByAReplacementIsReadAsATypedNumber) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    putRecords();
    struct Case {
        const char* find;
        const char* by;
        int32_t id;
        const char* stored;
    };
    const Case cases[] = {
        {"2", "2,500", 13, "2500"},  // the group separator read, not cut at the comma
        {"3", "1,5", 14, "3"},       // no number in English: the value stays
    };
    for (const Case& c : cases) {
        FindSettings settings = settingsFor(c.find);
        settings.fieldId = 2;  // the items' Qty
        replaceOneByOne({c.id}, settings, c.by);
        EXPECT_EQ(storedFields(c.id).at(2), c.stored) << c.find << " -> " << c.by;
    }
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace kzmtest
