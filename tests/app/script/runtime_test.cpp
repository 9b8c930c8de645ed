// The runtime library: one table of calls and their values or error
// numbers, plus the clock-driven date functions with a fake clock.
#include <gtest/gtest.h>

#include <string>

#include "core/codec.h"
#include "script/scriptui.h"
#include "script/vbdate.h"
#include "script_fixture.h"

namespace {

// Checks the script runtime by running short expressions and comparing one text that carries both
// value and type, so a right number of the wrong type still fails. A row goes through evalExpr,
// which assigns it to x and leaves the run and the reading of x to the fixture; a failed run comes
// back as "err N". The unicode flag, the code page and the registered clock are set through free
// functions, outside any control, so a test sets what its rows depend on before evaluating them.
// The last tests compare whole statements instead of single expressions.
struct FnCase {
    const char* expr;
    const char* expect;   // "value|TypeName" of the expression, or "err N"
};

// The assignment gives the expression a global that can be read afterwards. Each call runs in a
// control of its own, so no variable passes from one row to the next; the row IsEmpty(y) depends
// on y never having been assigned.
std::string evalExpr(const std::string& expr) { return scripttest::runAndRead("x = " + expr); }

TEST(ScriptRuntime, TextFunctionsCountLettersInAUnicodeDatabase) {
    codecSetUnicode(true);
    // The texts are UTF-8 bytes: the first word takes 7 bytes for 4 letters, the second 6 bytes
    // for 2, so counting bytes would fail these rows. Some literals are split before the letter d
    // because d is a hex digit and would otherwise be read as part of the \x escape. Mid past the
    // last letter gives an empty text, not an error.
    const FnCase cases[] = {
        {"Len(\"\xC5\x81\xC3\xB3""d\xC5\xBA\")", "4|Long"},
        {"Len(\"\xE6\x9D\xB1\xE4\xBA\xAC\")", "2|Long"},
        {"Left(\"\xE6\x9D\xB1\xE4\xBA\xAC\", 1)", "\xE6\x9D\xB1|String"},
        {"Right(\"\xC5\x81\xC3\xB3""d\xC5\xBA\", 2)", "d\xC5\xBA|String"},
        {"Mid(\"\xC5\x81\xC3\xB3""d\xC5\xBA\", 2, 2)", "\xC3\xB3""d|String"},
        {"Mid(\"\xE6\x9D\xB1\xE4\xBA\xAC\", 3)", "|String"},
    };
    for (const FnCase& c : cases) EXPECT_EQ(evalExpr(c.expr), c.expect) << c.expr;
    // The flag outlives this test, and the next table has single-byte rows such as \xe9, so it is
    // turned off again. EXPECT_EQ does not leave the function, so a failing row still gets here.
    codecSetUnicode(false);
}

TEST(ScriptRuntime, TableOfCases) {
    // Some rows pin rules that are easy to break. Halves go to the even neighbour: CLng(2.5) is 2,
    // Round(3.5) is 4. Hex follows the width of the type: -1 is a 16-bit Integer and gives FFFF,
    // while -32769 needs a Long and gives FFFF7FFF. Day 0 is 1899-12-30, so 1900-01-01 is 2 and 25
    // hours print as 1899-12-31 01:00:00. DateSerial carries over: month 13 is the next January,
    // and day 0 of March is the last of February.
    const FnCase cases[] = {
        // texts
        {"Len(\"abc\")", "3|Long"},
        {"Len(12345)", "5|Long"},
        {"Len(Null)", "Null|Null"},
        {"Left(\"abcdef\", 2)", "ab|String"},
        {"Left(\"ab\", 5)", "ab|String"},
        {"Left(\"ab\", -1)", "err 5"},
        {"Right(\"abcdef\", 2)", "ef|String"},
        {"Mid(\"abcdef\", 2, 3)", "bcd|String"},
        {"Mid(\"abcdef\", 4)", "def|String"},
        {"Mid(\"abc\", 9)", "|String"},
        {"Mid(\"abc\", 0)", "err 5"},
        {"InStr(\"abcabc\", \"c\")", "3|Long"},
        {"InStr(4, \"abcabc\", \"c\")", "6|Long"},
        {"InStr(\"abc\", \"x\")", "0|Long"},
        {"InStr(\"abc\", \"\")", "1|Long"},
        {"InStr(1, \"ABC\", \"b\", 1)", "2|Long"},
        {"InStr(1, \"ABC\", \"b\", 0)", "0|Long"},
        {"InStrRev(\"abcabc\", \"b\")", "5|Long"},
        {"InStrRev(\"abcabc\", \"b\", 4)", "2|Long"},
        {"Replace(\"a-b-c\", \"-\", \"+\")", "a+b+c|String"},
        {"Replace(\"a-b-c\", \"-\", \"\", 1, 1)", "ab-c|String"},
        {"Replace(\"a-b-c\", \"-\", \"+\", 3)", "b+c|String"},
        {"Replace(\"AbA\", \"a\", \"x\", 1, -1, 1)", "xbx|String"},
        {"UBound(Split(\"a b c\"))", "2|Long"},
        {"Split(\"a,b,c\", \",\", 2)(1)", "b,c|String"},
        {"Join(Array(1, \"b\", Null))", "1 b |String"},
        {"Join(Filter(Array(\"apple\", \"pear\", \"grape\"), \"ap\"), \",\")", "apple,grape|String"},
        {"Join(Filter(Array(\"apple\", \"pear\"), \"ap\", False), \",\")", "pear|String"},
        {"UCase(\"abc\xe9\")", "ABC\xc9|String"},
        {"LCase(\"ABC\xc9\")", "abc\xe9|String"},
        {"\"[\" & Trim(\"  a b  \") & \"]\"", "[a b]|String"},
        {"\"[\" & LTrim(\"  a  \") & \"]\"", "[a  ]|String"},
        {"\"[\" & RTrim(\"  a  \") & \"]\"", "[  a]|String"},
        {"Space(3) & \"|\"", "   ||String"},
        {"String(3, \"xy\")", "xxx|String"},
        {"String(2, 65)", "AA|String"},
        {"StrReverse(\"abc\")", "cba|String"},
        {"StrComp(\"a\", \"B\")", "1|Integer"},
        {"StrComp(\"a\", \"B\", 1)", "-1|Integer"},
        {"StrComp(\"a\", \"A\", vbTextCompare)", "0|Integer"},
        {"Asc(\"A\")", "65|Integer"},
        {"Asc(\"\")", "err 5"},
        {"Asc(Chr(128))", "128|Integer"},
        {"AscW(Chr(128))", "8364|Integer"},
        {"Asc(ChrW(8364))", "128|Integer"},
        {"Chr(256)", "err 5"},
        // conversions and tests of type
        {"CDbl(\"1.5\")", "1.5|Double"},
        {"CDbl(\" 2e3 \")", "2000|Double"},
        {"CLng(2.5)", "2|Long"},
        {"CLng(-2.5)", "-2|Long"},
        {"CLng(3000000000)", "err 6"},
        {"CBool(\"false\")", "False|Boolean"},
        {"CBool(2)", "True|Boolean"},
        {"CByte(255.4)", "255|Byte"},
        {"CByte(-1)", "err 6"},
        {"CCur(1.23456)", "1.2346|Currency"},
        {"CDate(\"2024-02-29 13:05:09\")", "2024-02-29 13:05:09|Date"},
        {"CDate(\"2/29/2024\")", "2024-02-29|Date"},
        {"CDate(\"13:05\")", "13:05:00|Date"},
        {"CDate(\"tomorrow\")", "err 13"},
        {"Round(2.5)", "2|Double"},
        {"Round(3.5)", "4|Double"},
        {"Round(2.675, 2)", "2.68|Double"},
        {"Int(7)", "7|Integer"},
        {"Int(\"2.7\")", "2|Double"},
        {"Hex(255)", "FF|String"},
        {"Hex(-1)", "FFFF|String"},
        {"Hex(-32769)", "FFFF7FFF|String"},
        {"Oct(8)", "10|String"},
        {"IsNumeric(\"12.5\")", "True|Boolean"},
        {"IsNumeric(\"12a\")", "False|Boolean"},
        {"IsNumeric(Empty)", "True|Boolean"},
        {"IsNumeric(Null)", "False|Boolean"},
        {"IsDate(\"2024-02-29\")", "True|Boolean"},
        {"IsDate(\"2023-02-29\")", "False|Boolean"},
        {"IsDate(\"2/29/2024 13:05\")", "True|Boolean"},
        {"IsEmpty(y)", "True|Boolean"},
        {"IsNull(Null)", "True|Boolean"},
        {"IsArray(Array())", "True|Boolean"},
        {"IsObject(Nothing)", "True|Boolean"},
        {"TypeName(1)", "Integer|String"},
        {"TypeName(100000)", "Long|String"},
        {"TypeName(1.5)", "Double|String"},
        {"TypeName(\"\")", "String|String"},
        {"TypeName(Empty)", "Empty|String"},
        {"TypeName(Null)", "Null|String"},
        {"TypeName(True)", "Boolean|String"},
        {"TypeName(Nothing)", "Nothing|String"},
        {"TypeName(CByte(1))", "Byte|String"},
        {"TypeName(CCur(1))", "Currency|String"},
        {"TypeName(CSng(1))", "Single|String"},
        {"TypeName(Now)", "Date|String"},
        {"TypeName(Err)", "ErrObject|String"},
        {"VarType(Empty) & VarType(Null) & VarType(1) & VarType(1.5)", "0125|String"},
        {"VarType(\"\") & \",\" & VarType(True) & \",\" & VarType(CByte(1))", "8,11,17|String"},
        {"VarType(CCur(1)) & VarType(#2024-01-01#) & VarType(Nothing)", "679|String"},
        // maths
        {"Abs(-3)", "3|Integer"},
        {"Abs(-32768)", "32768|Long"},
        {"Abs(-2.5)", "2.5|Double"},
        {"Sgn(-0.5)", "-1|Integer"},
        {"Sqr(16)", "4|Double"},
        {"Sqr(-1)", "err 5"},
        {"Exp(0)", "1|Double"},
        {"Exp(1000)", "err 6"},
        {"Log(1)", "0|Double"},
        {"Log(0)", "err 5"},
        {"Round(Sin(0) + Cos(0) + Tan(0) + Atn(1) * 4, 5)", "4.14159|Double"},
        {"Rnd() < 1", "True|Boolean"},
        {"UBound(Array(1, 2, 3))", "2|Long"},
        {"LBound(Array(1, 2, 3))", "0|Long"},
        {"UBound(Array())", "-1|Long"},
        {"UBound(5)", "err 13"},
        {"UBound(Array(1), 2)", "err 9"},
        // dates
        {"Year(#2024-02-29#) & \"/\" & Month(#2024-02-29#) & \"/\" & Day(#2024-02-29#)", "2024/2/29|String"},
        {"Hour(#13:05:09#) & \":\" & Minute(#13:05:09#) & \":\" & Second(#13:05:09#)", "13:5:9|String"},
        {"CStr(DateSerial(2024, 13, 1))", "2025-01-01|String"},
        {"CStr(DateSerial(2024, 3, 0))", "2024-02-29|String"},
        {"CStr(DateSerial(24, 1, 1))", "2024-01-01|String"},
        {"CStr(TimeSerial(25, 0, 0))", "1899-12-31 01:00:00|String"},
        {"CStr(DateValue(\"2024-02-29 13:05\"))", "2024-02-29|String"},
        {"CStr(TimeValue(\"2024-02-29 13:05\"))", "13:05:00|String"},
        {"CDbl(#1900-01-01#)", "2|Double"},
        // argument counts
        {"Len()", "err 450"},
        {"Left(\"a\")", "err 450"},
        // nothing outside the program
        {"CreateObject(\"Scripting.FileSystemObject\")", "err 429"},
        {"CreateObject(\"WScript.Shell\")", "err 429"},
        {"GetObject(\"x\")", "err 429"},
    };
    // Rows with bytes above 127 hold only under this page: \xe9 and \xc9 are a case pair, and byte
    // 128 is the euro sign, hence 128 from Asc but 8364 from AscW.
    codecSetCodePage(1252);
    for (const FnCase& c : cases) {
        EXPECT_EQ(evalExpr(c.expr), c.expect) << "expression: " << c.expr;
    }
}

TEST(ScriptRuntime, CaseMapsFollowTheCodePage) {
    // 0xC0 is a capital letter in 1251 (Cyrillic A) and in 1252 (A grave).
    codecSetCodePage(1251);
    // Bytes 192 and 224 are a case pair in both pages, so AscW is what tells the pages apart: 1040
    // under 1251, 192 under 1252.
    EXPECT_EQ(evalExpr("LCase(Chr(192)) = Chr(224)"), "True|Boolean");
    EXPECT_EQ(evalExpr("AscW(Chr(192))"), "1040|Integer");
    codecSetCodePage(1252);
    EXPECT_EQ(evalExpr("AscW(Chr(192))"), "192|Integer");
}

// Returns whatever the test stored, so results don't depend on the time of the run. The serial
// counts days, with the time of day as its fraction.
class FixedClock final : public vbs::ScriptClock {
public:
    double now() override { return serial; }
    int64_t steadyMs() override { return ms; }
    double serial = 0;
    int64_t ms = 0;
};

TEST(ScriptRuntime, ClockFunctionsReadTheRegisteredClock) {
    FixedClock clock;
    // Date must give the whole days of this sum and Time its fraction. Timer gives seconds since
    // midnight: 13 * 3600 + 5 * 60 + 9 = 47109.
    clock.serial = vbs::dateSerial(2024, 2, 29) + vbs::timeSerial(13, 5, 9);
    vbs::setScriptClock(&clock);
    EXPECT_EQ(evalExpr("Now"), "2024-02-29 13:05:09|Date");
    EXPECT_EQ(evalExpr("Date"), "2024-02-29|Date");
    EXPECT_EQ(evalExpr("Time"), "13:05:09|Date");
    EXPECT_EQ(evalExpr("Timer"), "47109|Single");
    // 2024 * 100 + 2 = 202402 is above 32767, the largest Integer, so the result has to widen to
    // Long instead of overflowing.
    EXPECT_EQ(evalExpr("Year(Now) * 100 + Month(Now)"), "202402|Long");
    // The clock is a local object, so its pointer must be withdrawn before the function returns,
    // or later scripts could read a dead object.
    vbs::setScriptClock(nullptr);
}

TEST(ScriptRuntime, RandomizeWithASeedRepeatsTheSequence) {
    // Both draws are made in one script because a has to survive until the comparison.
    EXPECT_EQ(scripttest::runAndRead("Randomize 7 : a = Rnd : Randomize 7 : x = (a = Rnd)"),
              "True|Boolean");
    // A negative argument restarts the sequence, so c equals a although b was drawn in between.
    // The test b <> a rules out a generator that returns one constant.
    EXPECT_EQ(scripttest::runAndRead("a = Rnd(-1) : b = Rnd : c = Rnd(-1) : x = (a = c) And (b <> a)"),
              "True|Boolean");
}

// The sizes are far too big to build in a test, so the limit has to be checked on the requested
// count. Arrays are held to a limit as well as texts.
TEST(ScriptRuntime, TextsAboveTheLimitRaiseOutOfMemoryBeforeAllocating) {
    EXPECT_EQ(evalExpr("Space(300000000)"), "err 7");
    EXPECT_EQ(evalExpr("String(300000000, \"a\")"), "err 7");
    EXPECT_EQ(scripttest::runAndRead("ReDim a(100000000)"), "err 7");
    // Bounds are inclusive, so this asks for 100001 * 100001 = 10000200001 elements. That does not
    // fit in 32 bits, so a product cut to 32 bits could slip under the limit.
    EXPECT_EQ(scripttest::runAndRead("Dim a(100000, 100000)"), "err 7");
}

}  // namespace
