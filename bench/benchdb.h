// The benchmarks' database set-up: a store file made in a temporary folder
// through the library, elements written directly, and the one form of eight
// fields (three texts, three numbers, two dates) the grid and folder
// benchmarks list; and the timing of a round (best wall and thread time).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "benchstore.h"

class QTemporaryDir;

namespace benchdb {

constexpr int kFields = 8;
constexpr int32_t kForm = 1;

// True when the arguments hold "--small" (the test suite's run).
bool smallRun(int argc, char** argv);

// The number after the last "--records" of the arguments, at least 10;
// fallback when none is given.
int recordsArgument(int argc, char** argv, int fallback);

// The library with a new store file "bench.db" in dir holding its root
// element; nullptr (with a message on stderr) when the library or the
// folder is missing.
const StrovaneApi* openStore(const QTemporaryDir& dir);

// A new element with a placeholder content, to be written later with its
// own id inside; its id.
int32_t reserve(const StrovaneApi& api);

// The value of field f (0-based) of record number i: texts for 0..2,
// numbers for 3..5, dates for 6 and 7.
std::string fieldText(int32_t i, int f);

// Form kForm as the only form: elements 1..kFields named F1..F8, texts
// (ttype 0), numbers (ttype 5) and dates (ttype 3), placed one under the
// other on a 6000 x 4000 design; element 1 is the title.
void makeForm();

// The find benchmark's form: kTextFields text fields (ttype 0) named T1..T20
// with ids 1..20, form kTextForm in FormsTable slot 1 (the only form);
// element 1 is the title.
constexpr int kTextFields = 20;
constexpr int32_t kTextForm = 2;
void makeTextForm();

// One user of a group with full rights, logged in (the group and user
// tables hold just them).
void logInAdmin();

// Wall time and processor time of the thread, in seconds.
struct Times {
    double wall = 1e300;
    double thread = 1e300;
};

inline double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs work once and keeps the better of each time in best.
template <typename Work>
void timeBest(Times& best, Work&& work) {
    const auto w0 = std::chrono::steady_clock::now();
    const double t0 = threadSeconds();
    work();
    best.thread = std::min(best.thread, threadSeconds() - t0);
    best.wall = std::min(best.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count());
}

}  // namespace benchdb
