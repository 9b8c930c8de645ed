// The script walker on the records layer's small database (records_db.h),
// with a visible subfolder 5 "Desk" added below "Main" and these actions:
//
//   form "Person": element 0 "action" a script, element 0 "onchange" a
//                  second script (same element, its own place)
//   head:          "ipcmsg_script" a script; the other two message scripts
//                  empty
//   timer "Tick":  a single action (not a script)
//   folders:       no scripts
//
// The designer's modes (listing, handing out with the place's predefined
// variables, storing, emptying), a script in every kind of place listed by
// its exact name, the first-new ranges of an import, the relation-change
// key visited once, folders saved only when changed, and the conversion
// modes (variables made global, wrong export ids, rule sets rewritten).
#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/currentaction.h"
#include "actions/scriptlines.h"
#include "actions/scriptwalk.h"
#include "actions/varnames.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/toolbar.h"
#include "core/txtutil.h"
#include "fake_services.h"
#include "import/walker.h"
#include "paths/testpaths.h"
#include "persist/folders.h"
#include "persist/headhooks.h"
#include "persist/importmaps.h"
#include "persist/model.h"
#include "records_db.h"
#include "views/mymenu.h"

namespace {

using kzmtest::RecordsDbTest;

constexpr int32_t kDesk = 5;
constexpr char kSep = '\x05';

std::string scriptAction(const std::string& text, const std::string& vars = {}) {
    CurrentActionRec rec;
    rec.key = "script";
    rec.p[0] = text;
    rec.p[1] = vars;
    return bbActionRecLine(rec);
}

std::string plainAction(const std::string& key, const std::string& p0 = {}) {
    return bbBuildActionLine(key, {p0, "", "", ""});
}

// A stored script of the given lines.
std::string scriptOf(const ScriptLines& lines) {
    return scriptAction(bbScriptToText(static_cast<int32_t>(lines.size()), lines));
}

class WalkerTest : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
        putFolder(kMain, -1, "Main", {kHidden, kDesk}, {10, 11, 12, 13, 14});
        putFolder(kDesk, kMain, "Desk", {}, {});
        forgetCaches();
        ElementRec& el = FormsTable[kPerson].elements[0];
        ParSet(el.props, "action", scriptAction("a"));
        ParSet(el.props, "onchange", scriptAction("b"));
        ParSet(Head.props, "ipcmsg_script", scriptAction("c"));
        TimerList.count = 1;
        TimerList.items.resize(1);
        TimerList.items[0].name = "Tick";
        TimerList.items[0].action = bbActionRecLine({"beep", 0, {}});
        ieInstallScriptWalker();
        ScriptWalkBuffer.clear();
        MyMenuParSS.clear();
    }
    void TearDown() override {
        scriptWalkHooksReset();
        ScriptWalkBuffer.clear();
        MyMenuParSS.clear();
        ImportIdMaps = ImportIdMapsRec{};
        RecordsDbTest::TearDown();
    }

    // The names a listing mode gives, in order.
    static std::vector<std::string> list(const std::string& mode, const WalkRange* range = nullptr) {
        ScriptWalkBuffer.clear();
        if (range)
            ieWalkScriptsRange(mode, "", *range);
        else {
            std::string all;
            ieWalkScripts(mode, all);
        }
        std::vector<std::string> ids = txtSplit(ScriptWalkBuffer, std::string(1, kSep));
        if (!ids.empty()) ids.pop_back();  // each name ends with Chr(5)
        ScriptWalkBuffer.clear();
        return ids;
    }
    static std::string get(std::string id) {
        ScriptWalkBuffer.clear();
        ieWalkScripts("get_script", id);
        return ScriptWalkBuffer;
    }
    std::string elementId(bool change) const {
        const FormRec& f = FormsTable[kPerson];
        return f.name + "::" + f.elements[0].name + (change ? " - " + txtGet(6472, 0) : std::string()) +
               "::form_el::0::0";
    }
    static std::string folderPlace(const std::string& folder, int32_t id, int16_t kind) {
        return txtGet(1799, 6) + "::" + folder + " - " + txtGet(3955, kind) + "::" + std::to_string(id);
    }
    static std::string messagePlace(int16_t line) { return txtGet(5200, 0) + "::" + txtGet(5200, line); }
    static std::string notifyPlace() { return txtGet(4930, 0) + "::" + txtGet(4930, 1); }
    static FolderRec loadFolder(int32_t id) {
        forgetCaches();
        FolderRec folder;
        neLoadFolder(id, folder, false, true);
        return folder;
    }

    // A script at one place of each kind the walker visits (rows 1 to 20).
    void putOneOfEachPlace() {
        Head.queries[0].name = "Q";
        Head.queryCount = 1;
        ParSet(Head.queries[0].props, "actionss", scriptAction("q"));
        FormRec& item = FormsTable[kItem];
        ParSet(item.props, "pmenu_n", "1");
        ParSet(item.props, "pmenu_0_name", "Pick");
        ParSet(item.props, "pmenu_0_script", scriptAction("m"));
        ParSet(item.props, "onsel", scriptAction("s"));
        ParSet(item.props, "onconfirm", scriptAction("c"));
        item.sheets.resize(1);
        item.sheets[0].name = "Grid";
        item.sheetCount = 1;
        ParSet(item.props, "sheet_script0", scriptAction("g"));
        ElementRec& qty = item.elements[1];
        ParSet(qty.props, "onevent2", scriptAction("e"));
        ParSet(qty.props, "link_id", "77");
        ParSet(item.props, "mmr_relset_onchange77", scriptAction("r"));
        Head.toolbar.count = 1;
        Head.toolbar.buttons[0].caption = "Go";
        Head.toolbar.buttons[0].action = scriptAction("t");
        ParSet(Head.props, "notify_script", scriptAction("n"));
        ParSet(Head.props, "netmsg_script", scriptAction("w"));
        ParserList.count = 1;
        ParserList.texts[0].clear();
        ParSet(ParserList.texts[0], "name", "Prices");
        ParSet(ParserList.texts[0], "act_value", scriptAction("p"));
        TimerList.items[0].action = scriptAction("k");
        UserFunctionList.count = 1;
        UserFunctionList.items.resize(1);
        UserFunctionList.items[0] = {9, "Twice", scriptAction("u"), ""};
        Head.presetCount = 1;
        Head.presets[0].clear();
        ParSet(Head.presets[0], "name", "Shop");
        ParSet(Head.presets[0], "script", scriptAction("o"));
        ParSet(MyMenuParSS, "mymenu_n", "1");
        ParSet(MyMenuParSS, "mymenu_name0", "Hello");
        ParSet(MyMenuParSS, "mymenu_script0", scriptAction("y"));
        FolderRec desk = loadFolder(kDesk);
        ParSet(desk.props, "xcal_actdrag_s", scriptAction("f"));
        ToolbarRec bar;
        bar.count = 1;
        bar.buttons[0].caption = "Run";
        bar.buttons[0].action = scriptAction("b");
        ParSet(desk.props, "root_toolbar", glToolbarToText(bar));
        neSaveFolder(kDesk, desk, false);
        forgetCaches();
    }
};

