// The folder and record chooser on the records test database (see
// records_db.h), with two more folders:
//
//   3 Main: records 10, 11, 12 (Person), 13, 14 (Item)
//   +- 4 Hidden (the user, of group Staff, may not see it): record 20
//   +- 7 Docs: records 15 (Person "Dee"), 13
//   |  +- 8 Old: record 16 (Item "w")
//   +- 9 Diary (a calendar folder, root_content_type 2)
//
// Init's settings as one table of expected state, OK in single and
// multiple choice, refused choices, the quick search, the variable node,
// the custom size, the records given in place of the folder's, and nested
// choosers each keeping their row filter.
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/textable.h"
#include "testpaths.h"
#include "core/partext.h"
#include "core/txtutil.h"
#include "core/services.h"
#include "dialogs/choosers.h"
#include "dialogs/dlgutil.h"
#include "dialogs/inputdlg.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "forms_fixture.h"
#include "forms/chooserhooks.h"
#include "forms/selectroot.h"
#include "persist/folders.h"
#include "records/queries.h"
#include "records/rulesets.h"
#include "access_fixture.h"
#include "records_db.h"
#include "records_fixture.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"
#include "sheets/tablesheet.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

// Drives the folder and record chooser window through its own controls and checks the answer it
// leaves behind: RootList.Tag holds the folder, SelectedRecord the record ids as text, and
// CancelButt.Tag is "1" after a cancel. A test prepares settings and shared state, calls Init on a
// new window, shows it where it must close or take input, then clicks nodes, picks rows or presses
// buttons. Folder and record are written to the answer when a choice is accepted; until then they
// hold the preselection. The row filter, the variable folder text, the main window's folder and
// the hooks are global, so the fixture resets them around the tests.
constexpr int32_t kDocs = 7, kOld = 8, kDiary = 9;

using Settings = std::vector<std::pair<std::string, std::string>>;

// SetUp runs the base class first and TearDown runs it last, so the database and the access rights
// exist the whole time the chooser's own state is being set or dropped.
struct Chooser : AccessDbTest {
    void SetUp() override {
        AccessDbTest::SetUp();
        dialogTargetsReset();
        chooserHooksReset();
        // The row filter belongs to one grid at a time, named by its window handle. Handle 0 means
        // that no chooser is filtering, which the nested chooser test expects to find again at its
        // end.
        RowFilterGridHandle = 0;
        RowFilterRules = {};
        VarFolderText.clear();
        ImportSourceOpen = false;
        RootNow = FolderRec{};
        setText(3, {"OK"});
        setText(4, {"Cancel"});
        setText(100, {"New folder"});
        // The [*] in these texts is replaced by the name of the filter form: with kPerson the
        // tests expect "Only Person records" here and "New Person" from text 745.
        setText(507, {"", "Choose a record first", "Only [*] records"});
        setText(745, {"New [*]"});
        setText(3993, {"Only record folders"});
        std::string sheet;
        std::string name = "Simple";
        // The third argument is the sheet's id, which a grid's Tag later carries as ts_id. Having
        // one sheet in the list gives the grids a layout without any hook being set.
        tsSetDefaults(sheet, -1, 1001, 1, name);
        TableSheetList.texts[0] = sheet;
        TableSheetList.count = 1;
        putFolder(kMain, -1, "Main", {kHidden, kDocs, kDiary}, {10, 11, 12, 13, 14});
        putFolderWithProps(kHidden, kMain, "Hidden", propsText({{"!c", "1"}}), {}, {20});
        putFolderWithProps(kDiary, kMain, "Diary", propsText({{"root_content_type", "2"}}), {}, {});
        // The order of the ids matters: the grid lists a folder's records as the folder does, so
        // the tests expect 15 before 13. Record 13 is also listed by Main, so one record can turn
        // up in two folders.
        putFolder(kDocs, kMain, "Docs", {kOld}, {15, 13});
        putFolder(kOld, kDocs, "Old", {}, {16});
        putRecord(15, kPerson, kDocs, {{1, "Dee"}});
        putRecord(16, kItem, kOld, {{1, "w"}});
        // Must follow the last put, so that nothing cached earlier is read in place of the folders
        // and records just stored.
        forgetCaches();
    }
    void TearDown() override {
        RowFilterGridHandle = 0;
        RowFilterRules = {};
        TableSheetList = TextList{};
        dialogTargetsReset();
        chooserHooksReset();
        AccessDbTest::TearDown();
    }
    static std::string settings(const Settings& pairs) { return propsText(pairs); }
    // Walks the grid by row index and keeps the order of the rows. Rows without a record give no
    // positive id and are left out, so an empty result means that no record is listed.
    static std::vector<int32_t> rowIds(const Grid& grid) {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < grid.Model().RowIndexCount(); ++i)
            if (const int32_t id = grRowRecordId(grid, i); id > 0) ids.push_back(id);
        return ids;
    }
    // Finds the row by record id, because row indexes shift with the folder shown. ASSERT_TRUE and
    // FAIL return from this helper only: the failure is recorded, but the calling test goes on
    // with whatever row was current before.
    static void selectRow(SelectRootForm& w, int32_t id) {
        for (int32_t i = 0; i < w.RecordList.Model().RowIndexCount(); ++i)
            if (grRowRecordId(w.RecordList, i) == id) {
                ASSERT_TRUE(w.RecordList.SetRowIndex(i));
                return;
            }
        FAIL() << "no row for " << id;
    }
};

