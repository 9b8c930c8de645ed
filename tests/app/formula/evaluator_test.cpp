// The formula evaluator: operator precedence and the clamped arithmetic, the
// pass limit, the formula functions, the date flag, and the functions that
// read records, runs and variables through a scripted host.
//
// The host's records (field 7 holds a number):
//   folder 5: record 3 (form 11, 100), 1 (form 10, 3), 2 (form 10, 4),
//             4 (form 10, -1)        folder 6: empty
//   query 3 finds 1 and 2; grid element 50 relates 1 and 4 (form 10)
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>

#include "core/ccmath.h"
#include "core/textable.h"
#include "formula_fixture.h"

using namespace formulatest;

namespace {

class Evaluator : public ::testing::Test {
protected:
    void SetUp() override {
        loadProjectCatalog();
        loadMessageTexts(folders_);
        AskNumberCancelled = 0;
    }
    kzmtest::FakeFolders folders_;
};

struct ValueCase {
    std::string formula;
    double expect;
};

void expectValues(const ValueCase* begin, const ValueCase* end) {
    for (const ValueCase* c = begin; c != end; ++c) {
        CalcContext context;
        EXPECT_EQ(eval(c->formula, context), c->expect) << c->formula;
    }
}

TEST_F(Evaluator, ArithmeticPrecedenceAndClamping) {
    const ValueCase cases[] = {
        {"2+3*4", 14},
        {"2-3*4", -10},
        {"8/2/2", 2},
        {"2*3-4/2+1", 5},
        {"2*(3+4)", 14},
        {"-(2+3)*2", -10},
        {"7%3", 1},
        {"-7%3", -1},
        {"7.5%2", 0},          // whole parts: 8 mod 2
        {"6.5%4", 2},          // 6 (halves to even) mod 4
        {"5/0", 0},
        {"1+5/0", 1},
        {"7%0.4", 0},          // the divisor's whole part is 0
        {"10000000000%3", 0},  // outside the 32-bit range
        {"power(10,60)*power(10,60)", 1e100},
        {"0-power(10,60)*power(10,60)", -1e100},
        {"power(10,99)*10+power(10,99)*10", 1e100},
        {"", 0},
    };
    expectValues(std::begin(cases), std::end(cases));
}

TEST_F(Evaluator, FiftyLevelsAndNoMore) {
    for (int levels : {50, 51}) {
        // The compiler's outer pair counts as one level.
        const std::string text = std::string(static_cast<size_t>(levels - 1), '(') + "7" +
                                 std::string(static_cast<size_t>(levels - 1), ')');
        const CompiledFormula f = compiled(text);
        kzmtest::FakeDbLog log;
        CalcContext context;
        context.record.id = 77;
        EXPECT_EQ(ccEvaluate(context, f), levels == 50 ? 7 : 0) << levels;
        if (levels == 50) {
            EXPECT_TRUE(log.lines().empty());
            continue;
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, "Claculation Error. ccCalculate2 - too many iterations. Rec ID: 77");
        EXPECT_EQ(log.lines()[0].category, "error");
    }
}

TEST_F(Evaluator, FunctionTable) {
    const ValueCase cases[] = {
        // 28: round, halves up; digits limited to 1..10
        {"round(2.375,2)", 2.38},
        {"round(2.375,0)", 2},
        {"round(2.375)", 2},                // omitted digits are 0
        {"round(1.23456789012345,15)", 1.2345678901},
        {"round(-2.5,0)", -2},
        // roots, logarithms and friends
        {"sqrt(-4)", 0},
        {"sqrt(16)", 4},
        {"ln(0)", 0},
        {"exp(0)", 1},
        {"power(2,10)", 1024},
        {"power(10,400)", 1e100},           // not finite: clamped
        {"power(0-1,0.5)", 0},              // NaN gives 0
        {"int(0-2.5)", -3},
        {"abs(0-3)", 3},
        {"sign(0-2)", -1},
        {"sign(0)", 0},
        {"rnd(0)", 0},
        // 2: comparisons
        {"compare(1,0,1)", 1},
        {"compare(2,1,1)", 1},
        {"compare(2,2,1)", 0},
        {"compare(1,3,1)", 1},
        {"compare(1,4,2)", 1},
        {"compare(1,7,1)", 0},
        // dates: 10 and 11, day, month and year units
        {"datediff(date(2024,3,10)+0.75,date(2024,3,1)+0.25,0)", 9},
        {"datediff(date(2024,3,1),date(2024,3,10),0)", -9},
        {"datediff(date(2024,3,1),date(2023,12,31),1)", 3},
        {"datediff(date(2024,1,1),date(2023,12,31),2)", 1},
        {"datediff(date(2024,1,1),date(2023,12,31),3)", 0},
        {"dateadd(date(2024,1,31),1,1)", 45351},       // 2024-02-29
        {"dateadd(date(2023,1,31),1,1)", 44985},       // 2023-02-28
        {"dateadd(date(2024,2,29),1,2)", 45716},       // 2025-02-28
        {"dateadd(date(2024,2,28)+0.5,2,0)", 45352},   // 2024-03-01, time dropped
        {"dateadd(date(2024,2,28),1,5)", 0},
        {"datepart(date(2024,2,29),0)", 29},
        {"datepart(date(2024,2,29),1)", 2},
        {"datepart(date(2024,2,29),2)", 2024},
        {"datepart(date(2024,2,29),3)", 0},
        {"date(2023,13,1)", 45292},
    };
    expectValues(std::begin(cases), std::end(cases));
    EXPECT_NEAR(eval("sin(30)"), 0.5, 1e-9);
    EXPECT_NEAR(eval("cos(60)"), 0.5, 1e-9);
    EXPECT_EQ(eval("today()"), ccToday());
    // No host: the functions that need one give 0.
    EXPECT_EQ(eval("foldercount(5)"), 0);
    EXPECT_EQ(eval("var(7760000000000)"), 0);
}

TEST_F(Evaluator, TheLastFunctionCalledDecidesTheDateFlag) {
    struct Case {
        const char* formula;
        int16_t isDate;
    } cases[] = {
        {"today()+1", -1},
        {"today()+abs(1)", -1},   // the right group is reduced first
        {"abs(1)+today()", 0},
        {"abs(today())", 0},
        {"dateadd(today(),1,0)", -1},
        {"date(2024,2,29)", -1},
        {"1+2", 0},
    };
    for (const auto& c : cases) {
        CalcContext context;
        eval(c.formula, context);
        EXPECT_EQ(context.isDate, c.isDate) << c.formula;
    }
}

class HostedEvaluator : public Evaluator {
protected:
    void SetUp() override {
        Evaluator::SetUp();
        host_.addRecord(1, 10, 5, {{7, "3"}});
        host_.addRecord(2, 10, 5, {{7, "4"}, {8, "abcd"}});
        host_.addRecord(3, 11, 5, {{7, "100"}});
        host_.addRecord(4, 10, 5, {{7, "-1"}});
        host_.folders[5] = {3, 1, 2, 4};
        host_.folders[6] = {};
        host_.queries[3] = {1, 2};
        host_.related[50] = {{1, 4}, 10};
        context_.record = host_.records[2];
        context_.fieldId = 99;
    }
    double run(const std::string& formula) { return eval(formula, context_); }

