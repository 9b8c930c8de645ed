// The readable log form of the network messages (see netlogtext.h).
#include "net/netlogtext.h"

#include <vector>

#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/lookups.h"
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

namespace {

// The log's sentences (text 7277): 0 a client, 1 the server, 2 connected,
// 3 left, 4 signs in, 5 signs in again, 6 saved a record, 7 begins to
// change records, 8 has finished with a record, 9 a file element changed,
// 10 a message of another kind, 11 another event, 12 the share ended, 13
// connected to the server, 14 the connection to the server ended.
constexpr int16_t kLogLines = 7277;

std::string logLine(int16_t line, std::initializer_list<std::string_view> args) {
    return glMsgArgs(txtGet(kLogLines, line), args);
}

// A field's name in the form it belongs to, or its number.
std::string fieldName(int32_t formId, int32_t fieldId) {
    const int32_t f = frFormIndex(formId);
    if (f >= 1 && static_cast<size_t>(f) < FormsTable.size())
        for (const ElementRec& e : FormsTable[static_cast<size_t>(f)].elements)
            if (e.id == fieldId && !e.name.empty()) return plain(e.name, kNetLogValueMax);
    return std::to_string(fieldId);
}

// "saved record 36 in folder 4." and its values by field name.
std::string savedRecord(const std::string& who, std::string_view packed) {
    RecordRec r;
    if (!netDataToRecord(packed, r)) return logLine(10, {who, "rec_changed"});
    std::string out = logLine(6, {who, std::to_string(r.id), std::to_string(r.folderId)});
    std::string values;
    for (int32_t k = 0; k < r.fieldCount && values.size() <= kNetLogMax; ++k) {
        const auto i = static_cast<size_t>(k);
        // The program's own fields (ids below 0) say nothing to a reader.
        if (i >= r.fieldIds.size() || r.fieldIds[i] < 0) continue;
        const std::string value = i < r.texts.size() ? plain(r.texts[i], kNetLogValueMax) : std::string();
        values += (values.empty() ? "" : "; ") + fieldName(r.formId, r.fieldIds[i]) + " = " + value;
    }
    return out + (values.empty() ? "." : ": " + values + ".");
}

}  // namespace

std::string netLogWho(int32_t value, bool server) {
    return server && value >= 1 ? logLine(0, {std::to_string(value)}) : txtGet(kLogLines, 1);
}

std::string netEventLogLine(int32_t code, int32_t value, std::string_view data, bool server) {
    const std::string who = netLogWho(value, server);
    if (code == 101) return logLine(2, {who, plain(data, kNetLogValueMax)});
    if (code == 102) return logLine(3, {who});
    if (code == 104) return txtGet(kLogLines, 12);
    if (code == 200) return txtGet(kLogLines, 13);
    if (code == 202) return txtGet(kLogLines, 14);
    if (code != 300) return logLine(11, {who, std::to_string(code)});
    const NetMessage m = netParseMessage(data);
    if (!isCommand(m.command)) return logLine(10, {who, "?"});
    const std::vector<std::string> f = netSplitFieldsMax(m.data, 4);
    const std::string kind = f.empty() ? std::string() : f[0];
    if (m.command == "CINF" && kind == "basic") {
        // The user's name is the sixth field; the password after it is never read.
        const std::vector<std::string> all = netSplitFieldsMax(m.data, 7);
        return logLine(4, {who, all.size() > 5 ? plain(all[5], kNetLogValueMax) : std::string()});
    }
    if (m.command == "CINF" && kind == "login")
        return logLine(5, {who, f.size() > 1 ? plain(f[1], kNetLogValueMax) : std::string()});
    if (m.command == "DBCH" && kind == "rec_changed" && f.size() == 4) return savedRecord(who, f[3]);
    if (m.command == "DBCH" && kind == "rec_change_begin" && f.size() > 1)
        // The ids asked for, without the request number a waited ask adds.
        return logLine(7, {who, plain(f[1].substr(0, f[1].find(" -")), kNetLogValueMax)});
    if (m.command == "DBCH" && kind == "rec_free" && f.size() > 1) return logLine(8, {who, plain(f[1], kNetLogValueMax)});
    if (m.command == "DBCH" && kind == "file_changed" && f.size() > 1)
        return logLine(9, {who, plain(f[1], kNetLogValueMax)});
    const std::string named = m.command + (m.command == "DBCH" || m.command == "CINF" ? " " + plain(kind, 20) : "");
    return logLine(10, {who, named});
}
