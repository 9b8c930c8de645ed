// Change notices and record locks (see netchange.h).
#include "net/netchange.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "actions/actionline.h"
#include "actions/variables.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/stoprun.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textcharset.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "persist/editlocks.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/recordpack.h"
#include "persist/records.h"
#include "persist/storewatch.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "persist/userpass.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/gridops.h"
#include "records/recaccess.h"
#include "records/services.h"
#include "net/netdone.h"
#include "net/netlogin.h"
#include "net/netpass.h"
#include "net/netqueue.h"
#include "net/netrefuse.h"
#include "net/netsend.h"
#include "net/netstate.h"
#include "net/netwire.h"

namespace {

// "The server [*] cannot be reached ..." / "... does not answer ..." / the
// connection lost while a save was on its way (2) / that save kept (3) or
// not saved (4), read after reconnecting.
constexpr int32_t kNotReachedText = 7751;

// The grids that list records besides the main grid: the two query
// result lists (numbers of the records layer's grid services).
constexpr int32_t kResultGrids[] = {1, 2};

// "Message from [*]:", put before a received network message.
constexpr int16_t kMessageFromText = 7870;
// "The record was not saved: the field "[*]" holds text that is not Unicode..."
constexpr int16_t kNotUnicodeText = 8191;
// "The clients' changes are being refused: the disk holding [*] is full..."
// (line 4) and "... could not be written ..." (line 5).
constexpr int32_t kClientsRefusedTexts = 7752;
// "... the database [*] is open for reading only ..." (text 7764 line 7).
constexpr int32_t kReadOnlyTexts = 7764;
constexpr int16_t kClientsReadOnlyLine = 7;

// Set by a client's change the disk refused, cleared by one it stored.
bool gRefusingClients = false;

// A client's lock requests that stopped waiting for their answer: the
// request number and the ids asked for.
std::vector<std::pair<int32_t, std::string>> gUnansweredLocks;

std::string lowered(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

int32_t noticeUserCount() {
    return std::min<int32_t>(UserList.count, static_cast<int32_t>(UserList.items.size()));
}

const UserRec* userAt(int32_t index) {
    if (index < 0 || index >= noticeUserCount()) return nullptr;
    return &UserList.items[static_cast<size_t>(index)];
}

// The access level of the user's group; 0 for no user or group.
int32_t groupAccess(int32_t index) {
    const UserRec* u = userAt(index);
    if (!u || u->groupIndex < 0 || u->groupIndex >= GroupList.count ||
        static_cast<size_t>(u->groupIndex) >= GroupList.items.size())
        return 0;
    return GroupList.items[static_cast<size_t>(u->groupIndex)].access;
}

bool userHasFullRights(int32_t index) { return groupAccess(index) >= kAccessFull; }

// Changing the database's variables takes a group that may change (read-only
// groups never): the same right that lets a connection write.
bool userMayChangeVariables(int32_t index) { return groupAccess(index) >= kAccessChange; }

// The user index a notice from source acts for: on the server the client's
// logged-in user, on a client the server's own user; -1 when none.
int32_t actingUser(int32_t source) {
    if (NetState.mode == kNetServer) {
        const int32_t index = netClientIndex(source);
        if (index < 0) return -1;
        return NetState.clients[static_cast<size_t>(index)].userIndex;
    }
    return NetState.serverUserIndex;
}

int32_t userIdOf(int32_t index) {
    const UserRec* u = userAt(index);
    return u ? u->id : -1;
}

// Refuses a notice: on the server counted and logged once per peer and
// minute (netRefuse); a notice our program never sends (violation) also
// counts against the connection, whose kNetMaxViolations-th closes it. A
// refused notice is not applied and not relayed.
void refuse(int32_t source, const std::string& why, bool violation = true) {
    if (NetState.mode != kNetServer) {
        txtDbLog("Change notice refused: " + why, "net");
        return;
    }
    netRefuse(source, "change notice refused: " + why);
    if (violation) netCountViolation(netClientIndex(source), why, false);
}

// The count and total size (names and values) of the static variables once
// name holds value.
std::pair<size_t, size_t> staticVarsWith(const std::string& name, const std::string& value) {
    size_t count = 0, bytes = 0;
    bool present = false;
    for (const VarEntry& e : StaticVars.entries) {
        ++count;
        if (e.name == name) {
            present = true;
            bytes += e.name.size() + value.size();
        } else {
            bytes += e.name.size() + e.value.size();
        }
    }
    if (!present) {
        ++count;
        bytes += name.size() + value.size();
    }
    return {count, bytes};
}

// To every logged-in client but source.
void relay(int32_t source, const std::string& data) {
    if (NetState.mode == kNetServer) NetToOther(source, "DBCH", data);
}

// Whether connection source, logged in as user index u, holds the lock of
// the record (the server's check before a save or a release).
bool holdsLock(int32_t source, int32_t recordId, int32_t u) {
    const int32_t userId = userIdOf(u);
    return userId >= 0 && neRecordLockHolder(recordId) == source && neRecordLockUser(recordId) == userId;
}


// Ids of an id list: numbers above 0 kept, others dropped; false when the
// list names more than kNetMaxIdsPerRequest.
bool takeIds(const std::string& text, std::vector<int32_t>& ids, int32_t* request) {
    ids.clear();
    size_t words = 0;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) break;
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        if (++words > kNetMaxIdsPerRequest + 1) return false;
        const auto n = netNumberIn(std::string_view(text).substr(at, end - at), INT32_MIN + 1, INT32_MAX);
        // A negative last id is the request number.
        if (n && *n < 0 && end >= text.size() && request) *request = -*n;
        else if (n && *n > 0) ids.push_back(*n);
        at = end;
    }
    return ids.size() <= kNetMaxIdsPerRequest;
}

