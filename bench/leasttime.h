// Google Benchmark runners that keep the least processor time of the thread
// over their iterations, by name, so that a benchmark program can print its
// ratios against baselines measured in the same run once every runner has
// run. Each iteration is one round of the work, timed by the runner itself
// (manual time: the thread's processor time, which the other work of a
// shared machine disturbs less than the elapsed time).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace leasttime {

inline double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The least time of each runner that ran, in seconds.
inline std::map<std::string, double>& results() {
    static std::map<std::string, double> r;
    return r;
}

// The least time of name in milliseconds; 0 when it did not run (left out
// by --benchmark_filter).
inline double ms(const std::string& name) {
    const auto it = results().find(name);
    return it == results().end() ? 0.0 : it->second * 1000;
}

// Elapsed seconds of a monotonic clock.
inline double wallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// What a runner times: the processor time of its thread (the default), or
// the elapsed time, for work whose cost lies in waits for the disk (syncs)
// that the thread's processor time does not count.
enum class Clock { Thread, Wall };

// Registers name: `rounds` iterations, each running prepare (not timed) and
// then work (timed by clock).
inline void add(const std::string& name, int rounds, std::function<void()> work,
                std::function<void()> prepare = {}, Clock clock = Clock::Thread) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [name, work = std::move(work), prepare = std::move(prepare), clock](benchmark::State& state) {
                                     const auto seconds = clock == Clock::Wall ? wallSeconds : threadSeconds;
                                     for (auto _ : state) {
                                         if (prepare) prepare();
                                         const double t0 = seconds();
                                         work();
                                         const double t = seconds() - t0;
                                         state.SetIterationTime(t);
                                         auto [it, fresh] = results().try_emplace(name, t);
                                         if (!fresh) it->second = std::min(it->second, t);
                                     }
                                 })
        ->Iterations(rounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// "a / b" of two runners' least times, 0 when either did not run.
inline double ratio(const std::string& a, const std::string& b) {
    return ms(a) > 0 && ms(b) > 0 ? ms(a) / ms(b) : 0.0;
}

// Prints one ratio line with its goal; in a timed run a ratio over its goal
// is marked "OVER". Returns whether it is within the goal (or not judged).
inline bool judge(const char* what, double value, double goal, bool judged) {
    const bool within = value <= goal;
    std::printf("%-58s %6.2f  (goal <= %.2f)%s\n", what, value, goal, judged && !within ? "  OVER" : "");
    return within || !judged;
}

}  // namespace leasttime
