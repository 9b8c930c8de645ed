// Reading the desktop's font set ahead: the font configuration's files and
// caches are read once per process, by the first text laid out (the main
// window's first label). A worker thread reads them while the application
// object connects to the display, so the window's making finds them read.
#pragma once

#include <thread>

// Starts reading the font configuration on a worker thread; the destructor
// (or wait()) waits for it. Reading it twice at once (the window asking for
// a font before the thread is done) is allowed: the font library keeps one
// of the two results.
class FontSetWarmer {
public:
    FontSetWarmer();
    ~FontSetWarmer();
    FontSetWarmer(const FontSetWarmer&) = delete;
    FontSetWarmer& operator=(const FontSetWarmer&) = delete;
    void wait();

private:
    std::thread reader_;
};