// ---- the kinds ----

void onStat(int32_t source, const std::vector<std::string>& f, const std::string& data) {
    if (f.size() != 3 || f[1].empty() || f[1].size() > kNetMaxStatName || f[2].size() > kNetMaxStatValue)
        return refuse(source, "a static variable out of bounds");
    for (unsigned char c : f[1])
        if (c < 32) return refuse(source, "a static variable's name with a control byte");
    // A script may have made such a value; our client keeps it to itself,
    // so it does not count against the connection.
    if (!netTextIsClean(f[2])) return refuse(source, "a static variable's value with a separator", false);
    if (NetState.mode == kNetServer) {
        if (!userMayChangeVariables(actingUser(source)))
            return refuse(source, "a static variable from a user who may not change them");
        if (!bbNameInList(Head.staticVars, f[1]))
            return refuse(source, "a static variable the database does not declare");
        const auto [count, bytes] = staticVarsWith(f[1], f[2]);
        if (count > kNetMaxStaticVars || bytes > kNetMaxStaticBytes)
            return refuse(source, "static variables beyond their limits", false);
    }
    bbSetVar(StaticVars, f[1], f[2], true);
    if (NetState.mode == kNetServer) {
        ParSet(Head.props, "svar_" + f[1], f[2]);
        relay(source, data);
    }
}

void onNewPass(int32_t source, const std::vector<std::string>& f) {
    // Passwords are kept by the server only.
    if (NetState.mode != kNetServer) return;
    const int32_t u = actingUser(source);
    const auto index = f.size() >= 3 ? netNumberIn(f[1], 0, noticeUserCount() - 1) : std::nullopt;
    if (!index) return refuse(source, "a password change for another user");
    // The same rule as the answered action (netpass.h); the notice carries
    // no present password, so a user's own one changes this way only while
    // it is empty.
    const NetPassRefusal refusal = netPassChangeRefusal(u, *index, {});
    if (!refusal.why.empty()) return refuse(source, refusal.why);
    // Stored as a hash; never relayed or logged.
    neSetUserPassword(*index, f[2]);
}

bool addressedHere(const std::string& recipients) {
    if (txtTrimBlanks(recipients).empty()) return true;
    const UserRec* me = userAt(CurrentUserIndex);
    if (!me) return false;
    const std::string mine = lowered(txtTrimBlanks(me->login));
    size_t at = 0;
    for (;;) {
        const size_t comma = recipients.find(',', at);
        const std::string name =
            recipients.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (lowered(txtTrimBlanks(name)) == mine) return true;
        if (comma == std::string::npos) return false;
        at = comma + 1;
    }
}

// Takes one message of source's allowance (a token bucket per connection);
// false when none is left.
bool messageRateAllows(int32_t source) {
    const int32_t index = netClientIndex(source);
    if (index < 0) return false;
    NetClientEntry& e = NetState.clients[static_cast<size_t>(index)];
    const double now = netNow();
    if (e.messageTokens < 0) {
        e.messageTokens = kNetMessageBurst;
        e.messageAt = now;
    }
    e.messageTokens = std::min(kNetMessageBurst, e.messageTokens + (now - e.messageAt) / kNetMessageSeconds);
    e.messageAt = now;
    if (e.messageTokens < 1) return false;
    e.messageTokens -= 1;
    return true;
}

