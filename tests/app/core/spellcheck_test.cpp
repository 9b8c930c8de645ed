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

}  // namespace
