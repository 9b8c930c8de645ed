// Sending text messages and redacting them for the logs (see netsend.h).
#include "net/netsend.h"

#include "core/dblog.h"
#include "net/netlogtext.h"
#include "net/netstate.h"
#include "net/netwire.h"

// Redaction splits a message into fields, blanks the password by its position for the command,
// then shortens the text and replaces control bytes. The senders build the wire text once with
// netMessageText and pass that same text to the transport; the "net" debug log gets only the
// command and the data's size.
std::string netRedact(std::string_view message) {
    std::string text(message);
    const NetMessage m = netParseMessage(text);
    if (m.command == "CINF") {
        auto f = netSplitFields(m.data);
        if (f[0] == "basic" && f.size() > 6) f[6] = "***";
        if (f[0] == "login" && f.size() > 2) f[2] = "***";
        // Anything after the password field is dropped too.
        if (f[0] == "basic" && f.size() > 7) f.resize(7);
        // A password holding a separator splits into more fields: with "login", a name, "ab" and
        // "cd", blanking the third alone would leave "cd" readable.
        if (f[0] == "login" && f.size() > 3) f.resize(3);
        text = m.command + netJoinFields(f);
    } else if (m.command == "DBCH" && m.data.rfind("new_pass", 0) == 0) {
        auto f = netSplitFields(m.data);
        if (f.size() > 2) {
            f[2] = "***";
            f.resize(3);
        }
        text = m.command + netJoinFields(f);
    } else if (m.command == "DBAC") {
        // A password change asked as an action: its request number, kind
        // and user index only.
        auto f = netSplitFields(m.data);
        // The request number comes first here, so the kind is field 1 and the value field 3, one
        // further than in DBCH.
        if (f.size() > 1 && f[1] == "new_pass" && f.size() > 3) {
            f[3] = "***";
            f.resize(4);
            text = m.command + netJoinFields(f);
        }
    }
    std::string out;
    // Cut after the blanking, so field positions are found in the whole message. A redacted text
    // of 2500 bytes shows 2000, then " ... (2500 bytes)".
    const size_t shown = std::min(text.size(), kNetLogMax);
    out.reserve(shown + 32);
    for (size_t i = 0; i < shown; ++i) {
        // Unsigned, because with a signed char bytes above 127 would be negative and turn into
        // "?".
        const auto c = static_cast<unsigned char>(text[i]);
        out += (c < 32 || c == 127) ? '?' : static_cast<char>(c);
    }
    if (text.size() > kNetLogMax) out += " ... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

int32_t netToServer(const std::string& command, const std::string& data) {
    const std::string text = netMessageText(command, data);
    txtDbLog("netToServer " + netLogText(text), "debug");
    return netTransport().toServer(text);
}

int32_t NetToClient(int32_t clientId, const std::string& command, const std::string& data) {
    const std::string text = netMessageText(command, data);
    txtDbLog("NetToClient " + netLogText(text), "debug");
    txtDebugLog("NetToClient: " + command + ", Size:" + std::to_string(data.size()), "net");
    return netTransport().toClient(clientId, text);
}

int32_t NetToOther(int32_t source, const std::string& command, const std::string& data) {
    txtDebugLog("NetToOther: " + command + ", Size:" + std::to_string(data.size()), "net");
    const std::string text = netMessageText(command, data);
    // A copy: a send never changes the table, but stay safe if it did.
    const auto clients = NetState.clients;
    for (const NetClientEntry& c : clients)
        if (c.clientId != source && c.userIndex >= 0) netTransport().toClient(c.clientId, text);
    // The results of the single sends are dropped, so 0 does not prove delivery.
    return 0;
}
