// Packing records into bytes and back.
#include "recordpack.h"

#include <algorithm>
#include <cstring>

#include "core/lebytes.h"

namespace {

// Reads little-endian values from data, failing once past its end.
struct Reader {
    std::string_view data;
    // Moves only after has() has covered the bytes, so it never passes data.size() and the
    // subtraction in has() cannot wrap.
    size_t pos = 0;
    // Once false it stays false and has() refuses every later read, so a run of reads needs only
    // one test at its end.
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

// count must not be negative and ids must hold count * 4 bytes: neither is checked here.
size_t neRecordBegin(RecordRec& record, int32_t id, int32_t folderId, int32_t formId, int16_t count,
                     const char* ids) {
    record.id = id;
    record.folderId = folderId;
    record.formId = formId;
    record.fieldCount = count;
    record.editSlot = -1;
    record.ownSlot = -1;
    record.changed = 0;
    record.unavailable = 0;
    const auto un = static_cast<size_t>(count);
    record.fieldIds.resize(un + 3);
    int32_t* to = record.fieldIds.data();
    for (size_t k = 0; k < un; ++k) to[k] = leGet4(ids + k * 4);
    // The resize keeps old values in an array that was already long enough, so the spare entries
    // are zeroed by hand.
    to[un] = to[un + 1] = to[un + 2] = 0;
    std::vector<std::string>& texts = record.texts;
    // Only cuts, never grows: neRecordText overwrites the texts kept and appends the rest. With 8
    // texts held and 10 fields coming, 0 to 7 are assigned, 8 and 9 appended, and neRecordEnd
    // brings the size to 13.
    if (texts.size() > un) texts.resize(un);
    texts.reserve(un + 3);
    return texts.size();
}

namespace {

// The fields packed: the first fieldCount, as far as both arrays reach.
size_t packedFields(const RecordRec& record) {
    // A negative count packs no fields; a count of 5 with 4 ids and 6 texts packs 4.
    return static_cast<size_t>(std::clamp<int32_t>(
        record.fieldCount, 0, static_cast<int32_t>(std::min(record.fieldIds.size(), record.texts.size()))));
}

}  // namespace

size_t netRecordPackedSize(const RecordRec& record) {
    const size_t n = packedFields(record);
    // Three int32s and an int16 make 14, and each field adds an id and a length: two fields with
    // texts "ab" and "" take 14 + 16 + 2 = 32 bytes.
    size_t size = 14 + n * 8;
    for (size_t k = 0; k < n; ++k) size += record.texts[k].size();
    return size;
}

void netRecordPackInto(const RecordRec& record, char* out) {
    const size_t n = packedFields(record);
    lePutAt4(out, record.id);
    lePutAt4(out, record.folderId);
    lePutAt4(out, record.formId);
    // The clamped count is written, not record.fieldCount, so that it matches the fields that
    // follow.
    lePutAt2(out, static_cast<uint16_t>(n));
    for (size_t k = 0; k < n; ++k) lePutAt4(out, record.fieldIds[k]);
    for (size_t k = 0; k < n; ++k) {
        const std::string& t = record.texts[k];
        lePutAt4(out, static_cast<int32_t>(t.size()));
        if (!t.empty()) std::memcpy(out, t.data(), t.size());
        out += t.size();
    }
}

std::string netRecordToData(const RecordRec& record) {
    std::string out(netRecordPackedSize(record), '\0');
    netRecordPackInto(record, out.data());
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
    const auto un = static_cast<size_t>(n);
    // The ids are read here without further checks, relying on the size test above. From here on
    // record is altered, so each later failure clears it.
    const size_t held = neRecordBegin(record, id, folderId, formId, n, data.data() + in.pos);
    in.pos += un * 4;
    for (size_t k = 0; k < un; ++k) {
        const int32_t len = in.get4();
        // The sign is tested before the cast, which would turn a negative length into a huge size.
        if (!in.ok || len < 0 || !in.has(static_cast<size_t>(len))) {
            clearRecord(record);
            return false;
        }
        neRecordText(record, k, held, data.data() + in.pos, static_cast<size_t>(len));
        in.pos += static_cast<size_t>(len);
    }
    neRecordEnd(record);
    if (!in.ok || in.pos != data.size()) {
        clearRecord(record);
        return false;
    }
    return true;
}

std::string netRecordToText(const RecordRec& record) { return netRecordToData(record); }
