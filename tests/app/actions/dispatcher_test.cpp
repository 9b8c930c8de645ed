// The dispatcher: entry and end steps, nesting limit, trace, breakpoint
// stop, catalog and record checks, the action-running flag, failing
// handlers and the file-system consent, with fake handlers, a fake debugger
// and fake records.
#include <QDir>
#include <QFile>

#include <functional>
#include <stdexcept>

#include "actions/actionline.h"
#include "actions/consent.h"
#include "actions_fixture.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "persist/model.h"
#include "records/textexpand.h"

namespace kzmtest {
namespace {

// Runs actions through bbExecAction and checks what surrounds a handler: the checks before it, the
// state it sees, and the state left behind. A test fills ActionCatalog, registers lambdas as
// handlers, and calls run(), often again from inside a handler to get nesting. Depth, trace,
// debugger flags, global variables and hooks are shared program state, so many tests also check
// that these return to zero after the outermost call. Handlers report through call.result, and
// refusals show as a result, a log line or both.
class DispatcherTest : public ActionsTest {
protected:
    // Runs key with p0 on a record with id recordId.
    std::string run(const std::string& key, const std::string& p0 = {}, int32_t recordId = 5,
                    int16_t breakpoint = 0, int16_t scriptLine = 0) {
        ActionParams p{p0, "", "", ""};
        RecordRec record;
        record.id = recordId;
        // The frame is the fixture's own and is passed to nested runs as well, so what one action
        // sets in it the next one sees.
        return bbExecAction(key, p, record, nullptr, vars, breakpoint, scriptLine);
    }
    VarFrame vars;
};

TEST_F(DispatcherTest, NestingRunsFortyOneLevelsAndRefusesTheFortySecond) {
    ActionCatalog = {testAction("nest")};
    int ran = 0;
    std::vector<std::string> innerResults;
    bbRegisterAction("nest", [&](ActionCall& call) {
        ++ran;
        // The trace holds one entry for each running level, so its count must equal the depth at
        // every level.
        EXPECT_EQ(bbTraceCount(), ActionStackN);
        std::string inner = "none";
        // The bound of 100 only ends the recursion if the dispatcher's limit does not; at 41
        // levels it is never reached.
        if (ran < 100) inner = run("nest");
        // Results are added while the calls return, so the deepest level comes first: front() is
        // what level 41 got from its refused call, back() is what level 1 got from level 2.
        innerResults.push_back(inner);
        call.result = "ran";
    });
    EXPECT_EQ(run("nest"), "ran");
    EXPECT_EQ(ran, 41);
    ASSERT_FALSE(innerResults.empty());
    // A call refused for depth gives an empty string, unlike the "0" of a key that is missing or
    // has no handler.
    EXPECT_EQ(innerResults.front(), "");  // the 42nd call, refused
    EXPECT_EQ(innerResults.back(), "ran");  // the outer 41 finish normally
    EXPECT_EQ(ActionStackN, 0);
    EXPECT_EQ(bbTraceCount(), 0);
    const auto errors = errorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Too many nested actions: \"nest\""), std::string::npos) << errors[0];
}

TEST_F(DispatcherTest, CatalogAndBranchMatching) {
    ActionCatalog = {testAction("act"), testAction("needs", 1)};
    std::vector<std::string> calls;
    // "absent" gets a handler but no catalog entry, which shows that a handler alone is not enough
    // to run. The key is captured by value because the loop variable changes.
    for (const char* key : {"act", "Act", "needs", "absent"})
        bbRegisterAction(key, [&calls, key](ActionCall& call) {
            calls.push_back(key);
            call.result = "done";
        });
    struct Case {
        const char* name;
        const char* key;
        // The id decides only for "needs", which is marked in the catalog as needing a record: -1
        // is no record, and -88 is a new record that passes although the hook calls it unreadable.
        int32_t recordId;
        bool readable;
        const char* result;
        const char* ranHandler;
        bool recordMessage;
    };
    const Case cases[] = {
        {"exact key runs", "act", 5, true, "done", "act", false},
        // The catalog ignores case, the branch does not: "Act" has its own
        // handler registered but the catalog entry is "act"; it runs only
        // because registration is by exact key.
        {"other case passes the catalog", "Act", 5, true, "done", "Act", false},
        {"key missing from the catalog", "absent", 5, true, "0", "", false},
        {"needs record, none", "needs", -1, false, "0", "", true},
        {"needs record, unreadable", "needs", 9, false, "0", "", true},
        {"needs record, new record -88", "needs", -88, false, "done", "needs", false},
        {"needs record, readable", "needs", 9, true, "done", "needs", false},
        {"no record needed", "act", 0, false, "done", "act", false},
    };
    for (const Case& c : cases) {
        calls.clear();
        // The log keeps growing over the cases, so each case counts only the lines added since
        // this point.
        const size_t before = errorLines().size();
        const bool readable = c.readable;
        actionHooks().recordReadable = [readable](int32_t) { return readable; };
        EXPECT_EQ(run(c.key, "", c.recordId), c.result) << c.name;
        if (*c.ranHandler) {
            ASSERT_EQ(calls.size(), 1u) << c.name;
            EXPECT_EQ(calls[0], c.ranHandler) << c.name;
        } else {
            EXPECT_TRUE(calls.empty()) << c.name;
        }
        const auto errors = errorLines();
        EXPECT_EQ(errors.size() - before, c.recordMessage ? 1u : 0u) << c.name;
        if (c.recordMessage && !errors.empty()) {
            EXPECT_NE(errors.back().find("The action can not be executed without record"), std::string::npos);
        }
        EXPECT_EQ(ActionStackN, 0) << c.name;
    }
}

