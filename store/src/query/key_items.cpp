// Sort items: the varying bits, their packing into one key per item and the
// radix pass over the keys.
#include "key_items.h"

#include <bit>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define STROVANE_KEY_PEXT 1
#endif

namespace strovane {

namespace {

// The bits of x that mask names, packed into the low bits in their order
// (the processor's parallel bit extract, one run of mask bits at a time).
uint64_t extractBitsPlain(uint64_t x, uint64_t mask) {
    uint64_t out = 0;
    int filled = 0;
    while (mask != 0) {
        const int low = std::countr_zero(mask);
        const uint64_t from = mask >> low;
        const int run = from == ~0ULL ? 64 : std::countr_zero(~from);
        const uint64_t ones = run == 64 ? ~0ULL : (1ULL << run) - 1;
        out |= ((x >> low) & ones) << filled;
        filled += run;
        if (low + run >= 64) break;
        mask &= ~(ones << low);
    }
    return out;
}

// Appends the low `count` bits of part below the `filled` bits already in
// key (left-aligned); bits past the 64th are dropped.
inline void appendBits(uint64_t& key, int& filled, uint64_t part, int count) {
    if (count == 0 || filled >= 64) {
        filled += count;
        return;
    }
    if (filled + count <= 64) {
        key |= part << (64 - filled - count);
    } else {
        key |= part >> (filled + count - 64);
    }
    filled += count;
}

// Inlined into each caller, so that the processor's extract (an
// instruction that only code built for it may use) inlines as well.
template <typename Extract>
__attribute__((always_inline)) inline void packWith(const KeyItem* items, size_t n, const VaryingBits& v, KeyPair* pairs, Extract extract) {
    const int c0 = std::popcount(v.m0);
    const int c1 = std::popcount(v.m1);
    const int c2 = std::popcount(v.m2);
    for (size_t i = 0; i < n; ++i) {
        const KeyItem& it = items[i];
        uint64_t key = 0;
        int filled = 0;
        appendBits(key, filled, extract(it.w0, v.m0), c0);
        appendBits(key, filled, extract(it.w1, v.m1), c1);
        appendBits(key, filled, extract(it.w2, v.m2), c2);
        pairs[i] = {key, static_cast<uint32_t>(i), it.length};
    }
}

#ifdef STROVANE_KEY_PEXT
struct PextExtract {
    __attribute__((target("bmi2"))) uint64_t operator()(uint64_t x, uint64_t m) const { return _pext_u64(x, m); }
};

__attribute__((target("bmi2"))) void packKeyPairsPext(const KeyItem* items, size_t n, const VaryingBits& v,
                                                      KeyPair* pairs) {
    packWith(items, n, v, pairs, PextExtract{});
}

bool havePext() {
    static const bool have = __builtin_cpu_supports("bmi2");
    return have;
}
#endif

// Digits of the radix pass: at most 12 bits, so that a pass's counts stay in
// the first-level cache; the bits are spread evenly over the passes (46 bits
// take four passes of 12 bits, 64 bits six of 11).
constexpr int kMostDigitBits = 12;

}  // namespace

int VaryingBits::count() const { return std::popcount(m0) + std::popcount(m1) + std::popcount(m2); }

VaryingBits varyingKeyBits(const KeyItem* items, size_t n) {
    VaryingBits v;
    for (size_t i = 1; i < n; ++i) {
        v.m0 |= items[i].w0 ^ items[0].w0;
        v.m1 |= items[i].w1 ^ items[0].w1;
        v.m2 |= items[i].w2 ^ items[0].w2;
    }
    return v;
}

void packKeyPairs(const KeyItem* items, size_t n, const VaryingBits& varying, KeyPair* pairs) {
#ifdef STROVANE_KEY_PEXT
    if (havePext()) {
        packKeyPairsPext(items, n, varying, pairs);
        return;
    }
#endif
    packKeyPairsPlain(items, n, varying, pairs);
}

void packKeyPairsPlain(const KeyItem* items, size_t n, const VaryingBits& varying, KeyPair* pairs) {
    packWith(items, n, varying, pairs, extractBitsPlain);
}

KeyPair* radixSortPairs(KeyPair* pairs, KeyPair* other, size_t n, int bits) {
    if (n < 2 || bits <= 0) return pairs;
    const int lowest = 64 - bits;
    const int passes = (bits + kMostDigitBits - 1) / kMostDigitBits;
    const int digitBits = (bits + passes - 1) / passes;
    const size_t digitValues = size_t{1} << digitBits;
    // The counts of every pass's digits, from one read of the keys.
    std::vector<uint32_t> counts(static_cast<size_t>(passes) * digitValues, 0);
    for (size_t i = 0; i < n; ++i) {
        const uint64_t k = pairs[i].key >> lowest;
        for (int p = 0; p < passes; ++p)
            ++counts[static_cast<size_t>(p) * digitValues + ((k >> (p * digitBits)) & (digitValues - 1))];
    }
    KeyPair* from = pairs;
    KeyPair* to = other;
    for (int p = 0; p < passes; ++p) {
        uint32_t* next = counts.data() + static_cast<size_t>(p) * digitValues;
        const int shift = lowest + p * digitBits;
        if (next[(from[0].key >> shift) & (digitValues - 1)] == n) continue;  // one value: nothing moves
        uint32_t at = 0;
        for (size_t d = 0; d < digitValues; ++d) {
            const uint32_t c = next[d];
            next[d] = at;
            at += c;
        }
        for (size_t i = 0; i < n; ++i) {
            const KeyPair& e = from[i];
            to[next[(e.key >> shift) & (digitValues - 1)]++] = e;
        }
        std::swap(from, to);
    }
    return from;
}

}  // namespace strovane
