// The Folder menu for folder, right and layout states, and the Add menu and
// list-view submenu built from the forms and table sheets, over the access
// tests' database (forms 1 Person and 2 Item) with real menus on the main
// surface.
#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "core/partext.h"
#include "dialogs/rights.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "records_fixture.h"
#include "sheets/mainsurface.h"
#include "sheets/tablesheet.h"
#include "ui/controls.h"
#include "views/foldermenu.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

// Checks the routines that show, enable, tick and fill the Folder and Add menus, and the hint for
// an empty folder. The tests put a state into the globals these routines read, such as RootNow,
// Head, FormsTable, TableSheetList and the user's rights, call the routine, and read the result
// back from real Qt actions. SetUp points the main surface at menus owned by the fixture, and
// TearDown unhooks them before they are destroyed. Most tests run a table of cases on the same
// menus, so a row must set again whatever an earlier row may have changed.
class FolderMenuTest : public AccessDbTest {
protected:
    // SetUp names this folder as the Recycle Bin in the head. The test of the bin's hint picks
    // another one.
    static constexpr int32_t kBin = 5;

    void SetUp() override {
        AccessDbTest::SetUp();
        suInitRights();
        frViewStateReset();
        Head.recycleBinId = kBin;
        // Asking for an item that does not exist yet creates it, so these calls alone fill the
        // menu arrays.
        for (int i = 0; i <= 8; ++i) rootAct.Item(i);
        subRoot.Item(0);
        subRoot.Item(1);
        for (int i = 0; i <= 5; ++i) layout2.Item(i);
        addFolder.Item(0);
        addFolder.Item(1);
        line4273 = addMenu.addSeparator();
        listView.setObjectName("mnuListView1");
        MainSurface& s = mainSurface();
        // The surface holds plain pointers to members of this fixture, so they must not outlive
        // it.
        s.mnuRootAct = &rootAct;
        s.mnuSubRoot = &subRoot;
        s.mnuListView1 = &listView;
        s.mnuFolderLayout = &layoutMenu;
        s.mnuFolderLayout2 = &layout2;
        s.mnuLV_TS = &sheets;
        s.mnuAdd = &addMenu;
        s.mnuAddFolder = &addFolder;
        s.mnuLine4273 = line4273;
        s.mnuAddRec2 = &addRec;
        setText(12, {"", "", "", "", "", "Sheet"});
        // The reasons a disabled submenu gives in its tooltip, the first for the list view and the
        // second for the layout.
        setText(kFolderMenuOffText, {"6425/0 no list", "6425/1 no layout"});
        TableSheetList = TextList{};
        // The first two sheets belong to no form (-1) and the third to form 1. Form 2 is left
        // without one, so that building the menus has to make it.
        addSheet(propsText({{"ts_id", "1001"}, {"ts_form_id", "-1"}, {"ts_name", "Plain"}}));
        addSheet(propsText({{"ts_id", "1002"}, {"ts_form_id", "-1"}, {"ts_name", "Icons"}}));
        // Lists two columns, of which element 99 is not in form 1. Building the menus should drop
        // it and leave a column count of 1.
        addSheet(propsText({{"ts_id", "2001"}, {"ts_form_id", "1"}, {"ts_name", "People"}, {"ts_col_n", "2"},
                            {"ts_col_id0", "1"}, {"ts_col_id1", "99"}}));
        // Matches the highest sheet id used above.
        TableSheetList.counter = 2001;
    }
    void TearDown() override {
        // Comes first, while the menus the surface points to still exist.
        mainSurfaceReset();
        frViewStateReset();
        TableSheetList = TextList{};
        RootNow = FolderRec{};
        AccessDbTest::TearDown();
    }
    // Stores at the old count and then raises it. The list is not grown here, so its texts must
    // already have room for the new entry.
    static void addSheet(const std::string& text) { TableSheetList.texts[static_cast<size_t>(TableSheetList.count++)] = text; }
    // Logs in user 0 with exactly these operation rights; {-1}: nobody
    // logged in (every right).
    // The rights of user (0 a "Staff" user, who may read; 3 an "Editors"
    // user, who may change); -1 among them: nobody logged in.
    static void grant(const std::set<int>& rights, int32_t user = 0) {
        // A -1 outweighs any other number in the set, and the rights table is then left as
        // becomeUser made it.
        if (rights.count(-1) != 0) {
            becomeUser(-1);
            return;
        }
        becomeUser(user);
        // Cleared after the user is set, so that nothing but the listed rights remains, whatever
        // the login gave.
        OperationRights.fill(0);
        for (int r : rights) OperationRights[static_cast<size_t>(r)] = 1;
    }
    // The indexes of the shown items of a menu array among 0..last.
    static std::string shownItems(MenuArray& menu, int last) {
        // Writes the indexes as digits side by side, so "0124567" means items 0, 1, 2, 4, 5, 6 and
        // 7. This can be read back only while the indexes have one digit. Reading an item also
        // creates a missing one, so a test of existence has to come before this call.
        std::string out;
        for (int i = 0; i <= last; ++i)
            if (menu.Item(i).isVisible()) out += std::to_string(i);
        return out;
    }
    static std::string tickedItems(MenuArray& menu) {
        std::string out;
        for (int i = 0; i <= 5; ++i)
            if (menu.Item(i).isChecked()) out += std::to_string(i);
        return out;
    }