void onMsg(int32_t source, std::vector<std::string> f) {
    if (NetState.mode == kNetServer) {
        // Text, command word and recipients; they reach the scripts' variables.
        if (f.size() > 4) return refuse(source, "a message with too many fields", false);
        for (const std::string& field : f)
            if (!netTextIsClean(field)) return refuse(source, "a message with a separator", false);
        size_t bytes = 0;
        for (size_t i = 1; i < f.size(); ++i) bytes += f[i].size();
        // Longer than our client sends: counted against the connection.
        if (bytes > kNetMaxMessageBytes) return refuse(source, "a message of " + std::to_string(bytes) + " bytes");
        if (!messageRateAllows(source)) return refuse(source, "messages sent faster than the server takes them", false);
    }
    f.resize(std::max<size_t>(f.size(), 4));
    // Who sent it: on the server the user of the sending connection; on a
    // client the login the server added when it relayed a client's message,
    // else the server's own user (the server sent it itself).
    std::string sender = netSenderLogin(source);
    if (NetState.mode != kNetServer && f.size() > 4 && !f[4].empty()) sender = f[4];
    if (NetState.mode == kNetServer) {
        // Only a full-rights user blocks or unblocks the others.
        const std::string word = f[2].substr(0, 3);
        if ((word == "blc" || word == "ubl") && !userHasFullRights(actingUser(source))) {
            refuse(source, "a block from a user without full rights");
            f[2].clear();
        }
        // The other clients learn the sender from the server, never from the
        // sending client (which may send no fifth field).
        relay(source, netJoinFields({f[0], f[1], f[2], f[3], sender}));
    }
    if (!addressedHere(f[3])) return;
    VarFrame vars;
    bbSetVar(vars, "text", f[1]);
    bbSetVar(vars, "from", sender);
    bbSetVar(vars, "cancel", "0");
    const std::string script = ParGet(Head.props, "netmsg_script");
    if (!script.empty()) {
        RecordRec record;
        const int32_t shown = netWindowHooks().shownRecordId();
        if (shown > 0) neLoadAdRec(shown, record, false, false);
        bbRunActionLineWithVars(script, record, nullptr, vars, 0, 0);
    }
    if (bbGetVar(vars, "cancel") == "1") return;
    if (!f[1].empty())
        if (NotificationSink* sink = notificationSink()) sink->notify(netMessageShown(f[1], sender), "netmsg", "", "", false);
    const std::string word = f[2].substr(0, 3);
    if (word == "blc") {
        netWindowHooks().setServerBlocked(true);
        mwProgress(50, txtGet(2830, 1));
    } else if (word == "ubl") {
        netWindowHooks().setServerBlocked(false);
        mwProgress(200, "");
    }
}

void onRecChangeBegin(int32_t source, const std::vector<std::string>& f) {
    if (f.size() < 2) return;
    std::vector<int32_t> ids;
    int32_t request = 0;
    if (!takeIds(f[1], ids, &request)) return refuse(source, "too many ids");
    const int32_t u = actingUser(source);
    const int32_t userId = userIdOf(u);
    if (NetState.mode == kNetServer) {
        std::string refusal;
        int32_t refused = 0;
        bool allHeld = !ids.empty();
        for (int32_t id : ids) {
            // Held by another connection (perhaps of the same user): refused
            // like a record the user may not change.
            const int32_t holder = neRecordLockHolder(id);
            const bool heldHere = holder == source && neRecordLockUser(id) == userId;
            if (!heldHere) allHeld = false;
            if ((holder == -1 || heldHere) && adRecordAccessById(id, 0, u) >= kAccessChange) continue;
            allHeld = false;
            refused = id;
            // A record the user may not even read is named by its id only.
            if (adRecordAccessById(id, 0, u) >= kAccessRead) {
                RecordRec record;
                neLoadAdRec(id, record, false, false);
                refusal = viewsRecordTitle(record);
            }
            break;
        }
        // Asked again by the connection that holds every one of them (its
        // save may still be on the way): nothing new is granted and the
        // others hear nothing; its next save ends the lock as before.
        if (refused == 0 && allHeld && userId >= 0) {
            if (request > 0) NetToClient(source, "DRES", netDresHeldText(request).substr(4));
            return;
        }
        if (request > 0)
            NetToClient(source, "DRES", netDresText(request, refused == 0, refused, refusal).substr(4));
        if (refused != 0 || userId < 0) return;
    }
    if (userId < 0) return;
    // On the server a lock belongs to the connection that asked for it (one
    // user may be logged in more than once).
    const int32_t holder = NetState.mode == kNetServer ? source : 0;
    std::string list;
    for (int32_t id : ids) {
        // Only the records newly locked are told to the others.
        if (!neLockRecord(userId, id, holder)) continue;
        list += (list.empty() ? "" : " ") + std::to_string(id);
        netShowAccessIfShown(id);
    }
    // Relayed as the other clients know it: without the request number.
    if (NetState.mode == kNetServer && !list.empty()) relay(source, netKindText("rec_change_begin", {list}));
}

