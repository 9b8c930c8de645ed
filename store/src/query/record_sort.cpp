// The record sort and its insertion order.
#include "record_sort.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "codepages.h"
#include "key_items.h"
#include "text_values.h"

namespace strovane {

namespace {

// Counting tree over 0..n-1 (Fenwick): removals and the k-th set slot.
class CountTree {
public:
    // Slots 0..n-1, each holding one (the memory is kept for the next fill).
    void fill(size_t n) {
        tree_.assign(n + 1, 0);
        for (size_t i = 1; i <= n; ++i) {
            tree_[i] += 1;
            size_t parent = i + (i & (~i + 1));
            if (parent <= n) tree_[parent] += tree_[i];
        }
    }
    void add(size_t at, int32_t delta) {
        for (size_t i = at + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
    }
    // The slot holding the (k+1)-th count (k from 0).
    size_t kth(int32_t k) const {
        size_t pos = 0;
        size_t step = 1;
        while (step * 2 < tree_.size()) step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step < tree_.size() && tree_[pos + step] <= k) {
                pos += step;
                k -= tree_[pos];
            }
        }
        return pos;  // 0-based slot = (1-based pos + 1) - 1
    }

private:
    std::vector<int32_t> tree_;
};

// Counts per slot 0..n-1 over levels of 64-slot groups (each level counts
// the groups of the one below): adding touches one counter per level, a
// prefix sum at most 63 neighbouring counters per level.
class GroupedCounts {
public:
    explicit GroupedCounts(size_t n) {
        size_t m = std::max<size_t>(n, 1);
        levels_.emplace_back(m, 0);
        while (m > 1) {
            m = (m + 63) / 64;
            levels_.emplace_back(m, 0);
        }
    }
    void add(size_t at) {
        for (std::vector<int32_t>& level : levels_) {
            ++level[at];
            at >>= 6;
        }
    }
    // Sum of slots 0..at-1 (at at most n).
    int32_t prefix(size_t at) const {
        int32_t s = 0;
        for (const std::vector<int32_t>& level : levels_) {
            for (size_t k = at & ~static_cast<size_t>(63); k < at; ++k) s += level[k];
            at >>= 6;
        }
        return s;
    }

private:
    std::vector<std::vector<int32_t>> levels_;
};

// Where the binary insertion puts record i into the i records placed so far,
// when `less` of them have smaller keys and `equal` equal keys: the search
// path depends only on those two numbers, since the placed records are in
// order.
int32_t insertionPoint(int32_t less, int32_t equal, int32_t i) {
    int32_t lo = 0;
    int32_t hi = i - 1;
    for (;;) {
        const int32_t mid = (lo + hi) / 2;
        const int c = mid < less ? 1 : (mid < less + equal ? 0 : -1);
        if (lo == hi) return c > 0 ? mid + 1 : mid;
        if (c > 0) {
            lo = std::min(mid + 1, hi);
        } else if (c < 0) {
            hi = std::max(mid - 1, lo);
        } else {
            return mid;
        }
    }
}

}  // namespace

ParsedSortText flParseSortText(std::string_view sortText) {
    sortText = cText(sortText);
    ParsedSortText spec;
    size_t cursor = 0;
    auto next = [&]() {
        std::string_view v;
        if (!flNextField(sortText, cursor, ";", v)) v = {};
        return flAtoi(v);
    };
    spec.formId = next();
    const int32_t k = next();
    const int32_t keys = std::clamp(k, 0, kMaxSortKeys);
    for (int32_t j = 0; j < keys; ++j) {
        SortKey key;
        key.fieldId = next();
        key.kind = next();
        key.descending = next() != 0;
        spec.keys.push_back(key);
    }
    return spec;
}

