// In-place view of a record element's content: the header, the sorted
// field-id table, the end-offset table and the field texts, read without
// copying. Also the record-id list of a folder element.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text_values.h"

namespace strovane {

inline constexpr int32_t kRecordTypeWord = 0x30000003;
inline constexpr int32_t kFolderTypeWord = 0x40000002;
inline constexpr int32_t kOldFolderTypeWord = 0x40000001;

// Reads a little-endian int32 at p (no alignment needed).
inline int32_t readInt32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int32_t>(static_cast<uint32_t>(u[0]) | (static_cast<uint32_t>(u[1]) << 8) |
                                (static_cast<uint32_t>(u[2]) << 16) |
                                (static_cast<uint32_t>(u[3]) << 24));
}

class RecordView {
public:
    // Takes content as a record: type word 0x30000003, id, form id, folder
    // id, an unsigned 16-bit field count n, n field ids, n end offsets, the
    // texts. Returns false (and the view is empty) when the content is not a
    // record: too short for its header or its two tables, or another type.
    bool parse(std::string_view content);

    int32_t id() const { return id_; }
    int32_t formId() const { return formId_; }
    int32_t folderId() const { return folderId_; }
    int fieldCount() const { return count_; }

    // The text of field fieldId as the C run time reads it (up to its first
    // zero byte); empty when the field is absent, or when its end offsets
    // are out of order or point outside the texts. The field is found by
    // binary search in the (ascending) field ids.
    std::string_view flRecFieldText(int32_t fieldId) const;

    // The position in the field-id table where flRecFieldText's binary
    // search finds fieldId, or -1 when it does not.
    int findField(int32_t fieldId) const;
    // The text of the field at table position pos as flRecFieldText gives
    // it (empty for -1).
    std::string_view fieldTextAt(int pos) const { return cText(fieldBytesAt(pos)); }
    // The same before the cut at the first zero byte: every byte the field
    // holds (for readers that stop at a zero byte themselves).
    std::string_view fieldBytesAt(int pos) const {
        if (pos < 0) return {};
        const int64_t end = readInt32(ends_ + static_cast<size_t>(pos) * 4);
        const int64_t begin = pos == 0 ? 0 : readInt32(ends_ + static_cast<size_t>(pos - 1) * 4);
        if (begin < 0 || end < begin || end > static_cast<int64_t>(texts_.size())) return {};
        return texts_.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
    }
    // One past the last byte of the record's texts (every field's bytes end
    // at or before it).
    const char* textsEnd() const { return texts_.data() + texts_.size(); }
    // The bytes of the field-id table (four per field).
    std::string_view idTable() const { return {ids_, static_cast<size_t>(count_) * 4}; }

private:
    const char* ids_ = nullptr;
    const char* ends_ = nullptr;
    std::string_view texts_;
    int32_t id_ = 0, formId_ = 0, folderId_ = 0;
    int count_ = 0;
};

// Finds a fixed list of fields in one record after another, with exactly
// flRecFieldText's results: where the search finds a field depends only on
// the record's field-id table, so the positions are kept for the last few
// tables seen, and a record with one of those tables (most records of a
// form share one) skips the searches.
class FieldLocator {
public:
    explicit FieldLocator(std::vector<int32_t> fieldIds = {});

    // Finds the fields in rec, which must outlive the calls to text.
    void locate(const RecordView& rec) {
        rec_ = &rec;
        // Most records have one of the few tables seen last (records of a
        // form differ in the fields they leave out).
        const std::string_view table = rec.idTable();
        for (size_t k = 0; k < kept_; ++k) {
            const Layout& layout = layouts_[k];
            if (layout.ids.size() == table.size() && sameBytes(layout.ids.data(), table.data(), table.size())) {
                current_ = layout.positions.data();
                return;
            }
        }
        locateAgain(rec);
    }
    // The text of the k-th field of the list in the record located last.
    std::string_view text(size_t k) const { return rec_->fieldTextAt(current_[k]); }
    // The same before the cut at the first zero byte (RecordView::fieldBytesAt).
    std::string_view bytes(size_t k) const { return rec_->fieldBytesAt(current_[k]); }
    // The end of the memory the k-th field's bytes lie in: the end of the
    // texts of the record located last (RecordView::textsEnd).
    const char* limit(size_t) const { return rec_->textsEnd(); }

private:
    // Whether n bytes at a and b are equal (field-id tables are short).
    static bool sameBytes(const char* a, const char* b, size_t n) {
        uint64_t diff = 0;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            diff |= x ^ y;
        }
        for (; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
        return diff == 0;
    }
    // locate for a table none of the kept ones is.
    void locateAgain(const RecordView& rec);
    // Tables longer than this are searched every time, not kept.
    static constexpr size_t kMaxKeptTable = 1024;
    struct Layout {
        std::string ids;
        std::vector<int> positions;
    };
    std::vector<int32_t> fieldIds_;
    std::array<Layout, 4> layouts_;
    size_t kept_ = 0;      // layouts in use
    size_t next_ = 0;      // the one replaced next
    std::vector<int> scratch_;
    const RecordView* rec_ = nullptr;
    const int* current_ = nullptr;
};

// The record ids of a folder element's content (type 0x40000002, or the
// older 0x40000001 without the property string), in stored order, appended
// to ids. Counts outside the ranges the program accepts (0..512 subfolders,
// 0..2,000,000 records) read as 0, as the program reads them; ids the
// content does not hold in full are not taken. Returns false when the
// content is not a folder (then nothing is appended).
bool folderRecordIds(std::string_view content, std::vector<int32_t>& ids);

}  // namespace strovane
