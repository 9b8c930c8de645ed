// CRC-32 by carry-less multiplication: four 128-bit lanes fold 64 bytes per
// step, then one lane, then a Barrett reduction to 32 bits (the constants
// are the powers of x modulo the reflected polynomial 0xEDB88320 that the
// folding distances need). Used when the processor has the instructions;
// otherwise, and for the bytes left over, zlib's table-driven crc32. The
// Adler-32 sums 32 bytes a step: their plain sum for the first half, their
// sum weighted 32 down to 1 for the second, reduced modulo 65521 before the
// second half can pass 32 bits (as zlib's NMAX bounds its loop).
#include "checksum.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace strovane {
namespace {

// zlib's sum over any length (its length type is 32-bit).
uint32_t zlibAdler(uint32_t adler, const uint8_t* p, size_t n) {
    while (n > 0) {
        const auto k = static_cast<uInt>(n > (size_t(1) << 30) ? (size_t(1) << 30) : n);
        adler = static_cast<uint32_t>(adler32(adler, p, k));
        p += k;
        n -= k;
    }
    return adler;
}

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

FOLD_TARGET inline __m128i loadLane(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Folds the lane `into` 128 bits forward (by the constants k) onto `next`.
FOLD_TARGET inline __m128i foldLane(__m128i into, __m128i next, __m128i k) {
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

    __m128i x1 = _mm_xor_si128(loadLane(p), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = loadLane(p + 16);
    __m128i x3 = loadLane(p + 32);
    __m128i x4 = loadLane(p + 48);
    p += 64;
    n -= 64;
    while (n >= 64) {
        x1 = foldLane(x1, loadLane(p), k1k2);
        x2 = foldLane(x2, loadLane(p + 16), k1k2);
        x3 = foldLane(x3, loadLane(p + 32), k1k2);
        x4 = foldLane(x4, loadLane(p + 48), k1k2);
        p += 64;
        n -= 64;
    }
    // The four lanes into one, then the 16-byte blocks left.
    x1 = foldLane(x1, x2, k3k4);
    x1 = foldLane(x1, x3, k3k4);
    x1 = foldLane(x1, x4, k3k4);
    while (n >= 16) {
        x1 = foldLane(x1, loadLane(p), k3k4);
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
    static const bool can = (__builtin_cpu_init(), __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1"));
    return can;
}

constexpr uint32_t kAdlerBase = 65521;
// Steps of 32 bytes between reductions: 5552 bytes at most (zlib's NMAX).
constexpr size_t kAdlerSteps = 5552 / 32;

// The Adler-32 halves s1 and s2 over the n / 32 whole steps of p; returns
// the bytes summed.
__attribute__((target("ssse3"))) size_t wideAdler(uint32_t& s1, uint32_t& s2, const uint8_t* p, size_t n) {
    const __m128i weightsHigh = _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i weightsLow = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    size_t steps = n / 32;
    const size_t done = steps * 32;
    while (steps > 0) {
        const size_t k = steps < kAdlerSteps ? steps : kAdlerSteps;
        steps -= k;
        // Each step adds 32 times the plain sum before it to s2: the sums
        // before each step are added up (s1 itself counts k times) and
        // multiplied by 32 at the end.
        __m128i before = _mm_set_epi32(0, 0, 0, static_cast<int>(s1 * k));
        __m128i sum = _mm_setzero_si128();
        __m128i weighted = _mm_set_epi32(0, 0, 0, static_cast<int>(s2));
        for (size_t i = 0; i < k; ++i, p += 32) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            before = _mm_add_epi32(before, sum);
            sum = _mm_add_epi32(sum, _mm_sad_epu8(a, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(a, weightsHigh), ones));
            sum = _mm_add_epi32(sum, _mm_sad_epu8(b, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(b, weightsLow), ones));
        }
        weighted = _mm_add_epi32(weighted, _mm_slli_epi32(before, 5));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
        weighted = _mm_add_epi32(weighted, _mm_shuffle_epi32(weighted, _MM_SHUFFLE(2, 3, 0, 1)));
        weighted = _mm_add_epi32(weighted, _mm_shuffle_epi32(weighted, _MM_SHUFFLE(1, 0, 3, 2)));
        s1 = (s1 + static_cast<uint32_t>(_mm_cvtsi128_si32(sum))) % kAdlerBase;
        s2 = static_cast<uint32_t>(_mm_cvtsi128_si32(weighted)) % kAdlerBase;
    }
    return done;
}

bool canWiden() {
    static const bool can = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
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

uint32_t flAdler32(uint32_t adler, const uint8_t* p, size_t n) {
#if defined(__x86_64__)
    if (n >= 64 && canWiden()) {
        uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
        const size_t done = wideAdler(s1, s2, p, n);
        adler = s1 | (s2 << 16);
        p += done;
        n -= done;
    }
#endif
    return n > 0 ? zlibAdler(adler, p, n) : adler;
}

}  // namespace strovane