namespace {

// A double as an unsigned integer of the same order (-0 and +0 alike; the
// engine's numbers are never NaN).
uint64_t orderedBits(double d) {
    if (d == 0.0) d = 0.0;
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return (u & 0x8000000000000000ULL) ? ~u : (u | 0x8000000000000000ULL);
}

std::vector<SortKey> firstKeys(std::vector<SortKey> keys) {
    if (keys.size() > static_cast<size_t>(kMaxSortKeys)) keys.resize(kMaxSortKeys);
    return keys;
}

std::vector<int32_t> fieldIdsOf(const std::vector<SortKey>& keys) {
    std::vector<int32_t> ids;
    for (const SortKey& key : keys) ids.push_back(key.fieldId);
    return ids;
}

// Eight key bytes from p as a big-endian integer, the bytes from `have` on
// (when fewer than eight) taken as zero. The arena ends in kItemKeyBytes
// spare bytes, so the load never leaves it.
uint64_t keyWord(const char* p, int64_t have) {
    if (have <= 0) return 0;
    uint64_t v;
    std::memcpy(&v, p, 8);
    v = __builtin_bswap64(v);
    return have >= 8 ? v : v & (~0ULL << (8 * (8 - have)));
}

// Folds the first `take` (1..8) of the eight bytes at p as ASCII lower
// case (A..Z to a..z) into folded, in memory order. Returns false, folding
// nothing, when one of those bytes is zero or above 127.
bool foldAscii8(const char* p, size_t take, uint64_t& folded) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    uint64_t x;
    std::memcpy(&x, p, 8);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    const uint64_t used = take >= 8 ? ~0ULL : (1ULL << (8 * take)) - 1;  // byte i at bits 8i..
    // A zero byte (exact for the lowest one, which is all that matters: a
    // borrow only reaches the bytes above it) or a byte above 127.
    if ((((x - kOnes) & ~x) | x) & kHighs & used) return false;
    const uint64_t low = x & ~kHighs;  // bytes past take may be anything
    const uint64_t atLeastA = (low + 0x3F3F3F3F3F3F3F3FULL) & kHighs;
    const uint64_t aboveZ = (low + 0x2525252525252525ULL) & kHighs;
    x |= (atLeastA & ~aboveZ) >> 2;  // 0x80 >> 2 = 0x20: upper to lower case
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    folded = x;
    return true;
}

#if defined(__SSE2__)
// Folds the first `take` (1..16) of the sixteen bytes at p as ASCII lower
// case (A..Z to a..z), XORed with flip, into the sixteen bytes at out (the
// bytes past take are left to be overwritten or never read). Returns false,
// writing nothing, when one of those bytes is zero or above 127.
bool foldAscii16(const char* p, size_t take, unsigned char flip, unsigned char* out) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned used = take >= 16 ? 0xFFFFu : (1u << take) - 1;
    const unsigned zero = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(x));
    if ((zero | high) & used) return false;
    // The bytes past take may be anything: they are folded as well, and not
    // kept.
    const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('A' - 1)),
                                        _mm_cmplt_epi8(x, _mm_set1_epi8('Z' + 1)));
    __m128i folded = _mm_or_si128(x, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
    folded = _mm_xor_si128(folded, _mm_set1_epi8(static_cast<char>(flip)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), folded);
    return true;
}
#endif

}  // namespace

SortKeyTable::SortKeyTable(std::vector<SortKey> keys, int codePage, size_t expectedRecords)
    : keys_(firstKeys(std::move(keys))), lower_(cp::lowerTable(codePage)), fields_(fieldIdsOf(keys_)) {
    asciiFold_ = true;
    for (int b = 0; b < 128; ++b)
        asciiFold_ = asciiFold_ && lower_[b] == ((b >= 'A' && b <= 'Z') ? b + 32 : b);
    ends_ = ScratchBlock((expectedRecords + 1) * sizeof(uint64_t));
    ends_.as<uint64_t>()[0] = 0;
    endCount_ = 1;
    arena_ = ScratchBlock(expectedRecords * keys_.size() * 12 + kItemKeyBytes);
}

std::vector<int32_t> SortKeyTable::keyFieldIds() const { return fieldIdsOf(keys_); }

void SortKeyTable::addRecord(const RecordView* rec) {
    if (!rec) {
        KeyBytes raw[kMaxSortKeys];
        for (KeyBytes& b : raw) b = {nullptr, 0, nullptr};
        addBytes(raw, KnownNumbers{});
        return;
    }
    fields_.locate(*rec);
    addLocated(fields_, KnownNumbers{});
}