// One row of the Init table: the arguments and settings first, then the state expected right after
// Init, before any click. For "default outside top", folder 9 goes in with top folder 7; the node
// root7 is selected while the tag stays "9".
struct InitCase {
    std::string name;
    bool record;
    int32_t defRoot, defRec, formFilter;
    bool showNew;
    Settings settings;
    int32_t top;
    std::string selectedKey;
    // The folder tag is the default folder just as it was passed in, even where another node gets
    // selected: 0 stays "0" and the hidden folder stays "4". A caller reading it without an
    // accepted OK gets its own value back.
    std::string rootTag, selected;
    bool newRec, treeHidden, query, comment;
};

TEST_F(Chooser, InitSettingsTable) {
    // The main window shows Docs.
    neLoadFolder(kDocs, RootNow, false, false);
    // The switches turn numbers into yes or no in different ways, so they can't share one
    // conversion. inputrec_blocknew already blocks at 0.5, inputrec_allowquery is rounded (0.4 is
    // off, 0.6 is on), and inputrec_blockfolder hides the tree at 1 but not at 2. A new record is
    // offered only in record mode, when asked for, with a definite form as filter.
    const InitCase cases[] = {
        // The top folder: absent, below 3 or no folder is the main folder.
        {"top absent", false, kDocs, 0, -1, false, {}, 3, "root7", "7", "0", false, false, false, false},
        {"top 2", false, kDocs, 0, -1, false, {{"inputrec_roottop", "2"}}, 3, "root7", "7", "0", false, false, false, false},
        {"top no folder", false, kOld, 0, -1, false, {{"inputrec_roottop", "99"}}, 3, "root8", "8", "0", false, false, false, false},
        {"top Docs", false, kOld, 0, -1, false, {{"inputrec_roottop", "7"}}, 7, "root8", "8", "0", false, false, false, false},
        // The default folder: 0 is the main window's current folder (the
        // tag keeps "0"); one outside the top folder clicks the top.
        {"default 0", false, 0, 0, -1, false, {}, 3, "root7", "0", "0", false, false, false, false},
        {"default not visible", false, kHidden, 0, -1, false, {}, 3, "root3", "4", "0", false, false, false, false},
        {"default outside top", false, kDiary, 0, -1, false, {{"inputrec_roottop", "7"}}, 7, "root7", "9", "0", false, false, false, false},
        // Record mode: the preselected record, buttons, tree and search.
        {"preselected", true, kDocs, 15, -1, false, {}, 3, "root7", "7", "15", false, false, false, false},
        {"new record offered", true, kDocs, 0, kPerson, true, {}, 3, "root7", "7", "0", true, false, false, false},
        {"blocknew 0.5", true, kDocs, 0, kPerson, true, {{"inputrec_blocknew", "0.5"}}, 3, "root7", "7", "0", false, false, false, false},
        {"blocknew 0", true, kDocs, 0, kPerson, true, {{"inputrec_blocknew", "0"}}, 3, "root7", "7", "0", true, false, false, false},
        {"any form: no new", true, kDocs, 0, -1, true, {}, 3, "root7", "7", "0", false, false, false, false},
        {"new not asked", true, kDocs, 0, kPerson, false, {}, 3, "root7", "7", "0", false, false, false, false},
        {"blockfolder 1", true, kDocs, 0, -1, false, {{"inputrec_blockfolder", "1"}}, 3, "root7", "7", "0", false, true, false, false},
        {"blockfolder 2", true, kDocs, 0, -1, false, {{"inputrec_blockfolder", "2"}}, 3, "root7", "7", "0", false, false, false, false},
        {"allowquery 0.4", true, kDocs, 0, -1, false, {{"inputrec_allowquery", "0.4"}}, 3, "root7", "7", "0", false, false, false, false},
        {"allowquery 0.6", true, kDocs, 0, -1, false, {{"inputrec_allowquery", "0.6"}}, 3, "root7", "7", "0", false, false, true, false},
        {"comment", true, kDocs, 0, -1, false, {{"inputrec_comment_show", "1"}, {"inputrec_comment", "Pick one"}}, 3, "root7", "7", "0", false, false, false, true},
        // Folder mode ignores the record settings.
        {"folder mode", false, kDocs, 0, kPerson, true, {{"inputrec_allowquery", "1"}, {"inputrec_comment_show", "1"}, {"inputrec_blockfolder", "1"}}, 3, "root7", "7", "0", false, false, false, false},
    };
    for (const InitCase& c : cases) {
        SelectRootForm w;
        // The arguments are, in order: default folder, default record, record mode, multiple
        // choice, form filter (-1 for any form), offer a new record, the settings text, and a list
        // of record ids to show in place of the folder's.
        w.Init(c.defRoot, c.defRec, c.record, false, c.formFilter, c.showNew, settings(c.settings), "");
        EXPECT_EQ(w.TopFolder(), c.top) << c.name;
        // Nodes are counted from 1, and the first one is the top folder, whichever node ends up
        // selected.
        EXPECT_EQ(w.RootList.NodeAt(1).Key(), "root" + std::to_string(c.top)) << c.name;
        EXPECT_EQ(w.RootList.SelectedItem().Key(), c.selectedKey) << c.name;
        EXPECT_EQ(w.RootList.Tag, c.rootTag) << c.name;
        EXPECT_EQ(w.SelectedRecord, c.selected) << c.name;
        EXPECT_EQ(w.CancelButt.Tag, "0") << c.name;
        // The window is never shown in this test, so Visible() has to answer for the control's own
        // setting and not for whether it can be seen on the screen.
        EXPECT_EQ(w.NewRecButt.Visible(), c.newRec) << c.name;
        EXPECT_EQ(w.TreeHidden(), c.treeHidden) << c.name;
        EXPECT_EQ(w.RootList.Visible(), !c.treeHidden) << c.name;
        EXPECT_EQ(w.RecordList.Visible(), c.record) << c.name;
        EXPECT_EQ(w.QueryShown(), c.query) << c.name;
        EXPECT_EQ(w.QueryText.Visible(), c.query) << c.name;
        EXPECT_EQ(w.CommentShown(), c.comment) << c.name;
        EXPECT_EQ(w.NewRootButt.Visible(), !c.record) << c.name;
        // The current folder follows the selected node and not the tag: with folder 7 selected,
        // the key "root7" gives 7. It is compared in record mode only, where the grid shows that
        // folder's rows.
        if (c.record) EXPECT_EQ(w.CurrentFolder(), suKeyNumber(c.selectedKey)) << c.name;
        if (c.defRec > 0) EXPECT_EQ(grCurrentRecordId(w.RecordList), c.defRec) << c.name;
    }
}

