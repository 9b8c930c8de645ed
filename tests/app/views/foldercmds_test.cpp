// The folder commands on the commands' test database (see
// commands_fixture.h) with a real folder tree on the main surface: the
// access gate, renaming, the description, icon and colour, cloning, the
// subfolder sort with its number rule and passes, and the expanded folders
// kept in the head and restored.
#include <QColor>
#include <QFileInfo>

#include <cerrno>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "fulldisk.h"
#include "persist/storewatch.h"
#include "core/partext.h"
#include "core/services.h"
#include "dialogs/datepick.h"
#include "dialogs/dlgutil.h"
#include "dialogs/targets.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "records/folderops.h"
#include "sheets/mainsurface.h"
#include "ui/treeview.h"
#include "ui_harness.h"
#include "records/folderops.h"
#include "views/foldercmds.h"
#include "views/foldertree.h"

namespace kzmtest {
namespace {

// Runs the folder commands on a stored database with a live tree attached to the main surface, and
// compares what they leave in the store, in RootNow, in the tree and in the message list. A test
// writes folders, drops the caches, makes one folder current, queues the answers or dialogs the
// command will want, and then calls it. The queueing has to come first, because a command asks for
// its input while it is running. The sort and expansion tests also rebuild the node list, since
// folders written after SetUp are not in the tree until then.
class FolderCommandsTest : public CommandsTest {
protected:
    // The tree is hung on the main surface before lstUpdateList, which fills it. Messages from the
    // setup are taken off at the end, so a test's first takeMessages returns just what its own
    // commands told.
    void SetUp() override {
        CommandsTest::SetUp();
        mainSurface().MainList = &tree;
        // Opening a node lists its subfolders, as in the main window.
        QObject::connect(&tree, &TreeViewCtl::Expand, [](TreeNode node) {
            // Folder nodes have keys such as "root5", and the number in the key is the folder id
            // to expand. Nodes with another key are left alone.
            if (node.Key().starts_with("root")) adTreeExpandFolder(suKeyNumber(node.Key()));
        });
        lstUpdateList();
        takeMessages();
    }
    // The dialog targets are reset because a test may have put in a lambda that captures its own
    // locals by reference, which are gone once the test returns.
    void TearDown() override {
        dialogTargetsReset();
        CommandsTest::TearDown();
    }
    // Makes RootNow folder id as stored (without showing it).
    static void makeCurrent(int32_t id) {
        // The id is cleared before the load, so RootNow does not carry the previous folder's
        // number into it.
        RootNow.id = -1;
        neLoadFolder(id, RootNow, false, true);
    }
    // Reads the folder into a record of its own, so a check on the stored state does not lean on
    // what a command left in RootNow.
    static FolderRec stored(int32_t id) {
        FolderRec f;
        neLoadFolderRaw(id, f);
        return f;
    }
    // Writes parent (under the main folder) with subfolders of these names;
    // gives their ids in list order.
    std::vector<int32_t> parentWith(const std::vector<std::string>& names) {
        // One id more than there are names: the first is the parent's, the rest go to the names in
        // order. Three names take four ids.
        const std::vector<int32_t> ids = makeIds(static_cast<int32_t>(names.size()) + 1);
        const int32_t parent = ids.front();
        const std::vector<int32_t> subs(ids.begin() + 1, ids.end());
        // A folder is written whole, so Main's five usual subfolders and records 10 to 14 are
        // listed again beside the new parent.
        writeFolder(kMain, -1, "Main", "", {kHidden, kWork, kPage, kLocked, kBin, parent}, {10, 11, 12, 13, 14});
        writeFolder(parent, kMain, "Parent", "", subs, {});
        for (size_t i = 0; i < subs.size(); ++i) writeFolder(subs[i], parent, names[i], "", {}, {});
        // The caches go before the parent is made current, so the load sees the folders just
        // written.
        forgetCaches();
        makeCurrent(parent);
        return subs;
    }
    // Opens the node of folder id.
    static void expandNode(int32_t id) {
        // Node numbers start at 1. A folder without a node is passed over silently, so its parent
        // must be opened before it. Opening adds nodes, and the count is read again on each round.
        for (int32_t i = 1; i <= adTreeNodeCount(); ++i)
            if (adTreeNodeKey(i) == adFolderNodeKey(id)) adTreeSetNodeExpanded(i, true);
    }
    // The keys of the tree's nodes in collection order.
    std::vector<std::string> nodeKeys() const {
        std::vector<std::string> keys;
        for (int32_t i = 1; i <= adTreeNodeCount(); ++i) keys.push_back(adTreeNodeKey(i));
        return keys;
    }