TEST_F(WalkerTest, ListsTheScriptsAndThePlacesWithoutOne) {
    EXPECT_EQ(list("generate_list"),
              (std::vector<std::string>{elementId(false), elementId(true), messagePlace(1)}));
    // Empty places that can take a script: the message scripts without one
    // and the five scripts of each folder below the main folder, in tree
    // order; not the timer holding a single action, not the elements
    // without an action, not the main folder itself.
    std::vector<std::string> empty = {notifyPlace(), messagePlace(2)};
    for (int16_t k = 0; k < 5; ++k) empty.push_back(folderPlace("Hidden", kHidden, k));
    for (int16_t k = 0; k < 5; ++k) empty.push_back(folderPlace("Desk", kDesk, k));
    EXPECT_EQ(list("list_empty"), empty);
}

TEST_F(WalkerTest, NamesEveryKindOfPlaceInVisitingOrder) {
    putOneOfEachPlace();
    const FormRec& item = FormsTable[kItem];
    const std::string qty = item.elements[1].name;
    const std::vector<std::string> expected = {
        txtGet(1799, 0) + "::Q",
        elementId(false),
        elementId(true),
        item.name + "::Menu Pick::pmenu::0::-1",
        item.name + "::" + txtGet(3957, 0) + "::form_el::1::-1",
        item.name + "::" + txtGet(3957, 1) + "::form_el::1::-2",
        item.name + "::" + txtGet(6020, 2) + "Grid::form_el::1::-30",
        item.name + "::" + qty + ": Event 2::form_el::1::1",
        item.name + "::" + qty + "::form_el::1::1 (rel change)",
        txtGet(1799, 1) + "::1 - Go",
        notifyPlace(),
        messagePlace(1),
        messagePlace(2),
        txtGet(1799, 2) + "::Prices",
        txtGet(1799, 3) + "::Tick",
        txtGet(1799, 4) + "::Twice::uf::9",
        txtGet(1799, 5) + "::Shop",
        "My Menu::1. Hello",
        folderPlace("Desk", kDesk, 3),
        txtGet(1799, 6) + "::Desk: 0 - Run::" + std::to_string(kDesk),
    };
    EXPECT_EQ(list("generate_list"), expected);

    // The rows of the tables an import adds start at its first-new indexes;
    // the tool bar is walked only when asked for.
    WalkRange later{1, 1, 1, 1, 1, false};
    std::vector<std::string> tail;
    for (size_t i = 0; i < expected.size(); ++i)
        if (i != 0 && i != 1 && i != 2 && i != 9 && i != 13 && i != 14 && i != 15) tail.push_back(expected[i]);
    EXPECT_EQ(list("generate_list", &later), tail);
}

