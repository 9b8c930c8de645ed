// The journal's log of small changes (format in FORMAT.md, "The log of
// small changes"): a header naming the log's salt and the database's size
// when the log began, then one frame per change, appended. A frame holds the
// change's new bytes (each changed span of the file and every byte appended)
// and the file's new size, summed with the salt: once the frame is synced
// the change is on the disk, whatever became of the database's own pages,
// and opening the database after a crash writes every whole frame again in
// order. This file only encodes and decodes; journal.cpp decides when a
// change goes to the log and when the log is emptied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace strovane {

class StoreFile;

inline constexpr char kLogMagic[8] = {'S', 'V', 'J', 'O', 'U', 'R', 'N', '3'};
inline constexpr uint32_t kLogHeaderSize = 64;
inline constexpr uint32_t kLogFrameHead = 24;
inline constexpr uint32_t kLogSpanHead = 12;

// The CRC-32 of the salt (8 bytes), then head (headBytes) and data (n): the
// sum of the journal's records and of the log's frames. The salt keeps what
// an earlier journal left in the file's blocks from passing.
uint32_t saltedSum(uint64_t salt, const uint8_t* head, size_t headBytes, const uint8_t* data,
                   size_t n);

// The log's header: magic, the database's size when the log began, salt,
// page size and the two checksums of the journal's header.
void logMakeHeader(uint8_t h[kLogHeaderSize], uint64_t salt, uint64_t baseSize);

// A frame being built: its head's room, then its spans.
class LogFrame {
public:
    LogFrame() { bytes_.resize(kLogFrameHead); }
    // Adds the span of n new bytes at offset at.
    void add(uint64_t at, const uint8_t* p, size_t n);
    // Fills in the head: the new size, the frame's number in its log (from
    // 1) and the sum with the log's salt. The frame is then ready to write.
    void seal(uint64_t salt, uint32_t seq, uint64_t newSize);
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t spans() const { return spans_; }

private:
    std::vector<uint8_t> bytes_;
    size_t spans_ = 0;
};

// A frame as read back.
struct LogFrameRead {
    uint64_t newSize = 0;
    std::vector<uint8_t> payload;  // the spans: offset (8), n (4), n bytes
    uint64_t size = 0;             // the frame's bytes in the journal
};

// Reads the frame at pos of a log whose salt is salt: false when it is
// incomplete, fails its sum, is not frame number seq, or names a span
// outside its new size or a new size beyond maxSize (nothing of it counts).
bool logReadFrame(const StoreFile& jf, uint64_t pos, uint64_t salt, uint32_t seq,
                  uint64_t maxSize, LogFrameRead& frame);

// Hands each span of a frame read back to use(at, p, n), in order.
template <typename Use>
void logForEachSpan(const LogFrameRead& frame, Use&& use);

}  // namespace strovane

#include "format.h"

namespace strovane {

template <typename Use>
void logForEachSpan(const LogFrameRead& frame, Use&& use) {
    const uint8_t* p = frame.payload.data();
    const uint8_t* end = p + frame.payload.size();
    while (end - p >= static_cast<ptrdiff_t>(kLogSpanHead)) {
        const uint64_t at = getU64(p);
        const uint32_t n = getU32(p + 8);
        use(at, p + kLogSpanHead, n);
        p += kLogSpanHead + n;
    }
}

}  // namespace strovane
