// Remote database actions (see netdbaction.h).
#include "net/netdbaction.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/dblog.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/userpass.h"
#include "persist/head.h"
#include "persist/recvalues.h"
#include "persist/storewatch.h"
#include "records/folderops.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/services.h"
#include "net/netchange.h"
#include "net/netfind.h"
#include "net/netlogin.h"
#include "net/netpass.h"
#include "net/netqueue.h"
#include "net/netrefuse.h"
#include "net/netsend.h"
#include "net/netstate.h"
#include "net/netwire.h"

namespace {

int16_t gBusy = 0;

// "The password was not changed: ..." as the client shows it.
constexpr int16_t kPassNotChangedText = 7813;

int32_t number(const std::vector<std::string>& f, size_t i) {
    if (i >= f.size()) return 0;
    // The leading decimal number of the field.
    const std::string& t = f[i];
    size_t end = 0;
    if (end < t.size() && t[end] == '-') ++end;
    while (end < t.size() && t[end] >= '0' && t[end] <= '9' && end < 10) ++end;
    const auto n = netNumberIn(std::string_view(t).substr(0, end), INT32_MIN + 1, INT32_MAX);
    return n.value_or(0);
}

// Ids from field first on, at most count of them, ids below 1 dropped.
std::vector<int32_t> idsFrom(const std::vector<std::string>& f, size_t first, int32_t count) {
    std::vector<int32_t> ids;
    for (size_t i = first; i < f.size() && static_cast<int32_t>(ids.size()) < count; ++i) {
        const int32_t id = number(f, i);
        if (id > 0) ids.push_back(id);
    }
    return ids;
}

// A record a client added to the folder this program shows joins its list
// as one added here would, without leaving the record the user is on.
void showClientRecord(int32_t folderId, int32_t recordId) {
    RecordViewsService* views = recordViewsService();
    if (!views || folderId <= 0 || folderId != RootNow.id) return;
    if (views->rootShownWithoutList() || views->currentRecordId() <= 0) {
        views->setRoot(folderId, 0);
    } else if (views->gridRowOf(recordId) < 0) {
        views->gridPainting(false);
        views->addRecordRows({recordId}, false);
        views->gridPainting(true);
    }
    adAfterFolderChange(RootNow);
}

// The change a client's action makes, for the sentence that tells that the
// server's disk refused it; none for an action without a sentence of its own
// (its failure is logged).
std::optional<StoreChangeKind> changeKindOf(const std::string& action) {
    if (action == "new_record") return StoreChangeKind::NewRecord;
    if (action == "del_recs" || action == "del_new") return StoreChangeKind::DeleteRecords;
    if (action == "move_recs") return StoreChangeKind::MoveRecords;
    if (action == "new_root") return StoreChangeKind::NewFolder;
    if (action == "clone_recs") return StoreChangeKind::CopyRecords;
    return std::nullopt;
}

}  // namespace

NetActionHooks& netActionHooks() {
    static NetActionHooks h;
    return h;
}

