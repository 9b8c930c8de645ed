// The record sort: a permutation of indexes into a list of record ids that
// orders the records by up to ten field keys (numbers or texts, each
// ascending or descending), with the tie order of a binary insertion sort.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "element_source.h"
#include "engine_options.h"
#include "record_view.h"
#include "scratch_blocks.h"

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

// Numbers of a record's number keys read before its keys are written: key
// j's is value[j] when bit j of mask is set.
struct KnownNumbers {
    uint32_t mask = 0;
    double value[kMaxSortKeys];
};

// Keys of a list of records, extracted once per record into one byte string
// per record that orders as the keys do when compared byte by byte (memcmp,
// then the shorter first): a text key as its bytes folded to lower case and a
// zero byte (texts hold no zero byte, so a shorter text sorts first); a
// number as the eight big-endian bytes of its bits made ordered; every byte
// of a descending key inverted. Every key's bytes are self-delimiting, so no
// record's string is a proper prefix of another's, and comparing records is
// comparing their strings.
class SortKeyTable {
public:
    // Keys beyond the first kMaxSortKeys are dropped.
    SortKeyTable(std::vector<SortKey> keys, int codePage, size_t expectedRecords = 0);

    // Appends the keys of the next record; rec null stands for a record that
    // could not be read (every key empty, numbers 0). A missing field is an
    // empty text (number 0).
    void addRecord(const RecordView* rec);
    // The same for a record whose fields a caller's locator has found: its
    // first keyCount() fields must be the keys' fields, in the keys' order
    // (keyFieldIds), so that a pass that reads other fields as well finds
    // every field of a record once.
    // known gives the numbers of number keys a caller has read already (with
    // flFieldNumber, from the same bytes).
    // Fields is a FieldLocator or any class with its bytes(k) and, for the
    // k-th field, limit(k): the end of the bytes that may be read from
    // where the field's bytes lie.
    template <class Fields>
    void addLocated(const Fields& fields, const KnownNumbers& known) {
        KeyBytes raw[kMaxSortKeys];
        for (size_t j = 0; j < keys_.size(); ++j) {
            const std::string_view b = fields.bytes(j);
            raw[j] = {b.data(), b.size(), fields.limit(j)};
        }
        addBytes(raw, known);
    }
    // The keys' field ids, in the keys' order.
    std::vector<int32_t> keyFieldIds() const;

    int32_t size() const { return static_cast<int32_t>(endCount_) - 1; }
    int keyCount() const { return static_cast<int>(keys_.size()); }

    // Compares record i with record m key by key: the first key that differs
    // decides, its sign inverted when the key is descending; -1, 0 or 1
    // (0 when all keys are equal).
    int compare(int32_t i, int32_t m) const;

    // How many bytes every record's key bytes begin with alike.
    size_t commonPrefix() const { return common_; }

    // The ordered key bytes of record i.
    std::string_view encoded(int32_t i) const {
        const auto k = static_cast<size_t>(i);
        const uint64_t* ends = ends_.as<uint64_t>();
        return {arena_.as<char>() + ends[k], static_cast<size_t>(ends[k + 1] - ends[k])};
    }

private:
    // The bytes of one key's field before the cut at a zero byte, and the
    // end of the memory they lie in (null: not known).
    struct KeyBytes {
        const char* data;
        size_t size;
        const char* limit;
    };
    // Appends the keys of a record from its key fields' bytes.
    void addBytes(const KeyBytes* raw, const KnownNumbers& known);
    std::vector<SortKey> keys_;
    const unsigned char* lower_;
    // Set when the code page folds the bytes 0..127 as ASCII does (A..Z to
    // a..z, nothing else): texts are then folded eight bytes at a time.
    bool asciiFold_ = false;
    // The fields of the keys, found once per field-id table.
    FieldLocator fields_;
    // The records' key bytes one after another; record i's from ends_[i] to
    // ends_[i + 1]. The first used_ bytes are taken; at least
    // kItemKeyBytes (key_items.h) spare bytes follow them, so that
    // eight bytes can be loaded from anywhere in a record's keys. Bytes are
    // written before they are read, so the arena is not cleared. Both are
    // scratch blocks, kept for the next sort when this one is done.
    ScratchBlock arena_;
    size_t used_ = 0;
    ScratchBlock ends_;      // endCount_ uint64_t, ends_[0] = 0
    size_t endCount_ = 0;
    size_t common_ = 0;      // commonPrefix()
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

// Writes into rank[0..n-1] (n = keys.size()) every record's place among the
// distinct keys: rank[i] < rank[j] exactly when record i's keys sort
// before record j's, and equal ranks for equal keys. Returns the number of
// distinct keys.
int32_t flKeyRanks(const SortKeyTable& keys, int32_t* rank);

// Fills order[0..n-1] with the permutation flSortIndex gives for records
// whose keys order as their ranks do: rank[0..n-1], each below rankCount,
// as flKeyRanks gave them over a list that held these records.
void flSortIndexByRank(const int32_t* rank, int32_t n, int32_t rankCount, int32_t* order);

// The places 0..n-1 of ids in the order their records are best read: by
// id (about their order in the file), equal ids by place. A list already
// in that order is seen in one pass and not sorted. With idsInOrder, it
// also gets the ids themselves in that order (ids[order[k]] for every k),
// so that a pass over them reads the list front to back instead of
// jumping through it.
std::vector<int32_t> flIdReadOrder(const int32_t* ids, size_t n, std::vector<int32_t>* idsInOrder = nullptr);

// Sorts the records ids[0..count-1] by sortText into order[0..count-1]
// (order[k] is the index in ids of the k-th record). With no keys order is
// the identity. Records are read through the source's element cache path.
void flSortRecs(ElementSource& source, std::string_view sortText, const int32_t* ids,
                int32_t count, int32_t* order, const EngineOptions& options);

}  // namespace strovane
