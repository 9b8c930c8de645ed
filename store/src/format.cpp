// Slot encoding, content scrambling and the image of a new database file.
#include "format.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace strovane {

const uint8_t kScrambleKey[32] = {'3', '0', '2', '-', '6', '1', '-', '4', '7', '*', '0',
                                  '*', '0', '*', '0', '*', '0', '*', '0', '*', '0', '*',
                                  '2', '1', '9', '-', '0', '4', '-', '9', '6', 0};

namespace {

// The XOR pattern repeats every lcm(32, 35) = 1120 bytes; it is computed once
// so that scrambling is one XOR per byte without divisions. The pattern is
// held twice over, so that a run of up to a whole period starts at any phase
// and is read in one piece.
constexpr size_t kMaskPeriod = 1120;

std::array<uint8_t, 2 * kMaskPeriod> makeMask() {
    std::array<uint8_t, 2 * kMaskPeriod> mask{};
    for (size_t i = 0; i < mask.size(); ++i) {
        const size_t p = i % kMaskPeriod;
        mask[i] = (p % 35 == 7) ? 0 : kScrambleKey[p % 32];
    }
    return mask;
}

const std::array<uint8_t, 2 * kMaskPeriod> kMask = makeMask();

// Writes n bytes of src XORed with the mask bytes at m into dst, 32 at a
// time, then eight at a time (none needs any alignment), then the rest one
// by one. dst may be src: each run of bytes is read whole before it is
// written.
void xorCopyRun(uint8_t* dst, const uint8_t* src, const uint8_t* m, size_t n) {
    using Lanes = uint64_t __attribute__((vector_size(32)));
    size_t k = 0;
    for (; k + 32 <= n; k += 32) {
        Lanes a, b;
        std::memcpy(&a, src + k, 32);
        std::memcpy(&b, m + k, 32);
        a ^= b;
        std::memcpy(dst + k, &a, 32);
    }
    for (; k + 8 <= n; k += 8) {
        uint64_t a = 0, b = 0;
        std::memcpy(&a, src + k, 8);
        std::memcpy(&b, m + k, 8);
        a ^= b;
        std::memcpy(dst + k, &a, 8);
    }
    for (; k < n; ++k) dst[k] = src[k] ^ m[k];
}

}  // namespace

void encodeSlot(uint8_t* p, int32_t id, const LayoutFields& f) {
    putI32(p, id);
    putU32(p + 4, static_cast<uint32_t>(f.address));
    putU32(p + 8, static_cast<uint32_t>(f.address >> 32));
    putU32(p + 12, f.blockSize);
    putU32(p + 16, f.freeBytes);
    putI32(p + 20, f.next);
    putI32(p + 24, f.parent);
}

void decodeSlot(const uint8_t* p, int32_t& id, LayoutFields& f) {
    id = getI32(p);
    f.address = uint64_t(getU32(p + 4)) | uint64_t(getU32(p + 8)) << 32;
    f.blockSize = getU32(p + 12);
    f.freeBytes = getU32(p + 16);
    f.next = getI32(p + 20);
    f.parent = getI32(p + 24);
}

void flScramble(uint8_t* data, size_t n, uint64_t start) {
    // A whole period later the phase is the same again.
    const uint8_t* m = kMask.data() + static_cast<size_t>(start % kMaskPeriod);
    for (size_t i = 0; i < n; i += kMaskPeriod) xorCopyRun(data + i, data + i, m, std::min(n - i, kMaskPeriod));
}

void flCopyScrambled(uint8_t* dst, const uint8_t* src, size_t n, uint64_t start) {
    const uint8_t* m = kMask.data() + static_cast<size_t>(start % kMaskPeriod);
    for (size_t i = 0; i < n; i += kMaskPeriod)
        xorCopyRun(dst + i, src + i, m, std::min(n - i, kMaskPeriod));
}

uint32_t flByteSum(const uint8_t* data, size_t n) {
    // The sum is taken modulo 2^32 like the plain byte loop's. Eight bytes at
    // a time: their bytes are added pairwise into four 16-bit lanes, which
    // cannot overflow within 128 words (128 x 2 x 255 < 65,536), then the
    // lanes are added into the total.
    constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
    uint32_t sum = 0;
    size_t i = 0;
    while (n - i >= 8) {
        const size_t words = std::min<size_t>((n - i) / 8, 128);
        uint64_t lanes = 0;
        for (size_t w = 0; w < words; ++w, i += 8) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            lanes += (word & kLow) + ((word >> 8) & kLow);
        }
        lanes = (lanes & 0x0000FFFF0000FFFFull) + ((lanes >> 16) & 0x0000FFFF0000FFFFull);
        sum += static_cast<uint32_t>(lanes) + static_cast<uint32_t>(lanes >> 32);
    }
    for (; i < n; ++i) sum += data[i];
    return sum;
}

std::string newFileImage() {
    std::string image(kNewFileSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(image.data());
    uint8_t* ctl = p + kControlOffset;
    putU32(ctl + 4 * kCtlSlotCount, kInitialSlots);
    putU32(ctl + 4 * kCtlGap, 0);
    putI32(ctl + 4 * kCtlNextId, 1);
    const uint64_t zeroAddress = slotOffset(kInitialSlots);  // 11,432
    for (uint32_t i = 0; i < kInitialSlots; ++i) {
        LayoutFields f;
        int32_t id = -1;
        if (i == 0) {
            id = 0;
            f.address = zeroAddress;
            f.blockSize = 1;
        }
        encodeSlot(p + slotOffset(i), id, f);
    }
    putI32(p + zeroAddress, 0);
    p[zeroAddress + 4] = kElementZeroByte;
    putI32(p + zeroAddress + 5, 0);
    return image;
}

}  // namespace strovane
