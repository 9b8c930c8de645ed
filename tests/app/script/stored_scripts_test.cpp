// Behaviours stored scripts rely on beyond the language's published tables:
// omitted arguments, the whole RegExp replacement syntax, an error inside an
// If condition under On Error Resume Next, Null through the runtime
// functions, and unary minus against "^". One table per behaviour.
#include <gtest/gtest.h>

#include <string>

#include "script/scriptcontrol.h"
#include "script_fixture.h"
#include "fake_services.h"

namespace {

// Runs small scripts and compares the x they leave behind, or the number of the error that ended
// them. Most tests hand a table to runTable, which gives each row a new control through the
// fixture, so rows are independent and may stand in any order. The RegExp test has its own loop
// because its rows share a setup text, and the MsgBox test drives a control directly because it
// needs a flag set before the run.
struct Case {
    const char* script;
    const char* expect;   // "value|TypeName" of x, or "err N"
};

void runTable(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(scripttest::runAndRead(c->script), c->expect) << "script: " << c->script;
}

TEST(StoredScripts, OmittedArgumentsTakeTheirDefaults) {
    // An empty place counts as an argument left out, and later ones keep their positions. In the
    // first row the omitted third argument takes its default while -1 still asks for parentheses;
    // 1234.5 at 0 digits rounds away from zero to 1,235. Leaving a required place empty is error
    // 450, also for the script's own functions and subs.
    const Case cases[] = {
        {"x = FormatNumber(-1234.5, 0, , -1)", "(1,235)|String"},
        {"x = FormatNumber(1234.5, , , , 0)", "1234.50|String"},
        {"x = FormatNumber(0.5, 1, 0)", ".5|String"},
        {"x = Mid(\"abcdef\", 2, )", "bcdef|String"},
        {"x = InStr(, \"abcb\", \"b\")", "2|Long"},
        {"x = InStr(3, \"abcb\", \"b\", )", "4|Long"},
        {"x = Replace(\"a-b-c\", \"-\", \"+\", , 1)", "a+b-c|String"},
        {"x = Join(Split(\"a b  c\", , 2), \"|\")", "a|b  c|String"},
        {"x = DateDiff(\"ww\", #2024-01-01#, #2024-01-15#, , )", "2|Long"},
        {"On Error Resume Next\nErr.Raise 1000, , \"mine\"\nx = Err.Source & \":\" & Err.Description",
         "Script runtime error:mine|String"},
        // only optional parameters may be left empty
        {"x = Left(, 2)", "err 450"},
        {"x = Mid(\"abc\", , 2)", "err 450"},
        {"x = Array(1, , 3)", "err 450"},
        {"Function F(a, b) : F = a : End Function\nx = F(1, )", "err 450"},
        {"Sub S(a, b) : End Sub\nS 1, ", "err 450"},
        // an object method's required argument left empty
        {"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add , 1", "err 450"},
        // still a syntax error where no argument list is
        {"x = (1, )", "err 1005"},
    };
    runTable(std::begin(cases), std::end(cases));
}

TEST(StoredScripts, MsgBoxWithAnOmittedButtonsArgumentShowsOkAndTheTitle) {
    kzmtest::FakeMessageBox box;
    box.expect("text", 1);
    vbs::ScriptControl sc;
    // The fixture's helper creates its control itself and does not set this flag, so the test
    // builds its own.
    sc.AllowUI = true;
    ASSERT_TRUE(sc.ExecuteStatement("MsgBox \"text\", , \"title\"")) << sc.Error().Description;
    // A fatal check, because the lines below index the first message.
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].buttons, 0);
    EXPECT_EQ(box.messages()[0].title, "title");
    box.verifyAllConsumed();
}

TEST(StoredScripts, RegExpReplacementTextsBeforeAndAfterTheMatch) {
    const char* setup = "Set re = New RegExp\nre.Pattern = \"b+\"\n";
    // In aabbcc the match is bb, so $` is aa and $' is cc. Under Global both refer to the original
    // text, not to the result so far: the second match in abxb sees abx before it. $$ gives one
    // dollar sign, and a $ that starts no known code stays as it is.
    const Case cases[] = {
        {"x = re.Replace(\"aabbcc\", \"[$`]\")", "aa[aa]cc|String"},
        {"x = re.Replace(\"aabbcc\", \"[$']\")", "aa[cc]cc|String"},
        {"x = re.Replace(\"aabbcc\", \"<$&>$$\")", "aa<bb>$cc|String"},
        {"re.Global = True\nx = re.Replace(\"abxb\", \"($`)\")", "a(a)x(abx)|String"},
        {"re.Global = True\nx = re.Replace(\"abxb\", \"($')\")", "a(xb)x()|String"},
        {"x = re.Replace(\"bb\", \"$`$'!\")", "!|String"},
        {"x = re.Replace(\"abc\", \"$x$\")", "a$x$c|String"},
    };
    for (const Case& c : cases) {
        const std::string script = std::string(setup) + c.script;
        EXPECT_EQ(scripttest::runAndRead(script), c.expect) << "script: " << c.script;
    }
}

