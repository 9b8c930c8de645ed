// Damaged and hostile script texts: every prefix of a real script, byte
// soup, and deep nesting must end in a result or an error, never a crash.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "script/scriptcontrol.h"

namespace {

// Feeds vbs::ScriptControl texts that are cut short, random or nested thousands deep, and checks
// the error it reports where one is due. The prefix test cuts up the script below, which must also
// run to its end when whole. Each text gets a new control, so no globals or procedures carry over
// from the one before.
const char* const kScript =
    "Option Explicit\r\n"
    "Dim a(3), i, s, total\r\n"
    "Const K = &H10\r\n"
    "Function Twice(ByVal n)\r\n"
    "  Twice = n * 2 ' double it\r\n"
    "End Function\r\n"
    "Sub Fill(arr)\r\n"
    "  For i = 0 To UBound(arr) : arr(i) = Twice(i) : Next\r\n"
    "End Sub\r\n"
    "Fill a\r\n"
    "For Each i In a\r\n"
    "  If i > 2 Then s = s & \"big\" Else s = s & \"small\"\r\n"
    "Next\r\n"
    "Select Case Len(s)\r\n"
    "Case 0, 1 : total = 0\r\n"
    "Case Else : total = #2024-02-29# + K\r\n"
    "End Select\r\n"
    "Do While total > 0 : total = total - 10000 : Loop\r\n"
    "On Error Resume Next\r\n"
    "ReDim Preserve a(5) : Err.Raise 9 _\r\n"
    "  , \"x\"\r\n"
    "With Err : s = .Description : End With\r\n";

TEST(ScriptHostile, EveryPrefixOfAScriptEndsCleanly) {
    const std::string text = kScript;
    {
        vbs::ScriptControl sc;
        // On Error Resume Next has to stay ahead of ReDim and Err.Raise in the script: a is fixed
        // by Dim a(3), so both statements raise errors that would fail this check.
        ASSERT_TRUE(sc.ExecuteStatement(text)) << sc.Error().Description << " line " << sc.Error().Line;
    }
    // Runs from n = 0, the empty text, to the whole script. A prefix may also succeed, so only
    // failures are checked.
    for (size_t n = 0; n <= text.size(); ++n) {
        vbs::ScriptControl sc;
        sc.Timeout = -1;
        const bool ok = sc.ExecuteStatement(text.substr(0, n));
        if (!ok) {
            EXPECT_NE(sc.Error().Number, 0) << "prefix " << n;
            EXPECT_FALSE(sc.Error().Description.empty()) << "prefix " << n;
        }
    }
}

TEST(ScriptHostile, ByteSoupEndsCleanly) {
    // The fixed seed repeats the same 2000 texts on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    const std::string alphabet = "aX1 .,:()&#\"'_=<>+-*/\\^\r\n\tIfThenEndForNextDoLoop";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int len = static_cast<int>(rng() % 60);
        for (int i = 0; i < len; ++i) {
            // About one character in five is a raw byte from 0 to 255, NUL included; the rest come
            // from script punctuation and keyword letters.
            if (rng() % 5 == 0) text += static_cast<char>(rng() % 256);
            else text += alphabet[rng() % alphabet.size()];
        }
        vbs::ScriptControl sc;
        sc.Timeout = -1;
        sc.AllowUI = false;
        (void)sc.ExecuteStatement(text);
    }
}

TEST(ScriptHostile, DeepNestingOfEveryKindIsRefusedNotFollowed) {
    std::string unary = "x = ";
    for (int i = 0; i < 5000; ++i) unary += "-";
    unary += "1";
    std::string nots = "x = ";
    for (int i = 0; i < 5000; ++i) nots += "Not ";
    nots += "1";
    std::string calls = "x = ";
    for (int i = 0; i < 5000; ++i) calls += "Abs(";
    calls += "1";
    // The closing brackets balance the text, leaving depth as the only reason to refuse it.
    for (int i = 0; i < 5000; ++i) calls += ")";
    // Long chains are loops in the parser, but they build trees as high as
    // they are long.
    std::string members = "x = a";
    for (int i = 0; i < 5000; ++i) members += ".b";
    std::string sum = "x = 1";
    for (int i = 0; i < 5000; ++i) sum += " + 1";
    std::string ifs;
    for (int i = 0; i < 5000; ++i) ifs += "If True Then ";
    ifs += "x = 1";
    for (const std::string& text : {unary, nots, calls, members, sum, ifs}) {
        vbs::ScriptControl sc;
        EXPECT_FALSE(sc.ExecuteStatement(text));
        EXPECT_EQ(sc.Error().Number, 1002) << text.substr(0, 20);
    }
    // Chains of a reasonable length run.
    std::string fine = "x = 0";
    // 300 additions must run although language_test.cpp expects 300 nested brackets to be refused,
    // so the two limits differ.
    for (int i = 0; i < 300; ++i) fine += " + 1";
    vbs::ScriptControl sc;
    ASSERT_TRUE(sc.ExecuteStatement(fine));
}

}  // namespace
