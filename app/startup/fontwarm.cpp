// Reading the desktop's font set ahead, on a worker thread (see fontwarm.h).
#include "startup/fontwarm.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontSetWarmer::FontSetWarmer() {
    try {
        reader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first text reads the fonts as before.
    }
}

FontSetWarmer::~FontSetWarmer() { wait(); }

void FontSetWarmer::wait() {
    if (reader_.joinable()) reader_.join();
}
