// The process-wide state of the store: the one open database file, the
// element buffer with its cursor and read bound, the slack limit of rewrites
// and the network client flag. Everything here is used under the database
// lock (or by the single thread of a process without a network role).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "file.h"

namespace strovane {

inline constexpr size_t kInitialBufferSize = 1000;
inline constexpr uint32_t kDefaultSlack = 10;
inline constexpr uint32_t kMinSlack = 8;

struct StoreState {
    std::optional<StoreFile> file;   // the open database, if any
    std::vector<uint8_t> buf;        // element buffer; size() is its capacity
    size_t cursor = 0;               // next In/Out position
    uint32_t readSize = 0;           // content size of the element read last
    int32_t readId = 0;              // id of the element read last
    bool pairHeld = false;           // a Begin took the database lock
    uint32_t slack = kDefaultSlack;  // most free bytes a rewritten part keeps
    bool clientMode = false;         // reads go to a server (network role)
};

// The one instance (never destroyed). Inline: every export asks for it,
// several times per element read.
inline StoreState& st() {
    static StoreState* const state = new StoreState;
    return *state;
}

// True while a database file is open.
inline bool flIsOpen() { return st().file.has_value() && st().file->isOpen(); }

// Throws StoreIoError: no database is open (flFile's failure).
[[noreturn]] void flNoFileOpen();

// The open file; throws StoreIoError when no database is open. Inline: a
// read asks for it several times.
inline StoreFile& flFile() {
    if (!flIsOpen()) flNoFileOpen();
    return *st().file;
}

// The database file's size, written to the trace as every size query is.
uint64_t flGetFileSize();

// Replaces the element buffer by a fresh one of 1000 bytes, cursor 0.
void flInit();

// Makes the element buffer hold at least need + 100 bytes, growing it to
// (need * 5 + 503) / 4 bytes when it is smaller. Allocation failure is fatal
// (message box, process exit).
void flElDataNeedSize(size_t need);

}  // namespace strovane
