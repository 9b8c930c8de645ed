// The record-change gate.
#include "changegate.h"

#include <vector>

#include "actionhooks.h"
#include "core/dblog.h"
#include "core/idlist.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/editlocks.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "records/services.h"

namespace {

constexpr char kGateSep = '\x08';
constexpr int32_t kNewRecordId = -88;

// The current user's id for the busy pairs; 0 while nobody is logged in.
int32_t currentUserId() {
    if (CurrentUserIndex < 0 || CurrentUserIndex >= UserList.count ||
        static_cast<size_t>(CurrentUserIndex) >= UserList.items.size())
        return 0;
    return UserList.items[static_cast<size_t>(CurrentUserIndex)].id;
}

// Local or server mode: the first readable record the user may not change
// refuses (logged); ids of 0 or below and unreadable records pass. While
// nobody is logged in every folder gives full access, and so does the gate.
bool localAllows(const std::vector<int32_t>& ids, int32_t count) {
    if (CurrentUserIndex < 0) return true;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = ids[static_cast<size_t>(i)];
        if (id <= 0 || !neIsRecordReadable(id)) continue;
        if (adRecordAccessById(id, 0, -1) >= kAccessChange) continue;
        RecordRec record;
        neLoadAdRec(id, record, false, false);
        txtDbLog(glMsgArg(txtGet(577, 0), viewsRecordTitle(record)), "Error");
        return false;
    }
    return true;
}

}  // namespace

int16_t bbBeginRecordChange(const std::string& list) {
    std::vector<int32_t> ids;
    int32_t count = 0;
    bbSplitIds(list, ids, count, " ");
    if (count == 1 && ids[0] == kNewRecordId) return -1;

    bool allHere = true;
    for (int32_t i = 0; i < count && allHere; ++i) allHere = neIsRecordEditedHere(ids[static_cast<size_t>(i)]);
    if (allHere) return -1;

    const int mode = neNetMode();
    bool allowed = false;
    if (mode == kNetClient) {
        const int16_t answer = actionHooks().askRecordChange(std::string("rec_change_begin") + kGateSep + list);
        // A server that cannot be reached has been named already: the
        // records are not someone else's, nor out of the user's rights.
        if (answer == 1) return 0;
        allowed = answer == -1;
    } else {
        allowed = localAllows(ids, count);
    }

    if (!allowed) {
        suMsgBox(glMsgArg(txtGet(2595, 1), list), vbExclamation);
        return 0;
    }
    neAddIdsToList(EditLockTable.ownList, list);
    const int32_t user = currentUserId();
    for (int32_t i = 0; i < count; ++i) neLockRecord(user, ids[static_cast<size_t>(i)]);
    const int32_t nowId = actionHooks().recordNow().id;
    if (nowId > 0 && bbIdListHas(list, nowId)) {
        if (RecordViewsService* views = recordViewsService()) views->showRecordAccess(nowId);
    }
    if (mode == kNetServer) netHooks().netToOther(0, "DBCH", std::string("rec_change_begin") + kGateSep + list);
    return -1;
}

void bbInstallChangeGate() {
    recValueHooks().beginRecordChange = [](const std::string& ids) { return bbBeginRecordChange(ids) != 0; };
}
