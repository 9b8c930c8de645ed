// The script bridge through the dispatcher: variables into the script and
// back, the record object "DB", the error message, the result box's
// change handler, "regexp" and "parse" (with a fake parser service).
//
// The form "Task" (id 7) has the text fields Total (11) and Name (12); the
// context record 5 holds Total "4" and Name "Ann".
#include <string>
#include <utility>
#include <vector>

#include "actions/parserservice.h"
#include "actions/vbbridge.h"
#include "actions_fixture.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "persist_fixture.h"
#include "persist/recvalues.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

// Runs scripts, regular expressions and parsers through bbExecAction, as a user's action would,
// against one prepared record and one variable frame. For a script, the variables go in as
// assignment lines, the script runs, and appended lines write the values to a result box whose
// change handler collects them in slots. They return to the frame, and field changes reach the
// record, only when the whole run succeeds. The script engine keeps its globals between runs, so
// it is reset around each test. Messages are caught by a fake box that must be told what to
// expect.
class BridgeTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        resetRecordsLayer();
        vbResetScriptControl();
        bbInstallScriptBridge();
        ActionCatalog = {testAction("vbscript", 0, 1), testAction("regexp", 0, 2), testAction("parse", 0, 1)};
        addForm(7, "Task", {makeElement(11, ekText, "Total"), makeElement(12, ekText, "Name")});
        record = makeRecord(5, 3, 7, {{11, "4"}, {12, "Ann"}});
    }
    void TearDown() override {
        vbResetScriptControl();
        ActionsTest::TearDown();
    }

    // The action works on the fixture's own record and vars, so its effects can be read there
    // afterwards; the returned text is just the action's result.
    std::string run(const std::string& key, const std::string& p0, const std::string& p1 = {}) {
        ActionParams p{p0, p1, "", ""};
        return bbExecAction(key, p, record, nullptr, vars, 0, 0);
    }
    // Empties the frame first, then stores with the direct flag, so the values land in this frame
    // whatever the global and static name lists hold.
    void setVars(const std::vector<std::pair<std::string, std::string>>& values) {
        bbClearVarFrame(vars);
        for (const auto& [name, value] : values) bbSetVar(vars, name, value, true);
    }
    std::string var(const std::string& name) const {
        for (const VarEntry& e : vars.entries)
            if (e.name == name) return e.value;
        return "<none>";
    }

    FakeMessageBox box;
    VarFrame vars;
    RecordRec record;
};

// The dot in "box.colour" cannot stand in a script name, so the script sees box_colour, while the
// frame keeps the name with the dot. Each closing line puts a four-character position before the
// value, which the change handler cuts off again.
TEST_F(BridgeTest, VariablesGoInAsAssignmentLinesAndComeBackChanged) {
    setVars({{"total", "5"}, {"box.colour", "red"}});
    int32_t assignments = -1;
    EXPECT_EQ(vbBuildScriptText(vars, "total = total * 2", assignments),
              "total = \"5\"\r\nbox_colour = \"red\"\r\n"
              "total = total * 2\r\n"
              "txr_res.Text=\"0   \" & total\r\ntxr_res.Text=\"1   \" & box_colour\r\n");
    EXPECT_EQ(assignments, 2);

    EXPECT_EQ(run("vbscript", "total = total * 2"), "");
    EXPECT_EQ(var("total"), "10");
    EXPECT_EQ(var("box.colour"), "red");
    EXPECT_TRUE(box.messages().empty());
}

TEST_F(BridgeTest, QuotesBecomeApostrophesAndLineBreaksSurvive) {
    // Mixes CR LF, a lone CR and a lone LF. All of them must reach the script unchanged, and
    // Len(m) confirms it by counting 8 characters.
    const std::string multi = "a\r\nb\rc\nd";
    setVars({{"q", "say \"hi\""}, {"m", multi}, {"n", ""}});
    EXPECT_EQ(run("vbscript", "n = Len(m)"), "");
    // A double quote would end the text in the assignment line, so it goes in as an apostrophe and
    // comes back as one, even though the script never touched q.
    EXPECT_EQ(var("q"), "say 'hi'");
    EXPECT_EQ(var("m"), multi);
    EXPECT_EQ(var("n"), std::to_string(multi.size()));
}

TEST_F(BridgeTest, GlobalsOfOneRunStayForTheNext) {
    setVars({{"a", "1"}});
    // "kept" is not in the frame, so it lives on only inside the script engine. The next run has a
    // frame without "a" and still reads 42 from it.
    EXPECT_EQ(run("vbscript", "kept = a + 41"), "");
    setVars({{"b", ""}});
    EXPECT_EQ(run("vbscript", "b = kept"), "");
    EXPECT_EQ(var("b"), "42");
}

