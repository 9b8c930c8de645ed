// The record sort and its insertion order.
#include "record_sort.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "codepages.h"
#include "text_values.h"

namespace strovane {

namespace {

// Counting tree over 0..n-1 (Fenwick): prefix sums and the k-th set slot.
class CountTree {
public:
    explicit CountTree(size_t n, bool filled) : tree_(n + 1, 0) {
        if (filled) {
            for (size_t i = 1; i <= n; ++i) {
                tree_[i] += 1;
                size_t parent = i + (i & (~i + 1));
                if (parent <= n) tree_[parent] += tree_[i];
            }
        }
    }
    void add(size_t at, int32_t delta) {
        for (size_t i = at + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
    }
    // Sum of slots 0..at-1.
    int32_t prefix(size_t at) const {
        int32_t s = 0;
        for (size_t i = at; i > 0; i -= i & (~i + 1)) s += tree_[i];
        return s;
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

SortKeyTable::SortKeyTable(std::vector<SortKey> keys, int codePage, size_t expectedRecords)
    : keys_(std::move(keys)), lower_(cp::lowerTable(codePage)) {
    if (keys_.size() > static_cast<size_t>(kMaxSortKeys)) keys_.resize(kMaxSortKeys);
    for (const SortKey& key : keys_) {
        slot_.push_back(width_);
        width_ += key.kind == 1 ? 1 : 2;
    }
    words_.reserve(expectedRecords * width_);
    longMask_.reserve(expectedRecords);
    longFirst_.reserve(expectedRecords);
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

// The first eight bytes of a text, big-endian, padded with zero bytes (texts
// hold no zero byte, so the padding sorts a shorter text first).
uint64_t textPrefix(const unsigned char* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v = (v << 8) | (i < n ? p[i] : 0u);
    return v;
}

}  // namespace

void SortKeyTable::addRecord(const RecordView* rec) {
    uint16_t longMask = 0;
    longFirst_.push_back(longTexts_.size());
    for (size_t j = 0; j < keys_.size(); ++j) {
        const SortKey& key = keys_[j];
        std::string_view text = rec ? rec->flRecFieldText(key.fieldId) : std::string_view{};
        if (key.kind == 1) {
            words_.push_back(orderedBits(flAtof(text)));
            continue;
        }
        unsigned char head[16];
        const size_t n = std::min<size_t>(text.size(), 16);
        for (size_t i = 0; i < n; ++i) head[i] = lower_[static_cast<unsigned char>(text[i])];
        words_.push_back(textPrefix(head, std::min<size_t>(n, 8)));
        words_.push_back(n > 8 ? textPrefix(head + 8, n - 8) : 0);
        if (text.size() > 16) {
            longMask = static_cast<uint16_t>(longMask | (1u << j));
            const uint64_t rest = text.size() - 16;
            const size_t at = arena_.size();
            if (arena_.capacity() < at + 8 + rest)
                arena_.reserve(std::max(arena_.capacity() * 2, at + 8 + rest + 4096));
            arena_.resize(at + 8 + rest);
            std::memcpy(arena_.data() + at, &rest, 8);
            auto* out = reinterpret_cast<unsigned char*>(arena_.data() + at + 8);
            for (size_t i = 0; i < rest; ++i) out[i] = lower_[static_cast<unsigned char>(text[16 + i])];
            longTexts_.push_back(at);
        }
    }
    longMask_.push_back(longMask);
    ++count_;
}

std::string_view SortKeyTable::remainder(int32_t record, size_t j) const {
    const unsigned mask = longMask_[static_cast<size_t>(record)];
    if (!((mask >> j) & 1u)) return {};
    const size_t before = static_cast<size_t>(__builtin_popcount(mask & ((1u << j) - 1u)));
    const uint64_t at = longTexts_[longFirst_[static_cast<size_t>(record)] + before];
    uint64_t length;
    std::memcpy(&length, arena_.data() + at, 8);
    return {arena_.data() + at + 8, static_cast<size_t>(length)};
}

int SortKeyTable::compare(int32_t i, int32_t m) const {
    const uint64_t* a = words_.data() + static_cast<size_t>(i) * width_;
    const uint64_t* b = words_.data() + static_cast<size_t>(m) * width_;
    for (size_t j = 0; j < keys_.size(); ++j) {
        const size_t s = slot_[j];
        int c = 0;
        if (a[s] != b[s]) {
            c = a[s] < b[s] ? -1 : 1;
        } else if (keys_[j].kind != 1) {
            if (a[s + 1] != b[s + 1]) {
                c = a[s + 1] < b[s + 1] ? -1 : 1;
            } else if (((static_cast<unsigned>(longMask_[static_cast<size_t>(i)]) |
                         longMask_[static_cast<size_t>(m)]) >> j) & 1u) {
                // Equal first sixteen bytes: the rest of the texts decide.
                const std::string_view ra = remainder(i, j);
                const std::string_view rb = remainder(m, j);
                const size_t n = std::min(ra.size(), rb.size());
                int r = n ? std::memcmp(ra.data(), rb.data(), n) : 0;
                if (r == 0 && ra.size() != rb.size()) r = ra.size() < rb.size() ? -1 : 1;
                c = r < 0 ? -1 : (r > 0 ? 1 : 0);
            }
        }
        if (c != 0) return keys_[j].descending ? -c : c;
    }
    return 0;
}

uint64_t SortKeyTable::leadKey(int32_t i, int j) const {
    if (j >= static_cast<int>(keys_.size())) return 0;
    const uint64_t p = words_[static_cast<size_t>(i) * width_ + slot_[static_cast<size_t>(j)]];
    return keys_[static_cast<size_t>(j)].descending ? ~p : p;
}

bool SortKeyTable::leadExact(int32_t i) const {
    return keys_.empty() || keys_[0].kind == 1 || words_[static_cast<size_t>(i) * width_ + 1] == 0;
}

void flSortIndex(const SortKeyTable& keys, int32_t* order) {
    const int32_t n = keys.size();
    if (n <= 0) return;
    // Sort once; the prefixes of the first two keys decide most comparisons
    // in place (the second only where the first key is known to be equal:
    // prefixes equal and neither text longer than the prefix).
    struct Item {
        uint64_t lead;
        uint64_t second;
        int32_t index;
        bool exact;
    };
    std::vector<Item> items(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        items[static_cast<size_t>(i)] = {keys.leadKey(i, 0), keys.leadKey(i, 1), i, keys.leadExact(i)};
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.lead != b.lead) return a.lead < b.lead;
        if (a.exact && b.exact && a.second != b.second) return a.second < b.second;
        return keys.compare(a.index, b.index) < 0;
    });

    // Classes of equal keys, numbered in key order; runs of equal records
    // (ties) in record order.
    std::vector<int32_t> cls(static_cast<size_t>(n));
    std::vector<int32_t> runStart;  // item position of every class
    int32_t classes = 0;
    bool anyTie = false;
    for (int32_t k = 0; k < n; ++k) {
        const Item& it = items[static_cast<size_t>(k)];
        if (k == 0 || it.lead != items[static_cast<size_t>(k - 1)].lead ||
            keys.compare(items[static_cast<size_t>(k - 1)].index, it.index) != 0) {
            runStart.push_back(k);
            ++classes;
        } else {
            anyTie = true;
        }
        cls[static_cast<size_t>(it.index)] = classes - 1;
    }
    runStart.push_back(n);
    // Without ties the insertion order is the key order.
    if (anyTie) {
        // The insertion point of every tied record among the records before
        // it, relative to the first of its equals there.
        std::vector<int32_t> rel(static_cast<size_t>(n), 0);
        std::vector<int32_t> seen(static_cast<size_t>(classes), 0);
        CountTree perClass(static_cast<size_t>(classes), false);
        for (int32_t i = 0; i < n; ++i) {
            const auto c = static_cast<size_t>(cls[static_cast<size_t>(i)]);
            const bool tied = runStart[c + 1] - runStart[c] > 1;
            if (tied && seen[c] > 0) {
                const int32_t less = perClass.prefix(c);
                rel[static_cast<size_t>(i)] = insertionPoint(less, seen[c], i) - less;
            }
            perClass.add(c, 1);
            ++seen[c];
        }
        // The records of every run of ties in record order (a counting pass).
        std::vector<int32_t> members(static_cast<size_t>(n));
        std::vector<int32_t> fill(runStart.begin(), runStart.end() - 1);
        for (int32_t i = 0; i < n; ++i) {
            const auto c = static_cast<size_t>(cls[static_cast<size_t>(i)]);
            members[static_cast<size_t>(fill[c]++)] = i;
        }
        // Replay the insertions of every run of ties backwards: the last
        // record sits at its point; every earlier one at its point among the
        // places left free.
        for (int32_t c = 0; c < classes; ++c) {
            const int32_t begin = runStart[static_cast<size_t>(c)];
            const int32_t size = runStart[static_cast<size_t>(c) + 1] - begin;
            if (size < 2) continue;
            CountTree freeSlots(static_cast<size_t>(size), true);
            for (int32_t k = size - 1; k >= 0; --k) {
                const int32_t m = members[static_cast<size_t>(begin + k)];
                const size_t slot = freeSlots.kth(rel[static_cast<size_t>(m)]);
                items[static_cast<size_t>(begin) + slot].index = m;
                freeSlots.add(slot, -1);
            }
        }
    }
    for (int32_t k = 0; k < n; ++k) order[k] = items[static_cast<size_t>(k)].index;
}

void flSortRecs(ElementSource& source, std::string_view sortText, const int32_t* ids,
                int32_t count, int32_t* order, const EngineOptions& options) {
    if (count <= 0) return;
    ParsedSortText spec = flParseSortText(sortText);
    if (spec.keys.empty()) {
        for (int32_t i = 0; i < count; ++i) order[i] = i;
        return;
    }
    SortKeyTable table(std::move(spec.keys), options.codePage, static_cast<size_t>(count));
    std::string scratch;
    for (int32_t r = 0; r < count; ++r) {
        std::string_view content;
        RecordView rec;
        const bool ok = source.readRecordContent(ids[r], scratch, content) && rec.parse(content);
        table.addRecord(ok ? &rec : nullptr);
    }
    flSortIndex(table, order);
}

}  // namespace strovane
