// Moving selected rows, emptying the Recycle Bin, sorting the shown folder,
// the tree selection and the nearest row.
#include "records/gridops.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "access_fixture.h"
#include "core/partext.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/services.h"

namespace kzmtest {
namespace {

// 3 Main {15, 16, 5}: records 10..14; 15 A; 16 B: record 7; 5 Bin (the
// Recycle Bin) {17}: record 6; 17 Old (in the bin).
class GridOpsTest : public AccessDbTest {
protected:
    void SetUp() override {
        AccessDbTest::SetUp();
        putFolderWithProps(kMain, -1, "Main", "", {15, 16, 5}, {10, 11, 12, 13, 14});
        putFolderWithProps(15, kMain, "A", "", {}, {});
        putFolderWithProps(16, kMain, "B", "", {}, {7});
        putFolderWithProps(5, kMain, "Bin", "", {17}, {6});
        putFolderWithProps(17, 5, "Old", "", {}, {});
        putRecord(6, kPerson, 5, {{1, "Binned"}});
        putRecord(7, kPerson, 16, {{1, "Seven"}});
        Head.recycleBinId = 5;
        forgetCaches();
        becomeUser(2);
        RootNow = FolderRec{};
        RootNow = folder(kMain);
    }
    // Folder id as stored (the shown folder stays shown).
    static FolderRec folder(int32_t id) {
        const FolderRec shown = RootNow;
        forgetCaches();
        RootNow = FolderRec{};
        FolderRec f;
        neLoadFolderRaw(id, f);
        RootNow = shown;
        return f;
    }
    static std::vector<int32_t> records(int32_t id) {
        const FolderRec f = folder(id);
        return {f.recordIds.begin(), f.recordIds.begin() + f.recordCount};
    }
};

TEST_F(GridOpsTest, MoveSelectedRecords) {
    views_.selected = {10, 13};
    EXPECT_EQ(adMoveSelectedRecords(kMainGrid, kMain), 0) << "the main folder: the picker, cancelled";
    EXPECT_EQ(views_.calls.front(), "pick 3");
    EXPECT_EQ(adMoveSelectedRecords(kMainGrid, kMain + 0), 0);
    views_.picked = kMain;
    EXPECT_EQ(adMoveSelectedRecords(kMainGrid, 999), 0) << "picked the shown folder: nothing";
    EXPECT_EQ(records(kMain).size(), 5u);

    views_.onlyOne = true;
    views_.currentRecord = 11;
    EXPECT_EQ(adMoveSelectedRecords(kMainGrid, 15), -1);
    EXPECT_EQ(records(15), std::vector<int32_t>{11}) << "only the current record";
    views_.onlyOne = false;
    EXPECT_EQ(views_.calls.back(), "focus 0");

    views_.calls.clear();
    views_.selected = {10, 7};  // a query list: each from its own folder
    EXPECT_EQ(adMoveSelectedRecords(2, 15), -1);
    EXPECT_EQ(records(15), (std::vector<int32_t>{11, 10, 7}));
    EXPECT_TRUE(records(16).empty());
    EXPECT_NE(std::find(views_.calls.begin(), views_.calls.end(), "listRows 2 10 7"), views_.calls.end());
}

TEST_F(GridOpsTest, EmptyRecycleBinWhateverIsShown) {
    box_.expect("551/0", vbNo);
    adEmptyRecycleBin();
    EXPECT_EQ(records(5), std::vector<int32_t>{6});
    std::vector<int32_t> deleted;
    views_.onDelete = [&](const std::vector<int32_t>& ids) { deleted = ids; };
    box_.expect("551/0", vbYes);
    adEmptyRecycleBin();
    EXPECT_EQ(deleted, std::vector<int32_t>{6});
    EXPECT_FALSE(neIsFolderId(17));
    EXPECT_TRUE(neIsFolderId(5));
    EXPECT_TRUE(views_.rootsSet.empty()) << "the bin is not shown";
    RootNow = folder(5);
    box_.expect("551/0", vbYes);
    adEmptyRecycleBin();
    EXPECT_EQ(views_.rootsSet, std::vector<int32_t>{5});
    becomeUser(0);
    adEmptyRecycleBin();
    EXPECT_EQ(views_.rootsSet.size(), 1u) << "full rights only";
}

TEST_F(GridOpsTest, SortTheShownFolder) {
    putFolderWithProps(16, kMain, "B", "", {}, {10, 11, 12});
    RootNow = folder(16);
    views_.isBusy = true;
    adSortCurrentFolder("1;1z", 0);
    EXPECT_TRUE(views_.calls.empty());
    views_.isBusy = false;
    adSortCurrentFolder("1;1z", 0);
    EXPECT_EQ(records(16), (std::vector<int32_t>{12, 11, 10}));
    // The folder's change is told after the rows: the counter names the
    // current record's new place.
    EXPECT_EQ(views_.calls, (std::vector<std::string>{"fill 16 3", "refresh", "folder 16 3"}));
    views_.calls.clear();
    // The view's filter: names other than "Bob" (Name is field 1), selected
    // from the records as stored in the new order.
    views_.filter.formId = kPerson;
    views_.filter.id = -1;
    views_.filter.rules.resize(2);
    ParSet(views_.filter.rules[0].props, "comment", "1");
    views_.filter.rules[1].leftId = 1;
    views_.filter.rules[1].op = -3;
    views_.filter.rules[1].value = "0bob";
    views_.filter.ruleCount = 2;
    adSortCurrentFolder("1;1", -1);
    EXPECT_EQ(records(16), (std::vector<int32_t>{10, 11, 12})) << "saved with a filter too";
    EXPECT_EQ(views_.calls, (std::vector<std::string>{"fillIds 10 12", "refresh", "folder 16 3"}));
    views_.calls.clear();
    adSortCurrentFolder("1;1z", 0);
    EXPECT_EQ(views_.calls, (std::vector<std::string>{"fillIds 12 10", "refresh", "folder 16 3"}));
    RootNow = folder(15);
    views_.calls.clear();
    adSortCurrentFolder("1;1", 0);
    EXPECT_TRUE(views_.calls.empty()) << "fewer than 2 records";
}

TEST_F(GridOpsTest, TreeSelectionAndNearestRow) {
    for (const char* key : {"root16", "rootx", "other", "root", ""}) {
        views_.treeKey = key;
        adOpenTreeSelection();
    }
    EXPECT_EQ(views_.rootsSet, std::vector<int32_t>{16});

    struct Case {
        std::vector<int32_t> rows;
        int32_t row;
        std::string shown;
    } cases[] = {
        {{10, 0, 999, 11}, 2, "show 10"},  // the missing record and the group row do not count
        {{10, 11}, 2, "show 11"},          // the last row was deleted: the one above
        {{0, 999, 11}, 0, "show 11"},      // nothing above: below
        {{12}, 0, "show 12"},
        {{0, 999}, 1, "setRoot 3 0"},      // nothing counts: the folder again
        {{}, 0, "setRoot 3 0"},
    };
    for (const Case& c : cases) {
        views_.rows = c.rows;
        views_.calls.clear();
        adSelectNearestRow(c.row);
        EXPECT_EQ(views_.calls, std::vector<std::string>{c.shown}) << c.row;
    }
}

}  // namespace
}  // namespace kzmtest