TEST_F(WalkerTest, OnlyTheImportsIdFixingWalksFromItsFirstNewIndexes) {
    putOneOfEachPlace();
    ImportIdMaps.FirstNewQuery = 1;
    ImportIdMaps.FirstNewForm = 2;
    ImportIdMaps.ToolbarImported = false;
    // The designer's walk sees everything and leaves the import's state.
    EXPECT_EQ(list("generate_list").size(), 20u);
    EXPECT_EQ(ImportIdMaps.FirstNewQuery, 1);
    EXPECT_EQ(ImportIdMaps.FirstNewForm, 2);
    EXPECT_FALSE(ImportIdMaps.ToolbarImported);
    // "restore_relations" walks the user tool bar only when the import
    // brought one: a form parameter of its button shows it.
    const std::vector<ActionDef> keep = ActionCatalog;
    ActionDef form;
    form.key = "t_form";
    form.paramCount = 1;
    form.paramKind[0] = 103;
    ActionCatalog = {form};
    txtIdMapSet(ImportIdMaps.FormIdMap, 1, 2);
    Head.toolbar.buttons[0].action = plainAction("t_form", "1");
    Head.queries[0].props.clear();
    ParSet(Head.queries[0].props, "actionss", plainAction("t_form", "1"));
    std::string all;
    ieWalkScripts("restore_relations", all);
    EXPECT_EQ(Head.toolbar.buttons[0].action, plainAction("t_form", "1"));
    EXPECT_EQ(ParGet(Head.queries[0].props, "actionss"), plainAction("t_form", "1")) << "the target's own query";
    ImportIdMaps.ToolbarImported = true;
    ieWalkScripts("restore_relations", all);
    EXPECT_EQ(Head.toolbar.buttons[0].action, plainAction("t_form", "2"));
    ActionCatalog = keep;
}

