// The network layer's clock slowed by the tests' time scale (testtime.h),
// for a test whose own process connects as a client: its reply waits (the
// connect's answer, a lock, a database action) then allow timeScale()
// times their time, as the test's own deadlines do. For tests that link
// the network layer (app/net) only.
#pragma once

#include <chrono>

#include "net/netqueue.h"
#include "testtime.h"

namespace kzmtest {

// Slows the clock from construction; puts the one before back at the end.
class ScaledNetClock {
public:
    ScaledNetClock() : before_(netQueueHooks().now) {
        netQueueHooks().now = [scale = timeScale()] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count() / scale;
        };
    }
    ~ScaledNetClock() { netQueueHooks().now = before_; }
    ScaledNetClock(const ScaledNetClock&) = delete;
    ScaledNetClock& operator=(const ScaledNetClock&) = delete;

private:
    std::function<double()> before_;
};

}  // namespace kzmtest
