// A record's own access fields and the access text (see accessfields.h).
#include "records/accessfields.h"

#include <algorithm>

#include "core/partext.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"

namespace {

// The groups of the open database, in table order.
size_t accessGroupCount() {
    // A negative count becomes 0, and a count above the stored items is cut down to them: count 5
    // with 3 items gives 3, so the loops below stay inside the table.
    return std::min(static_cast<size_t>(std::max<int32_t>(GroupList.count, 0)), GroupList.items.size());
}

std::string groupKey(int32_t groupId) { return "!g" + std::to_string(groupId); }

}  // namespace

std::string ieAccessRecordToPar(const RecordRec& record) {
    std::string access;
    ParSet(access, "!o", adGetData(record, kFieldOwner));
    ParSet(access, "!c", adGetData(record, kFieldRestricted));
    for (size_t g = 0; g < accessGroupCount(); ++g) {
        const int32_t id = GroupList.items[g].id;
        const int32_t level = adGetDataNum(record, kFieldGroupAccessBase - id);
        // A group left out here reads as 0 when the text is written back, so no level is lost.
        if (level > 0) ParSet(access, groupKey(id), std::to_string(level));
    }
    return access;
}

void ieAccessParToRecord(const std::string& access, RecordRec& record, int16_t noRefresh) {
    // The owner passes through a number, so a record without one, whose "!o" is empty, holds "0"
    // after the text is written back.
    adSetData(record, kFieldOwner, std::to_string(ParGetNum(access, "!o")), noRefresh);
    adSetData(record, kFieldRestricted, std::to_string(ParGetNum(access, "!c")), noRefresh);
    for (size_t g = 0; g < accessGroupCount(); ++g) {
        const int32_t id = GroupList.items[g].id;
        adSetData(record, kFieldGroupAccessBase - id, std::to_string(ParGetNum(access, groupKey(id))),
                  noRefresh);
    }
}