// The fields that carry a record's rights: owner, restricted flag and the
// per-group levels.
std::vector<std::pair<int32_t, std::string>> rightsFields(const RecordRec& r) {
    std::vector<std::pair<int32_t, std::string>> out;
    const size_t n = std::min(r.fieldIds.size(), r.texts.size());
    for (size_t i = 0; i < n; ++i) {
        const int32_t id = r.fieldIds[i];
        if (id == -200 || id == -201 || id <= -100001) out.emplace_back(id, r.texts[i]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void dropHiddenRows(int32_t id) {
    RecordViewsService* views = recordViewsService();
    if (!views) return;
    views->removeRecordRow(id);
    for (int32_t grid : kResultGrids) views->removeListRows(grid, {id});
}

// The name of the first text field of record that the database cannot hold
// as it came; "" when there is none. A database of Unicode text holds UTF-8
// only: a client that wrote single bytes would leave bytes no reader can
// show. In a database of single bytes every byte is a letter of its code
// page, and a client refuses a letter the page lacks where it enters.
std::string textNotStorable(const RecordRec& record) {
    if (!codecIsUnicode()) return {};
    const int32_t fi = frFormIndex(record.formId);
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return {};
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    const size_t n = std::min(record.fieldIds.size(), record.texts.size());
    for (size_t i = 0; i < n; ++i) {
        if (codecIsUtf8(record.texts[i]) || adFieldValueKind(form, record.fieldIds[i], 0) != kValueText) continue;
        const ElementRec e = frGetEl(record.fieldIds[i], form);
        return e.name.empty() ? std::to_string(record.fieldIds[i]) : e.name;
    }
    return {};
}

void onRecChanged(int32_t source, const std::string& data, const std::vector<std::string>& f) {
    const auto id = f.size() >= 3 ? netNumberIn(f[1], 1, INT32_MAX) : std::nullopt;
    if (!id) return refuse(source, "a changed record without an id");
    const int32_t u = actingUser(source);
    RecordRec record;
    const bool unpacked = netDataToRecord(netRecChangedPacked(data), record);
    if (NetState.mode == kNetServer) {
        // A client that waits for the answer hears whether the record was
        // stored; a refusal is answered too, so that it does not wait.
        const int32_t request = netRecChangedRequest(data);
        auto refused = [&](const std::string& why) {
            if (request > 0) NetToClient(source, "DRES", netDresText(request, false, *id, {}).substr(4));
            refuse(source, why);
        };
        if (!holdsLock(source, *id, u)) return refused("a changed record it does not hold");
        if (!unpacked || record.id != *id) return refused("a changed record that does not unpack");
        RecordRec stored;
        neLoadAdRec(*id, stored, true, true);
        if (stored.id != *id || stored.unavailable != 0 || stored.folderId != record.folderId ||
            stored.formId != record.formId)
            return refused("a changed record in another folder or form");
        if (rightsFields(stored) != rightsFields(record) && adRecordAccessById(*id, 0, u) < kAccessFull)
            return refused("a changed record's rights");
        if (const std::string field = textNotStorable(record); !field.empty()) {
            // Not stored: the client keeps its edit and its lock and is told
            // which field; nothing hostile, so nothing counts against it.
            txtDbLog("A record " + netSenderLogin(source) + " saved was not stored: its field \"" + field +
                         "\" holds bytes that are not Unicode text",
                     "warning", true);
            if (request > 0)
                NetToClient(source, "DRES",
                            netDresMessageText(request, codecToQString(glMsgArg(txtGet(kNotUnicodeText, 0), field))
                                                            .toStdString())
                                .substr(4));
            return;
        }
        int32_t writer = userIdOf(u);
        record.editSlot = -1;
        record.changed = 0;
        StoreWriteWatch watch;
        neWriteRecord(record, writer);
        if (watch.failed()) {
            // Not on the disk: the client keeps its edit and its lock and
            // is told why; the others hear nothing, the cache forgets it.
            neForgetCachedRecord(*id);
            netTellClientChangeNotStored("A record " + netSenderLogin(source) + " saved", watch.error());
            if (request > 0)
                NetToClient(source, "DRES", netDresDiskText(request, watch.error(), netDatabaseFileName()).substr(4));
            return;
        }
        neUnlockRecord(*id);
        netNoteClientChangeStored();
        if (request > 0) NetToClient(source, "DRES", netDresText(request, true, 0, {}).substr(4));
        // The others: the record when their user may read it, else its lock
        // is simply gone (the notice as a client that does not wait sends it).
        const std::string notice = request > 0 ? netDbchRecChanged(*id, netRecChangedPacked(data)) : data;
        const auto clients = NetState.clients;
        for (const NetClientEntry& c : clients) {
            if (c.clientId == source || c.userIndex < 0) continue;
            const bool readable = adRecordAccessById(*id, 0, c.userIndex) >= kAccessRead;
            NetToClient(c.clientId, "DBCH", readable ? notice : netDbchRecFree(*id));
        }
    } else {
        neUnlockRecord(*id);
        if (!unpacked || record.id != *id) return;
        txtIdMapSet(RecordReadableCache, *id, -1);
        if (adRecordAccessLevel(record, 0, CurrentUserIndex, -1) > 0) {
            txtIdMapSet(RecordReadableCache, *id, 1);
        } else {
            dropHiddenRows(*id);
            txtIdMapSet(RecordReadableCache, *id, 0);
        }
        neRecordCachePut(record, false, -1);
    }
    neRecordsInEditUpdate(record);
}

void onRecFree(int32_t source, const std::vector<std::string>& f) {
    const auto id = f.size() >= 2 ? netNumberIn(f[1], 1, INT32_MAX) : std::nullopt;
    if (!id) return;
    if (NetState.mode == kNetServer) {
        if (!holdsLock(source, *id, actingUser(source)))
            return refuse(source, "freeing a record it does not hold");
        neUnlockRecord(*id);
        relay(source, netDbchRecFree(*id));
    } else {
        neUnlockRecord(*id);
    }
    netShowAccessIfShown(*id);
}

void onFileChanged(int32_t source, const std::vector<std::string>& f) {
    // The server learns of stored files from the library's own events.
    if (NetState.mode == kNetServer) return refuse(source, "a stored-file notice from a client");
    const auto id = f.size() >= 2 ? netNumberIn(f[1], 1, INT32_MAX) : std::nullopt;
    if (id) neFileElementChanged(*id, QString());
}

void onRootChanged(int32_t source, const std::string& data, const std::vector<std::string>& f) {
    if (NetState.mode != kNetServer) {
        const auto id = f.size() >= 6 ? netNumberIn(f[1], 1, INT32_MAX) : std::nullopt;
        if (id) netApplyFolderChange(*id, "root_changed", data);
        return;
    }
    // Sent without waiting: nobody else tells the server's user of a disk
    // that refused it (the action of that name tells it with its answer).
    const StoreWriteWatch watch;
    if (!netStoreClientFolderChange(source, data) && watch.failed())
        netTellClientChangeNotStored("A folder's change " + netSenderLogin(source) + " sent", watch.error());
}

}  // namespace

namespace {

// Whether a folder notice f ("root_changed" and its fields) leaves the
// stored folder id as it is but for the sort kept with it.
bool onlySortOrLeave(int32_t id, const std::vector<std::string>& f) {
    FolderRec stored;
    neLoadFolder(id, stored, false, true);
    if (stored.id != id || stored.hidden != 0) return false;
    // The pairs of both, in order, without the sort.
    const auto pairsBesideSort = [](std::string_view props) {
        std::vector<std::string> names, values;
        ParParse(props, names, values);
        std::vector<std::pair<std::string, std::string>> kept;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] != kFolderSortedBy) kept.emplace_back(names[i], values[i]);
        return kept;
    };
    return f[2] == stored.name && f[3] == std::to_string(stored.backColour) && f[4] == stored.icon &&
           pairsBesideSort(txtDecode(f[5])) == pairsBesideSort(stored.props);
}

}  // namespace