TEST_F(BridgeTest, AnErrorReportsTheScriptLineAndKeepsEverything) {
    for (int n : {0, 3}) {
        SCOPED_TRACE(n);
        std::vector<std::pair<std::string, std::string>> values;
        for (int i = 0; i < n; ++i) values.emplace_back("v" + std::to_string(i), "old");
        setVars(values);
        box.expect("Error during execution VBScript.", 1);
        EXPECT_EQ(run("vbscript", "v0 = \"new\"\r\ny = (\r\n"), "");
        ASSERT_FALSE(box.messages().empty());
        const RecordedMessage& m = box.messages().back();
        EXPECT_EQ(m.text,
                  "Error during execution VBScript.\r\n\r\nLine Number: 2\r\n\r\nError: Expected expression"
                  "\r\n\r\nLine Content: y = (");
        EXPECT_EQ(m.buttons, 48);
        EXPECT_EQ(m.title, "");
        // The script cannot be parsed, so its first line has no effect either, and v0 keeps "old".
        for (int i = 0; i < n; ++i) EXPECT_EQ(var("v" + std::to_string(i)), "old");
    }
    // A run-time error after a change: the frame and the record keep their
    // values.
    setVars({{"total", "5"}});
    box.expect("Line Number: 3", 1);
    EXPECT_EQ(run("vbscript", "total = 99\nDB.SetValue \"Name\", \"Bob\"\nx = 1 / 0"), "");
    EXPECT_NE(box.messages().back().text.find("Error: Division by zero\r\n\r\nLine Content: x = 1 / 0"),
              std::string::npos);
    EXPECT_EQ(var("total"), "5");
    EXPECT_EQ(adGetData(record, 12), "Ann");
    box.verifyAllConsumed();
}

// Field names match without regard to case, and square brackets around them are allowed: "[name]"
// finds Name. An unknown field shows a message and gives an empty value, but the script goes on.
TEST_F(BridgeTest, RecordObjectReadsAndWritesFieldsByName) {
    setVars({{"name", ""}, {"id", "x"}});
    box.expect("Error in GetValue: Field with name '_id' was not found.", 1);
    EXPECT_EQ(run("vbscript", "name = DB.GetValue(\"[name]\")\nid = DB.GetValue(\"_id\")"), "");
    EXPECT_EQ(var("name"), "Ann");
    EXPECT_EQ(var("id"), "");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Error in GetValue: Field with name '_id' was not found.");
    EXPECT_EQ(box.messages()[0].buttons, 0);
    EXPECT_EQ(box.messages()[0].title, "");

    // SetValue stores into the context record once the script succeeded.
    setVars({{"ok", ""}, {"bad", ""}});
    box.expect("Error in SetValue: Field with name 'Nope' was not found.", 1);
    EXPECT_EQ(run("vbscript", "ok = DB.SetValue(\"Name\", \"Bob\")\nbad = DB.SetValue(\"Nope\", 1)"), "");
    EXPECT_EQ(var("ok"), "True");
    EXPECT_EQ(var("bad"), "False");
    // The first SetValue is stored although the second failed: an unknown field returns False and
    // is not a script error, so the run still counts as a success.
    EXPECT_EQ(adGetData(record, 12), "Bob");
    box.verifyAllConsumed();
}

// A text with letters the database's code page lacks, kept marked as the
// web and document actions give it, is refused by SetValue with the message
// naming the letters; the field keeps its value. A text that fits is stored.
TEST_F(BridgeTest, SetValueRefusesLettersTheDatabaseLacks) {
    // The literal is split before the "d" because that letter is a hex digit and would otherwise
    // be read as part of the escape.
    const std::string page = codecFromQStringMarked(QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA"));  // Łódź
    setVars({{"page", page}, {"fits", "Krak\xF3w"}, {"ok", ""}, {"fine", ""}});
    // Just two of the letters are named. The third accented one exists in the code page, as the
    // text "fits" shows with its single byte.
    const std::string told = codecUnfitMessage(QString::fromUtf8("\xC5\x81\xC5\xBA"));
    box.expect(told, 1);
    EXPECT_EQ(run("vbscript", "ok = DB.SetValue(\"Name\", page)"), "");
    EXPECT_EQ(var("ok"), "False");
    EXPECT_EQ(adGetData(record, 12), "Ann");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, told);
    EXPECT_EQ(run("vbscript", "fine = DB.SetValue(\"Name\", fits)"), "");
    EXPECT_EQ(var("fine"), "True");
    EXPECT_EQ(adGetData(record, 12), "Krak\xF3w");
    box.verifyAllConsumed();
}

