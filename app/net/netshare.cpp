// Sharing, connecting and the network mode (see netshare.h).
#include "net/netshare.h"

#include <tuple>

#include "persist/sharepass.h"

#include <QTimer>

#include "core/counted.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/waitservice.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/dbsession.h"
#include "persist/editlocks.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "persist/nethooks.h"
#include "persist/textstore.h"
#include "records/recevents.h"
#include "net/netchange.h"
#include "net/netcheck.h"
#include "net/netdispatch.h"
#include "net/netfind.h"
#include "net/netcert.h"
#include "net/netport.h"
#include "net/netsecret.h"
#include "net/netqueue.h"
#include "net/netrefuse.h"
#include "net/netsend.h"
#include "net/netstate.h"
#include "net/netwire.h"

namespace {

// "The server [*] cannot be reached: your change was not saved."
constexpr int32_t kLostChangeText = 7751;

// Keeps the message loop running for seconds (steps of the bounded wait);
// step, when given, is told the seconds passed after each step.
template <typename Step>
void pauseFor(double seconds, Step step) {
    const double start = netNow();
    while (netNow() - start < seconds) {
        netQueueHooks().yield(50);
        step(netNow() - start);
    }
}
void pauseFor(double seconds) {
    pauseFor(seconds, [](double) {});
}

// Told when the server answers a login that named a user with its login
// list again: the login was refused ("[*]": the login).
constexpr int16_t kLoginRefusedText = 7210;
// Text 1858's line telling that the server refused the share password.
constexpr int16_t kShareRefusedLine = 4;
// Shown while the server checks the login's password (line 0).
constexpr int16_t kLoginWaitText = 7295;
// How long a client waits for the answer of a login the server said it is
// checking: the server's checks wait their turn behind others'.
constexpr int32_t kLoginCheckWaitMs = 60000;
// The share failed because another program holds its port ("[*]": the port
// value and its TCP port).
constexpr int16_t kPortInUseText = 7810;
// "The database [*] is shared for reading only ..." (text 7764 line 8).
constexpr int32_t kReadOnlyShareText = 7764;
constexpr int16_t kReadOnlyShareLine = 8;

void fail(int16_t id, int16_t line, const std::string& extra = {}) {
    suMsgBox(txtGet(id, line) + extra, 48);
}

}  // namespace

int16_t netMode() { return NetState.mode; }

bool netShareLoopbackOnly() { return ParGetNum(Head.props, kNetLoopbackKey) != 0; }
bool netEmptyLoginAllowed() { return ParGetNum(Head.props, kNetEmptyLoginKey) != 0; }

int32_t netClientCount() { return static_cast<int32_t>(NetState.clients.size()); }
std::string netServerReadyText() { return NetState.serverReadyText; }
std::string netServerAddress() { return NetState.hostText; }
int32_t netSharePort() { return NetState.mode == kNetServer ? NetState.sharePort : 0; }

void netShowStatus() {
    NetWindowHooks& w = netWindowHooks();
    if (NetState.mode == kNetLocal) {
        w.setShareItemCaption(txtGet(1850, 0));
        w.hideNetWindow();
    } else if (NetState.mode == kNetServer) {
        w.setShareItemCaption(txtGet(1850, 1));
    }
    w.applyMenus();
    if (const auto& caption = dbSessionHooks().setCaption) caption();
}

bool netShare(int32_t port) {
    if (!neIsAdmin(true)) return false;
    NetState.clients.clear();
    netRefuseReset();
    // Saved, the database stays shown: its current record stays current.
    if (!neSaveAll(true)) return false;
    neSetNetSecurityFolder();
    // Every share says where it listens, so that a choice of an earlier
    // share in this process never carries over unasked.
    if (const auto& scope = netTransport().setShareScope) scope(netShareLoopbackOnly());
    netSetClientMessageLimits();
    // A share made with the share wizard has a password of its own.
    const int32_t result = netTransport().share(netSharePasswordFor(DbPath.toStdString()), port);
    if (result > 0) {
        // The library answers 1 for every failure: a port another program
        // holds is the one a user can mend, so it is named.
        if (netPortInUse(port, netShareLoopbackOnly()))
            suMsgBox(glMsgArg(txtGet(kPortInUseText, 0), netPortText(port)), 48);
        else
            suMsgBox(txtGet(1858, 0) + std::to_string(result), 48);
        return false;
    }
    NetState.mode = kNetServer;
    NetState.sharePort = port;
    // Clients receive the head and the forms only as these images, without
    // passwords.
    netTransport().setPublicHead(nePublicHeadImage(Head));
    nePublishForms();
    netShowStatus();
    // A database open for reading only is shared so: said now, before a
    // client's first change is refused.
    if (DbFile.readOnly)
        suMsgBox(glMsgArg(txtGet(kReadOnlyShareText, kReadOnlyShareLine), netDatabaseFileName()), vbExclamation);
    return true;
}

