// Clocks for work that reads the time once per record of a long run and
// needs it only to the second or to a good part of one (change stamps, a
// run's commit interval): the kernel's last noted time, a few milliseconds
// old at most, read without asking the hardware (which on some virtual
// machines costs as much as the record's own work).
#pragma once

#include <time.h>

#include <cstdint>

// Seconds since 1970 (UTC).
inline int64_t coarseUnixSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME_COARSE, &ts);
    return static_cast<int64_t>(ts.tv_sec);
}

// Milliseconds of a clock that never goes back (not the time of day).
inline int64_t coarseSteadyMillis() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