TEST_F(Chooser, TreeHoldsChildrenAndGrandchildrenAndThePathToTheDefault) {
    SelectRootForm w;
    w.Init(kOld, 0, false, false, -1, false, "", "");
    // Five nodes: Main, its children Hidden, Docs and Diary, and Old below Docs. The number in
    // brackets counts the records the folder lists, and the top folder's text goes without one.
    ASSERT_EQ(w.RootList.NodeCount(), 5);
    EXPECT_EQ(w.RootList.Node("root9").Text(), "Diary (0)");
    EXPECT_EQ(w.RootList.Node("root3").Text(), "Main");
    // A folder the user may not see has no records and no subfolders.
    EXPECT_EQ(w.RootList.Node("root4").Text(), "Hidden (0)");
    EXPECT_EQ(w.RootList.Node("root7").Text(), "Docs (2)");
    EXPECT_EQ(w.RootList.Node("root8").Text(), "Old (1)");
    EXPECT_EQ(w.RootList.Node("root8").Parent().Key(), "root7");
    EXPECT_TRUE(w.RootList.Node("root3").Expanded());
    EXPECT_EQ(w.RootList.SelectedItem().Key(), "root8");
}

// The preselection survives a cancel, so "15" and "7" look just like a real choice. Only the "1"
// in CancelButt.Tag tells the two apart, and a caller has to look at it first. The close box must
// set it just as the button does.
TEST_F(Chooser, CancelAndClosingBoxAnswerCancelledAndKeepThePreselection) {
    for (const bool closeBox : {false, true}) {
        SelectRootForm w;
        w.Init(kDocs, 15, true, false, -1, false, "", "");
        w.show();
        if (closeBox)
            w.close();
        else
            w.CancelButt.Press();
        EXPECT_FALSE(w.isVisible()) << closeBox;
        EXPECT_EQ(w.CancelButt.Tag, "1") << closeBox;
        EXPECT_EQ(w.SelectedRecord, "15") << closeBox;
        EXPECT_EQ(w.RootList.Tag, "7") << closeBox;
    }
}

