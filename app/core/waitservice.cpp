// Registration of the bounded wait and the routine that calls it.
#include "core/waitservice.h"

#include <chrono>
#include <thread>

namespace {
WaitService* gWaitService = nullptr;
}  // namespace

void setWaitService(WaitService* service) { gWaitService = service; }

WaitService* waitService() { return gWaitService; }

void suWait(int ms) {
    if (gWaitService) {
        gWaitService->wait(ms);
        return;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
