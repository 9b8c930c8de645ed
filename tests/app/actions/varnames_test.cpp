// Variable-name lists and the parameter-set list class.
#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "actions/parsslist.h"
#include "actions/varnames.h"
#include "actions_fixture.h"
#include "core/partext.h"

namespace kzmtest {
namespace {

using VarNamesTest = ActionsTest;

// Just the first count elements of names are in use, so a comparison of the whole container would
// also take in the slots behind them.
std::vector<std::string> used(const NameList& l) {
    return {l.names.begin(), l.names.begin() + l.count};
}

// Names are trimmed and lowercased before they are stored or compared. The return value tells
// whether the name was added, so a repeat gives false and leaves the list alone.
TEST_F(VarNamesTest, MakeMoveAndRemove) {
    EXPECT_TRUE(bbMakeGlobalVarName("  Total "));
    EXPECT_EQ(Head.vars, "total");
    EXPECT_FALSE(bbMakeGlobalVarName("TOTAL"));  // already global, whatever its case
    EXPECT_EQ(Head.vars, "total");
    // Making a global name static moves it: it leaves Head.vars and enters Head.staticVars, so it
    // never stands in both.
    EXPECT_TRUE(bbMakeStaticVarName("total"));
    EXPECT_EQ(Head.vars, "");
    EXPECT_EQ(Head.staticVars, "total");
    EXPECT_TRUE(bbIsStaticVarName(" Total"));
    EXPECT_FALSE(bbIsGlobalVarName("total"));
    // Empty and blank names are refused, and so is "cancel" in any case and with spaces around it.
    for (const char* refused : {"", "  ", "cancel", "Cancel "}) {
        EXPECT_FALSE(bbMakeGlobalVarName(refused)) << refused;
        EXPECT_EQ(Head.vars, "") << refused;
    }

    Head.vars = "a\r\nb\r\nc";
    // The line break goes with the name, leaving no blank line between "a" and "c". An unknown
    // name changes nothing.
    bbRemoveGlobalVarName("B");
    EXPECT_EQ(Head.vars, "a\r\nc");
    bbRemoveGlobalVarName("zz");
    EXPECT_EQ(Head.vars, "a\r\nc");
    Head.vars = "only";
    bbRemoveGlobalVarName("only");
    EXPECT_EQ(Head.vars, "");

    Head.vars = "x\r\ny";
    VarNameLists lists;
    bbLoadGlobalVarNames(lists.global);
    bbLoadStaticVarNames(lists.statics);
    EXPECT_EQ(used(lists.global), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(used(lists.statics), (std::vector<std::string>{"total"}));
    bbNameListAdd(lists.local, "q");
    // Clears the global and local lists but leaves the statics, so "total", made static above, is
    // still counted.
    bbClearVarNameLists(lists);
    EXPECT_EQ(lists.global.count, 0);
    EXPECT_EQ(lists.local.count, 0);
    EXPECT_EQ(lists.statics.count, 1);
    Head.vars.clear();
    // An empty text loads as no names at all, not as one blank name.
    bbLoadGlobalVarNames(lists.global);
    EXPECT_EQ(lists.global.count, 0);
}

// Script locals are the names a script sets that are neither global nor static, each listed once
// in the order of first use.
TEST_F(VarNamesTest, ScriptLocalsAndUserFunctionNames) {
    Head.vars = "g";
    Head.staticVars = "s";
    std::string xProps;
    // A line can also name a variable in its properties. "X" is the "x" of the line before in
    // another case, so it adds nothing.
    ParSet(xProps, "varname", "X");
    const ScriptLines lines{
        {stAction, bbBuildActionLine("var_mathn", {"x", "1", "", ""}), ""},
        {stAction, bbBuildActionLine("msgbox", {"hi", "", "", ""}), xProps},
        {stAction, bbBuildActionLine("var_strn", {"G", "1", "", ""}), ""},
        {stAction, bbBuildActionLine("var_strn", {"s", "1", "", ""}), ""},
        {stComment, bbBuildActionLine("var_strn", {"c", "1", "", ""}), ""},
        {stAction, bbBuildActionLine("var_strn", {"y", "1", "", ""}), ""},
    };
    NameList local;
    // The number is how many lines to look at. With all six, "G" and "s" drop out as global and
    // static, "c" because its line is a comment, and x and y remain.
    bbCollectScriptVarNames(lines, 6, local);
    EXPECT_EQ(used(local), (std::vector<std::string>{"x", "y"}));
    // The list is rebuilt on each call, so the "y" found before is gone when just two lines are
    // read.
    bbCollectScriptVarNames(lines, 2, local);
    EXPECT_EQ(used(local), (std::vector<std::string>{"x"}));

    UserFunctionRec f;
    f.id = 4;
    ParSet(f.props, "retval", "1");
    ParSet(f.props, "parn", "2");
    ParSet(f.props, "parname0", "a");
    ParSet(f.props, "parname1", "b");
    UserFunctionList.items = {f};
    UserFunctionList.count = 1;
    NameList fn;
    // "result" comes first because "retval" is set, then the parameters, then the extra names.
    // Those are split at spaces, and the double space gives no blank name.
    bbCollectUserFunctionVarNames(fn, 4, "rec  folder");
    EXPECT_EQ(used(fn), (std::vector<std::string>{"result", "a", "b", "rec", "folder"}));
    // An unknown id still empties the list, so the five names from the call before do not linger.
    bbCollectUserFunctionVarNames(fn, 99, "");
    EXPECT_EQ(fn.count, 0);
}

// A list box that records what it is told.
class FakeListBox final : public ParSSListView {
public:
    std::vector<std::string> lines;
    int32_t selected = -1;
    int beeps = 0;
    void clear() override { lines.clear(); }
    void addLine(const std::string& text) override { lines.push_back(text); }
    // at() throws when the line does not exist, so a list that has lost step with its box fails
    // the test instead of writing past the end.
    void setLineText(int32_t line, const std::string& text) override { lines.at(static_cast<size_t>(line)) = text; }
    void selectLine(int32_t line) override { selected = line; }
    void beep() override { ++beeps; }
};

// The flattened form keeps the count under "pmenu_n" and each value under "pmenu_", the item's
// index and the key. Loading strips that prefix and writing puts it back.
TEST(ParSSList, LoadsAndWritesTheFlattenedForm) {
    std::string owner;
    ParSet(owner, "on_open", "keep");
    ParSet(owner, "pmenu_n", "2");
    ParSet(owner, "pmenu_0_name", "First");
    ParSet(owner, "pmenu_1_name", "Second");
    ParSet(owner, "pmenu_1_on_open", "s1");
    ParSet(owner, "pmenu_10_name", "stray");  // no item 10: ignored
    ParSSListClass list;
    list.InitByParSS(owner, "pmenu");
    EXPECT_EQ(list.KeyPrefix, "pmenu_");
    ASSERT_EQ(list.ItemN, 2);
    EXPECT_EQ(list.GetPar(1, "name"), "Second");
    EXPECT_EQ(list.GetPar(1, "on_open"), "s1");
    EXPECT_EQ(list.GetPar(0, "on_open"), "");
    EXPECT_EQ(list.GetPar(2, "name"), "");
    // This "n" belongs to item 0 and is kept apart from the list's own count, although both use
    // the same short key.
    list.SetPar(0, "n", "12");
    EXPECT_EQ(list.GetParL(0, "n"), 12);
    EXPECT_EQ(list.GetParL(0, "name"), 0);

    // Later items move down one place, so "Second" and its "on_open" are written back under index
    // 0.
    list.Delete(0);
    // Writing starts from a copy of the owner's text and sets just the list's own keys. That keeps
    // "on_open", and readers must go by the count, not by which keys exist.
    std::string out = owner;
    list.ApplyToParSS(out);
    EXPECT_EQ(ParGet(out, "pmenu_n"), "1");
    EXPECT_EQ(ParGet(out, "pmenu_0_name"), "Second");
    EXPECT_EQ(ParGet(out, "pmenu_0_on_open"), "s1");
    EXPECT_EQ(ParGet(out, "on_open"), "keep");
    EXPECT_EQ(ParGet(out, "pmenu_1_name"), "Second");  // left from the deleted item, beyond the count
}

TEST(ParSSList, KeepsTheListBoxInStep) {
    ParSSListClass list;
    list.InitByParSS("", "m");
    EXPECT_EQ(list.ItemN, 0);
    FakeListBox box;
    list.SetListBox(&box);
    EXPECT_EQ(box.selected, -1);
    list.Add("a");
    list.Add("b");
    list.Add("c");
    EXPECT_EQ(box.lines, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(box.selected, 2);
    // The item trades places with the one above, and the selection follows it to its new line.
    list.MoveUp(2);
    EXPECT_EQ(box.lines, (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(box.selected, 1);
    list.MoveDown(0);
    EXPECT_EQ(box.lines, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(box.selected, 1);
    // A marker no real selection can equal. It is still there after the calls with indexes out of
    // range or already at an end, so none of them touched the selection.
    box.selected = -7;
    for (int32_t i : {-1, 0}) list.MoveUp(i);
    for (int32_t i : {-1, 2, 5}) list.MoveDown(i);
    list.Delete(5);
    list.SetPar(7, "name", "x");
    EXPECT_EQ(box.lines, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(box.selected, -7);
    list.Delete(-1);
    EXPECT_EQ(box.beeps, 1);
    // The box shows each item's "name", so changing it rewrites the line at once.
    list.SetPar(1, "name", "A!");
    EXPECT_EQ(box.lines[1], "A!");
    list.Delete(2);
    EXPECT_EQ(box.selected, 1);  // the last line left
    list.Delete(0);
    EXPECT_EQ(box.lines, (std::vector<std::string>{"A!"}));
    EXPECT_EQ(box.selected, 0);
}

}  // namespace
}  // namespace kzmtest