TEST_F(WalkerTest, HandsOutAScriptWithThePlacesVariables) {
    CurrentActionRec rec;
    ASSERT_TRUE(bbActionRecFromLine(get(messagePlace(1)), rec));
    EXPECT_EQ(rec.key, "script");
    EXPECT_EQ(rec.p[0], "c");
    EXPECT_EQ(rec.p[1], "wparam lparam dwdata lpdata");
    EXPECT_EQ(ParGet(Head.props, "ipcmsg_script"), scriptAction("c")) << "the stored script changed";
    ParSet(Head.props, "netmsg_script", scriptAction("w", "old"));
    ASSERT_TRUE(bbActionRecFromLine(get(messagePlace(2)), rec));
    EXPECT_EQ(rec.p[1], "text from cancel");
    EXPECT_EQ(ParGet(Head.props, "netmsg_script"), scriptAction("w", "old"));
    // An empty place hands out an empty script that knows its variables.
    ASSERT_TRUE(bbActionRecFromLine(get(notifyPlace()), rec));
    EXPECT_EQ(rec.p[0], "");
    EXPECT_EQ(rec.p[1], "text btext pars");
    // An element's two scripts are two places.
    ASSERT_TRUE(bbActionRecFromLine(get(elementId(true)), rec));
    EXPECT_EQ(rec.p[0], "b");
    // A target that names no place changes nothing, not even the buffer.
    ScriptWalkBuffer = "as the caller left it";
    std::string nowhere = "no::such::place";
    ieWalkScripts("get_script", nowhere);
    EXPECT_EQ(ScriptWalkBuffer, "as the caller left it");
    ieWalkScripts("delete_script", nowhere);
    EXPECT_EQ(list("generate_list").size(), 4u);
}

TEST_F(WalkerTest, StoresIntoAnEmptyFolderPlaceAndEmptiesAPlace) {
    std::string place = folderPlace("Desk", kDesk, 0);
    ScriptWalkBuffer = scriptAction("written");
    ieWalkScripts("set_script", place);
    FolderRec desk = loadFolder(kDesk);
    EXPECT_EQ(ParGet(desk.props, "root_script"), scriptAction("written")) << "the folder was not saved";
    EXPECT_EQ(ParGet(desk.props, "xcal_actright_s"), "");
    EXPECT_EQ(list("generate_list").size(), 4u);

    // Storing one of an element's scripts leaves the other alone.
    std::string action = elementId(false);
    ScriptWalkBuffer = scriptAction("new");
    ieWalkScripts("set_script", action);
    EXPECT_EQ(ParGet(FormsTable[kPerson].elements[0].props, "action"), scriptAction("new"));
    EXPECT_EQ(ParGet(FormsTable[kPerson].elements[0].props, "onchange"), scriptAction("b"));

    ieWalkScripts("delete_script", action);
    EXPECT_EQ(ParGet(FormsTable[kPerson].elements[0].props, "action"), "");
    EXPECT_EQ(list("generate_list"), (std::vector<std::string>{elementId(true), messagePlace(1), place}));
}

TEST_F(WalkerTest, ARelationChangeKeyIsVisitedOnceAndAFolderIsSavedOnlyWhenChanged) {
    // Two elements of two forms share link 5: the key is the first form's.
    ParSet(FormsTable[kPerson].elements[1].props, "link_id", "5");
    ParSet(FormsTable[kItem].elements[0].props, "link_id", "5");
    ParSet(FormsTable[kPerson].props, "mmr_relset_onchange5", scriptAction("one"));
    ParSet(FormsTable[kItem].props, "mmr_relset_onchange5", scriptAction("two"));
    int changes = 0;
    for (const std::string& name : list("generate_list"))
        if (name.find("(rel change)") != std::string::npos) {
            ++changes;
            EXPECT_EQ(name.rfind(FormsTable[kPerson].name, 0), 0u) << name;
        }
    EXPECT_EQ(changes, 1);

    // A folder whose actions stay as they are is not written, even though
    // its tool bar is written again in memory.
    FolderRec desk = loadFolder(kDesk);
    ParSet(desk.props, "root_toolbar", "1" + std::string(1, kSep) + "old");
    neSaveFolder(kDesk, desk, false);
    const std::string stored = ParGet(loadFolder(kDesk).props, "root_toolbar");
    ASSERT_NE(glToolbarToText(glTextToToolbar(stored)), stored) << "the fixture's bar must read back changed";
    std::string all;
    ieWalkScripts("generate_list", all);
    EXPECT_EQ(ParGet(loadFolder(kDesk).props, "root_toolbar"), stored);
    // A changed action saves the folder, its bar written anew.
    std::string first = folderPlace("Desk", kDesk, 1);
    ScriptWalkBuffer = scriptAction("x");
    ieWalkScripts("set_script", first);
    EXPECT_EQ(ParGet(loadFolder(kDesk).props, "root_toolbar"), glToolbarToText(glTextToToolbar(stored)));
}