void netStopShare() {
    NetToOther(-1, "CLOS", "Closing");
    pauseFor(0.2);
    const int32_t result = netTransport().disShare();
    if (result > 0) suMsgBox(txtGet(1858, 1) + std::to_string(result), 48);
    pauseFor(0.5);
    // Password checks still waiting or running answer nobody now.
    netCheckStop();
    netFindDropAll();
    NetState.staleProbes.clear();
    // Every client's user is logged out with the table.
    for (const NetClientEntry& e : NetState.clients)
        if (e.userIndex >= 0 && static_cast<size_t>(e.userIndex) < UserList.items.size())
            UserList.items[static_cast<size_t>(e.userIndex)].loggedIn = 0;
    NetState.clients.clear();
    NetState.serverReadyText.clear();
    if (const auto& update = netHooks().updateClientsList) update();
    NetState.mode = kNetLocal;
    netShowStatus();
}

bool netStop() {
    // The close that calls this has saved what it saves: a lost server's
    // database it closes no longer holds back anything opened after it.
    NetState.lostDatabaseShown = false;
    switch (NetState.mode) {
        case kNetServer:
            if (!NetState.clients.empty()) {
                const std::string q =
                    glMsgCount(txtGet(1850, 3), static_cast<int64_t>(NetState.clients.size()));
                if (suMsgBox(q, 36) != 6) return false;
            }
            netStopShare();
            return true;
        case kNetClient:
            netDisconnect();
            return true;
        default:
            return true;
    }
}

