// The client's answer to a changed server certificate (see netcert.h).
#include "net/netcert.h"

#include <sstream>

#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "net/netport.h"
#include "net/netstate.h"

namespace {

// 0 the refusal, 1 and 2 the two fingerprints' headings, 3 the offer, 4 the
// confirmation, 5 the reconnect page's line after a refusal.
constexpr int16_t kCertTexts = 7274;

bool isHex(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

std::optional<NetCertRefusal> netParseCertRefusal(const std::string& line) {
    std::istringstream words(line);
    NetCertRefusal r;
    std::string extra;
    if (!(words >> r.peer >> r.pinned >> r.presented) || words >> extra) return std::nullopt;
    if (!isHex(r.pinned) || !isHex(r.presented)) return std::nullopt;
    return r;
}

std::string netPeerShown(const std::string& peer) {
    const size_t colon = peer.rfind(':');
    if (colon == std::string::npos || colon + 1 >= peer.size() || peer.size() - colon > 6) return peer;
    uint32_t tcp = 0;
    for (size_t i = colon + 1; i < peer.size(); ++i) {
        if (peer[i] < '0' || peer[i] > '9') return peer;
        tcp = tcp * 10 + static_cast<uint32_t>(peer[i] - '0');
    }
    if (tcp > 65535) return peer;
    // The swap of the two bytes is its own inverse (see netport.h).
    return peer.substr(0, colon + 1) + std::to_string(netTcpPort(static_cast<int32_t>(tcp)));
}

std::string netFingerprintText(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i < hex.size(); ++i) {
        if (i > 0) out += i % 32 == 0 ? "\r\n" : i % 4 == 0 ? " " : "";
        out += hex[i];
    }
    return out;
}

std::string netCertRefusalText(const NetCertRefusal& r) {
    return glMsgArg(txtGet(kCertTexts, 0), netPeerShown(r.peer)) + "\r\n\r\n" + txtGet(kCertTexts, 1) + "\r\n" +
           netFingerprintText(r.pinned) + "\r\n\r\n" + txtGet(kCertTexts, 2) + "\r\n" +
           netFingerprintText(r.presented) + "\r\n\r\n" + txtGet(kCertTexts, 3);
}

bool netHandleCertRefusal() {
    NetState.certificateRefused = false;
    const auto& read = netTransport().pinRefusal;
    const std::optional<NetCertRefusal> r = netParseCertRefusal(read ? read() : std::string());
    if (!r) return false;
    NetState.certificateRefused = true;
    // Both answers default to No: a changed certificate is also what a
    // computer posing as the server shows.
    if (suMsgBox(netCertRefusalText(*r), vbYesNo + vbExclamation + vbDefaultButton2) != vbYes) return false;
    if (suMsgBox(glMsgArg(txtGet(kCertTexts, 4), netPeerShown(r->peer)), vbYesNo + vbExclamation + vbDefaultButton2) != vbYes)
        return false;
    const auto& trust = netTransport().trustRefusedServer;
    if (!trust || trust() != 0) return false;
    NetState.certificateRefused = false;
    return true;
}