    // The menus are declared before the arrays that are built on them, as members are constructed
    // in this order and destroyed in reverse. Several arrays share a menu: rootAct and subRoot,
    // and likewise addFolder and addRec.
    QMenu folderMenu, listView, layoutMenu, addMenu;
    MenuArray rootAct{folderMenu}, subRoot{folderMenu}, layout2{layoutMenu}, sheets{listView}, addFolder{addMenu},
        addRec{addMenu};
    // Created by addMenu, which also owns it.
    QAction* line4273 = nullptr;
};

TEST_F(FolderMenuTest, FolderMenuFollowsFolderRightsAndLayout) {
    struct Case {
        const char* what;
        int32_t id;
        int32_t records, subfolders;
        // The layout entries decide the tick: root_layout 2 ticks item 5 and 1 ticks item 4. With
        // 0, root_layout_split picks among the first items: 1 ticks item 1, and the out-of-range 7
        // ends at item 2. With no entries item 0 is ticked.
        std::vector<std::pair<std::string, std::string>> props;
        bool showsPage;
        // Whether the group may edit folders. When it may not, the folder actions, the layout
        // submenu and the subfolder items hide even if nobody is logged in.
        bool p;
        // Single rights open separate parts of the menu: 20 shows items 0, 1, 2, 4 and 5, 21 shows
        // 0 and 7 together with the subfolder items, and 51 shows item 6 alone.
        std::set<int> rights;
        // Expected: shown mnuRootAct items (0..8 but 3), mnuRootAct 7 and 8
        // enabled, list view and layout enabled, layout shown, ticked layout
        // items, mnuSubRoot shown items and item 1 enabled.
        std::string acts;
        // Delete is off for the Recycle Bin itself. Emptying is on there as soon as it holds a
        // record or a subfolder. The list view is off for a form-only layout and, like the layout
        // submenu, for folders that show a page or a calendar.
        bool deleteOn, emptyOn, listViewOn, layoutOn, layoutShown;
        std::string ticks, subShown;
        // Sorting needs at least two subfolders: on with 2, off with 1 or 0.
        bool subSortOn;
    } cases[] = {
        {"nobody logged in", 10, 2, 2, {}, false, true, {-1}, "0124567", true, true, true, true, true, "0", "01", true},
        {"empty Recycle Bin", kBin, 0, 0, {}, false, true, {-1}, "01245678", false, false, true, true, true, "0", "01",
         false},
        {"Recycle Bin holding a record", kBin, 1, 0, {}, false, true, {-1}, "01245678", false, true, true, true, true,
         "0", "01", false},
        {"Recycle Bin holding a folder", kBin, 0, 1, {}, false, true, {-1}, "01245678", false, true, true, true, true,
         "0", "01", false},
        {"form only", 10, 1, 0, {{"root_layout", "2"}}, false, true, {-1}, "0124567", true, true, false, true, true,
         "5", "01", false},
        {"list only", 10, 1, 0, {{"root_layout", "1"}}, false, true, {-1}, "0124567", true, true, true, true, true, "4",
         "01", false},
        {"second arrangement", 10, 1, 0, {{"root_layout", "0"}, {"root_layout_split", "1"}}, false, true, {-1},
         "0124567", true, true, true, true, true, "1", "01", false},
        {"split out of range", 10, 1, 0, {{"root_layout", "0"}, {"root_layout_split", "7"}}, false, true, {-1},
         "0124567", true, true, true, true, true, "2", "01", false},
        {"calendar", 10, 0, 0, {{"root_content_type", "3"}}, true, true, {-1}, "0124567", true, true, false, false,
         true, "0", "01", false},
        {"HTML page", 10, 0, 0, {{"root_content_type", "1.7"}}, true, true, {-1}, "0124567", true, true, false, false,
         true, "0", "01", false},
        {"query results", 10, 0, 0, {{"root_content_type", "2"}}, false, true, {-1}, "0124567", true, true, true, true,
         true, "0", "01", false},
        {"one subfolder", 10, 0, 1, {}, false, true, {-1}, "0124567", true, true, true, true, true, "0", "01", false},
        {"block_root group", 10, 2, 2, {}, false, false, {-1}, "", true, true, true, true, false, "0", "", true},
        {"settings right only", 10, 2, 2, {}, false, true, {20}, "01245", true, true, true, true, true, "0", "", true},
        {"delete right only", 10, 2, 2, {}, false, true, {21}, "07", true, true, true, true, true, "0", "01", true},
        {"clone right only", 10, 2, 2, {}, false, true, {51}, "6", true, true, true, true, true, "0", "", true},
        {"no rights", 10, 2, 2, {}, false, true, {}, "", true, true, true, true, true, "0", "", true},
    };
    for (const Case& c : cases) {
        grant(c.rights);
        GroupMayEditFolders = c.p ? -1 : 0;
        // Starts from an empty record, so nothing of the previous row's folder is left.
        RootNow = FolderRec{};
        RootNow.id = c.id;
        RootNow.recordCount = c.records;
        RootNow.subfolderCount = c.subfolders;
        RootNow.props = propsText(c.props);
        RootNow.viewFlag = c.showsPage ? -1 : 0;
        // Start from the opposite of every state the routine sets.
        for (int i = 0; i <= 8; ++i) {
            rootAct.Item(i).setVisible(i == 3);
            rootAct.Item(i).setEnabled(false);
        }
        frUpdateFolderMenu();
        frUpdateFolderMenu();  // a second call changes nothing
        // Item 3 is the content type's own and is set when the folder opens.
        std::string acts = shownItems(rootAct, 8);
        // The loop above made item 3 visible, so its digit is taken out before comparing:
        // "01234567" becomes "0124567".
        acts.erase(std::remove(acts.begin(), acts.end(), '3'), acts.end());
        EXPECT_EQ(acts, c.acts) << c.what;
        // A hidden action also reads as disabled: enabling is checked on
        // shown items.
        if (rootAct.Item(7).isVisible()) EXPECT_EQ(rootAct.Item(7).isEnabled(), c.deleteOn) << c.what;
        // Looked at for the Recycle Bin alone, since the other rows expect item 8 to be hidden.
        if (c.id == kBin) EXPECT_EQ(rootAct.Item(8).isEnabled(), c.emptyOn) << c.what;
        EXPECT_EQ(listView.menuAction()->isEnabled(), c.listViewOn) << c.what;
        EXPECT_EQ(layoutMenu.menuAction()->isVisible(), c.layoutShown) << c.what;
        if (c.layoutShown) EXPECT_EQ(layoutMenu.menuAction()->isEnabled(), c.layoutOn) << c.what;
        // A submenu turned off says why; one turned on has no such tooltip.
        for (QMenu* sub : {&listView, &layoutMenu})
            if (sub->menuAction()->isVisible()) {
                // One comparison covers both directions: an enabled submenu must have an empty
                // tooltip and a disabled one must not. Qt falls back to an action's text when no
                // tooltip is set, but these menus have no title, so that text is empty as well.
                EXPECT_EQ(sub->menuAction()->toolTip().isEmpty(), sub->menuAction()->isEnabled()) << c.what;
            }
        EXPECT_EQ(tickedItems(layout2), c.ticks) << c.what;
        EXPECT_EQ(shownItems(subRoot, 1), c.subShown) << c.what;
        if (subRoot.Item(1).isVisible()) EXPECT_EQ(subRoot.Item(1).isEnabled(), c.subSortOn) << c.what;
    }
}

