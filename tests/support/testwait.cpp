// Waits that follow an event and the report of their times (see
// testtime.h): the longest time per wait goes to the test's result, and a
// listener prints one line per test that waited.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "testtime.h"

namespace kzmtest {

namespace {

using std::chrono::milliseconds;

// The waits of the running test.
struct TestWaits {
    int count = 0;
    int runOut = 0;
    milliseconds total{0};
    std::string longestWhat;
    milliseconds longest{0};
    milliseconds longestAllowed{0};
    std::map<std::string, milliseconds> byName;
};

std::mutex& waitsMutex() {
    static std::mutex m;
    return m;
}
TestWaits& waits() {
    static TestWaits w;
    return w;
}

std::string seconds(milliseconds ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms.count()) / 1000.0);
    return text;
}

// Prints the summary of a test's waits after it and starts the next test's.
class WaitListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& info) override {
        TestWaits w;
        {
            std::lock_guard lock(waitsMutex());
            std::swap(w, waits());
        }
        if (w.count == 0) return;
        std::printf("[ waits    ] %s.%s: %d waits, %s in all; longest \"%s\" %s of %s allowed%s "
                    "(time scale %.2f, load %.2f per core)\n",
                    info.test_suite_name(), info.name(), w.count, seconds(w.total).c_str(),
                    w.longestWhat.c_str(), seconds(w.longest).c_str(), seconds(w.longestAllowed).c_str(),
                    w.runOut ? (", " + std::to_string(w.runOut) + " ran out").c_str() : "", timeScale(),
                    loadPerCore());
        std::fflush(stdout);
    }
};

// The property name of a wait: "wait_ms_" and the name with each character
// other than a letter or digit as "_" (the name becomes an XML attribute).
std::string propertyName(const std::string& what) {
    std::string key = "wait_ms_";
    for (const char ch : what) key += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return key;
}

void listenOnce() {
    static const bool added = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new WaitListener);
        return true;
    }();
    (void)added;
}

}  // namespace

void pauseBriefly() { std::this_thread::sleep_for(milliseconds(5)); }

void noteWait(const std::string& what, milliseconds took, milliseconds allowed, bool ok) {
    listenOnce();
    milliseconds longest;
    {
        std::lock_guard lock(waitsMutex());
        TestWaits& w = waits();
        ++w.count;
        if (!ok) ++w.runOut;
        w.total += took;
        if (took >= w.longest) {
            w.longest = took;
            w.longestWhat = what;
            w.longestAllowed = allowed;
        }
        milliseconds& mine = w.byName[what];
        mine = std::max(mine, took);
        longest = mine;
    }
    if (!ok) {
        std::printf("[ waits    ] \"%s\" did not happen within %s (time scale %.2f, load %.2f per core)\n",
                    what.c_str(), seconds(allowed).c_str(), timeScale(), loadPerCore());
        std::fflush(stdout);
    }
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ::testing::Test::RecordProperty(propertyName(what), static_cast<int>(longest.count()));
}

bool waitUntil(const std::string& what, const std::function<bool()>& done, int baseMs,
               const std::function<void()>& pump) {
    WaitClock clock(what, milliseconds(scaledMs(baseMs)));
    const auto end = std::chrono::steady_clock::now() + milliseconds(scaledMs(baseMs));
    for (;;) {
        if (done()) return clock.done(true);
        if (std::chrono::steady_clock::now() > end) return clock.done(false);
        if (pump) pump();
        else pauseBriefly();
    }
}

WaitClock::WaitClock(std::string what, milliseconds allowed)
    : what_(std::move(what)), allowed_(allowed), start_(std::chrono::steady_clock::now()) {}

WaitClock::~WaitClock() {
    if (!noted_) done(false);
}

bool WaitClock::done(bool ok) {
    if (!noted_) {
        noted_ = true;
        noteWait(what_, std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start_),
                 allowed_, ok);
    }
    return ok;
}

}  // namespace kzmtest