bool netStoreClientFolderChange(int32_t source, const std::string& data) {
    const std::vector<std::string> f = netSplitFields(data);
    const auto id = f.size() >= 6 && f[0] == "root_changed" ? netNumberIn(f[1], 1, INT32_MAX) : std::nullopt;
    // A folder's properties carry its rights and scripts: only a user with
    // full rights on it changes them.
    const int32_t u = actingUser(source);
    if (!id || !neIsFolderId(*id) || txtEncode(txtDecode(f[5])) != f[5] || !netTextIsClean(f[2]) ||
        !netTextIsClean(f[4])) {
        refuse(source, "a folder's properties it may not change");
        return false;
    }
    if (adFolderAccessCached(*id, u, kAccessFull) < kAccessFull) {
        // Our own program sends it too, for a user who may read the folder
        // but not change it: its list sorted (the sort kept with the
        // folder), or the folder left as it was. Such a notice is not
        // stored and is no fault of the connection; any other change is.
        refuse(source, "a folder's properties it may not change", !onlySortOrLeave(*id, f));
        return false;
    }
    FolderRec folder;
    neLoadFolder(*id, folder, false, true);
    if (folder.id != *id || folder.hidden != 0) {
        refuse(source, "a folder that cannot be read");
        return false;
    }
    if (*id == RootNow.id) RootNow = folder;
    FolderRec& target = *id == RootNow.id ? RootNow : folder;
    netApplyFolderChangeRec(target, "root_changed", data);
    const int32_t failures = neStoreFailureCount();
    neSaveFolder(*id, target, true);
    if (neStoreFailureCount() != failures) {
        // The disk refused it: the caches forget the change (the store kept
        // the file as it was) and the others hear nothing.
        neForgetUnstoredChanges();
        return false;
    }
    relay(source, data);
    return true;
}

std::string netMessageShown(const std::string& text, const std::string& sender) {
    if (txtTrimBlanks(sender).empty()) return text;
    return glMsgArg(txtGet(kMessageFromText, 0), sender) + " " + text;
}

void netShowAccessIfShown(int32_t recordId) {
    if (recordId > 0 && netWindowHooks().shownRecordId() == recordId)
        if (RecordViewsService* views = recordViewsService()) views->showRecordAccess(recordId);
}

std::string netSenderLogin(int32_t source) {
    const UserRec* u = userAt(actingUser(source));
    return u ? u->login : std::string();
}

bool netSendChange(const std::string& data, bool wait, bool delayedPanel) {
    return netAskChange(data, wait, delayedPanel) == NetChangeAnswer::Granted;
}

