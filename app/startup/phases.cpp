// The start's phase times for the debug log (see phases.h).
#include "startup/phases.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "core/dblog.h"

namespace {
// Taken while the program's static objects are made, after the dynamic
// loader and before main: the time up to the start sequence counts from here.
const std::chrono::steady_clock::time_point kProgramLoaded = std::chrono::steady_clock::now();
}  // namespace

StartPhases::StartPhases() {
    clock_.start();
    if (!txtDebugLogIsOpen()) return;
    const double before =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramLoaded).count();
    char times[32];
    std::snprintf(times, sizeof times, "%.1f ms", before);
    txtDebugLog(std::string("Start phase application object, display and folders (before the sequence): ") + times,
                "start");
}

void StartPhases::mark(std::string_view phase) {
    if (!txtDebugLogIsOpen()) return;
    const qint64 now = clock_.nsecsElapsed();
    char times[64];
    std::snprintf(times, sizeof times, "%.1f ms (%.1f ms since the start)", static_cast<double>(now - last_) / 1e6,
                  static_cast<double>(now) / 1e6);
    last_ = now;
    txtDebugLog("Start phase " + std::string(phase) + ": " + times, "start");
}
