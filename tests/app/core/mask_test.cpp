// Mask matching: wildcards with backtracking, "|" alternatives, the checks
// made before matching, and reentrancy.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/mask.h"

namespace {

struct MaskCase {
    std::string text;
    std::string mask;
    bool emptyMatchesAll;
    bool expect;
};

TEST(Mask, TableOfCases) {
    const MaskCase cases[] = {
        // "*" any run, "?" one character
        {"a.txt", "*.txt", false, true},
        {".txt", "*.txt", false, true},
        {"a.txt2", "*.txt", false, false},
        {"a", "a*", false, true},
        {"abc", "a*", false, true},
        {"abc", "a?c", false, true},
        {"ac", "a?c", false, false},
        {"x", "?", false, true},
        {"", "?", false, false},
        {"xy", "?", false, false},
        {"", "*?", false, false},
        {"x", "*?", false, true},
        {"abc", "**", false, true},
        {"abc", "a**c", false, true},
        // backtracking: a literal run that occurs too early is not the end
        {"aa", "?a", false, true},
        {"ba", "?a", false, true},
        {"abcbcd", "a*bcd", false, true},
        {"mississippi", "m*iss*ppi", false, true},
        {"mississippi", "m*iss*x", false, false},
        {"abab", "*ab", false, true},
        {"aXbXc", "a*b*c", false, true},
        {"acb", "a*b*c", false, false},
        {"report 2024.txt", "report ????.txt", false, true},
        // empty text and empty masks
        {"", "*", false, true},
        {"", "***", false, true},
        {"", "a*", false, false},
        {"", "", false, true},
        {"x", "", false, false},
        {"x", "", true, true},
        {"", "", true, true},
        {"x", "   ", true, true},
        {"x", "   ", false, false},
        {"x", " x", true, false},
        // letter case counts
        {"abc", "ABC", false, false},
        {"ABC", "A*", false, true},
        // a text equal to the mask matches, wildcards or not
        {"a?c", "a?c", false, true},
        {"*|?", "*|?", false, true},
        // "|" separates alternatives
        {"a", "a|b", false, true},
        {"b", "a|b", false, true},
        {"xy", "a|b", false, false},
        {"x.doc", "*.txt|*.doc", false, true},
        {"x.pdf", "*.txt|*.doc", false, false},
        {"", "a|", false, true},   // an empty alternative fits the empty text only
        {"b", "a||b", false, true},
        {"Re: offer", "Fwd:*|Re:*", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(glMaskMatch(c.text, c.mask, c.emptyMatchesAll), c.expect)
            << "text '" << c.text << "' mask '" << c.mask << "' emptyMatchesAll "
            << c.emptyMatchesAll;
}

TEST(Mask, StarHasNoLengthLimit) {
    std::string text = "a" + std::string(32001, 'x');  // 32,002 characters
    EXPECT_TRUE(glMaskMatch(text, "a*"));
    EXPECT_TRUE(glMaskMatch(text + ".txt", "a*.txt"));
    EXPECT_FALSE(glMaskMatch(text, "a*y"));
}

TEST(Mask, ManyRunsNeedNoFixedTable) {
    // 400 alternating runs: more than any fixed compiled form would hold.
    std::string mask, text;
    for (int i = 0; i < 200; ++i) {
        mask += "a?";
        text += "ab";
    }
    EXPECT_TRUE(glMaskMatch(text, mask));
    EXPECT_FALSE(glMaskMatch(text + "c", mask));
}

TEST(Mask, HardBacktrackingCaseStaysFast) {
    // Exponential for naive recursion; the scan is bounded by text × mask.
    std::string text(5000, 'a');
    EXPECT_FALSE(glMaskMatch(text, "*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(glMaskMatch(text + "b", "*a*a*a*a*a*a*a*a*b"));
}

TEST(Mask, MatchingIsReentrant) {
    // Matches of different masks on several threads at once give the same
    // results as one after the other: no compiled state is shared.
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            const std::string mask = t % 2 ? "*.txt|*.doc" : "a?c*";
            for (int i = 0; i < 2000; ++i) {
                const std::string text = t % 2 ? "x" + std::to_string(i) + ".doc"
                                               : "abc" + std::to_string(i);
                if (!glMaskMatch(text, mask)) ++failures[t];
                if (glMaskMatch(text + "!", t % 2 ? mask : "a?c")) ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
