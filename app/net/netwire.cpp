// Builders and parsers of the network's text messages (see netwire.h).
#include "net/netwire.h"

#include <charconv>
#include <cstdio>

namespace {

// Turns values into the network's message texts and reads them back, without touching a connection
// or the network state. Builders put fields together with netJoinFields or netKindText, and
// parsers cut them with netSplitFields or, where the last field may hold separators,
// netSplitFieldsMax. Numbers that arrive are read through netNumberIn, so malformed ones turn into
// a fallback or a refusal. DRES answers differ: they have a head padded to 12 characters, and what
// follows it tells the kinds of answer apart. The only state kept is the two request counters at
// the end.
std::string trimmed(std::string_view t) {
    // Only blanks and tabs are cut. A CR or LF stays, and netNumberIn then refuses the text.
    size_t b = 0, e = t.size();
    while (b < e && (t[b] == ' ' || t[b] == '\t')) ++b;
    while (e > b && (t[e - 1] == ' ' || t[e - 1] == '\t')) --e;
    return std::string(t.substr(b, e - b));
}

// A number outside the int32_t range gives the fallback too, just like text that is no number.
int32_t numOr(std::string_view t, int32_t fallback) {
    return netNumberIn(t, INT32_MIN, INT32_MAX).value_or(fallback);
}

// Actions and changes are numbered separately, so the same number can be in use for one of each.
int32_t gActionRequest = 0;
int32_t gChangeRequest = 0;

}  // namespace

std::optional<int32_t> netNumberIn(std::string_view text, int32_t lo, int32_t hi) {
    const std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    // Read as 64 bits so that a value just beyond int32_t reaches the range test below instead of
    // overflowing.
    int64_t v = 0;
    const char* b = t.data();
    // std::from_chars takes a minus sign but no plus, so "+7" needs its sign skipped.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, t.data() + t.size(), v);
    // Both tests are needed: "12x" parses as 12 without an error, and only the end pointer shows
    // the leftover.
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int32_t>(v);
}

NetMessage netParseMessage(std::string_view text) {
    NetMessage m;
    // Too short for a command: the whole text goes to data and command stays empty. Exactly four
    // characters give a command with empty data.
    if (text.size() < 4) {
        m.data = std::string(text);
        return m;
    }
    m.command = std::string(text.substr(0, 4));
    m.data = std::string(text.substr(4));
    return m;
}

std::string netMessageText(std::string_view command, std::string_view data) {
    std::string out(command);
    out += data;
    return out;
}

std::vector<std::string> netSplitFields(std::string_view data) {
    return netSplitFieldsMax(data, SIZE_MAX);
}

std::vector<std::string> netSplitFieldsMax(std::string_view data, size_t maxFields) {
    std::vector<std::string> out;
    size_t start = 0;
    // Stops one field short of the limit so that the rest fits in the last one: a, b and c with a
    // limit of 2 give "a" and "b", Chr(8), "c" uncut.
    while (out.size() + 1 < maxFields) {
        const size_t at = data.find(kNetSep, start);
        if (at == std::string_view::npos) break;
        out.emplace_back(data.substr(start, at - start));
        start = at + 1;
    }
    // Runs even when no separator was found, so the result has at least one field; the parsers
    // rely on this when they read f[0] untested.
    out.emplace_back(data.substr(start));
    return out;
}

// Nothing is escaped: a field holding Chr(8) survives only as the last one, and only if the reader
// limits the number of fields.
std::string netJoinFields(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += kNetSep;
        out += fields[i];
    }
    return out;
}

std::string netCinfBasic(std::string_view buildLabel, std::string_view edition,
                         std::string_view login, std::string_view password) {
    // The empty third field holds its place; netParseClientInfo skips it and expects the protocol
    // at index 3.
    return netJoinFields({"basic", std::string(buildLabel), "", std::to_string(kNetProtocol),
                          std::string(edition), std::string(login), std::string(password)});
}

std::string netCinfLogin(std::string_view login, std::string_view password) {
    return netJoinFields({"login", std::string(login), std::string(password)});
}

NetClientInfo netParseClientInfo(std::string_view data) {
    NetClientInfo info;
    const auto f = netSplitFields(data);
    info.kind = f[0];
    if (info.kind == "basic") {
        info.complete = f.size() >= 7;
        if (f.size() > 1) info.buildLabel = f[1];
        // An unreadable protocol becomes 0, which cannot equal kNetProtocol.
        if (f.size() > 3) info.protocol = numOr(f[3], 0);
        if (f.size() > 4) info.edition = f[4];
        if (f.size() > 5) info.login = f[5];
        if (f.size() > 6) info.password = f[6];
    } else if (info.kind == "login") {
        info.complete = f.size() >= 3;
        if (f.size() > 1) info.login = f[1];
        if (f.size() > 2) info.password = f[2];
    }
    return info;
}

