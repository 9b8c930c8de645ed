// The bytes waiting to go out to one server connection: whole frames in
// order, appended from any thread (a request's answer on the server
// thread, a message or access level from the program's thread), written by
// the server thread as the socket takes them, so that a peer that does not
// read never holds up the server. The queue has a limit; a frame that does
// not fit is refused and the queue marked full, and the server then drops
// that connection alone.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace strovane {

class TlsStream;

// Most bytes a connection's queue holds. A frame that passes it is still
// queued when fewer than kOutQueueSmall bytes wait before it, so that one
// large answer (an element of many MiB) always goes out.
inline constexpr size_t kOutQueueLimit = size_t{4} << 20;
inline constexpr size_t kOutQueueSmall = size_t{64} << 10;
// While more than this waits, the server reads no further requests of the
// connection: a peer that sends without reading stalls only itself.
inline constexpr size_t kOutQueuePauseMark = size_t{1} << 20;

class OutQueue {
public:
    using Clock = std::chrono::steady_clock;

    // Appends a whole frame; any thread. false (nothing appended, the queue
    // marked full) when the frame would pass kOutQueueLimit while
    // kOutQueueSmall bytes or more are waiting.
    bool push(std::string frame);
    // Writes what the stream takes now, never waiting; one thread at a time
    // (the server thread, or its beat while the server thread works on a
    // request).
    // false when the stream failed.
    bool flush(TlsStream& tls);
    // Bytes waiting.
    size_t size() const;
    // Whether a push was refused.
    bool full() const;
    // How long the socket has refused the queue's bytes: from the first
    // write it did not take since bytes last went out (0 while it takes
    // them, or while nothing was offered). A queue that no write was
    // offered to (its server busy elsewhere) is not stalled by its peer.
    Clock::duration refusedFor(Clock::time_point now) const;

private:
    mutable std::mutex m_;
    // Frames in order; small frames are joined in the last chunk, but
    // never in the first, whose bytes a write that could not finish must
    // offer again unchanged.
    std::deque<std::string> chunks_;
    size_t offset_ = 0;  // bytes of the first chunk written
    size_t bytes_ = 0;   // bytes waiting
    bool full_ = false;
    bool refused_ = false;  // a write was refused since bytes last went out
    Clock::time_point refusedAt_{};
};

}  // namespace strovane