void SortKeyTable::addBytes(const KeyBytes* raw, const KnownNumbers& known) {
    // The fields' bytes before the cut at a zero byte: the number reader
    // stops there by itself, and the texts are cut while they are folded.
    const size_t keyCount = keys_.size();
    size_t most = 0;
    for (size_t j = 0; j < keyCount; ++j) most += keys_[j].kind == 1 ? 8 : raw[j].size + 1;
    // used_ bytes are taken; kItemKeyBytes spare ones always follow them.
    if (arena_.size() < used_ + most + kItemKeyBytes) [[unlikely]] {
        ScratchBlock grown(std::max(arena_.size() * 2, used_ + most + kItemKeyBytes + 4096));
        if (used_ > 0) std::memcpy(grown.as<char>(), arena_.as<char>(), used_);
        arena_ = std::move(grown);
    }
    if (ends_.size() < (endCount_ + 1) * sizeof(uint64_t)) [[unlikely]] {
        ScratchBlock grown(ends_.size() * 2);
        std::memcpy(grown.as<uint64_t>(), ends_.as<uint64_t>(), endCount_ * sizeof(uint64_t));
        ends_ = std::move(grown);
    }
    unsigned char* const start = reinterpret_cast<unsigned char*>(arena_.as<char>() + used_);
    unsigned char* out = start;
    for (size_t j = 0; j < keyCount; ++j) {
        const SortKey& key = keys_[j];
        if (key.kind == 1) {
            const double number = (known.mask >> j) & 1u ? known.value[j] : flFieldNumber(raw[j].data, raw[j].size);
            uint64_t v = orderedBits(number);
            if (key.descending) v = ~v;
            v = __builtin_bswap64(v);
            std::memcpy(out, &v, 8);
            out += 8;
            continue;
        }
        const unsigned char flip = key.descending ? 0xFF : 0x00;
        const char* p = raw[j].data;
        size_t left = raw[j].size;
        // Sixteen, then eight bytes at a time while the record holds as many
        // from p on, and they (or the field's bytes among them) are ASCII
        // without a zero.
        if (asciiFold_ && raw[j].limit) {
            const char* const limit = raw[j].limit;
#if defined(__SSE2__)
            while (left > 0 && limit - p >= 16) {
                const size_t take = std::min<size_t>(left, 16);
                if (!foldAscii16(p, take, flip, out)) break;
                out += take;
                p += take;
                left -= take;
            }
#endif
            const uint64_t flipWord = flip ? ~0ULL : 0ULL;
            while (left > 0 && limit - p >= 8) {
                const size_t take = std::min<size_t>(left, 8);
                uint64_t folded;
                if (!foldAscii8(p, take, folded)) break;
                folded ^= flipWord;
                std::memcpy(out, &folded, 8);  // bytes past take are overwritten or never read
                out += take;
                p += take;
                left -= take;
            }
        }
        for (; left > 0; --left, ++p) {
            if (*p == 0) break;
            *out++ = lower_[static_cast<unsigned char>(*p)] ^ flip;
        }
        *out++ = flip;
    }
    const auto length = static_cast<size_t>(out - start);
    // The bytes all records' keys begin with: those of the first record, cut
    // where a later one differs.
    if (endCount_ == 1) {
        common_ = length;
    } else if (common_ > 0) {
        const unsigned char* const first = reinterpret_cast<const unsigned char*>(arena_.as<char>());
        const size_t limit = std::min(common_, length);
        size_t same = 0;
        while (same < limit && first[same] == start[same]) ++same;
        common_ = same;
    }
    used_ += length;
    ends_.as<uint64_t>()[endCount_++] = used_;
}