    TreeViewCtl tree;
    FakeInputBox input;
};

TEST_F(FolderCommandsTest, EditingNeedsChangeAccess) {
    becomeUser(0);  // Staff: read access on Work
    makeCurrent(kWork);
    EXPECT_FALSE(cmdRenameFolder());
    EXPECT_FALSE(cmdEditFolderDescription());
    cmdChangeFolderIcon();
    cmdChangeFolderColour();
    EXPECT_EQ(cmdCloneFolder(), 0);
    // One refusal for each of the five commands. The empty list of questions below shows that
    // access is checked before the user is asked for a name or a description.
    EXPECT_EQ(takeMessages(), (std::vector<std::string>(5, "2530/1")));
    EXPECT_TRUE(input.asked().empty());
    EXPECT_EQ(stored(kWork).name, "Work");
}

TEST_F(FolderCommandsTest, RenameStoresTheAnswerAsItIsAndUpdatesTheNode) {
    makeCurrent(kWork);
    // Taken from the text table, so the rows compare with the very text the command looks up.
    const std::string refusal = txtGet(kFolderNameMissingText, 0);
    struct Case {
        const char* why;
        bool emptyAllowed;  // F2 on the tree
        std::vector<std::string> answers;  // "" answers nothing; "<cancel>" cancels
        std::string name;
        std::vector<std::string> told;
    } cases[] = {
        {"a new name", false, {"Jobs [1]"}, "Jobs [1]", {}},
        {"cancelled: the name stays", false, {"<cancel>"}, "Jobs [1]", {}},
        {"an empty name is refused and asked again", false, {"", "<cancel>"}, "Jobs [1]", {refusal}},
        {"blanks are refused, then a name taken", false, {"  ", "Jobs [2]"}, "Jobs [2]", {refusal}},
        {"F2 stores an empty name", true, {""}, "", {}},
    };
    // The rows share one folder and build on each other: the cancelled row expects the "Jobs [1]"
    // that the first row stored, so their order matters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The answers of a row are queued in order. The row "" then "<cancel>" gives one refusal,
        // a second question, and then the cancel.
        for (const std::string& a : c.answers) a == "<cancel>" ? input.cancel() : input.answer(a);
        // True is also the result of a cancel, so it does not mean that the name changed. A
        // refused access or a failed write gives false.
        EXPECT_TRUE(cmdRenameFolder(c.emptyAllowed));
        EXPECT_EQ(input.asked().back().prompt, "6452/0") << "the folder's own question, not the shared \"New name:\"";
        EXPECT_EQ(stored(kWork).name, c.name);
        EXPECT_EQ(tree.Node("root5").Text(), c.name);
        EXPECT_EQ(takeMessages(), c.told);
    }
}

// A rename the disk refuses (full): told once in a plain sentence, the
// folder keeps its name in the store, in RootNow and in the tree; with room
// again the same rename is stored.
TEST_F(FolderCommandsTest, ARenameTheDiskRefusesIsToldAndKeepsTheName) {
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    // The destructor lifts the full disk however the test ends; otherwise it would stay in force
    // for the tests that follow.
    struct Room {
        ~Room() { acc::setFullDiskFolder({}); }
    } room;
    makeCurrent(kWork);
    // Far longer than "Work", so storing it needs more room than the old name took.
    const std::string longName(4000, 'n');
    // The canonical path resolves symbolic links, so the folder marked as full is the one the
    // database file really lies in.
    acc::setFullDiskFolder(
        QFileInfo(QFileInfo(QString::fromStdString(path_)).canonicalFilePath()).absolutePath().toStdString());
    input.answer(longName);
    EXPECT_FALSE(cmdRenameFolder());
    EXPECT_EQ(takeMessages(),
              std::vector<std::string>{neChangeFailureText(StoreChangeKind::ChangeFolder, ENOSPC, Head.dbPath)});
    EXPECT_EQ(stored(kWork).name, "Work");
    EXPECT_EQ(RootNow.id, kWork);
    EXPECT_EQ(RootNow.name, "Work");
    EXPECT_EQ(tree.Node("root5").Text(), "Work");
    acc::setFullDiskFolder({});
    // The first attempt used up its answer, so the name is queued again. RootNow is not reloaded
    // in between: the failed rename must have left it fit for a second try.
    input.answer(longName);
    EXPECT_TRUE(cmdRenameFolder());
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(stored(kWork).name, longName);
}

TEST_F(FolderCommandsTest, DescriptionIconAndColour) {
    makeCurrent(kWork);
    // The description has a line break, which must come back unchanged from the "info" entry of
    // the folder's properties.
    input.answer("line 1\r\nline 2");
    EXPECT_TRUE(cmdEditFolderDescription());
    EXPECT_EQ(input.asked().back().prompt, "Enter description for the folder:");
    EXPECT_EQ(ParGet(stored(kWork).props, "info"), "line 1\r\nline 2");

    std::string offered;
    // Stands in for the icon dialog and notes what it was offered. The plain "<ico>root" expected
    // below also shows that the choice of no icon was not allowed.
    dialogTargets().pickIcon = [&](const IconPickRequest& request) {
        offered = request.code + (request.allowNoIcon ? " +none" : "");
        return EditorAnswer{"<ico>star", false};
    };
    cmdChangeFolderIcon();
    EXPECT_EQ(offered, "<ico>root");
    EXPECT_EQ(stored(kWork).icon, "<ico>star");
    EXPECT_EQ(tree.Node("root5").Image(), "<ico>star");

    ScriptedModals modals;
    // The dialog is modal, so the step that drives it is registered before the command opens it.
    modals.expect("ColorPickDialog", [](QWidget& w) {
        auto& d = static_cast<ColorPickDialog&>(w);
        d.setCurrentColor(QColor(0, 0, 255));
        d.accept();
    });
    cmdChangeFolderColour();
    EXPECT_EQ(stored(kWork).backColour, 0xFF0000) << "blue as red + 256 green + 65536 blue";
    // A cancelled picker keeps the colour.
    modals.expect("ColorPickDialog", [](QWidget& w) {
        auto& d = static_cast<ColorPickDialog&>(w);
        d.setCurrentColor(QColor(255, 0, 0));
        d.reject();
    });
    cmdChangeFolderColour();
    EXPECT_EQ(stored(kWork).backColour, 0xFF0000);
    // Shows that both pickers really opened. Without this the cancelled case would also pass if no
    // dialog had appeared, as the colour stays the same either way.
    modals.verifyAllConsumed();
}

TEST_F(FolderCommandsTest, CloneLandsBesideTheFolderAndOpens) {
    // Set before the folder is made current, so the loaded RootNow has the description that the
    // clone should take over.
    setFolderKey(kWork, "info", "about work");
    makeCurrent(kWork);
    input.cancel();
    EXPECT_EQ(cmdCloneFolder(), 0);
    EXPECT_EQ(stored(kMain).subfolderCount, 5) << "cancelled: nothing made";

    input.answer("Work 2");
    // The result is 0 for a clone that was made as well as for a cancel or a refusal, so the
    // checks below look at Main's subfolders instead.
    EXPECT_EQ(cmdCloneFolder(), 0);
    EXPECT_EQ(input.asked().back().prompt, "3950/0 [*]");
    EXPECT_EQ(input.asked().back().defaultText, "Work (copy)") << "the copy is offered a name of its own";
    const FolderRec main = stored(kMain);
    ASSERT_EQ(main.subfolderCount, 6);
    FolderRec clone;
    // The command does not hand back the new id, so the clone is found by its name. If there is
    // none, the record stays empty and the name check fails.
    for (int32_t i = 0; i < main.subfolderCount; ++i)
        if (stored(main.subfolderIds[static_cast<size_t>(i)]).name == "Work 2") clone = stored(main.subfolderIds[static_cast<size_t>(i)]);
    EXPECT_EQ(clone.name, "Work 2");
    EXPECT_EQ(clone.parentId, kMain);
    EXPECT_EQ(ParGet(clone.props, "info"), "about work");
    EXPECT_EQ(clone.subfolderCount, 0);
    EXPECT_EQ(clone.recordCount, 0);
    // Stops here when nothing was opened, since back() on an empty vector is undefined.
    ASSERT_FALSE(views_.rootsSet.empty());
    EXPECT_EQ(views_.rootsSet.back(), clone.id) << "the clone is opened";
}

// The Recycle Bin and a folder inside it are not cloned: one plain sentence
// each, nothing asked or made; the records layer refuses such a template
// too (a network client's request).
TEST_F(FolderCommandsTest, TheRecycleBinAndItsFoldersAreNotCloned) {
    struct Case {
        int32_t folder;
        std::string message;
    } cases[] = {
        {kBin, "9781/7"},
        {kOld, "9781/8 Old"},
    };
    std::vector<std::string> reasons;
    // Fills the text table up to the last line needed. That line gets a [*], which the command
    // replaces with the folder's name, giving "9781/8 Old".
    for (int line = 0; line <= kInBinCloneLine; ++line) reasons.push_back("9781/" + std::to_string(line));
    reasons[kInBinCloneLine] += " [*]";
    setText(kFolderCommandTexts, reasons);
    for (const Case& c : cases) {
        makeCurrent(c.folder);
        takeMessages();
        // Queued although no question is expected: if the command did ask, it would get a name and
        // go on, and the folder counts would show it.
        input.answer("Copy");
        EXPECT_EQ(cmdCloneFolder(), 0);
        EXPECT_EQ(takeMessages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(input.asked().empty()) << "a name was asked for";
        std::string name = "Copy";
        // Calls the records layer directly with the folder as template and Main as target. It
        // answers -1, and the counts of 5 and 1 stay as they were.
        EXPECT_EQ(adNewFolder(kMain, -1, c.folder, name, -1, "<ico>root"), -1);
        EXPECT_EQ(stored(kMain).subfolderCount, 5) << c.folder << ": a folder was made";
        EXPECT_EQ(stored(kBin).subfolderCount, 1) << c.folder << ": a folder was made in the bin";
    }
}

// Numbers decide the order only when more than half of the names are numeric. "10", "9", "x2",
// "100" has three of four and becomes x2, 9, 10, 100. With two of four, "10" stays before "9" as
// text. Equal names are not kept stable when ascending: the two "a" entries end up exchanged, and
// one more swap would put them back, so the number of passes is part of the result.
TEST_F(FolderCommandsTest, SubfolderSortByNameOrNumber) {
    struct Case {
        const char* why;
        std::vector<std::string> names;
        bool ascending;
        std::vector<size_t> order;  // positions of the names before the sort
    } cases[] = {
        {"three of four are numbers: by number", {"10", "9", "x2", "100"}, true, {2, 1, 0, 3}},
        {"two of four are no majority: by text", {"10", "9", "ab", "y"}, true, {0, 1, 2, 3}},
        {"by lower-cased text, ascending", {"b", "A", "c"}, true, {1, 0, 2}},
        {"descending", {"b", "A", "c"}, false, {2, 0, 1}},
        {"equal keys swap on every ascending pass", {"a", "a", "b"}, true, {1, 0, 2}},
        {"equal keys stay on descending passes", {"a", "a", "b"}, false, {2, 0, 1}},
        {"one subfolder: nothing", {"z"}, true, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<int32_t> subs = parentWith(c.names);
        cmdSortSubfolders(c.ascending);
        std::vector<int32_t> expected;
        // Turns positions into ids: the order {1, 0, 2} means subs[1], subs[0], subs[2].
        for (size_t at : c.order) expected.push_back(subs[at]);
        // Only the first subfolderCount entries of the id list are compared.
        EXPECT_EQ(std::vector<int32_t>(RootNow.subfolderIds.begin(), RootNow.subfolderIds.begin() + RootNow.subfolderCount),
                  expected);
    }
}

TEST_F(FolderCommandsTest, SubfolderSortRebuildsTheNodesAndStaysLocal) {
    const std::vector<int32_t> subs = parentWith({"c", "a", "b"});
    lstUpdateList();
    // The parent is opened first, so that its subfolders have nodes to be rebuilt.
    adTreeExpandFolder(RootNow.id);
    cmdSortSubfolders(true);
    std::vector<std::string> subKeys;
    // Walks the tree's nodes on the outside, so the keys are gathered in tree order and not in the
    // order of the ids.
    for (const std::string& key : nodeKeys())
        for (int32_t id : subs)
            if (key == adFolderNodeKey(id)) subKeys.push_back(key);
    EXPECT_EQ(subKeys, (std::vector<std::string>{adFolderNodeKey(subs[1]), adFolderNodeKey(subs[2]),
                                                 adFolderNodeKey(subs[0])}));

    // As a network client the command shows message 1850/2 and sorts nothing: "a" stays first,
    // where a descending sort would have put "c".
    netHooks().netMode = [] { return kNetClient; };
    box_.expect("1850/2", vbOK);
    cmdSortSubfolders(false);
    EXPECT_EQ(RootNow.subfolderIds[0], subs[1]);
}

TEST_F(FolderCommandsTest, ExpandedFoldersAreKeptAndRestoredPassByPass) {
    // Bin > Old > Deep > Deeper: the three upper ones open.
    const std::vector<int32_t> ids = makeIds(2);
    writeFolder(kOld, kBin, "Old", "", {ids[0]}, {40, 41, 42});
    writeFolder(ids[0], kOld, "Deep", "", {ids[1]}, {});
    writeFolder(ids[1], ids[0], "Deeper", "", {}, {});
    forgetCaches();
    lstUpdateList();
    // Opened from the top down, because a folder has a node only after its parent was opened.
    for (int32_t id : {kBin, kOld, ids[0]}) expandNode(id);

    DbHead head;
    cmdSaveExpandedFolders(head);
    ASSERT_EQ(head.expandedCount, 3);
    // Parents come before their subfolders, the order in which they can be opened again.
    EXPECT_EQ(std::vector<int32_t>(head.expanded.begin(), head.expanded.begin() + 3),
              (std::vector<int32_t>{kBin, kOld, ids[0]}));

    // The save wrote into a local head. The restore takes no argument and reads the global one, so
    // the list is copied over.
    Head.expanded = head.expanded;
    Head.expandedCount = head.expandedCount;
    lstUpdateList();
    EXPECT_FALSE(tree.HasNode(adFolderNodeKey(ids[0]))) << "collapsed after the rebuild";
    cmdRestoreExpandedFolders();
    for (int32_t id : {kBin, kOld, ids[0]}) EXPECT_TRUE(tree.Node(adFolderNodeKey(id)).Expanded()) << id;
    // The node of Deeper is back because Deep was opened, but it was closed at the save and stays
    // closed.
    EXPECT_FALSE(tree.Node(adFolderNodeKey(ids[1])).Expanded());
}

TEST_F(FolderCommandsTest, AtMostThirtyTwoExpandedFoldersAreKept) {
    // 40 folders under the main folder, each with a subfolder, all open.
    const std::vector<int32_t> ids = makeIds(80);
    std::vector<int32_t> tops{kHidden, kWork, kPage, kLocked, kBin};
    for (int i = 0; i < 40; ++i) {
        // Ids are used in pairs: folder 3 takes ids[6] and its subfolder ids[7]. The subfolder
        // gives the node something to open.
        const int32_t top = ids[static_cast<size_t>(2 * i)], sub = ids[static_cast<size_t>(2 * i + 1)];
        tops.push_back(top);
        writeFolder(top, kMain, "T" + std::to_string(i), "", {sub}, {});
        writeFolder(sub, top, "S" + std::to_string(i), "", {}, {});
    }
    // Main is written after the loop, when its list of subfolders is complete.
    writeFolder(kMain, -1, "Main", "", tops, {10, 11, 12, 13, 14});
    forgetCaches();
    lstUpdateList();
    std::vector<int32_t> opened;
    for (int i = 0; i < 40; ++i) {
        const int32_t top = ids[static_cast<size_t>(2 * i)];
        expandNode(top);
        opened.push_back(top);
    }

    DbHead head;
    cmdSaveExpandedFolders(head);
    ASSERT_EQ(head.expandedCount, 32);
    // Drops the last eight of the 40, leaving the folders that should have been kept.
    opened.resize(32);
    EXPECT_EQ(std::vector<int32_t>(head.expanded.begin(), head.expanded.begin() + 32), opened)
        << "the first 32 in tree order";
}

}  // namespace
}  // namespace kzmtest
