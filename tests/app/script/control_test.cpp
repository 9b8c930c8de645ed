// The script control: one global scope over several texts, where errors are
// reported, the message and input boxes, host objects, and the limits that
// keep a script from taking the program down (stack, memory, time).
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_services.h"
#include "script/scriptcontrol.h"
#include "script/scripterror.h"
#include "script/scriptobject.h"
#include "script/scriptui.h"
#include "script/varops.h"

namespace {

using vbs::ScriptControl;
using vbs::Variant;

// Turns a global into text the tests can compare. "none" means the control does not know the name
// at all, while a known variable without a value gives an empty string; the tests on syntax and
// runtime errors rely on this difference.
std::string valueOf(const ScriptControl& sc, const char* name) {
    Variant v;
    if (!sc.GlobalValue(name, v)) return "none";
    return v.isNull() ? "Null" : v.isObject() ? "object" : vbs::toStr(v);
}

TEST(ScriptControl, TextsShareOneScopeUntilReset) {
    ScriptControl sc;
    ASSERT_TRUE(sc.ExecuteStatement("total = 5\r\nFunction Twice(n)\r\n  Twice = n * 2\r\nEnd Function"));
    // Both the variable and the function come from the text before, so total goes from 5 to 10.
    ASSERT_TRUE(sc.ExecuteStatement("total = Twice(total)"));
    EXPECT_EQ(valueOf(sc, "total"), "10");
    // Dim of a global an earlier text made keeps its value.
    ASSERT_TRUE(sc.ExecuteStatement("Dim total\nseen = total"));
    EXPECT_EQ(valueOf(sc, "seen"), "10");
    // A later text's procedure replaces the earlier one, also for callers
    // compiled before it.
    ASSERT_TRUE(sc.ExecuteStatement("Function Quad(n) : Quad = Twice(Twice(n)) : End Function"));
    // Quad was compiled while Twice still doubled. Calls find the procedure by its present
    // definition, so Quad(1) is 1 * 3 * 3 = 9; with the old one bound it would be 4.
    ASSERT_TRUE(sc.ExecuteStatement("Function Twice(n) : Twice = n * 3 : End Function\nq = Quad(1)"));
    EXPECT_EQ(valueOf(sc, "q"), "9");
    // Constants stay too.
    ASSERT_TRUE(sc.ExecuteStatement("Const Rate = 3"));
    ASSERT_TRUE(sc.ExecuteStatement("r = Rate * 2"));
    EXPECT_EQ(valueOf(sc, "r"), "6");
    sc.Reset();
    EXPECT_EQ(valueOf(sc, "total"), "none");
    // After the reset Twice is just an unknown name. Calling it is a runtime type mismatch and not
    // a syntax error.
    EXPECT_FALSE(sc.ExecuteStatement("x = Twice(1)"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrTypeMismatch);
}

TEST(ScriptControl, ASyntaxErrorRunsNothingAndReportsItsLine) {
    ScriptControl sc;
    ASSERT_TRUE(sc.ExecuteStatement("a = 1"));
    // The whole text is compiled before its first line runs. So a keeps 1 although the line that
    // sets it to 2 is correct, and c is not even created.
    EXPECT_FALSE(sc.ExecuteStatement("a = 2\nb = (3\nc = 4"));
    EXPECT_EQ(sc.Error().Number, 1005);
    EXPECT_EQ(sc.Error().Description, "Expected ')'");
    EXPECT_EQ(sc.Error().Line, 2);
    EXPECT_EQ(sc.Error().Text, "b = (3");
    EXPECT_EQ(valueOf(sc, "a"), "1");
    EXPECT_EQ(valueOf(sc, "c"), "none");
    // A name redefined in one text is a compile error of that text too.
    EXPECT_FALSE(sc.ExecuteStatement("a = 3\r\nSub P\r\nEnd Sub\r\nSub P\r\nEnd Sub"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrNameRedefined);
    EXPECT_EQ(sc.Error().Line, 4);
    EXPECT_EQ(valueOf(sc, "a"), "1");
}

TEST(ScriptControl, ARuntimeErrorKeepsWhatRanBefore) {
    ScriptControl sc;
    EXPECT_FALSE(sc.ExecuteStatement("a = 1\r\nb = 2\r\nc = a / 0\r\nd = 4"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrDivByZero);
    EXPECT_EQ(sc.Error().Description, "Division by zero");
    EXPECT_EQ(sc.Error().Line, 3);
    // The reported text is the bare source line, without the carriage return that ended it.
    EXPECT_EQ(sc.Error().Text, "c = a / 0");
    EXPECT_EQ(valueOf(sc, "a"), "1");
    EXPECT_EQ(valueOf(sc, "b"), "2");
    // The text compiled, so d exists as a global, but the run stopped before the assignment: an
    // empty string here, where a text with a syntax error gives "none".
    EXPECT_EQ(valueOf(sc, "d"), "");
    // The line of an error inside a procedure is the procedure's line.
    EXPECT_FALSE(sc.ExecuteStatement("Sub Bad\n  x = 1\n  Err.Raise 5\nEnd Sub\nBad"));
    EXPECT_EQ(sc.Error().Number, 5);
    EXPECT_EQ(sc.Error().Line, 3);
    EXPECT_EQ(sc.Error().Text, "  Err.Raise 5");
    // A good run clears the error.
    EXPECT_TRUE(sc.ExecuteStatement("a = 2"));
    EXPECT_EQ(sc.Error().Number, 0);
}

TEST(ScriptControl, OnErrorResumeNextGoesOnAndErrHoldsTheError) {
    ScriptControl sc;
    // The failed division is skipped, and the next statement reads its number, 11, from Err.
    ASSERT_TRUE(sc.ExecuteStatement("On Error Resume Next\nx = 1 / 0\nn = Err.Number\nafter = 1"));
    EXPECT_EQ(valueOf(sc, "n"), "11");
    EXPECT_EQ(valueOf(sc, "after"), "1");
    // On Error Resume Next holds for the text that contains it. This later text has none, so its
    // error ends the run and reaches the caller.
    EXPECT_FALSE(sc.ExecuteStatement("Err.Raise 5"));
    EXPECT_EQ(sc.Error().Number, 5);
    EXPECT_EQ(sc.Error().Line, 1);
}

TEST(ScriptControl, MsgBoxGoesThroughTheMessageServiceAndReturnsTheAnswer) {
    kzmtest::FakeMessageBox box;
    // The answer must be queued before the script runs, because the script waits for it. vbNo
    // reaches the script as the number 7.
    box.expect("Save changes?", vbNo);
    ScriptControl sc;
    ASSERT_TRUE(sc.ExecuteStatement("r = MsgBox(\"Save changes?\", vbYesNo + vbQuestion, \"Title\")"));
    EXPECT_EQ(valueOf(sc, "r"), "7");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].buttons, vbYesNo + vbQuestion);
    EXPECT_EQ(box.messages()[0].title, "Title");
    box.verifyAllConsumed();
    // As a statement, with a parenthesized single argument.
    box.expect("hello", vbOK);
    box.expect("hello", vbOK);
    ASSERT_TRUE(sc.ExecuteStatement("MsgBox \"hello\"\nMsgBox(\"hello\")"));
    // The fake keeps its record of messages after verifyAllConsumed, so the count is the one from
    // before plus these two.
    EXPECT_EQ(box.messages().size(), 3u);
    box.verifyAllConsumed();
}

// Puts itself in place as the script's input service for as long as it lives, so it has to be
// declared before the scripts run. The destructor sets the service to null and does not bring back
// an earlier one, so two of these must not overlap.
class FakeInput final : public vbs::ScriptUi {
public:
    FakeInput() { vbs::setScriptUi(this); }
    ~FakeInput() override { vbs::setScriptUi(nullptr); }
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& def) override {
        asked.push_back(prompt + "|" + title + "|" + def);
        // A question without a queued answer fails the test and is answered as cancelled, so the
        // script can go on to its end.
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted input box: " << prompt;
            return std::nullopt;
        }
        // The answer is copied out before the erase, which would leave a reference to the front
        // element dangling. Answers are used in the order given.
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // An entry without a value stands for Cancel.
    std::vector<std::optional<std::string>> answers;
    std::vector<std::string> asked;
};

TEST(ScriptControl, InputBoxAsksTheRegisteredUiAndCancelGivesEmpty) {
    FakeInput ui;
    ui.answers = {std::string("Ann"), std::nullopt};
    ScriptControl sc;
    // The script itself asks for TypeName(b), because valueOf gives the same empty string for
    // Empty and for a string of length zero.
    ASSERT_TRUE(sc.ExecuteStatement("a = InputBox(\"Name?\", \"Who\", \"Bob\")\nb = InputBox(\"Again?\")\n"
                                    "t = TypeName(b)"));
    EXPECT_EQ(valueOf(sc, "a"), "Ann");
    EXPECT_EQ(valueOf(sc, "t"), "Empty");
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0], "Name?|Who|Bob");
}