int SortKeyTable::compare(int32_t i, int32_t m) const {
    const std::string_view a = encoded(i);
    const std::string_view b = encoded(m);
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

namespace {

// Turns order[0..n-1], the records in key order, into the order of the
// binary insertion (flSortIndex): the runs of equal records are put in the
// order their insertions leave them. sameAsBefore(k) tells whether the
// records at positions k - 1 and k have equal keys.
template <class Same>
void replayTies(int32_t* order, int32_t n, Same&& sameAsBefore) {
    const auto count = static_cast<size_t>(n);
    // Runs of equal records (ties) in key order: their first sorted
    // positions and sizes. Without ties the insertion order is the key order.
    std::vector<int32_t> tiedStart, tiedSize;
    for (int32_t begin = 0; begin < n;) {
        int32_t end = begin + 1;
        while (end < n && sameAsBefore(end)) ++end;
        if (end - begin > 1) {
            tiedStart.push_back(begin);
            tiedSize.push_back(end - begin);
        }
        begin = end;
    }
    const auto tiedRuns = static_cast<int32_t>(tiedStart.size());
    if (tiedRuns == 0) return;

    // Every record's tag: 2t + 1 for a record of tied run t, else 2b, b the
    // number of tied runs before its key.
    const ScratchBlock tagBlock(count * sizeof(int32_t));
    int32_t* const tag = tagBlock.as<int32_t>();
    for (int32_t t = 0, k = 0; k < n; ++k) {
        if (t < tiedRuns && k == tiedStart[static_cast<size_t>(t)] + tiedSize[static_cast<size_t>(t)]) ++t;
        const bool tied = t < tiedRuns && k >= tiedStart[static_cast<size_t>(t)];
        tag[static_cast<size_t>(order[k])] = tied ? 2 * t + 1 : 2 * t;
    }
    // The records of every tied run in record order (members, from
    // memberStart[t] on), and the insertion point of each among the records
    // before it, relative to the first of its equals there (relOf). Where
    // the binary insertion puts a record depends on how many earlier records
    // have smaller keys: counted per slot, slot b for the records after b
    // tied runs that are not tied, slot t + 1 for those of tied run t, so
    // that the records before tied run t are those of slots 0..t.
    std::vector<int32_t> memberStart(static_cast<size_t>(tiedRuns) + 1, 0);
    for (int32_t t = 0; t < tiedRuns; ++t)
        memberStart[static_cast<size_t>(t) + 1] = memberStart[static_cast<size_t>(t)] + tiedSize[static_cast<size_t>(t)];
    const auto memberCount = static_cast<size_t>(memberStart.back());
    const ScratchBlock memberBlock(memberCount * sizeof(int32_t));
    const ScratchBlock relBlock(memberCount * sizeof(int32_t));
    int32_t* const members = memberBlock.as<int32_t>();
    int32_t* const relOf = relBlock.as<int32_t>();
    std::vector<int32_t> fill(memberStart.begin(), memberStart.end() - 1);
    GroupedCounts slots(static_cast<size_t>(tiedRuns) + 1);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t v = tag[static_cast<size_t>(i)];
        if ((v & 1) == 0) {
            slots.add(static_cast<size_t>(v >> 1));
            continue;
        }
        const auto t = static_cast<size_t>(v >> 1);
        const int32_t seen = fill[t] - memberStart[t];
        int32_t rel = 0;
        if (seen > 0) {
            const int32_t less = slots.prefix(t + 1);
            rel = insertionPoint(less, seen, i) - less;
        }
        members[static_cast<size_t>(fill[t])] = i;
        relOf[static_cast<size_t>(fill[t])] = rel;
        ++fill[t];
        slots.add(t + 1);
    }
    // Replay the insertions of every tied run backwards: the last record
    // sits at its point; every earlier one at its point among the places
    // left free.
    CountTree freeSlots;
    for (int32_t t = 0; t < tiedRuns; ++t) {
        const int32_t begin = tiedStart[static_cast<size_t>(t)];
        const int32_t size = tiedSize[static_cast<size_t>(t)];
        const int32_t first = memberStart[static_cast<size_t>(t)];
        freeSlots.fill(static_cast<size_t>(size));
        for (int32_t k = size - 1; k >= 0; --k) {
            const auto at = static_cast<size_t>(first + k);
            const size_t slot = freeSlots.kth(relOf[at]);
            order[static_cast<size_t>(begin) + slot] = members[at];
            freeSlots.add(slot, -1);
        }
    }
}

}  // namespace