TEST(StoredScripts, AnErrorInAnIfConditionUnderResumeNextRunsTheThenBranch) {
    // In the first row x starts as "none", so skipping the whole If would show up as well as
    // taking Else. A failing ElseIf condition likewise enters its own branch, giving 2 and not 3.
    // The error stays readable after the branch has run: Err.Number is still 11.
    const Case cases[] = {
        {"On Error Resume Next\nx = \"none\"\nIf 1 / 0 > 1 Then\nx = \"then\"\nElse\nx = \"else\"\nEnd If",
         "then|String"},
        {"On Error Resume Next\nIf 1 / 0 Then x = \"then\" Else x = \"else\"", "then|String"},
        {"On Error Resume Next\nIf False Then\nx = 1\nElseIf CInt(\"z\") Then\nx = 2\nElse\nx = 3\nEnd If", "2|Integer"},
        {"On Error Resume Next\nIf 1 / 0 Then y = 1\nx = Err.Number", "11|Long"},
        // without Resume Next the error ends the run
        {"If 1 / 0 Then x = 1", "err 11"},
        // an error inside the branch is still skipped statement by statement
        {"On Error Resume Next\nIf 1 / 0 Then\ny = 1 / 0\nx = \"after\"\nEnd If", "after|String"},
    };
    runTable(std::begin(cases), std::end(cases));
}

TEST(StoredScripts, NullThroughTheRuntimeFunctions) {
    // Null in the first argument passes through the text functions and Abs, Int and Fix, but Sgn,
    // Chr and the conversions raise 94. Left shows both sides: Left(Null, 2) is Null, Left("abc",
    // Null) is an error.
    const Case cases[] = {
        {"x = Abs(Null)", "Null|Null"},
        {"x = Int(Null)", "Null|Null"},
        {"x = Fix(Null)", "Null|Null"},
        {"x = Len(Null)", "Null|Null"},
        {"x = Left(Null, 2)", "Null|Null"},
        {"x = Right(Null, 2)", "Null|Null"},
        {"x = Mid(Null, 2)", "Null|Null"},
        {"x = UCase(Null)", "Null|Null"},
        {"x = LCase(Null)", "Null|Null"},
        {"x = Trim(Null)", "Null|Null"},
        {"x = Sgn(Null)", "err 94"},
        {"x = Chr(Null)", "err 94"},
        {"x = CInt(Null)", "err 94"},
        {"x = CLng(Null)", "err 94"},
        {"x = CDbl(Null)", "err 94"},
        {"x = CBool(Null)", "err 94"},
        {"x = CStr(Null)", "err 94"},
        {"x = CDate(Null)", "err 94"},
        // a Null later argument is the function's own affair
        {"x = Left(\"abc\", Null)", "err 94"},
        {"x = IsNull(Null)", "True|Boolean"},
        {"x = VarType(Null)", "1|Integer"},
    };
    runTable(std::begin(cases), std::end(cases));
}

TEST(StoredScripts, UnaryMinusBindsTighterThanPower) {
    // The sign is applied first, so -3 ^ 2 is (-3) ^ 2 = 9, while the binary minus in 10 - 3 ^ 2
    // still waits for the power and gives 1. Powers group from the left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64,
    // not 2 ^ 9 = 512.
    const Case cases[] = {
        {"x = -3 ^ 2", "9|Double"},
        {"y = 3\nx = -y ^ 2", "9|Double"},
        {"x = 2 ^ -1", "0.5|Double"},
        {"x = 2 ^ 3 ^ 2", "64|Double"},
        {"x = -2 ^ -2", "0.25|Double"},
        {"x = 10 - 3 ^ 2", "1|Double"},
        {"x = 2 * -3 ^ 2", "18|Double"},
        {"x = -(3 ^ 2)", "-9|Double"},
    };
    runTable(std::begin(cases), std::end(cases));
}

}  // namespace
