// CRC-32 by carry-less multiplication: four 128-bit lanes fold 64 bytes per
// step, then one lane, then a Barrett reduction to 32 bits (the constants
// are the powers of x modulo the reflected polynomial 0xEDB88320 that the
// folding distances need). Used when the processor has the instructions;
// otherwise, and for the bytes left over, zlib's table-driven crc32.
#include "checksum.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace strovane {
namespace {

// zlib's sum over any length (its length type is 32-bit).
uint32_t tableCrc(uint32_t crc, const uint8_t* p, size_t n) {
    while (n > 0) {
        const auto k = static_cast<uInt>(n > (size_t(1) << 30) ? (size_t(1) << 30) : n);
        crc = static_cast<uint32_t>(crc32(crc, p, k));
        p += k;
        n -= k;
    }
    return crc;
}

#if defined(__x86_64__)

#define FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

FOLD_TARGET inline __m128i load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Folds the lane `into` 128 bits forward (by the constants k) onto `next`.
FOLD_TARGET inline __m128i fold(__m128i into, __m128i next, __m128i k) {
    const __m128i lo = _mm_clmulepi64_si128(into, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(into, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(hi, next), lo);
}

// The folded sum of n bytes (n at least 64 and a multiple of 16) over the
// register state `state` (the sum's inverted form, as the tables keep it).
FOLD_TARGET uint32_t foldedCrc(uint32_t state, const uint8_t* p, size_t n) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596LL, 0x0154442bd4LL);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009eLL, 0x01751997d0LL);
    const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124LL);
    const __m128i poly = _mm_set_epi64x(0x01f7011641LL, 0x01db710641LL);

    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    n -= 64;
    while (n >= 64) {
        x1 = fold(x1, load(p), k1k2);
        x2 = fold(x2, load(p + 16), k1k2);
        x3 = fold(x3, load(p + 32), k1k2);
        x4 = fold(x4, load(p + 48), k1k2);
        p += 64;
        n -= 64;
    }
    // The four lanes into one, then the 16-byte blocks left.
    x1 = fold(x1, x2, k3k4);
    x1 = fold(x1, x3, k3k4);
    x1 = fold(x1, x4, k3k4);
    while (n >= 16) {
        x1 = fold(x1, load(p), k3k4);
        p += 16;
        n -= 16;
    }
    // 128 bits to 64.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, low32);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k5k0, 0x00), x2);
    // Barrett reduction to 32 bits.
    x2 = _mm_and_si128(x1, low32);
    x2 = _mm_clmulepi64_si128(x2, poly, 0x10);
    x2 = _mm_and_si128(x2, low32);
    x2 = _mm_clmulepi64_si128(x2, poly, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

#undef FOLD_TARGET

bool canFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

#endif

}  // namespace

uint32_t flCrc32(uint32_t crc, const uint8_t* p, size_t n) {
#if defined(__x86_64__)
    if (n >= 64 && canFold()) {
        const size_t body = n & ~size_t(15);
        crc = ~foldedCrc(~crc, p, body);
        p += body;
        n -= body;
    }
#endif
    return n > 0 ? tableCrc(crc, p, n) : crc;
}

}  // namespace strovane