namespace {

// Fills order[0..n-1] (n = keys.size(), at least 1) with the records in key
// order (equal ones in any order), then calls then(sameAsBefore), where
// sameAsBefore(k) tells whether the records at positions k - 1 and k have
// equal keys.
template <class Then>
void sortByKeys(const SortKeyTable& keys, int32_t* order, Then&& then) {
    const int32_t n = keys.size();
    // Sort once over items holding kItemKeyBytes key bytes of their record
    // as integers: they decide every comparison but those of
    // records agreeing in all of them. As no record's key bytes are a proper
    // prefix of another's, two records that agree there and of which one
    // has no more key bytes are equal.
    using Item = KeyItem;
    // Bytes every record's keys begin with (a text key's common start, as
    // "cat" of "Cat01".."Cat20") decide nothing: the items hold the bytes
    // after them.
    const size_t common = keys.commonPrefix();
    // Every item is written before it is read.
    const auto count = static_cast<size_t>(n);
    const ScratchBlock itemBlock(count * sizeof(Item));
    Item* const items = itemBlock.as<Item>();
    // The bits in which the items differ, gathered as they are written.
    VaryingBits varying;
    for (int32_t i = 0; i < n; ++i) {
        const std::string_view e = keys.encoded(i).substr(common);
        const auto len = static_cast<int64_t>(e.size());
        Item& it = items[static_cast<size_t>(i)];
        it = {keyWord(e.data(), len), keyWord(e.data() + 8, len - 8), keyWord(e.data() + 16, len - 16), i,
              static_cast<uint32_t>(e.size())};
        varying.m0 |= it.w0 ^ items[0].w0;
        varying.m1 |= it.w1 ^ items[0].w1;
        varying.m2 |= it.w2 ^ items[0].w2;
    }
    // Three-way comparison of two items.
    auto order3 = [&](const Item& a, const Item& b) {
        if (a.w0 != b.w0) return a.w0 < b.w0 ? -1 : 1;
        if (a.w1 != b.w1) return a.w1 < b.w1 ? -1 : 1;
        if (a.w2 != b.w2) return a.w2 < b.w2 ? -1 : 1;
        if (a.length <= kItemKeyBytes || b.length <= kItemKeyBytes) return 0;
        const size_t skip = common + kItemKeyBytes;
        const int r = keys.encoded(a.index).substr(skip).compare(keys.encoded(b.index).substr(skip));
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    };
    // The items ordered by their packed varying bits, then in full where
    // those are equal; order[k] is the record at position k.
    const ScratchBlock pairBlock(count * sizeof(KeyPair));
    bool wholeKeys = false;
    {
        // Handed back before the passes below take their own.
        const ScratchBlock scratch(count * sizeof(KeyPair));
        const KeyPair* sorted =
            sortItemPairs(items, count, varying, pairBlock.as<KeyPair>(), scratch.as<KeyPair>(), wholeKeys,
                          [&](const Item& a, const Item& b) { return order3(a, b) < 0; });
        if (sorted != pairBlock.as<KeyPair>()) std::copy(sorted, sorted + count, pairBlock.as<KeyPair>());
    }
    const KeyPair* const sorted = pairBlock.as<KeyPair>();
    // An item's position is its record.
    for (int32_t k = 0; k < n; ++k) order[k] = static_cast<int32_t>(sorted[k].at);
    // Whether the records at sorted positions k - 1 and k have equal keys:
    // different packed keys differ; equal ones that hold every varying bit
    // are equal unless both records have more key bytes than the items.
    auto sameAsBefore = [&](int32_t k) {
        const KeyPair& a = sorted[static_cast<size_t>(k) - 1];
        const KeyPair& b = sorted[static_cast<size_t>(k)];
        if (a.key != b.key) return false;
        if (wholeKeys && (a.length <= kItemKeyBytes || b.length <= kItemKeyBytes)) return true;
        return order3(items[a.at], items[b.at]) == 0;
    };

    then(sameAsBefore);
}

}  // namespace

void flSortIndex(const SortKeyTable& keys, int32_t* order) {
    const int32_t n = keys.size();
    if (n <= 0) return;
    sortByKeys(keys, order, [&](const auto& sameAsBefore) { replayTies(order, n, sameAsBefore); });
}

int32_t flKeyRanks(const SortKeyTable& keys, int32_t* rank) {
    const int32_t n = keys.size();
    if (n <= 0) return 0;
    const ScratchBlock orderBlock(static_cast<size_t>(n) * sizeof(int32_t));
    int32_t* const order = orderBlock.as<int32_t>();
    int32_t next = 0;
    sortByKeys(keys, order, [&](const auto& sameAsBefore) {
        for (int32_t k = 0; k < n; ++k) {
            if (k > 0 && !sameAsBefore(k)) ++next;
            rank[order[k]] = next;
        }
    });
    return next + 1;
}

void flSortIndexByRank(const int32_t* rank, int32_t n, int32_t rankCount, int32_t* order) {
    if (n <= 0) return;
    // A counting sort by rank, then the ties replayed.
    const auto ranks = static_cast<size_t>(rankCount);
    const ScratchBlock startBlock((ranks + 1) * sizeof(int32_t));
    int32_t* const start = startBlock.as<int32_t>();
    std::fill(start, start + ranks + 1, 0);
    for (int32_t i = 0; i < n; ++i) ++start[rank[i] + 1];
    for (size_t r = 0; r < ranks; ++r) start[r + 1] += start[r];
    for (int32_t i = 0; i < n; ++i) order[start[rank[i]]++] = i;
    replayTies(order, n, [&](int32_t k) { return rank[order[k - 1]] == rank[order[k]]; });
}

