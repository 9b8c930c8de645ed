// The script interpreter: one table of scripts run with a test action
// "say" that appends its expanded p0 and a blank to the variable "out", and
// a scripted debugger; then the loop sources, Go To limits and failures.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "actions/actionline.h"
#include "actions/install.h"
#include "actions/scriptlines.h"
#include "actions/scriptrun.h"
#include "actions/sqlsource.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include "actions_fixture.h"
#include "core/partext.h"
#include "persist/relations.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"
#include "records/textexpand.h"

namespace kzmtest {
namespace {

// Runs small scripts through the "script" action and checks what they leave in the variables. The
// helpers build single lines; run() writes them as stored text, executes them with a fresh frame
// and returns "out", to which each "say" has added its text. Hooks stand in for the debugger, the
// text expansion, the update batches and the SQL connection. The interpreter's running, depth and
// debug state is global, so the fixture resets it around each test and run() checks that it is
// back at zero.
ScriptLine say(const std::string& what, const std::string& props = {}) {
    return {stAction, bbBuildActionLine("say", {what, "", "", ""}), props};
}
ScriptLine plain(int16_t type, const std::string& text = {}) {
    return {type, text, ""};
}
// A condition: variable name equals value.
std::string cond(const std::string& var, const std::string& value) {
    RuleSet set;
    set.formId = 1;
    // A rule flagged as a comment goes ahead of the real one, so each condition in these tests
    // also shows that such a rule does not affect the outcome.
    Rule comment;
    ParSet(comment.props, "comment", "1");
    Rule r;
    r.leftId = kRuleLeftVariable;
    r.leftText = var;
    r.op = 3;
    // The value is stored behind a leading "0": comparing with yes is written "0yes".
    r.value = "0" + value;
    set.rules = {comment, r};
    // The count includes the comment rule; with 1 the real rule would be cut off.
    set.ruleCount = 2;
    return frRuleSetToText(set);
}
// Relies on run() setting "flag" to yes: true compares it with yes and holds, false compares it
// with no and fails. The type is a parameter, so the same helper makes If and Else If lines.
ScriptLine ifLine(int16_t type, bool value) {
    return {type, cond("flag", value ? "yes" : "no"), ""};
}
// A loop line has the form of an action line, with the loop source in place of the action's key.
// For "for_int" the parameters are variable, first, last and step.
ScriptLine each(const std::string& source, ActionParams p) {
    return {stForEach, bbBuildActionLine(source, p), ""};
}
// Gives a property text with one entry. Two such texts can be joined with +, as the debugger test
// does for a line that has both a break and a varname.
std::string withProp(const std::string& key, const std::string& value) {
    std::string s;
    ParSet(s, key, value);
    return s;
}

class ScriptRunTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        bbInstallActions();
        bbResetScriptState();
        scriptHooksReset();
        for (const char* key : {"say", "stopper"}) ActionCatalog.push_back(testAction(key));
        bbRegisterAction("say", [](ActionCall& call) {
            // The blank goes in even when the expansion is empty, so "out" shows how often and in
            // what order lines ran: a say of nothing still leaves " ".
            bbSetVar(call.vars, "out", bbGetVar(call.vars, "out") + bbExpanded(call, 0) + " ");
            // The result differs from what goes into "out", so a test can tell a variable filled
            // through varname from the output.
            call.result = "said " + bbExpanded(call, 0);
        });
        // Answers come from the front of the queue and every call counts as a stop. Once the queue
        // is empty the answer is 1, continue, so a script that stops more often than planned still
        // finishes.
        actionHooks().debuggerAnswer = [this]() -> int16_t {
            ++stops;
            if (answers.empty()) return 1;
            const int16_t a = answers.front();
            answers.pop_front();
            return a;
        };
        // Goes up at the beginning of an update batch and down at its end, so anything but 0 after
        // a run means the two calls were not paired.
        relationHooks().updateBegin = [this] { ++batch; };
        // Variables only: "[$name]" becomes the variable's value.
        textExpandHooks().expand = [](const std::string& text, const RecordRec&, const VarFrame& vars, bool) {
            std::string out = text;
            for (size_t at = out.find("[$"); at != std::string::npos; at = out.find("[$", at)) {
                // An opening "[$" without its bracket ends the search, and the rest of the text
                // stays as it is.
                const size_t end = out.find(']', at);
                if (end == std::string::npos) break;
                // The name lies between the two opening characters and the bracket. In "Go on,
                // [$n]?" the match is at 7 and the bracket at 10, so one character from 9 is read,
                // "n", and the four from 7 are replaced by the value.
                const std::string value = bbGetVar(vars, out.substr(at + 2, end - at - 2), false, false, true);
                out.replace(at, end - at + 1, value);
                // Continues behind the inserted value. A value that itself contains "[$" is not
                // expanded again, which could otherwise go on forever.
                at += value.size();
            }
            return out;
        };
        relationHooks().updateEnd = [this] { --batch; };
    }
    // The hooks hold pointers to this fixture and, in the SQL tests, to a local of the test. They
    // are dropped first, before the base class tears down.
    void TearDown() override {
        relationHooksReset();
        scriptHooksReset();
        bbResetScriptState();
        ActionsTest::TearDown();
    }
    // Runs lines as the "script" action of a button would and gives "out".
    std::string run(const ScriptLines& lines, const std::map<std::string, std::string>& vars = {}) {
        // The frame is a member, renewed for each run, so that a test can look at other variables
        // after run() has returned.
        frame = VarFrame{};
        // Set before the caller's variables, so a test may override it.
        bbSetVar(frame, "flag", "yes");
        for (const auto& [k, v] : vars) bbSetVar(frame, k, v);
        RecordRec record;
        // An id of -1 stands for no context record.
        record.id = -1;
        // The lines take the way through the stored text, so each script here also depends on
        // being written and read back unchanged.
        ActionParams p{bbScriptToText(static_cast<int32_t>(lines.size()), lines), "", "", ""};
        bbExecAction("script", p, record, nullptr, frame, 0, 0);
        // Checked after every run, also one that failed or was stopped: a run that ended early
        // without restoring the shared state shows up here and not in some later test.
        EXPECT_EQ(ScriptRunning, 0);
        EXPECT_EQ(ScriptRunDepth, 0);
        EXPECT_EQ(batch, 0);
        return bbGetVar(frame, "out", false, false, true);
    }

