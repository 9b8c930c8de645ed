// Emptying a database for handing it on, on a real database. The records
// are deleted through the views service, as the record deletion command
// does it: the test's views take the id out of its folder and delete the
// element.
#include "records/emptydb.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "access_fixture.h"
#include "core/partext.h"
#include "core/progress.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "records/recadd.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

const std::string kStay = [] {
    std::string s;
    ParSet(s, "debug_save_in_empty", "1");
    return s;
}();

class Progress final : public ProgressService {
  public:
    Progress() { setProgressService(this); }
    ~Progress() override { setProgressService(nullptr); }
    void progress(double percent, const std::string& text, bool) override {
        calls.emplace_back(percent, text);
    }
    std::vector<std::pair<double, std::string>> calls;
};

// 3 Main {15, 16, 5, 4}: records 10 (kept), 11, 12, 13, 14
// 15 A {17, 18}              17 C (marked, empty)
//                            18 D: record 8 (kept)
// 16 B {19}: record 6        19 E (empty)
// 5 Bin: record 9            4 Hidden: record 20
// Forms 1 (Person) and 2 (Item) each get an ID field, counters at 41 and 7.
class EmptyDbTest : public AccessDbTest {
  protected:
    void SetUp() override {
        AccessDbTest::SetUp();
        putFolderWithProps(kMain, -1, "Main", "", {15, 16, 5, kHidden}, {10, 11, 12, 13, 14});
        putFolderWithProps(15, kMain, "A", "", {17, 18}, {});
        putFolderWithProps(17, 15, "C", kStay, {}, {});
        putFolderWithProps(18, 15, "D", "", {}, {8});
        putFolderWithProps(16, kMain, "B", "", {19}, {6});
        putFolderWithProps(19, 16, "E", "", {}, {});
        putFolderWithProps(5, kMain, "Bin", "", {}, {9});
        putRecord(10, kPerson, kMain, {{1, "Ann"}, {kFieldDebugOptions, kStay}});
        putRecord(8, kPerson, 18, {{1, "Kept deep"}, {kFieldDebugOptions, kStay}});
        putRecord(6, kPerson, 16, {{1, "Gone"}});
        putRecord(9, kItem, 5, {{1, "Binned"}});
        Head.recycleBinId = 5;
        addIdField(kPerson, "41");
        addIdField(kItem, "7");
        forgetCaches();
        becomeUser(2);
        views_.onDelete = [](const std::vector<int32_t>& ids) {
            for (int32_t id : ids) {
                FolderRec f;
                neLoadFolderRaw(adRecordFolderId(load(id)), f);
                RecordRec r;
                r.id = id;
                adRemoveRecordFromFolder(f, r);
                neSaveFolder(f.id, f, false);
                f2DeleteEl(id);
            }
        };
    }
    static void addIdField(int32_t form, const std::string& counter) {
        FormRec& f = FormsTable[static_cast<size_t>(frFormIndex(form))];
        f.elements.resize(static_cast<size_t>(f.elementCount));
        f.elements.push_back(makeElement(30, ekLink, "Id", {{"doing", "5"}, {"rec_uid", counter}}));
        // A link of another kind keeps its counter.
        f.elements.push_back(makeElement(31, ekLink, "Ref", {{"doing", "3"}, {"rec_uid", "5"}}));
        f.elementCount = static_cast<int16_t>(f.elements.size());
    }
    static std::string counter(int32_t form, int32_t element) {
        const FormRec& f = FormsTable[static_cast<size_t>(frFormIndex(form))];
        for (const ElementRec& e : f.elements)
            if (e.id == element) return ParGet(e.props, "rec_uid");
        return "?";
    }
    static std::vector<int32_t> records(int32_t id) {
        forgetCaches();
        FolderRec f;
        neLoadFolderRaw(id, f);
        return {f.recordIds.begin(), f.recordIds.begin() + f.recordCount};
    }
    static std::vector<int32_t> subfolders(int32_t id) {
        forgetCaches();
        FolderRec f;
        neLoadFolderRaw(id, f);
        return {f.subfolderIds.begin(), f.subfolderIds.begin() + f.subfolderCount};
    }
    Progress progress_;
};

