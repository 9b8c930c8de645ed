// Parameter strings: the exact bytes ParSet writes, lookups in both layouts,
// the conversion of the old layout, merging, number reading and the values
// that ParSet refuses.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/partext.h"
#include "parrewrite.h"
#include "fake_services.h"

namespace {

using kzmtest::FakeMessageBox;

// Builds strings with Chr(7) written as "|" and Chr(6) as "^" for readability.
std::string P(std::string s) {
    for (char& c : s) {
        if (c == '|') c = '\x07';
        else if (c == '^') c = '\x06';
    }
    return s;
}

TEST(ParSS, ParSetWritesTheExactBytes) {
    struct Step {
        const char* name;
        const char* value;
        const char* expected;
    };
    const std::vector<Step> steps = {
        {"a", "1", "|^a|1|"},
        {"a", "2", "|^a|2|"},                  // replaced in place
        {"b", "", "|^a|2|^b||"},                // appended; empty value kept
        {"A", "x", "|^a|2|^b||^A|x|"},          // names are case-sensitive
        {"a", "2", "|^a|2|^b||^A|x|"},          // same value: same bytes
        {"b", "long value", "|^a|2|^b|long value|^A|x|"},
        {"", "ignored", "|^a|2|^b|long value|^A|x|"},  // empty name: nothing
        {"c", "in^side", "|^a|2|^b|long value|^A|x|^c|in^side|"},  // inner Chr(6) is fine
    };
    std::string s;
    for (const Step& st : steps) {
        ParSet(s, st.name, P(st.value));
        EXPECT_EQ(s, P(st.expected)) << "after ParSet of " << st.name;
    }
    EXPECT_EQ(ParGet(s, "c"), P("in^side"));
    ParSet(s, "d", "1");  // the rewrite keeps the inner Chr(6) whole
    EXPECT_EQ(ParGet(s, "c"), P("in^side"));
}

TEST(ParSS, ParGetReportsPresenceThroughParFound) {
    const std::string s = P("|^a|1|^b||^Color|red|");
    struct Case {
        const char* name;
        const char* value;
        bool found;
    };
    const std::vector<Case> cases = {
        {"a", "1", true}, {"b", "", true},      {"Color", "red", true},
        {"color", "", false}, {"c", "", false}, {"", "", false},
    };
    for (const Case& c : cases) {
        ParFound = !c.found;
        EXPECT_EQ(ParGet(s, c.name), c.value) << c.name;
        EXPECT_EQ(ParFound, c.found) << c.name;
    }
    // The name must stand as a whole name: not inside another name or a value.
    const std::string tricky = P("|^xa|a|^ab|a|^a|2|");
    EXPECT_EQ(ParGet(tricky, "a"), "2");
    EXPECT_EQ(ParGet(tricky, "b"), "");
    EXPECT_FALSE(ParFound);
    ParFound = true;
    EXPECT_EQ(ParGet("", "a"), "");
    EXPECT_FALSE(ParFound);
    // A value without its closing Chr(7) (not written by ParSet) reads empty.
    EXPECT_EQ(ParGet(P("|^a|xyz"), "a"), "");
    EXPECT_TRUE(ParFound);
}

TEST(ParSS, OldLayoutIsReadAndConvertedByTheFirstParSet) {
    const std::string old = P("a|b|b|c|");  // pairs (a, b) and (b, c)
    EXPECT_EQ(ParGet(old, "b"), "c");
    EXPECT_TRUE(ParFound);
    EXPECT_EQ(ParGet(old, "a"), "b");
    EXPECT_EQ(ParGet(old, "c"), "");
    EXPECT_FALSE(ParFound);
    EXPECT_EQ(ParGet(old, "c"), "");  // again, now from the cache
    EXPECT_FALSE(ParFound);
    EXPECT_EQ(ParGet(old, "b"), "c");
    EXPECT_TRUE(ParFound);
    EXPECT_EQ(ParGet(P("a|b|b|d"), "b"), "d");  // another string, same name: no stale answer
    EXPECT_EQ(ParGet(P("x|1|y"), "y"), "");     // a name without a value
    EXPECT_FALSE(ParFound);

    std::string s = old;
    ParSet(s, "b", "z");
    EXPECT_EQ(s, P("|^a|b|^b|z|"));
    s = P("k|v|n|w");
    ParSet(s, "q", "1");
    EXPECT_EQ(s, P("|^k|v|^n|w|^q|1|"));
}

// The old-layout lookup written step by step as the stored format defines
// it: search "Chr(7) name Chr(7)" in Chr(7) & s, then walk the pairs so that
// a hit in a value position is skipped.
std::string oldLayoutOracle(const std::string& s, const std::string& name, bool& found) {
    found = false;
    if (name.empty()) return {};
    const std::string t = "\x07" + s;
    const std::string pat = "\x07" + name + "\x07";
    long a = static_cast<long>(t.find(pat));  // 0-based start of the token in s
    if (t.find(pat) == std::string::npos) return {};
    long b = -1;  // separator before the current pair
    for (;;) {
        if (a == b + 1) {
            size_t c = static_cast<size_t>(b + 1) + name.size() + 1;
            size_t d = s.find('\x07', c);
            found = true;
            return d == std::string::npos ? s.substr(c) : s.substr(c, d - c);
        }
        size_t nb = s.find('\x07', static_cast<size_t>(b + 1));
        if (nb == std::string::npos) return {};
        b = static_cast<long>(nb);
        if (a == b + 1) {
            size_t hit = t.find(pat, static_cast<size_t>(b + 2));
            a = hit == std::string::npos ? -1 : static_cast<long>(hit);
        }
        nb = s.find('\x07', static_cast<size_t>(b + 1));
        if (nb == std::string::npos) return {};
        b = static_cast<long>(nb);
    }
}

TEST(ParSS, OldLayoutLookupAgreesWithTheStepwiseDefinition) {
    std::mt19937 rng(1234);
    const std::vector<std::string> tokens = {"", "a", "b", "ab", "ba"};
    const std::vector<std::string> names = {"a", "b", "ab", "c"};
    for (int round = 0; round < 4000; ++round) {
        std::string s = tokens[1 + rng() % 4];  // old layout: first token not empty
        int n = static_cast<int>(rng() % 7);
        for (int i = 0; i < n; ++i) s += "\x07" + tokens[rng() % tokens.size()];
        if (rng() % 2) s += "\x07";
        for (const std::string& name : names) {
            bool found = false;
            std::string expected = oldLayoutOracle(s, name, found);
            EXPECT_EQ(ParGet(s, name), expected) << "round " << round;
            EXPECT_EQ(ParFound, found) << "round " << round;
        }
    }
}

TEST(ParSS, ParParseReadsBothLayouts) {
    struct Case {
        const char* s;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a|1|b", {{"a", "1"}}},  // odd last piece dropped
        {"a|1", {{"a", "1"}}},
        {"a|1|", {{"a", "1"}}},
        {"a|1|b|2|", {{"a", "1"}, {"b", "2"}}},
        {"|^a|1|^a|2|", {{"a", "1"}, {"a", "2"}}},  // duplicates kept in order
        {"|^a||^b|x|", {{"a", ""}, {"b", "x"}}},
        {"|^a|1|^junk|", {{"a", "1"}, {"", "junk"}}},  // piece without Chr(7)
        {"|^a|1|^", {{"a", "1"}, {"", ""}}},           // empty last piece
    };
    for (const Case& c : cases) {
        std::vector<std::string> names{"stale"};
        std::vector<std::string> values{"stale"};
        int count = ParParse(P(c.s), names, values);
        ASSERT_EQ(count, static_cast<int>(c.pairs.size())) << c.s;
        ASSERT_EQ(names.size(), c.pairs.size());
        ASSERT_EQ(values.size(), c.pairs.size());
        for (size_t i = 0; i < c.pairs.size(); ++i) {
            EXPECT_EQ(names[i], c.pairs[i].first) << c.s;
            EXPECT_EQ(values[i], c.pairs[i].second) << c.s;
        }
    }
}

TEST(ParSS, DuplicatePairsFromOlderDataAnswerAndReplaceTheFirst) {
    std::string s = P("|^a|1|^a|2|");
    EXPECT_EQ(ParGet(s, "a"), "1");
    ParSet(s, "a", "9");
    EXPECT_EQ(s, P("|^a|9|^a|2|"));
}

TEST(ParSS, ParToLegacyAndParMerge) {
    EXPECT_EQ(ParToLegacy(P("|^a|1|^b|2|")), P("a|1|b|2"));
    EXPECT_EQ(ParToLegacy(P("a|1|b|2|")), P("a|1|b|2"));
    EXPECT_EQ(ParToLegacy(""), "");

    std::string target = P("|^y|0|^x|0|");
    ParMerge(P("|^x|1|^z|3|^x|2|"), target);
    EXPECT_EQ(target, P("|^y|0|^x|2|^z|3|"));  // later pair of a name wins

    std::string old = P("a|1|b|2");
    ParMerge("", old);
    EXPECT_EQ(old, P("a|1|b|2"));  // empty source: untouched, still old layout
    ParMerge(P("c|3|"), old);
    EXPECT_EQ(old, P("|^a|1|^b|2|^c|3|"));

    // A legacy copy made by ParSet and ParToLegacy reads back the same.
    std::string chart;
    ParSet(chart, "type", "3");
    ParSet(chart, "title", "Sales");
    std::string legacy = ParToLegacy(chart);
    EXPECT_EQ(ParGet(legacy, "title"), "Sales");
    EXPECT_EQ(ParGet(legacy, "type"), "3");
}

TEST(ParSS, ParGetNumRoundsHalvesToEvenAndRefusesTheOutOfRange) {
    struct Case {
        const char* value;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"2.5", 2},          {"3.5", 4},         {"-2.5", -2},          {"-7", -7},
        {"1,5", 2},          {"0.49", 0},        {"abc", 0},            {"", 0},
        {"0", 0},            {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},   {"3000000000", 0},  {"-2147483649", 0},    {"1E3", 1000},
    };
    for (const Case& c : cases) {
        std::string s;
        ParSet(s, "n", c.value);
        EXPECT_EQ(ParGetNum(s, "n"), c.expected) << '"' << c.value << '"';
        EXPECT_TRUE(ParFound) << c.value;
    }
    EXPECT_EQ(ParGetNum(P("|^n|5|"), "m"), 0);
    EXPECT_FALSE(ParFound);
}