    VarFrame frame;
    std::deque<int16_t> answers;
    int stops = 0;
    int batch = 0;
};

struct Case {
    const char* name;
    ScriptLines lines;
    // Set before the run. The test of broken blocks also keeps the expected error line here, under
    // the key "line".
    std::map<std::string, std::string> vars;
    std::string out;
};

TEST_F(ScriptRunTest, LineTypesTable) {
    const std::map<std::string, std::string> yes{{"flag", "yes"}};
    // Some outputs hang on the order of lines. In "end pass" the test comes before the say, so 2
    // is missing: "1 3 E ". In "exit loop" the say comes first, so 2 still appears: "1 2 E ". In
    // "labels are local" the body cannot see the label behind the loop, so the Go To acts like one
    // to a missing label and the say runs on each pass. A step of 0 counts as 1.
    const std::vector<Case> cases{
        {"if true", {ifLine(stIf, true), say("A"), plain(stElse), say("B"), plain(stEndIf), say("C")}, {}, "A C "},
        {"if false", {ifLine(stIf, false), say("A"), plain(stElse), say("B"), plain(stEndIf), say("C")}, {}, "B C "},
        {"else if",
         {ifLine(stIf, false), say("A"), ifLine(stElseIf, true), say("E"), plain(stElse), say("B"), plain(stEndIf)},
         {},
         "E "},
        {"first branch wins",
         {ifLine(stIf, true), say("A"), ifLine(stElseIf, true), say("E"), plain(stEndIf)},
         {},
         "A "},
        {"taken flag of an If without Else does not leak",
         {ifLine(stIf, true), say("A"), plain(stEndIf), ifLine(stIf, false), say("B"), plain(stElse), say("C"),
          plain(stEndIf)},
         {},
         "A C "},
        {"condition on a variable", {{stIf, cond("flag", "yes"), ""}, say("Y"), plain(stEndIf)}, yes, "Y "},
        {"comments and labels do nothing",
         {plain(stComment, "x"), plain(stLabel, "l"), plain(stCommentedOut, "y"), plain(99), say("A")},
         {},
         "A "},
        {"go to in other case skips",
         {plain(stGoTo, "End"), say("skipped"), plain(stLabel, "eNd"), say("A")},
         {},
         "A "},
        {"go to a missing label goes on", {plain(stGoTo, "nowhere"), say("A")}, {}, "A "},
        {"for_int 1..3 step 0", {each("for_int", {"v", "1", "3", "0"}), say("[$v]"), plain(stNextItem)}, {}, "1 2 3 "},
        {"for_int 3..1 step -1", {each("for_int", {"v", "3", "1", "-1"}), say("[$v]"), plain(stNextItem)}, {}, "3 2 1 "},
        {"for_int 1..0", {each("for_int", {"v", "1", "0", "1"}), say("[$v]"), plain(stNextItem), say("E")}, {}, "E "},
        {"for_list", {each("for_list", {"i", "a\r\nb", "", ""}), say("[$i]"), plain(stNextItem)}, {}, "a b "},
        {"for_list empty", {each("for_list", {"i", "", "", ""}), say("x"), plain(stNextItem), say("E")}, {}, "E "},
        {"for_recs over an empty variable",
         {each("for_recs", {"ids", "", "", ""}), say("x"), plain(stNextItem), say("E")},
         {},
         "E "},
        {"unknown source runs nothing", {each("for_what", {}), say("x"), plain(stNextItem), say("E")}, {}, "E "},
        {"loop without Next Item runs the lines once", {each("for_int", {"v", "1", "3", "1"}), say("x")}, {}, "x "},
        {"end pass",
         {each("for_int", {"v", "1", "3", "1"}), {stIf, cond("v", "2"), ""}, plain(stEndPass), plain(stEndIf),
          say("[$v]"), plain(stNextItem), say("E")},
         {},
         "1 3 E "},
        {"exit loop",
         {each("for_int", {"v", "1", "3", "1"}), say("[$v]"), {stIf, cond("v", "2"), ""}, plain(stExitLoop),
          plain(stEndIf), plain(stNextItem), say("E")},
         {},
         "1 2 E "},
        {"end pass at top level ends the script", {say("A"), plain(stEndPass), say("B")}, {}, "A "},
        {"exit loop at top level ends the script", {say("A"), plain(stExitLoop), say("B")}, {}, "A "},
        {"exit loop leaves only the innermost loop",
         {each("for_int", {"o", "1", "2", "1"}), each("for_int", {"i", "1", "3", "1"}), say("[$o][$i]"),
          plain(stExitLoop), plain(stNextItem), plain(stNextItem), say("E")},
         {},
         "11 21 E "},
        {"labels are local to a loop body",
         {each("for_int", {"v", "1", "2", "1"}), plain(stGoTo, "out"), say("[$v]"), plain(stNextItem),
          plain(stLabel, "out"), say("E")},
         {},
         "1 2 E "},
        {"go to inside a body",
         {each("for_int", {"v", "1", "2", "1"}), plain(stGoTo, "in"), say("x"), plain(stLabel, "IN"), say("[$v]"),
          plain(stNextItem)},
         {},
         "1 2 "},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.lines, c.vars), c.out) << c.name;
}