// In single choice the form filter doesn't limit the answer: the filter is Person, yet the Item 13
// is listed and accepted. Multiple choice does refuse such a record.
TEST_F(Chooser, SingleChoiceAnswersTheCurrentRecordOfAnyForm) {
    SelectRootForm w;
    w.Init(kDocs, 0, true, false, kPerson, false, "", "");
    ASSERT_EQ(rowIds(w.RecordList), (std::vector<int32_t>{15, 13}));
    w.show();
    selectRow(w, 13);
    w.OkButt.Press();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.SelectedRecord, "13");
    EXPECT_EQ(w.RootList.Tag, "7");
    EXPECT_EQ(w.CancelButt.Tag, "0");
}

TEST_F(Chooser, OkWithoutARecordIsRefused) {
    FakeMessageBox box;
    box.expect("Choose a record first", vbOK);
    SelectRootForm w;
    w.Init(kMain, 0, true, false, -1, false, "", "");
    // A folder the user may not see shows no records.
    w.FolderClick(w.RootList.Node("root4"));
    EXPECT_TRUE(rowIds(w.RecordList).empty());
    w.show();
    w.OkButt.Press();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.SelectedRecord, "0");
    // The click on Hidden changed the grid but not the answer: a refused OK leaves the tag at the
    // folder given to Init.
    EXPECT_EQ(w.RootList.Tag, "3");
    box.verifyAllConsumed();
}

TEST_F(Chooser, MultipleChoiceAnswersInSelectionOrderAndRefusesAnotherForm) {
    SelectRootForm w;
    w.Init(kMain, 11, true, true, kPerson, false, "", "");
    w.show();
    // Gives -1 when the record isn't listed. AddSelection takes a first and a last row, so passing
    // the same row twice selects just that one.
    auto rowOf = [&](int32_t id) {
        for (int32_t i = 0; i < w.RecordList.Model().RowIndexCount(); ++i)
            if (grRowRecordId(w.RecordList, i) == id) return i;
        return -1;
    };
    selectRow(w, 12);
    // Being current and being selected are separate things, so the selection is emptied first and
    // then holds exactly the rows added below.
    w.RecordList.Model().ClearSelection();
    w.RecordList.Model().AddSelection(rowOf(12), rowOf(12));
    w.RecordList.Model().AddSelection(rowOf(13), rowOf(13));
    {
        // A record of another form: refused, the answer as before OK.
        FakeMessageBox box;
        box.expect("Only Person records", vbOK);
        w.OkButt.Press();
        box.verifyAllConsumed();
        EXPECT_TRUE(w.isVisible());
        // One wrong record refuses the whole selection: 12 is a Person, but because 13 is an Item
        // neither is taken, and the preselected 11 stays.
        EXPECT_EQ(w.SelectedRecord, "11");
    }
    w.RecordList.Model().ClearSelection();
    w.RecordList.Model().AddSelection(rowOf(12), rowOf(12));
    w.RecordList.Model().AddSelection(rowOf(10), rowOf(10));
    w.OkButt.Press();
    EXPECT_FALSE(w.isVisible());
    // Record 10 stands above 12 in the grid but was selected after it, so the answer follows the
    // order of selection. The ids are joined by a carriage return and line feed, which callers
    // have to split on.
    EXPECT_EQ(w.SelectedRecord, "12\r\n10");
}

// Visibility is settled by Init's arguments, while enabling depends on the folder and is worked
// out again at each folder click: off on Main, on for Docs.
TEST_F(Chooser, NewRecordButtonIsDisabledOnTheMainFolder) {
    SelectRootForm w;
    w.Init(kMain, 0, true, false, kPerson, true, "", "");
    EXPECT_TRUE(w.NewRecButt.Visible());
    EXPECT_FALSE(w.NewRecButt.Enabled());
    EXPECT_EQ(w.NewRecButt.Caption(), "New Person");
    w.FolderClick(w.RootList.Node("root7"));
    EXPECT_TRUE(w.NewRecButt.Enabled());
}

