// Formula benchmark: evaluating a compiled formula against the same
// expression written in plain C++, and the compiler's rate.
//
// The formula 2.5*(3+4)-8/(1+1)+sin(30)*2 (24 tokens after compiling; sin is
// the catalog's function 0, the sine of degrees) is evaluated with ccEvaluate
// 1,000,000 times, beside the same expression in C++ with the same clamped
// operations and the same degree sine, its inputs hidden from the optimiser.
// Both are timed in the same run (processor time of the thread); the ratio is printed with the goals (at
// most 20 times the plain time; at least 100,000 compiles a second). Google
// Benchmark's own runs of the three follow.
//
// Options besides Google Benchmark's own:
//   --small   the test suite's run: checks the results of both ways and of a
//             fresh compile, times nothing (exit status 1 on a mismatch)
#include <benchmark/benchmark.h>

#include <QFile>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/ccmath.h"
#include "formula/compiler.h"
#include "formula/evaluator.h"
#include "formula/mathcatalog.h"
#include "testpaths.h"

namespace {

const std::string kFormula = "2.5*(3+4)-8/(1+1)+sin(30)*2";

// The inputs, read through volatile so that the compiler cannot fold them.
volatile double gInputs[9] = {2.5, 3, 4, 8, 1, 1, 30, 2, 57.29577952};

double plain() {
    const double a = gInputs[0], b = gInputs[1], c = gInputs[2], d = gInputs[3], e = gInputs[4],
                 f = gInputs[5], g = gInputs[6], h = gInputs[7], deg = gInputs[8];
    const double sum1 = ccAdd(b, c);
    const double sum2 = ccAdd(e, f);
    const double product = ccMul(a, sum1);
    const double quotient = sum2 != 0 ? ccDiv(d, sum2) : 0.0;
    const double sine = ccClamp(std::sin(g / deg));
    return ccAdd(ccAdd(product, -quotient), ccMul(sine, h));
}

bool loadCatalog() {
    QFile file(QString::fromStdString(kzmtest::sourceData() + "/math.dat"));
    if (!file.open(QIODevice::ReadOnly)) return false;
    return ccReadCatalog(file.readAll().toStdString(), MathCatalog);
}

CompiledFormula compileOrDie() {
    CompiledFormula f;
    const CompileResult r = ccCompile(kFormula, f);
    if (r.code != -1 || f.tokenCount != 24) {
        std::fprintf(stderr, "the formula did not compile (code %d, %d tokens)\n", r.code,
                     f.tokenCount);
        std::exit(1);
    }
    return f;
}

void BM_Plain(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plain());
}
BENCHMARK(BM_Plain);

void BM_Evaluate(benchmark::State& state) {
    const CompiledFormula f = compileOrDie();
    CalcContext context;
    for (auto _ : state) benchmark::DoNotOptimize(ccEvaluate(context, f));
}
BENCHMARK(BM_Evaluate);

void BM_Compile(benchmark::State& state) {
    for (auto _ : state) {
        CompiledFormula f;
        benchmark::DoNotOptimize(ccCompile(kFormula, f));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Compile);

// The thread's processor time in seconds (steadier than the wall clock on
// a shared machine).
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Processor seconds for n runs of fn.
template <class Fn>
double timed(long n, Fn fn) {
    const double start = cpuSeconds();
    double sink = 0;
    for (long i = 0; i < n; ++i) sink += fn();
    benchmark::DoNotOptimize(sink);
    return cpuSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
    bool small = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0) small = true;
    }
    if (!loadCatalog()) {
        std::fprintf(stderr, "cannot read the function catalog\n");
        return 1;
    }
    const CompiledFormula f = compileOrDie();
    CalcContext context;
    const double expect = 2.5 * 7 - 4 + std::sin(30 / 57.29577952) * 2;
    const double a = ccEvaluate(context, f);
    const double b = plain();
    if (std::fabs(a - expect) > 1e-12 || std::fabs(b - expect) > 1e-12) {
        std::fprintf(stderr, "results differ: formula %.17g, plain %.17g, expected %.17g\n", a, b,
                     expect);
        return 1;
    }
    if (small) {
        std::printf("formula %.15g, plain %.15g: equal\n", a, b);
        return 0;
    }

    const long n = 1000000;
    const double plainSeconds = timed(n, plain);
    const double formulaSeconds = timed(n, [&] { return ccEvaluate(context, f); });
    const long compiles = 200000;
    const double compileSeconds = timed(compiles, [] {
        CompiledFormula g;
        return static_cast<double>(ccCompile(kFormula, g).code);
    });
    std::printf("plain C++:   %.1f ns per evaluation\n", plainSeconds / n * 1e9);
    std::printf("ccEvaluate:  %.1f ns per evaluation\n", formulaSeconds / n * 1e9);
    std::printf("ratio:       %.1f (goal: at most 20)\n", formulaSeconds / plainSeconds);
    std::printf("compiles:    %.0f a second (goal: at least 100,000)\n", compiles / compileSeconds);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
