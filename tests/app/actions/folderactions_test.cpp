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

TEST_F(FolderActions, DeleteRootByWhereTheFolderLies) {
    // The Recycle Bin itself: refused with text 520/0.
    showFolder(kBin);
    EXPECT_EQ(run("delroot"), "0");
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"520/0 [*]"}));
    // An ordinary folder moves into the Recycle Bin.
    showFolder(kOther);
    EXPECT_EQ(run("delroot"), "1");
    EXPECT_EQ(folder(kOther).parentId, kBin);
    // A folder inside the Recycle Bin goes for good after Yes.
    box_.expect("520/2", vbYes);
    showFolder(kBinned);
    EXPECT_EQ(run("delroot"), "1");
    takeMessages();
    // A registered folder command replaces the headless one.
    actionHooks().deleteCurrentFolder = [] { return false; };
    EXPECT_EQ(run("delroot"), "0");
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

TEST_F(FolderActions, NameRootRenamesWithThePendingAnswer) {
    showFolder(kOther);
    EXPECT_EQ(run("nameroot", {"Renamed"}), "1");
    EXPECT_EQ(folder(kOther).name, "Renamed");
    EXPECT_EQ(PendingInputAnswer.count, 0);
    // A user with level 1: "0", and the answer is not left for a later box.
    becomeUser(kStaffUser);
    showFolder(kOther);
    EXPECT_EQ(run("nameroot", {"Again"}), "0");
    EXPECT_EQ(PendingInputAnswer.count, 0);
    EXPECT_EQ(folder(kOther).name, "Renamed");
    takeMessages();
}

TEST_F(FolderActions, SortAndLayoutSteps) {
    std::vector<std::string> steps;
    actionHooks().sortRecords = [&](const std::string& spec) { steps.push_back("sort " + spec); };
    actionHooks().showFolderList = [&](bool on) { steps.push_back(on ? "folders on" : "folders off"); };
    actionHooks().showResultsPane = [&](bool on) { steps.push_back(on ? "pane on" : "pane off"); };
    actionHooks().clearResultsList = [&] { steps.push_back("clear"); };
    actionHooks().arrangeMain = [&] { steps.push_back("arrange"); };
    run("sort", {"1 2"});
    EXPECT_EQ(steps, (std::vector<std::string>{"sort 1 2"}));
    struct Case {
        const char* p0;
        const char* p1;
        std::vector<std::string> steps;
    } cases[] = {
        {"sss", "ccc", {"folders on", "clear", "arrange"}},
        {"hhhh", "sss", {"folders off", "pane on", "arrange"}},
        {"", "hhh", {"pane off", "arrange"}},
        {"SSS", "xyz", {"arrange"}},
    };
    for (const Case& c : cases) {
        steps.clear();
        EXPECT_EQ(run("layout", {c.p0, c.p1}), "0");
        EXPECT_EQ(steps, c.steps) << c.p0 << " " << c.p1;
    }
}

TEST_F(FolderActions, RootLayoutSetsTheLayoutAndSheet) {
    TableSheetList.count = 1;
    TableSheetList.texts[0] = "";
    ParSet(TableSheetList.texts[0], "ts_id", "12");
    std::vector<std::string> clientSheets;
    actionHooks().setClientViewSheet = [&](int32_t folderId, int32_t sheet) {
        clientSheets.push_back(std::to_string(folderId) + " " + std::to_string(sheet));
    };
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
    EXPECT_TRUE(clientSheets.empty());
    netHooks().netMode = [] { return kNetClient; };
    run("root_layout", {"", "12"});
    EXPECT_EQ(clientSheets, (std::vector<std::string>{"5 12"}));
    TableSheetList = TextList{};
}

TEST_F(FolderActions, TopmostTogglesOrForces) {
    struct Case {
        const char* p0;
        int16_t after;
    } cases[] = {{"", -1}, {"", 0}, {"ac1", -1}, {"ac3", 0}, {"ac2", -1}, {"ac2", -1}, {"xyz", -1}, {"ac3", 0}};
    for (const Case& c : cases) {
        run("topmost", {c.p0});
        EXPECT_EQ(HeadlessTopmost, c.after) << c.p0;
    }
    std::vector<std::string> calls;
    actionHooks().setTopmost = [&](bool normal, bool top) {
        calls.push_back(std::string(normal ? "normal" : "-") + (top ? " top" : " -"));
    };
    for (const char* p0 : {"", "ac2", "ac3", "ac4"}) run("topmost", {p0});
    EXPECT_EQ(calls, (std::vector<std::string>{"- -", "- top", "normal -"}));
}

}  // namespace
}  // namespace kzmtest