TEST_F(Chooser, QuickSearchWithAMissingQueryReportsIt) {
    // The message's text comes from the forms' text table.
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::sourceDir() + "/tests/app/forms/forms_texts.txt"), false));
    FakeMessageBox box;
    SelectRootForm w;
    // The query id is rounded to a whole number, so 41.6 looks for query 42, the id named in the
    // message.
    w.Init(kDocs, 0, true, false, -1, false,
           settings({{"inputrec_allowquery", "1"}, {"inputrec_query_id", "41.6"}}), "");
    // A blank box does nothing.
    w.QueryText.SetText("   ");
    w.QuickSearch();
    box.expect("The quick search uses a stored query (id 42) that no longer exists.", vbOK);
    w.QueryText.SetText("Ann");
    w.QuickSearch();
    box.verifyAllConsumed();
    // A search that can't run leaves the folder's rows in place instead of an empty grid.
    EXPECT_EQ(rowIds(w.RecordList), (std::vector<int32_t>{15, 13}));
}

TEST_F(Chooser, VariableNode) {
    // A stored text counts as a variable when it starts with "vari"; the rest is the variable's
    // name, so "varix" shows [$x] and is preselected. For "7" the node is offered with its general
    // text, and the default folder stays selected. With allow_var at 0 there is no node, whatever
    // is stored.
    struct Case {
        std::string varText, settingsValue;
        bool node;
        std::string text, selected;
    };
    const Case cases[] = {
        {"varix", "1", true, "By Variable: [$x]", "vari"},
        {"7", "1", true, "By Variable...", "root7"},
        {"varix", "0", false, "", "root7"},
    };
    for (const Case& c : cases) {
        VarFolderText = c.varText;
        SelectRootForm w;
        w.Init(kDocs, 0, false, false, -1, false, settings({{"allow_var", c.settingsValue}}), "");
        EXPECT_EQ(w.RootList.HasNode("vari"), c.node) << c.varText;
        if (c.node) EXPECT_EQ(w.RootList.Node("vari").Text(), c.text) << c.varText;
        EXPECT_EQ(w.RootList.SelectedItem().Key(), c.selected) << c.varText;
    }
    // OK on the variable node answers folder 0.
    VarFolderText = "varix";
    SelectRootForm w;
    w.Init(kDocs, 0, false, false, -1, false, settings({{"allow_var", "1"}}), "");
    w.show();
    w.OkButt.Press();
    // Folder 0 says only that a variable was chosen; which one remains in VarFolderText.
    EXPECT_EQ(w.RootList.Tag, "0");
    // In record mode the variable node is never offered.
    SelectRootForm r;
    r.Init(kDocs, 0, true, false, -1, false, settings({{"allow_var", "1"}}), "");
    EXPECT_FALSE(r.RootList.HasNode("vari"));
}

TEST_F(Chooser, CustomSizeAndCaption) {
    SelectRootForm w;
    // The launcher hands over the caption in this tag before Init. Init moves it to the window
    // title and empties the tag, so that it can't be taken for a caption again.
    w.Comments.Tag = "From the launcher";
    w.Init(kDocs, 0, true, false, -1, false,
           settings({{"inputrec_custom_size", "1"}, {"inputrec_custom_w", "9000"}, {"inputrec_custom_h", "6000"}}), "");
    // The custom sizes are in twips, and the last size is remembered in the same unit, not in
    // pixels.
    EXPECT_EQ(ChooserLastWidth, 9000);
    EXPECT_EQ(ChooserLastHeight, 6000);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("From the launcher"));
    EXPECT_TRUE(w.Comments.Tag.empty());

    // A custom width of 0 leaves the window's width alone, although the height given is valid:
    // 7620 twips at 15 to the pixel stay 508 pixels. The title comes from the settings here, as no
    // caption was handed over.
    SelectRootForm keep;
    keep.resize(7620 / 15, 5370 / 15);
    keep.Init(kDocs, 0, true, false, -1, false,
              settings({{"inputrec_custom_size", "1"}, {"inputrec_custom_w", "0"}, {"inputrec_custom_h", "6000"},
                        {"inputrec_title_show", "1"}, {"inputrec_title", "Titled"}}),
              "");
    EXPECT_EQ(keep.width(), 7620 / 15);
    EXPECT_EQ(keep.windowTitle(), QStringLiteral("Titled"));
}

TEST_F(Chooser, GivenRecordsReplaceTheFolderRowsUntilTheNextClick) {
    SelectRootForm w;
    // The ids are parted by blanks and shown in the order given, from three different folders. The
    // default record 10 isn't among them, so it can't become the current row.
    w.Init(kMain, 10, true, false, -1, false, "", "12 15 20");
    EXPECT_EQ(rowIds(w.RecordList), (std::vector<int32_t>{12, 15, 20}));
    EXPECT_NE(grCurrentRecordId(w.RecordList), 10);
    w.FolderClick(w.RootList.Node("root7"));
    EXPECT_EQ(rowIds(w.RecordList), (std::vector<int32_t>{15, 13}));
}

