// Client table, admission and login on the server (see netlogin.h).
#include "net/netlogin.h"

#include <QString>

#include "core/dblog.h"
#include "core/textable.h"
#include "core/partext.h"
#include "persist/dbsession.h"
#include "persist/editlocks.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/userpass.h"
#include "net/netchange.h"
#include "net/netqueue.h"
#include "net/netrefuse.h"
#include "net/netsend.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"

namespace {

// Told to a client whose user has no password while the database does not
// allow such logins over the network.
constexpr int16_t kNoPasswordText = 7271;

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromLatin1(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromLatin1(b.data(), static_cast<qsizetype>(b.size())),
                        Qt::CaseInsensitive) == 0;
}

void refreshViews() {
    if (const auto& caption = dbSessionHooks().setCaption) caption();
    if (const auto& update = netHooks().updateClientsList) update();
}

const GroupRec* groupOf(const UserRec& u) {
    if (u.groupIndex < 0 || u.groupIndex >= GroupList.count ||
        static_cast<size_t>(u.groupIndex) >= GroupList.items.size())
        return nullptr;
    return &GroupList.items[static_cast<size_t>(u.groupIndex)];
}

NetClientEntry* entryAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= NetState.clients.size()) return nullptr;
    return &NetState.clients[static_cast<size_t>(index)];
}

// Counts a password check for the peer's address; false when the address
// had its share in the last minute (the check is then refused unchecked).
bool allowPasswordCheck(const std::string& peerText) {
    const std::string peer = netPeerAddress(peerText);
    const double now = netNow();
    auto& checks = NetState.passwordChecks;
    std::erase_if(checks, [now](const auto& c) { return now - c.second >= 60.0; });
    int32_t n = 0;
    for (const auto& c : checks)
        if (c.first == peer) ++n;
    if (n >= NetMaxChecksPerMinute) return false;
    checks.emplace_back(peer, now);
    return true;
}

void closeClient(const NetClientEntry& e, const std::string& why) {
    txtDbLog("Client " + std::to_string(e.clientId) + " closed: " + why, "warning", true);
    netTransport().closeClient(e.clientId);
}

// The users of the table (its count, within its entries).
int32_t usersInTable() {
    return std::min<int32_t>(UserList.count, static_cast<int32_t>(UserList.items.size()));
}

}  // namespace

int32_t NetMaxChecksPerMinute = kNetMaxChecksPerMinute;

std::string netPeerAddress(const std::string& peer) {
    const size_t colon = peer.find(':');
    // One colon: an IPv4 address and its port. None, or several (an IPv6
    // address without a port), leave the text as it is.
    if (colon == std::string::npos || peer.find(':', colon + 1) != std::string::npos) return peer;
    return peer.substr(0, colon);
}

int32_t netClientIndex(int32_t clientId) {
    for (size_t i = 0; i < NetState.clients.size(); ++i)
        if (NetState.clients[i].clientId == clientId) return static_cast<int32_t>(i);
    return -1;
}

void netClientConnected(int32_t clientId, const std::string& peer) {
    txtDebugLog("Client Connected " + std::to_string(clientId), "NET");
    if (clientId < 1 || netClientIndex(clientId) >= 0 || NetState.clients.size() >= 32767) return;
    NetClientEntry e;
    e.clientId = clientId;
    e.connectTime = netWindowHooks().timeOfDay();
    e.peer = peer;
    e.connectedAt = netNow();
    NetState.clients.push_back(e);
    refreshViews();
}

void netFreeClientRecords(int32_t clientId) {
    if (clientId < 1) return;
    // Only the locks this connection took: another connection of the same
    // user, or the server's own user, keeps its own.
    for (size_t i = EditLockTable.busy.size(); i-- > 0;) {
        if (i >= EditLockTable.busy.size()) continue;
        const BusyRecord pair = EditLockTable.busy[i];
        if (pair.holder != clientId) continue;
        NetToOther(clientId, "DBCH", netDbchRecFree(pair.recordId));
        neUnlockRecord(pair.recordId);
        // The record shown here loses its lock note and may be changed.
        netShowAccessIfShown(pair.recordId);
    }
}

void netClientDisconnected(int32_t clientId) {
    txtDebugLog("Client Disconnected " + std::to_string(clientId), "NET");
    const int32_t index = netClientIndex(clientId);
    if (index < 0) return;
    netFreeClientRecords(clientId);
    const int32_t user = NetState.clients[static_cast<size_t>(index)].userIndex;
    if (user >= 0 && user < usersInTable()) {
        UserList.items[static_cast<size_t>(user)].loggedIn = 0;
        neLogActivity(user, txtGet(6220, 3));
    }
    NetState.clients.erase(NetState.clients.begin() + index);
    refreshViews();
}

void netOnClientInfo(int32_t index, const std::string& data) {
    txtDebugLog("Client data received");
    NetClientEntry* e = entryAt(index);
    if (!e) return;
    if (data.find(kNetSep) == std::string::npos) return;
    const NetClientInfo info = netParseClientInfo(data);
    const int32_t clientId = e->clientId;
    auto refuse = [clientId](const std::string& reason) {
        NetToClient(clientId, "CCRE", netCcreError(reason));
    };
    if (info.kind == "basic") {
        if (!info.complete) return refuse(txtGet(1861, 5));
        const std::string label = netWindowHooks().buildLabel();
        if (info.buildLabel != label) return refuse(txtGet(1861, 2));
        if (info.protocol != kNetProtocol) return refuse(txtGet(1861, 3));
        if (!info.edition.empty()) return refuse(txtGet(1861, 4));
        netLogin(index, info.login, info.password);
    } else if (info.kind == "login") {
        if (!info.complete) return refuse(txtGet(1861, 5));
        netLogin(index, info.login, info.password);
    }
}

