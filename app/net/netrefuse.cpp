// Counted refusals, their once-per-minute log lines and the boxes that go to
// the log while a client's message is handled (see netrefuse.h).
#include "net/netrefuse.h"

#include <map>

#include "core/dblog.h"
#include "persist/model.h"
#include "net/netlogin.h"
#include "net/netqueue.h"
#include "net/netstate.h"

namespace {

// The most bytes of a refused request's description a log line shows.
constexpr size_t kRefuseShownMax = 300;

struct PeerLog {
    double last = 0;       // clock seconds of the last line
    bool logged = false;
    int64_t heldBack = 0;  // lines not written since
};

struct RefuseState {
    std::map<int32_t, int64_t> perClient;
    int64_t total = 0;
    std::map<std::string, PeerLog> peers;
};
RefuseState& refuseState() {
    static RefuseState s;
    return s;
}

// Control bytes shown as "?", cut at kRefuseShownMax with the length noted:
// a peer's text never breaks or floods a log line.
std::string shownText(const std::string& text) {
    std::string out;
    const size_t n = std::min(text.size(), kRefuseShownMax);
    out.reserve(n + 24);
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += (c < 32 || c == 127) ? '?' : static_cast<char>(c);
    }
    if (text.size() > kRefuseShownMax) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string clientUser(int32_t clientId) {
    const int32_t index = netClientIndex(clientId);
    if (index < 0) return {};
    const int32_t u = NetState.clients[static_cast<size_t>(index)].userIndex;
    if (u < 0 || u >= UserList.count || static_cast<size_t>(u) >= UserList.items.size()) return {};
    return UserList.items[static_cast<size_t>(u)].login;
}

// "1.2.3.4 (client 3, user "Ann")" as far as known.
std::string peerText(int32_t clientId) {
    std::string text = netClientAddress(clientId);
    if (clientId > 0) text += " (client " + std::to_string(clientId);
    const std::string user = clientUser(clientId);
    if (!user.empty()) text += std::string(clientId > 0 ? ", " : " (") + "user \"" + shownText(user) + "\"";
    if (clientId > 0 || !user.empty()) text += ")";
    return text;
}

}  // namespace

std::string netClientAddress(int32_t clientId) {
    const int32_t index = netClientIndex(clientId);
    if (index < 0 || NetState.clients[static_cast<size_t>(index)].peer.empty()) return "?";
    return netPeerAddress(NetState.clients[static_cast<size_t>(index)].peer);
}

bool netLogPerPeer(const std::string& address, const std::string& line) {
    PeerLog& p = refuseState().peers[address];
    const double now = netNow();
    if (p.logged && now - p.last < kNetRefuseLogSeconds) {
        ++p.heldBack;
        return false;
    }
    std::string text = line;
    if (p.heldBack > 0)
        text += " (" + std::to_string(p.heldBack) + " more from this address not logged in the last minute)";
    p.logged = true;
    p.last = now;
    p.heldBack = 0;
    txtDbLog(text, "warning", true);
    return true;
}

void netRefuse(int32_t clientId, const std::string& what) {
    RefuseState& s = refuseState();
    ++s.total;
    ++s.perClient[clientId];
    netLogPerPeer(netClientAddress(clientId), "Refused from " + peerText(clientId) + ": " + shownText(what));
}

void netOnStoreRefusal(int32_t clientId, const std::string& data) {
    const size_t tab = data.find('\t');
    const std::string address = tab == std::string::npos ? std::string("?") : data.substr(0, tab);
    const std::string reason = tab == std::string::npos ? data : data.substr(tab + 1);
    std::string line = "Connection from " + shownText(address);
    if (clientId > 0) line += " (client " + std::to_string(clientId) + ")";
    line += " refused by the server: " + shownText(reason);
    netLogPerPeer(address.empty() ? std::string("?") : address, line);
}

int64_t netRefusals(int32_t clientId) {
    const auto& m = refuseState().perClient;
    const auto it = m.find(clientId);
    return it == m.end() ? 0 : it->second;
}

int64_t netRefusalsTotal() { return refuseState().total; }

void netRefuseReset() { refuseState() = RefuseState{}; }

NetBoxesToLog::NetBoxesToLog(int32_t clientId) : serving_(clientId) {
    static const bool installed = (netInstallServedBoxSink(), true);
    (void)installed;
}

void netInstallServedBoxSink() {
    boxGateSetServedSink([](int32_t clientId, const std::string& text, bool question) {
        netLogPerPeer(netClientAddress(clientId), std::string(question ? "Question" : "Message") + " for " +
                                                      peerText(clientId) + " not shown: " + shownText(text));
    });
}
