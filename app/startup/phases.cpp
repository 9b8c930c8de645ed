// The start's phase times for the debug log (see phases.h).
#include "startup/phases.h"

#include <cstdio>
#include <string>

#include "core/dblog.h"

StartPhases::StartPhases() { clock_.start(); }

void StartPhases::mark(std::string_view phase) {
    if (!txtDebugLogIsOpen()) return;
    const qint64 now = clock_.nsecsElapsed();
    char times[64];
    std::snprintf(times, sizeof times, "%.1f ms (%.1f ms since the start)", static_cast<double>(now - last_) / 1e6,
                  static_cast<double>(now) / 1e6);
    last_ = now;
    txtDebugLog("Start phase " + std::string(phase) + ": " + times, "start");
}