TEST_F(FolderMenuTest, EveryFormGetsASheetAndEverySheetAnItem) {
    for (int i = 0; i < 6; ++i) sheets.Item(i);  // left from a larger database
    frSetAddMenus();
    // Has to hold before the checks below read the fourth sheet at index 3.
    ASSERT_EQ(TableSheetList.count, 4) << "form 2 had no sheet";
    EXPECT_EQ(ParGetNum(TableSheetList.texts[3], "ts_form_id"), 2);
    EXPECT_EQ(ParGet(TableSheetList.texts[2], "ts_col_n"), "1") << "the deleted element's column went";
    frSetAddMenus();
    EXPECT_EQ(TableSheetList.count, 4) << "no second default sheet";
    std::vector<std::string> captions;
    // Looks at all six places. The two items left over from the larger database must be gone, or
    // the count would not be 4.
    for (int j = 0; j < 6; ++j)
        if (sheets.Exists(j)) captions.push_back(sheets.Caption(j));
    ASSERT_EQ(captions.size(), 4u);
    EXPECT_EQ(captions[0], "Plain");
    EXPECT_EQ(captions[1], "Icons");
    // A sheet of a form is shown as form name, colon and sheet name, while the two sheets without
    // a form have just their own name.
    EXPECT_EQ(captions[2], "Person: People");
    // The name of the sheet made for form 2 is generated, so the expected caption is put together
    // from the stored text.
    EXPECT_EQ(captions[3], "Item: " + ParGet(TableSheetList.texts[3], "ts_name"));
    // An item carries the whole text of its sheet as data, not its position or id.
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(sheets.Item(j).data().toByteArray().toStdString(), TableSheetList.texts[static_cast<size_t>(j)]);
    // A sheet whose form is gone is named alone.
    TableSheetList.texts[2] = propsText({{"ts_id", "2001"}, {"ts_form_id", "77"}, {"ts_name", "Orphan"}});
    frSetAddMenus();
    EXPECT_EQ(sheets.Caption(2), "Orphan");
}