// How many records ahead of the one being read the source is told of.
constexpr int32_t kSortReadAhead = 8;

// Lists at least this long are read in the order of their ids, not in the
// list's order: ids grow as records are made, so their records lie in the
// file about in id order, and a list in another order (one sorted before)
// read as it stands jumps across the whole file for every record. The keys
// so read are ranked and the ranks put back in the list's order, which
// gives the permutation the list's own order gives (flSortIndexByRank).
constexpr int32_t kSortInFileOrderFrom = 4096;

std::vector<int32_t> flIdReadOrder(const int32_t* ids, size_t n, std::vector<int32_t>* idsInOrder) {
    std::vector<int32_t> order(n);
    bool inOrder = true;
    for (size_t i = 1; i < n && inOrder; ++i) inOrder = ids[i - 1] <= ids[i];
    if (inOrder) {
        std::iota(order.begin(), order.end(), 0);
        if (idsInOrder) idsInOrder->assign(ids, ids + n);
        return order;
    }
    // A stable sort of the places by id in two passes of 16 bits each (the
    // id made unsigned in its order): equal ids keep their places' order.
    std::vector<uint32_t> key(n), keyTmp(n);
    std::vector<int32_t> tmp(n);
    for (size_t i = 0; i < n; ++i) {
        key[i] = static_cast<uint32_t>(ids[i]) ^ 0x80000000u;
        order[i] = static_cast<int32_t>(i);
    }
    std::vector<uint32_t> counts(size_t{1} << 16);
    for (const int shift : {0, 16}) {
        std::fill(counts.begin(), counts.end(), 0u);
        for (size_t i = 0; i < n; ++i) ++counts[(key[i] >> shift) & 0xffffu];
        uint32_t sum = 0;
        for (uint32_t& c : counts) {
            const uint32_t here = c;
            c = sum;
            sum += here;
        }
        for (size_t i = 0; i < n; ++i) {
            const uint32_t at = counts[(key[i] >> shift) & 0xffffu]++;
            keyTmp[at] = key[i];
            tmp[at] = order[i];
        }
        key.swap(keyTmp);
        order.swap(tmp);
    }
    if (idsInOrder) {
        // The sorted keys are the ids (made signed again).
        idsInOrder->resize(n);
        for (size_t i = 0; i < n; ++i) (*idsInOrder)[i] = static_cast<int32_t>(key[i] ^ 0x80000000u);
    }
    return order;
}

void flSortRecs(ElementSource& source, std::string_view sortText, const int32_t* ids,
                int32_t count, int32_t* order, const EngineOptions& options) {
    if (count <= 0) return;
    ParsedSortText spec = flParseSortText(sortText);
    if (spec.keys.empty()) {
        for (int32_t i = 0; i < count; ++i) order[i] = i;
        return;
    }
    const auto identity = [&] {
        for (int32_t i = 0; i < count; ++i) order[i] = i;
    };
    // The list's places in the order their records are read.
    const bool byId = count >= kSortInFileOrderFrom;
    std::vector<int32_t> readOrder, readIds;
    if (byId) readOrder = flIdReadOrder(ids, static_cast<size_t>(count), &readIds);
    const int32_t* idsRead = byId ? readIds.data() : ids;
    SortKeyTable table(std::move(spec.keys), options.codePage, static_cast<size_t>(count));
    std::string scratch;
    source.passBegins(static_cast<size_t>(count));
    for (int32_t r = 0; r < count; ++r) {
        if ((r & 4095) == 0 && flRunsStopped()) {
            identity();
            return;
        }
        if (r + kSortReadAhead < count) source.prefetchRecord(idsRead[r + kSortReadAhead]);
        std::string_view content;
        RecordView rec;
        const bool ok = source.readRecordContent(idsRead[r], scratch, content) && rec.parse(content);
        table.addRecord(ok ? &rec : nullptr);
    }
    if (!byId) {
        flSortIndex(table, order);
        return;
    }
    std::vector<int32_t> readRank(static_cast<size_t>(count)), rank(static_cast<size_t>(count));
    const int32_t rankCount = flKeyRanks(table, readRank.data());
    for (int32_t r = 0; r < count; ++r) rank[static_cast<size_t>(readOrder[static_cast<size_t>(r)])] = readRank[static_cast<size_t>(r)];
    flSortIndexByRank(rank.data(), count, rankCount, order);
}

}  // namespace strovane
