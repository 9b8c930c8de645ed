// Relation link lists kept as packed ids inside records.
#include "rellinks.h"

#include <algorithm>
#include <limits>

#include "core/lebytes.h"
#include "recvalues.h"

int32_t neRelLinkFieldId(int32_t n, int32_t otherFormId) {
    // Worked out in 64 bits so that an overflow can be seen: set 1 and form 3 give -300003, while
    // set 30000 passes the int32 range and gives 0.
    const int64_t id = -(int64_t{200000} + int64_t{100000} * n + otherFormId);
    if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(id);
}

std::vector<int32_t> neRelLinksFromText(const std::string& text) {
    // The division rounds down, so a text of 10 bytes gives 2 ids.
    std::vector<int32_t> ids(text.size() / 4);
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = leGet4(text.data() + 4 * i);
    return ids;
}

std::string neRelLinksToText(const std::vector<int32_t>& ids, int32_t count) {
    const size_t n = static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(ids.size())));
    std::string text;
    text.reserve(4 * n);
    for (size_t i = 0; i < n; ++i) lePut4(text, ids[i]);
    return text;
}

int32_t neRelLinksLoad(const RecordRec& record, int32_t n, int32_t otherFormId, int32_t& count,
                       std::vector<int32_t>& ids, int32_t id) {
    const int32_t field = neRelLinkFieldId(n, otherFormId);
    ids = field == 0 ? std::vector<int32_t>{} : neRelLinksFromText(adGetData(record, field));
    count = static_cast<int32_t>(ids.size());
    // Lets neRelLinkAdd write the new id at index count without growing the list. The search below
    // ends before this place.
    ids.push_back(0);  // the spare place
    if (count == 0 || id < 1) return -1;
    const auto end = ids.begin() + count;
    const auto it = std::find(ids.begin(), end, id);
    return it == end ? -1 : static_cast<int32_t>(it - ids.begin());
}

namespace {

// Stores the list; false when the change was refused.
bool storeLinks(RecordRec& record, int32_t n, int32_t otherFormId,
                const std::vector<int32_t>& ids, int32_t count) {
    const int32_t field = neRelLinkFieldId(n, otherFormId);
    if (field == 0) return false;
    // 0 from adSetData means the change was refused, which the add and remove functions pass on as
    // false.
    return adSetData(record, field, neRelLinksToText(ids, count)) != 0;
}

}  // namespace

void neRelLinksStore(RecordRec& record, int32_t n, int32_t otherFormId,
                     const std::vector<int32_t>& ids, int32_t count) {
    storeLinks(record, n, otherFormId, ids, count);
}

bool neRelLinkAdd(RecordRec& record, int32_t id, int32_t n, int32_t otherFormId) {
    // This test cannot be left to neRelLinksLoad: it answers -1 for an id below 1 as well, which
    // here would read as "not yet linked" and append it.
    if (id < 1 || neRelLinkFieldId(n, otherFormId) == 0) return false;
    int32_t count = 0;
    std::vector<int32_t> ids;
    if (neRelLinksLoad(record, n, otherFormId, count, ids, id) >= 0) return false;
    ids[static_cast<size_t>(count)] = id;
    return storeLinks(record, n, otherFormId, ids, count + 1);
}

bool neRelLinkRemove(RecordRec& record, int32_t id, int32_t n, int32_t otherFormId) {
    int32_t count = 0;
    std::vector<int32_t> ids;
    const int32_t at = neRelLinksLoad(record, n, otherFormId, count, ids, id);
    if (at < 0) return false;
    // Removing 4 from 4, 5, 6 stores 6, 5. An id that was found means count is at least 1, and
    // removing the last id just copies it onto itself.
    ids[static_cast<size_t>(at)] = ids[static_cast<size_t>(count - 1)];
    return storeLinks(record, n, otherFormId, ids, count - 1);
}