std::string netCcreError(std::string_view reason) {
    return netJoinFields({"error", std::string(reason)});
}

std::string netCcreWait() { return "wait"; }

std::string netCcreLoginInfo(std::string_view greeting, const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += n + kNetCrLf;
    return netJoinFields({"login_info", std::string(greeting), list});
}

std::string netCcreWelcome(int32_t userIndex, int32_t clientId, int32_t serverUserIndex,
                           std::string_view busyIds, double timerSeconds, int32_t textStorePage) {
    char timer[32];
    std::snprintf(timer, sizeof timer, "%.2f", timerSeconds);
    return netJoinFields({"welcome", std::to_string(userIndex), std::to_string(clientId),
                          std::to_string(serverUserIndex), std::string(busyIds), timer,
                          std::to_string(textStorePage)});
}

NetCcre netParseCcre(std::string_view data) {
    NetCcre c;
    const auto f = netSplitFields(data);
    c.kind = f[0];
    if (c.kind == "error") {
        if (f.size() > 1) c.reason = f[1];
    } else if (c.kind == "login_info") {
        if (f.size() > 1) c.greeting = f[1];
        if (f.size() > 2) {
            std::string_view list = f[2];
            size_t start = 0;
            // The comparison allows start to equal the size, where find gives npos and an empty
            // name is dropped. "ann" and "bob", each with CR LF, make 10 characters: start goes 0,
            // 5, 10, then 12 ends the loop.
            while (start <= list.size()) {
                size_t at = list.find("\r\n", start);
                if (at == std::string_view::npos) at = list.size();
                std::string name(list.substr(start, at - start));
                if (!name.empty()) c.names.push_back(name);
                start = at + 2;
            }
        }
    } else if (c.kind == "welcome") {
        if (f.size() > 1) c.userIndex = numOr(f[1], -1);
        if (f.size() > 2) c.clientId = numOr(f[2], 0);
        if (f.size() > 3) c.serverUserIndex = numOr(f[3], -1);
        if (f.size() > 4) c.busyIds = f[4];
        // Index 5, the timer, is passed over. A welcome of six fields, or a page outside 1 to
        // 65535, leaves textStorePage 0.
        if (f.size() > 6) c.textStorePage = netNumberIn(f[6], 1, 65535).value_or(0);
    }
    return c;
}

std::string netDbacData(int32_t request, std::string_view actionText) {
    return std::to_string(request) + kNetSep + std::string(actionText);
}

void netParseDbac(std::string_view data, int32_t& request, std::string& actionText) {
    // Only the first separator counts, because the action text has separators of its own that must
    // reach its reader intact.
    const size_t at = data.find(kNetSep);
    if (at == std::string_view::npos) {
        request = 0;
        actionText = std::string(data);
        return;
    }
    request = numOr(data.substr(0, at), 0);
    actionText = std::string(data.substr(at + 1));
}

std::string netActrData(int32_t request, bool ok, std::string_view detail) {
    return netJoinFields({std::to_string(request), ok ? "1" : "0", std::string(detail)});
}

// Each field brings its separator along, so a kind without fields ends without one.
std::string netKindText(std::string_view kind, const std::vector<std::string>& fields) {
    std::string out(kind);
    for (const std::string& f : fields) {
        out += kNetSep;
        out += f;
    }
    return out;
}

std::string netDbchRecChanged(int32_t recordId, std::string_view packed) {
    return netKindText("rec_changed", {std::to_string(recordId), "False", std::string(packed)});
}

std::string netDbchRecFree(int32_t recordId) {
    return netKindText("rec_free", {std::to_string(recordId), "False"});
}

std::string netDbchRecChangeBegin(std::string_view ids, int32_t request) {
    std::string list(ids);
    // The request shares the field with the ids, marked by its minus: id 41 and request 3 give "41
    // -3". At 0 or below nothing is added.
    if (request > 0) list += " -" + std::to_string(request);
    return netKindText("rec_change_begin", {list});
}

std::string netRecChangedPacked(std::string_view data) {
    // The limit of 4 covers the kind, the id, the "False" field and the packed record, whose own
    // Chr(8) bytes thus stay whole.
    const auto f = netSplitFieldsMax(data, 4);
    return f.size() == 4 ? f[3] : std::string();
}

std::string netDbchRecSaved(int32_t recordId, std::string_view packed, int32_t request) {
    // The request sits inside the third field, so the record remains the fourth and
    // netRecChangedPacked reads both forms alike.
    return netKindText("rec_changed",
                       {std::to_string(recordId), "False -" + std::to_string(request), std::string(packed)});
}

