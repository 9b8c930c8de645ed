// The dispatcher of the library's notices (see netdispatch.h).
#include "net/netdispatch.h"

#include <QDate>
#include <QTime>

#include <optional>

#include "core/textable.h"
#include "core/datetext.h"
#include "core/dblog.h"
#include "persist/dbsession.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/storedfiles.h"
#include "net/netchange.h"
#include "net/netfind.h"
#include "net/netlog.h"
#include "net/netlogin.h"
#include "net/netlogline.h"
#include "net/netlogtext.h"
#include "net/netqueue.h"
#include "net/netrefuse.h"
#include "net/netsend.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"

namespace {
// "Clients reach this computer at one of these addresses:" (0) or "... at
// this address:" (1).
constexpr int16_t kShareReadyTexts = 1862;
// The store's events of the share password's check (the first login of a
// connection) and their lines in the log: 0 refused, 1 taken.
constexpr int32_t kShareLoginRefused = 105, kShareLoginTaken = 106;
constexpr int16_t kShareLoginTexts = 7276;
}  // namespace

NetCommandHooks& netCommandHooks() {
    static NetCommandHooks h;
    return h;
}

void netDispatch(int32_t seq, int32_t length) {
    int32_t code = 0, value = 0;
    std::string data;
    if (length < 0) length = 0;
    if (!netTransport().fetch(seq, length, code, value, data)) return;
    netHandleEvent(code, value, data);
}

void netHandleEvent(int32_t code, int32_t value, const std::string& data) {
    // Of a message of megabytes only its start is redacted for the trace.
    const std::string shown = netRedact(std::string_view(data).substr(0, 4096));
    txtDebugLog("Net MSG Received: " + std::to_string(code) + ", " + shown.substr(0, 50), "NET");
    // The store's refusals are logged once per address and minute below.
    if (code == 100) {
        // The share is ready: the log names the addresses clients reach it
        // at, as the window's caption does (the loopback address alone when
        // the share listens on this computer only).
        const std::string at = netShareLoopbackOnly() ? std::string("127.0.0.1") : netLogText(data);
        const bool several = at.find_first_of(" |") != std::string::npos;
        txtDbLog(txtGet(kShareReadyTexts, several ? 0 : 1) + " " + at, "net");
    } else if (code == kShareLoginRefused || code == kShareLoginTaken) {
        // The store's words say "password" only: the log says which one, as
        // a user's own password is checked later and logged apart.
        txtDbLog(netLogWho(value, true) + ": " + txtGet(kShareLoginTexts, code == kShareLoginRefused ? 0 : 1), "net");
    } else if (code != 107) {
        // In plain words; a message of megabytes is described by its start
        // only (reading it whole would cost the server's main thread as
        // much as the message). Its readable form goes to the debug log.
        txtDbLog(netEventLogLine(code, value, std::string_view(data).substr(0, kNetLogRowBytes),
                                 NetState.mode == kNetServer),
                 "net");
        txtDebugLog(std::to_string(value) + " " + std::to_string(code) + " " +
                        netLogText(std::string_view(data).substr(0, kNetLogRowBytes)),
                    "NET");
    }
    netAnswerWaits(code, value, data);
    // Nothing a client sends or does shows a box on the server's screen:
    // while its event is handled, boxes go to the log.
    std::optional<NetBoxesToLog> boxes;
    if (NetState.mode == kNetServer && value >= 1) boxes.emplace(value);
    switch (code) {
        case 100:
            // The computer's addresses, unless the share listens on this
            // computer only: then clients reach it at the loopback address
            // alone, and the others would mislead.
            NetState.serverReadyText = netShareLoopbackOnly() ? std::string("127.0.0.1") : data;
            if (const auto& caption = dbSessionHooks().setCaption) caption();
            break;
        case 101:
            netClientConnected(value, data);
            break;
        case 102:
            netClientDisconnected(value);
            break;
        case 202:
            NetState.transportEnded = true;
            if (NetState.mode == kNetClient) netConnectionLost();
            // Also while connecting: the login's waits end now.
            else if (NetState.mode != kNetServer) netWaitsLost();
            break;
        case 107:
            netOnStoreRefusal(value, data);
            break;
        case 300:
            netRouteMessage(value, data);
            break;
        case 402:
        case 403: {
            const auto id = netNumberIn(data, 1, INT32_MAX);
            if (!id) break;
            neFileElementChanged(*id, QString());
            NetToOther(value, "DBCH", netKindText("file_changed", {std::to_string(*id)}));
            break;
        }
        default:
            break;
    }
    if (value >= 1) {
        const int32_t index = netClientIndex(value);
        if (index >= 0) {
            NetClientEntry& e = NetState.clients[static_cast<size_t>(index)];
            e.lastMessage = netWindowHooks().timeOfDay();
            ++e.messageCount;
            netWindowHooks().clientRow(e.clientId, e.lastMessage, e.messageCount);
        }
    }
}