// Two settings keep a form out of sight in different ways. A hidden form gets no item and the next
// one moves up, so item 0 becomes "Item". A form with hide_add_menu keeps its item and its place,
// but the item is not visible.
TEST_F(FolderMenuTest, AddRecordItemsFollowTheForms) {
    struct Case {
        const char* what;
        int32_t hiddenForm;      // FormsTable position with hidden flag set, 0 none
        int32_t hideAddMenuForm; // position with hide_add_menu 1, 0 none
        std::vector<std::string> captions;  // items 0.. as created
        std::string shown;
    } cases[] = {
        {"both forms", 0, 0, {"Person", "Item"}, "01"},
        {"the first kept but hidden", 0, 1, {"Person", "Item"}, "1"},
        {"a hidden form has no item", 1, 0, {"Item"}, "0"},
    };
    for (const Case& c : cases) {
        for (int f = 1; f <= 2; ++f) {
            FormsTable[static_cast<size_t>(f)].hidden = f == c.hiddenForm ? 1 : 0;
            FormsTable[static_cast<size_t>(f)].props = f == c.hideAddMenuForm ? propsText({{"hide_add_menu", "1"}}) : "";
        }
        // Items are taken away before a row is built, because the routine hides surplus ones and
        // does not remove them. An item from the row before would otherwise be counted in the
        // captions.
        for (int i = 0; i < 5; ++i)
            if (addRec.Exists(i)) addRec.Unload(i);
        frSetAddMenus();
        std::vector<std::string> captions;
        // Stops at the first missing index, so it relies on the items being numbered without gaps.
        for (int i = 0; addRec.Exists(i); ++i) captions.push_back(addRec.Caption(i));
        EXPECT_EQ(captions, c.captions) << c.what;
        EXPECT_EQ(shownItems(addRec, static_cast<int>(captions.size()) - 1), c.shown) << c.what;
        // The data is the form's number, not the item's index: with form 1 hidden, item 0 carries
        // "2".
        EXPECT_EQ(addRec.Item(0).data().toString().toStdString(), c.hiddenForm == 1 ? "2" : "1") << c.what;
    }
    // Five forms, then three: the items of the last two hide.
    addForm(3, "C", {});
    addForm(4, "D", {});
    addForm(5, "E", {});
    FormsTable[1].hidden = 0;
    FormsTable[1].props.clear();
    frSetAddMenus();
    EXPECT_EQ(shownItems(addRec, 4), "01234");
    // With the count lowered from 5 to 3, forms 4 and 5 no longer take part.
    Head.formCount = 3;
    frSetAddMenus();
    // Asked before shownItems, which would create item 4 itself if it were missing.
    EXPECT_TRUE(addRec.Exists(4));
    EXPECT_EQ(shownItems(addRec, 4), "012");
}

