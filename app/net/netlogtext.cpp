// The readable log form of the network messages (see netlogtext.h).
#include "net/netlogtext.h"

#include <vector>

#include "persist/model.h"
#include "persist/recordpack.h"
#include "net/netsend.h"
#include "net/netwire.h"

namespace {

constexpr std::string_view kFieldSep = " | ";
constexpr std::string_view kHidden = "***";

bool isControl(unsigned char c) { return c < 32 || c == 127; }

// Control bytes as "?"; at most max characters, then "...".
std::string plain(std::string_view text, size_t max = std::string::npos) {
    std::string out;
    const size_t shown = std::min(text.size(), max);
    out.reserve(shown + 3);
    for (size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += isControl(c) ? '?' : static_cast<char>(c);
    }
    if (shown < text.size()) out += "...";
    return out;
}

// A name/value list (Chr(7) Chr(6) name Chr(7) value ... Chr(7)) as
// "{name=value, ...}".
std::string pairs(std::string_view text) {
    std::string out = "{";
    size_t at = 0;
    bool first = true;
    while (at + 1 < text.size() && text[at] == '\x07' && text[at + 1] == '\x06') {
        const size_t nameEnd = text.find('\x07', at + 2);
        if (nameEnd == std::string_view::npos) break;
        size_t valueEnd = text.find('\x07', nameEnd + 1);
        if (valueEnd == std::string_view::npos) valueEnd = text.size();
        out += (first ? "" : ", ") + plain(text.substr(at + 2, nameEnd - at - 2)) + "=" +
               plain(text.substr(nameEnd + 1, valueEnd - nameEnd - 1), kNetLogValueMax);
        first = false;
        at = valueEnd;
    }
    return out + "}";
}

// A list of names each followed by CR LF as "name, name".
std::string lines(std::string_view text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        if (end > at) out += (out.empty() ? "" : ", ") + plain(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

std::string field(std::string_view text) {
    if (text.starts_with("\x07\x06")) return pairs(text);
    if (text.find("\r\n") != std::string_view::npos) return lines(text);
    return plain(text, kNetLogMax);
}

// The packed record of a "rec_changed" notice: its ids and its values.
std::string packedRecord(std::string_view data) {
    RecordRec r;
    if (!netDataToRecord(data, r))
        return "(packed record of " + std::to_string(data.size()) + " bytes, not readable)";
    std::string out = "record " + std::to_string(r.id) + ", folder " + std::to_string(r.folderId) + ", form " +
                      std::to_string(r.formId) + ", " + std::to_string(r.fieldCount) + " fields";
    for (int32_t k = 0; k < r.fieldCount && out.size() <= kNetLogMax; ++k) {
        const auto i = static_cast<size_t>(k);
        out += (k ? "; " : ": ") + std::to_string(r.fieldIds[i]) + "=" +
               (i < r.texts.size() ? plain(r.texts[i], kNetLogValueMax) : std::string());
    }
    return out;
}

// The fields of data with the secrets of the command's kind hidden; the
// last one of a "rec_changed" notice is its packed record, kept whole.
std::vector<std::string> shownFields(const NetMessage& m) {
    const bool recChanged = m.command == "DBCH" && m.data.starts_with("rec_changed\x08");
    std::vector<std::string> raw = recChanged ? netSplitFieldsMax(m.data, 4) : netSplitFields(m.data);
    std::vector<std::string> out;
    out.reserve(raw.size());
    for (size_t k = 0; k < raw.size(); ++k)
        out.push_back(recChanged && k == 3 ? packedRecord(raw[k]) : field(raw[k]));
    // The password and anything after it.
    size_t secret = raw.size();
    if (m.command == "CINF" && raw[0] == "basic") secret = 6;
    if (m.command == "CINF" && raw[0] == "login") secret = 2;
    if (m.command == "DBCH" && raw[0] == "new_pass") secret = 2;
    // A password change asked as an action: request number, kind, user index.
    if (m.command == "DBAC" && raw.size() > 1 && raw[1] == "new_pass") secret = 3;
    if (secret < out.size()) {
        out.resize(secret + 1);
        out[secret] = std::string(kHidden);
    }
    return out;
}

bool isCommand(std::string_view command) {
    if (command.size() != 4) return false;
    for (char c : command)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

}  // namespace

std::string netLogText(std::string_view message) {
    const NetMessage m = netParseMessage(message);
    std::string out;
    if (isCommand(m.command)) {
        out = m.command;
        const std::vector<std::string> f = shownFields(m);
        if (!(f.size() == 1 && f[0].empty())) {
            out += ' ';
            for (size_t k = 0; k < f.size(); ++k) {
                if (k) out += kFieldSep;
                out += f[k];
            }
        }
    } else {
        std::vector<std::string> f = netSplitFields(message);
        for (size_t k = 0; k < f.size(); ++k) {
            if (k) out += kFieldSep;
            out += field(f[k]);
        }
    }
    if (out.size() > kNetLogMax) {
        out.resize(kNetLogMax);
        out += " ... (" + std::to_string(message.size()) + " bytes)";
    }
    return out;
}

std::string netLogPlain(std::string_view text, size_t max) { return plain(text, max); }

bool netLogIsCommand(std::string_view command) { return isCommand(command); }
