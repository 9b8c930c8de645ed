// Action lines: building and parsing, the "moverec" conversion, the plain
// describer and the runners.
#include "actions/actionline.h"
#include "actions_fixture.h"
#include "persist/headhooks.h"

namespace kzmtest {
namespace {

// Pins down the text form of an action line, from building and parsing to describing and running
// it. The lines are joined from this separator, the character with code 8. The runner test
// registers its own handler to see which frame and flags arrive. The separator is a string of its
// own because a hex escape takes in every hex digit after it: "\x08ACT" would read A and C as part
// of the number.
const std::string S(1, '\x08');

class ActionLineTest : public ActionsTest {};

TEST_F(ActionLineTest, BuildAndParse) {
    const std::string line = bbBuildActionLine("msgbox", {"a", "", "b", ""});
    // Empty parameters keep their separators, so the line ends in one for the empty fourth field
    // and positions are never lost.
    EXPECT_EQ(line, S + "ACTmsgbox" + S + "a" + S + S + "b" + S);
    EXPECT_EQ(line, neActionLine("msgbox", "a", "", "b", ""));

    struct Case {
        const char* name;
        std::string text;
        bool ok;
        const char* key;
        ActionParams p;
    };
    // The shortest accepted line has six characters: separator, ACT and a two-letter key. With the
    // five fields 0 to 4, the fourth parameter takes "3", the separator and "4", so nothing is cut
    // off. Only moverec has its second parameter rewritten: cur becomes 1, sel or empty becomes 3.
    const Case cases[] = {
        {"built line", line, true, "msgbox", {"a", "", "b", ""}},
        {"fewer fields", S + "ACTclose" + S + "x", true, "close", {"x", "", "", ""}},
        {"key only", S + "ACTclose", true, "close", {"", "", "", ""}},
        {"no leading Chr(8)", "ACTmsgbox" + S + "a", false, "", {}},
        {"five characters", S + "ACTa", false, "", {}},
        {"six characters", S + "ACTab", true, "ab", {"", "", "", ""}},
        {"lower-case act", S + "actmsgbox" + S, false, "", {}},
        {"surplus fields join p3", S + "ACTk" + S + "0" + S + "1" + S + "2" + S + "3" + S + "4", true, "k",
         {"0", "1", "2", "3" + S + "4"}},
        {"moverec cur", S + "ACTmoverec" + S + "7" + S + "cur", true, "moverec", {"7", "1", "", ""}},
        {"moverec sel", S + "ACTmoverec" + S + "7" + S + "sel", true, "moverec", {"7", "3", "", ""}},
        {"moverec empty", S + "ACTmoverec" + S + "7" + S, true, "moverec", {"7", "3", "", ""}},
        {"moverec 2 stays", S + "ACTmoverec" + S + "7" + S + "2", true, "moverec", {"7", "2", "", ""}},
        {"other key keeps sel", S + "ACTselrec" + S + "7" + S + "sel", true, "selrec", {"7", "sel", "", ""}},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that a refused line must be seen to clear both outputs, not just
        // leave them alone.
        std::string key = "junk";
        ActionParams p{"junk", "junk", "junk", "junk"};
        EXPECT_EQ(bbParseActionLine(c.text, key, p), c.ok) << c.name;
        EXPECT_EQ(key, c.key) << c.name;
        EXPECT_EQ(p, c.p) << c.name;
    }
}

TEST_F(ActionLineTest, PlainDescriberUsesTheCatalogName) {
    ActionCatalog = {testAction("msgbox")};
    // The catalog entry is named "REC: msgbox", yet the description shows "msgbox" alone; a key
    // without an entry is described by the key itself.
    EXPECT_EQ(bbPlainDescribeActionLine(bbBuildActionLine("msgbox", {"hi", "", "", ""})),
              "msgbox (\"hi\", \"\", \"\", \"\")");
    EXPECT_EQ(bbPlainDescribeActionLine(bbBuildActionLine("unknown", {"x", "", "", ""})),
              "unknown (\"x\", \"\", \"\", \"\")");
    // The literal is split because b and c are hex digits and would join the escape. The number
    // expected is the length of the whole line, 19 here, not the 5 characters of the script.
    const std::string script = bbBuildActionLine("script", {"a\x05" "b\x05" "c", "", "", ""});
    EXPECT_EQ(bbPlainDescribeActionLine(script), "script (" + std::to_string(script.size()) + ")");
    // Once set, the hook answers instead of the plain describer, even for "x", which is no action
    // line.
    actionHooks().describeActionLine = [](const std::string&, bool codeForm) {
        return codeForm ? std::string("code") : std::string("text");
    };
    EXPECT_EQ(bbDescribeActionLine("x", true), "code");
}

TEST_F(ActionLineTest, RunnersPassFrameAndFlags) {
    ActionCatalog = {testAction("setv")};
    // 9 is neither of the values passed below, so a flag the handler never received would show.
    int16_t seenBreak = 9, seenScript = 9;
    // The handler holds references to this test's locals, so it must not run after the test body;
    // TearDown unregisters it.
    bbRegisterAction("setv", [&](ActionCall& call) {
        seenBreak = call.breakpoint;
        seenScript = call.scriptLine;
        bbSetVar(call.vars, call.p[0], call.p[1]);
        call.result = call.p[1];
    });
    RecordRec record;
    record.id = 3;
    VarFrame frame;
    EXPECT_EQ(bbRunActionLineWithVars(bbBuildActionLine("setv", {"a", "1", "", ""}), record, nullptr, frame, 0, -1),
              "1");
    // The handler wrote into the caller's own frame, so the variable outlives the run.
    EXPECT_EQ(bbGetVar(frame, "a"), "1");
    EXPECT_EQ(seenScript, -1);
    // A single line runs in a fresh frame that is dropped afterwards.
    EXPECT_EQ(bbRunActionLine(bbBuildActionLine("setv", {"b", "2", "", ""}), record, nullptr, 0), "2");
    EXPECT_EQ(seenBreak, 0);
    EXPECT_EQ(seenScript, 0);
    EXPECT_EQ(bbGetVar(frame, "b", false, false, true), "");
    // Not an action line: nothing runs.
    EXPECT_EQ(bbRunActionLine("plain text", record, nullptr, 0), "0");
}

}  // namespace
}  // namespace kzmtest
