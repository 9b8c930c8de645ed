// The folder tree: lazy filling through placeholders, nodes made for new
// and moved folders in list order, folders the user may not see, and
// damaged parent chains.
//
//   3 "Main" (named "Root" by a rebuild)
//   +-- 4 "Hidden" (no access)    +-- 7 "Page"
//   +-- 5 "Work"                  +-- 8 "Locked" (unreadable)
//   |   +-- 6 "Empty"                 +-- 9 "Below"
//
// (plus folders each test adds)
#include <gtest/gtest.h>

#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "records_fixture.h"
#include "records/folderops.h"
#include "views/foldertree.h"
#include "views/rootopen.h"

namespace kzmtest {
namespace {

using Keys = std::vector<std::string>;

TEST_F(TreeTest, RebuildShowsTopFoldersWithPlaceholdersAndNamesTheMainFolderRoot) {
    lstUpdateList();
    EXPECT_EQ(childKeys(""), (Keys{"root4", "root5", "root7", "root8"}));
    // Work has a subfolder: only its placeholder until it is opened.
    EXPECT_EQ(childKeys("root5"), (Keys{"subr5"}));
    EXPECT_EQ(tree.Node("subr5").Text(), "Content");
    EXPECT_EQ(tree.Node("root5").Text(), "Work");
    EXPECT_EQ(tree.Node("root5").Image(), "<ico>root");
    // Locked cannot be read: no placeholder, so nothing below it ever shows.
    EXPECT_TRUE(childKeys("root8").empty());
    EXPECT_EQ(stored(3).name, "Root");
}

// The main folder is written only when its name is not "Root" yet: a
// rebuild of a tree whose main folder has that name writes nothing, whether
// the folder comes from the cache or from the store (each open rebuilds the
// tree), and a main folder renamed since is named back and written.
TEST_F(TreeTest, RebuildWritesTheMainFolderOnlyWhenItsNameIsNotRoot) {
    std::vector<std::string> notices;
    netHooks().netToOther = [&](int32_t, const std::string& cmd, const std::string& text) {
        if (cmd == "DBCH") notices.push_back(text);
    };
    struct Reset {
        ~Reset() { netHooksReset(); }
    } reset;
    lstUpdateList();
    EXPECT_EQ(stored(3).name, "Root");
    EXPECT_EQ(notices.size(), 1u);
    for (bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "main folder cached" : "main folder read from the store");
        if (!cached) forgetCaches();
        notices.clear();
        lstUpdateList();
        EXPECT_TRUE(notices.empty());
        EXPECT_EQ(stored(3).name, "Root");
        EXPECT_EQ(childKeys(""), (Keys{"root4", "root5", "root7", "root8"}));
    }
    FolderRec main = stored(3);
    main.name = "Renamed";
    neSaveFolder(3, main, true);
    forgetCaches();
    notices.clear();
    lstUpdateList();
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(stored(3).name, "Root");
}

std::string key(int32_t id) { return "root" + std::to_string(id); }

TEST_F(TreeTest, ExpandingReplacesThePlaceholderByTheSubfoldersInListOrder) {
    const int32_t zed = addFolder(kWork, "Zed");
    const int32_t amy = addFolder(kWork, "Amy", {}, {}, 0);
    addFolder(amy, "Deep");
    lstUpdateList();
    adTreeExpandFolder(kWork);
    const Keys order{key(amy), "root6", key(zed)};
    EXPECT_EQ(childKeys("root5"), order);
    EXPECT_EQ(childKeys(key(amy)), (Keys{"subr" + std::to_string(amy)}));
    // Expanding again changes nothing.
    adTreeExpandFolder(kWork);
    EXPECT_EQ(childKeys("root5"), order);
}

TEST_F(TreeTest, EnsuringANodeMakesItsAncestorsFirst) {
    const int32_t inner = addFolder(kEmpty, "Inner");
    const int32_t innermost = addFolder(inner, "Innermost");
    lstUpdateList();
    ASSERT_FALSE(tree.HasNode("root6"));
    EXPECT_EQ(adTreeEnsureNode(innermost), -1);
    EXPECT_EQ(childKeys("root5"), (Keys{"root6"}));
    EXPECT_EQ(childKeys("root6"), (Keys{key(inner)}));
    EXPECT_EQ(childKeys(key(inner)), (Keys{key(innermost)}));
    EXPECT_EQ(adFolderTreeHasNode(key(innermost)), -1);
    // A folder already shown answers at once.
    EXPECT_EQ(adTreeEnsureNode(innermost), -1);
}

TEST_F(TreeTest, AFolderPlacedInTheMiddleGoesBeforeTheNextSiblingThatHasANode) {
    const int32_t a = addFolder(kWork, "A");
    const int32_t b = addFolder(kWork, "B");
    lstUpdateList();
    adTreeExpandFolder(kWork);
    // The new folder comes between 6 and A in the list, and a folder hidden
    // from the user between it and A: its node goes before A's.
    std::string hide;
    ParSet(hide, "root_hide_sdk", "1");
    const int32_t hidden = addFolder(kWork, "Hidden", {}, {}, 1, hide);
    const int32_t made = addFolder(kWork, "New", {}, {}, 1);
    EXPECT_EQ(adTreeEnsureNode(made), -1);
    EXPECT_EQ(adTreeEnsureNode(hidden), 0);
    EXPECT_EQ(childKeys("root5"), (Keys{"root6", key(made), key(a), key(b)}));
    // The last of the list is appended.
    const int32_t last = addFolder(kWork, "Last");
    EXPECT_EQ(adTreeEnsureNode(last), -1);
    EXPECT_EQ(childKeys("root5").back(), key(last));
    // At the top level the same.
    const int32_t top = addFolder(kMain, "Top", {}, {}, 1);
    EXPECT_EQ(adTreeEnsureNode(top), -1);
    EXPECT_EQ(childKeys(""), (Keys{"root4", key(top), "root5", "root7", "root8"}));
}

TEST_F(TreeTest, NoNodeBelowAFolderTheUserMayNotRead) {
    lstUpdateList();
    EXPECT_EQ(adTreeEnsureNode(kBelow), 0);
    EXPECT_FALSE(tree.HasNode("root9"));
    adTreeExpandFolder(kLocked);
    EXPECT_FALSE(tree.HasNode("root9"));
    // Neither the main folder nor an id that is no folder gets a node.
    EXPECT_EQ(adTreeEnsureNode(3), 0);
    EXPECT_EQ(adTreeEnsureNode(999), 0);
}

TEST_F(TreeTest, AnEmptyIconCodeBecomesXxxxxxAndIsStored) {
    FolderRec f = stored(kWork);
    f.icon.clear();
    neSaveFolder(kWork, f, true);
    forgetCaches();
    lstUpdateList();
    EXPECT_EQ(tree.Node("root5").Image(), "xxxxxx");
    EXPECT_EQ(stored(kWork).icon, "xxxxxx");
}

TEST_F(TreeTest, ALoopingParentChainEndsWithNoNode) {
    lstUpdateList();
    // 31 and 32 name each other as parent; neither hangs under a node.
    const int32_t one = createEl(std::string(32, ' '));
    const int32_t two = createEl(std::string(32, ' '));
    writeFolder(one, two, "One", "", {two}, {});
    writeFolder(two, one, "Two", "", {one}, {});
    forgetCaches();
    EXPECT_EQ(adTreeEnsureNode(one), 0);
    EXPECT_FALSE(tree.HasNode(key(one)));
    EXPECT_FALSE(tree.HasNode(key(two)));
}

TEST_F(TreeTest, ClearingALargeTreeShowsProgressAndEmptiesIt) {
    for (int i = 0; i < 650; ++i) tree.AddNode("", TreeViewCtl::tvwLast, "k" + std::to_string(i), "n");
    adTreeClear();
    EXPECT_EQ(tree.NodeCount(), 0);
    ASSERT_EQ(progress.calls().size(), 3u);
    EXPECT_EQ(progress.calls()[0].text, txtGet(820, 0));
    EXPECT_NEAR(progress.calls()[0].percent, 50.0 * (1.0 - 351.0 / 650), 0.01);
    EXPECT_GE(progress.calls().back().percent, 100);
    // A small tree shows none.
    tree.AddNode("", TreeViewCtl::tvwLast, "k", "n");
    adTreeClear();
    EXPECT_EQ(progress.calls().size(), 3u);
}

TEST_F(TreeTest, NodeAccessForTheFolderCommands) {
    lstUpdateList();
    EXPECT_TRUE(adTreeSelectFolder(kWork));
    EXPECT_EQ(adTreeSelectedKey(), "root5");
    EXPECT_TRUE(tree.DropHighlight() == tree.Node("root5"));
    EXPECT_FALSE(adTreeSelectFolder(kEmpty));
    EXPECT_EQ(adTreeSelectedKey(), "root5");
    EXPECT_TRUE(adTreeSetFolderNode(kWork, "Renamed", "<ico>x"));
    EXPECT_EQ(tree.Node("root5").Text(), "Renamed");
    EXPECT_EQ(tree.Node("root5").SelectedImage(), "<ico>x");
    const int at = tree.Node("root5").Index();
    EXPECT_EQ(adTreeNodeKey(at), "root5");
    EXPECT_FALSE(adTreeNodeExpanded(at));
    adTreeSetNodeExpanded(at, true);
    EXPECT_TRUE(adTreeNodeExpanded(at));
    EXPECT_EQ(adTreeNodeCount(), tree.NodeCount());
    EXPECT_TRUE(adTreeRemoveNode(kWork));
    EXPECT_FALSE(tree.HasNode("subr5"));
    EXPECT_FALSE(adTreeRemoveNode(kWork));
}

TEST_F(TreeTest, FoldersMadeMovedAndDeletedThroughTheRecordsLayerFollowInTheTree) {
    becomeUser(2);
    lstUpdateList();
    // Made inside the collapsed Work: Work is expanded and shows both.
    std::string name = "Made";
    const int32_t made = adNewFolder(kWork, -1, 0, name, -1, "<ico>root");
    ASSERT_GT(made, 0);
    EXPECT_EQ(childKeys("root5"), (Keys{"root6", key(made)}));
    // Moved to the top, before Work: its node follows.
    EXPECT_EQ(adMoveFolder(made, kMain, 1, -1), -1);
    EXPECT_FALSE(tree.Node(key(made)).Parent());
    EXPECT_EQ(childKeys(""), (Keys{"root4", key(made), "root5", "root7", "root8"}));
    // Deleted (it is empty): its node goes.
    EXPECT_EQ(adDeleteFolder(made), -1);
    EXPECT_FALSE(tree.HasNode(key(made)));
    // The shown folder's node is selected through the service.
    RootNow = stored(kWork);
    frSelectRootNode();
    EXPECT_EQ(adTreeSelectedKey(), "root5");
}

}  // namespace
}  // namespace kzmtest