TEST_F(Chooser, LoadAllListsEveryReadableRecordOfTheFilterForm) {
    const std::string rules = ruleFieldIs(kPerson, 1, "Ann");
    // Here the form filter does decide the rows: -1 keeps Persons and Items, while kPerson drops
    // 13 and 14. The rule set asking for "Ann" takes nothing away, as 11 and 12 are expected too.
    for (const int32_t filter : {-1, static_cast<int32_t>(kPerson)}) {
        SelectRootForm w;
        w.Init(kMain, 0, true, false, filter, false,
               settings({{"inputrec_loadallrecs", "1"}, {"inputrec_ruleset", rules}}), "");
        const std::vector<int32_t> expected =
            filter == -1 ? std::vector<int32_t>{10, 11, 12, 13, 14} : std::vector<int32_t>{10, 11, 12};
        EXPECT_EQ(rowIds(w.RecordList), expected) << filter;
    }
}

// The filter's handle and rules are global, so an inner chooser takes them over in Init and has to
// hand them back when it goes. Choosers must therefore end in the reverse order of their start;
// the last one to go leaves handle 0.
TEST_F(Chooser, NestedChoosersEachKeepTheirRowFilter) {
    SelectRootForm outer;
    outer.Init(kMain, 0, true, false, -1, false, settings({{"inputrec_ruleset", ruleFieldIs(kPerson, 1, "Ann")}}), "");
    ASSERT_EQ(RowFilterGridHandle, outer.RecordList.hWnd());
    // Copied before the inner chooser starts, because its Init overwrites the global rules.
    const CompiledRuleSet outerRules = RowFilterRules;
    ASSERT_EQ(outerRules.errorFlag, 0);
    outer.show();
    {
        SelectRootForm inner;
        inner.Init(kMain, 0, true, false, -1, false, settings({{"inputrec_ruleset", ruleFieldIs(kPerson, 1, "Bob")}}),
                   "");
        EXPECT_EQ(RowFilterGridHandle, inner.RecordList.hWnd());
        inner.show();
        inner.CancelButt.Press();
    }
    EXPECT_EQ(RowFilterGridHandle, outer.RecordList.hWnd());
    EXPECT_EQ(RowFilterRules.groups.size(), outerRules.groups.size());
    EXPECT_EQ(RowFilterRules.fieldIds, outerRules.fieldIds);
    outer.CancelButt.Press();
    EXPECT_EQ(RowFilterGridHandle, 0);
}

TEST_F(Chooser, LayoutOfTheWindowInRecordMode) {
    SelectRootForm w;
    // The size is set before Init, and the settings give no custom one, so the places below are
    // worked out for a known window of 539 by 358 pixels.
    w.resize(8085 / 15, 5370 / 15);
    w.Init(kDocs, 0, true, false, -1, false,
           settings({{"inputrec_comment_show", "1"}, {"inputrec_allowquery", "1"}}), "");
    EXPECT_EQ(w.RootList.Top(), 615);
    EXPECT_EQ(w.RecordList.Top(), 1020);
    EXPECT_EQ(w.RootList.Width(), 3000);
    EXPECT_EQ(w.CommentLab.Left(), 120);
    EXPECT_EQ(w.CommentLab.Top(), 120);
    // Places are whole pixels: within 15 twips.
    EXPECT_NEAR(w.OkButt.Top(), w.RootList.Top() + w.RootList.Height() + 100, 15);
}

// The launchers open the registered window modally and return only once it has closed. Each
// scripted step therefore has to be queued before the call, and has to end by pressing a button
// that closes the window.
TEST_F(Chooser, LaunchersDriveTheRegisteredWindow) {
    choInstallRootChooser();
    ScriptedModals modals;
    modals.expect("SelectRootForm", [](QWidget& widget) {
        auto& w = static_cast<SelectRootForm&>(widget);
        EXPECT_TRUE(w.RecordMode());
        w.FolderClick(w.RootList.Node("root7"));
        ASSERT_TRUE(w.RecordList.SetRowIndex(w.RecordList.Model().RowIndexOfNumber(1)));
        w.OkButt.Press();
    });
    // The chooser starts on Main, the script moves to Docs and takes row number 1, which is record
    // 15, the first id that folder lists. The answer comes back as text, since a multiple choice
    // may hold several ids.
    EXPECT_EQ(suSelectRecords(0, RecordRec{}, -1, "", kMain, false, false, "", ""), "15");
    // The window's own tag is out of the caller's reach by now, so the launcher leaves a copy
    // here; "0" means not cancelled.
    EXPECT_EQ(SelectRootCancelTag, "0");

    modals.expect("SelectRootForm", [](QWidget& widget) {
        auto& w = static_cast<SelectRootForm&>(widget);
        EXPECT_FALSE(w.RecordMode());
        w.FolderClick(w.RootList.Node("root8"));
        w.OkButt.Press();
    });
    EXPECT_EQ(suSelectFolder(kDocs, "", false, false, ""), kOld);
    modals.verifyAllConsumed();
}

