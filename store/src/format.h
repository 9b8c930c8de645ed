// The database file's byte format: sizes and places of the head, the control
// block and the layout table, the slot and frame encodings, the type words the
// library interprets, and the content scrambling. Every integer is encoded
// explicitly little-endian; no structure is ever copied to or from the file
// as it lies in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace strovane {

// Places and sizes.
inline constexpr uint32_t kHeadSize = 144;              // 36 int32 words
inline constexpr uint32_t kControlSize = 4120;          // 1030 int32 words
inline constexpr uint32_t kControlOffset = kHeadSize;   // 144
inline constexpr uint32_t kLayoutStart = kHeadSize + kControlSize;  // 4264
inline constexpr uint32_t kSlotSize = 28;
inline constexpr uint32_t kInitialSlots = 256;
inline constexpr uint32_t kGrowSlots = 250;
inline constexpr uint32_t kMinFreeSlots = 128;          // grow when no more than this are free
inline constexpr uint32_t kGrowScanBytes = 7168;        // bytes moved away before growing
inline constexpr uint32_t kKnownEmptyMax = 1024;
inline constexpr uint32_t kFrameOverhead = 8;           // leading and trailing id

// Head words.
inline constexpr int32_t kFormatMagic = 200;
inline constexpr int32_t kLayoutCurrent = 101;
inline constexpr int32_t kLayoutOld = 100;
inline constexpr int32_t kLayoutFlagged = 110;

// Control block words.
inline constexpr uint32_t kCtlSlotCount = 0;
inline constexpr uint32_t kCtlGap = 1;
inline constexpr uint32_t kCtlNextId = 2;
inline constexpr uint32_t kCtlKnownEmptyFirst = 3;
inline constexpr uint32_t kCtlKnownEmptyCount = 1027;

// Type words the library interprets.
inline constexpr uint32_t kTypeRecord = 0x30000003;
inline constexpr uint32_t kTypeFileRaw = 0x50000001;
inline constexpr uint32_t kTypeFileCompressed = 0x50000002;

// Element 0: one content byte directly behind a new file's layout table.
inline constexpr uint8_t kElementZeroByte = 'd';
// Size of a newly created file: head, control block, 256 slots, element 0.
inline constexpr uint32_t kNewFileSize = kLayoutStart + kInitialSlots * kSlotSize + 9;  // 11,441

// Little-endian encoding.
inline void putU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
inline void putI32(uint8_t* p, int32_t v) { putU32(p, static_cast<uint32_t>(v)); }
inline void putI16(uint8_t* p, int16_t v) {
    auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}
inline uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t getI32(const uint8_t* p) { return static_cast<int32_t>(getU32(p)); }
inline void putU64(uint8_t* p, uint64_t v) {
    putU32(p, static_cast<uint32_t>(v));
    putU32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline uint64_t getU64(const uint8_t* p) { return uint64_t(getU32(p)) | uint64_t(getU32(p + 4)) << 32; }
inline uint16_t getU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline int16_t getI16(const uint8_t* p) { return static_cast<int16_t>(getU16(p)); }

// One layout slot's fields (the slot's id is kept beside them).
struct LayoutFields {
    uint64_t address = 0;     // file offset of the part's leading id; 0 = no such part
    uint32_t blockSize = 0;   // bytes between the leading and the trailing id
    uint32_t freeBytes = 0;   // unused bytes at the end of the block
    int32_t next = 0;         // next part of the same element, 0 for the last
    int32_t parent = 0;       // previous part, 0 for the head part
    bool operator==(const LayoutFields&) const = default;
    uint32_t contentSize() const { return blockSize - freeBytes; }
    uint64_t end() const { return address + blockSize + kFrameOverhead; }
};

// Encodes a slot (id and fields, 28 bytes) at p; decodes one.
void encodeSlot(uint8_t* p, int32_t id, const LayoutFields& f);
void decodeSlot(const uint8_t* p, int32_t& id, LayoutFields& f);

// File offset of slot `index`.
inline uint64_t slotOffset(uint32_t index) { return kLayoutStart + uint64_t(kSlotSize) * index; }

// The 32-byte scrambling key: 31 characters and a zero byte.
extern const uint8_t kScrambleKey[32];

// Scrambles (or unscrambles: the operation is its own inverse) n bytes of a
// content in place. `start` is the position of data[0] within the whole
// content, so a content may be processed in several calls. Byte i of the content is
// XORed with key byte i mod 32, except where i mod 35 = 7.
void flScramble(uint8_t* data, size_t n, uint64_t start = 0);
// The same in one pass from src into dst (ranges that do not overlap):
// dst gets what copying src and then flScramble(dst, n, start) would give.
void flCopyScrambled(uint8_t* dst, const uint8_t* src, size_t n, uint64_t start = 0);

// The sum of the bytes as unsigned values, in 32-bit arithmetic.
uint32_t flByteSum(const uint8_t* data, size_t n);

// Builds the bytes of a newly created, empty database file (11,441 bytes).
std::string newFileImage();

}  // namespace strovane
