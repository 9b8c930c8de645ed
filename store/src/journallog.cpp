// Encoding and decoding of the journal's log of small changes: the header
// and the frames, each summed with the log's salt.
#include "journallog.h"

#include <cstring>

#include "checksum.h"
#include "file.h"
#include "pagebuf.h"

namespace strovane {
namespace {


// A frame's sum: the salt, the head's first 20 bytes and the spans.
uint32_t frameSum(uint64_t salt, const uint8_t* head20, const uint8_t* payload, size_t n) {
    return saltedSum(salt, head20, 20, payload, n);
}

// The largest frame read back: a change goes to the log only when small
// (journal.cpp), so a head naming more is damage, not a frame.
constexpr uint32_t kMaxPayload = 64u << 20;

}  // namespace

uint32_t saltedSum(uint64_t salt, const uint8_t* head, size_t headBytes, const uint8_t* data,
                   size_t n) {
    uint8_t s[8];
    putU64(s, salt);
    uint32_t c = flCrc32(0, s, 8);
    c = flCrc32(c, head, headBytes);
    return flCrc32(c, data, n);
}

void logMakeHeader(uint8_t h[kLogHeaderSize], uint64_t salt, uint64_t baseSize) {
    std::memset(h, 0, kLogHeaderSize);
    std::memcpy(h, kLogMagic, 8);
    putU64(h + 8, baseSize);
    putU64(h + 16, salt);
    putU32(h + 24, kPageSize);
    putU32(h + 28, flCrc32(0, h, 28));
    putU32(h + 60, flCrc32(0, h, 60));
}

void LogFrame::add(uint64_t at, const uint8_t* p, size_t n) {
    if (n == 0) return;
    const size_t was = bytes_.size();
    bytes_.resize(was + kLogSpanHead + n);
    uint8_t* out = bytes_.data() + was;
    putU64(out, at);
    putU32(out + 8, static_cast<uint32_t>(n));
    std::memcpy(out + kLogSpanHead, p, n);
    ++spans_;
}

void LogFrame::seal(uint64_t salt, uint32_t seq, uint64_t newSize) {
    uint8_t* h = bytes_.data();
    putU64(h, newSize);
    putU32(h + 8, seq);
    putU32(h + 12, static_cast<uint32_t>(spans_));
    putU32(h + 16, static_cast<uint32_t>(bytes_.size() - kLogFrameHead));
    putU32(h + 20, frameSum(salt, h, h + kLogFrameHead, bytes_.size() - kLogFrameHead));
}

bool logReadFrame(const StoreFile& jf, uint64_t pos, uint64_t salt, uint32_t seq,
                  uint64_t maxSize, LogFrameRead& frame) {
    uint8_t head[kLogFrameHead];
    if (jf.readSome(pos, head, kLogFrameHead) != kLogFrameHead) return false;
    const uint64_t newSize = getU64(head);
    const uint32_t spans = getU32(head + 12);
    const uint32_t n = getU32(head + 16);
    if (getU32(head + 8) != seq || newSize > maxSize || n > kMaxPayload) return false;
    frame.payload.resize(n);
    if (jf.readSome(pos + kLogFrameHead, frame.payload.data(), n) != n) return false;
    if (getU32(head + 20) != frameSum(salt, head, frame.payload.data(), n)) return false;
    // The spans fill the payload exactly and lie inside the new size.
    uint32_t counted = 0;
    size_t at = 0;
    while (at < n) {
        if (n - at < kLogSpanHead) return false;
        const uint64_t offset = getU64(frame.payload.data() + at);
        const uint32_t len = getU32(frame.payload.data() + at + 8);
        if (len == 0 || len > n - at - kLogSpanHead || offset > newSize || len > newSize - offset)
            return false;
        at += kLogSpanHead + len;
        ++counted;
    }
    if (counted != spans) return false;
    frame.newSize = newSize;
    frame.size = kLogFrameHead + uint64_t(n);
    return true;
}

}  // namespace strovane