NetChangeAnswer netAskChange(const std::string& data, bool wait, bool delayedPanel) {
    using A = NetChangeAnswer;
    if (netWindowHooks().preparingWorkMode()) return A::Refused;
    // What the server would refuse stays on this side: the variables of a
    // user who may not change them, and a variable or message whose texts
    // hold a separator (a script may have made one).
    const std::vector<std::string> f = netSplitFields(data);
    if (f[0] == "stat" && !userMayChangeVariables(CurrentUserIndex)) {
        txtDbLog("A static variable was changed here only: the user may not change the database's variables",
                 "net");
        return A::Refused;
    }
    if (f[0] == "stat" || f[0] == "msg") {
        bool clean = f.size() <= (f[0] == "stat" ? 3u : 4u);
        for (size_t i = 1; i < f.size() && clean; ++i) clean = netTextIsClean(f[i]);
        if (!clean) {
            txtDbLog("Not sent to the server: a " + std::string(f[0] == "stat" ? "static variable" : "message") +
                         " holding a separator (Chr(5) to Chr(8))",
                     "net");
            return A::Refused;
        }
        if (f[0] == "msg" && data.size() - f[0].size() - (f.size() - 1) > kNetMaxMessageBytes) {
            txtDbLog("Not sent to the server: a message of more than " + std::to_string(kNetMaxMessageBytes) +
                         " bytes",
                     "net");
            return A::Refused;
        }
    }
    if (!wait) return netToServer("DBCH", data) == 0 ? A::Granted : A::NotReached;
    const int32_t n = netNextChangeRequest();
    const int32_t w = netWaitAdd(300, "DRES" + std::to_string(n), -1, kNetChangeWaitMs);
    // A request sent now is answered after any that stopped waiting: the
    // server then answers it "already held" for their records, so their late
    // grants must not be given back any more.
    gUnansweredLocks.clear();
    mwProgress(1, "", !delayedPanel);
    // The server gone or silent is told as such: the user's change was not
    // made, and nobody else's edit or a missing right is to blame.
    const std::string server = ParGet(NetConnectionParSS, "address");
    if (netToServer("DBCH", netDbchRecChangeBegin(data.substr(data.find(kNetSep) + 1), n)) != 0) {
        netWaitDrop(w);
        mwProgress(200, "");
        suMsgBox(glMsgArg(txtGet(kNotReachedText, 0), server), vbExclamation);
        return A::NotReached;
    }
    // The panel's Cancel stops waiting: the edit does not begin.
    StoppableRun stoppable;
    const int32_t answer = netWaitFor(w, [] { return mwStopAsked(); });
    mwProgress(200, "");
    if (answer == kNetWaitLost) {
        // The connection-lost path has closed the database and offers to
        // reconnect; this says what became of the change, unless that path
        // said it already for a change begun before.
        if (!NetState.lostChangeTold) suMsgBox(glMsgArg(txtGet(kNotReachedText, 0), server), vbExclamation);
        return A::NotReached;
    }
    if (answer == kNetWaitAnswered) {
        const std::string& reply = netQueueState().lastReply;
        // Already held by this connection: nothing new, the change goes on.
        if (netDresHeld(reply)) return A::Granted;
        if (reply.size() >= 13) {
            txtDbLog(glMsgArg(txtGet(577, 0), reply.substr(12)), "Error");
            return A::Refused;
        }
        return A::Granted;
    }
    // The server may still grant it: its late grant is given back
    // (netOnLateDres), so that no lock this client does not know of keeps
    // the records from the others.
    gUnansweredLocks.emplace_back(n, data.substr(data.find(kNetSep) + 1));
    if (answer == kNetWaitStopped) {
        // The user knows: nothing is said, nor is anybody's edit blamed.
        txtDbLog("The user stopped waiting for the server " + server + " to grant an edit", "net");
        return A::NotReached;
    }
    suMsgBox(glMsgArg(txtGet(kNotReachedText, 1), server), vbExclamation);
    return A::NotReached;
}

std::string netDatabaseFileName() {
    const size_t slash = Head.dbPath.find_last_of("/\\");
    return slash == std::string::npos ? Head.dbPath : Head.dbPath.substr(slash + 1);
}

void netTellClientChangeNotStored(const std::string& what, int error) {
    const bool first = !gRefusingClients;
    gRefusingClients = true;
    const std::string reason = error != 0 ? std::strerror(error) : std::string("a write failed");
    txtDbLog(what + " was not stored: writing " + Head.dbPath + " failed (" + reason + ")", "error", !first);
    // A file opened for reading only is named as such, not as a disk fault.
    const bool readOnly = error == EROFS && DbFile.readOnly;
    netWindowHooks().showStatus(glMsgArg(readOnly ? txtGet(kReadOnlyTexts, kClientsReadOnlyLine)
                                                  : txtGet(kClientsRefusedTexts, neIsDiskFullError(error) ? 4 : 5),
                                         netDatabaseFileName()));
}

void netNoteClientChangeStored() { gRefusingClients = false; }