// Each key has one owner: a key registered again within a registration
// pass is noted (the start's wiring check reports it), the later handler
// serves, and a new pass (the start run again) forgets the earlier one.
TEST_F(DispatcherTest, ASecondRegistrationOfAKeyInOnePassIsNoted) {
    ActionCatalog = {testAction("one"), testAction("two")};
    bbBeginActionRegistration();
    std::vector<std::string> served;
    bbRegisterAction("one", [&](ActionCall&) { served.push_back("one"); });
    bbRegisterAction("two", [&](ActionCall&) { served.push_back("two first"); });
    EXPECT_TRUE(bbActionsRegisteredTwice().empty());
    bbRegisterAction("two", [&](ActionCall&) { served.push_back("two second"); });
    // Removing a handler does not make the pass forget its key: "one" is still noted when it is
    // registered again below.
    bbUnregisterAction("one");
    bbRegisterAction("one", [&](ActionCall&) { served.push_back("one again"); });
    // Keys are listed in the order in which they were repeated, not in the order of their first
    // registration.
    EXPECT_EQ(bbActionsRegisteredTwice(), (std::vector<std::string>{"two", "one"}));
    run("two");
    run("one");
    EXPECT_EQ(served, (std::vector<std::string>{"two second", "one again"}));

    bbBeginActionRegistration();
    EXPECT_TRUE(bbActionsRegisteredTwice().empty());
    bbRegisterAction("two", [](ActionCall&) {});
    EXPECT_TRUE(bbActionsRegisteredTwice().empty());
    // The handler of "one" refers to the local list served, so the keys are taken out before that
    // list ends with the test.
    bbUnregisterAction("one");
    bbUnregisterAction("two");
}

