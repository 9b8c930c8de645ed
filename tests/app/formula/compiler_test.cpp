// The formula compiler: one failing formula per error code, the records it
// makes, the text form of a compiled formula and the constant-formula text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/textable.h"
#include "core/textroutines.h"
#include "formula_fixture.h"
#include "persist/mathvalue.h"

using namespace formulatest;

namespace {

class Compiler : public ::testing::Test {
protected:
    void SetUp() override {
        loadProjectCatalog();
        loadMessageTexts(folders_);
    }
    kzmtest::FakeFolders folders_;
};

struct ErrorCase {
    std::string text;
    int16_t code;
    std::string reason;
    int32_t position;  // 1-based in text; 0: none
};

// Each wrong formula gives its own reason and the place of the fault, with
// blanks and line ends counted; only a formula that is too long says so.
TEST_F(Compiler, OneFailingFormulaPerCode) {
    const std::string tooLong = txtGet(1155, 2);
    const auto fault = [](int line) { return txtGet(7381, static_cast<int16_t>(line)); };
    const std::string digits36(36, '1');
    std::string longSum = "1";
    for (int i = 0; i < 130; ++i) longSum += "+1";   // 263 tokens
    std::string longText = "1";
    for (int i = 0; i < 16384; ++i) longText += " ";  // 16,385 characters...
    longText += std::string(16383, ' ');               // ... and then over 32,767
    const ErrorCase cases[] = {
        // code 1: the keep pass, the tokenizer and the size limits
        {"1\t+2", 1, txtGet(1155, 1) + "\t", 2},
        {"2#", 1, txtGet(1155, 1) + "#", 2},
        {digits36, 1, glMsgArg(txtGet(1156, 1), digits36), 1},
        {"sin(1,+2)", 1, fault(14), 7},
        {"sin()", 1, txtGet(1155, 4) + "sin", 1},
        {"(1,)", 1, glMsgArg(txtGet(1156, 0), "((1,))"), 4},
        {"sin(,1)", 1, glMsgArg(txtGet(1156, 0), "(sin(,1"), 5},
        {"-1+sin(1,,2)", 1, glMsgArg(txtGet(1156, 0), "(0-1+sin(1,,2"), 10},  // after an inserted 0
        {longSum, 1, tooLong, 0},
        {longText, 1, tooLong, 0},
        // codes 2 to 11: the check pass
        {"1)", 2, fault(0), 2},
        {"abc+1", 3, fault(1), 1},
        {"2*abc", 3, fault(1), 3},                   // the name's start
        {"2(", 4, fault(2), 1},
        {"2*-3", 5, fault(5), 2},
        {"field(5) * * 2", 5, fault(5), 10},         // blanks count
        {"1 +\r\n+ 2", 5, fault(5), 3},              // and line ends
        {"%5", 5, fault(3), 1},
        {"1+", 5, fault(4), 2},
        {"(*2)", 6, fault(7), 2},
        {"(1+)", 6, fault(6), 3},
        {"(1)2", 7, fault(8), 4},
        {"()+1", 8, fault(9), 1},
        {"(1)(2)", 8, fault(10), 4},
        {"1..2", 9, fault(11), 2},
        {".5", 9, fault(11), 1},
        {"1.2.3", 10, fault(12), 4},
        {"((1)", 11, fault(13), 1},
        {"(1+(2", 11, fault(13), 4},                 // the last one left open
        // code 12: no such function
        {"Foo(1)", 12, txtGet(1155, 0) + "Foo", 1},
        {"1 + Foo(1)", 12, txtGet(1155, 0) + "Foo", 5},
        // code 0: the test run
        {"round(1,2,3)", 0, fault(15) + "round", 0},
        {"compare(1,2)", 0, txtGet(1155, 4) + "compare", 0},
        {"compare(1,2,3,4,5,6,7,8,9,10)", 0, fault(15) + "compare", 0},  // over 9 arguments
        {"(1,2)", 0, fault(16), 0},
    };
    for (const auto& c : cases) {
        CompiledFormula f;
        const CompileResult r = ccCompile(c.text, f);
        const std::string name = c.text.substr(0, 40);
        EXPECT_EQ(r.code, c.code) << name;
        EXPECT_EQ(r.reason, c.reason) << name;
        EXPECT_EQ(r.position, c.position) << name;
        EXPECT_EQ(r.message, c.position > 0 ? c.reason + " at " + std::to_string(c.position) : c.reason)
            << name;
        // "too long" is kept for the formulas that are too long.
        EXPECT_EQ(r.message == tooLong, c.text.size() > 256) << name;
    }
}

TEST_F(Compiler, LaterTokenizerErrorsOverwriteEarlierOnes) {
    CompiledFormula f;
    // The unknown name (12) goes on; the "+" after "," (1) is met later.
    CompileResult r = ccCompile("foo(1)+sin(1,+2)", f);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.reason, txtGet(7381, 14));
    EXPECT_EQ(r.position, 14);
    // The "+" error goes on; the unknown name comes later.
    r = ccCompile("sin(1,+2)+foo(1)", f);
    EXPECT_EQ(r.code, 12);
    EXPECT_EQ(r.message, txtGet(1155, 0) + "foo at 11");
}