TEST_F(EmptyDbTest, WhatIsMarkedStaysAndTheRestGoes) {
    adEmptyDatabase();
    forgetCaches();
    // Records: the marked ones stay.
    EXPECT_EQ(records(kMain), std::vector<int32_t>{10});
    EXPECT_EQ(records(18), std::vector<int32_t>{8});
    EXPECT_TRUE(records(5).empty());
    for (int32_t id : {11, 12, 13, 14, 20, 6, 9}) EXPECT_FALSE(neIsElOfType(id, kTypeRecord)) << id;
    for (int32_t id : {10, 8}) EXPECT_TRUE(neIsElOfType(id, kTypeRecord)) << id;
    // Folders: 3 and 5 always, the marked C, and A and D above a kept record
    // and a marked folder; B and E go.
    for (int32_t id : {kMain, 5, 15, 17, 18}) EXPECT_TRUE(neIsFolderId(id)) << id;
    for (int32_t id : {kHidden, 16, 19}) EXPECT_FALSE(neIsFolderId(id)) << id;
    EXPECT_EQ(subfolders(kMain), (std::vector<int32_t>{15, 5}));
    EXPECT_EQ(subfolders(15), (std::vector<int32_t>{17, 18}));
    // Last record first, one deletion per record.
    std::vector<std::string> deletes;
    for (const std::string& c : views_.calls)
        if (c.rfind("delete", 0) == 0) deletes.push_back(c);
    EXPECT_EQ(deletes, (std::vector<std::string>{"delete 14", "delete 13", "delete 12", "delete 11",
                                                 "delete 20", "delete 9", "delete 6"}));
}

TEST_F(EmptyDbTest, CountersRestartOnlyForFormsLeftWithoutRecords) {
    adEmptyDatabase();
    EXPECT_EQ(counter(kPerson, 30), "41") << "Person kept records";
    EXPECT_EQ(counter(kItem, 30), "0");
    EXPECT_EQ(counter(kItem, 31), "5") << "not an ID field";
}

TEST_F(EmptyDbTest, ProgressRisesBelowAHundredAndCloses) {
    adEmptyDatabase();
    ASSERT_GE(progress_.calls.size(), 2u);
    double last = -1;
    for (size_t i = 0; i + 1 < progress_.calls.size(); ++i) {
        EXPECT_EQ(progress_.calls[i].second, "Deleting...");
        EXPECT_LT(progress_.calls[i].first, 100);
        EXPECT_GE(progress_.calls[i].first, last);
        last = progress_.calls[i].first;
    }
    EXPECT_GE(progress_.calls.back().first, 100) << "closed";
}

TEST_F(EmptyDbTest, WithoutTheDeletionCommandRecordsAndTheirFoldersStay) {
    // Until the record deletion is registered, nothing that holds records
    // can go; empty unmarked folders still do.
    views_.onDelete = nullptr;
    adEmptyDatabase();
    forgetCaches();
    EXPECT_EQ(records(kMain), (std::vector<int32_t>{10, 11, 12, 13, 14}));
    EXPECT_TRUE(neIsFolderId(16)) << "B still holds its record";
    EXPECT_FALSE(neIsFolderId(19)) << "an empty unmarked folder still goes";
    EXPECT_EQ(counter(kItem, 30), "7") << "its records are still there";
}

TEST_F(EmptyDbTest, AUserWithoutFullRightsDeletesNoFolder) {
    becomeUser(3);  // Editors: level 2
    views_.onDelete = nullptr;
    putFolderWithProps(16, kMain, "B", "", {19}, {});
    forgetCaches();
    adEmptyDatabase();
    forgetCaches();
    EXPECT_TRUE(neIsFolderId(16));
    EXPECT_TRUE(neIsFolderId(19));
}

}  // namespace
}  // namespace kzmtest
