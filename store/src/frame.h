// The store frame: opening, creating and closing the one database of the
// process, and its four head words. These are the unlocked inner routines
// behind the exports.
#pragma once

#include <cstdint>
#include <exception>

namespace strovane {

// Open modes.
inline constexpr int32_t kModeCurrent = 1;
inline constexpr int32_t kModeCannotOpen = 2;
inline constexpr int32_t kModeNotDatabase = 3;
inline constexpr int32_t kModeOldLayout = 4;
inline constexpr int32_t kModeFlagged = 5;

// Closes whatever is open, then opens path. Mode 2 (outputs untouched) when
// the file cannot be opened or another process has it open; otherwise the
// head words 2 and 3 and the mode of the head found. readOnly: opened for
// reading only, every change refused (StoreReadOnly); a journal left beside
// it makes it mode 2 with a message, since only a writer can settle it.
void flOpen(const char* path, int32_t* word2, int32_t* word3, int32_t* mode, bool readOnly = false);

// Closes whatever is open, then creates path as an empty database and keeps
// it open. false (nothing open) when it cannot be created.
bool flCreate(const char* path);

// Forgets layout and cache and closes the file; nothing when none is open.
void flClose();
// Gives back what the caches and spare buffers hold between jobs (see
// ffReleaseMemory); nothing while a batch is open.
void flReleaseMemory();

// Reads / replaces the four used head words (missing bytes read as zero).
void flReadHeadWords(int32_t words[4]);
void flWriteHeadWords(const int32_t words[4]);

// After a failed operation: forgets the in-memory layout and the cache, so
// that nothing is written on the strength of state that may no longer match
// the file; the next operation reloads it.
void flResetAfterError();

// Calls flResetAfterError when the scope is left by an exception.
class ResetOnThrow {
public:
    ResetOnThrow() : pending_(std::uncaught_exceptions()) {}
    ~ResetOnThrow() {
        if (std::uncaught_exceptions() > pending_) flResetAfterError();
    }
    ResetOnThrow(const ResetOnThrow&) = delete;
    ResetOnThrow& operator=(const ResetOnThrow&) = delete;

private:
    int pending_;
};

// Runs body as a ResetOnThrow around it would, for the calls made once per
// element read: an exception out of body first calls flResetAfterError and
// then goes on. Costs nothing while nothing is thrown (ResetOnThrow asks
// for the count of exceptions in flight on the way in and on the way out).
template <typename Body>
void flResetOnThrow(Body&& body) {
    try {
        body();
    } catch (...) {
        flResetAfterError();
        throw;
    }
}

}  // namespace strovane