TEST_F(ScriptRunTest, EmptyBodySetsNothingAndVarnameTakesResult) {
    // With no line between the loop and its Next Item the variable is never assigned, so the say
    // after it expands to nothing and leaves only its blank.
    EXPECT_EQ(run({each("for_int", {"v", "1", "3", "1"}), plain(stNextItem), say("[$v]")}), " ");
    EXPECT_EQ(bbGetVar(frame, "v", false, false, true), "");
    // The property names the variable that receives the action's result, here "said hi" and not
    // the text sent to "out".
    run({say("hi", withProp("varname", "got"))});
    EXPECT_EQ(bbGetVar(frame, "got"), "said hi");
}

TEST_F(ScriptRunTest, AskYesExpandsAndInsists) {
    FakeMessageBox box;
    // The same question is answered Yes for the first run and No for the second. The text holds
    // the 5, so the variable must be expanded before the user is asked.
    box.expect("Go on, 5?", vbYes);
    box.expect("Go on, 5?", vbNo);
    const ScriptLines lines{plain(stIfAskYes, "Go on, [$n]?"), say("Y"), plain(stElse), say("N"), plain(stEndIf)};
    EXPECT_EQ(run(lines, {{"n", "5"}}), "Y ");
    EXPECT_EQ(run(lines, {{"n", "5"}}), "N ");
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].buttons, 36);
    EXPECT_EQ(box.messages()[0].title, "");
    EXPECT_TRUE(box.messages()[0].insist);
}