TEST_F(WalkerTest, TheUserMenuIsWalkedOnlyWhenItHasADefinition) {
    auto menuPlaces = [] {
        int n = 0;
        for (const std::string& name : list("list_empty")) n += name.rfind("My Menu::", 0) == 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(menuPlaces(), 0);
    ParSet(MyMenuParSS, "mymenu_n", "2");
    EXPECT_EQ(menuPlaces(), 2);
}

TEST_F(WalkerTest, MakesTheVariablesOfVarActionsGlobal) {
    ScriptLines lines(2);
    lines[0] = {stAction, plainAction("var_set", "walked_total"), ""};
    lines[1] = {stAction, plainAction("beep", "not_a_var"), ""};
    ParSet(Head.props, "notify_script", scriptOf(lines));
    ParSet(FormsTable[kPerson].props, "onsel", plainAction("var_add", "walked_count"));
    ASSERT_FALSE(bbIsGlobalVarName("walked_total"));
    headHooks().varsToGlobal();
    EXPECT_TRUE(bbIsGlobalVarName("walked_total"));
    EXPECT_TRUE(bbIsGlobalVarName("walked_count"));
    EXPECT_FALSE(bbIsGlobalVarName("not_a_var"));
    EXPECT_EQ(ParGet(FormsTable[kPerson].props, "onsel"), plainAction("var_add", "walked_count"));
    bbRemoveGlobalVarName("walked_total");
    bbRemoveGlobalVarName("walked_count");
}

TEST_F(WalkerTest, WarnsOfExportActionsNamingNoTemplate) {
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    ScriptLines lines(2);
    lines[0] = {stComment, "note", ""};
    lines[1] = {stAction, plainAction("exportto", "99"), ""};
    ParSet(Head.props, "notify_script", scriptOf(lines));
    ParSet(Head.props, "netmsg_script", plainAction("exportto", "0"));
    std::string all;
    ieWalkScripts("find_wrong_ids", all);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Bad custom export ID=99 in: " + notifyPlace() + ", script line: 2");
    EXPECT_EQ(box.messages()[0].buttons, 48);
}

TEST_F(WalkerTest, ConvertsTheRuleSetsOfScriptsToTheCurrentLayout) {
    const std::vector<ActionDef> keep = ActionCatalog;
    ActionDef filter;
    filter.key = "filter";
    filter.paramCount = 1;
    filter.paramKind[0] = 161;
    ActionCatalog = {filter};
    // An older rule-set text: no "-10", four fields per rule.
    const std::string old = "1\x05" "5\x05" "False\x05" "old\x05" "0\x05\x05" "1\x05" "1\x05" "0\x05\x05" "0Ann";
    ScriptLines lines(3);
    lines[0] = {stIf, old, ""};
    lines[1] = {stAction, bbBuildActionLine("filter", {old, "", "", ""}), ""};
    lines[2] = {stAction, bbBuildActionLine("other", {old, "", "", ""}), ""};
    ParSet(Head.props, "notify_script", scriptOf(lines));
    ParSet(Head.props, "netmsg_script", bbBuildActionLine("filter", {old, "", "", ""}));
    std::string all;
    ieWalkScripts("convert_rules_to_6", all);
    CurrentActionRec rec;
    ASSERT_TRUE(bbActionRecFromLine(ParGet(Head.props, "notify_script"), rec));
    ScriptLines now;
    ASSERT_TRUE(bbScriptFromText(rec.p[0], now));
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0].text.rfind("-10\x05", 0), 0u) << "the condition keeps its old layout";
    std::string key;
    ActionParams p;
    ASSERT_TRUE(bbParseActionLine(now[1].text, key, p));
    EXPECT_EQ(p[0].rfind("-10\x05", 0), 0u);
    EXPECT_EQ(now[2].text, lines[2].text) << "an action the catalog lacks is left alone";
    EXPECT_EQ(ParGet(Head.props, "netmsg_script"), bbBuildActionLine("filter", {old, "", "", ""}))
        << "a single action is not a script";
    ActionCatalog = keep;
}

}  // namespace
