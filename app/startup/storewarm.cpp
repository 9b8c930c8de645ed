// Opening the record store library ahead, on a worker thread (see storewarm.h).
#include "startup/storewarm.h"

#include <system_error>

#include "persist/storelib.h"

StoreLibraryWarmer::StoreLibraryWarmer() {
    try {
        opener_ = std::thread([] { strovanePreload(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first store call opens the library.
    }
}

StoreLibraryWarmer::~StoreLibraryWarmer() {
    if (opener_.joinable()) opener_.join();
}
