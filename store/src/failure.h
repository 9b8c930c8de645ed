// The library's record of failed calls, which a caller reads to learn
// whether its change reached the disk: the exports report failures through
// messages and failure values, but a write pair's End and the end of a
// batch have no failure value of their own. Every write, resize or sync
// that did not reach the disk (StoreWriteError) counts once when the call
// it belonged to fails (its change undone); the count only grows. Reads
// that fail (a damaged element) do not count: they change nothing.
#pragma once

#include <cstdint>

namespace strovane {

// Notes a failure: error is the system's error number of the failed write
// or sync (ENOSPC, EDQUOT, EIO, ...), 0 when the system gave none.
void flNoteFailure(int error) noexcept;

struct FailureRecord {
    uint32_t count = 0;  // failures since the library was loaded
    int error = 0;       // the error number of the last one
};
FailureRecord flLastFailure() noexcept;

}  // namespace strovane