TEST_F(Chooser, OnlyRecordFoldersRefusesAnotherContentType) {
    SelectRootForm w;
    // Set before Init, as it is a member of the window and not one of the settings. Diary is
    // refused for its content type 2, while Old, which sets none, is accepted by the same window
    // afterwards.
    w.OnlyRecordFolder = true;
    w.Init(kDiary, 0, false, false, -1, false, "", "");
    w.show();
    {
        FakeMessageBox box;
        box.expect("Only record folders", vbOK);
        w.OkButt.Press();
        box.verifyAllConsumed();
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.RootList.Tag, "9");
    w.FolderClick(w.RootList.Node("root8"));
    w.OkButt.Press();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.RootList.Tag, "8");
}

// Enter closes the window only on a folder with nothing below it. On Docs, which holds Old, the
// window has to stay open so that the user can go further down.
TEST_F(Chooser, EnterInTheTreeAnswersOnlyForAFolderWithoutSubfolders) {
    SelectRootForm w;
    w.Init(kDocs, 0, false, false, -1, false, "", "");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.RootList.setFocus();
    QTest::keyClick(&w.RootList, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());  // Docs has a subfolder
    w.FolderClick(w.RootList.Node("root8"));
    QTest::keyClick(&w.RootList, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.RootList.Tag, "8");
}

// Walking up from 17 gives 18, then 17 again, and never reaches the top folder 3. Init has to end
// that walk by itself and fall back to the top, while the tag keeps the 17 it was given.
TEST_F(Chooser, ADamagedParentChainStartsOnTheTopFolder) {
    // Folders 17 and 18 name each other as parent.
    putFolder(17, 18, "Loop A", {}, {});
    putFolder(18, 17, "Loop B", {}, {});
    forgetCaches();
    // Nobody logged in: every folder may be seen, so the walk up is made.
    becomeUser(-1);
    SelectRootForm w;
    w.Init(17, 0, true, false, -1, false, "", "");
    EXPECT_EQ(w.RootList.SelectedItem().Key(), "root3");
    EXPECT_EQ(w.CurrentFolder(), kMain);
    EXPECT_EQ(w.RootList.Tag, "17");
}

TEST_F(Chooser, EnterInTheGridAnswersTheCurrentRecord) {
    SelectRootForm w;
    w.Init(kDocs, 0, true, false, -1, false, "", "");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    selectRow(w, 13);
    w.RecordList.setFocus();
    QTest::keyClick(&w.RecordList, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.SelectedRecord, "13");
}

TEST_F(Chooser, QuickSearchRunsTheStoredQueryWithTheTypedText) {
    // Query 5: Person records of Main whose Name holds the asked text.
    RuleSetList.nextId = 7;
    const int32_t ruleSetId = frNewRuleSet(kPerson);
    // The list was empty, so the new set is the first one. The reference is taken after the call
    // because adding a set may move the items.
    RuleSet& set = RuleSetList.items[0];
    Rule comment, name;
    // A comment rule stands in front of the real one, so the query has to pass over it without
    // letting it affect the matches.
    ParSet(comment.props, "comment", "1");
    name.leftId = 1;
    name.op = 4;
    // The mark <#what#> is where the text typed into the quick search box goes when the query
    // runs.
    name.value = "0<#what#>";
    set.rules = {comment, name};
    // The count is kept beside the list of rules and has to be set by hand to match it, just like
    // Head.queryCount below.
    set.ruleCount = 2;
    QueryRec& q = Head.queries[0];
    Head.queryCount = 1;
    q.id = 5;
    q.formId = kPerson;
    q.ruleSetId = ruleSetId;
    q.includeSubfolders = 0;
    ParSet(q.props, "folder", std::to_string(kMain));
    ParSet(q.props, "sort", "");

    SelectRootForm w;
    w.Init(kDocs, 0, true, false, -1, false,
           settings({{"inputrec_allowquery", "1"}, {"inputrec_query_id", "5"}}), "");
    w.QueryText.SetText("n");
    w.QuickSearch();
    // Typing "n" finds Ann in record 10. That record isn't in Docs, the folder being shown, so the
    // rows come from the query's own folder, Main.
    EXPECT_EQ(rowIds(w.RecordList), (std::vector<int32_t>{10}));
    // A folder click empties the box and shows the folder again.
    w.FolderClick(w.RootList.Node("root7"));
    EXPECT_EQ(w.QueryText.Text(), "");
    EXPECT_EQ(rowIds(w.RecordList), (std::vector<int32_t>{15, 13}));
}

