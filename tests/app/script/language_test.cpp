// The language through the control: coercion, operators, statements,
// procedures and arrays, as one table of script -> value or error number.
#include <gtest/gtest.h>

#include <string>

#include "script_fixture.h"

namespace {

// Runs short scripts through scripttest::runAndRead and compares the text it returns with the
// expected one. A row passes when both the value and the type name of x match, so 4|Integer and
// 4|Long are different results. Failing rows expect "err N", and one row expects "none", because
// its script never creates a global x. Most rows sit in one table that a single loop walks.
// Scripts too long to write out, such as 300 nested brackets, are built in separate tests.
struct LangCase {
    const char* script;
    const char* expect;   // "value|TypeName" of x, or "err N"
};

TEST(ScriptLanguage, TableOfCases) {
    const LangCase cases[] = {
        // strings meet numbers
        {"x = \"5\" : x = x * 2", "10|Double"},
        {"x = \"5\" + \"5\"", "55|String"},
        {"x = \"5\" + 5", "10|Double"},
        {"x = \"a\" + 5", "err 13"},
        {"x = 1 & 2.5", "12.5|String"},
        {"x = \"a\" & Null", "a|String"},
        {"x = Null & Null", "Null|Null"},
        {"x = Null + 1", "Null|Null"},
        {"x = Empty + \"a\"", "a|String"},
        // undeclared names
        {"x = y + 1", "1|Integer"},
        {"Option Explicit\nDim x\nx = y + 1", "err 500"},
        {"Option Explicit\nx = 1", "err 500"},
        {"Option Explicit\nDim x : x = 2", "2|Integer"},
        // literals and overflow promotion
        {"x = 32767", "32767|Integer"},
        {"x = 32768", "32768|Long"},
        {"x = 2147483648", "2147483648|Double"},
        {"x = 32767 + 1", "32768|Long"},
        {"x = 2147483647 + 1", "2147483648|Double"},
        {"x = -32768", "-32768|Long"},
        {"x = 200 * 200", "40000|Long"},
        {"x = &HFF", "255|Integer"},
        {"x = &HFFFF", "-1|Integer"},
        {"x = &O17", "15|Integer"},
        {"x = 1.5E3", "1500|Double"},
        {"x = CByte(200) + CByte(100)", "300|Integer"},
        {"x = CSng(1.5) + 1", "2.5|Single"},
        {"x = True + True", "-2|Integer"},
        // division, integer division and Mod
        {"x = 7 \\ 2", "3|Integer"},
        {"x = 7.5 \\ 2", "4|Long"},
        {"x = -7 Mod 3", "-1|Integer"},
        {"x = 7 / 2", "3.5|Double"},
        {"x = 1 / 0", "err 11"},
        {"x = 0 / 0", "err 6"},
        {"x = 5 \\ 0", "err 11"},
        {"x = 2 ^ 10", "1024|Double"},
        {"x = -2 ^ 2", "4|Double"},
        {"x = 2 ^ -1", "0.5|Double"},
        {"x = 1 + 2 * 3 - 4 / 2", "5|Double"},
        {"x = 10 \\ 3 * 2", "1|Integer"},
        {"x = 17 Mod 5 + 1", "3|Integer"},
        // whole-number conversions
        {"x = CInt(2.5)", "2|Integer"},
        {"x = CInt(3.5)", "4|Integer"},
        {"x = CInt(40000)", "err 6"},
        {"x = Int(-2.5)", "-3|Double"},
        {"x = Fix(-2.5)", "-2|Double"},
        {"x = CLng(\"12\")", "12|Long"},
        {"x = CLng(\"a\")", "err 13"},
        {"x = CInt(Null)", "err 94"},
        // number texts
        {"x = CStr(1 / 3)", "0.333333333333333|String"},
        {"x = CStr(1E15)", "1E+15|String"},
        {"x = CStr(0.00001)", "1E-05|String"},
        {"x = CStr(True)", "True|String"},
        {"x = CStr(CSng(1 / 3))", "0.3333333|String"},
        {"x = TypeName(CSng(1) / 3)", "Double|String"},
        // comparison
        {"x = \"5\" : b = x < 10 : x = b", "True|Boolean"},
        {"x = \"5\" : y = 10 : b = x < y : x = b", "False|Boolean"},
        {"x = \"10\" < \"9\"", "True|Boolean"},
        {"x = 10 < \"9\"", "False|Boolean"},
        {"y = 10 : x = y < \"9\"", "True|Boolean"},
        {"y = \"a\" : x = y < 10", "err 13"},
        {"x = Empty = 0", "True|Boolean"},
        {"x = Empty = \"\"", "True|Boolean"},
        {"x = Null = Null", "Null|Null"},
        {"x = \"a\" = \"A\"", "False|Boolean"},
        {"x = 3 > 2 And 2 > 1", "True|Boolean"},
        {"x = Not 0", "-1|Integer"},
        {"x = Not True", "False|Boolean"},
        {"x = 6 And 3", "2|Integer"},
        {"x = False And Null", "False|Boolean"},
        {"x = True Or Null", "True|Boolean"},
        {"x = True Xor True", "False|Boolean"},
        // conditions convert as CBool
        {"If \"True\" Then x = 1 Else x = 2", "1|Integer"},
        {"If Null Then x = 1 Else x = 2", "2|Integer"},
        {"If \"abc\" Then x = 1", "err 13"},
        // arrays are copied on assignment
        {"a = Array(1, 2) : c = a : c(0) = 9 : x = a(0)", "1|Integer"},
        {"Dim a(2) : a(2) = 5 : x = a(2) + UBound(a)", "7|Long"},
        {"Dim a(2) : a(3) = 1", "err 9"},
        {"Dim a(1, 2) : a(1, 2) = 4 : x = a(1, 2) * UBound(a, 2)", "8|Long"},
        {"ReDim a(2) : a(2) = 1 : ReDim Preserve a(4) : x = a(2) & UBound(a)", "14|String"},
        {"ReDim a(2) : a(2) = 1 : ReDim a(4) : x = IsEmpty(a(2))", "True|Boolean"},
        {"ReDim a(1, 1) : ReDim Preserve a(2, 1)", "err 9"},
        {"ReDim a(1, 1) : a(1, 1) = 3 : ReDim Preserve a(1, 3) : x = a(1, 1)", "3|Integer"},
        {"Dim a(2) : ReDim a(3)", "err 10"},
        {"Dim a() : ReDim a(1) : x = UBound(a)", "1|Long"},
        {"Dim a() : x = a()", "err 9"},
        {"Dim a() : x = UBound(a)", "err 9"},
        {"a = Array(1, 2) : Erase a : x = UBound(a)", "err 9"},
        {"Dim a(2) : a(1) = 5 : Erase a : x = IsEmpty(a(1)) & UBound(a)", "True2|String"},
        {"x = TypeName(Array())", "Variant()|String"},
        {"x = VarType(Array())", "8204|Integer"},
        // procedures, ByRef and ByVal
        {"Sub Inc(n) : n = n + 1 : End Sub\nx = 1 : Inc x", "2|Integer"},
        {"Sub Inc(n) : n = n + 1 : End Sub\nx = 1 : Inc (x)", "1|Integer"},
        {"Sub Inc(n) : n = n + 1 : End Sub\nx = 1 : Call Inc(x)", "2|Integer"},
        {"Sub Inc(n) : n = n + 1 : End Sub\nx = 1 : Call Inc((x))", "1|Integer"},
        {"Sub Inc(ByVal n) : n = n + 1 : End Sub\nx = 1 : Inc x", "1|Integer"},
        {"Sub Inc(n) : n = n + 1 : End Sub\nx = 1 : Inc x + 0", "1|Integer"},
        {"Sub Inc(n) : n = n + 1 : End Sub\na = Array(1, 2) : Inc a(1) : x = a(1)", "3|Integer"},
        {"Sub Foo(a, b) : End Sub\nFoo(1, 2)", "err 1044"},
        {"Sub Foo(a, b) : End Sub\nFoo 1", "err 450"},
        {"Function Twice(n) : Twice = n * 2 : End Function\nx = Twice(21)", "42|Integer"},
        {"Function F(n)\nIf n <= 1 Then\nF = 1\nElse\nF = n * F(n - 1)\nEnd If\nEnd Function\nx = F(10)", "3628800|Long"},
        {"Function F() : Exit Function : F = 1 : End Function\nx = IsEmpty(F())", "True|Boolean"},
        {"Sub S : x = 5 : End Sub\nx = 1 : S", "5|Integer"},
        {"Sub S : Dim x : x = 5 : End Sub\nx = 1 : S", "1|Integer"},
        {"Sub A : End Sub\nSub A : End Sub", "err 1041"},
        {"Dim x\nDim x", "err 1041"},
        {"x = Nope(1)", "err 13"},
        {"Nope 1", "err 35"},
        {"Sub S : Nope 1 : End Sub\nS", "err 35"},
        {"y = 5 : y 1", "err 13"},
        // loops
        {"For i = 1 To 10 : x = x + i : Next", "55|Integer"},
        {"For i = 10 To 1 Step -2 : x = x & i : Next", "108642|String"},
        {"n = 3 : For i = 1 To n : n = 10 : x = x + 1 : Next", "3|Integer"},
        {"For i = 1 To 3 : Next : x = i", "4|Integer"},
        {"For i = 0 To 1 Step 0.5 : x = x + 1 : Next", "3|Integer"},
        {"For Each v In Array(1, 2, 3) : x = x + v : Next", "6|Integer"},
        {"For Each v In 5 : Next", "err 451"},
        {"Do While x < 5 : x = x + 1 : Loop", "5|Integer"},
        {"Do Until x >= 5 : x = x + 1 : Loop", "5|Integer"},
        {"Do : x = x + 1 : Loop While x < 5", "5|Integer"},
        {"x = 10 : Do : x = x + 1 : Loop Until True", "11|Integer"},
        {"Do : x = x + 1 : If x = 7 Then Exit Do\nLoop", "7|Integer"},
        {"While x < 3 : x = x + 1 : Wend", "3|Integer"},
        {"For i = 1 To 10 : For j = 1 To 10 : If j = 2 Then Exit For\nx = x + 1 : Next : Next", "10|Integer"},
        // If and Select Case
        {"y = 2\nIf y = 1 Then\nx = \"a\"\nElseIf y = 2 Then\nx = \"b\"\nElse\nx = \"c\"\nEnd If", "b|String"},
        {"If 1 = 2 Then x = 1 Else x = 2 : x = x * 10", "20|Integer"},
        {"y = 3\nSelect Case y\nCase 1, 2\nx = \"low\"\nCase 3, 4\nx = \"mid\"\nCase Else\nx = \"high\"\nEnd Select", "mid|String"},
        {"Select Case \"b\"\nCase \"a\"\nx = 1\nCase Else\nx = 2\nEnd Select", "2|Integer"},
        {"Select Case 5\nCase Is > 3\nx = 1\nEnd Select", "err 1023"},
        {"Select Case 5\nCase 1 To 9\nx = 1\nEnd Select", "err 1025"},
        // constants, strings and line continuation
        {"Const K = 5\nx = K * 2", "10|Integer"},
        {"Const K = 5\nK = 6", "err 501"},
        {"vbCrLf = 1", "err 501"},
        {"x = \"say \"\"hi\"\"\"", "say \"hi\"|String"},
        {"x = 1 + _\n  2", "3|Integer"},
        {"x = 1 ' comment\nRem another\nx = x + 1", "2|Integer"},
        {"X = 1 : x = x + 1", "2|Integer"},
        {"x = Len(vbCrLf)", "2|Long"},
        {"x = \"a\r\nb\rc\nd\"", "err 1033"},
        // dates
        {"x = CStr(#2024-02-29#)", "2024-02-29|String"},
        {"x = CStr(#2/29/2024 13:05#)", "2024-02-29 13:05:00|String"},
        {"x = #2024-02-30#", "err 1002"},
        {"x = CStr(DateSerial(2024, 2, 30))", "2024-03-01|String"},
        {"x = CStr(TimeSerial(13, 5, 9))", "13:05:09|String"},
        {"x = #2024-03-01# - #2024-02-28#", "2|Double"},
        {"x = CStr(#2024-02-28# + 1)", "2024-02-29|String"},
        // Err and On Error
        {"On Error Resume Next\nx = 1 / 0\nx = Err.Number", "11|Long"},
        {"On Error Resume Next\nErr.Raise 5\nx = Err.Description", "Invalid procedure call or argument|String"},
        {"Err.Raise 5", "err 5"},
        {"On Error Resume Next\nErr.Raise 1000, \"src\", \"mine\"\nx = Err.Source & \":\" & Err.Description", "src:mine|String"},
        {"On Error Resume Next\ny = 1 / 0\nOn Error GoTo 0\nx = Err.Number", "0|Long"},
        {"On Error Resume Next\ny = 1 / 0\nErr.Clear\nx = Err.Number", "0|Long"},
        {"Sub S : y = 1 / 0 : x = 99 : End Sub\nOn Error Resume Next\nS\nx = Err.Number", "11|Long"},
        {"x = 0\nSub S : On Error Resume Next : y = 1 / 0 : x = 99 : End Sub\nS", "99|Integer"},
        // a name a procedure assigns without any global of that name is its own
        {"Sub S : x = 5 : End Sub\nS", "none"},
        {"Err = 1", "err 501"},
        // syntax errors
        {"x = (1 + 2", "err 1005"},
        {"x = 1 +", "err 1023"},
        {"If x Then\nx = 1", "err 1014"},
        {"For i = 1 To 2\nx = 1", "err 1020"},
        {"x = 1 2", "err 1025"},
        {"Exit Do", "err 1039"},
        {"x = 1 $ 2", "err 1032"},
    };
    // Arguments go by reference unless the procedure says ByVal: Inc x turns 1 into 2, but Inc (x)
    // and Inc x + 0 pass a temporary and leave x at 1. Loop limits are read once, so For i = 1 To
    // n still makes 3 passes after the body sets n to 10. The counter ends one step past the
    // limit, which is why i is 4 after For i = 1 To 3.
    for (const LangCase& c : cases) {
        // An unhandled error leaves the procedure and resumes in the caller that has On Error
        // Resume Next, after the call. That is why one row finds Err.Number 11 after S, while the
        // row with the handler inside S reaches x = 99. EXPECT_EQ lets the remaining rows run
        // after a mismatch, and the script text in the message identifies the row.
        EXPECT_EQ(scripttest::runAndRead(c.script), c.expect) << "script: " << c.script;
    }
}

// Split keeps empty fields: "a,b,,c" gives four elements, so the upper bound is 3.
TEST(ScriptLanguage, SplitAndDates) {
    EXPECT_EQ(scripttest::runAndRead("x = UBound(Split(\"a,b,,c\", \",\"))"), "3|Long");
    // Splitting an empty string gives an array with no elements, hence the bound of -1 and not an
    // error.
    EXPECT_EQ(scripttest::runAndRead("x = UBound(Split(\"\", \",\"))"), "-1|Long");
    // The empty third field survives the round trip and shows up as the doubled dash.
    EXPECT_EQ(scripttest::runAndRead("x = Join(Split(\"a,b,,c\", \",\"), \"-\")"), "a-b--c|String");
}

// The With statement itself accepts 5, and the error comes only when .Foo needs an object, so the
// expected number is 424.
TEST(ScriptLanguage, WithBlocksReachObjectMembersThroughTheDot) {
    // With over a non-object value: members need an object.
    EXPECT_EQ(scripttest::runAndRead("With 5\nx = .Foo\nEnd With"), "err 424");
    // With no With block around it, a leading dot has nothing to refer to. This gives 1002, the
    // number also used for nesting that is too deep, and not the 424 above.
    EXPECT_EQ(scripttest::runAndRead("x = .Foo"), "err 1002");
}

// Only the range of the limit is pinned here: 50 levels of brackets must run and 300 must be
// refused, so the exact limit can move between them without breaking this test.
TEST(ScriptLanguage, NestingDeeperThanTheLimitIsASyntaxError) {
    std::string deep = "x = ";
    for (int i = 0; i < 300; ++i) deep += "(";
    deep += "1";
    // Closing every bracket matters: an unclosed one is error 1005 in the table above, which would
    // hide the depth check.
    for (int i = 0; i < 300; ++i) deep += ")";
    EXPECT_EQ(scripttest::runAndRead(deep), "err 1002");
    std::string fine = "x = ";
    for (int i = 0; i < 50; ++i) fine += "(";
    fine += "1";
    for (int i = 0; i < 50; ++i) fine += ")";
    // Brackets add no conversion, so the literal comes back as an Integer after 50 levels.
    EXPECT_EQ(scripttest::runAndRead(fine), "1|Integer");
    std::string blocks;
    // The line break after Then makes each If a block that needs its own End If, unlike the
    // one-line chain in hostile_test.cpp. This covers nested statements as well as nested
    // expressions.
    for (int i = 0; i < 300; ++i) blocks += "If True Then\n";
    // The blocks are balanced too, since a missing End If would give 1014 instead of 1002.
    for (int i = 0; i < 300; ++i) blocks += "End If\n";
    EXPECT_EQ(scripttest::runAndRead(blocks), "err 1002");
}

}  // namespace
