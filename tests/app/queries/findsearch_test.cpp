// The find window's search without a database: the split of a search text,
// the term search with match case and whole words (code pages 1252 and
// 1250), the left-to-right matching of a field text, the contexts of hits
// and the texts a replace makes, and the hit texts kept by record id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepages.h"
#include "core/partext.h"
#include "queries/findsearch.h"

namespace kzmtest {
namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "|") + p;
    return out;
}

// ---------------------------------------------------------------- split

std::string manyTerms(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? " OR <" : "<") + std::to_string(i) + ">";
    return text;
}

struct SplitCase {
    const char* name;
    std::string text;
    std::string terms;       // joined by "|"
    std::string connectors;  // per term: A and, O or (the last one O)
};

TEST(FindSplit, TermsAndConnectors) {
    const SplitCase cases[] = {
        {"one term", "manual", "manual", "O"},
        {"lower-case connectors, AND then OR", "a and b or c", "a|b|c", "AOO"},
        {"the earlier connector first", "x OR y AND z", "x|y|z", "OAO"},
        {"terms trimmed, case kept", "  Catalogue   AND  Manual ", "Catalogue|Manual", "AO"},
        {"a connector inside a word is none", "sand OR band", "sand|band", "OO"},
        {"no blank around: no connector", "a AND", "a AND", "O"},
        // An empty term is skipped with its connector.
        {"ends with a connector", "x OR  ", "x", "O"},
        {"starts with a connector", " AND x", "x", "O"},
        {"a connector right after another is part of a term", "x AND  OR y", "x|OR y", "AO"},
        {"empty text", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        const FindTerms t = fdSplitTerms(c.text, 1252);
        EXPECT_EQ(joined(t.terms), c.terms) << c.name;
        std::string conn;
        for (bool a : t.andNext) conn += a ? 'A' : 'O';
        EXPECT_EQ(conn, c.connectors) << c.name;
    }
}

TEST(FindSplit, StopsAt129Terms) {
    const FindTerms t = fdSplitTerms(manyTerms(130), 1252);
    ASSERT_EQ(t.terms.size(), kFindMaxTerms);
    EXPECT_EQ(t.terms.back(), "<128>");
    // The 130th term is not searched.
    FindOptions o;
    std::string text = "only <129> here";
    int32_t start = 1;
    std::string result;
    EXPECT_FALSE(MatchFieldText(text, t, o, start, false, {}, result));
    text = "<128>";
    start = 1;
    EXPECT_TRUE(MatchFieldText(text, t, o, start, false, {}, result));
}

// ---------------------------------------------------------------- matching

// Every hit of search in text, in find mode, as its contexts joined by "|".
std::string hits(const std::string& search, std::string text, bool matchCase, bool wholeWord, int codePage = 1252) {
    const FindTerms terms = fdSplitTerms(search, codePage);
    FindOptions o{matchCase, wholeWord, codePage};
    std::vector<std::string> out;
    int32_t start = 1;
    std::string context;
    while (MatchFieldText(text, terms, o, start, false, {}, context)) out.push_back(context);
    return joined(out);
}

struct MatchCase {
    const char* name;
    std::string search;
    std::string text;
    bool matchCase;
    bool wholeWord;
    int codePage;
    std::string expected;
};

TEST(FindMatch, FieldTexts) {
    const MatchCase cases[] = {
        // ((a AND b) OR c), left to right; the first found term in term
        // order gives the hit.
        {"c alone decides", "a and b or c", "c only", false, false, 1252, "_c_ only"},
        {"a and b, then b alone is not enough", "a and b or c", "a b", false, false, 1252, "_a_ b"},
        {"nothing of it", "a and b or c", "xyz", false, false, 1252, ""},
        {"x or y in y", "x or y", "y", false, false, 1252, "_y_"},
        {"x or y in y x y: x, then the second y", "x OR y", "y x y", false, false, 1252, "y _x_ y|y x _y_"},
        {"every occurrence", "ab", "ab ab", false, false, 1252, "_ab_ ab|ab _ab_"},
        // Whole words: a letter next to the term stops it, a digit or a
        // sign does not.
        {"cat.", "cat", "cat.", false, true, 1252, "_cat_."},
        {"(cat)", "cat", "(cat)", false, true, 1252, "(_cat_)"},
        {"cats", "cat", "cats", false, true, 1252, ""},
        {"concat", "cat", "concat", false, true, 1252, ""},
        {"cat1", "cat", "cat1", false, true, 1252, "_cat_1"},
        {"cats then cat", "cat", "cats cat", false, true, 1252, "cats _cat_"},
        {"without whole word, cats", "cat", "cats", false, false, 1252, "_cat_s"},
        // An accented letter: 0xB9 is a letter in code page 1250 (a with
        // ogonek) and a sign in 1252 (superscript one).
        {"accented letter before, 1250", "cat", "\xB9" "cat", false, true, 1250, ""},
        {"the same byte is no letter in 1252", "cat", "\xB9" "cat", false, true, 1252, "\xB9_cat_"},
        {"case of an accented letter, 1250", "\xB9", "\xA5", false, false, 1250, "_\xA5_"},
        // Case.
        {"case off", "cat", "Cat", false, false, 1252, "_Cat_"},
        {"case on", "cat", "Cat", true, false, 1252, ""},
        {"case on, same case", "Cat", "a Cat", true, false, 1252, "a _Cat_"},
        {"empty text", "cat", "", false, false, 1252, ""},
        {"empty terms skipped", "cat OR ", "cat", false, false, 1252, "_cat_"},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(hits(c.search, c.text, c.matchCase, c.wholeWord, c.codePage), c.expected) << c.name;
}

TEST(FindMatch, TermAtPositions) {
    FindOptions whole{false, true, 1252};
    // The search goes on from the previous start plus the term's length.
    EXPECT_EQ(FindTermAt("concat cat", "cat", 1, whole), 8);
    EXPECT_EQ(FindTermAt("cat", "cat", 2, whole), 0);
    EXPECT_EQ(FindTermAt("abc", "", 1, whole), 0);
    EXPECT_EQ(FindTermAt("abc", "c", 10, FindOptions{}), 0);
}

TEST(FindMatch, TermFoundInAnyCaseWhereTheCodePagesFoldFindsIt) {
    // Texts over the bytes that fold in several code pages (ASCII letters,
    // accented letters, bytes of the upper half that fold with more than
    // one other), each term searched from every start: the first match in
    // any case, exactly where the code page's plain case-blind search puts it.
    const std::string alphabet = std::string("aAbB ") + "\x8A\x9A\xB9\xA5\xC0\xE0\xDD\xFD\x49\x69";
    uint32_t seed = 7;
    const auto nextByte = [&] {
        seed = seed * 1103515245u + 12345u;
        return alphabet[(seed >> 16) % alphabet.size()];
    };
    for (const int codePage : {1250, 1251, 1252, 1254}) {
        SCOPED_TRACE(codePage);
        for (int round = 0; round < 200; ++round) {
            std::string text, term;
            for (int k = 0; k < 3 + round % 40; ++k) text += nextByte();
            for (int k = 0; k < 1 + round % 3; ++k) term += nextByte();
            for (int32_t start = 1; start <= static_cast<int32_t>(text.size()) + 1; ++start) {
                const size_t at = cp::findNoCase(codePage, text, term, static_cast<size_t>(start - 1));
                const int32_t expected = at == std::string::npos ? 0 : static_cast<int32_t>(at + 1);
                ASSERT_EQ(FindTermAt(text, term, start, FindOptions{false, false, codePage}), expected)
                    << "text " << text << " term " << term << " from " << start;
            }
        }
    }
}

// ---------------------------------------------------------------- contexts

struct ContextCase {
    const char* name;
    std::string text;
    std::string expected;
};

TEST(FindContext, AroundTheHit) {
    const std::string before30 = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
    const ContextCase cases[] = {
        {"hit at 5: 4 before", "abcdXefgh", "abcd_X_efgh"},
        {"hit at 31: 20 before", before30 + "X", "klmnopqrstuvwxyz0123_X_"},
        {"5 before the end: those 5 after", "X12345", "_X_12345"},
        {"20 after at most", "X" + before30, "_X_abcdefghijklmnopqrst"},
        {"CR LF becomes one blank", "ab\r\ncdX\r\ne", "ab cd_X_ e"},
        {"Chr(7) becomes a blank", "a\x07" "bX", "a b_X_"},
    };
    for (const ContextCase& c : cases) EXPECT_EQ(hits("X", c.text, true, false), c.expected) << c.name;
}

// ---------------------------------------------------------------- replace

struct ReplaceCase {
    const char* name;
    std::string search;
    std::string text;
    std::string replacement;
    std::string expected;
    int count;
};

TEST(FindReplace, Texts) {
    const ReplaceCase cases[] = {
        {"aa: a by b", "a", "aa", "b", "bb", 2},
        {"aaa: a by nothing", "a", "aaa", "", "", 3},
        {"the replacement is not searched again", "a", "a", "aa", "aa", 1},
        // x AND y: only x is replaced, while both still occur from the
        // position reached.
        {"x and y: y before x", "x AND y", "y x x", "z", "y z x", 1},
        {"x and y: both follow", "x AND y", "x y x y", "z", "z y z y", 2},
        {"case kept elsewhere", "Manual", "A manual.", "guide", "A guide.", 1},
    };
    for (const ReplaceCase& c : cases) {
        const FindTerms terms = fdSplitTerms(c.search, 1252);
        std::string text = c.text;
        int32_t start = 1;
        int count = 0;
        std::string result;
        while (MatchFieldText(text, terms, FindOptions{}, start, true, c.replacement, result)) {
            EXPECT_EQ(result, "replaced") << c.name;
            ++count;
        }
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
}

// ---------------------------------------------------------------- hit texts

TEST(FindHitTexts, AppendedPairsReadBack) {
    std::string ss;
    fdAppendHitText(ss, 12, "Notes: _x_\r\nName: _x_");
    fdAppendHitText(ss, 7, "a\x07" "b");
    fdAppendHitText(ss, 30, "\x06" "lead");
    EXPECT_EQ(ParGet(ss, "12"), "Notes: _x_\r\nName: _x_");
    EXPECT_EQ(ParGet(ss, "7"), "a b");
    EXPECT_EQ(ParGet(ss, "30"), " lead");
    // The same as the pairs written one by one.
    std::string bySet;
    ParSet(bySet, "12", "Notes: _x_\r\nName: _x_");
    ParSet(bySet, "7", "a b");
    ParSet(bySet, "30", " lead");
    EXPECT_EQ(ss, bySet);
}

}  // namespace
}  // namespace kzmtest