int32_t netRecChangedRequest(std::string_view data) {
    const auto f = netSplitFieldsMax(data, 4);
    if (f.size() != 4 || f[2].rfind("False -", 0) != 0) return 0;
    // Skips the seven characters of "False -", so "False -12" gives 12. The lower bound of 1 keeps
    // 0 free to mean that nobody waits.
    return netNumberIn(std::string_view(f[2]).substr(7), 1, INT32_MAX).value_or(0);
}

std::string netDiskFailureFields(int error, std::string_view fileName) {
    return netJoinFields({"disk", std::to_string(error), std::string(fileName)});
}

bool netReadDiskFailure(std::string_view fields, int& error, std::string& fileName) {
    const auto f = netSplitFields(fields);
    // The count must be exact. On any false answer error and fileName keep their former values.
    if (f.size() != 3 || f[0] != "disk") return false;
    const auto n = netNumberIn(f[1], 0, INT32_MAX);
    if (!n) return false;
    error = *n;
    fileName = f[2];
    return true;
}

std::string netActrDiskData(int32_t request, int error, std::string_view fileName) {
    // The disk fields become fields of the ACTR data itself: request 5 gives "5", "0", "disk", the
    // error number and the file name.
    return netActrData(request, false, netDiskFailureFields(error, fileName));
}

std::string netDresDiskText(int32_t request, int error, std::string_view fileName) {
    return netDresText(request, true, 0, {}) + netDiskFailureFields(error, fileName);
}

bool netDresDiskError(std::string_view text, int& error, std::string& fileName) {
    // The length test comes first because substr(12) throws on a text shorter than that.
    return text.size() > 12 && netReadDiskFailure(text.substr(12), error, fileName);
}

std::string netDresMessageText(int32_t request, std::string_view message) {
    return netDresText(request, true, 0, {}) + netJoinFields({"text", std::string(message)});
}

bool netDresMessage(std::string_view text, std::string& message) {
    if (text.size() <= 12) return false;
    // Two fields at most, so a message that holds Chr(8) arrives whole.
    const auto f = netSplitFieldsMax(text.substr(12), 2);
    if (f.size() != 2 || f[0] != "text" || f[1].empty()) return false;
    message = f[1];
    return true;
}

std::string netDresText(int32_t request, bool granted, int32_t recordId, std::string_view title) {
    std::string out = "DRES" + std::to_string(request);
    // Request 42 gives "DRES42" and six blanks. The readers cut at 12, so a request number has to
    // fit in eight digits.
    if (out.size() < 12) out.append(12 - out.size(), ' ');
    if (!granted) {
        // Writes at least one digit, so a refusal is longer than 12 characters even without a
        // title; record 57 titled "Plan" gives "57, Plan".
        out += std::to_string(recordId);
        if (!title.empty()) out += ", " + std::string(title);
    }
    return out;
}

// Looks at the length alone. The held, disk and message answers are longer than 12 too, so a
// caller must test for those before taking false as a refusal by another record.
bool netDresGranted(std::string_view text) { return text.size() <= 12; }

std::string netDresHeldText(int32_t request) {
    return netDresText(request, true, 0, {}) + std::string(kNetDresHeld);
}

bool netDresHeld(std::string_view text) {
    return text.size() == 12 + kNetDresHeld.size() && text.substr(12) == kNetDresHeld;
}

std::string netTimeReply(int hour, int minute, int second) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

std::string netDateReplyData(int year, int month, int day, std::string_view shortDate) {
    return "-" + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
           "-" + std::string(shortDate);
}

NetDateReply netParseDateReply(std::string_view text) {
    NetDateReply r;
    std::vector<std::string> parts;
    size_t start = 0;
    // At most four cuts, so a short date keeps its hyphens: "DATE-2024-3-9-2024-03-09" leaves
    // "2024-03-09" as dateText.
    while (parts.size() < 4) {
        const size_t at = text.find('-', start);
        if (at == std::string_view::npos) break;
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.emplace_back(text.substr(start));
    if (parts.size() < 5 || parts[0] != "DATE") return r;
    const auto y = netNumberIn(parts[1], 1, 9999);
    const auto m = netNumberIn(parts[2], 1, 12);
    const auto d = netNumberIn(parts[3], 1, 31);
    // One bad part rejects the whole reply: the fields stay zero and ok stays false.
    if (!y || !m || !d) return r;
    r.year = *y;
    r.month = *m;
    r.day = *d;
    r.dateText = parts[4];
    r.ok = true;
    return r;
}

// Incremented before use, so the first number is 1 and 0 remains the sign of no request.
int32_t netNextActionRequest() { return ++gActionRequest; }
int32_t netNextChangeRequest() { return ++gChangeRequest; }
void netRequestCountersReset() { gActionRequest = gChangeRequest = 0; }
