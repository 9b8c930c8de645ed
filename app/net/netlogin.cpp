// Client table, admission and login on the server (see netlogin.h).
#include "net/netlogin.h"
#include "net/netfind.h"

#include <QString>
#include <QTimer>

#include <algorithm>

#include "core/dblog.h"
#include "core/textable.h"
#include "core/partext.h"
#include "core/textroutines.h"
#include "persist/dbsession.h"
#include "persist/editlocks.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/storewatch.h"
#include "persist/textstore.h"
#include "persist/userpass.h"
#include "net/netchange.h"
#include "net/netqueue.h"
#include "net/netrefuse.h"
#include "net/netsend.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"

namespace {

// Told to a client after its login proved the password: line 1 the user is
// still connected from another place ("[*]": the login), line 2 the server
// is too busy checking other logins.
constexpr int16_t kLoginStateText = 7295;
// "The disk holding [*] is full: [*] was let in without saving the login ..."
constexpr int16_t kLoginNotSavedText = 7757;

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

// The key a login name's failures are counted under (case does not count).
std::string loginKey(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

// Forgets the failures older than a minute.
void forgetOldFailures() {
    const double now = netNow();
    std::erase_if(NetState.loginFailures, [now](const NetLoginFailure& f) { return now - f.at >= 60.0; });
}

// Failed logins of the last minute of login (its key) from address.
int32_t failuresFrom(const std::string& address, const std::string& login) {
    forgetOldFailures();
    int32_t n = 0;
    for (const NetLoginFailure& f : NetState.loginFailures)
        if (f.address == address && f.login == login) ++n;
    return n;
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

int32_t NetMaxFailuresPerMinute = kNetMaxFailuresPerMinute;
double NetWaitAgainSeconds = kNetWaitAgainSeconds;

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
    // A password check it still waits for is not worth running.
    netCheckCancel(clientId);
    // Nor a search it asked for.
    netFindDropClient(clientId);
    netFreeClientRecords(clientId);
    const int32_t user = NetState.clients[static_cast<size_t>(index)].userIndex;
    if (user >= 0 && user < usersInTable()) {
        UserList.items[static_cast<size_t>(user)].loggedIn = 0;
        neLogActivity(user, txtGet(6220, 3));
    }
    NetState.clients.erase(NetState.clients.begin() + index);
    refreshViews();
    // A new login waiting for this connection to prove stale goes on now.
    netLoginTick();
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

namespace {

// The generic refusal before a login succeeds: the login list again, the
// same for a wrong password, a made-up name and every other reason, which
// the caller has logged. Counts against the connection.
void refuseLogin(NetClientEntry& e) {
    std::vector<std::string> names;
    if (ParGetNum(Head.props, "login_hide_list") == 0) {
        for (int32_t i = 0; i < usersInTable(); ++i) {
            const UserRec& u = UserList.items[static_cast<size_t>(i)];
            if (u.loggedIn == 0 && u.active == 1 && i != CurrentUserIndex) names.push_back(u.login);
        }
    }
    // Every refused login counts, the first CINF that only asks for the
    // list too, so that a client answering with empty logins is bounded.
    ++e.failedLogins;
    NetToClient(e.clientId, "CCRE", netCcreLoginInfo(ParGet(Head.props, "login_greeting"), names));
    if (e.failedLogins >= kNetMaxFailedLogins) closeClient(e, "too many failed logins");
}

// A failed login of e's login name from e's address.
void countFailure(const NetClientEntry& e) {
    NetState.loginFailures.push_back({netPeerAddress(e.peer), loginKey(e.checkLogin), netNow()});
    netCheckFailed(netPeerAddress(e.peer));
}

// A login let in whose welcome waits for the head to be saved.
struct Granted {
    int32_t clientId = 0;
    int32_t userIndex = -1;
};

// Lets e in as user found: its level, its user and the user's logged-in
// flag. The head is saved and the welcome sent by sendWelcomes, once for
// every login let in together.
void grantLogin(NetClientEntry& e, int32_t found, std::vector<Granted>& granted) {
    UserRec& u = UserList.items[static_cast<size_t>(found)];
    const GroupRec* g = groupOf(u);
    const int32_t clientId = e.clientId;
    int32_t flags = 0;
    if (g && g->access >= 3) flags |= kNetUserFullRead;
    if (g && g->access >= 2) flags |= kNetUserMayWrite;
    netTransport().setClientUser(clientId, u.id, g ? g->id : 0, flags);
    netTransport().setAccessLevel(clientId, 1);
    e.userIndex = found;
    e.failedLogins = 0;
    u.loggedIn = -1;
    granted.push_back({clientId, found});
}

// Saves the head once for the logins let in (the save waits for the disk,
// which under load takes long: a crowd's logins ended together share it),
// then welcomes each.
void sendWelcomes(const std::vector<Granted>& granted) {
    if (granted.empty()) return;
    std::string ids;
    for (const BusyRecord& b : EditLockTable.busy) {
        if (!ids.empty()) ids += ' ';
        ids += std::to_string(b.recordId);
    }
    // Served for the clients let in: no box or nested event loop runs
    // meanwhile (the head's write holds the database lock). A disk that
    // refuses the write does not keep them out: they are let in without it
    // (the store put the file back as it was), and the server's user reads
    // why in the notification list and the log.
    NetBoxesToLog serving(granted.size() == 1 ? granted.front().clientId : -1);
    {
        const StoreWriteWatch watch;
        neSaveHead(Head);
        if (watch.failed()) {
            std::string who;
            for (const Granted& g : granted) {
                if (!who.empty()) who += ", ";
                who += UserList.items[static_cast<size_t>(g.userIndex)].login;
            }
            const bool full = neIsDiskFullError(watch.error());
            txtDbLog(full ? glMsgArgs(txtGet(kLoginNotSavedText, 0), {Head.dbPath, who})
                          : glMsgArgs(txtGet(kLoginNotSavedText, 1), {who, Head.dbPath}),
                     "error");
        }
    }
    for (const Granted& g : granted) {
        const int32_t index = netClientIndex(g.clientId);
        if (index < 0 || NetState.clients[static_cast<size_t>(index)].userIndex != g.userIndex) continue;
        NetToClient(g.clientId, "CCRE",
                    netCcreWelcome(g.userIndex, g.clientId, CurrentUserIndex, ids,
                                   netWindowHooks().secondsSinceMidnight(), neTextStorePage()));
    }
    if (const auto& update = netHooks().updateClientsList) update();
    for (const Granted& g : granted) neLogActivity(g.userIndex, txtGet(6220, 2));
}

// True when user index still holds what was stored when its password was
// proved (the table may have changed while the check ran).
bool userUnchanged(int32_t index, const std::string& stored) {
    if (index < 0 || index >= usersInTable()) return false;
    const UserRec& u = UserList.items[static_cast<size_t>(index)];
    const GroupRec* g = groupOf(u);
    return u.password == stored && u.active == 1 && g && g->access > 0;
}

// The connection other than clientId whose login is user index; 0 none.
int32_t holderOf(int32_t index, int32_t clientId) {
    for (const NetClientEntry& c : NetState.clients)
        if (c.userIndex == index && c.clientId != clientId) return c.clientId;
    return 0;
}

// The login proved the password of a user who is connected elsewhere.
void tellStillConnected(NetClientEntry& e, int32_t index) {
    netRefuse(e.clientId, "login as " + UserList.items[static_cast<size_t>(index)].login +
                              ", who is still connected from another place");
    NetToClient(e.clientId, "CCRE",
                netCcreError(glMsgArg(txtGet(kLoginStateText, 1), UserList.items[static_cast<size_t>(index)].login)));
}

// Logs the probe's new client in when the user is free, or says the user is
// still connected.
void finishProbe(const NetStaleProbe& p) {
    const int32_t index = netClientIndex(p.newClient);
    if (index < 0) return;
    NetClientEntry& e = NetState.clients[static_cast<size_t>(index)];
    if (e.userIndex >= 0) return;
    if (!userUnchanged(p.userIndex, p.stored)) {
        txtDbLog("Login of client " + std::to_string(e.clientId) + " refused: the user changed while it waited",
                 "warning", true);
        refuseLogin(e);
        return;
    }
    if (holderOf(p.userIndex, e.clientId) != 0 || UserList.items[static_cast<size_t>(p.userIndex)].loggedIn != 0)
        return tellStillConnected(e, p.userIndex);
    std::vector<Granted> granted;
    grantLogin(e, p.userIndex, granted);
    sendWelcomes(granted);
}

// Drops client id, whose user a new login proved and which did not answer:
// its records and its user are freed at once, its level taken back, and the
// connection closed (its event 102 then finds nothing left to free).
void dropStale(int32_t clientId) {
    const int32_t index = netClientIndex(clientId);
    if (index < 0) return;
    NetClientEntry& old = NetState.clients[static_cast<size_t>(index)];
    netFreeClientRecords(clientId);
    const int32_t user = old.userIndex;
    old.userIndex = -1;
    old.connectedAt = 0;
    if (user >= 0 && user < usersInTable()) {
        UserList.items[static_cast<size_t>(user)].loggedIn = 0;
        neLogActivity(user, txtGet(6220, 3));
    }
    netTransport().setAccessLevel(clientId, 0);
    closeClient(old, "no answer while a new login of its user came (stale connection replaced)");
}

// Runs netLoginTick just after the earliest probe's deadline (a timer may
// fire a little early: the tick then schedules itself again).
void scheduleTick() {
    if (NetState.staleProbes.empty()) return;
    double first = NetState.staleProbes.front().deadline;
    for (const NetStaleProbe& p : NetState.staleProbes) first = std::min(first, p.deadline);
    const int ms = std::max(0, static_cast<int>((first - netNow()) * 1000)) + 50;
    QTimer::singleShot(ms, Qt::PreciseTimer, [] { netLoginTick(); });
}

// Tells every login whose check is still under way "wait" again once its
// last one is NetWaitAgainSeconds old, and looks again while any is.
bool gWaitAgainPending = false;
void waitAgainTick();
void scheduleWaitAgain() {
    if (gWaitAgainPending) return;
    gWaitAgainPending = true;
    QTimer::singleShot(static_cast<int>(NetWaitAgainSeconds * 1000), [] {
        gWaitAgainPending = false;
        waitAgainTick();
    });
}
// True while a login of clientId waits for the connection holding its user
// to answer the server's PING.
bool probing(int32_t clientId) {
    return std::any_of(NetState.staleProbes.begin(), NetState.staleProbes.end(),
                       [clientId](const NetStaleProbe& p) { return p.newClient == clientId; });
}
void waitAgainTick() {
    if (NetState.mode != kNetServer) return;
    const double now = netNow();
    bool waiting = false;
    for (NetClientEntry& e : NetState.clients) {
        // A login waits for its password check, or then for the old
        // connection of its user to answer or be found stale; told "wait"
        // through both, so the store library keeps its connection open.
        if ((e.checkTicket == 0 && !probing(e.clientId)) || e.userIndex >= 0) continue;
        waiting = true;
        // A timer may fire a little early.
        if (now - e.waitSentAt < NetWaitAgainSeconds * 0.9) continue;
        NetToClient(e.clientId, "CCRE", netCcreWait());
        e.waitSentAt = now;
    }
    if (waiting) scheduleWaitAgain();
}

}  // namespace

void netLogin(int32_t index, std::string login, const std::string& password) {
    NetClientEntry* e = entryAt(index);
    if (!e) return;
    if (e->checkTicket != 0) {
        // One check at a time per connection; our client waits for it.
        netRefuse(e->clientId, "a login while its password check is under way");
        return;
    }
    const int32_t count = usersInTable();
    if (login == "first_free_user") {
        for (int32_t i = 1; i < count; ++i)
            if (UserList.items[static_cast<size_t>(i)].loggedIn == 0) {
                login = UserList.items[static_cast<size_t>(i)].login;
                break;
            }
    }
    // No name: the client asks for the list; nothing to check.
    if (login.empty()) return refuseLogin(*e);
    const std::string address = netPeerAddress(e->peer);
    const std::string key = loginKey(login);
    if (failuresFrom(address, key) >= NetMaxFailuresPerMinute) {
        netLogPerPeer(address, "Login refused unchecked: too many failed logins from " + address +
                                   " in the last minute for one user name");
        return refuseLogin(*e);
    }
    NetCheckJob job;
    job.clientId = e->clientId;
    job.address = address;
    job.entered = password;
    // Every user the name may be, logged in or not: the check costs the same
    // and tells a user who is connected elsewhere apart after the password.
    for (int32_t i = 0; i < count; ++i) {
        const UserRec& u = UserList.items[static_cast<size_t>(i)];
        if (!sameIgnoringCase(u.login, login) || u.active != 1) continue;
        const GroupRec* g = groupOf(u);
        if (!g || g->access <= 0) continue;
        job.candidates.push_back({i, u.password});
    }
    e->checkLogin = login;
    const int32_t clientId = e->clientId;
    const uint64_t ticket = netCheckSubmit(std::move(job));
    // The submit may have answered another connection that gave way: find
    // the entry again.
    e = entryAt(netClientIndex(clientId));
    if (!e) return;
    if (ticket == 0) {
        netLogPerPeer(address, "Login from " + address + " refused unchecked: too many password checks waiting");
        NetToClient(clientId, "CCRE", netCcreError(txtGet(kLoginStateText, 2)));
        return;
    }
    e->checkTicket = ticket;
    e->waitSentAt = netNow();
    NetToClient(clientId, "CCRE", netCcreWait());
    scheduleWaitAgain();
}

namespace {

// The end of one password check; a login let in is added to granted.
void loginChecked(const NetCheckResult& r, std::vector<Granted>& granted) {
    const int32_t index = netClientIndex(r.clientId);
    if (index < 0) return;
    NetClientEntry& e = NetState.clients[static_cast<size_t>(index)];
    if (e.checkTicket != r.ticket || e.userIndex >= 0) return;
    e.checkTicket = 0;
    if (r.evicted) {
        netLogPerPeer(netPeerAddress(e.peer), "Login from " + netPeerAddress(e.peer) +
                                                  " refused unchecked: it gave way to logins from other addresses");
        NetToClient(e.clientId, "CCRE", netCcreError(txtGet(kLoginStateText, 2)));
        return;
    }
    const int32_t found = r.userIndex;
    if (found < 0 || !userUnchanged(found, r.stored)) {
        netRefuse(e.clientId, found < 0 ? "wrong user name or password for \"" + e.checkLogin + "\""
                                        : "the user changed while the password was checked");
        countFailure(e);
        return refuseLogin(e);
    }
    // A user without a password logs in over the network only where the
    // Admin allowed it in the share wizard: otherwise anyone who reaches
    // this computer could log in as that user. Refused like a wrong password:
    // a stranger learns nothing of which users have none.
    if (UserList.items[static_cast<size_t>(found)].password.empty() && !netEmptyLoginAllowed()) {
        netRefuse(e.clientId, "login without a password as " + UserList.items[static_cast<size_t>(found)].login +
                                  " (not allowed over the network on this server)");
        countFailure(e);
        return refuseLogin(e);
    }
    if (found == CurrentUserIndex) return tellStillConnected(e, found);
    if (const int32_t holder = holderOf(found, e.clientId)) {
        // Still there, or gone without a word (a computer switched off, a
        // network cable pulled): asked, a live client answers at once.
        for (const NetStaleProbe& p : NetState.staleProbes)
            if (p.oldClient == holder) return tellStillConnected(e, found);
        NetState.staleProbes.push_back({e.clientId, holder, found, r.stored, netNow() + kNetStaleProbeSeconds});
        NetToClient(holder, "PING", "");
        scheduleTick();
        scheduleWaitAgain();
        return;
    }
    if (UserList.items[static_cast<size_t>(found)].loggedIn != 0) return tellStillConnected(e, found);
    grantLogin(e, found, granted);
}

}  // namespace

void netLoginChecked(const std::vector<NetCheckResult>& results) {
    NetBoxesToLog serving(results.size() == 1 ? results.front().clientId : -1);
    std::vector<Granted> granted;
    for (const NetCheckResult& r : results) loginChecked(r, granted);
    sendWelcomes(granted);
}

void netOnPingAnswer(int32_t clientId) {
    std::vector<NetStaleProbe> answered;
    std::erase_if(NetState.staleProbes, [&](const NetStaleProbe& p) {
        if (p.oldClient != clientId) return false;
        answered.push_back(p);
        return true;
    });
    for (const NetStaleProbe& p : answered) {
        const int32_t index = netClientIndex(p.newClient);
        if (index >= 0) tellStillConnected(NetState.clients[static_cast<size_t>(index)], p.userIndex);
    }
}

void netLoginTick() {
    const double now = netNow();
    std::vector<NetStaleProbe> due;
    std::erase_if(NetState.staleProbes, [&](const NetStaleProbe& p) {
        // Ended as well when the old connection went meanwhile.
        if (now < p.deadline && netClientIndex(p.oldClient) >= 0) return false;
        due.push_back(p);
        return true;
    });
    for (const NetStaleProbe& p : due) {
        if (netClientIndex(p.newClient) < 0) continue;
        dropStale(p.oldClient);
        finishProbe(p);
    }
    // Those not yet due (a timer may fire a little early): looked at again
    // at their time.
    scheduleTick();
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
        // A login whose password check is under way is not late: it waits
        // for the server.
        if (e.userIndex < 0 && e.checkTicket == 0 && e.connectedAt > 0 &&
            now - e.connectedAt > kNetLoginGraceSeconds) {
            e.connectedAt = 0;  // closed once
            closeClient(e, "no login in time");
        }
}
