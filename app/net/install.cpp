// The network layer's registrations into the lower layers (see install.h).
#include "net/install.h"

#include "net/netsecret.h"

#include "actions/actionhooks.h"
#include "persist/dbsession.h"
#include "persist/headhooks.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/sharepass.h"
#include "net/netchange.h"
#include "net/netdbaction.h"
#include "net/netdone.h"
#include "net/netdispatch.h"
#include "net/netqueue.h"
#include "net/netsend.h"
#include "net/netshare.h"
#include "net/netstate.h"

// Fills the hook tables of the lower layers with lambdas that call the network routines, so
// persistence and the action engine reach the network without depending on it. Most lambdas that
// depend on the role read the network mode when called, not at installation, so one registration
// serves server, client and local work alike.
void netInstallHooks() {
    NetHooks& h = netHooks();
    h.netMode = [] { return static_cast<int>(netMode()); };
    h.netToOther = [](int32_t source, const std::string& command, const std::string& text) {
        if (netMode() == kNetServer) NetToOther(source, command, text);
    };
    h.share = [](int32_t port) { netShare(port); };
    h.netSendChange = [](const std::string& text, bool wait) { netSendChange(text, wait, false); };
    // Passes on the save's outcome: 0 once the server stored the record, otherwise a nonzero code,
    // such as the disk's error number or kNetSaveNotKnown when no answer came in time.
    h.netSaveChange = [](const std::string& notice) { return netSaveRecordChange(notice); };
    actionHooks().askRecordChange = [](const std::string& text) -> int16_t {
        switch (netAskChange(text, true, true)) {
            case NetChangeAnswer::Granted: return -1;
            case NetChangeAnswer::Refused: return 0;
            // A timeout, a lost connection or the user's Cancel also ends here and yields 1, so
            // the caller can tell it from a refusal (0).
            case NetChangeAnswer::NotReached: break;
        }
        return 1;
    };
    netCommandHooks().onChange = [](int32_t source, const std::string& rest) { netOnChange(source, rest); };
    netCommandHooks().doDbAction = netDoDBAction;
    netCommandHooks().onDone = [](const std::string& rest) {
        if (netMode() == kNetClient) netOnDone(rest);
    };
    h.requestDbAction = [](const std::string& text) {
        return netMode() == kNetClient && netRequestDBAction(text);
    };
    h.setPublicHead = [](const std::string& image) { netTransport().setPublicHead(image); };
    h.setPublicForms = [](const std::string& image) {
        if (const auto& publish = netTransport().setPublicElement) publish(2, image);
    };
    dbSessionHooks().netStop = [] { return netStop(); };
    // A client's database is the server's: neither it nor the one a lost
    // connection left shown is written here.
    headHooks().isNetworkClient = [] { return netMode() == kNetClient || NetState.lostDatabaseShown; };
    frontHooks().netConnect = [](const std::string& host, int32_t port, const std::string& login,
                                 const std::string& password, bool quiet) {
        netConnect(host, port, login, password, quiet);
    };
    frontHooks().netCertificateRefused = [] { return NetState.certificateRefused; };
    sharePassHooks().keep = [](const std::string& host, int32_t port, const std::string& password) {
        // An empty host is filed under the loopback address, so the password is kept under a
        // usable name.
        return netKeepServerPassword(host.empty() ? std::string("127.0.0.1") : host, port, password);
    };
    actionHooks().askServer = [](int32_t waitCode, const std::string& replyCommand,
                                 const std::string& request, const std::string& text,
                                 int32_t timeoutMs, std::string& reply) {
        if (netMode() != kNetClient) return false;
        // The wait is registered before the request goes out, so that even an immediate answer
        // finds it; a failed send must drop it again.
        const int32_t wait = netWaitAdd(waitCode, replyCommand, -1, timeoutMs);
        if (netToServer(request, text) != 0) {
            netWaitDrop(wait);
            return false;
        }
        // Any result but 1 leaves reply untouched.
        if (netWaitFor(wait) != 1) return false;
        reply = netQueueState().lastReply;
        return true;
    };
}