namespace {

// How one connection attempt ended.
enum class NetConnectStep { done, failed, again };

// Connects, logs in (asking again after a refused login) and reads the
// database; again when the connection ended while the user typed a login
// again.
NetConnectStep connectOnce(const std::string& target, const std::string& host, int32_t port,
                           std::string& user, std::string& pass, bool quiet) {
    // The first level event: the share login taken, or its password
    // refused just before the server closes the connection.
    int32_t wait = netWaitAdd(204, "", 0, 5000);
    txtDebugLog("ffnConnect");
    const int32_t er = netTransport().connect(target, netServerPasswordFor(target, port), port);
    txtDebugLog("er=" + std::to_string(er));
    if (er >= 1) {
        netWaitDrop(wait);
        // A changed server certificate is asked about once, quiet or not:
        // trusted, the connection is made again; else nothing retries.
        if (netHandleCertRefusal()) return NetConnectStep::again;
        if (!quiet && !NetState.certificateRefused) fail(1858, 2);
        return NetConnectStep::failed;
    }
    NetState.transportEnded = false;
    auto giveUp = [] {
        NetState.mode = kNetLocal;
        netTransport().disConnect();
        return NetConnectStep::failed;
    };
    if (const int32_t answer = netWaitFor(wait); answer != kNetWaitAnswered) {
        fail(1858, answer == kNetWaitLost ? 2 : 3);
        return giveUp();
    }
    if (netQueueState().lastReply == kNetLevelShareRefused) {
        // Said plainly: the server is there, the share password is wrong.
        neNoteSharePasswordRefused(true);
        if (!quiet) fail(1858, kShareRefusedLine);
        return giveUp();
    }
    NetState.ccreText.clear();
    txtDebugLog("netToServer CINF");
    wait = netWaitAdd(300, "CCRE", 0, 5000);
    netToServer("CINF", netCinfBasic(netWindowHooks().buildLabel(), "", user, pass));
    bool retyped = false;
    for (;;) {
        if (const int32_t answer = netWaitFor(wait); answer != kNetWaitAnswered) {
            mwProgress(200, "");
            // Closed while the user typed the login again: connect anew.
            if (answer == kNetWaitLost && retyped) return NetConnectStep::again;
            // The connection ended (the server closed it) or no answer came.
            if (!quiet) fail(1858, answer == kNetWaitLost ? 2 : 3);
            return giveUp();
        }
        const NetCcre c = netParseCcre(NetState.ccreText);
        if (c.kind == "wait") {
            // The server checks the password and answers when it is done:
            // the user sees that it waits, for as long as the check may take.
            mwProgress(std::string_view("?50"), txtGet(kLoginWaitText, 0), true);
            NetState.ccreText.clear();
            wait = netWaitAdd(300, "CCRE", 0, kLoginCheckWaitMs);
            continue;
        }
        mwProgress(200, "");
        if (c.kind == "login_info") {
            ParSet(Head.props, "login_greeting", c.greeting);
            ParSet(Head.props, "login_hide_list", "0");
            if (!c.names.empty()) {
                UserList.items.clear();
                for (const std::string& n : c.names) {
                    UserRec u;
                    u.login = n;
                    u.active = 1;
                    UserList.items.push_back(u);
                }
                UserList.count = static_cast<int32_t>(UserList.items.size());
            }
            // The server asks again after a refused login: without a word
            // the user met the same dialog again and again.
            if (!user.empty()) suMsgBox(glMsgArg(txtGet(kLoginRefusedText, 0), user), 48);
            // Registered before the dialog, so that the end of the
            // connection while it shows is found afterwards.
            wait = netWaitAdd(300, "CCRE", 0, 5000);
            if (!neShowLoginDialog(user, pass, false)) {
                netWaitDrop(wait);
                return giveUp();
            }
            NetState.userName = user;
            NetState.ccreText.clear();
            netToServer("CINF", netCinfLogin(user, pass));
            retyped = true;
            continue;
        }
        if (c.kind == "error") {
            suMsgBox(txtGet(1861, 0) + "\r\n" + c.reason, 48);
            return giveUp();
        }
        if (c.kind == "welcome") {
            CurrentUserIndex = c.userIndex;
            NetState.serverUserIndex = c.serverUserIndex;
            NetState.userName = user;
            // The server's database keeps its texts in the server's code
            // page, which an older database's file does not name: this
            // client reads and writes them in it until the database closes.
            // A server that names none leaves this client's own option.
            neUseServedTextStore(c.textStorePage);
            if (!netReadDatabaseHead()) {
                neUseServedTextStore(0);
                return giveUp();
            }
            // The records being edited are held by the server's user.
            const int32_t holder =
                c.serverUserIndex >= 0 && static_cast<size_t>(c.serverUserIndex) < UserList.items.size()
                    ? UserList.items[static_cast<size_t>(c.serverUserIndex)].id
                    : 0;
            size_t start = 0;
            const std::string& ids = c.busyIds;
            while (start < ids.size()) {
                size_t at = ids.find(' ', start);
                if (at == std::string::npos) at = ids.size();
                if (const auto id = netNumberIn(ids.substr(start, at - start), 1, INT32_MAX))
                    neLockRecord(holder, *id);
                start = at + 1;
            }
            NetConnectionParSS.clear();
            ParSet(NetConnectionParSS, "port", std::to_string(port));
            ParSet(NetConnectionParSS, "address", host);
            ParSet(NetConnectionParSS, "login", user);
            ParSet(NetConnectionParSS, "pass", pass);
            return NetConnectStep::done;
        }
        // Another reply: wait again (no wait is registered, so this ends).
    }
}

// Connects and logs in once the open database is closed.
bool connectClosed(const std::string& host, int32_t port, const std::string& login,
                   const std::string& password, bool quiet) {
    NetState.hostText = host;
    NetState.closFlag = false;
    NetState.lostChangeTold = false;
    NetState.certificateRefused = false;
    neNoteSharePasswordRefused(false);
    NetState.folderViewChoices.clear();
    const std::string target = host.empty() ? std::string("127.0.0.1") : host;
    neSetNetSecurityFolder();
    std::string user = login, pass = password;
    // A refused login is typed again while the connection waits, but the
    // server closes a connection that has not logged in within its
    // deadline: a login typed after that connects again.
    for (;;) {
        const NetConnectStep step = connectOnce(target, host, port, user, pass, quiet);
        if (step != NetConnectStep::again) return step == NetConnectStep::done;
        netTransport().disConnect();
        NetState.mode = kNetLocal;
    }
}

}  // namespace

bool netConnect(const std::string& host, int32_t port, const std::string& login,
                const std::string& password, bool quiet) {
    EditLockTable.busy.clear();
    // The open database closes before the connection; when none comes about
    // (refused, failed, the login cancelled) it opens again as it was, so
    // that a failed attempt never leaves the user without it.
    const OpenedDatabase before = neDatabaseToReopen();
    if (!netWindowHooks().closeDatabase()) return false;
    const bool connected = connectClosed(host, port, login, password, quiet);
    if (connected) netSettleSaveInFlight();
    // The automatic reconnection (quiet) goes back to where the user was
    // when the connection was lost; a connection the user asked for starts
    // afresh.
    if (connected && quiet && NetState.lostFolderId > 0)
        netWindowHooks().showPlace(NetState.lostFolderId, NetState.lostRecordId);
    if (connected || !quiet) NetState.lostFolderId = NetState.lostRecordId = 0;
    if (!connected) {
        // The store reads the local file again only once its client side
        // has ended (event 202); a database opened before that would be
        // read from the ended connection and look damaged.
        if (!NetState.transportEnded) netWaitFor(netWaitAdd(202, "", 0, 5000));
        frontHooks().reopenDatabase(before);
    }
    return connected;
}

