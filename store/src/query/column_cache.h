// Columns of the fields a query reads, for the records of a folder, kept
// between query runs: a run that finds every field it reads in the columns
// of a folder reads neither the folder's list nor its records. The columns
// hold the fields' bytes exactly as the record pass finds them (and the
// numbers read from them, once asked for), so a run over them gives the
// same ids in the same order.
//
// The columns are never stale: they are kept for one change count of their
// source (a counter every write, delete, batch end, rollback, open and close
// moves on) and all dropped as soon as the source reports another. They use
// at most a fixed number of bytes; the folders used least recently are
// dropped first, and a folder whose columns alone would pass the bound is
// not kept.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text_values.h"

namespace strovane {

// 48 MiB: the most bytes the columns of one cache hold.
inline constexpr size_t kQueryColumnBytes = size_t{48} << 20;

// Spare bytes behind every column's bytes, so that sixteen bytes can be
// loaded from anywhere in them.
inline constexpr size_t kColumnPad = 16;

// One field of every record of a folder.
struct FieldColumn {
    int32_t fieldId = 0;
    // Record r's bytes from ends[r] to ends[r + 1] (ends[0] = 0); an absent
    // field or an unread record has none.
    std::vector<uint32_t> ends;
    // The bytes one record after another, then kColumnPad zero bytes.
    std::string bytes;
    // flFieldNumber of each record's bytes; empty until first asked for.
    std::vector<double> numbers;

    std::string_view at(size_t r) const { return {bytes.data() + ends[r], ends[r + 1] - ends[r]}; }
    // One past the last of the bytes records may be read from (the pad
    // follows).
    const char* limit() const { return bytes.data() + bytes.size(); }
};

// Every record's place among the distinct keys of one sort (flKeyRanks),
// so that a run over the folder sorts its records by one integer each.
struct SortRanks {
    std::vector<int32_t> keys;  // the sort's keys: field id, kind, descending
    int codePage = 0;
    std::vector<int32_t> rank;  // per record
    int32_t count = 0;          // distinct keys
};

// The columns of one folder: its record ids in stored order, whether each
// record was read and its form, the fields of those records, and the ranks
// of the last few sorts of them.
struct FolderColumns {
    int32_t folderId = 0;
    std::vector<int32_t> ids;
    std::vector<uint8_t> readable;  // 0: the record could not be read or parsed
    std::vector<int32_t> forms;
    std::vector<FieldColumn> fields;
    std::vector<SortRanks> ranks;  // the one used last at the end

    // At most this many sorts' ranks are kept; the one used least recently
    // goes.
    static constexpr size_t kMaxRanks = 4;

    // The column of fieldId, or null.
    FieldColumn* field(int32_t fieldId);
    // The ranks of a sort (as used now), or null.
    const SortRanks* findRanks(const std::vector<int32_t>& keys, int codePage);
    // Keeps the ranks of a sort.
    const SortRanks& keepRanks(SortRanks ranks);
    // Fills the numbers of a column of these columns.
    void readNumbers(FieldColumn& column) const;
    size_t bytes() const;
};

// The fields of one record of a folder's columns, as a FieldLocator gives
// them from the record itself: the k-th of a list of fields from the k-th
// of a list of columns.
class ColumnFields {
public:
    explicit ColumnFields(std::vector<const FieldColumn*> columns) : columns_(std::move(columns)) {}
    // Takes record r of the folder.
    void at(size_t r) { r_ = r; }
    std::string_view bytes(size_t k) const { return columns_[k]->at(r_); }
    std::string_view text(size_t k) const { return cText(bytes(k)); }
    const char* limit(size_t k) const { return columns_[k]->limit(); }
    // The k-th field's number; its column's numbers must have been read.
    double number(size_t k) const { return columns_[k]->numbers[r_]; }

private:
    std::vector<const FieldColumn*> columns_;
    size_t r_ = 0;
};

// Builds the columns of a folder while a run reads its records one by one.
class ColumnBuilder {
public:
    // Columns for fieldIds (repeats are kept once) of a folder listing
    // `records` records, for at most byteBound bytes: past it the building
    // stops and take() gives nothing.
    ColumnBuilder(int32_t folderId, const std::vector<int32_t>& fieldIds, size_t records, size_t byteBound);

