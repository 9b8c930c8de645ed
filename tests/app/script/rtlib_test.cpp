// Date arithmetic, number formats, RegExp, Scripting.Dictionary and the
// classes CreateObject refuses: one table of scripts and the value (or
// error number) they leave in x.
#include <gtest/gtest.h>

#include <string>

#include "script_fixture.h"

namespace {

// Checks the runtime library through scripts that leave their result in x, which
// scripttest::runAndRead returns as "value|TypeName" or "err N". Each test owns a table and a loop
// over it: dates and number formats first, then RegExp, then Scripting.Dictionary. The dictionary
// rows share a prefix line that creates d, so they hold only the part that differs. Two last
// checks confirm that CreateObject refuses other classes with error 429.
struct LibCase {
    const char* script;   // runs in a new control; x holds the result
    const char* expect;   // "value|TypeName" of x, or "err N"
};

// Wraps a bare expression as an assignment, because the result is read from x.
std::string libExpr(const std::string& e) { return "x = " + e; }

// DateAdd clamps to the month's last day: one month after 2024-01-31 is 2024-02-29. A time of
// midnight is not printed, so 25 hours after 2024-01-01 23:00 reads as just 2024-01-03. Day zero,
// 1899-12-30, prints only its time, which is why a day added to 1899-12-29 06:00 shows 06:00:00.
// Weekday of 1899-12-29 covers dates before day zero, where the day number is negative and a plain
// remainder would go wrong.
TEST(ScriptRuntimeLibrary, DatesAndNumbers) {
    // DateDiff counts boundaries and not elapsed time: 23:00 to 01:00 the next day is 1 day. The
    // exception is "w", which counts whole weeks, so the 13 days from January 1 to 14 give 1,
    // while "ww" gives 1 for Saturday to Sunday. With vbFirstFullWeek, 2021-01-01 still belongs to
    // the year before: its week 1 starts on Monday 2020-01-06, and the week of 2020-12-28 is
    // number 52.
    const LibCase cases[] = {
        // Weekday counts from Sunday unless told otherwise
        {"x = Weekday(#2024-01-01#)", "2|Integer"},
        {"x = Weekday(#2024-01-01#, vbMonday)", "1|Integer"},
        {"x = Weekday(#2023-12-31#)", "1|Integer"},
        {"x = Weekday(#1899-12-29#)", "6|Integer"},
        {"x = Weekday(#2024-01-01#, 8)", "err 5"},
        {"x = WeekdayName(1)", "Sunday|String"},
        {"x = WeekdayName(1, True, vbMonday)", "Mon|String"},
        {"x = WeekdayName(0)", "err 5"},
        {"x = MonthName(2)", "February|String"},
        {"x = MonthName(12, True)", "Dec|String"},
        {"x = MonthName(13)", "err 5"},
        // DateAdd: month ends clamped, times kept, every interval
        {"x = DateAdd(\"m\", 1, #2024-01-31#)", "2024-02-29|Date"},
        {"x = DateAdd(\"m\", 1, #2023-01-31#)", "2023-02-28|Date"},
        {"x = DateAdd(\"yyyy\", 1, #2024-02-29#)", "2025-02-28|Date"},
        {"x = DateAdd(\"q\", -1, #2024-05-31 10:30#)", "2024-02-29 10:30:00|Date"},
        {"x = DateAdd(\"d\", 10, #2024-02-25#)", "2024-03-06|Date"},
        {"x = DateAdd(\"ww\", 2, #2024-01-01#)", "2024-01-15|Date"},
        {"x = DateAdd(\"h\", 25, #2024-01-01 23:00#)", "2024-01-03|Date"},
        {"x = DateAdd(\"n\", -90, #2024-01-01 01:00#)", "2023-12-31 23:30:00|Date"},
        {"x = DateAdd(\"s\", 61, #2024-01-01#)", "2024-01-01 00:01:01|Date"},
        {"x = DateAdd(\"d\", 1, #1899-12-29 06:00#)", "06:00:00|Date"},
        {"x = DateAdd(\"x\", 1, #2024-01-01#)", "err 5"},
        {"x = DateAdd(\"yyyy\", 9000, #2024-01-01#)", "err 5"},
        // DateDiff counts boundaries crossed
        {"x = DateDiff(\"d\", #2024-01-01#, #2024-03-01#)", "60|Long"},
        {"x = DateDiff(\"d\", #2024-01-01 23:00#, #2024-01-02 01:00#)", "1|Long"},
        {"x = DateDiff(\"m\", #2024-01-31#, #2024-02-01#)", "1|Long"},
        {"x = DateDiff(\"yyyy\", #2024-12-31#, #2023-01-01#)", "-1|Long"},
        {"x = DateDiff(\"q\", #2024-03-31#, #2024-04-01#)", "1|Long"},
        {"x = DateDiff(\"h\", #2024-01-01 10:59#, #2024-01-01 11:00#)", "1|Long"},
        {"x = DateDiff(\"n\", #2024-01-01#, #2024-01-02#)", "1440|Long"},
        {"x = DateDiff(\"s\", #2024-01-01#, #2024-01-01 00:01:30#)", "90|Long"},
        {"x = DateDiff(\"w\", #2024-01-01#, #2024-01-14#)", "1|Long"},
        {"x = DateDiff(\"ww\", #2024-01-06#, #2024-01-07#)", "1|Long"},   // Saturday to Sunday
        // DatePart
        {"x = DatePart(\"q\", #2024-08-15#)", "3|Integer"},
        {"x = DatePart(\"y\", #2024-03-01#)", "61|Integer"},
        {"x = DatePart(\"w\", #2024-01-01#)", "2|Integer"},
        {"x = DatePart(\"ww\", #2024-01-06#)", "1|Integer"},
        {"x = DatePart(\"ww\", #2024-01-07#)", "2|Integer"},
        {"x = DatePart(\"ww\", #2021-01-04#, vbMonday, vbFirstFourDays)", "1|Integer"},
        {"x = DatePart(\"ww\", #2021-01-01#, vbMonday, vbFirstFullWeek)", "52|Integer"},
        {"x = DatePart(\"n\", #2024-01-01 10:42#)", "42|Integer"},
        // FormatDateTime 0..4
        {"x = FormatDateTime(#2024-01-01 13:05:09#)", "2024-01-01 13:05:09|String"},
        {"x = FormatDateTime(#2024-01-01#, 1)", "Monday, January 1, 2024|String"},
        {"x = FormatDateTime(#2024-01-01 13:05#, 2)", "2024-01-01|String"},
        {"x = FormatDateTime(#13:05:09#, 3)", "13:05:09|String"},
        {"x = FormatDateTime(#13:05:09#, 4)", "13:05|String"},
        {"x = FormatDateTime(#2024-01-01#, 5)", "err 5"},
        // FormatNumber and FormatPercent: "," groups, "." decimals, 2 by default
        {"x = FormatNumber(1234.5)", "1,234.50|String"},
        {"x = FormatNumber(1234567.891, 1)", "1,234,567.9|String"},
        {"x = FormatNumber(1.005, 2)", "1.01|String"},
        {"x = FormatNumber(2.5, 0)", "3|String"},
        {"x = FormatNumber(-1234.5, 2, -1, -1)", "(1,234.50)|String"},
        {"x = FormatNumber(0.5, 2, 0)", ".50|String"},
        {"x = FormatNumber(1234.5, 2, -1, 0, 0)", "1234.50|String"},
        {"x = FormatNumber(-0.001)", "0.00|String"},
        {"x = FormatNumber(\"12.345\")", "12.35|String"},
        {"x = FormatNumber(\"abc\")", "err 13"},
        {"x = FormatPercent(0.256)", "25.60%|String"},
        {"x = FormatPercent(0.5, 0)", "50%|String"},
    };
    // FormatNumber rounds halves away from zero, so 2.5 gives 3 where CInt gives 2. The 1.005 row
    // expects 1.01 although the nearest double lies slightly below 1.005, so rounding the raw
    // binary value would give 1.00. A value that rounds to zero loses its minus sign, as -0.001
    // shows.
    for (const LibCase& c : cases) EXPECT_EQ(scripttest::runAndRead(c.script), c.expect) << c.script;
}

// A new RegExp is case-sensitive, stops at the first match and anchors ^ only at the start of the
// text, until IgnoreCase, Global or Multiline is set. FirstIndex counts from zero: in "a 12 b 345"
// the matches start at 2 and 7. A group that took no part in the match reads as Empty, not as an
// empty string.
TEST(ScriptRuntimeLibrary, RegExpObject) {
    // In the replacement "$$$5" the first two signs make one literal dollar, and $5 stays as
    // written because the pattern has no groups, so "a1" becomes "a$$5". The row that reads
    // Err.Description turns on error handling only after setting Pattern, so assigning a bad
    // pattern must not raise; the error has to come from the method that uses it.
    const LibCase cases[] = {
        {"Set r = New RegExp : r.Pattern = \"\\d+\" : x = r.Test(\"ab 12\")", "True|Boolean"},
        {"Set r = New RegExp : r.Pattern = \"B\" : x = r.Test(\"abc\")", "False|Boolean"},
        {"Set r = New RegExp : r.Pattern = \"B\" : r.IgnoreCase = True : x = r.Test(\"abc\")", "True|Boolean"},
        {"Set r = CreateObject(\"VBScript.RegExp\") : x = TypeName(r)", "IRegExp2|String"},
        // Execute: first match only unless Global
        {"Set r = New RegExp : r.Pattern = \"\\d+\" : x = r.Execute(\"a 12 b 345\").Count", "1|Long"},
        {"Set r = New RegExp : r.Pattern = \"\\d+\" : r.Global = True\n"
         "Set ms = r.Execute(\"a 12 b 345\")\n"
         "For Each m In ms : x = x & m.FirstIndex & \":\" & m.Value & \":\" & m.Length & \";\" : Next",
         "2:12:2;7:345:3;|String"},
        {"Set r = New RegExp : r.Pattern = \"(\\w+)@(\\w+)\\.com\"\n"
         "Set m = r.Execute(\"mail joe@example.com now\")(0)\n"
         "x = m.SubMatches.Count & \" \" & m.SubMatches(0) & \" \" & m.SubMatches.Item(1) & \" \" & m",
         "2 joe example joe@example.com|String"},
        {"Set r = New RegExp : r.Pattern = \"(a)|(b)\" : x = IsEmpty(r.Execute(\"b\")(0).SubMatches(0))",
         "True|Boolean"},
        {"Set r = New RegExp : r.Pattern = \"x\" : x = r.Execute(\"abc\").Count", "0|Long"},
        {"Set r = New RegExp : r.Pattern = \"x\" : x = r.Execute(\"abc\")(0)", "err 9"},
        // Multiline: ^ at every line
        {"Set r = New RegExp : r.Pattern = \"^b\" : x = r.Test(\"a\" & vbCrLf & \"b\")", "False|Boolean"},
        {"Set r = New RegExp : r.Pattern = \"^b\" : r.Multiline = True : x = r.Test(\"a\" & vbLf & \"b\")",
         "True|Boolean"},
        // Replace: $1..$9, $&, $$; first match unless Global
        {"Set r = New RegExp : r.Pattern = \"(\\w+) (\\w+)\" : x = r.Replace(\"john smith\", \"$2, $1\")",
         "smith, john|String"},
        {"Set r = New RegExp : r.Pattern = \"o\" : x = r.Replace(\"foo\", \"0\")", "f0o|String"},
        {"Set r = New RegExp : r.Pattern = \"o\" : r.Global = True : x = r.Replace(\"foo\", \"[$&]\")",
         "f[o][o]|String"},
        {"Set r = New RegExp : r.Pattern = \"\\d\" : x = r.Replace(\"a1\", \"$$$5\")", "a$$5|String"},
        // a bad pattern is 5017 from every method
        {"Set r = New RegExp : r.Pattern = \"(\" : x = r.Test(\"a\")", "err 5017"},
        {"Set r = New RegExp : r.Pattern = \"[\" : x = r.Replace(\"a\", \"b\")", "err 5017"},
        {"Set r = New RegExp : r.Pattern = \"(\"\nOn Error Resume Next\nr.Execute \"a\"\nx = Err.Description",
         "Syntax error in regular expression|String"},
        {"Set r = New RegExp : x = r.Frobnicate", "err 438"},
        {"Set r = New Widget", "err 506"},
    };
    // Rows split over several source lines are still one script, since adjacent literals join.
    // Line breaks in the script come only from the \n inside them.
    for (const LibCase& c : cases) EXPECT_EQ(scripttest::runAndRead(c.script), c.expect) << c.script;
}

// Reading d("k") for a missing key adds it with an Empty value, so the count becomes 1, while
// Exists never adds. Key types matter: 1 and "1" are separate entries, but 1 and 1.0 share one.
// Removing a key keeps the others in the order they were added, so b, a, c without a gives b,c.
// CompareMode can be set only while the dictionary is empty and raises error 5 afterwards.
TEST(ScriptRuntimeLibrary, DictionaryAndOtherObjects) {
    // The trailing line break ends the Set statement, so a row can begin with any statement of its
    // own.
    const char* const make = "Set d = CreateObject(\"Scripting.Dictionary\")\n";
    // The last row changes o.Pattern after storing o and reads the new value through d("r"), so
    // the dictionary must hold the same object and not a copy.
    const LibCase cases[] = {
        {"d.Add \"a\", 1 : d.Add \"b\", 2 : x = d.Count & \" \" & d(\"b\") & \" \" & d.Item(\"a\")", "2 2 1|String"},
        {"d.Add \"a\", 1 : d.Add \"a\", 2", "err 457"},
        {"d.Remove \"zz\"", "err 32811"},
        {"d.Add \"a\", 1 : d.Remove \"a\" : x = d.Exists(\"a\") & d.Count", "False0|String"},
        // 1 and "1" are two keys; 1 and 1.0 one
        {"d(1) = \"n\" : d(\"1\") = \"s\" : x = d.Count & d(1) & d(\"1\")", "2ns|String"},
        {"d.Add 1, \"n\" : x = d.Exists(1.0) & d.Exists(\"1\")", "TrueFalse|String"},
        // reading a missing key adds it as Empty
        {"y = d(\"k\") : x = d.Count & IsEmpty(d(\"k\")) & d.Exists(\"k\")", "1TrueTrue|String"},
        {"x = d.Exists(\"k\")", "False|Boolean"},
        // Keys and Items keep the order of adding; For Each gives the keys
        {"d.Add \"b\", 2 : d.Add \"a\", 1 : d.Add \"c\", 3 : d.Remove \"a\"\n"
         "x = Join(d.Keys, \",\") & \"|\" & Join(d.Items, \",\") & \"|\"\n"
         "For Each k In d : x = x & k : Next",
         "b,c|2,3|bc|String"},
        {"d.Add \"a\", 1 : d.RemoveAll : x = d.Count & UBound(d.Keys)", "0-1|String"},
        // CompareMode: text mode ignores case; only while empty
        {"d.CompareMode = vbTextCompare : d.Add \"Key\", 1 : x = d.Exists(\"KEY\")", "True|Boolean"},
        {"x = d.Exists(\"A\") : d.Add \"a\", 1 : x = x & d.Exists(\"A\")", "FalseFalse|String"},
        {"d.Add \"a\", 1 : d.CompareMode = 1", "err 5"},
        {"d.Add \"a\", 1 : d.Key(\"a\") = \"b\" : x = d.Exists(\"a\") & d(\"b\")", "False1|String"},
        {"d.Key(\"a\") = \"b\"", "err 32811"},
        {"d.Add Null, 1", "err 13"},
        {"Set o = New RegExp : Set d(\"r\") = o : o.Pattern = \"p\" : x = d(\"r\").Pattern", "p|String"},
    };
    // One operand has to be a std::string, because two C string pointers cannot be added.
    for (const LibCase& c : cases)
        EXPECT_EQ(scripttest::runAndRead(std::string(make) + c.script), c.expect) << c.script;

    // Every other class is out of reach.
    EXPECT_EQ(scripttest::runAndRead(libExpr("CreateObject(\"Scripting.FileSystemObject\")")), "err 429");
    // Error 429 is for CreateObject only; an unknown class after New gives 506 in the RegExp
    // table.
    EXPECT_EQ(scripttest::runAndRead(libExpr("CreateObject(\"WScript.Shell\")")), "err 429");
}

}  // namespace