TEST_F(Compiler, RecordsOfSmallFormulas) {
    CompiledFormula f;
    ASSERT_EQ(ccCompile("", f).code, -1);
    EXPECT_EQ(f.tokenCount, 3);
    EXPECT_EQ((std::vector<int16_t>(f.tokens.begin(), f.tokens.begin() + 3)),
              (std::vector<int16_t>{kTokOpen, 0, kTokClose}));
    EXPECT_EQ(f.constantCount, 1);
    EXPECT_EQ(f.constants[0], 0.0);

    ASSERT_EQ(ccCompile("-5", f).code, -1);
    EXPECT_EQ((std::vector<int16_t>(f.tokens.begin(), f.tokens.begin() + f.tokenCount)),
              (std::vector<int16_t>{kTokOpen, 0, kTokSub, 1, kTokClose}));
    EXPECT_EQ(f.constantCount, 2);
    EXPECT_EQ(f.constants[0], 0.0);
    EXPECT_EQ(f.constants[1], 5.0);
    EXPECT_EQ(ccConstantFormulaText(f, "x"), "-5");

    // Blanks, CR and LF vanish before checking.
    EXPECT_EQ(compiled("2 * (3 + 4)"), compiled("2*(3+4)"));
    EXPECT_EQ(compiled("2*\r\n(3+4)"), compiled("2*(3+4)"));

    // A unary minus inside an argument list: power(1,0-2).
    ASSERT_EQ(ccCompile("power(1,-2)", f).code, -1);
    const int16_t power = static_cast<int16_t>(33 - 32700);
    EXPECT_EQ((std::vector<int16_t>(f.tokens.begin(), f.tokens.begin() + f.tokenCount)),
              (std::vector<int16_t>{kTokOpen, power, kTokOpen, 0, kTokComma, 1, kTokSub, 2,
                                    kTokClose, kTokClose}));
    EXPECT_EQ((std::vector<double>(f.constants.begin(), f.constants.begin() + f.constantCount)),
              (std::vector<double>{1, 0, 2}));

    // Names compare without case; functions without arguments take "()".
    EXPECT_EQ(compiled("SIN(30)"), compiled("sin(30)"));
    EXPECT_EQ(ccCompile("today()", f).code, -1);
    EXPECT_EQ(ccCompile("(-3)*2", f).code, -1);
}

TEST_F(Compiler, ConstantFormulaTextAndTextForm) {
    EXPECT_EQ(ccConstantFormulaText(compiled("7.5"), "x"), "7.5");
    EXPECT_EQ(ccConstantFormulaText(compiled("1+2"), "x"), "x");
    EXPECT_EQ(ccConstantFormulaText(compiled("2-5"), "x"), "-3");

    const CompiledFormula seven = compiled("1+2*3");
    ASSERT_EQ(seven.tokenCount, 7);
    const std::string text = ccCompiledToText(seven);
    EXPECT_EQ(text.substr(0, 2), std::string("\x07\x00", 2));
    EXPECT_EQ(text.size(), 4u + 2 * 7 + 8 * 3);
    EXPECT_EQ(ccCompiledFromText(text), seven);

    // A plain number option value evaluates to its number.
    CalcContext context;
    EXPECT_EQ(ccEvaluate(context, neMathValueCompiled("12")), 12.0);
    EXPECT_EQ(ccEvaluate(context, neMathValueCompiled(neMakeMathValue("1+2*3", seven))), 7.0);
}

TEST(CompilerPredicates, TokensAndCharacters) {
    EXPECT_TRUE(ccIsFunctionToken(-32701));
    EXPECT_TRUE(ccIsFunctionToken(-32500));
    EXPECT_FALSE(ccIsFunctionToken(-32499));
    EXPECT_TRUE(ccIsOperatorToken(kTokMod));
    EXPECT_FALSE(ccIsOperatorToken(kTokOpen));
    EXPECT_TRUE(ccIsOperandToken(1000));
    EXPECT_FALSE(ccIsOperandToken(1001));
    EXPECT_FALSE(ccIsDigit(""));
    EXPECT_TRUE(ccIsDigit("7"));
    EXPECT_TRUE(ccIsNameChar("x"));
    EXPECT_FALSE(ccIsNameChar("%"));
    EXPECT_FALSE(ccIsNameChar("3"));
    EXPECT_TRUE(ccIsOperatorChar("%"));
    EXPECT_FALSE(ccIsFormulaPunct("%"));
    EXPECT_TRUE(ccIsFormulaPunct(","));
    EXPECT_TRUE(ccIsBlankChar("\r"));
    EXPECT_FALSE(ccIsBlankChar("\t"));
}

}  // namespace