TEST_F(ScriptRunTest, EndlessGoToAsksAfterThousandJumps) {
    FakeMessageBox box;
    box.expect("Too many go to jumps", vbYes);
    // The script has no other way out: if the run went on after this No, the test would not end.
    box.expect("Too many go to jumps", vbNo);
    // Counts the passes through the label in a global variable-free way.
    int passes = 0;
    bbRegisterAction("tick", [&passes](ActionCall&) { ++passes; });
    ActionCatalog.push_back(testAction("tick"));
    // The label and the jump differ in case on purpose. The tick sits between them, so it counts
    // the first pass and then one for each jump taken.
    run({plain(stLabel, "top"), {stAction, bbBuildActionLine("tick", {}), ""}, plain(stGoTo, "TOP")});
    // 1001 jumps, the question, Yes and its jump, 1000 more, the question, No.
    EXPECT_EQ(passes, 1 + 1001 + 1001);
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].buttons, vbYesNo);
    EXPECT_FALSE(box.messages()[0].insist);
}

TEST_F(ScriptRunTest, DebuggerCodes) {
    const std::string brk = withProp("break", "1");
    // The break property works only while the database's own properties switch on debug mode, so
    // this comes before the first run.
    ParSet(Head.props, "script_debug_mode", "1");
    struct DebugCase {
        int16_t answer;
        std::string out;
        std::string result;  // "varname" of the stopped line
        int stops;
    };
    const std::vector<DebugCase> cases{
        {1, "A B C ", "said B", 1},  // continue
        {2, "A B C ", "said B", 2},  // next line stops again
        {3, "A C ", "0", 2},         // skip line: the engine's "0" goes to varname
        {4, "A ", "", 1},            // skip sub ends the run
        {5, "A ", "", 1},            // stop
    };
    for (const DebugCase& c : cases) {
        // Only one answer is queued, and any further stop gets continue. With 2 the run stops at B
        // and again at C, which makes two stops; 3 also leaves the step mode on, so C stops there
        // too.
        answers = {c.answer};
        stops = 0;
        EXPECT_EQ(run({say("A"), say("B", brk + withProp("varname", "r")), say("C")}), c.out) << c.answer;
        // After 4 or 5 line B never ran, so its variable stays empty. After 3 it was passed over,
        // but its variable still gets "0".
        EXPECT_EQ(bbGetVar(frame, "r", false, false, true), c.result) << c.answer;
        EXPECT_EQ(stops, c.stops) << c.answer;
        // The step and stop flags must not outlast the run, even when the answer switched stepping
        // on; otherwise the next script would stop at its first line or end at once.
        EXPECT_EQ(DebugStepMode, 0);
        EXPECT_EQ(DebugStopFlag, 0);
        EXPECT_EQ(DebugSkipFlag, 0);
    }
    // Without the database's debug mode the break property does nothing.
    ParSet(Head.props, "script_debug_mode", "0");
    // Set back because the last row of the table left its own stop in the counter.
    stops = 0;
    EXPECT_EQ(run({say("A", brk)}), "A ");
    EXPECT_EQ(stops, 0);
}

TEST_F(ScriptRunTest, NestedStopEndsEverythingSkipSubOnlyTheInner) {
    ParSet(Head.props, "script_debug_mode", "1");
    const ScriptLines inner{say("i1", withProp("break", "1")), say("i2")};
    // The inner script travels as the first parameter of a "script" action, so it runs one level
    // deeper inside the outer one.
    const std::string innerText = bbScriptToText(2, inner);
    const ScriptLines outer{say("o1"), {stAction, bbBuildActionLine("script", {innerText, "", "", ""}), ""},
                            say("o2")};
    // The stop is given at i1, inside the inner script, and must also keep o2 from running.
    answers = {5};
    EXPECT_EQ(run(outer), "o1 ");
    answers = {4, 1};  // skip sub; the step mode then stops at o2, which continues
    EXPECT_EQ(run(outer), "o1 o2 ");
    // A stopped loop body: the loop goes through its items, each pass ends at once.
    answers = {5};
    EXPECT_EQ(run({each("for_int", {"v", "1", "3", "1"}), say("[$v]", withProp("break", "1")), plain(stNextItem),
                   say("E")}),
              "");
    // The variable has reached its last value although no pass got beyond its first line: items
    // are still assigned while the stop is in force. The E after the loop does not run.
    EXPECT_EQ(bbGetVar(frame, "v"), "3");
}

