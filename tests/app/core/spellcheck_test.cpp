// The spell check service: no checker means nothing to replace; the
// replacements a checker answers come back in text order, and those that
// overlap an earlier one or lie outside the text are dropped (the element
// routines apply them to the control without further checks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/spellcheck.h"

namespace {

class ScriptedSpell final : public SpellCheckService {
public:
    std::vector<SpellFix> fixes;
    std::string seen;
    std::vector<SpellFix> checkSpelling(const std::string& text) override {
        seen = text;
        return fixes;
    }
};

std::string positions(const std::vector<SpellFix>& fixes) {
    std::string out;
    for (const SpellFix& f : fixes) out += std::to_string(f.start) + "+" + std::to_string(f.length) + f.replacement + " ";
    return out;
}

TEST(SpellCheck, WithoutACheckerNothingIsReplaced) {
    setSpellCheckService(nullptr);
    EXPECT_TRUE(suCheckSpelling("teh").empty());
}

TEST(SpellCheck, ReplacementsAreOrderedAndChecked) {
    struct Case {
        const char* what;
        std::vector<SpellFix> answer;
        const char* kept;
    };
    const Case cases[] = {
        {"in order", {{0, 3, "the"}, {4, 3, "cat"}}, "0+3the 4+3cat "},
        {"sorted", {{4, 3, "cat"}, {0, 3, "the"}}, "0+3the 4+3cat "},
        {"touching", {{0, 4, "a"}, {4, 3, "b"}}, "0+4a 4+3b "},
        {"overlapping", {{0, 4, "a"}, {3, 2, "b"}}, "0+4a "},
        {"past the end", {{6, 2, "x"}, {7, 0, "!"}}, "7+0! "},
        {"negative", {{-1, 2, "x"}, {2, -1, "y"}}, ""},
    };
    ScriptedSpell spell;
    setSpellCheckService(&spell);
    for (const Case& c : cases) {
        spell.fixes = c.answer;
        EXPECT_EQ(positions(suCheckSpelling("teh cta")), c.kept) << c.what;
        EXPECT_EQ(spell.seen, "teh cta") << c.what;
    }
    setSpellCheckService(nullptr);
}

// A check asked while one runs (the checked box left for the check's own
// window starts its own check) asks the checker nothing and finds nothing:
// one spelling window per check; the next check afterwards asks again.
TEST(SpellCheck, ACheckAskedWhileOneRunsFindsNothing) {
    class Nesting final : public SpellCheckService {
    public:
        int asked = 0;
        std::vector<SpellFix> inner{{1, 1, "?"}};
        std::vector<SpellFix> checkSpelling(const std::string&) override {
            ++asked;
            if (asked == 1) inner = suCheckSpelling("teh");
            return {{0, 3, "the"}};
        }
    } spell;
    setSpellCheckService(&spell);
    EXPECT_EQ(positions(suCheckSpelling("teh")), "0+3the ");
    EXPECT_EQ(spell.asked, 1) << "a second check ran inside the first";
    EXPECT_TRUE(spell.inner.empty()) << "the check asked inside the first found something";
    EXPECT_EQ(positions(suCheckSpelling("teh")), "0+3the ");
    EXPECT_EQ(spell.asked, 2) << "the next check after the first was not asked";
    setSpellCheckService(nullptr);
}

}  // namespace
