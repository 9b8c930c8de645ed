// Work of the start done ahead on a worker thread while the main thread
// goes on: what is paid once per process by a first use (the desktop's font
// set read by the first text laid out; the record store library and the TLS
// library it links opened by the first store call) is done meanwhile, and
// the first use finds it done. The same work done twice at once (the first
// use coming before the thread is done) is allowed: the font library keeps
// one of the two results, the system's loader opens a library once.
#pragma once

#include <functional>
#include <thread>

// Runs work on a worker thread; wait() and the destructor wait for it. With
// no thread to spare nothing runs: the first use does the work as without
// the thread.
class AheadWork {
public:
    explicit AheadWork(std::function<void()> work);
    ~AheadWork();
    AheadWork(const AheadWork&) = delete;
    AheadWork& operator=(const AheadWork&) = delete;
    void wait();

private:
    std::thread worker_;
};

// The font configuration's files and caches read (the first text's wait).
void suReadFontSet();