TEST_F(BridgeTest, ResultBoxStoresEachChangeInTheNextSlot) {
    struct Change {
        const char* text;
        int32_t counterAfter;
        std::vector<std::string> slotsAfter;
    };
    // Two slots and a counter of -1 stand for the state before the box is first emptied. Each
    // change raises the counter by one, and the slot filled is the new counter less one, so "0
    // x" raises it to 1 and fills slot 0.
    VBScriptSlots.assign(2, "-");
    VBScriptCounter = -1;
    const Change changes[] = {
        {"", 0, {"-", "-"}},          // emptying the box stores nothing
        {"0   x", 1, {"x", "-"}},     // four characters of position, then the value
        {"abc", 2, {"x", ""}},        // four characters or fewer: ""
        {"2   past", 3, {"x", ""}},   // past the last slot: ignored
    };
    for (const Change& c : changes) {
        vbResultTextChanged(c.text);
        EXPECT_EQ(VBScriptCounter, c.counterAfter) << c.text;
        EXPECT_EQ(VBScriptSlots, c.slotsAfter) << c.text;
    }
    // A script that writes to the box itself shifts nothing out of range.
    setVars({{"a", "1"}});
    // The script's first write takes the only slot, so a becomes "mine". The second write and the
    // appended line for a come too late and are ignored.
    EXPECT_EQ(run("vbscript", "txr_res.Text = \"0   mine\"\ntxr_res.Text = \"again\""), "");
    EXPECT_EQ(var("a"), "mine");
}

// With a group in the pattern the result is the first group, otherwise the whole match, and ""
// when nothing matches.
TEST_F(BridgeTest, RegexpGivesTheFirstGroupOrMatch) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* result;
    };
    const Case cases[] = {
        {"a 12-34", "(\\d+)-(\\d+)", "12"},
        {"a 12-34", "\\d+", "12"},
        {"no digits", "\\d+", ""},
        {"ABC", "b", "B"},   // letter case ignored
    };
    for (const Case& c : cases) EXPECT_EQ(run("regexp", c.text, c.pattern), c.result) << c.pattern;
    EXPECT_TRUE(errorLines().empty());

    // A pattern that does not compile also gives "", so only the log tells it from a plain miss.
    EXPECT_EQ(run("regexp", "abc", "("), "");
    const auto errors = errorLines();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("Invalid regular expression \"(\""), std::string::npos) << errors[0];
}

// Registers itself when built and withdraws when destroyed, so the service pointer never outlives
// the object. A test that needs no service must run that part before declaring one.
class FakeParsers final : public ParserService {
public:
    FakeParsers() { setParserService(this); }
    ~FakeParsers() override { setParserService(nullptr); }
    // Notes how it was asked and returns the prepared answer, where 0 means the user chose
    // nothing.
    int32_t psChoose(int32_t sourceType, int32_t currentId, const std::string& title) override {
        chosen.push_back(std::to_string(sourceType) + "," + std::to_string(currentId) + "," + title);
        return answer;
    }
    void psRun(VarFrame& frame, RecordRec& rec, const std::string& def) override {
        ran.push_back(def + " on " + std::to_string(rec.id));
        // Storing a variable shows that the parser gets the caller's own frame, not a copy.
        bbSetVar(frame, "parsed", "yes", true);
    }
    int32_t answer = 0;
    std::vector<std::string> chosen, ran;
};

TEST_F(BridgeTest, ParseRunsTheParserOnTheShownRecord) {
    ParSet(ParserList.texts[0], "id", "4");
    ParSet(ParserList.texts[1], "id", "8");
    ParserList.count = 2;
    // The shown record has id 9 while the context record has id 5, so "on 9" proves which of the
    // two the parser was given.
    actionHooks().recordNow = [] {
        RecordRec r;
        r.id = 9;
        return r;
    };
    // Without a registered service nothing runs.
    EXPECT_EQ(run("parse", "8"), "0");

    FakeParsers parsers;
    // The result is "0" whether a parser ran or not, so the test has to look at what the fake
    // noted.
    EXPECT_EQ(run("parse", "8"), "0");
    EXPECT_EQ(parsers.ran, std::vector<std::string>{ParserList.texts[1] + " on 9"});
    EXPECT_EQ(var("parsed"), "yes");
    EXPECT_TRUE(parsers.chosen.empty());

    // An unknown id lets the user choose; no choice runs nothing.
    parsers.ran.clear();
    EXPECT_EQ(run("parse", "77"), "0");
    EXPECT_EQ(parsers.chosen, std::vector<std::string>{"-1,-1," + txtGet(3755, 1)});
    EXPECT_TRUE(parsers.ran.empty());
    // The answer is a parser id, not a position: 4 is the id of the first text in the list.
    parsers.answer = 4;
    EXPECT_EQ(run("parse", "77"), "0");
    EXPECT_EQ(parsers.ran, std::vector<std::string>{ParserList.texts[0] + " on 9"});
}

}  // namespace
}  // namespace kzmtest