// The Add menu shows with right 8 if it has something to offer, a form or a new folder. The folder
// items follow the right to edit folders alone. The separator is hidden in just one case, when the
// folder items would stand there without any form.
TEST_F(FolderMenuTest, AddMenuFollowsRightsAndFolderEditing) {
    struct Case {
        const char* what;
        std::set<int> rights;
        bool p;
        bool noFormShown;
        bool menu, line, addFolder;
    } cases[] = {
        {"everything", {8}, true, false, true, true, true},
        {"without right 8", {}, true, false, false, true, true},
        {"no form shown, folders editable", {8}, true, true, true, false, true},
        {"no form shown, block_root", {8}, false, true, false, true, false},
        {"forms shown, block_root", {8}, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        grant(c.rights);
        GroupMayEditFolders = c.p ? -1 : 0;
        for (int f = 1; f <= 2; ++f)
            FormsTable[static_cast<size_t>(f)].props = c.noFormShown ? propsText({{"hide_add_menu", "1"}}) : "";
        // Shown again for each row, so that the rows without folder editing prove that it is
        // hidden along with item 0.
        addFolder.Item(1).setVisible(true);
        frSetAddMenus();
        EXPECT_EQ(addMenu.menuAction()->isVisible(), c.menu) << c.what;
        EXPECT_EQ(line4273->isVisible(), c.line) << c.what;
        EXPECT_EQ(addFolder.Item(0).isVisible(), c.addFolder) << c.what;
        EXPECT_EQ(addFolder.Item(1).isVisible(), c.addFolder) << c.what;
    }
}

TEST_F(FolderMenuTest, AnEmptyFoldersHintNamesWhatTheUserCanDo) {
    setText(kEmptyFolderText, {"620/0", "620/1 use the Add menu"});
    setText(kEmptyFolderHintText, {"6450/0 no form yet", "6450/1 none offered"});
    struct Case {
        const char* what;
        std::set<int> rights;
        int32_t formCount;
        bool hideAddMenu;  // both forms: hide_add_menu 1
        bool hidden;       // both forms: hidden
        std::string hint;
        // Most rows leave this out and get user 3. The last row names user 0, so its hint differs
        // from the first row's through the user alone.
        int32_t user = 3;  // an editor, who may add records
    } cases[] = {
        {"forms offered", {8}, 2, false, false, "620/1 use the Add menu"},
        {"a new database: no form", {8}, 0, false, false, "6450/0 no form yet"},
        {"every form kept out of the Add menu", {8}, 2, true, false, "6450/1 none offered"},
        {"every form hidden", {8}, 2, false, true, "6450/1 none offered"},
        {"without right 8 the Add menu hides", {}, 2, false, false, "6450/1 none offered"},
        // Right 8, but the user's group may only read the folder.
        {"a user who may only read", {8}, 2, false, false, "6450/1 none offered", 0},
    };
    // With folder editing allowed, the Add menu can be visible just for its folder items. That is
    // why the check below also looks for a form's entry.
    GroupMayEditFolders = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grant(c.rights, c.user);
        Head.formCount = c.formCount;
        for (int f = 1; f <= 2; ++f) {
            FormsTable[static_cast<size_t>(f)].props = c.hideAddMenu ? propsText({{"hide_add_menu", "1"}}) : "";
            FormsTable[static_cast<size_t>(f)].hidden = c.hidden ? 1 : 0;
        }
        // Asked before the menus are rebuilt for this row, so the hint has to come from the forms
        // and rights as they are now, not from items the previous row left.
        EXPECT_EQ(frEmptyFolderHint(), c.hint);
        // The advice to use the Add menu holds exactly when that menu shows a
        // form's entry.
        for (int i = 0; i < 5; ++i)
            if (addRec.Exists(i)) addRec.Unload(i);
        frSetAddMenus();
        bool formEntry = false;
        for (int i = 0; addRec.Exists(i); ++i) formEntry = formEntry || addRec.Item(i).isVisible();
        // The reading user is left out of the comparison: his hint depends on his access to the
        // folder, while the menu items are judged here by right 8 and the forms.
        if (c.user == 3) {
            EXPECT_EQ(c.hint.starts_with("620/1"), addMenu.menuAction()->isVisible() && formEntry);
        }
    }
}

