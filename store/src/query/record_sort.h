// The record sort: a permutation of indexes into a list of record ids that
// orders the records by up to ten field keys (numbers or texts, each
// ascending or descending), with the tie order of a binary insertion sort.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "element_source.h"
#include "engine_options.h"
#include "record_view.h"

namespace strovane {

inline constexpr int kMaxSortKeys = 10;

struct SortKey {
    int32_t fieldId = 0;
    int32_t kind = 0;        // 1 compares numbers, anything else texts
    bool descending = false;
};

struct ParsedSortText {
    int32_t formId = 0;      // read and not used
    std::vector<SortKey> keys;
};

// Reads a sort text: form id, key count K, then K triples (field id, kind,
// descending flag), every value followed by ";". Values are read as atoi
// does; a value the text does not hold reads 0. A negative K gives no keys;
// more than kMaxSortKeys keys are cut to the first kMaxSortKeys. The text is
// taken up to its first zero byte.
ParsedSortText flParseSortText(std::string_view sortText);

// Keys of a list of records, extracted once per record into flat tables:
// every key as 64-bit words that order as the key does (a number's bits
// made ordered; the first sixteen bytes of a text folded to lower case, in
// two words), and the folded rest of texts longer than sixteen bytes in one
// arena. Comparing keys is comparing integers, and bytes only where two
// long texts agree in their first sixteen.
class SortKeyTable {
public:
    // Keys beyond the first kMaxSortKeys are dropped.
    SortKeyTable(std::vector<SortKey> keys, int codePage, size_t expectedRecords = 0);

    // Appends the keys of the next record; rec null stands for a record that
    // could not be read (every key empty, numbers 0). A missing field is an
    // empty text (number 0).
    void addRecord(const RecordView* rec);

    int32_t size() const { return count_; }
    int keyCount() const { return static_cast<int>(keys_.size()); }

    // Compares record i with record m key by key: the first key that differs
    // decides, its sign inverted when the key is descending; 0 when all keys
    // are equal.
    int compare(int32_t i, int32_t m) const;

    // The first word of key j of record i, inverted when the key is
    // descending: a smaller value means an earlier record (0 when there is
    // no key j).
    uint64_t leadKey(int32_t i, int j) const;
    // True when the first word of record i's first key is the whole key (a
    // number, or a text of at most eight bytes).
    bool leadExact(int32_t i) const;

private:
    // The folded text of key j after its first sixteen bytes (empty unless
    // the text is longer).
    std::string_view remainder(int32_t record, size_t j) const;

    std::vector<SortKey> keys_;
    const unsigned char* lower_;
    // Where key j's words start in a record's row, and the row's width: a
    // number takes one 64-bit word, a text two (its first sixteen bytes).
    std::vector<size_t> slot_;
    size_t width_ = 0;
    std::vector<uint64_t> words_;
    // Per record: a mask of its text keys longer than sixteen bytes, and the
    // index in longTexts_ of the first of them.
    std::vector<uint16_t> longMask_;
    std::vector<uint64_t> longFirst_;
    // Arena offsets of the long texts' remainders, each stored as a 64-bit
    // length and the folded bytes after the first sixteen.
    std::vector<uint64_t> longTexts_;
    std::string arena_;
    int32_t count_ = 0;
};

// Fills order[0..n-1] (n = keys.size()) with the permutation that a binary
// insertion of records 0, 1, ..., n-1 builds: record i is inserted where a
// binary search over the records placed so far (probing (lo + hi) / 2)
// stops, directly before the probed record when the keys are equal. Three
// equal records come out 2, 1, 0. Runs in O(n log n): the records are sorted
// once; as the placed records are always in key order, each insertion point
// follows from how many earlier records are smaller and how many equal, and
// the insertions among equal records are then replayed with a counting tree.
void flSortIndex(const SortKeyTable& keys, int32_t* order);

// Sorts the records ids[0..count-1] by sortText into order[0..count-1]
// (order[k] is the index in ids of the k-th record). With no keys order is
// the identity. Records are read through the source's element cache path.
void flSortRecs(ElementSource& source, std::string_view sortText, const int32_t* ids,
                int32_t count, int32_t* order, const EngineOptions& options);

}  // namespace strovane
