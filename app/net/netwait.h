// How the program shows a request of the store library to the server that
// waits for its answer: the library calls its wait hook on the waiting
// thread, which holds the database lock, so the hook only tells the
// please-wait panel its text and never asks. On the window's thread the
// panel draws it at once (no event runs meanwhile); from a worker of long
// work the text is handed to the window's thread, whose waiting loop shows
// it (mwShowWaiting).
#pragma once

#include <cstdint>
#include <string>

// The panel's text for a wait: the server is working (it said so), has been
// silent for a while, or is simply being waited for; "" while the wait is
// too short to show (under a second).
std::string netRequestWaitText(const std::string& server, int32_t elapsedMs, int32_t silentMs,
                               int32_t workingMs);

// The library's wait hook (see ffnSetWaitHook): shows the text above on
// the panel; elapsedMs -1 (the wait ended) puts the panel back. Always
// answers 0: the library gives up itself when the server stays silent.
int32_t netRequestWaitHook(void* ctx, int32_t elapsedMs, int32_t silentMs, int32_t workingMs);
