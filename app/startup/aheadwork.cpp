// Work of the start done ahead on a worker thread (see aheadwork.h).
#include "startup/aheadwork.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

AheadWork::AheadWork(std::function<void()> work) {
    try {
        worker_ = std::thread(std::move(work));
    } catch (const std::system_error&) {
        // No thread to spare: the first use does the work.
    }
}

AheadWork::~AheadWork() { wait(); }

void AheadWork::wait() {
    if (worker_.joinable()) worker_.join();
}

void suReadFontSet() { FcInit(); }
