// A record element read from its bytes in memory (see recordelem.h).
#include "recordelem.h"

#include <cstring>

#include "core/lebytes.h"
#include "recordpack.h"

namespace {

// Takes values from the front of the bytes as the streaming reader does: a
// value that does not fit in what is left reads as 0, marks the element
// damaged and leaves nothing for later values.
struct Cursor {
    std::string_view bytes;
    size_t pos = 0;
    bool damaged = false;

    size_t left() const { return bytes.size() - pos; }
    bool take(size_t n) {
        if (damaged) return false;
        if (n > left()) {
            damaged = true;
            pos = bytes.size();
            return false;
        }
        pos += n;
        return true;
    }
    int32_t get4() { return take(4) ? leGet4(bytes.data() + pos - 4) : 0; }
    int16_t get2() { return take(2) ? leGet2(bytes.data() + pos - 2) : 0; }
};

}  // namespace

bool neParseRecordElement(std::string_view bytes, int32_t expectedId, RecordElementView& view) {
    view = RecordElementView{};
    Cursor in{bytes};
    view.type = in.get4();
    view.id = in.get4();
    const auto fail = [&] {
        view.damaged = in.damaged;
        view.fieldCount = 0;
        return false;
    };
    if (expectedId > 0 && view.id != expectedId) return fail();
    view.formId = in.get4();
    view.folderId = in.get4();
    const int32_t n = in.get2();
    if (n < 0 || n > kMaxRecordFields) return fail();
    // Every field takes at least its id and its end offset.
    if (in.damaged || static_cast<size_t>(n) * 8 > in.left()) {
        in.damaged = true;
        return fail();
    }
    view.fieldCount = n;
    const auto un = static_cast<size_t>(n);
    view.fieldIds = bytes.data() + in.pos;
    view.ends = view.fieldIds + un * 4;
    in.pos += un * 8;
    view.texts = bytes.data() + in.pos;
    // Decreasing end offsets, or texts the element does not hold, are damage
    // (the first only fails the read; the second marks the element).
    int32_t prev = 0;
    for (size_t k = 0; k < un; ++k) {
        const int32_t end = leGet4(view.ends + k * 4);
        if (end < prev) return fail();
        prev = end;
    }
    if (static_cast<size_t>(prev) > in.left()) {
        in.damaged = true;
        return fail();
    }
    return true;
}

size_t neRecordElementPackedSize(const RecordElementView& view) {
    const auto un = static_cast<size_t>(view.fieldCount);
    const size_t textBytes = un == 0 ? 0 : static_cast<size_t>(leGet4(view.ends + (un - 1) * 4));
    // Header, field ids and one length per text, then the texts.
    return 14 + un * 8 + textBytes;
}

void neRecordElementPackInto(const RecordElementView& view, char* p) {
    const auto un = static_cast<size_t>(view.fieldCount);
    lePutAt4(p, view.id);
    lePutAt4(p, view.folderId);
    lePutAt4(p, view.formId);
    lePutAt2(p, static_cast<uint16_t>(view.fieldCount));
    // The field ids are the element's bytes as they are.
    if (un > 0) std::memcpy(p, view.fieldIds, un * 4);
    p += un * 4;
    int32_t prev = 0;
    for (size_t k = 0; k < un; ++k) {
        const int32_t end = leGet4(view.ends + k * 4);
        lePutAt4(p, end - prev);
        if (end > prev) std::memcpy(p, view.texts + prev, static_cast<size_t>(end - prev));
        p += end - prev;
        prev = end;
    }
}

std::string neRecordElementPacked(const RecordElementView& view) {
    std::string out(neRecordElementPackedSize(view), '\0');
    neRecordElementPackInto(view, out.data());
    return out;
}

void neRecordElementToRecord(const RecordElementView& view, RecordRec& record) {
    const size_t held = neRecordBegin(record, view.id, view.folderId, view.formId,
                                      static_cast<int16_t>(view.fieldCount), view.fieldIds);
    int32_t prev = 0;
    for (size_t k = 0; k < static_cast<size_t>(view.fieldCount); ++k) {
        const int32_t end = leGet4(view.ends + k * 4);
        neRecordText(record, k, held, view.texts + prev, static_cast<size_t>(end - prev));
        prev = end;
    }
    neRecordEnd(record);
}