namespace {

// Lines of kNotReachedText for a save whose answer did not come in time:
// the waiting panel, the time-out, the user's Cancel, and the outcome
// learnt later (kept, not saved).
constexpr int32_t kSavingLine = 5;
constexpr int32_t kSaveNotAnsweredLine = 6;
constexpr int32_t kSaveStoppedLine = 7;
constexpr int32_t kUnansweredKeptLine = 8;
constexpr int32_t kUnansweredLostLine = 9;

// The record's title as the messages name it.
std::string savedTitle(const RecordRec& record, int32_t id) {
    const std::string title = viewsRecordTitle(record);
    return title.empty() ? "record " + std::to_string(id) : title;
}

// A save whose outcome became known after the user was told it was not:
// says which it was; when it was not saved, the record shows what the
// server holds again and the server's lock of it (kept after a refused
// write) is given back, so that the record can be edited again at once.
// releaseLock: the server kept this connection's lock (its disk or its
// text check refused the record).
void tellUnansweredOutcome(const NetSaveInFlight& was, bool kept, bool releaseLock) {
    RecordRec mine;
    netDataToRecord(was.packed, mine);
    const std::string told =
        glMsgArg(txtGet(kNotReachedText, kept ? kUnansweredKeptLine : kUnansweredLostLine),
                 savedTitle(mine, was.recordId));
    txtDbLog(told, kept ? "net" : "warning", true);
    if (!kept) {
        if (releaseLock) netToServer("DBCH", netDbchRecFree(was.recordId));
        neForgetCachedRecord(was.recordId);
        RecordRec stored;
        neLoadAdRec(was.recordId, stored, true, true);
        if (stored.id == was.recordId && !RecordLoadFailed) {
            neRecordCachePut(stored, false, -1);
            neRecordsInEditUpdate(stored);
            recordHooks().recordChanged(stored, false);
        }
        netShowAccessIfShown(was.recordId);
    }
    suMsgBox(told, kept ? vbInformation : vbExclamation);
}

}  // namespace

int32_t NetSaveWaitMs = kNetSaveWaitMs;

int netSaveRecordChange(const std::string& notice) {
    const auto f = netSplitFieldsMax(notice, 4);
    const auto id = f.size() == 4 ? netNumberIn(f[1], 1, INT32_MAX) : std::nullopt;
    if (!id || f[0] != "rec_changed") return netSendChange(notice, false, false) ? 0 : -1;
    const std::string server = ParGet(NetConnectionParSS, "address");
    // One save at a time is left unsettled: until the server has answered
    // the last one, the next would be refused there (its lock is gone once
    // the last one was stored) and tell the user a second, wrong story.
    if (NetState.saveInFlight.recordId > 0 && NetState.saveInFlight.unanswered) {
        suMsgBox(glMsgArgs(txtGet(kNotReachedText, kSaveNotAnsweredLine),
                           {server, std::to_string(NetSaveWaitMs / 1000),
                            "record " + std::to_string(NetState.saveInFlight.recordId)}),
                 vbExclamation);
        return -1;
    }
    const int32_t n = netNextChangeRequest();
    const int32_t w = netWaitAdd(300, "DRES" + std::to_string(n), -1, NetSaveWaitMs);
    // The panel shows at once with its Cancel: the user may stop waiting.
    StoppableRun stoppable;
    auto panel = [&server](int32_t seconds) {
        mwProgress("?1", glMsgArgs(txtGet(kNotReachedText, kSavingLine), {server, std::to_string(seconds)}), true);
    };
    panel(0);
    if (netToServer("DBCH", netDbchRecSaved(*id, f[3], n)) != 0) {
        netWaitDrop(w);
        mwProgress(200, "");
        suMsgBox(glMsgArg(txtGet(kNotReachedText, 0), server), vbExclamation);
        return -1;
    }
    // Sent: until its answer comes, the server may have stored it or not.
    // A connection lost meanwhile leaves it to be read after reconnecting.
    NetState.saveInFlight = {server, static_cast<int32_t>(ParGetNum(NetConnectionParSS, "port")), *id, f[3], n,
                             false};
    const double started = netNow();
    int32_t shown = 0;
    const int32_t answer = netWaitFor(w, [&] {
        if (const auto seconds = static_cast<int32_t>(netNow() - started); seconds != shown) panel(shown = seconds);
        return mwStopAsked();
    });
    mwProgress(200, "");
    if (answer == kNetWaitLost) {
        if (!NetState.lostChangeTold) suMsgBox(glMsgArg(txtGet(kNotReachedText, 2), server), vbExclamation);
        return -1;
    }
    if (answer != kNetWaitAnswered) {
        // Timed out or stopped: the server may yet store it. Its answer, when
        // it comes (netOnLateDres), or the record read after a
        // reconnect (netSettleSaveInFlight) tells which; until then the edit
        // ends here and nothing more of it is sent.
        NetState.saveInFlight.unanswered = true;
        RecordRec mine;
        netDataToRecord(f[3], mine);
        const std::string title = savedTitle(mine, *id);
        const std::string told =
            answer == kNetWaitStopped
                ? glMsgArgs(txtGet(kNotReachedText, kSaveStoppedLine), {server, title})
                : glMsgArgs(txtGet(kNotReachedText, kSaveNotAnsweredLine),
                            {server, std::to_string(NetSaveWaitMs / 1000), title});
        txtDbLog(told, "warning", true);
        suMsgBox(told, vbExclamation);
        return kNetSaveNotKnown;
    }
    NetState.saveInFlight = {};
    const std::string reply = netQueueState().lastReply;
    int error = 0;
    std::string file;
    if (netDresDiskError(reply, error, file)) {
        // The server's disk refused the record: the same words as a local
        // save, naming the server's database file.
        suMsgBox(neSaveFailureText(error, file), vbExclamation);
        return error > 0 ? error : -1;
    }
    if (std::string message; netDresMessage(reply, message)) {
        // The server's own words: the record was not stored.
        suMsgBoxText(QString::fromStdString(message), vbExclamation);
        return -1;
    }
    if (!netDresGranted(reply)) {
        const std::string why = glMsgArg(txtGet(577, 0), reply.substr(12));
        txtDbLog(why, "Error");
        suMsgBox(why, vbExclamation);
        return -1;
    }
    return 0;
}