// A refused pair is a fault of the caller or of stored data: it is logged
// and the user told in plain words, never shown as a box with the raw text.
TEST(ParSS, ParSetRefusesChr7AndALeadingChr6) {
    struct Case {
        std::string name;
        std::string value;
    };
    const std::vector<Case> cases = {
        {P("na|me"), "v"},
        {"name", P("va|lue")},
        {P("|"), ""},       // refused even with an otherwise odd name
        {"", P("x|")},      // Chr(7) with an empty name is still refused
        {"name", P("^starts with Chr(6)")},
        {"name", P("^")},
    };
    for (const Case& c : cases) {
        FakeMessageBox box;  // fails the test on any box
        kzmtest::FakeDbLog log;
        kzmtest::FakeNotifications notes;
        std::string s = P("|^a|1|");
        ParSet(s, c.name, c.value);
        EXPECT_EQ(s, P("|^a|1|"));
        EXPECT_TRUE(box.messages().empty()) << c.name;
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.lines()[0].category, "error");
        EXPECT_EQ(log.lines()[0].text.rfind("ParSet failed: ", 0), 0u) << log.lines()[0].text;
        EXPECT_EQ(log.lines()[0].text.find("12ParSet"), std::string::npos);
        ASSERT_EQ(notes.notes().size(), 1u) << c.name;
        EXPECT_EQ(notes.notes()[0].linkAction, "log");
        box.verifyAllConsumed();
    }
}

}  // namespace

