// The database log's lines for the network's events (see netlogline.h).
#include "net/netlogline.h"

#include "core/textable.h"
#include "core/textroutines.h"
#include "net/netlogtext.h"
#include "net/netsend.h"
#include "net/netwire.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/recordpack.h"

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
            if (e.id == fieldId && !e.name.empty()) return netLogPlain(e.name, kNetLogValueMax);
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
        const std::string value = i < r.texts.size() ? netLogPlain(r.texts[i], kNetLogValueMax) : std::string();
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
    if (code == 101) return logLine(2, {who, netLogPlain(data, kNetLogValueMax)});
    if (code == 102) return logLine(3, {who});
    if (code == 104) return txtGet(kLogLines, 12);
    if (code == 200) return txtGet(kLogLines, 13);
    if (code == 202) return txtGet(kLogLines, 14);
    if (code != 300) return logLine(11, {who, std::to_string(code)});
    const NetMessage m = netParseMessage(data);
    if (!netLogIsCommand(m.command)) return logLine(10, {who, "?"});
    const std::vector<std::string> f = netSplitFieldsMax(m.data, 4);
    const std::string kind = f.empty() ? std::string() : f[0];
    if (m.command == "CINF" && kind == "basic") {
        // The user's name is the sixth field; the password after it is never read.
        const std::vector<std::string> all = netSplitFieldsMax(m.data, 7);
        return logLine(4, {who, all.size() > 5 ? netLogPlain(all[5], kNetLogValueMax) : std::string()});
    }
    if (m.command == "CINF" && kind == "login")
        return logLine(5, {who, f.size() > 1 ? netLogPlain(f[1], kNetLogValueMax) : std::string()});
    if (m.command == "DBCH" && kind == "rec_changed" && f.size() == 4) return savedRecord(who, f[3]);
    if (m.command == "DBCH" && kind == "rec_change_begin" && f.size() > 1)
        // The ids asked for, without the request number a waited ask adds.
        return logLine(7, {who, netLogPlain(f[1].substr(0, f[1].find(" -")), kNetLogValueMax)});
    if (m.command == "DBCH" && kind == "rec_free" && f.size() > 1) return logLine(8, {who, netLogPlain(f[1], kNetLogValueMax)});
    if (m.command == "DBCH" && kind == "file_changed" && f.size() > 1)
        return logLine(9, {who, netLogPlain(f[1], kNetLogValueMax)});
    const std::string named = m.command + (m.command == "DBCH" || m.command == "CINF" ? " " + netLogPlain(kind, 20) : "");
    return logLine(10, {who, named});
}