TEST(ScriptControl, WithoutAllowUiBoxesRaisePermissionDenied) {
    ScriptControl sc;
    // No fake box or input is installed here; with the flag off the call is refused with error 70
    // before a service is needed.
    sc.AllowUI = false;
    EXPECT_FALSE(sc.ExecuteStatement("MsgBox \"x\""));
    EXPECT_EQ(sc.Error().Number, 70);
    EXPECT_EQ(sc.Error().Description, "Permission denied");
    EXPECT_FALSE(sc.ExecuteStatement("a = InputBox(\"x\")"));
    EXPECT_EQ(sc.Error().Number, 70);
}

// A host object: property Name, method AddTo(ByRef total, n), a default
// member Item(i), and a collection of three numbers for For Each.
class TestHost final : public vbs::ScriptObject {
public:
    std::string typeName() const override { return "TestHost"; }
    // An empty InvokeResult means success, and one with a number becomes the script's error.
    // Values to be set by an assignment arrive in args, while values read go out through result.
    vbs::InvokeResult invoke(std::string_view member, vbs::Invoke kind, std::span<Variant> args,
                             Variant& result) override {
        std::string m(member);
        // Script names do not depend on case, so the member is lowered before it is compared. The
        // cast to unsigned char is needed because tolower is undefined for negative values.
        for (char& c : m) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        calls.push_back(m);
        if (m == "name") {
            // An assignment brings its new value as the single argument, and a read brings none.
            // Other combinations are reported as wrong arguments.
            if (kind == vbs::Invoke::PropertyLet && args.size() == 1) {
                name = vbs::toStr(args[0]);
                return {};
            }
            if (args.empty() && kind != vbs::Invoke::PropertyLet) {
                result = Variant::string(name);
                return {};
            }
            return {vbs::kErrWrongArgs, {}};
        }
        if (m == "addto" && args.size() == 2) {
            // Writing to args[0] is what makes the parameter ByRef: the control carries the new
            // value back into the caller's variable or array element.
            args[0] = vbs::opAdd(args[0], args[1]);
            return {};
        }
        // The default member is called with an empty name, so Host(4) and Host.Item(4) take the
        // same path and both give 40.
        if ((m == "item" || m.empty()) && args.size() == 1) {
            result = Variant::lng(vbs::toLong(args[0]) * 10);
            return {};
        }
        if (m == "fail") return {1234, "host says no"};
        if (m == "crash") throw std::runtime_error("host bug");
        return {vbs::kErrNoSuchMember, {}};
    }
    vbs::InvokeResult enumerate(std::vector<Variant>& items) override {
        // The whole collection is handed over at once, and For Each then walks this list.
        items = {Variant::integer(1), Variant::integer(2), Variant::integer(3)};
        return {};
    }
    std::string name = "first";
    std::vector<std::string> calls;
};