bool netReadDatabaseHead() {
    NetState.mode = kNetClient;
    int16_t quiet = -1, keep = 0;
    if (neLoadHead(Head) == 0 || neLoadAllFR(quiet, keep) == 0) {
        suMsgBox("Connected, but cannot read database head. Disconnecting", 0);
        return false;
    }
    NoDatabaseOpen = false;
    neSetUserGroupIndexes();
    if (CurrentUserIndex >= 0 && static_cast<size_t>(CurrentUserIndex) < UserList.items.size()) {
        UserRec& u = UserList.items[static_cast<size_t>(CurrentUserIndex)];
        u.loggedIn = -1;
        CurrentGroupIndex = u.groupIndex;
    }
    neLoadGroupAbilities();
    txtDebugLog("Checking icons...");
    for (const std::string& code : Head.iconCodes)
        if (!code.empty()) netWindowHooks().ensureMenuIcon(code);
    neLoadStaticVars();
    netWindowHooks().prepareWorkMode();
    netShowStatus();
    neRunStartupTimers();
    return true;
}

void netDisconnect() {
    if (!frLeaveRecord(0)) return;
    const std::string text = txtGet(1857, 4);
    mwProgress(20, text, true);
    pauseFor(0.5);
    const int32_t wait = netWaitAdd(202, "", 0, 5000);
    if (netTransport().disConnect() == 0)
        netWaitFor(wait);
    else
        netWaitDrop(wait);
    pauseFor(1.5, [&text](double s) { mwProgress(20 + 40 * s, text); });
    mwProgress(200, "");
    NetState.mode = kNetLocal;
    NetState.lostDatabaseShown = false;
    // The server's code page held for its database only.
    neUseServedTextStore(0);
    netShowStatus();
}

namespace {

// The connection-lost path's closing: the database closed, the user told
// (a change not saved, the server's closing, or the reconnect page).
void closeAfterLoss(bool unsaved, bool inFlight, const std::string& server) {
    NetWindowHooks& w = netWindowHooks();
    if (ClosingDepth <= 0) {
        neCloseDB();
        w.setNoDatabaseState();
        // A save on its way may have reached the server: that is read when
        // the client connects again, not guessed now.
        if (unsaved) suMsgBox(glMsgArg(txtGet(kLostChangeText, inFlight ? 2 : 0), server), vbExclamation);
        if (NetState.closFlag)
            suMsgBox(txtGet(1851, 3), 48);
        else
            w.setShowAutoReconnect(1);
    }
    w.unloadAllForms();
    if (w.showAutoReconnect() == 1) w.setShowAutoReconnect(2);
    netShowStatus();
}

}  // namespace

void netConnectionLost() {
    // Where the user was, for the automatic reconnection to show again.
    std::tie(NetState.lostFolderId, NetState.lostRecordId) = netWindowHooks().shownPlace();
    // Records this program began to change and has not saved: their change
    // can no longer reach the server, and the user learns so.
    const bool unsaved = !EditLockTable.ownList.empty();
    const bool inFlight = NetState.saveInFlight.recordId > 0;
    if (unsaved && ClosingDepth <= 0) NetState.lostChangeTold = true;
    const std::string server = ParGet(NetConnectionParSS, "address");
    // A routine waiting for a reply of the server (a lock asked while the
    // user types, an action) runs below this event, inside the windows the
    // close takes down: the close waits until it has returned.
    bool waiting = false;
    for (const NetWait& wait : netQueueState().waits)
        if (wait.code != 202 && !wait.answered) waiting = true;
    // The database shown stays the server's until it is closed: its close
    // writes nothing here (a client has no forms, head or folders of its
    // own to store).
    NetState.lostDatabaseShown = true;
    NetState.mode = kNetLocal;
    // No reply of the server can come any more: a lock request, an action or
    // a question waiting for one ends now, through this path.
    netWaitsLost();
    if (waiting) {
        QTimer::singleShot(0, [unsaved, inFlight, server] { closeAfterLoss(unsaved, inFlight, server); });
        return;
    }
    closeAfterLoss(unsaved, inFlight, server);
}
