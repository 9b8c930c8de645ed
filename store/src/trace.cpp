// Trace file of the library.
#include "trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace strovane {
namespace {

// Appends formatted lines to one process-wide trace file. flTrace first tests the atomic flag
// without locking, formats the line on its own stack or heap, and takes the mutex just for the
// write, so lines from several threads do not mix. Opening and closing change the descriptor and
// the flag together under that same mutex.
struct TraceState {
    std::mutex mutex;
    int fd = -1;
};

// Never destroyed: library threads may trace while the process exits.
TraceState& ts() {
    static TraceState* state = new TraceState;
    return *state;
}

void writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        // A write may take only part of the data, so the loop goes on with the rest.
        ssize_t r = ::write(fd, data, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return;  // tracing never reports errors
        data += r;
        n -= static_cast<size_t>(r);
    }
}

}  // namespace

constinit std::atomic<bool> gTraceOn{false};

void flLogCreate(const char* path) {
    std::lock_guard lock(ts().mutex);
    if (ts().fd >= 0) ::close(ts().fd);
    ts().fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // The flag follows the result of the open, so a failed open also ends a trace that was running
    // before.
    gTraceOn = ts().fd >= 0;
}

void flLogClose() {
    std::lock_guard lock(ts().mutex);
    if (ts().fd >= 0) ::close(ts().fd);
    ts().fd = -1;
    gTraceOn = false;
}


void flTrace(const char* format, ...) {
    if (!flTracing()) return;
    char small[512];
    std::string line;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args; a second pass over a long line needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    // n leaves out the terminating null, so 511 characters still fit and 512 take the second pass.
    if (static_cast<size_t>(n) < sizeof small) {
        line.assign(small, static_cast<size_t>(n));
    } else {
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, copy);
        line.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    line += "\r\n";
    std::lock_guard lock(ts().mutex);
    // Checked again because another thread may have closed the file since the flag was tested.
    if (ts().fd >= 0) writeAll(ts().fd, line.data(), line.size());
}

}  // namespace strovane
