// Sequential output put together from runs of bytes that lie elsewhere in
// memory (a mapping of another file, small frames made on the way): the runs
// are collected and written with one positioned gather write per batch of
// runs, without copying them into an output buffer first. Runs that follow
// each other in memory merge into one. Used by the compacted copy, whose
// blocks come straight from the mapped database.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "diskfile.h"

namespace strovane {

class GatherWriter {
public:
    // Writes to out from offset `at` on.
    GatherWriter(DiskFile& out, uint64_t at);
    GatherWriter(const GatherWriter&) = delete;
    GatherWriter& operator=(const GatherWriter&) = delete;

    // Adds n bytes that the caller keeps unchanged and readable until the
    // next flush (or the writer's end).
    void addBorrowed(const uint8_t* p, size_t n);
    // Adds a copy of n bytes (kept by the writer until they are written).
    void addCopy(const uint8_t* p, size_t n);
    // Writes every run added so far (StoreIoError on failure).
    void flush();
    // The offset behind the last byte added.
    uint64_t end() const { return end_; }

    // Most runs, and most bytes, collected before they are written.
    static constexpr size_t kMaxRuns = 1024;
    static constexpr size_t kMaxBytes = size_t(8) << 20;
    // Bytes of copies kept at most (a larger copy is kept alone).
    static constexpr size_t kCopyBytes = size_t(256) << 10;

private:
    void addRun(const uint8_t* p, size_t n);

    DiskFile& out_;
    uint64_t at_;       // where the collected runs begin
    uint64_t end_;      // behind the last run
    size_t bytes_ = 0;  // bytes collected
    std::vector<::iovec> runs_;
    std::vector<uint8_t> copies_;  // never reallocated while runs point into it
};

}  // namespace strovane
