// Records copied element to element by a bulk run (the import from another
// database): read from the source as the store holds them and written into
// the open database as new elements, without a record in between.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "core/lebytes.h"
#include "f2dll.h"
#include "lookups.h"
#include "recordelem.h"
#include "recordpack.h"
#include "records.h"
#include "recwrite.h"

namespace {

// The content of the element being made: kept between calls so that a
// record copied allocates nothing for it.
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

// Whether the stamps' new texts are as long as the ones they replace (or
// none is set): every text then keeps its place.
bool keepsItsLengths(const StampedFields& fields) {
    auto same = [&fields](int32_t at, std::string_view text) {
        return at < 0 || neRecordElementText(fields.view, at).size() == text.size();
    };
    return same(fields.atUser, fields.userText) && same(fields.atTime, fields.timeText);
}

// One call of the store's run of record reads: which records' folders the
// user may read, learnt as they are met; a read stops at a record whose
// folder is not known yet, since asking may read the store.
struct ElementReads {
    const int32_t* ids;
    int32_t base;  // the index of ids[0] in the caller's list
    const RecordElementTake& take;
    const std::vector<std::pair<int32_t, bool>>& folders;
    int32_t next = 0;         // the first record not yet handled
    int32_t askFolder = -1;   // the folder met whose right is to be asked
    bool asking = false;
    // What take threw: it ends the run and is thrown again once the store
    // has returned (nothing is thrown through the store's calls).
    std::exception_ptr failure;
};

int32_t takeReadRecord(void* ctx, int32_t index, int32_t answer, const char* content, int32_t size) {
    auto& r = *static_cast<ElementReads*>(ctx);
    r.next = index + 1;
    if (answer != 2) return 0;
    const std::string_view bytes(content, static_cast<size_t>(size));
    RecordElementView view;
    if (!neParseRecordElement(bytes, r.ids[index], view) || view.damaged) return 0;
    const auto known = std::find_if(r.folders.begin(), r.folders.end(),
                                    [&view](const auto& f) { return f.first == view.folderId; });
    if (known == r.folders.end()) {
        r.next = index;
        r.askFolder = view.folderId;
        r.asking = true;
        return 1;
    }
    if (!known->second) return 0;
    try {
        r.take(r.base + index, bytes, view);
    } catch (...) {
        r.failure = std::current_exception();
        return 1;
    }
    return 0;
}

}  // namespace

void neReadRecordElements(std::span<const int32_t> ids, const RecordElementTake& take) {
    LookupHooks& h = lookupHooks();
    int32_t group = 0, user = 0;
    if (h.userGroupAccess() < kAccessFull) {
        group = h.userGroupId();
        user = h.userId();
    }
    std::vector<std::pair<int32_t, bool>> folders;
    const auto total = static_cast<int32_t>(std::min<size_t>(ids.size(), size_t(std::numeric_limits<int32_t>::max())));
    for (int32_t from = 0; from < total;) {
        ElementReads reads{ids.data() + from, from, take, folders};
        f2ReadRecs(ids.data() + from, total - from, group, user, &takeReadRecord, &reads);
        if (reads.failure) std::rethrow_exception(reads.failure);
        // A run ends at the end, where the store failed (the rest is
        // skipped), or at a folder to ask about (the reads go on there).
        if (!reads.asking) break;
        folders.emplace_back(reads.askFolder, h.folderAccess(reads.askFolder) >= kAccessRead);
        from += reads.next;
    }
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
    std::string& out = writeBuffer();
    if (fields.insertAt < 0 && keepsItsLengths(fields)) {
        // Every text keeps its place: the source's bytes with the head's
        // words and the stamps' texts put over them.
        const auto n = static_cast<size_t>(view.fieldCount);
        const size_t tables = 18 + n * 8;
        out.assign(element.data(), tables + (n > 0 ? static_cast<uint32_t>(leGet4(view.ends + 4 * (n - 1))) : 0));
        char* head = out.data();
        lePutAt4(head, kTypeRecord);
        lePutAt4(head, 0);
        lePutAt4(head, formId);
        lePutAt4(head, folderId);
        auto putText = [&](int32_t at, std::string_view text) {
            if (at >= 0 && !text.empty())
                std::memcpy(out.data() + (neRecordElementText(view, at).data() - element.data()), text.data(), text.size());
        };
        putText(fields.atUser, fields.userText);
        putText(fields.atTime, fields.timeText);
    } else {
        size_t textBytes = 0;
        fields.each([&textBytes](int32_t, std::string_view text) { textBytes += text.size(); });
        if (textBytes > size_t(std::numeric_limits<int32_t>::max())) return 0;
        nePutRecordElement(out, 0, formId, folderId, fields.count(), textBytes,
                           [&fields](auto&& visit) { fields.each(visit); });
    }
    const int32_t id = neStoreNewRecordElement(out);
    neDropLargeBuffer(out);
    return id;
}