namespace {

// ParSet as a rewrite of every pair: the bytes ParSet must give whatever the
// string it starts from.
std::string rewritten(const std::string& s, const std::string& name, const std::string& value) {
    return kzmtest::parRewritten(s, name, value);
}

}  // namespace

// A string already in the written layout is changed in place (a large head
// is not taken apart per change); the bytes are those of a rewrite, also for
// strings of older or damaged data.
TEST(ParSS, ParSetGivesTheBytesOfARewriteForEveryString) {
    const char* starts[] = {
        "", "|^a|1|", "|^a|1|^b|2|", "|^a|1|^a|2|", "|^a||", "|^a|1|^b|x|y|", "|^a|1",
        "x|^a|1|", "|^a|^b|1|", "|^|", "|^a|1|^|", "|^^a|1|", "a|1|b|2", "|^a|1||", "|^ab|1|^a|2|",
    };
    const std::pair<const char*, const char*> sets[] = {{"a", "9"}, {"b", ""}, {"c", "new"}, {"ab", "x^"}};
    for (const char* start : starts)
        for (const auto& [name, value] : sets) {
            std::string s = P(start);
            const std::string want = rewritten(s, name, P(value));
            FakeMessageBox box;
            ParSet(s, name, P(value));
            EXPECT_EQ(s, want) << "from " << start << " setting " << name;
        }
    // Random strings of the three bytes that matter.
    std::mt19937 rng(7);
    const char alphabet[] = {'a', 'b', '\x07', '\x06'};
    for (int i = 0; i < 3000; ++i) {
        std::string s;
        const int n = static_cast<int>(rng() % 14);
        for (int k = 0; k < n; ++k) s += alphabet[rng() % 4];
        if (rng() % 2) s = "\x07\x06" + s + "\x07";
        const std::string name = (rng() % 2) ? "a" : "ab";
        const std::string value = (rng() % 2) ? "" : "z";
        const std::string want = rewritten(s, name, value);
        FakeMessageBox box;
        std::string got = s;
        ParSet(got, name, value);
        ASSERT_EQ(got, want) << "from a string of " << s.size() << " bytes, case " << i;
    }
}