std::span<const NetClientCommand> netClientCommands() {
    // The largest frame a client sends; a few fields take far less.
    constexpr int32_t kBulk = 16 << 20, kFields = 4096;
    static const NetClientCommand known[] = {{"CINF", kFields}, {"DBAC", kBulk}, {"DBCH", kBulk},
                                             {"FNDC", kFields}, {"PING", kFields}, {"TIME", kFields},
                                             {"DATE", kFields}, {"CNAM", kFields}};
    return known;
}

void netSetClientMessageLimits() {
    const auto& set = netTransport().setMessageLimit;
    if (!set) return;
    for (const NetClientCommand& k : netClientCommands()) set(k.command, k.most);
}

namespace {

// The commands a client sends its server.
bool clientCommand(const std::string& command) {
    for (const NetClientCommand& k : netClientCommands())
        if (command == k.command) return true;
    return false;
}

}  // namespace

void netRouteMessage(int32_t value, const std::string& data) {
    const NetMessage m = netParseMessage(data);
    const std::string& command = m.command;
    // Each client passes the server's gate of its own login.
    if (NetState.mode == kNetServer && value >= 1 &&
        !netServerGate(netClientIndex(value), command))
        return;
    // A logged-in client's message that no client sends (filler, a command
    // of no version of the program) closes its connection at once: it is
    // refused as the gate refuses messages before the login, up to the
    // count that closes. (The library's note of a client's version probe
    // is no message of the client's.)
    if (NetState.mode == kNetServer && value >= 1 && !clientCommand(command) && data != "Version check") {
        const int32_t index = netClientIndex(value);
        for (int32_t i = 0; i < kNetMaxViolations && netClientIndex(value) == index && index >= 0; ++i)
            netCountViolation(index, "a message no client sends (" + netRedact(command) + ")", i == 0);
        return;
    }
    // Without a user of its own this instance handles only the handshake.
    if (CurrentUserIndex < 0 && command != "CINF" && command != "CCRE") return;
    const std::string& rest = m.data;
    if (command == "TIME") {
        if (NetState.mode == kNetClient) return;  // a reply; the wait took it
        const QTime t = QTime::currentTime();
        NetToClient(value, "TIME", ieTimeText(t.hour(), t.minute(), t.second()));
    } else if (command == "DATE") {
        if (NetState.mode == kNetClient) return;  // a reply; the wait took it
        const QDate d = QDate::currentDate();
        NetToClient(value, "DATE",
                    netDateReplyData(d.year(), d.month(), d.day(), glShortDateText(d)));
    } else if (command == "CLOS") {
        NetState.closFlag = true;
    } else if (command == "DBAC") {
        int32_t request = 0;
        std::string action;
        netParseDbac(rest, request, action);
        if (auto fn = netCommandHooks().doDbAction) fn(value, action, request);
    } else if (command == "DBCH") {
        if (auto fn = netCommandHooks().onChange) fn(value, rest);
    } else if (command == "CNAM") {
        NetToClient(value, "FAIL", kNetFailText);
    } else if (command == "CINF") {
        netOnClientInfo(netClientIndex(value), rest);
    } else if (command == "DONE") {
        if (auto fn = netCommandHooks().onDone) fn(rest);
    } else if (command == "CCRE") {
        NetState.ccreText = rest;
    } else if (command == "FNDC") {
        if (NetState.mode == kNetServer) netFindCancel(value, rest);
    } else if (command == "FNDH" || command == "FNDP" || command == "FNDE") {
        if (NetState.mode == kNetClient) netFindOnReply(command, rest);
    } else if (command == "DRES") {
        // A wait took it, or it settles a save that stopped waiting.
        if (NetState.mode == kNetClient) netOnLateDres(data);
    } else if (command == "PING") {
        if (NetState.mode == kNetClient)
            netToServer("PING", std::to_string(netWindowHooks().shownRecordId()));
        // A client's answer: it is still there (a new login of its user
        // waits for this).
        else if (NetState.mode == kNetServer)
            netOnPingAnswer(value);
    }
}
