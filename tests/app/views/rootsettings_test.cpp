// A folder's own settings as tables: the sheet chosen (forms, fallbacks, a
// client's own choice), the tool bar inherited along the parent chain, the
// layout flags, when the folder action runs, and the user-operation menu
// on the main window and a record window.
#include <QAction>
#include <QMenu>

#include <functional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "views/rootsettings.h"
#include "views/viewstate.h"
#include "views_fixture.h"

namespace kzmtest {
namespace {

class RootSettingsTest : public FolderViewTest {
protected:
    // Builds a sheet as property text with the two entries the choice depends on, its own id and
    // the id of its form.
    static std::string sheet(int32_t id, int32_t formId) {
        std::string s;
        ParSet(s, "ts_id", std::to_string(id));
        ParSet(s, "ts_form_id", std::to_string(formId));
        return s;
    }
    // A bar with one button, whose caption tells the tests which bar they were given.
    static ToolbarRec bar(const std::string& caption) {
        ToolbarRec b;
        b.count = 1;
        b.buttons[0].caption = caption;
        b.buttons[0].action = "x";
        return b;
    }
};

TEST_F(RootSettingsTest, SheetOfAFolder) {
    // A second sheet of form 1, after the first in table order.
    TableSheetList.texts[3] = sheet(2002, kPerson);
    // The count has to grow along with the new entry in slot 3, so that the sheet is part of the
    // table.
    TableSheetList.count = 4;
    struct Case {
        const char* name;
        // Holds either kind of number: a form's id, which stands for that form's first sheet, or
        // the id of a sheet itself. A new folder has -2.
        int32_t sheetId;
        bool client;
        std::string clientChoice;  // "root_vs5"
        bool without1001;
        // frRootSheet also writes its choice back into the folder. This is the id expected there,
        // which can differ from the sheet returned.
        int32_t idAfter;
        int32_t returned;          // ts_id of the returned sheet
    };
    // In the last row sheet 5555 does not exist, so the folder is set to 1001; as that is missing
    // too, the text in slot 0, sheet 3000, is returned.
    const std::vector<Case> cases = {
        {"a new folder", -2, false, "", false, 1001, 1001},
        {"a form's first sheet", kPerson, false, "", false, kFormSheet, kFormSheet},
        {"a form without sheets: slot 0", kItem, false, "", false, 1001, 1001},
        {"a sheet id", 1002, false, "", false, 1002, 1002},
        {"a sheet that is gone", 5555, false, "", false, 1001, 1001},
        {"a client's own choice wins", kFormSheet, true, "1002", false, 1002, 1002},
        {"a client's choice of a sheet that is gone", kFormSheet, true, "7777", false, 1001, 1001},
        {"a local program ignores client choices", kFormSheet, false, "1002", false, kFormSheet, kFormSheet},
        {"without 1001 slot 0 is used", 5555, false, "", true, 1001, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is global, so slot 0 is kept and put back at the end of the turn; the
        // following cases need sheet 1001 there.
        const std::string slot0 = TableSheetList.texts[0];
        if (c.without1001) TableSheetList.texts[0] = sheet(3000, -1);
        netHooks().netMode = [&c] { return c.client ? kNetClient : kNetLocal; };
        // Cleared on each turn, or the choice of one case would still apply in the next.
        ClientViewSettings.clear();
        // The key ends in the folder's id: root_vs5 is the client's choice for folder 5, which is
        // kWork.
        if (!c.clientChoice.empty()) ParSet(ClientViewSettings, "root_vs5", c.clientChoice);
        FolderRec folder;
        folder.id = kWork;
        folder.tableSheetId = c.sheetId;
        const std::string got = frRootSheet(folder);
        EXPECT_EQ(folder.tableSheetId, c.idAfter);
        EXPECT_EQ(ParGetNum(got, "ts_id"), c.returned);
        TableSheetList.texts[0] = slot0;
    }
    netHooksReset();
}

// A table without the built-in list 1001 (slot 0 another form's sheet):
// a folder takes the first sheet of its first record's form, so that its
// element columns show the records' values; without such a sheet, slot 0.
TEST_F(RootSettingsTest, SheetWithoutTheBuiltInListFollowsTheRecords) {
    const std::string slot0 = TableSheetList.texts[0];
    // The form is one that none of the records below has, so sheet 3000 can be reached as slot 0
    // but not through a record.
    TableSheetList.texts[0] = sheet(3000, kItem + 40);  // a sheet of another form
    struct Case {
        const char* name;
        int32_t sheetId;
        std::vector<int32_t> records;
        // 1001 is written to the folder even where no such sheet exists and slot 0 is returned in
        // its place.
        int32_t idAfter;
        int32_t returned;
    };
    // The first record decides: 15 is of form 1, whose first sheet is kFormSheet. Records 13 and
    // 14 have a form without a sheet, and 777 cannot be found, so both cases end at slot 0.
    const std::vector<Case> cases = {
        {"a new folder of form 1's records", -2, {15, 16}, kFormSheet, kFormSheet},
        {"a gone sheet, form 1's records", 5555, {17}, kFormSheet, kFormSheet},
        {"records of a form without a sheet", -2, {13, 14}, 1001, 3000},
        {"no records", -2, {}, 1001, 3000},
        {"a record that is gone", -2, {777}, 1001, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderRec folder;
        folder.id = kWork;
        folder.tableSheetId = c.sheetId;
        folder.recordIds = c.records;
        // The count is kept apart from the list and has to agree with it.
        folder.recordCount = static_cast<int32_t>(c.records.size());
        const std::string got = frRootSheet(folder);
        EXPECT_EQ(folder.tableSheetId, c.idAfter);
        EXPECT_EQ(ParGetNum(got, "ts_id"), c.returned);
    }
    TableSheetList.texts[0] = slot0;
}

TEST_F(RootSettingsTest, ToolbarAlongTheParentChain) {
    const std::string own = glToolbarToText(bar("Top"));
    // Writes the switch, and the bar if one is given. With 1 a folder uses its own bar, with 2 it
    // asks its parent, and any other value ends the search without a bar.
    auto show = [](const std::string& v, const std::string& text = {}) {
        std::string p;
        ParSet(p, "root_toolbar_show", v);
        if (!text.empty()) ParSet(p, "root_toolbar", text);
        return p;
    };
    struct Case {
        const char* name;
        std::string work, empty, below;  // properties of 5, 6 and 9 (6 under 5, 9 under 6)
        // The parents vary by case so that a loop can be built.
        int32_t emptyParent, belowParent;
        int32_t folder;
        // The folder whose bar is used, or 0 when there is none.
        int32_t owner;
    };
    // In the second row the search starts at 9, goes on to 6 and finds the bar at 5. In the last
    // row 6 and 9 are each other's parent, so 5 is never reached and the search has to end by
    // itself with 0.
    const std::vector<Case> cases = {
        {"its own bar", show("1", own), "", "", kWork, kEmpty, kWork, kWork},
        {"three levels inherit the top one's", show("1", own), show("2"), show("2"), kWork, kEmpty, kBelow, kWork},
        {"the middle one", show("1", own), show("2"), show("2"), kWork, kEmpty, kEmpty, kWork},
        {"a chain up to the main folder", show("2"), show("2"), show("2"), kWork, kEmpty, kBelow, 0},
        {"a 0 on the way ends it", show("1", own), show("0"), show("2"), kWork, kEmpty, kBelow, 0},
        {"another value means none", show("3", own), "", "", kWork, kEmpty, kWork, 0},
        {"a parent chain that loops", show("1", own), show("2"), show("2"), kBelow, kEmpty, kBelow, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFolder(kWork, kMain, "Work", c.work, {kEmpty}, {15, 16, 17});
        writeFolder(kEmpty, c.emptyParent, "Empty", c.empty, {kBelow}, {});
        writeFolder(kBelow, c.belowParent, "Below", c.below, {}, {});
        // The folders have just been written again under the same ids, so a cached copy from the
        // previous case would answer with old properties.
        forgetCaches();
        FolderRec folder;
        neLoadFolder(c.folder, folder, false, false);
        // Filled beforehand to show that the caller's bar is overwritten when an owner is found
        // and kept otherwise.
        ToolbarRec toolbar = bar("Earlier");
        EXPECT_EQ(frRootToolbar(folder, toolbar), c.owner);
        EXPECT_EQ(toolbar.buttons[0].caption, c.owner > 0 ? "Top" : "Earlier") << "untouched without an owner";
    }
}

TEST_F(RootSettingsTest, LayoutFlags) {
    struct Case {
        const char* layout;  // nullptr: absent
        int16_t hiddenAfter, recordsAfter;
    };
    // An absent layout and a text that is no number both act like 0. Layout 3 touches neither
    // flag, so both keep their earlier value.
    const std::vector<Case> cases = {
        {nullptr, 0, -1}, {"0", 0, -1}, {"1", -1, -1}, {"2", 0, 0}, {"3", 7, 7}, {"x", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout ? c.layout : "absent");
        RootNow.props.clear();
        if (c.layout) ParSet(RootNow.props, "root_layout", c.layout);
        // 7 is a value the layouts never set, so finding it afterwards means that the flag was not
        // written.
        FormAreaHidden = 7;
        ViewRecords = 7;
        frApplyRootLayout();
        EXPECT_EQ(FormAreaHidden, c.hiddenAfter);
        EXPECT_EQ(ViewRecords, c.recordsAfter);
    }
}

TEST_F(RootSettingsTest, FolderActionRunsOnlyWhenSwitchedOnAsOne) {
    // The switch is compared as a number, not as text: 1.0 and a 1 after a blank count as on,
    // while yes and 2 do not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1", true}, {"1.0", true}, {" 1", true}, {"yes", false}, {"2", false}, {"", false}, {"0", false},
    };
    for (const auto& [value, runs] : cases) {
        SCOPED_TRACE(value);
        RootNow.props.clear();
        ParSet(RootNow.props, "root_script_run", value);
        ParSet(RootNow.props, "root_script", markAction("go"));
        // The list of calls carries over from case to case and would otherwise still show an
        // earlier run.
        calls.clear();
        VarFrame vars;
        frRunRootScript(vars);
        EXPECT_EQ(calls, runs ? std::vector<std::string>{"action go"} : std::vector<std::string>{});
        // The action leaves one entry in the frame it runs with. Finding it in vars shows that the
        // caller's own frame was passed on and not a copy.
        EXPECT_EQ(vars.entries.size(), runs ? 1u : 0u) << "the caller's frame";
    }
}

TEST_F(RootSettingsTest, UserOperationMenu) {
    // Takes the position in the forms table, not a form's id. Names beyond n stay in the
    // properties when the number shrinks, so the menu has to go by pmenu_n and not by the names it
    // finds.
    auto setOps = [](int32_t formIndex, int n) {
        std::string& p = FormsTable[static_cast<size_t>(formIndex)].props;
        ParSet(p, "pmenu_n", std::to_string(n));
        for (int i = 0; i < n; ++i) ParSet(p, "pmenu_" + std::to_string(i) + "_name", "Op" + std::to_string(i));
    };
    RecordRec person;
    person.formId = kPerson;
    RecordRec item;
    item.formId = kItem;
    RecordRec noForm;
    noForm.formId = 77;

    // The main window: two operations and a visible separator.
    setOps(1, 2);
    MenuArray& items = *mnuRecUserOp;
    frSetUserOpMenu(items, nullptr, person);
    EXPECT_EQ(items.Caption(0), "Op0");
    EXPECT_EQ(items.Caption(1), "Op1");
    // The separator takes the place right after the last operation, so its index equals the number
    // of operations.
    EXPECT_TRUE(items.Item(2).isSeparator());
    EXPECT_TRUE(items.Item(2).isVisible());

    // A record window: its menu shown, the separator hidden.
    QMenu windowMenu;
    QAction* userOpMenu = windowMenu.menuAction();
    // Hidden first, so that its being visible later can be put down to frSetUserOpMenu.
    userOpMenu->setVisible(false);
    QMenu recordWindowItems;
    MenuArray windowItems(recordWindowItems);
    // Passing the action of the menu marks the call as one for a record window: the whole menu is
    // then shown or hidden, and the separator stays hidden.
    frSetUserOpMenu(windowItems, userOpMenu, person);
    EXPECT_TRUE(userOpMenu->isVisible());
    EXPECT_TRUE(windowItems.Item(0).isVisible());
    EXPECT_FALSE(windowItems.Item(2).isVisible());

    // From five operations to two: 3 to 5 hidden, item 2 a separator again.
    setOps(1, 5);
    frSetUserOpMenu(items, nullptr, person);
    EXPECT_EQ(items.Caption(4), "Op4");
    EXPECT_TRUE(items.Item(5).isSeparator());
    // Item 2 was the operation Op2 a moment ago and must turn back into a separator. Items 3 to 5
    // are hidden and remain in the array, so they can still be asked for.
    setOps(1, 2);
    frSetUserOpMenu(items, nullptr, person);
    for (int i : {3, 4, 5}) EXPECT_FALSE(items.Item(i).isVisible()) << i;
    EXPECT_TRUE(items.Item(2).isSeparator());
    EXPECT_FALSE(items.Item(0).isSeparator());

    // A form that is not in the table changes nothing.
    frSetUserOpMenu(items, nullptr, noForm);
    EXPECT_TRUE(items.Item(1).isVisible());

    // A form without operations: every item hidden; the window's menu too.
    frSetUserOpMenu(items, nullptr, item);
    // All six items from the longest menu still exist, including the separator, and none of them
    // may be left showing.
    for (int i = 0; i <= 5; ++i) EXPECT_FALSE(items.Item(i).isVisible()) << i;
    frSetUserOpMenu(windowItems, userOpMenu, item);
    EXPECT_FALSE(userOpMenu->isVisible());
}

}  // namespace
}  // namespace kzmtest
