// Message templates, case-insensitive replace and count (with the code page's
// case tables), and length-safe left and right parts.
#include <QKeySequence>
#include <QString>

#include <gtest/gtest.h>

#include <string>

#include "core/codec.h"
#include "core/textroutines.h"

namespace {

// Selects a code page for one test and restores the previous one.
struct CodePageScope {
    // The old page is read in the initializer list, which runs before the body sets the new one.
    // Moving that read into the body after the set would store the new page, and nothing would be
    // restored.
    explicit CodePageScope(int page) : saved(codecCodePage()) { codecSetCodePage(page); }
    // Runs when the enclosing block ends, also when a failed assertion leaves the test early, so
    // tests that follow start with the page that was set before.
    ~CodePageScope() { codecSetCodePage(saved); }
    int saved;
};

// The rows with the placeholder inside the value fix the rule: "[*][*]" filled with "a[*]b" gives
// "a[*]b[*]". The first placeholder is filled, and neither the inserted one nor the second
// original one is touched afterwards. A value without a placeholder fills every occurrence.
TEST(TextRoutines, MsgArgFillsEveryPlaceholder) {
    struct Case {
        const char* tmpl;
        const char* value;
        const char* expect;
    } cases[] = {
        {"Deleted [*] records.", "5", "Deleted 5 records."},
        {"[*] of [*]", "3", "3 of 3"},
        {"no placeholder here", "x", "no placeholder here"},
        {"", "x", ""},
        {"[*]", "", ""},
        {"[*] and [*]", "[*]", "[*] and [*]"},        // value holds the placeholder: first only
        {"[*][*]", "a[*]b", "a[*]b[*]"},
        {"[*1] and [*]", "v", "[*1] and v"},           // numbered placeholders are not "[*]"
        {"[ * ] [*", "v", "[ * ] [*"},
    };
    for (const auto& c : cases) EXPECT_EQ(glMsgArg(c.tmpl, c.value), c.expect) << c.tmpl;
}

// Numbers are passed directly instead of as text. A whole double loses its decimals (0.0 gives
// "0"), and 1e15 switches to exponent form with a capital E and a plus sign.
TEST(TextRoutines, MsgArgWritesNumbersInTheirOrdinaryForm) {
    EXPECT_EQ(glMsgArg("Deleted [*] records.", 5), "Deleted 5 records.");
    EXPECT_EQ(glMsgArg("[*]", -12L), "-12");
    EXPECT_EQ(glMsgArg("[*]", 1.5), "1.5");
    EXPECT_EQ(glMsgArg("[*]", 1e15), "1E+15");
    EXPECT_EQ(glMsgArg("[*] kB", 0.0), "0 kB");
}

// With "aaaa", "aa" and "A", the matches at positions 0 and 2 each become "A", giving "AA". A
// search that looked at its own output would find "AA" again, since case is ignored, and shrink it
// further.
TEST(TextRoutines, ReplaceIgnoresCaseAndNeverRescansTheReplacement) {
    struct Case {
        const char* text;
        const char* find;
        const char* repl;
        bool firstOnly;
        const char* expect;
        bool result;
    } cases[] = {
        {"a-A-a", "a", "bb", false, "bb-bb-bb", true},
        {"a-A-a", "a", "bb", true, "bb-A-a", true},
        {"aaa", "a", "aa", false, "aaaaaa", true},          // ends, replacement not searched
        {"abc", "", "x", false, "abc", false},               // empty find changes nothing
        {"abc", "z", "x", false, "abc", false},
        {"Hello World", "WORLD", "there", false, "Hello there", true},
        {"xAbAbx", "ab", "", false, "xx", true},             // deleting
        {"aaaa", "aa", "A", false, "AA", true},
        {"", "a", "b", false, "", false},
        {"path\\to\\file", "\\", "/", false, "path/to/file", true},
    };
    for (const auto& c : cases) {
        // glReplace edits its first argument in place, so each row needs a string of its own. The
        // return value reports whether anything was replaced and is false for an empty search
        // text.
        std::string s = c.text;
        EXPECT_EQ(glReplace(s, c.find, c.repl, c.firstOnly), c.result) << c.text << " / " << c.find;
        EXPECT_EQ(s, c.expect) << c.text << " / " << c.find;
    }
}

TEST(TextRoutines, ReplaceAndCountFoldCaseByTheCodePage) {
    {
        CodePageScope page(1251);
        // Cyrillic "ПРИВЕТ" and "привет" in windows-1251.
        std::string s = "\xCF\xD0\xC8\xC2\xC5\xD2 \xEF\xF0\xE8\xE2\xE5\xF2";
        // The upper and lower case bytes of these letters differ by 0x20 (CF and EF, D0 and F0),
        // outside ASCII, so both words match only if folding uses the selected page. Counting
        // comes first because the replacement changes s.
        EXPECT_EQ(glCountText(s, "\xEF\xF0\xE8\xE2\xE5\xF2"), 2);
        EXPECT_TRUE(glReplace(s, "\xEF\xF0\xE8\xE2\xE5\xF2", "hi"));
        EXPECT_EQ(s, "hi hi");
    }
    {
        CodePageScope page(1252);
        std::string s = "\xC9t\xE9";  // "Été" in windows-1252
        // The search letter is lower case here and upper case in the replacement below. Both find
        // the two letters C9 and E9, so folding has to work in either direction.
        EXPECT_EQ(glCountText(s, "\xE9"), 2);
        EXPECT_TRUE(glReplace(s, "\xC9", "e"));
        EXPECT_EQ(s, "ete");
    }
}

// Counting goes on behind each match: in "AAAAA" the text "aa" is found at 0 and 2, and the last
// letter is left over, giving 2.
TEST(TextRoutines, CountTextCountsNonOverlappingCaseless) {
    struct Case {
        const char* text;
        const char* find;
        int expect;
    } cases[] = {
        {"AAAA", "aa", 2}, {"AAAAA", "aa", 2}, {"abc", "", 0}, {"", "a", 0},
        {"a,b,,c", ",", 3}, {"Xx", "x", 2},   {"abc", "abcd", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(glCountText(c.text, c.find), c.expect) << c.text;
}

// Unlike glReplace, this one returns the new text and compares case exactly, so "Aa aa" changes
// only in its second word. In "aaa" each of the three letters becomes two, giving six, and the new
// letters are not matched again.
TEST(TextRoutines, ReplaceAllRespectsCaseAndNeverSearchesItsReplacements) {
    struct Case {
        const char* text;
        const char* what;
        const char* with;
        const char* expect;
    } cases[] = {
        {"[*1] and [*1]", "[*1]", "x", "x and x"},
        {"Aa aa", "aa", "b", "Aa b"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abc", "", "x", "abc"},
        {"abcabc", "bc", "", "aa"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(glReplaceAll(c.text, c.what, c.with), c.expect) << c.text;
}

// In each row the left part followed by the dropped remainder gives the whole text again: for
// "abc" and 2 these are "ab" and "c". Zero and negative lengths count as nothing, and lengths
// beyond the end as the whole text.
TEST(TextRoutines, LeftRightAndDropLeftNeverFailOnALength) {
    struct Case {
        const char* text;
        int n;
        const char* left;
        const char* right;
        const char* drop;
    } cases[] = {
        {"abc", 0, "", "", "abc"},   {"abc", -1, "", "", "abc"},  {"abc", 1, "a", "c", "bc"},
        {"abc", 2, "ab", "bc", "c"}, {"abc", 3, "abc", "abc", ""}, {"abc", 5, "abc", "abc", ""},
        {"", 2, "", "", ""},         {"abc", -2147483647 - 1, "", "", "abc"},
        {"abc", 2147483647, "abc", "abc", ""},
    };
    // The rows include the smallest and the largest int, so arithmetic on the length inside these
    // functions must not overflow. The smallest is written as -2147483647 - 1 because 2147483648
    // does not fit an int literal.
    for (const auto& c : cases) {
        EXPECT_EQ(glLeft(c.text, c.n), c.left) << c.n;
        EXPECT_EQ(glRight(c.text, c.n), c.right) << c.n;
        EXPECT_EQ(glDropLeft(c.text, c.n), c.drop) << c.n;
    }
}

TEST(TextRoutines, NulToCommaReplacesEveryNul) {
    // The length 6 is needed because a string built from the bare literal would end at the first
    // NUL. Two NULs in a row become two commas, so empty entries are kept.
    EXPECT_EQ(glNulToComma(std::string("a\0b\0\0c", 6)), "a,b,,c");
    EXPECT_EQ(glNulToComma(""), "");
    EXPECT_EQ(glNulToComma("plain"), "plain");
}

}  // namespace

// A user's text put into a caption keeps every "&" as a shown character: the
// caption built around it takes no access key from it, while a text-table
// caption's own "&" still marks one.
TEST(TextRoutines, CaptionTextShowsEveryAmpersand) {
    struct Case {
        const char* what;
        std::string text, escaped;
    };
    const Case cases[] = {
        {"plain name", "Clients", "Clients"},
        {"empty", "", ""},
        {"record title", "Bergmann & Partner", "Bergmann && Partner"},
        {"ampersand before a letter", "R&D", "R&&D"},
        {"doubled already", "A && B", "A &&&& B"},
        {"at the ends", "&x&", "&&x&&"},
        {"path", "/home/a&b/demo.zqd", "/home/a&&b/demo.zqd"},
    };
    for (const Case& c : cases) {
        // Every ampersand is doubled without regard to its neighbours, so the existing pair in "A
        // && B" becomes four.
        EXPECT_EQ(glCaptionText(c.text), c.escaped) << c.what;
        // "Delete <title>": no access key comes from the title.
        const QString caption = QString::fromStdString("Delete " + glCaptionText(c.text));
        // Qt reads "&&" as a shown ampersand and a single "&" as the mark of an access key.
        // Unescaped, "R&D" would give Alt+D here.
        EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << c.what;
        // A caption from the text table keeps its own key around the title.
        const QString keyed = QString::fromStdString("&Open " + glCaptionText(c.text));
        EXPECT_EQ(QKeySequence::mnemonic(keyed), QKeySequence(Qt::ALT | Qt::Key_O)) << c.what;
    }
}