// Records come into the Recycle Bin by being deleted elsewhere: its hint
// and that of a folder below it say so, not that the Add menu adds one.
TEST_F(FolderMenuTest, TheRecycleBinsHintSaysWhereItsRecordsComeFrom) {
    setText(kEmptyFolderText, {"620/0", "620/1 use the Add menu"});
    setText(kRecycleBinHintText, {"7161/0 deleted records"});
    // Folder 4 stands for the bin; a folder deleted into it, below it.
    const int32_t below = createEl(Bytes{}.i4(0x60000001).i4(0).b);
    // Placed under folder 4, so that its hint can be the bin's only by way of its parent.
    putFolder(below, 4, "Deleted folder", {}, {});
    Head.recycleBinId = 4;
    // An editor with right 8 would normally be sent to the Add menu, as the row for folder 3
    // shows. The other two rows therefore differ because of the bin.
    grant({8}, 3);
    GroupMayEditFolders = -1;
    struct Case {
        int32_t folder;
        std::string hint;
    } cases[] = {
        {4, "7161/0 deleted records"},
        {below, "7161/0 deleted records"},
        {3, "620/1 use the Add menu"},
    };
    for (const Case& c : cases) {
        FolderRec shown;
        neLoadFolderRaw(c.folder, shown);
        // The hint looks at the current folder, so the loaded record is made current without
        // opening it.
        RootNow = shown;
        EXPECT_EQ(frEmptyFolderHint(), c.hint) << "folder " << c.folder;
    }
}

// Calls the installed hook directly in place of a real save. Item 1 is hidden beforehand, so its
// return shows that the hook reaches the menu update.
TEST_F(FolderMenuTest, SavingTheCurrentFolderUpdatesItsMenu) {
    frInstallFolderMenu();
    GroupMayEditFolders = -1;
    grant({-1});
    RootNow = FolderRec{};
    RootNow.id = 10;
    rootAct.Item(1).setVisible(false);
    folderHooks().updateFolderMenu();
    EXPECT_TRUE(rootAct.Item(1).isVisible());
    // Takes the hook out again, so that later tests do not update menus through it.
    folderHooksReset();
}

}  // namespace
}  // namespace kzmtest