void netOnLateDres(const std::string& dres) {
    if (NetState.mode != kNetClient || dres.size() < 12) return;
    const auto number = netNumberIn(txtTrimBlanks(dres.substr(4, 8)), 1, INT32_MAX);
    if (!number) return;
    // A lock granted after its request stopped waiting is given back.
    for (auto it = gUnansweredLocks.begin(); it != gUnansweredLocks.end(); ++it) {
        if (it->first != *number) continue;
        const std::string ids = it->second;
        gUnansweredLocks.erase(it);
        if (!netDresGranted(dres) || netDresHeld(dres)) return;
        std::vector<int32_t> granted;
        takeIds(ids, granted, nullptr);
        for (const int32_t id : granted) netToServer("DBCH", netDbchRecFree(id));
        return;
    }
    NetSaveInFlight& sent = NetState.saveInFlight;
    if (sent.recordId <= 0 || !sent.unanswered || *number != sent.request) return;
    const NetSaveInFlight was = std::exchange(sent, NetSaveInFlight{});
    int error = 0;
    std::string file, message;
    const bool lockKept = netDresDiskError(dres, error, file) || netDresMessage(dres, message);
    tellUnansweredOutcome(was, !lockKept && netDresGranted(dres), lockKept);
}

namespace {

// The values of a record that its save sets: every field but the stamps of
// the change and of the edit, which the server writes itself.
std::vector<std::pair<int32_t, std::string>> savedValues(const RecordRec& record) {
    std::vector<std::pair<int32_t, std::string>> out;
    const size_t n = std::min({record.fieldIds.size(), record.texts.size(),
                               static_cast<size_t>(std::max<int32_t>(record.fieldCount, 0))});
    for (size_t i = 0; i < n; ++i) {
        const int32_t field = record.fieldIds[i];
        if (field == kFieldChangeTime || field == kFieldChangeUser || field == kFieldEditUser) continue;
        if (!record.texts[i].empty()) out.emplace_back(field, record.texts[i]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

void netSettleSaveInFlight() {
    NetSaveInFlight& sent = NetState.saveInFlight;
    if (sent.recordId <= 0 || NetState.mode != kNetClient) return;
    if (sent.address != ParGet(NetConnectionParSS, "address") ||
        sent.port != static_cast<int32_t>(ParGetNum(NetConnectionParSS, "port")))
        return;
    const NetSaveInFlight was = std::exchange(sent, NetSaveInFlight{});
    RecordRec mine, stored;
    if (!netDataToRecord(was.packed, mine)) return;
    neLoadAdRec(was.recordId, stored, true, true);
    const bool kept = stored.id == was.recordId && !RecordLoadFailed && stored.unavailable == 0 &&
                      savedValues(stored) == savedValues(mine);
    if (was.unanswered) return tellUnansweredOutcome(was, kept, false);
    const std::string title = viewsRecordTitle(kept ? stored : mine);
    const std::string told =
        glMsgArg(txtGet(kNotReachedText, kept ? 3 : 4), title.empty() ? "record " + std::to_string(was.recordId) : title);
    txtDbLog(told, kept ? "net" : "warning", true);
    suMsgBox(told, kept ? vbInformation : vbExclamation);
}

void netOnChange(int32_t source, const std::string& data) {
    const std::vector<std::string> f = netSplitFieldsMax(data, 4);
    const std::string& kind = f[0];
    if (kind == "stat") onStat(source, netSplitFields(data), data);
    else if (kind == "new_pass") onNewPass(source, netSplitFieldsMax(data, 3));
    else if (kind == "msg") onMsg(source, netSplitFields(data));
    else if (kind == "file_changed") onFileChanged(source, f);
    else if (kind == "rec_change_begin") onRecChangeBegin(source, netSplitFields(data));
    else if (kind == "rec_changed") onRecChanged(source, data, f);
    else if (kind == "rec_free") onRecFree(source, f);
    else if (kind == "root_changed") onRootChanged(source, data, netSplitFields(data));
}
