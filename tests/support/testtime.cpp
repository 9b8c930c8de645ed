// The time scale of the tests' deadlines (see testtime.h). No GoogleTest
// here: the test peer programs (kzm-nethost) scale their own waits with it.
#include "testtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace kzmtest {

namespace {

constexpr double kMaxEnvScale = 50;
constexpr double kMaxLoadScale = 8;

// KZM_TEST_TIME_SCALE as a number from 1 to kMaxEnvScale; 1 when unset or
// not a number.
double envScale() {
    const char* text = std::getenv("KZM_TEST_TIME_SCALE");
    if (!text || !*text) return 1;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || !std::isfinite(v)) return 1;
    return std::clamp(v, 1.0, kMaxEnvScale);
}

double readLoadPerCore() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    if (!(in >> load)) return 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return load / cores;
}

// The share of time (0..1) in which some thread waited for a CPU over the
// last ten seconds; 0 where the kernel does not tell it.
double cpuPressure() {
    std::ifstream in("/proc/pressure/cpu");
    std::string word;
    while (in >> word)
        if (word.rfind("avg10=", 0) == 0) return std::clamp(std::strtod(word.c_str() + 6, nullptr) / 100, 0.0, 1.0);
    return 0;
}

struct Scale {
    double load = 0;
    double factor = 1;
};

const Scale& scale() {
    static const Scale s = [] {
        Scale r;
        r.load = readLoadPerCore();
        r.factor = envScale() * std::clamp(r.load, 1.0, kMaxLoadScale);
        return r;
    }();
    return s;
}

}  // namespace

double timeScale() { return scale().factor; }

double loadPerCore() { return scale().load; }

int scaledMs(int ms) { return static_cast<int>(std::ceil(ms * timeScale())); }

int scaledNowMs(int ms) {
    // A thread waiting 90 % of the time or more counts as the most the load
    // may give.
    const double pressure = std::min(cpuPressure(), 0.9);
    const double now = std::max(readLoadPerCore(), 1 / (1 - pressure));
    const double factor = envScale() * std::clamp(now, 1.0, kMaxLoadScale);
    return static_cast<int>(std::ceil(ms * std::max(factor, timeScale())));
}

std::chrono::milliseconds scaled(std::chrono::milliseconds ms) {
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(static_cast<double>(ms.count()) * timeScale())));
}

}  // namespace kzmtest
