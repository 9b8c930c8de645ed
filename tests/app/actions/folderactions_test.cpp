// The folder and view actions through the dispatcher on the test database
// (see actrecs_fixture.h), with the views service and window hooks faked.
#include "actions/folderactions.h"

#include <gtest/gtest.h>

#include "actrecs_fixture.h"
#include "core/partext.h"
#include "persist/folders.h"
#include "persist/nethooks.h"

namespace kzmtest {
namespace {

class FolderActions : public ActionsDbTest {
protected:
    void SetUp() override {
        ActionsDbTest::SetUp();
        becomeUser(kAdminUser);
    }
    static FolderRec folder(int32_t id) {
        FolderRec f;
        neLoadFolderRaw(id, f);
        return f;
    }
};

TEST_F(FolderActions, OpenAFolderOrTheCurrentOne) {
    run("selroot", {std::to_string(kOther)});
    run("selroot", {"99"});
    EXPECT_EQ(views_.rootsSet, (std::vector<int32_t>{kOther, kMain}));
}

TEST_F(FolderActions, AddRootNamesPlacesAndRefuses) {
    FakeInputBox input;
    // No parent named: a sibling of the current folder.
    showFolder(kOther);
    const std::string id = run("addroot", {"99", "New one", ""});
    ASSERT_GT(std::stoi(id), 0);
    EXPECT_EQ(folder(std::stoi(id)).parentId, kMain);
    EXPECT_EQ(folder(std::stoi(id)).name, "New one");
    // A parent named: under it.
    const std::string under = run("addroot", {std::to_string(kOther), "Inner", ""});
    EXPECT_EQ(folder(std::stoi(under)).parentId, kOther);
    // An empty name is asked; a cancelled box makes nothing.
    input.cancel();
    const int32_t subfolders = folder(kOther).subfolderCount;
    EXPECT_EQ(run("addroot", {std::to_string(kOther), "", ""}), "0");
    EXPECT_EQ(folder(kOther).subfolderCount, subfolders);
    input.answer("Asked");
    const std::string asked = run("addroot", {std::to_string(kOther), "", ""});
    EXPECT_EQ(folder(std::stoi(asked)).name, "Asked");
    // A user who may only read the parent is refused: -1.
    becomeUser(kStaffUser);
    EXPECT_EQ(run("addroot", {std::to_string(kMain), "No", ""}), "-1");
    takeMessages();
}

TEST_F(FolderActions, MoveRootUnderAFolder) {
    showFolder(kBinned);
    EXPECT_EQ(run("moveroot", {std::to_string(kOther)}), "1");
    EXPECT_EQ(folder(kBinned).parentId, kOther);
    // No folder named: the current folder itself, so nothing moves, no picker.
    views_.calls.clear();
    showFolder(kBinned);
    EXPECT_EQ(run("moveroot", {"99"}), "0");
    EXPECT_EQ(folder(kBinned).parentId, kOther);
    for (const auto& c : views_.calls) EXPECT_NE(c.rfind("pick", 0), 0u) << c;
}

TEST_F(FolderActions, RootLayoutSetsTheLayoutAndSheet) {
    TableSheetList.count = 1;
    TableSheetList.texts[0] = "";
    ParSet(TableSheetList.texts[0], "ts_id", "12");
    ClientViewSettings.clear();
    struct Case {
        const char* p0;
        const char* p1;
        bool reopened;
        const char* layout;
        int32_t sheet;
    } cases[] = {
        {"1", "", true, "0", -2},
        {"3x", "", true, "2", -2},
        {"0", "", false, "", -2},
        {"a", "99", false, "", -2},
        {"", "12", true, "", 12},
    };
    for (const Case& c : cases) {
        RootNow = FolderRec{};
        showFolder(kOther);
        views_.rootsSet.clear();
        run("root_layout", {c.p0, c.p1});
        EXPECT_EQ(!views_.rootsSet.empty(), c.reopened) << c.p0 << " " << c.p1;
        EXPECT_EQ(ParGet(RootNow.props, "root_layout"), c.layout) << c.p0 << " " << c.p1;
        EXPECT_EQ(RootNow.tableSheetId, c.sheet) << c.p0 << " " << c.p1;
    }
    // Only a network client keeps its own choice, by folder (the views
    // read it when they open the folder).
    EXPECT_EQ(ClientViewSettings, "");
    netHooks().netMode = [] { return kNetClient; };
    run("root_layout", {"", "12"});
    EXPECT_EQ(ParGet(ClientViewSettings, "root_vs" + std::to_string(kOther)), "12");
    EXPECT_EQ(views_.rootsSet.back(), kOther);
    ClientViewSettings.clear();
    TableSheetList = TextList{};
}

}  // namespace
}  // namespace kzmtest