    // A record that could not be read or parsed.
    void addUnread(int32_t id);
    // A record read: its form, and the bytes of the fields in the order of
    // the field ids given (repeats included): bytesOf(k) is the k-th.
    template <class BytesOf>
    void addRead(int32_t id, int32_t form, BytesOf&& bytesOf) {
        if (!building_) return;
        begin(id, 1, form);
        for (size_t c = 0; c < columns_.fields.size(); ++c) {
            const std::string_view b = bytesOf(slotOf_[c]);
            // Checked before the copy: the bound (far below 4 GiB) also
            // keeps the 32-bit ends exact.
            bytes_ += b.size() + sizeof(uint32_t);
            if (bytes_ > bound_) {
                stop();
                return;
            }
            FieldColumn& column = columns_.fields[c];
            column.bytes.append(b);
            column.ends.push_back(static_cast<uint32_t>(column.bytes.size()));
        }
    }
    // The columns when every record of the folder was added within the
    // bound; else null. With placeOf, the records were added in another
    // order than the folder lists them (a pass in file order): the k-th
    // added is the folder's record placeOf[k], and the columns are put in
    // the folder's order (null when placeOf does not cover the records
    // added).
    std::unique_ptr<FolderColumns> take(const std::vector<int32_t>* placeOf = nullptr);

private:
    void begin(int32_t id, uint8_t readable, int32_t form);
    void stop();
    // Puts the records added in the folder's order (see take); false when
    // placeOf is not a permutation of the records added.
    bool putInListOrder(const std::vector<int32_t>& placeOf);
    FolderColumns columns_;
    std::vector<size_t> slotOf_;  // per column, the first place of its field id
    size_t bytes_ = 0;
    size_t bound_;
    bool building_ = true;
};

// The columns of the folders a source's runs read, for one change count.
class QueryColumns {
public:
    // (A bound above 1 GiB is taken as 1 GiB: columns index their bytes
    // with 32 bits.)
    explicit QueryColumns(size_t byteBound = kQueryColumnBytes)
        : bound_(std::min(byteBound, size_t{1} << 30)) {}

    // Drops every column unless they were kept at this change count; the
    // count is then the one columns are kept for.
    void keepFor(uint64_t changeCount);
    // The columns of folderId when they hold every field of fieldIds, else
    // null. Marks the folder as used.
    FolderColumns* find(int32_t folderId, const std::vector<int32_t>& fieldIds);
    // Whether a run read the records of folderId before at this change
    // count; notes that one does now. A folder's columns are built by the
    // second run that reads it, so that a run after every change (a list
    // shown again after each edit) costs no more than the pass it makes.
    bool readBefore(int32_t folderId);
    // Keeps the columns of a folder a run built (with the fields of the
    // columns kept for it that the new ones lack), dropping the folders used
    // least recently while the bound is passed. Columns above the bound by
    // themselves are not kept.
    void keep(std::unique_ptr<FolderColumns> columns);
    // Drops the folders used least recently while the bytes held (numbers
    // filled since their folder was kept included) pass the bound.
    void fitBound();
    size_t bytes() const;
    size_t folderCount() const { return folders_.size(); }
    size_t byteBound() const { return bound_; }
    void clear() {
        folders_.clear();
        read_.clear();
    }

private:
    struct Kept {
        std::unique_ptr<FolderColumns> columns;
        uint64_t lastUse = 0;
    };
    std::vector<Kept> folders_;
    std::vector<int32_t> read_;  // readBefore
    size_t bound_;
    uint64_t changeCount_ = 0;
    bool counted_ = false;
    uint64_t uses_ = 0;
};

}  // namespace strovane
