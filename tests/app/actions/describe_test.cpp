// Descriptions of action lines, the exact catalog index and the category
// icons.
#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "actions/describe.h"
#include "actions/install.h"
#include "actions_fixture.h"
#include "core/partext.h"
#include "core/textable.h"

namespace kzmtest {
namespace {

class DescribeTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        ActionDef first = testAction("msgbox", 0, 2);
        first.name = "SOF: Message box";
        first.paramCaption = {"Text", "Title", "", "", ""};
        first.paramDescription = {"(no text)", "(no title)", "", "", ""};
        first.paramKind = {1, 1, 0, 0, 0};
        ActionDef bare = testAction("beep");
        bare.name = "SOF: Beep";
        ActionDef mathn = testAction("var_mathn", 0, 2);
        mathn.name = "VAR: Set number";
        mathn.paramKind = {150, 1, 0, 0, 0};
        // The second text replaces a blank value: a parameter of one space gives "[$total] =
        // (value)".
        mathn.paramDescription = {"(variable)", "(value)", "", "", ""};
        ActionDef ufn = testAction("ufunction", 0, 3);
        ufn.name = "SCR: User function";
        ufn.paramKind = {152, 1, 1, 0, 0};
        ActionDef call = testAction("callfn", 0, 4);
        call.name = "SCR: Call";
        call.paramCaption = {"Say", "Function", "", "", ""};
        call.paramKind = {1, 152, 1, 1, 0};
        ActionCatalog = {first, bare, mathn, ufn, call};

        UserFunctionRec f;
        f.id = 7;
        f.name = "Total";
        // The number of arguments a call shows: with 2, the line's next two parameters appear in
        // quotes.
        ParSet(f.props, "parn", "2");
        UserFunctionRec none;
        none.id = 8;
        none.name = "Ping";
        // With 0, a call shows empty parentheses even when the line carries an argument, as "a"
        // does for Ping.
        ParSet(none.props, "parn", "0");
        UserFunctionList.items = {f, none};
        UserFunctionList.count = 2;
    }
    static std::string line(const std::string& key, ActionParams p) { return bbBuildActionLine(key, p); }
};

TEST_F(DescribeTest, ActionIndexIsExactAndDefaultsToFirst) {
    EXPECT_EQ(bbActionIndex("beep"), 1);
    // Index 0 is both the message box's place and the answer for a key not found, so a caller
    // can't tell them apart by the number. A difference in case counts as not found here, while
    // bbFindAction ignores case and gives 1.
    EXPECT_EQ(bbActionIndex("BEEP"), 0);
    EXPECT_EQ(bbActionIndex("nosuch"), 0);
    EXPECT_EQ(bbFindAction("BEEP"), 1);
}

// The prefix is matched with its case: "FLD:" has an icon, "fld:" has none.
TEST_F(DescribeTest, CategoryIconsAndVarRef) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"FLD: x", "act_field"}, {"FOL: x", "rooticon"}, {"COM: x", "dbnext"}, {"FOR: x", "cycle"},
        {"SCR: x", "act2"},      {"ATT: x", "att"},      {"fld: x", ""},       {"XYZ: x", ""},
        {"", ""}};
    for (const auto& [name, icon] : cases) EXPECT_EQ(bbCategoryIcon(name), icon) << name;
    EXPECT_EQ(bbVarRef("total"), "[$total]");
}

TEST_F(DescribeTest, DescriptionsByKey) {
    // The script line: its length, not its text.
    const std::string script = line("script", {"2\x05" "6\x05" "abc\x05", "", "", ""});
    std::string want = txtGet(1793, 1);
    // The number is the length of the whole action line, not of the script parameter alone. If the
    // catalog text had no "[*]", find would give npos and replace would throw.
    want.replace(want.find("[*]"), 3, std::to_string(script.size()));
    EXPECT_EQ(bbDescribeActionLineText(script), want);

    EXPECT_EQ(bbDescribeActionLineText(line("var_mathn", {"total", "5", "", ""})), "[$total] = 5");
    EXPECT_EQ(bbDescribeActionLineText(line("var_mathn", {"total", " ", "", ""})), "[$total] = (value)");
    // Without captions: the name and " ()".
    EXPECT_EQ(bbDescribeActionLineText(line("beep", {"a", "b", "", ""})), "Beep ()");
    EXPECT_EQ(bbDescribeActionLineText(line("msgbox", {"hi", "", "", ""})), "Message box (hi, (no title))");
    // An unknown key is described with the first entry.
    EXPECT_EQ(bbDescribeActionLineText(line("nosuch", {"x", "y", "", ""})), "Message box (x, y)");
}

TEST_F(DescribeTest, UserFunctionCalls) {
    EXPECT_EQ(bbDescribeUserFunctionCall(-1, 1, {}), "Unknown User Function");
    EXPECT_EQ(bbDescribeUserFunctionCall(1, 1, {"8", "a", "", ""}), "Ping ()");
    EXPECT_EQ(bbDescribeActionLineText(line("ufunction", {"7", "a", "[x]", ""})), "Total (\"a\", \"[x]\")");
    // No function has the id 99, so the arguments are left out too.
    EXPECT_EQ(bbDescribeActionLineText(line("ufunction", {"99", "a", "", ""})), "Unknown User Function");
    // A kind-152 parameter ends the list with the call.
    EXPECT_EQ(bbDescribeActionLineText(line("callfn", {"hello", "7", "p", "q"})), "Call (hello, Total (\"p\", \"q\"))");
}

TEST_F(DescribeTest, InstalledDescriberServesTheEngine) {
    bbInstallActions();
    EXPECT_EQ(bbDescribeActionLine(line("var_mathn", {"n", "1", "", ""}), true), "[$n] = 1");
}

}  // namespace
}  // namespace kzmtest