void netLogin(int32_t index, std::string login, const std::string& password) {
    NetClientEntry* e = entryAt(index);
    if (!e) return;
    const int32_t count = usersInTable();
    if (login == "first_free_user") {
        for (int32_t i = 1; i < count; ++i)
            if (UserList.items[static_cast<size_t>(i)].loggedIn == 0) {
                login = UserList.items[static_cast<size_t>(i)].login;
                break;
            }
    }
    int32_t found = -1;
    if (allowPasswordCheck(e->peer)) {
        for (int32_t i = 0; i < count && found < 0; ++i) {
            const UserRec& u = UserList.items[static_cast<size_t>(i)];
            if (!sameIgnoringCase(u.login, login) || u.active != 1 || u.loggedIn != 0) continue;
            if (i == CurrentUserIndex) continue;
            const GroupRec* g = groupOf(u);
            if (!g || g->access <= 0) continue;
            if (!nePasswordMatches(u.password, password)) continue;
            found = i;
        }
    } else {
        txtDbLog("Too many password checks from " + e->peer, "warning", true);
    }
    const int32_t clientId = e->clientId;
    // A user without a password logs in over the network only where the
    // Admin allowed it in the share wizard: otherwise anyone who reaches
    // this computer could log in as that user.
    if (found >= 0 && UserList.items[static_cast<size_t>(found)].password.empty() && !netEmptyLoginAllowed()) {
        netRefuse(clientId, "login without a password as " + UserList.items[static_cast<size_t>(found)].login);
        ++e->failedLogins;
        NetToClient(clientId, "CCRE", netCcreError(txtGet(kNoPasswordText, 0)));
        if (e->failedLogins >= kNetMaxFailedLogins) closeClient(*e, "too many failed logins");
        return;
    }
    if (found >= 0) {
        UserRec& u = UserList.items[static_cast<size_t>(found)];
        const GroupRec* g = groupOf(u);
        int32_t flags = 0;
        if (g && g->access >= 3) flags |= kNetUserFullRead;
        if (g && g->access >= 2) flags |= kNetUserMayWrite;
        netTransport().setClientUser(clientId, u.id, g ? g->id : 0, flags);
        netTransport().setAccessLevel(clientId, 1);
        e->userIndex = found;
        e->failedLogins = 0;
        u.loggedIn = -1;
        std::string ids;
        for (const BusyRecord& b : EditLockTable.busy) {
            if (!ids.empty()) ids += ' ';
            ids += std::to_string(b.recordId);
        }
        neSaveHead(Head);
        NetToClient(clientId, "CCRE",
                    netCcreWelcome(found, clientId, CurrentUserIndex, ids,
                                   netWindowHooks().secondsSinceMidnight()));
        if (const auto& update = netHooks().updateClientsList) update();
        neLogActivity(found, txtGet(6220, 2));
        return;
    }
    std::vector<std::string> names;
    if (ParGetNum(Head.props, "login_hide_list") == 0) {
        for (int32_t i = 0; i < count; ++i) {
            const UserRec& u = UserList.items[static_cast<size_t>(i)];
            if (u.loggedIn == 0 && u.active == 1 && i != CurrentUserIndex) names.push_back(u.login);
        }
    }
    // Every refused login counts, the first CINF that only asks for the
    // list too, so that a client answering with empty logins is bounded.
    ++e->failedLogins;
    NetToClient(clientId, "CCRE", netCcreLoginInfo(ParGet(Head.props, "login_greeting"), names));
    if (e->failedLogins >= kNetMaxFailedLogins) closeClient(*e, "too many failed logins");
}

bool netServerGate(int32_t index, const std::string& command) {
    NetClientEntry* e = entryAt(index);
    if (!e) return command == "CINF";
    // Asked to close: what it sent meanwhile is dropped unhandled and
    // unlogged.
    if (e->violations >= kNetMaxViolations) return false;
    const bool loggedIn = e->userIndex >= 0;
    if (loggedIn ? command != "CINF" : command == "CINF") return true;
    ++e->violations;
    netRefuse(e->clientId,
              "message " + netRedact(command) + (loggedIn ? " after the login" : " before the login"));
    if (e->violations == kNetMaxViolations) closeClient(*e, "too many refused messages");
    return false;
}

void netCountViolation(int32_t index, const std::string& what, bool log) {
    NetClientEntry* e = entryAt(index);
    if (!e) return;
    ++e->violations;
    if (log) netRefuse(e->clientId, what);
    // Closed once; the gate drops what comes until the connection is gone.
    if (e->violations == kNetMaxViolations) closeClient(*e, "too many refused messages");
}

void netCheckLoginTimeouts() {
    if (NetState.mode != kNetServer) return;
    const double now = netNow();
    for (NetClientEntry& e : NetState.clients)
        if (e.userIndex < 0 && e.connectedAt > 0 && now - e.connectedAt > kNetLoginGraceSeconds) {
            e.connectedAt = 0;  // closed once
            closeClient(e, "no login in time");
        }
}