bool netRequestDBAction(const std::string& actionText) {
    if (gBusy > 0) return false;
    ++gBusy;
    const int32_t n = netNextActionRequest();
    const int32_t w = netWaitAdd(300, "ACTR" + std::to_string(n), -1, kNetActionWaitMs);
    mwProgress(1, "", true);
    bool ok = false;
    int32_t answer = 0;
    if (netToServer("DBAC", netDbacData(n, actionText)) == 0) answer = netWaitFor(w);
    else netWaitDrop(w);
    mwProgress(200, "");
    ServerNewRecord.id = -1;
    if (answer == 1) {
        const std::string reply = netQueueState().lastReply.substr(std::min<size_t>(4, netQueueState().lastReply.size()));
        const auto r = netSplitFieldsMax(reply, 3);
        if (r.size() >= 3 && r[1] != "0") {
            const auto a = netSplitFields(actionText);
            const bool stay = a.size() > 3 && a[3] == "True";
            const auto id = netNumberIn(r[2], 1, INT32_MAX);
            if (a[0] == "new_record" && id) neLoadAdRec(*id, ServerNewRecord, true, true);
            if ((a[0] == "new_record" || a[0] == "clone_recs") && id && !stay)
                if (RecordViewsService* views = recordViewsService()) views->showRecord(*id);
            ok = true;
        } else {
            // The server's disk refused the change: told as the same change
            // refused here would be, naming the server's database file.
            int error = 0;
            std::string file;
            const auto a = netSplitFieldsMax(actionText, 2);
            const auto kind = a.empty() ? std::nullopt : changeKindOf(a[0]);
            if (r.size() >= 3 && netReadDiskFailure(r[2], error, file)) {
                if (kind) {
                    const std::string told = neChangeFailureText(*kind, error, file);
                    txtDbLog(told, "error");
                    suMsgBox(told, vbExclamation);
                } else {
                    txtDbLog("The server did not store the change (" + a[0] + "): writing " + file + " failed (" +
                                 std::strerror(error) + ")",
                             "error");
                    // The scope of the user's change that sent it tells it.
                    neNoteServerRefusal(error, file);
                }
            } else {
                txtDbLog(r.size() >= 3 ? r[2] : reply, "error");
            }
        }
    } else if (answer != kNetWaitLost) {
        // A lost connection is told by its own path.
        txtDbLog(txtGet(1863, 0), "error");
    }
    --gBusy;
    if (NoDatabaseOpen) netWindowHooks().setNoDatabaseState();
    return ok;
}