TEST(ScriptControl, HostObjectsHavePropertiesByRefArgumentsAndCollections) {
    // The test keeps its own shared pointer, so it can read the host's name after the script has
    // changed it.
    auto host = std::make_shared<TestHost>();
    ScriptControl sc;
    ASSERT_TRUE(sc.AddObject("Host", host));
    // AddTo t, 5 turns 1 into 6. The parentheses in (t) pass a copy, so the 100 is lost. The array
    // element goes from 2 to 42, the loop adds 1 + 2 + 3 = 6, and d is 40 + 10 = 50.
    ASSERT_TRUE(sc.ExecuteStatement(
        "n = HOST.Name\nhost.Name = \"second\"\nt = 1\nHost.AddTo t, 5\nHost.AddTo (t), 100\n"
        "a = Array(1, 2)\nHost.AddTo a(1), 40\nfirst = a(1)\n"
        "For Each v In Host : s = s + v : Next\nd = Host(4) + Host.Item(1)\ntn = TypeName(Host)\n"
        "With Host\n  w = .Name\nEnd With"));
    EXPECT_EQ(valueOf(sc, "n"), "first");
    EXPECT_EQ(host->name, "second");
    EXPECT_EQ(valueOf(sc, "t"), "6");
    EXPECT_EQ(valueOf(sc, "first"), "42");
    EXPECT_EQ(valueOf(sc, "s"), "6");
    EXPECT_EQ(valueOf(sc, "d"), "50");
    EXPECT_EQ(valueOf(sc, "tn"), "TestHost");
    EXPECT_EQ(valueOf(sc, "w"), "second");

    // The name of a host object cannot be assigned, with or without Set, so a script cannot cut
    // itself off from its host.
    EXPECT_FALSE(sc.ExecuteStatement("Host = 5"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrIllegalAssign);
    EXPECT_EQ(sc.Error().Description, "Illegal assignment");
    EXPECT_FALSE(sc.ExecuteStatement("Set host = Nothing"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrIllegalAssign);
    EXPECT_FALSE(sc.ExecuteStatement("x = Host.Missing"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrNoSuchMember);
    EXPECT_FALSE(sc.ExecuteStatement("\nHost.Fail"));
    EXPECT_EQ(sc.Error().Number, 1234);
    EXPECT_EQ(sc.Error().Description, "host says no");
    EXPECT_EQ(sc.Error().Line, 2);
    // A host object's C++ exception stays inside the control.
    EXPECT_FALSE(sc.ExecuteStatement("Host.Crash"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrInternal);
    // The text of the C++ exception, "host bug", is not passed on; the script's caller sees a
    // general description.
    EXPECT_EQ(sc.Error().Description, "Internal error");
    // Objects in variables: Set, Is, Nothing.
    ASSERT_TRUE(sc.ExecuteStatement("Set h = Host\nsame = h Is Host\nSet h = Nothing\nnone = h Is Nothing"));
    EXPECT_EQ(valueOf(sc, "same"), "True");
    EXPECT_EQ(valueOf(sc, "none"), "True");
    EXPECT_FALSE(sc.ExecuteStatement("Set h = 5"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrObjectRequired);
    EXPECT_FALSE(sc.ExecuteStatement("Set h = Nothing\nx = h.Name"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrObjectNotSet);
}

TEST(ScriptControl, EndlessRecursionRaisesOutOfStackSpace) {
    ScriptControl sc;
    // R has no end condition, so the control's own depth limit must stop it before the C++ stack
    // runs out, which could not be caught.
    EXPECT_FALSE(sc.ExecuteStatement("Sub R(n)\n  R n + 1\nEnd Sub\nR 1"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrOutOfStack);
    EXPECT_EQ(sc.Error().Description, "Out of stack space");
    // The control is still usable and deep but bounded recursion works.
    ASSERT_TRUE(sc.ExecuteStatement("Function D(n) : If n = 0 Then D = 0 Else D = 1 + D(n - 1)\nEnd Function\nx = D(500)"));
    EXPECT_EQ(valueOf(sc, "x"), "500");
}

TEST(ScriptControl, HugeArraysRaiseOutOfMemory) {
    ScriptControl sc;
    // The upper bound counts as an element, so this asks for 100000001 of them. The request must
    // be turned into a script error instead of being tried.
    EXPECT_FALSE(sc.ExecuteStatement("ReDim a(100000000)"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrOutOfMemory);
    EXPECT_EQ(sc.Error().Description, "Out of memory");
}

// A clock that moves one second each time the interpreter looks at it.
class SteppingClock final : public vbs::ScriptClock {
public:
    SteppingClock() { vbs::setScriptClock(this); }
    ~SteppingClock() override { vbs::setScriptClock(nullptr); }
    double now() override { return 45000.5; }
    // The steady time is what the timeout is measured with; now() stays fixed. The step is added
    // first, so the first look returns 1000.
    int64_t steadyMs() override { return ms += 1000; }
    int64_t ms = 0;
};

TEST(ScriptControl, AnEndlessLoopAsksAfterTheTimeoutAndNoStopsIt) {
    SteppingClock clock;
    kzmtest::FakeMessageBox box;
    // The queued text is a part of the full message, which is checked below. Yes lets the loop run
    // for another timeout, and the second question is answered with No.
    box.expect("taking a long time", vbYes);
    box.expect("taking a long time", vbNo);
    ScriptControl sc;
    // With one second for each look at the clock, about five looks use up the timeout, so the test
    // does not really wait.
    sc.Timeout = 5000;
    EXPECT_FALSE(sc.ExecuteStatement("n = 0\nDo\n  n = n + 1\nLoop"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrStopped);
    EXPECT_EQ(sc.Error().Description, "Script stopped by the user");
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(box.messages()[0].text,
              "The script is taking a long time to run. Continue executing the script?");
    // The lowest three bits hold the set of buttons; the mask removes the icon and other flags.
    EXPECT_EQ(box.messages()[0].buttons & 7, vbYesNo);
    // On Error Resume Next cannot swallow the stop.
    box.expect("taking a long time", vbNo);
    EXPECT_FALSE(sc.ExecuteStatement("On Error Resume Next\nWhile True : Wend"));
    EXPECT_EQ(sc.Error().Number, vbs::kErrStopped);
    // Timeout -1 never asks (a bounded loop finishes).
    sc.Timeout = -1;
    // The stepping clock still runs on here, far past the earlier timeout, and no answer is queued
    // for a question.
    EXPECT_TRUE(sc.ExecuteStatement("For i = 1 To 100000 : Next"));
}

// A message box that takes a minute of the clock to answer.
class SlowBox final : public MessageBoxService {
public:
    // Remembers the message service it replaces and puts it back at the end. It holds a reference
    // to the clock's counter, so the clock must be declared first and outlive the box.
    explicit SlowBox(int64_t& clockMs) : ms_(clockMs) { previous_ = messageBoxService(); setMessageBoxService(this); }
    ~SlowBox() override { setMessageBoxService(previous_); }
    int msgBox(const std::string& text, int, const std::string&, bool) override {
        texts.push_back(text);
        ms_ += 60000;
        return vbOK;
    }
    std::vector<std::string> texts;

private:
    int64_t& ms_;
    MessageBoxService* previous_ = nullptr;
};

class ManualClock final : public vbs::ScriptClock {
public:
    ManualClock() { vbs::setScriptClock(this); }
    ~ManualClock() override { vbs::setScriptClock(nullptr); }
    double now() override { return 45000.5; }
    // Time stands still unless someone writes to ms, so the box's minute is the only time that
    // passes in the test.
    int64_t steadyMs() override { return ms; }
    int64_t ms = 0;
};

TEST(ScriptControl, TimeInMessageBoxesDoesNotCount) {
    ManualClock clock;
    SlowBox box(clock.ms);
    ScriptControl sc;
    // The box takes 60000 ms against a timeout of 10000. If that minute counted, the loop's first
    // check would ask, and the question would show up as a second text in the box.
    sc.Timeout = 10000;
    // A minute passes in the box; the loop after it passes several clock
    // checks without asking.
    EXPECT_TRUE(sc.ExecuteStatement("MsgBox \"wait\"\nFor i = 1 To 20000 : n = n + 1 : Next"));
    ASSERT_EQ(box.texts.size(), 1u);
    EXPECT_EQ(box.texts[0], "wait");
}

}  // namespace