TEST_F(DispatcherTest, KeyWithCapitalWithoutItsOwnBranchReturnsZero) {
    ActionCatalog = {testAction("act")};
    int ran = 0;
    bbRegisterAction("act", [&](ActionCall& call) {
        ++ran;
        call.result = "x";
    });
    // "ACT" passes the catalog, which ignores case, but finds no handler under that exact key. The
    // result is "0" and nothing is logged.
    EXPECT_EQ(run("ACT"), "0");
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(DispatcherTest, ScriptRunsWithoutCatalogAndWithoutRecord) {
    ActionCatalog = {testAction("other", 1)};
    std::string seen;
    // The hook gets the caller's frame by reference, so a variable it sets is found in vars after
    // the run.
    actionHooks().runScriptText = [&](const std::string& script, RecordRec&, ActionHost*, VarFrame& frame) {
        seen = script;
        bbSetVar(frame, "touched", "1");
    };
    actionHooks().recordReadable = [](int32_t) { return false; };
    // The key "script" passes with no catalog entry, no record and a hook that calls every record
    // unreadable. The hook returns nothing, so the result stays "0".
    EXPECT_EQ(run("script", "a\x05" "b\x05" "c", -1), "0");
    EXPECT_EQ(seen, "a\x05" "b\x05" "c");
    EXPECT_EQ(bbGetVar(vars, "touched"), "1");
}

TEST_F(DispatcherTest, EveryActionResetsSysResultInGlobals) {
    ActionCatalog = {testAction("act")};
    bbSetVar(GlobalVars, "SYS:result", "1", true);
    run("act");
    // The name is looked up through the local frame, yet the value found is the one held in
    // GlobalVars.
    EXPECT_EQ(bbGetVar(vars, "sys:result"), "0");
    // One entry, now in lower case, shows that the reset took the place of "SYS:result" and did
    // not add a second variable beside it.
    ASSERT_EQ(GlobalVars.entries.size(), 1u);
    EXPECT_EQ(GlobalVars.entries[0].name, "sys:result");
}

// The debugger's answer decides whether the action runs and which flags
// the script interpreter sees afterwards; all flags are cleared when the
// outermost action ends.
TEST_F(DispatcherTest, BreakpointAnswers) {
    ActionCatalog = {testAction("outer"), testAction("inner")};
    struct Case {
        int16_t answer;
        bool runs;
        // The flags as the outer action sees them after the inner call, -1 for set. Answer 3, for
        // example, leaves out the inner action but keeps step mode on, while 4 also sets the skip
        // flag.
        int16_t step, skip, stop;
    };
    const Case cases[] = {
        {1, true, 0, 0, 0},  {2, true, -1, 0, 0},  {3, false, -1, 0, 0},
        {4, false, -1, -1, 0}, {5, false, 0, 0, -1}, {7, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int16_t answer = c.answer;
        // The hook reads the loop's local by reference, so it is set anew for each case.
        actionHooks().debuggerAnswer = [&answer] { return answer; };
        bool innerRan = false;
        // 9 is no value the flags take, so a copy that was never made fails the comparison.
        int16_t step = 9, skip = 9, stop = 9;
        std::string innerResult;
        bbRegisterAction("inner", [&](ActionCall& call) {
            innerRan = true;
            call.result = "inner";
        });
        bbRegisterAction("outer", [&](ActionCall&) {
            // Step mode set earlier is cleared by the stop itself.
            DebugStepMode = -1;
            // Assigning to the frame the outer action runs on empties it, so "seen" comes from
            // this case and not from an earlier one.
            vars = VarFrame{};
            bbSetVar(vars, "seen", "yes");
            // Breakpoint -1 makes the dispatcher ask the debugger before it runs the inner action.
            innerResult = run("inner", "", 5, -1, -1);
            // The flags are copied inside the outer handler because they are back at 0 once
            // run("outer") returns.
            step = DebugStepMode;
            skip = DebugSkipFlag;
            stop = DebugStopFlag;
        });
        run("outer");
        EXPECT_EQ(innerRan, c.runs) << "answer " << c.answer;
        EXPECT_EQ(innerResult, c.runs ? "inner" : "0") << "answer " << c.answer;
        EXPECT_EQ(step, c.step) << "answer " << c.answer;
        EXPECT_EQ(skip, c.skip) << "answer " << c.answer;
        EXPECT_EQ(stop, c.stop) << "answer " << c.answer;
        // The debugger's copy of the variables is still there after the run, unlike the flags.
        EXPECT_EQ(bbGetVar(DebugVarFrame, "seen"), "yes") << "answer " << c.answer;
        EXPECT_EQ(DebugStepMode, 0);
        EXPECT_EQ(DebugSkipFlag, 0);
        EXPECT_EQ(DebugStopFlag, 0);
    }
}

TEST_F(DispatcherTest, NoBreakpointAsksNoDebugger) {
    ActionCatalog = {testAction("act")};
    int asked = 0;
    actionHooks().debuggerAnswer = [&] {
        ++asked;
        return int16_t{1};
    };
    // A script line alone, with breakpoint 0, does not ask; the second run differs only in the
    // breakpoint and asks once.
    run("act", "", 5, 0, -1);
    EXPECT_EQ(asked, 0);
    run("act", "", 5, -1, -1);
    EXPECT_EQ(asked, 1);
}

TEST_F(DispatcherTest, ActionRunningFlagIsPlainAndClearedByAnyTopLevelCall) {
    ActionCatalog = {testAction("outer"), testAction("inner")};
    std::vector<int16_t> seen;
    bbRegisterAction("inner", [&](ActionCall&) { seen.push_back(ActionRunning); });
    bbRegisterAction("outer", [&](ActionCall& call) {
        seen.push_back(ActionRunning);
        // Passes on the outer call's own flag, so this inner call counts as top level in the first
        // run and as a script line in the second.
        run("inner", "", 5, 0, call.scriptLine);
        seen.push_back(ActionRunning);
        run("inner", "", 5, 0, 0);
        seen.push_back(ActionRunning);
    });
    run("outer", "", 5, 0, 0);
    // Outer sets it; the nested call with flag 0 clears it at its end.
    EXPECT_EQ(seen, (std::vector<int16_t>{-1, -1, 0, -1, 0}));
    EXPECT_EQ(ActionRunning, 0);

    seen.clear();
    run("outer", "", 5, 0, -1);  // a script line: not set, not cleared
    // The outer call and the first inner call leave the flag at 0. The last inner call has flag 0,
    // so it sets -1 while it runs and clears it at its end.
    EXPECT_EQ(seen, (std::vector<int16_t>{0, 0, 0, -1, 0}));
}

TEST_F(DispatcherTest, FailingHandlerRestoresDepthAndTraceAndReports) {
    ActionCatalog = {testAction("fail"), testAction("nest")};
    bbRegisterAction("fail", [](ActionCall& call) {
        // The result set before the exception is dropped: the caller gets "0", not "partial".
        call.result = "partial";
        throw std::runtime_error("disk on fire");
    });
    std::string trace;
    bbRegisterAction("nest", [&](ActionCall& call) {
        trace = bbTraceTop();
        EXPECT_EQ(run("fail"), "0");
        EXPECT_EQ(ActionStackN, 1);
        // The failed action's entry is gone, and the top of the trace is the caller's own entry
        // again.
        EXPECT_EQ(bbTraceTop(), trace);
        call.result = "1";
    });
    // 60 rounds are more than the 41 levels allowed. If each failure left one level behind, later
    // runs would be refused and no longer return "1".
    for (int i = 0; i < 60; ++i) EXPECT_EQ(run("nest", "p"), "1");
    EXPECT_EQ(ActionStackN, 0);
    EXPECT_EQ(bbTraceCount(), 0);
    const auto errors = errorLines();
    ASSERT_EQ(errors.size(), 60u);
    EXPECT_NE(errors[0].find("Script error on line 1: disk on fire\r\nAction: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("fail"), std::string::npos);
    EXPECT_NE(trace.find("nest"), std::string::npos);
}

TEST_F(DispatcherTest, TraceAndLogsHidePasswords) {
    ActionCatalog = {testAction("opendb"), testAction("ftp_up"), testAction("ftp_del")};
    std::vector<std::string> tops;
    for (const char* key : {"opendb", "ftp_up", "ftp_del"})
        bbRegisterAction(key, [&tops, key](ActionCall& call) {
            tops.push_back(bbTraceTop());
            // Hiding applies only to the trace and the log; the handler must find the real
            // parameter. The ftp keys leave this one empty, as their password is in the second
            // parameter.
            EXPECT_EQ(call.p[2], key == std::string("opendb") ? "s3cret" : "");
            // Logging from inside the handler writes an error line while this action is on the
            // trace, so the log is checked for the password as well.
            bbLogScriptError("failed");
        });
    ActionParams p{"file.zqd", "user", "s3cret", ""};
    RecordRec record;
    bbExecAction("opendb", p, record, nullptr, vars, 0, 0);
    ActionParams f{"host", "anna:s3cret:x", "", ""};
    bbExecAction("ftp_up", f, record, nullptr, vars, 0, 0);
    bbExecAction("ftp_del", f, record, nullptr, vars, 0, 0);
    ASSERT_EQ(tops.size(), 3u);
    for (const std::string& top : tops) {
        EXPECT_EQ(top.find("s3cret"), std::string::npos) << top;
        // The stars must be there too, as a trace that merely left out the parameter would pass
        // the check before this one.
        EXPECT_NE(top.find("***"), std::string::npos) << top;
    }
    // For the ftp keys the user name up to the first colon stays readable and the password after
    // it is replaced.
    EXPECT_NE(tops[1].find("anna:***"), std::string::npos) << tops[1];
    for (const std::string& line : errorLines()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_EQ(f[1], "anna:s3cret:x");  // the handler still gets the real text
}

TEST_F(DispatcherTest, DebugLogLinesInOrder) {
    ActionCatalog = {testAction("outer"), testAction("inner")};
    bbRegisterAction("inner", [](ActionCall&) {});
    bbRegisterAction("outer", [&](ActionCall&) { run("inner"); });
    txtDebugLogOpen();
    ASSERT_TRUE(txtDebugLogIsOpen());
    const QString path = txtDebugLogPath();
    run("outer");
    // The log is closed before it is read, so that the file holds all its lines.
    txtDebugLogClose();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    // StackN is the depth outside the action named, the same in its first and last line: 0 for
    // outer, 1 for inner.
    const char* expected[] = {"Making Action Begin: outer, StackN=0", "Making Action Begin: inner, StackN=1",
                              "Action Done: inner, StackN=1", "Action Done: outer, StackN=0"};
    size_t at = 0;
    for (const char* line : expected) {
        // Each search starts where the line before was found, so the four lines must come in this
        // order; other lines may stand between them.
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found;
    }
}

TEST_F(DispatcherTest, FileSystemConsentAsksOnceAndIsKeptUnderTheUsersPrefix) {
    ActionCatalog = {testAction("writefile"), testAction("readfile")};
    int wrote = 0, read = 0;
    bbRegisterAction("writefile", [&](ActionCall& call) {
        ++wrote;
        call.result = "1";
    });
    bbRegisterAction("readfile", [&](ActionCall& call) {
        ++read;
        call.result = "text";
    });
    FakeMessageBox box;
    // A database that arrives with a consent under another prefix or none
    // is not trusted.
    ParSet(Head.props, "filesystem_act_allow", "1");
    ParSet(Head.props, "12345filesystem_act_allow", "1");
    box.expect("writefile", vbNo);
    EXPECT_EQ(run("writefile"), "0");
    EXPECT_EQ(wrote, 0);
    // The question comes again, so a No is not kept; a Cancel refuses the action in the same way.
    box.expect("writefile", vbCancel);
    EXPECT_EQ(run("writefile"), "0");
    EXPECT_EQ(run("readfile"), "text");  // never asks
    box.expect("writefile", vbYes);
    // Only a Yes is stored, and the next run finds it and goes ahead without a question.
    EXPECT_EQ(run("writefile"), "1");
    EXPECT_EQ(run("writefile"), "1");  // asked once only
    EXPECT_EQ(wrote, 2);
    box.verifyAllConsumed();
    // Four runs of "writefile" and one of "readfile" gave three questions.
    ASSERT_EQ(box.messages().size(), 3u);
    EXPECT_EQ(box.messages()[0].buttons, vbYesNoCancel | vbQuestion);

    const std::string prefix = bbConsentPrefix();
    ASSERT_FALSE(prefix.empty());
    EXPECT_NE(prefix, "12345");
    EXPECT_EQ(prefix.find_first_not_of("0123456789"), std::string::npos);
    // The answer is kept in the database's properties, but under a prefix that is kept in the
    // user's data folder. A database opened by a user with another prefix therefore asks again.
    EXPECT_EQ(ParGet(Head.props, prefix + "filesystem_act_allow"), "1");
    QFile kept(folders.userDataFolder() + "consent_prefix");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(), prefix);
    // Another gate uses the same prefix with its own name, so consent to one is not consent to the
    // other.
    EXPECT_EQ(bbConsentKey(kGateExecute), prefix + "execute_act_allow");
}

TEST_F(DispatcherTest, ConventionHelpers) {
    struct Case {
        const char* text;
        int32_t whole;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A comma also counts as the
    // decimal sign: "1,5" is 1.5 and gives 2. Text that is no number, or a number beyond 32 bits
    // such as 3000000000, gives 0.
    const Case numbers[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"1,5", 2}, {"abc", 0},
                            {"3000000000", 0}, {"-2147483648", -2147483647 - 1}, {" 42 ", 42}};
    for (const Case& c : numbers) EXPECT_EQ(bbLong(c.text), c.whole) << c.text;
    EXPECT_EQ(bbModeWord("yesplease"), "yes");
    EXPECT_EQ(bbModeWord("ye"), "ye");
    EXPECT_DOUBLE_EQ(bbNumber("1.25"), 1.25);

    textExpandHooks().expand = [](const std::string& text, const RecordRec& record, const VarFrame& frame, bool) {
        return text + "|" + std::to_string(record.id) + "|" + std::to_string(frame.entries.size());
    };
    ActionParams p{"  a  ", "", "", ""};
    RecordRec record;
    record.id = 7;
    VarFrame frame;
    bbSetVar(frame, "x", "1");
    ActionCall call{"k", p, record, nullptr, frame};
    EXPECT_EQ(bbExpanded(call, 0), "  a  |7|1");
    // Trimming comes after expansion: the blanks in front go, but those before the first bar stay.
    // Trimming first would give "a|7|1".
    EXPECT_EQ(bbTrimmed(call, 0), "a  |7|1");
}

}  // namespace
}  // namespace kzmtest