void netDoDBAction(int32_t clientId, const std::string& actionText, int32_t request) {
    const int32_t index = netClientIndex(clientId);
    if (index < 0) return;
    const int32_t u = NetState.clients[static_cast<size_t>(index)].userIndex;
    if (u < 0) return;
    const auto f = netSplitFields(actionText);
    const std::string& action = f[0];
    // A search runs in slices on the event loop and answers by itself.
    if (action == "find") return netStartFind(clientId, request, f);
    auto answer = [&](bool ok, const std::string& detail) {
        NetToClient(clientId, "ACTR", netActrData(request, ok, detail));
    };
    if (f.size() > kNetMaxIdsPerRequest + 8) {
        netRefuse(clientId, "a database action with too many ids");
        netCountViolation(index, "a database action with too many ids", false);
        return answer(false, txtGet(1853, 5));
    }
    AccessRefused = 0;
    // A failure text may be empty when texts are missing: failed decides.
    bool failed = false;
    std::string failure, success;
    auto fail = [&failed, &failure](const std::string& text) {
        failed = true;
        failure = text;
    };
    // A write or sync the disk refuses during the action: the action fails
    // as a whole (the store keeps the file as it was) and the client hears
    // why, so that it can tell its user.
    StoreWriteWatch watch;
    {
        NetBoxesToLog boxes(clientId);
        if (action == "new_record") {
            const int32_t folder = number(f, 1);
            const RecordRec made =
                adAddRecord(folder, number(f, 2), u, -1, -1, f.size() > 4 ? f[4] : std::string(), 0);
            if (made.id > 0) {
                success = std::to_string(made.id);
                showClientRecord(adRecordFolderId(made), made.id);
            } else {
                fail(txtGet(1853, 1));
            }
        } else if (action == "move_root") {
            if (adMoveFolder(number(f, 1), number(f, 2), static_cast<int16_t>(number(f, 3)), u) == 0)
                fail(txtGet(1853, 2));
        } else if (action == "move_recs") {
            int32_t source = -1;
            const auto ids = idsFrom(f, 4, number(f, 1));
            if (ids.empty() || adMoveRecords(ids, number(f, 3), u, source) == 0) fail(txtGet(1853, 0));
        } else if (action == "del_recs" || action == "del_new") {
            const auto ids = idsFrom(f, 3, number(f, 2));
            // Deleting needs full rights on every record; a new record its
            // maker drops untouched needs none.
            const bool ownNew = action == "del_new";
            bool allowed = !ids.empty();
            for (int32_t id : ids)
                if (adRecordAccessById(id, 0, u) < kAccessFull && !(ownNew && adIsOwnNewRecord(id, u)))
                    allowed = false;
            const auto del = netActionHooks().deleteRecords;
            if (!allowed) AccessRefused = -1;
            else if (!del || !del(number(f, 1), ids, u, ownNew)) fail(txtGet(1853, 6));
        } else if (action == "clone_recs") {
            const int32_t target = number(f, 2);
            const auto ids = idsFrom(f, 4, number(f, 1));
            if (!ids.empty() && adCloneRecords(ids, target, u, -1) != 0) {
                FolderRec folder;
                neLoadFolder(target, folder, false, true);
                // The last of the folder's records (its list may hold
                // room beyond the count).
                const int32_t count = std::min<int32_t>(folder.recordCount,
                                                        static_cast<int32_t>(folder.recordIds.size()));
                if (count > 0) success = std::to_string(folder.recordIds[static_cast<size_t>(count - 1)]);
            } else {
                fail(txtGet(1853, 3));
            }
        } else if (action == "new_pass") {
            // A user's password: checked by the server's own rule (the
            // user's own with the present one, another's by full access).
            const auto target = f.size() >= 4 ? netNumberIn(f[1], 0, INT32_MAX) : std::nullopt;
            const NetPassRefusal refusal =
                target ? netPassChangeRefusal(u, *target, f[3]) : NetPassRefusal{"a password change without its fields"};
            if (!refusal.why.empty()) {
                fail(txtGet(kPassNotChangedText, 0));
                // A wrong present password counts as a failed login of the
                // connection (the fifth closes it); anything else is a
                // forbidden request.
                NetClientEntry& e = NetState.clients[static_cast<size_t>(index)];
                if (!refusal.wrongPassword) {
                    netCountViolation(index, refusal.why);
                } else {
                    netRefuse(clientId, refusal.why);
                    if (++e.failedLogins >= kNetMaxFailedLogins) netTransport().closeClient(clientId);
                }
            } else {
                // The password as it was, put back when the disk refuses the
                // new one: the user keeps the password the file holds.
                const size_t at = static_cast<size_t>(*target);
                const std::string before = at < UserList.items.size() ? UserList.items[at].password : std::string();
                if (!neSetUserPassword(*target, f[2])) {
                    fail(txtGet(kPassNotChangedText, 0));
                } else {
                    // Kept at once: a server that stops now keeps it.
                    neSaveHead(Head);
                    if (watch.failed()) {
                        UserList.items[at].password = before;
                        fail(txtGet(kPassNotChangedText, 0));
                    }
                }
            }
        } else if (action == "root_changed") {
            // A folder's name, colour, icon or properties, as the notice a
            // client sends without waiting carries them.
            if (!netStoreClientFolderChange(clientId, actionText)) fail(txtGet(1853, 5));
        } else if (action == "new_root") {
            std::string name = f.size() > 3 ? f[3] : std::string();
            // A folder's name goes into lists and parameter strings.
            if (!netTextIsClean(name)) {
                netRefuse(clientId, "a new folder's name with a separator");
                fail(txtGet(1853, 4));
            } else if (adNewFolder(number(f, 1), u, number(f, 2), name, -1, "<ico>root") == -1)
                fail(txtGet(1853, 4));
        } else {
            fail(txtGet(1853, 5));
        }
    }
    if (AccessRefused != 0) fail(txtGet(1853, 5));
    AccessRefused = 0;
    if (failed && watch.failed()) {
        netTellClientChangeNotStored("A database action " + netSenderLogin(clientId) + " asked for (" + action + ")",
                                     watch.error());
        NetToClient(clientId, "ACTR", netActrDiskData(request, watch.error(), netDatabaseFileName()));
        return;
    }
    if (!failed) netNoteClientChangeStored();
    answer(!failed, failed ? failure : success);
}
