// Registration of the bounded wait and the routine that calls it.
#include "core/waitservice.h"

#include <chrono>
#include <string>
#include <thread>

#include "core/boxgate.h"

namespace {
WaitService* gWaitService = nullptr;
}  // namespace

void setWaitService(WaitService* service) { gWaitService = service; }

WaitService* waitService() { return gWaitService; }

void suWait(int ms) {
    // Under the database lock or while a client is served the wait handles
    // no events: another store call or client message would come in.
    const bool events = !boxGateClosed() || boxGatePass(GateUse::Wait, "a wait of " + std::to_string(ms) + " ms");
    if (gWaitService && events) {
        gWaitService->wait(ms);
        return;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