    FakeHost host_;
    CalcContext context_;
};

TEST_F(HostedEvaluator, FolderAggregatesInEveryMode) {
    const ValueCase cases[] = {
        {"folderagg(5,10,7,0)", 6},     // sum of form 10's records
        {"folderagg(5,10,7,1)", 26},    // squares
        {"folderagg(5,10,7,2)", 2},     // average
        {"folderagg(5,10,7,3)", 3},     // count
        {"folderagg(5,10,7,4)", -1},    // minimum
        {"folderagg(5,10,7,5)", 4},     // maximum
        {"folderagg(5,10,7,6)", 100},   // the first record, whatever its form
        {"folderagg(5,10,7,7)", -1},    // the last record
        {"folderagg(5,10,7,8)", 0},     // unknown mode
        {"folderagg(6,10,7,0)", 0},     // empty folder
        {"folderagg(5,12,7,2)", 0},     // average without records of the form
        {"folderagg(99,10,7,0)", 0},    // no folder
        {"foldercount(5)", 4},
        {"foldercount(99)", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.formula), c.expect) << c.formula;
    // The count notes a read of field -2 of every counted record.
    host_.dependencies.clear();
    run("folderagg(5,10,7,3)");
    EXPECT_EQ(host_.dependencies,
              (std::vector<std::pair<int32_t, int32_t>>{{1, -2}, {2, -2}, {4, -2}}));
}

TEST_F(HostedEvaluator, FolderAggregateSkipsTheComputedFieldOfItsOwnRecord) {
    context_.fieldId = 7;   // record 2's field 7 is being computed
    EXPECT_EQ(run("folderagg(5,10,7,0)"), 2);
    EXPECT_EQ(run("folderagg(5,10,7,3)"), 2);
    // Other aggregates do not exclude it.
    EXPECT_EQ(run("queryagg(3,10,7,0)"), 7);
}

TEST_F(HostedEvaluator, QueriesRelatedRecordsRunsAndFields) {
    EXPECT_EQ(run("querycount(3,1.5,2)"), 2);
    EXPECT_EQ(run("querycount(4)"), 0);
    EXPECT_EQ(run("queryagg(3,10,7,0,5,6)"), 7);
    EXPECT_EQ(run("queryagg(3,10,7,0-1)"), 2);   // mode -1: the count
    EXPECT_EQ(host_.queryParams,
              (std::vector<std::string>{"1.5|2", "0|0", "5|6", "0|0"}));

    host_.fieldDependencies.clear();
    EXPECT_EQ(run("relatedagg(50,7,0)"), 2);
    EXPECT_EQ(run("relatedcount(50,7)"), 2);
    EXPECT_EQ(run("relatedagg(51,7,0)"), 0);     // no such grid
    EXPECT_EQ(host_.fieldDependencies.front(), std::make_pair(99, 50));
    EXPECT_EQ(host_.dependencies.front(), std::make_pair(2, 50));

    EXPECT_EQ(run("reportcount()"), 0);          // no report running
    host_.reportRunning = true;
    host_.report = {{1, 2, 3, 4}, 1, 2, 10};
    EXPECT_EQ(run("reportcount()"), 4);
    EXPECT_EQ(run("reportagg(7,0)"), 6);
    EXPECT_EQ(run("groupcount()"), 2);
    EXPECT_EQ(run("groupagg(7,0)"), 4);          // records 2 and 3; 3 is of form 11
    EXPECT_EQ(run("groupagg(7,6)"), 4);
    host_.exportRunning = true;
    host_.exportList = {{1, 4}, 0, 1, 10};
    EXPECT_EQ(run("exportcount()"), 2);
    EXPECT_EQ(run("exportagg(7,5)"), 3);

    host_.fieldDependencies.clear();
    EXPECT_EQ(run("field(7)"), 4);
    EXPECT_EQ(run("textlength(8)"), 10);         // "shown abcd"
    EXPECT_EQ(host_.fieldDependencies,
              (std::vector<std::pair<int32_t, int32_t>>{{99, 7}, {99, 8}}));
    EXPECT_EQ(run("recordfield(1,7)"), 3);
    EXPECT_EQ(run("recordfield(999,7)"), 0);
    EXPECT_EQ(run("folderid()"), 5);
}

TEST_F(HostedEvaluator, VariablesByKeyAndIdLists) {
    const std::string price = ccTextKey("Price");
    const std::string ids = ccTextKey("picked");
    host_.variables[price] = "12,5";
    host_.variables[ids] = "1 2 4";
    EXPECT_EQ(run("var(" + price + ")"), 12.5);
    EXPECT_EQ(host_.variableDatesAsNumbers.back(), true);
    EXPECT_EQ(run("var(" + ccTextKey("unknown") + ")"), 0);
    EXPECT_EQ(run("idscount(" + ids + ")"), 3);
    EXPECT_EQ(run("idsagg(" + ids + ",10,7,0)"), 6);
    EXPECT_EQ(run("idsagg(" + ids + ",10,7,5)"), 4);
    EXPECT_EQ(run("idscount(" + price + ")"), 1);
}

TEST_F(HostedEvaluator, AskNumberStopsAskingOnceCancelled) {
    const std::string prompt = ccTextKey("question");
    host_.variables[prompt] = "How many?";
    host_.askAnswers = {"7,5", ""};
    EXPECT_EQ(run("ask(5," + prompt + ")"), 7.5);
    EXPECT_EQ(run("ask(5," + ccTextKey("none") + ")*2"), 0);   // cancelled
    EXPECT_EQ(AskNumberCancelled, -1);
    EXPECT_EQ(run("ask(5," + prompt + ")+1"), 1);               // not asked again
    EXPECT_EQ(host_.prompts, (std::vector<std::string>{"How many?", txtGet(1358, 0)}));
}

TEST_F(HostedEvaluator, PleaseWaitPanelAfterTwoSeconds) {
    kzmtest::FakeProgress progress;
    EXPECT_EQ(run("folderagg(5,10,7,0)"), 6);
    EXPECT_TRUE(progress.calls().empty());   // the clock stands still

    host_.tick = std::chrono::milliseconds(900);
    EXPECT_EQ(run("folderagg(5,10,7,0)"), 6);
    // Start at 0.9 s; records at 1.8, 2.7, 3.6 and 4.5 s: the last two are
    // more than 2 s on and refresh the panel, which is closed at the end.
    ASSERT_EQ(progress.calls().size(), 3u);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(progress.calls()[static_cast<size_t>(i)].text, "12Calculating Array...");
    EXPECT_EQ(progress.calls()[2].percent, 200);
    EXPECT_EQ(progress.calls()[2].text, "");
}

TEST_F(HostedEvaluator, CheckModeNeverCallsTheHost) {
    CompiledFormula f;
    EXPECT_EQ(ccCompile("folderagg(5,10,7,0)+field(7)+ask(1,2)", f).code, -1);
    EXPECT_EQ(host_.loads, 0);
    EXPECT_TRUE(host_.prompts.empty());
    EXPECT_TRUE(host_.fieldDependencies.empty());
}

}  // namespace

