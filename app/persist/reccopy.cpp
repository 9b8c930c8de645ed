// Records copied element to element by a bulk run (the import from another
// database): read from the source as the store holds them and written into
// the open database as new elements, without a record in between.
#include <algorithm>
#include <charconv>
#include <limits>

#include "core/lebytes.h"
#include "f2dll.h"
#include "lookups.h"
#include "recordelem.h"
#include "recordpack.h"
#include "records.h"
#include "recwrite.h"

namespace {

// The content of the element being read, and of the element being made:
// kept between calls so that a record copied allocates nothing for them.
std::string& readBuffer() {
    static std::string bytes;
    return bytes;
}
std::string& writeBuffer() {
    static std::string bytes;
    return bytes;
}

// The first of the view's field ids not below fieldId (above it, with
// above), found as std::lower_bound / upper_bound find it over the ids.
int32_t boundOf(const RecordElementView& view, int32_t fieldId, bool above) {
    int32_t first = 0, len = view.fieldCount;
    while (len > 0) {
        const int32_t half = len / 2;
        const int32_t id = leGet4(view.fieldIds + 4 * (first + half));
        if (id < fieldId || (above && id == fieldId)) {
            first += half + 1;
            len -= half + 1;
        } else {
            len = half;
        }
    }
    return first;
}

// The index of fieldId among the view's field ids as a record's field lookup
// finds it; -1 when it is not there.
int32_t fieldIndex(const RecordElementView& view, int32_t fieldId) {
    const int32_t at = boundOf(view, fieldId, false);
    return at < view.fieldCount && leGet4(view.fieldIds + 4 * at) == fieldId ? at : -1;
}

// The new element's fields: the view's, with the two change stamps given
// new texts where they are (atUser, atTime) or both put in at insertAt.
struct StampedFields {
    const RecordElementView& view;
    int32_t atUser = -1;
    int32_t atTime = -1;
    int32_t insertAt = -1;
    std::string_view userText;
    std::string_view timeText;

    int32_t count() const { return view.fieldCount + (insertAt >= 0 ? 2 : 0); }
    // Calls visit(id, text) for every field in order.
    template <class Visit>
    void each(Visit&& visit) const {
        for (int32_t k = 0; k <= view.fieldCount; ++k) {
            if (k == insertAt) {
                visit(kFieldChangeUser, userText);
                visit(kFieldChangeTime, timeText);
            }
            if (k == view.fieldCount) break;
            const std::string_view text = k == atUser ? userText : k == atTime ? timeText : neRecordElementText(view, k);
            visit(leGet4(view.fieldIds + 4 * k), text);
        }
    }
};

}  // namespace

bool neReadRecordElementOnce(int32_t id, std::string_view& element) {
    element = {};
    LookupHooks& h = lookupHooks();
    int32_t group = 0, user = 0;
    if (h.userGroupAccess() < kAccessFull) {
        group = h.userGroupId();
        user = h.userId();
    }
    bool sound = false;
    if (f2ReadRecBegin(id, group, user) == 2) {
        std::string& bytes = readBuffer();
        RecordElementView view;
        sound = f2ReadWhole(bytes) && neParseRecordElement(bytes, id, view) && !view.damaged &&
                h.folderAccess(view.folderId) >= kAccessRead;
        if (sound) element = bytes;
    }
    f2ReadElEnd();
    return sound;
}

int32_t neCreateRecordFromElement(std::string_view element, int32_t formId, int32_t folderId, int32_t& userId) {
    RecordElementView view;
    if (!neParseRecordElement(element, 0, view)) return 0;
    if (userId == -1) userId = lookupHooks().userId();
    StampedFields fields{view, -1, -1, -1, {}, {}};
    char user[16];
    if (userId != -1) {
        fields.userText = std::string_view(user, static_cast<size_t>(std::to_chars(user, user + sizeof user, userId).ptr - user));
        fields.timeText = neNowStampText();
        fields.atUser = fieldIndex(view, kFieldChangeUser);
        fields.atTime = fieldIndex(view, kFieldChangeTime);
        if ((fields.atUser >= 0) != (fields.atTime >= 0) || (fields.atUser < 0 && view.fieldCount + 2 > kMaxRecordFields)) {
            // One stamp without the other, or no room for both: the record's
            // own stamping decides.
            RecordRec record;
            neRecordElementToRecord(view, record);
            record.id = 0;
            record.formId = formId;
            record.folderId = folderId;
            record.changed = 1;
            return neCreateRecordUncached(record, userId) ? record.id : 0;
        }
        if (fields.atUser < 0) {
            // Both go in before the first field id above the time stamp's.
            fields.insertAt = boundOf(view, kFieldChangeTime, true);
        }
    }
    // The element as a record of these fields.
    size_t textBytes = 0;
    fields.each([&textBytes](int32_t, std::string_view text) { textBytes += text.size(); });
    if (textBytes > size_t(std::numeric_limits<int32_t>::max())) return 0;
    std::string& out = writeBuffer();
    nePutRecordElement(out, 0, formId, folderId, fields.count(), textBytes,
                       [&fields](auto&& visit) { fields.each(visit); });
    const int32_t id = neStoreNewRecordElement(out);
    neDropLargeBuffer(out);
    return id;
}
