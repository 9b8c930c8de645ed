// A record element read from its bytes in memory: the whole content is
// taken from the store in one call and checked here exactly as the
// field-by-field reader (neSerializeRecord) checks it, and the packed form
// of the record cache and the caller's record are made straight from those
// bytes, without building a record first and packing it again.
//
// The element's bytes (little-endian): type word, id, form id, folder id
// (int32 each), field count (int16), the field ids (int32 each), the end
// offsets of the texts (int32 each, counted from the first text), the texts.
// Bytes after the last text are ignored, as the streaming reader ignores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/lebytes.h"
#include "lookups.h"
#include "model.h"

// A record element checked by neParseRecordElement. The pointers point into
// the parsed bytes, which must outlive the view.
struct RecordElementView {
    int32_t type = 0;
    int32_t id = 0;
    int32_t formId = 0;
    int32_t folderId = 0;
    int32_t fieldCount = 0;
    const char* fieldIds = nullptr;   // fieldCount int32 values
    const char* ends = nullptr;       // fieldCount int32 end offsets, not decreasing
    const char* texts = nullptr;      // the texts, ends[fieldCount - 1] bytes
    // Whether the streaming reader would have found the element damaged (a
    // value past the end, a field table or texts the element does not hold).
    bool damaged = false;
};

// Checks the element content bytes (from the type word on) as a record of
// expectedId (no id check when expectedId is 0 or below). True when the
// record reads whole: its id is the expected one, its field count is
// 0..10000, its field tables and texts lie inside the bytes and its end
// offsets never decrease. The view's type, id and damaged flag are set
// either way.
bool neParseRecordElement(std::string_view bytes, int32_t expectedId, RecordElementView& view);

// The packed form (recordpack.h) of a record that neParseRecordElement
// accepted.
std::string neRecordElementPacked(const RecordElementView& view);

// The size of that packed form, and the packed form written to out (which
// holds that many bytes): how a packed record is made where it is kept.
size_t neRecordElementPackedSize(const RecordElementView& view);
void neRecordElementPackInto(const RecordElementView& view, char* out);

// Fills record from a view that neParseRecordElement accepted, as
// netDataToRecord fills it from the packed form: id, form, folder and fields
// (both arrays with three spare empty entries), edit and own slot -1,
// changed and unavailable 0.
void neRecordElementToRecord(const RecordElementView& view, RecordRec& record);

// Text k (0 <= k < fieldCount) of a view neParseRecordElement accepted.
inline std::string_view neRecordElementText(const RecordElementView& view, int32_t k) {
    const int32_t begin = k == 0 ? 0 : leGet4(view.ends + 4 * (k - 1));
    return {view.texts + begin, static_cast<size_t>(leGet4(view.ends + 4 * k) - begin)};
}

// Writes a record element into out (resized to it): the header, the field
// ids, each text's end offset, then the texts. eachField(visit) calls
// visit(fieldId, text) for the count fields in order; their texts hold
// textBytes bytes together.
template <class EachField>
void nePutRecordElement(std::string& out, int32_t id, int32_t formId, int32_t folderId, int32_t count,
                        size_t textBytes, EachField&& eachField) {
    const auto n = static_cast<size_t>(count);
    out.resize(18 + n * 8 + textBytes);
    char* head = out.data();
    lePutAt4(head, kTypeRecord);
    lePutAt4(head, id);
    lePutAt4(head, formId);
    lePutAt4(head, folderId);
    lePutAt2(head, static_cast<uint16_t>(count));
    char* ids = head;
    char* ends = ids + n * 4;
    char* texts = ends + n * 4;
    int32_t end = 0;
    eachField([&](int32_t fieldId, std::string_view text) {
        lePutAt4(ids, fieldId);
        end += static_cast<int32_t>(text.size());
        lePutAt4(ends, end);
        if (!text.empty()) std::memcpy(texts, text.data(), text.size());
        texts += text.size();
    });
}

// A buffer of element bytes kept from one call to the next: let go once a
// large element grew it past a megabyte.
inline void neDropLargeBuffer(std::string& bytes) {
    if (bytes.capacity() > (size_t(1) << 20)) std::string().swap(bytes);
}
