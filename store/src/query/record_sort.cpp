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

SortSpecText flParseSortText(std::string_view sortText) {
    sortText = cText(sortText);
    SortSpecText spec;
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
    cells_.reserve(expectedRecords * keys_.size());
}

void SortKeyTable::addRecord(const RecordView* rec) {
    for (const SortKey& key : keys_) {
        std::string_view text = rec ? rec->flRecFieldText(key.fieldId) : std::string_view{};
        Cell cell{0.0, arena_.size(), 0};
        if (key.kind == 1) {
            cell.number = flAtof(text);
        } else {
            cell.length = text.size();
            arena_.resize(arena_.size() + text.size());
            char* out = arena_.data() + cell.offset;
            for (size_t i = 0; i < text.size(); ++i)
                out[i] = static_cast<char>(lower_[static_cast<unsigned char>(text[i])]);
        }
        cells_.push_back(cell);
    }
    ++count_;
}

int SortKeyTable::compare(int32_t i, int32_t m) const {
    const size_t k = keys_.size();
    const Cell* a = cells_.data() + static_cast<size_t>(i) * k;
    const Cell* b = cells_.data() + static_cast<size_t>(m) * k;
    for (size_t j = 0; j < k; ++j) {
        int c = 0;
        if (keys_[j].kind == 1) {
            c = a[j].number > b[j].number ? 1 : (a[j].number < b[j].number ? -1 : 0);
        } else {
            const size_t n = std::min(a[j].length, b[j].length);
            int r = n ? std::memcmp(arena_.data() + a[j].offset, arena_.data() + b[j].offset, n) : 0;
            if (r == 0 && a[j].length != b[j].length) r = a[j].length < b[j].length ? -1 : 1;
            c = r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        if (c != 0) return keys_[j].descending ? -c : c;
    }
    return 0;
}

void flSortIndex(const SortKeyTable& keys, int32_t* order) {
    const int32_t n = keys.size();
    if (n <= 0) return;
    // Classes of equal keys, numbered in key order.
    std::vector<int32_t> byKey(static_cast<size_t>(n));
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(),
              [&](int32_t a, int32_t b) { return keys.compare(a, b) < 0; });
    std::vector<int32_t> cls(static_cast<size_t>(n));
    int32_t classes = 0;
    cls[static_cast<size_t>(byKey[0])] = 0;
    for (int32_t k = 1; k < n; ++k) {
        if (keys.compare(byKey[static_cast<size_t>(k - 1)], byKey[static_cast<size_t>(k)]) != 0)
            ++classes;
        cls[static_cast<size_t>(byKey[static_cast<size_t>(k)])] = classes;
    }
    ++classes;
    byKey.clear();
    byKey.shrink_to_fit();

    // Insertion point of every record among the records before it.
    std::vector<int32_t> pos(static_cast<size_t>(n), 0);
    std::vector<int32_t> seen(static_cast<size_t>(classes), 0);
    CountTree perClass(static_cast<size_t>(classes), false);
    perClass.add(static_cast<size_t>(cls[0]), 1);
    seen[static_cast<size_t>(cls[0])] = 1;
    for (int32_t i = 1; i < n; ++i) {
        const size_t c = static_cast<size_t>(cls[static_cast<size_t>(i)]);
        pos[static_cast<size_t>(i)] = insertionPoint(perClass.prefix(c), seen[c], i);
        perClass.add(c, 1);
        ++seen[c];
    }

    // Replay the insertions backwards: the last record sits at its insertion
    // point; every earlier one at its point among the slots left free.
    CountTree freeSlots(static_cast<size_t>(n), true);
    for (int32_t i = n - 1; i >= 0; --i) {
        const size_t slot = freeSlots.kth(pos[static_cast<size_t>(i)]);
        order[slot] = i;
        freeSlots.add(slot, -1);
    }
}

void flSortRecs(ElementSource& source, std::string_view sortText, const int32_t* ids,
                int32_t count, int32_t* order, const EngineOptions& options) {
    if (count <= 0) return;
    SortSpecText spec = flParseSortText(sortText);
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
