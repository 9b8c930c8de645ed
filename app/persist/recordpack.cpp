// Packing records into bytes and back.
#include "recordpack.h"

#include <algorithm>

#include "core/lebytes.h"

namespace {

// Reads little-endian values from data, failing once past its end.
struct Reader {
    std::string_view data;
    size_t pos = 0;
    bool ok = true;

    bool has(size_t n) const { return ok && data.size() - pos >= n; }
    int32_t get4() {
        if (!has(4)) return ok = false, 0;
        const int32_t v = leGet4(data.data() + pos);
        pos += 4;
        return v;
    }
    int16_t get2() {
        if (!has(2)) return ok = false, 0;
        const int16_t v = leGet2(data.data() + pos);
        pos += 2;
        return v;
    }
};

void clearRecord(RecordRec& r) {
    r = RecordRec{};
}

}  // namespace

std::string netRecordToData(const RecordRec& record) {
    const int32_t n = std::clamp<int32_t>(record.fieldCount, 0,
                                          static_cast<int32_t>(std::min(record.fieldIds.size(), record.texts.size())));
    size_t size = 14 + static_cast<size_t>(n) * 8;
    for (int32_t k = 0; k < n; ++k) size += record.texts[static_cast<size_t>(k)].size();
    std::string out;
    out.reserve(size);
    lePut4(out, record.id);
    lePut4(out, record.folderId);
    lePut4(out, record.formId);
    lePut2(out, static_cast<int16_t>(n));
    for (int32_t k = 0; k < n; ++k) lePut4(out, record.fieldIds[static_cast<size_t>(k)]);
    for (int32_t k = 0; k < n; ++k) {
        const std::string& t = record.texts[static_cast<size_t>(k)];
        lePut4(out, static_cast<int32_t>(t.size()));
        out += t;
    }
    return out;
}

bool netDataToRecord(std::string_view data, RecordRec& record) {
    Reader in{data};
    const int32_t id = in.get4();
    const int32_t folderId = in.get4();
    const int32_t formId = in.get4();
    const int16_t n = in.get2();
    // Each field takes at least 8 bytes (its id and its length).
    if (!in.ok || n < 0 || n > kMaxRecordFields || !in.has(static_cast<size_t>(n) * 8)) {
        clearRecord(record);
        return false;
    }
    // Written in place: arrays and texts the record already holds keep their
    // room. Both arrays hold three spare entries past the fields.
    record.id = id;
    record.folderId = folderId;
    record.formId = formId;
    record.fieldCount = n;
    record.editSlot = -1;
    record.ownSlot = -1;
    record.changed = 0;
    record.unavailable = 0;
    const auto un = static_cast<size_t>(n);
    record.fieldIds.resize(un + 3);
    int32_t* ids = record.fieldIds.data();
    for (size_t k = 0; k < un; ++k) ids[k] = leGet4(data.data() + in.pos + k * 4);
    ids[un] = ids[un + 1] = ids[un + 2] = 0;
    in.pos += un * 4;
    // The texts the record holds are written over; the others are made
    // straight from their bytes, then the three spare entries.
    std::vector<std::string>& texts = record.texts;
    if (texts.size() > un) texts.resize(un);
    const size_t held = texts.size();
    texts.reserve(un + 3);
    for (size_t k = 0; k < un; ++k) {
        const int32_t len = in.get4();
        if (!in.ok || len < 0 || !in.has(static_cast<size_t>(len))) {
            clearRecord(record);
            return false;
        }
        const char* text = data.data() + in.pos;
        if (k < held)
            texts[k].assign(text, static_cast<size_t>(len));
        else
            texts.emplace_back(text, static_cast<size_t>(len));
        in.pos += static_cast<size_t>(len);
    }
    texts.resize(un + 3);
    if (!in.ok || in.pos != data.size()) {
        clearRecord(record);
        return false;
    }
    return true;
}

std::string netRecordToText(const RecordRec& record) { return netRecordToData(record); }