TEST_F(ScriptRunTest, CurrentLineCountsFromTheTopScript) {
    std::vector<int32_t> seen;
    // Notes the line number at the moment the action runs, since after the run the shared value no
    // longer tells where each call stood.
    bbRegisterAction("where", [&seen](ActionCall&) { seen.push_back(DebugLines.currentLine); });
    ActionCatalog.push_back(testAction("where"));
    const ScriptLine where{stAction, bbBuildActionLine("where", {}), ""};
    run({plain(stComment), each("for_int", {"v", "1", "2", "1"}), plain(stComment), where, plain(stNextItem),
         where});
    // Lines count from 0 here. The action in the body stands at 3 of the whole script and is seen
    // on both passes, the last one at 5. A number counted within the body would give 1.
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 3, 5}));
    // The offset added for the loop body has to be taken off again, or later lines would be
    // numbered too high.
    EXPECT_EQ(DebugLines.offset, 0);
    EXPECT_EQ(DebugLines.count, 6);
}

TEST_F(ScriptRunTest, BrokenBlocksEndTheRunWithAnError) {
    const std::vector<Case> cases{
        {"closer first", {plain(stEndIf), say("A")}, {{"line", "1"}}, ""},
        {"false If without its end", {ifLine(stIf, false), say("A")}, {{"line", "1"}}, ""},
        {"taken branch without its end", {ifLine(stIf, true), say("A"), plain(stElse), say("B")}, {{"line", "3"}}, "A "},
    };
    for (const Case& c : cases) {
        // The log grows from case to case, so its size is noted and the first entry added after it
        // is the one examined.
        const size_t before = errorLines().size();
        EXPECT_EQ(run(c.lines, c.vars), c.out) << c.name;
        // Without a new entry the index below would lie past the end, so the test stops here.
        ASSERT_GT(errorLines().size(), before) << c.name;
        EXPECT_NE(errorLines()[before].find("Block without its closing line"), std::string::npos) << c.name;
        // Logged with the line it stopped at, counted from 1.
        EXPECT_EQ(errorLines()[before].rfind("Script error on line " + c.vars.at("line") + ":", 0), 0u)
            << errorLines()[before];
    }
    // A failing pass: the shared state is restored (checked by run()).
    EXPECT_EQ(run({each("for_regexp", {"m", "abc", "(", ""}), say("x"), plain(stNextItem), say("E")}), "");
}

// Stands in for the external database: it serves the rows a test puts in and remembers the last
// statement. It looks neither at the SQL nor at the error text, so a query on it cannot fail.
class FakeSql final : public ScriptSqlConnection {
public:
    bool isConnected = true;
    std::vector<Row> rows;
    std::string lastSql;
    class Cursor final : public Rows {
    public:
        // Keeps a reference and not a copy. The connection must outlive the cursor, and its rows
        // must not be changed while a loop is reading them.
        explicit Cursor(const std::vector<Row>& r) : rows_(r) {}
        // Fills the row and moves on; at the end it returns false and leaves the row as it was.
        bool next(Row& row) override {
            if (at_ >= rows_.size()) return false;
            row = rows_[at_++];
            return true;
        }

    private:
        const std::vector<Row>& rows_;
        size_t at_ = 0;
    };
    bool connected() const override { return isConnected; }
    // Each call gives a new cursor at the first row, so the same connection can serve several
    // loops.
    std::unique_ptr<Rows> open(const std::string& sql, std::string&) override {
        lastSql = sql;
        return std::make_unique<Cursor>(rows);
    }
};

TEST_F(ScriptRunTest, ForSqlRowsNullsAndNoConnection) {
    const ScriptLines lines{each("for_sql", {"r_", "select * from t where k=[$k]", "", ""}), say("[$r_name]|[$r_]"),
                            plain(stNextItem)};
    // No connection is set up yet, so the loop ends the run with an error instead of passing over
    // its body.
    EXPECT_EQ(run(lines), "");
    ASSERT_FALSE(errorLines().empty());
    EXPECT_NE(errorLines()[0].find("Cannot execute SQL For cycle: no connection to external db."), std::string::npos);

    FakeSql sql;
    sql.rows = {{{"name", "ann"}, {"age", std::nullopt}}, {{"name", "bob"}, {"age", "7"}}};
    scriptHooks().sqlConnection = [&sql] { return &sql; };
    // Each column goes into a variable made of the prefix and its name, and the bare prefix holds
    // the whole row, quoted and joined with commas. The first row has no age, which reads as
    // empty: 'ann', ''. The second gives 'bob', '7'.
    EXPECT_EQ(run(lines, {{"k", "3"}}), "ann|'ann', '' bob|'bob', '7' ");
    // The statement is expanded before it is opened, so the connection sees the 3 and not the
    // placeholder.
    EXPECT_EQ(sql.lastSql, "select * from t where k=3");
    // The variables keep the last row's values after the loop.
    EXPECT_EQ(bbGetVar(frame, "r_age"), "7");
    sql.rows.clear();
    // No rows is no error: the body is passed over and the script ends normally.
    EXPECT_EQ(run(lines), "");
}

