// Opening the record store library ahead: the library and the TLS library
// it links are loaded, relocated and initialised once per process, by the
// first call into the store (the network's callback path, before the
// database opens). A worker thread opens them while the main window is
// made, so that the first call finds them loaded.
#pragma once

#include <thread>

// Starts opening the library on a worker thread; the destructor waits for
// it. The first call into the store meanwhile waits for the system's loader
// and then finds the library open; an open that fails is left to that call
// to report.
class StoreLibraryWarmer {
public:
    StoreLibraryWarmer();
    ~StoreLibraryWarmer();
    StoreLibraryWarmer(const StoreLibraryWarmer&) = delete;
    StoreLibraryWarmer& operator=(const StoreLibraryWarmer&) = delete;

private:
    std::thread opener_;
};