TEST_F(Chooser, GridSheetIsTheFolderSheetUnlessTheSettingsFixOne) {
    auto sheetWithId = [](int32_t id) {
        std::string sheet;
        std::string name = "S";
        tsSetDefaults(sheet, kPerson, id, 1, name);
        return sheet;
    };
    // The sheet's id tells where it came from: for Docs the hook gives 2000 + 7 = 2007, while the
    // fixed sheet carries 3001. The hook refers to a local of this test, so it must not outlive
    // it; TearDown resets the hooks.
    chooserHooks().rootSheet = [&](FolderRec& folder) { return sheetWithId(2000 + folder.id); };
    struct Case {
        std::string name;
        Settings settings;
        bool multi;
        int32_t sheetId;
    };
    // A fixed sheet is used only when inputrec_ts_use is on; its mere presence isn't enough. The
    // sheet is itself a settings text, so it is encoded before being put inside another one.
    const Case cases[] = {
        {"folder sheet", {}, false, 2007},
        {"fixed sheet", {{"inputrec_ts_use", "1"}, {"inputrec_ts", txtEncode(sheetWithId(3001))}}, true, 3001},
        {"fixed sheet unused", {{"inputrec_ts_use", "0"}, {"inputrec_ts", txtEncode(sheetWithId(3001))}}, false, 2007},
    };
    for (const Case& c : cases) {
        SelectRootForm w;
        w.Init(kDocs, 0, true, c.multi, -1, false, settings(c.settings), "");
        EXPECT_EQ(ParGetNum(w.RecordList.Tag, "ts_id"), c.sheetId) << c.name;
        EXPECT_EQ(w.RecordList.MultiSelect(), c.multi) << c.name;
    }
}

TEST_F(Chooser, NewRecordIsAddedToTheCurrentFolderAndMadeCurrent) {
    // The user is switched before Init, so the window works out its rights for the administrator
    // from the start.
    becomeUser(2);  // an administrator may add records
    SelectRootForm w;
    w.Init(kDocs, 0, true, false, kPerson, true, "", "");
    ASSERT_TRUE(w.NewRecButt.Enabled());
    w.show();
    w.NewRecButt.Press();
    const std::vector<int32_t> ids = rowIds(w.RecordList);
    ASSERT_EQ(ids.size(), 3u);
    // The new record is appended, so it is the last row after 15 and 13. The size check above has
    // to come first, as back() needs a list that isn't empty.
    const int32_t added = ids.back();
    EXPECT_GT(added, 0);
    EXPECT_EQ(load(added).formId, kPerson);
    EXPECT_EQ(load(added).folderId, kDocs);
    EXPECT_EQ(grCurrentRecordId(w.RecordList), added);
}

TEST_F(Chooser, DoubleClickOnTheVariableNodeEditsTheVariable) {
    VarFolderText = "varix";
    SelectRootForm w;
    w.Init(kDocs, 0, false, false, -1, false, settings({{"allow_var", "1"}}), "");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ScriptedModals modals;
    // The box gets the bare name "x" without the "vari" in front, which is put back on storing:
    // "total" becomes "varitotal". Accepting it also answers the chooser with folder 0, without a
    // press of its own OK.
    modals.expect("InputForm", [](QWidget& widget) {
        auto& form = static_cast<InputForm&>(widget);
        EXPECT_EQ(form.Text1.Text(), "x");
        form.Text1.SetText("total");
        form.OkButt.Press();
    });
    // The node's place is in pixels of the tree's viewport, so the mouse events go to the viewport
    // and not to the tree itself.
    const QPoint at = w.RootList.NodeRectPx(w.RootList.Node("vari")).center();
    QTest::mouseMove(w.RootList.viewport(), at);
    QTest::mouseDClick(w.RootList.viewport(), Qt::LeftButton, {}, at);
    modals.verifyAllConsumed();
    EXPECT_EQ(VarFolderText, "varitotal");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.RootList.Tag, "0");
}

}  // namespace
}  // namespace kzmtest
