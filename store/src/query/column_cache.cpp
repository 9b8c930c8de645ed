// Folder columns kept between query runs, dropped on any change.
#include "column_cache.h"

#include <algorithm>
#include <type_traits>

#include "text_values.h"

namespace strovane {

// Keeps per-folder field columns in memory so that a later run can read them in place of the
// records. A builder takes records one at a time, appending each field's bytes and end offset to
// its column, and gives up once its byte count passes the bound. Taking the result puts the
// records in folder order if needed, adds the padding and hands over ownership. The cache then
// merges the columns with those already held for the folder and evicts by last use. It must be
// told the current change count before lookups, since lookups do not check it.
FieldColumn* FolderColumns::field(int32_t fieldId) {
    for (FieldColumn& column : fields)
        if (column.fieldId == fieldId) return &column;
    return nullptr;
}

// The pointer returned points into the vector, so it holds only until the next findRanks or
// keepRanks, either of which may move entries.
const SortRanks* FolderColumns::findRanks(const std::vector<int32_t>& keys, int codePage) {
    for (size_t k = 0; k < ranks.size(); ++k) {
        if (ranks[k].keys != keys || ranks[k].codePage != codePage) continue;
        // Moves the hit to the end and closes the gap, so the front stays the least recently used:
        // with A B C D, a hit on B gives A C D B.
        std::rotate(ranks.begin() + static_cast<std::ptrdiff_t>(k), ranks.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                    ranks.end());
        return &ranks.back();
    }
    return nullptr;
}

const SortRanks& FolderColumns::keepRanks(SortRanks kept) {
    if (ranks.size() >= kMaxRanks) ranks.erase(ranks.begin());
    ranks.push_back(std::move(kept));
    return ranks.back();
}

void FolderColumns::readNumbers(FieldColumn& column) const {
    // Empty numbers mean "not read yet", so a second call costs nothing.
    if (!column.numbers.empty() || ids.empty()) return;
    column.numbers.resize(ids.size());
    for (size_t r = 0; r < ids.size(); ++r) {
        const std::string_view b = column.at(r);
        column.numbers[r] = flFieldNumber(b.data(), b.size());
    }
}

size_t FolderColumns::bytes() const {
    // Counts capacity rather than size, because reserved room takes up memory too.
    size_t n = sizeof(FolderColumns) + ids.capacity() * sizeof(int32_t) + readable.capacity() +
               forms.capacity() * sizeof(int32_t);
    for (const FieldColumn& column : fields)
        n += sizeof(FieldColumn) + column.ends.capacity() * sizeof(uint32_t) + column.bytes.capacity() +
             column.numbers.capacity() * sizeof(double);
    for (const SortRanks& r : ranks)
        n += sizeof(SortRanks) + r.keys.capacity() * sizeof(int32_t) + r.rank.capacity() * sizeof(int32_t);
    return n;
}

ColumnBuilder::ColumnBuilder(int32_t folderId, const std::vector<int32_t>& fieldIds, size_t records,
                             size_t byteBound)
    : bound_(byteBound) {
    columns_.folderId = folderId;
    // (Within the bound: a list longer than it allows stops the building at
    // the bound anyway.)
    const size_t expected = std::min(records, byteBound / 16);
    columns_.ids.reserve(expected);
    columns_.readable.reserve(expected);
    columns_.forms.reserve(expected);
    for (size_t k = 0; k < fieldIds.size(); ++k) {
        // A repeated id gets no second column, and slotOf_ remembers where each id first stood:
        // ids 7, 7, 9 give two columns with slots 0 and 2.
        if (columns_.field(fieldIds[k])) continue;
        FieldColumn& column = columns_.fields.emplace_back();
        column.fieldId = fieldIds[k];
        column.ends.reserve(expected + 1);
        column.ends.push_back(0);
        column.bytes.reserve(expected * 8 + kColumnPad);
        slotOf_.push_back(k);
    }
}

void ColumnBuilder::begin(int32_t id, uint8_t readable, int32_t form) {
    bytes_ += sizeof(int32_t) * 2 + 1;
    columns_.ids.push_back(id);
    columns_.readable.push_back(readable);
    columns_.forms.push_back(form);
}

void ColumnBuilder::addUnread(int32_t id) {
    if (!building_) return;
    begin(id, 0, 0);
    // Repeating the last end gives the record an empty range in each column, which keeps the
    // record indexes aligned.
    for (FieldColumn& column : columns_.fields) column.ends.push_back(column.ends.back());
    bytes_ += columns_.fields.size() * sizeof(uint32_t);
    if (bytes_ > bound_) stop();
}

void ColumnBuilder::stop() {
    building_ = false;
    // Frees what was gathered so far; with building_ false, later adds return at once and take()
    // gives null.
    columns_ = FolderColumns{};
}

// Inverts placeOf first, then copies: placeOf 2, 0, 1 gives added 1, 2, 0, so the folder's first
// record is the second one added.
bool ColumnBuilder::putInListOrder(const std::vector<int32_t>& placeOf) {
    FolderColumns& c = columns_;
    const size_t n = c.ids.size();
    if (placeOf.size() != n) return false;
    // added[r]: which record added is the folder's r-th.
    constexpr size_t kNone = ~size_t(0);
    std::vector<size_t> added(n, kNone);
    for (size_t k = 0; k < n; ++k) {
        const auto r = static_cast<size_t>(placeOf[k]);
        // n values that are all in range and all different must fill every place, so no kNone is
        // left to index with below.
        if (placeOf[k] < 0 || r >= n || added[r] != kNone) return false;
        added[r] = k;
    }
    const auto reorder = [&](auto& values) {
        std::remove_reference_t<decltype(values)> listed(n);
        for (size_t r = 0; r < n; ++r) listed[r] = values[added[r]];
        values.swap(listed);
    };
    reorder(c.ids);
    reorder(c.readable);
    reorder(c.forms);
    for (FieldColumn& column : c.fields) {
        // Records differ in length, so the bytes are appended afresh and the ends recomputed from
        // the growing size.
        FieldColumn listed;
        listed.fieldId = column.fieldId;
        listed.ends.reserve(n + 1);
        listed.ends.push_back(0);
        listed.bytes.reserve(column.bytes.size() + kColumnPad);
        for (size_t r = 0; r < n; ++r) {
            listed.bytes.append(column.at(added[r]));
            listed.ends.push_back(static_cast<uint32_t>(listed.bytes.size()));
        }
        column = std::move(listed);
    }
    return true;
}

std::unique_ptr<FolderColumns> ColumnBuilder::take(const std::vector<int32_t>* placeOf) {
    if (!building_) return nullptr;
    if (placeOf && !putInListOrder(*placeOf)) {
        stop();
        return nullptr;
    }
    for (FieldColumn& column : columns_.fields) {
        // Must come after the reordering, which takes its ends from the byte count; no end covers
        // the pad.
        column.bytes.append(kColumnPad, '\0');
        // The room taken for them guessed eight bytes a record: short
        // fields give most of it back (a copy of few bytes).
        if (column.bytes.capacity() > 2 * column.bytes.size()) column.bytes.shrink_to_fit();
    }
    building_ = false;
    return std::make_unique<FolderColumns>(std::move(columns_));
}

void QueryColumns::keepFor(uint64_t changeCount) {
    // counted_ tells a cache that has seen no count yet from one kept for count 0.
    if (counted_ && changeCount == changeCount_) return;
    clear();
    changeCount_ = changeCount;
    counted_ = true;
}

FolderColumns* QueryColumns::find(int32_t folderId, const std::vector<int32_t>& fieldIds) {
    for (Kept& kept : folders_) {
        if (kept.columns->folderId != folderId) continue;
        // One missing field makes the whole folder a miss, and its last use is then left
        // unchanged.
        for (const int32_t fieldId : fieldIds)
            if (!kept.columns->field(fieldId)) return nullptr;
        kept.lastUse = ++uses_;
        return kept.columns.get();
    }
    return nullptr;
}

bool QueryColumns::readBefore(int32_t folderId) {
    if (std::find(read_.begin(), read_.end(), folderId) != read_.end()) return true;
    read_.push_back(folderId);
    return false;
}

void QueryColumns::keep(std::unique_ptr<FolderColumns> columns) {
    if (!columns || columns->bytes() > bound_) return;
    for (auto it = folders_.begin(); it != folders_.end(); ++it) {
        if (it->columns->folderId != columns->folderId) continue;
        // The same records at the same change count: the fields kept before
        // stay beside the new ones.
        for (FieldColumn& old : it->columns->fields)
            if (!columns->field(old.fieldId)) columns->fields.push_back(std::move(old));
        // Ranks go by record, not by field, so they stay valid for the merged columns.
        columns->ranks = std::move(it->columns->ranks);
        folders_.erase(it);
        break;
    }
    folders_.push_back({std::move(columns), ++uses_});
    // The merge may have grown the entry past the bound checked above, so the total is measured
    // again.
    fitBound();
}

size_t QueryColumns::bytes() const {
    size_t n = 0;
    for (const Kept& kept : folders_) n += kept.columns->bytes();
    return n;
}

void QueryColumns::fitBound() {
    // Sizes are summed again after each eviction; with a bound of 48, folders of 20, 20 and 15
    // lose only the oldest.
    while (!folders_.empty() && bytes() > bound_) {
        auto oldest = std::min_element(folders_.begin(), folders_.end(),
                                       [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
        folders_.erase(oldest);
    }
}

}  // namespace strovane
