// Record and folder element contents read in place.
#include "record_view.h"

#include <algorithm>
#include <cstring>

namespace strovane {

namespace {
// Checks the bytes of stored elements and reads them where they lie. A record view is set by a
// successful parse and then searched by field id; it points into the caller's bytes, so these must
// outlive it. The locator runs that search once per wanted field and remembers the positions for
// records with the same id table. Folder contents are walked front to back, and their record ids
// are copied out.
constexpr size_t kRecordHeader = 18;  // type, id, form, folder (int32), count (uint16)
}

bool RecordView::parse(std::string_view content) {
    *this = RecordView();
    if (content.size() < kRecordHeader) return false;
    const char* p = content.data();
    if (readInt32(p) != kRecordTypeWord) return false;
    // The count is unsigned and low byte first: bytes 2 and 1 give 258. The casts keep bytes above
    // 127 from turning negative.
    const int n = static_cast<unsigned char>(p[16]) | (static_cast<unsigned char>(p[17]) << 8);
    const size_t tables = static_cast<size_t>(n) * 8;
    // The size check above keeps this subtraction from wrapping. With 3 fields the tables take 24
    // bytes, so the texts start at offset 42. Members are set only after this check, so a failed
    // parse leaves the view in its default state.
    if (content.size() - kRecordHeader < tables) return false;
    id_ = readInt32(p + 4);
    formId_ = readInt32(p + 8);
    folderId_ = readInt32(p + 12);
    count_ = n;
    ids_ = p + kRecordHeader;
    ends_ = ids_ + static_cast<size_t>(n) * 4;
    texts_ = content.substr(kRecordHeader + tables);
    return true;
}

std::string_view RecordView::flRecFieldText(int32_t fieldId) const {
    return fieldTextAt(findField(fieldId));
}

// Binary search, so the id table must be ascending. Returns the field's position, or -1 when it is
// absent or the record has no fields.
int RecordView::findField(int32_t fieldId) const {
    int lo = 0;
    int hi = count_ - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int32_t v = readInt32(ids_ + static_cast<size_t>(mid) * 4);
        if (v < fieldId) {
            lo = mid + 1;
        } else if (v > fieldId) {
            hi = mid - 1;
        } else {
            return mid;
        }
    }
    return -1;
}

FieldLocator::FieldLocator(std::vector<int32_t> fieldIds)
    : fieldIds_(std::move(fieldIds)), scratch_(fieldIds_.size(), -1) {}

void FieldLocator::locateAgain(const RecordView& rec) {
    // None of the kept tables: the fields are searched, and the table is
    // kept in place of the oldest.
    const std::string_view table = rec.idTable();
    // A table too large to keep goes to the scratch positions, which leaves the kept layouts
    // untouched.
    std::vector<int>& positions =
        table.size() <= kMaxKeptTable ? layouts_[next_].positions : scratch_;
    positions.resize(fieldIds_.size());
    for (size_t k = 0; k < fieldIds_.size(); ++k) positions[k] = rec.findField(fieldIds_[k]);
    // Taken after the resize, which may move the buffer.
    current_ = positions.data();
    if (table.size() <= kMaxKeptTable) {
        layouts_[next_].ids.assign(table);
        next_ = (next_ + 1) % layouts_.size();
        kept_ = std::min(kept_ + 1, layouts_.size());
    }
}

// Appends to ids without clearing it. False means a wrong type word or a header that ends early.
bool folderRecordIds(std::string_view content, std::vector<int32_t>& ids) {
    size_t at = 0;
    auto int32At = [&](int32_t& v) {
        if (content.size() - at < 4) return false;
        v = readInt32(content.data() + at);
        at += 4;
        return true;
    };
    auto skipString = [&] {
        int32_t len = 0;
        if (!int32At(len) || len < 0 || content.size() - at < static_cast<size_t>(len)) return false;
        at += static_cast<size_t>(len);
        return true;
    };
    int32_t type = 0, value = 0, records = 0, subfolders = 0;
    if (!int32At(type)) return false;
    if (type != kFolderTypeWord && type != kOldFolderTypeWord) return false;
    if (type == kFolderTypeWord && !skipString()) return false;  // property string
    if (!int32At(value) || !skipString()) return false;           // back colour, icon name
    if (!int32At(value) || !skipString()) return false;           // id, name
    if (!int32At(value) || !int32At(records) || !int32At(subfolders)) return false;
    if (!int32At(value) || !int32At(value)) return false;         // parent, table sheet
    if (subfolders < 0 || subfolders > 512) subfolders = 0;
    if (records < 0 || records > 2000000) records = 0;
    const size_t skip = static_cast<size_t>(subfolders) * 4;
    if (content.size() - at < skip) return true;
    at += skip;
    const size_t avail = (content.size() - at) / 4;
    // A list cut short yields its whole ids only: 5 records with 14 bytes left give 3.
    const size_t take = static_cast<size_t>(records) < avail ? static_cast<size_t>(records) : avail;
    ids.reserve(ids.size() + take);
    for (size_t k = 0; k < take; ++k) ids.push_back(readInt32(content.data() + at + k * 4));
    return true;
}

}  // namespace strovane