namespace {

TEST(EvaluatorDamaged, RandomTokenListsNeverReachOutside) {
    // Compiled formulas come back from stored texts; a damaged one must
    // evaluate to some number without reading or writing past its tables.
    const int16_t pool[] = {kTokAdd, kTokSub, kTokMul, kTokDiv, kTokMod, kTokOpen, kTokClose,
                            kTokComma, kTokOther, -32701, -32700, -32668, -32500, 0, 1, 2,
                            256, 257, 1000};
    std::mt19937 rng(12345);
    kzmtest::FakeDbLog log;
    for (int round = 0; round < 3000; ++round) {
        CompiledFormula f;
        f.tokenCount = static_cast<int16_t>(rng() % (round % 10 == 0 ? 258 : 20));
        f.constantCount = static_cast<int16_t>(rng() % 258);
        for (int i = 0; i < f.tokenCount; ++i) {
            f.tokens[static_cast<size_t>(i)] = pool[rng() % std::size(pool)];
        }
        for (int i = 0; i < f.constantCount; ++i) f.constants[static_cast<size_t>(i)] = rng() % 7;
        CalcContext context;
        context.checkMode = round % 2 == 0 ? -1 : 0;
        const double v = ccEvaluate(context, f);
        EXPECT_FALSE(std::isnan(v));
        // The same bytes through the stored text form.
        const CompiledFormula back = ccCompiledFromText(ccCompiledToText(f));
        EXPECT_EQ(ccEvaluate(context, back), v);
    }
}

TEST(EvaluatorDamaged, ARunNotStartingWithAnOperandIsLogged) {
    kzmtest::FakeDbLog log;
    CompiledFormula f;
    f.tokenCount = 6;
    f.tokens = {kTokOpen, kTokAdd, 0, kTokAdd, 0, kTokClose};
    f.constantCount = 1;
    f.constants[0] = 2;
    CalcContext context;
    ccDo(context, f, 1, 4, 0);
    EXPECT_EQ(f.tokenCount, 6);   // nothing removed
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0].text, "Error: ccDo");
    EXPECT_EQ(log.lines()[0].category, "error");
}

}  // namespace