TEST_F(ScriptRunTest, ForRegExpGroupsAndWholeMatch) {
    // Groups are numbered from 0 behind the variable's name. The pattern asks for a small letter
    // but also finds "B=2", so case is ignored.
    EXPECT_EQ(run({each("for_regexp", {"m", "a=1 B=2", "([a-z])=(\\d)", ""}), say("[$m0]-[$m1]"),
                   plain(stNextItem)}),
              "a-1 B-2 ");
    // With two groups the variable itself holds both, joined by a line break, and after the loop
    // it keeps those of the last match.
    EXPECT_EQ(bbGetVar(frame, "m"), "B\r\n2");
    // Without groups the variable is the whole match.
    EXPECT_EQ(run({each("for_regexp", {"m", "x1 y22", "\\d+", ""}), say("[$m]"), plain(stNextItem)}), "1 22 ");
    // With a single group it is that group alone, so the letter in front is left out: "x1" gives
    // 1.
    EXPECT_EQ(run({each("for_regexp", {"m", "x1 y22", "[a-z](\\d+)", ""}), say("[$m]"), plain(stNextItem)}), "1 22 ");
}

}  // namespace
}  // namespace kzmtest

namespace kzmtest {
namespace {

// The same loop over a real SQL connection (SQLite in memory).
TEST_F(ScriptRunTest, ForSqlOnQtSqlite) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) GTEST_SKIP() << "no Qt SQLite driver";
    {
        // The handle and the query live in this inner block, so both are gone before the
        // connection is removed at the end. The open connection itself stays registered under its
        // name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("script_sql"));
        // The database exists only as long as this connection is open, so the table has to be made
        // and read through the same one.
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("create table t (name text, age integer)")));
        // The same values as in the fake connection: a missing age and a 7, so both tests expect
        // the same output.
        ASSERT_TRUE(q.exec(QStringLiteral("insert into t values ('ann', null), ('bob', 7)")));
    }
    QtSqlScriptConnection sql(QStringLiteral("script_sql"));
    scriptHooks().sqlConnection = [&sql] { return &sql; };
    // The order clause fixes the row order, which the expected text depends on.
    EXPECT_EQ(run({each("for_sql", {"r_", "select name, age from t order by name", "", ""}),
                   say("[$r_name]|[$r_]"), plain(stNextItem)}),
              "ann|'ann', '' bob|'bob', '7' ");
    // A failing query ends the run with the driver's error.
    EXPECT_EQ(run({each("for_sql", {"r_", "select nothing from nowhere", "", ""}), say("x"), plain(stNextItem),
                   say("E")}),
              "");
    EXPECT_FALSE(errorLines().empty());
    // The false keeps Qt from opening the connection just to fetch its handle.
    QSqlDatabase::database(QStringLiteral("script_sql"), false).close();
    // The hook goes before the connection does, so no script can reach it once it is removed.
    scriptHooksReset();
    QSqlDatabase::removeDatabase(QStringLiteral("script_sql"));
}

TEST_F(ScriptRunTest, ForSqlWithoutOpenQtConnection) {
    // No connection was ever added under this name. The object can still be made; it reports
    // itself as not connected, and the loop ends with the same error as when no connection is set
    // at all.
    QtSqlScriptConnection sql(QStringLiteral("no_such_connection"));
    EXPECT_FALSE(sql.connected());
    scriptHooks().sqlConnection = [&sql] { return &sql; };
    EXPECT_EQ(run({each("for_sql", {"r_", "select 1", "", ""}), say("x"), plain(stNextItem)}), "");
    ASSERT_FALSE(errorLines().empty());
    EXPECT_NE(errorLines()[0].find("no connection to external db"), std::string::npos);
}

}  // namespace
}  // namespace kzmtest
