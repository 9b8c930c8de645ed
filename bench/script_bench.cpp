// Script interpreter benchmark: a top-level loop of a million iterations
// (whole-number arithmetic that grows past Long, a number-to-text
// concatenation, a built-in call and an append to a growing string), run by
// the interpreter and, as the baseline, by python3 as the same loop inside a
// function. Both are timed in the same run; the program prints both times and
// the ratio python time / our time (above 1: the interpreter is faster).
//
// Options besides Google Benchmark's own:
//   --small   the test suite's run: a short loop whose results are checked
//             against the same loop computed in C++; nothing is timed and
//             python3 is not run.
//
// A full run checks total = -99990700006, n = 900001 and Len(s) = 1000000
// and exits with status 1 when a result is wrong.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "script/scriptcontrol.h"
#include "script/variant.h"

namespace {

using Clock = std::chrono::steady_clock;

long gIterations = 1000000;
bool gFailed = false;
double gOurWall = 0, gOurCpu = 0;

std::string loopText(long n) {
    return "total = 0 : s = \"\" : n = 0\r\n"
           "For i = 1 To " + std::to_string(n) + "\r\n"
           "  total = total + (i Mod 7) * 3 - i \\ 5\r\n"
           "  t = \"k\" & i\r\n"
           "  If Len(t) > 6 Then n = n + 1\r\n"
           "  s = s & \"x\"\r\n"
           "Next\r\n";
}

struct Expected {
    double total = 0;
    long n = 0;
    long len = 0;
};

Expected computeInCpp(long count) {
    Expected e;
    for (long i = 1; i <= count; ++i) {
        e.total += static_cast<double>((i % 7) * 3 - i / 5);
        if (static_cast<long>(("k" + std::to_string(i)).size()) > 6) ++e.n;
        ++e.len;
    }
    return e;
}

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void check(const vbs::ScriptControl& sc, long count) {
    const Expected want = computeInCpp(count);
    vbs::Variant total, n, s;
    if (!sc.GlobalValue("total", total) || !sc.GlobalValue("n", n) || !sc.GlobalValue("s", s)) {
        std::fprintf(stderr, "check: the loop's variables are missing\n");
        gFailed = true;
        return;
    }
    const double gotTotal = vbs::toDouble(total);
    const long gotN = static_cast<long>(vbs::toDouble(n));
    const long gotLen = static_cast<long>(vbs::toStr(s).size());
    if (gotTotal != want.total || gotN != want.n || gotLen != want.len) {
        std::fprintf(stderr, "check: total %.0f n %ld Len(s) %ld, expected %.0f %ld %ld\n", gotTotal,
                     gotN, gotLen, want.total, want.n, want.len);
        gFailed = true;
    }
    if (count == 1000000 && (gotTotal != -99990700006.0 || gotN != 900001 || gotLen != 1000000)) {
        std::fprintf(stderr, "check: the million-step loop gave wrong results\n");
        gFailed = true;
    }
}

void BM_ScriptLoop(benchmark::State& state) {
    const std::string text = loopText(gIterations);
    for (auto _ : state) {
        vbs::ScriptControl sc;
        sc.Timeout = -1;
        const auto w0 = Clock::now();
        const double c0 = cpuSeconds();
        const bool ok = sc.ExecuteStatement(text);
        gOurCpu = cpuSeconds() - c0;
        gOurWall = std::chrono::duration<double>(Clock::now() - w0).count();
        if (!ok) {
            std::fprintf(stderr, "script error %d: %s\n", sc.Error().Number, sc.Error().Description.c_str());
            gFailed = true;
        }
        check(sc, gIterations);
    }
}

// Runs the loop in python3 inside a function; returns false when python3
// cannot be run. Times are measured by python itself around the call.
bool runPython(double& wall, double& cpu) {
    const std::string code =
        "import time\n"
        "def f():\n"
        "    total = 0; s = ''; n = 0\n"
        "    for i in range(1, " + std::to_string(gIterations + 1) + "):\n"
        "        total = total + (i % 7) * 3 - i // 5\n"
        "        t = 'k' + str(i)\n"
        "        if len(t) > 6: n = n + 1\n"
        "        s = s + 'x'\n"
        "    return total, n, len(s)\n"
        "w = time.perf_counter(); c = time.process_time(); r = f()\n"
        "print(time.perf_counter() - w, time.process_time() - c, r[0], r[1], r[2])\n";
    const std::string path = "/tmp/kzm_script_bench_" + std::to_string(::getpid()) + ".py";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fputs(code.c_str(), f);
    std::fclose(f);
    FILE* p = ::popen(("python3 " + path + " 2>/dev/null").c_str(), "r");
    bool ok = false;
    if (p) {
        double total = 0;
        long n = 0, len = 0;
        ok = std::fscanf(p, "%lf %lf %lf %ld %ld", &wall, &cpu, &total, &n, &len) == 5;
        ::pclose(p);
    }
    std::remove(path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool small = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--small") == 0) small = true;
        else rest.push_back(argv[i]);
    }
    if (small) gIterations = 20000;
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RegisterBenchmark("ScriptLoop", BM_ScriptLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!small) {
        std::printf("interpreter: %.3f s wall, %.3f s cpu (%ld iterations)\n", gOurWall, gOurCpu,
                    gIterations);
        double pyWall = 0, pyCpu = 0;
        if (runPython(pyWall, pyCpu)) {
            std::printf("python3:     %.3f s wall, %.3f s cpu\n", pyWall, pyCpu);
            std::printf("ratio python / interpreter: %.2f wall, %.2f cpu\n",
                        gOurWall > 0 ? pyWall / gOurWall : 0.0, gOurCpu > 0 ? pyCpu / gOurCpu : 0.0);
        } else {
            std::printf("python3 could not be run: no baseline\n");
        }
    }
    return gFailed ? 1 : 0;
}
