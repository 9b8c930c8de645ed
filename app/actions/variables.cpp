// Variables: the system, global, static and local stores, reading and
// setting, the binding of user-function arguments and the script error line.
#include "variables.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include "actionhooks.h"
#include "codepages.h"
#include "core/ccmath.h"
#include "core/codec.h"
#include "core/datetext.h"
#include "core/dblog.h"
#include "core/ipc.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dispatcher.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/nethooks.h"
#include "records/recaccess.h"
#include "records/runstate.h"
#include "records/textexpand.h"

// Reads and writes the named text values that scripts and actions use. bbGetVar normalises the
// name, then tries the two built-in lists, the system table, GlobalVars, StaticVars and the
// caller's frame, so the first store that knows the name wins. System values are worked out by
// systemValue at the moment of reading, while the other stores hold plain text. bbSetVar picks the
// store from the name lists in Head, and a static value is also copied to Head.props and handed to
// the network hooks. bbBindUserFunctionArgs fills a new frame through bbSetVar, so the same choice
// of store applies to parameters.
VarFrame GlobalVars;
VarFrame StaticVars;
std::string TestErrorList;
std::string CalendarHeaderText;

namespace {

// Held inside a function, the table is built at the first call, so code that runs during static
// initialisation can use it too.
std::vector<VarEntry>& systemTable() {
    static std::vector<VarEntry> table;
    return table;
}

// Wait code and time-out of the server's time and date questions.
constexpr int32_t kServerTimeWait = 300;
constexpr int32_t kServerTimeTimeoutMs = 60000;

// Names are trimmed and lower-cased with the code page's case table.
std::string lowerTrim(const std::string& name) {
    return txtTrimBlanks(cp::toLower(codecCodePage(), name));
}

// While rules are compiled or matched, dates come in the stored form.
bool ruleDateMode() {
    return RunNow.keepStoredDates != 0;
}

std::string dayNumber(int year, int month, int day) {
    return vbCStr(ccDateSerial(year, month, day));
}

// The number form is tested first, so a caller who asks for a number gets one even while stored
// dates are kept. The display form is what remains.
std::string dateValue(bool asNumber) {
    const QDate today = QDate::currentDate();
    if (asNumber) return dayNumber(today.year(), today.month(), today.day());
    if (ruleDateMode()) return ieDateText(today.year(), today.month(), today.day());
    return glShortDateText(today);
}

std::string timeValue() {
    const QTime now = QTime::currentTime();
    return ieTimeText(now.hour(), now.minute(), now.second());
}

std::string pathText(const QString& path) {
    return codecFromQString(path);
}

// Asks the server (client mode) for "TIME" or "DATE"; false without reply.
bool askServer(const std::string& command, std::string& reply) {
    return actionHooks().askServer(kServerTimeWait, command, command, "server time", kServerTimeTimeoutMs, reply);
}

// Outside client mode this machine's own clock is the answer. A client whose question gets no
// reply returns "" and does not fall back to its local time.
std::string serverTime() {
    if (neNetMode() != kNetClient) return timeValue();
    std::string reply;
    if (!askServer("TIME", reply)) return {};
    // The first four characters of the reply are dropped. The size test matters because substr
    // throws when the start lies beyond the end; a reply of four characters or fewer gives "".
    return reply.size() > 4 ? reply.substr(4) : std::string();
}

std::string serverDate(bool asNumber) {
    if (neNetMode() != kNetClient) return dateValue(asNumber);
    std::string reply;
    if (!askServer("DATE", reply)) return {};
    // year-month-day-own text: at most five parts, the fourth the rest.
    std::vector<std::string> parts;
    size_t start = 0;
    // Traced with the reply "2024-5-17-17.05.2024": the loop cuts off "2024", "5" and "17", finds
    // no further dash and stops, and the remainder "17.05.2024" becomes parts[3].
    while (parts.size() < 4) {
        const size_t dash = reply.find('-', start);
        if (dash == std::string::npos) break;
        parts.push_back(reply.substr(start, dash - start));
        start = dash + 1;
    }
    parts.push_back(reply.substr(std::min(start, reply.size())));
    // A short reply yields fewer parts. Padding to five with "" lets parts[1] to parts[3] be read
    // below without a check of their own.
    parts.resize(5);
    const int y = repSafeLong(ccVal(parts[0]));
    const int m = repSafeLong(ccVal(parts[1]));
    const int d = repSafeLong(ccVal(parts[2]));
    // The number and the stored form are rebuilt from year, month and day. The display form is the
    // server's own text, so it is not reformatted to this machine's date settings.
    if (asNumber) return dayNumber(y, m, d);
    if (ruleDateMode()) return ieDateText(y, m, d);
    return parts[3];
}

// The index is held against both count and the vector's size, since the two are separate values.
// The pointer leads into UserList.items, so it must not be kept across a change of that vector;
// null means no current user.
const UserRec* currentUser() {
    if (CurrentUserIndex < 0 || CurrentUserIndex >= UserList.count ||
        static_cast<size_t>(CurrentUserIndex) >= UserList.items.size())
        return nullptr;
    return &UserList.items[static_cast<size_t>(CurrentUserIndex)];
}

std::string groupName() {
    const UserRec* user = currentUser();
    if (!user) return {};
    // The first group with the user's group id supplies the name. A user whose group is not in the
    // list gets "", as does a missing user.
    for (int32_t i = 0; i < GroupList.count && static_cast<size_t>(i) < GroupList.items.size(); ++i)
        if (GroupList.items[static_cast<size_t>(i)].id == user->groupId)
            return GroupList.items[static_cast<size_t>(i)].name;
    return {};
}

std::string userLogins() {
    std::string out;
    for (int32_t i = 0; i < UserList.count && static_cast<size_t>(i) < UserList.items.size(); ++i) {
        // The separator depends on the position and not on out being empty, so a user with an
        // empty login still takes up a line and the lines stay in step with UserList.
        if (i > 0) out += "\r\n";
        out += UserList.items[static_cast<size_t>(i)].login;
    }
    return out;
}

// RootNow's name after those of its ancestors, "\"-separated.
std::string folderPath() {
    std::string path = RootNow.name;
    int32_t id = RootNow.parentId;
    // The walk goes from child to parent and puts each name in front: folder C under B under A
    // gives "A\B\C". The guard ends it after 10000 steps if the parent ids form a ring.
    for (int guard = 0; id > 0 && guard < 10000; ++guard) {
        FolderRec folder;
        neLoadFolder(id, folder, true, false);
        // A folder that comes back with another id than the one asked for counts as not found. The
        // path gathered so far is then the result.
        if (folder.id != id) break;
        path = folder.name + "\\" + path;
        id = folder.parentId;
    }
    return path;
}

std::string queriesList() {
    std::string out;
    const int32_t n = std::min<int32_t>(Head.queryCount, static_cast<int32_t>(Head.queries.size()));
    for (int32_t i = 0; i < n; ++i) {
        const QueryRec& q = Head.queries[static_cast<size_t>(i)];
        // Queries whose "nomenu" property is not zero are left out of the list.
        if (ParGetNum(q.props, "nomenu") != 0) continue;
        out += "<li><!run_query {" + std::to_string(q.id) + "}!>" + q.name + "</a>";
    }
    return out;
}

std::string subfoldersList() {
    std::string out;
    const int32_t n = std::min<int32_t>(RootNow.subfolderCount, static_cast<int32_t>(RootNow.subfolderIds.size()));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = RootNow.subfolderIds[static_cast<size_t>(i)];
        // RootNow holds just the ids of its subfolders, so each name costs a folder load every
        // time this variable is read.
        FolderRec folder;
        neLoadFolder(id, folder, true, false);
        out += "<li><!select_root {" + std::to_string(id) + "}!>" + folder.name + "</a>";
    }
    return out;
}

std::string withSlash(const QString& folder) {
    std::string s = pathText(folder);
    // Either kind of slash counts as an ending. An empty path stays empty, because adding "/"
    // would turn an unknown folder into the root.
    if (!s.empty() && s.back() != '/' && s.back() != '\\') s += '/';
    return s;
}

// The value of system variable plain (name without "_").
std::string systemValue(const std::string& plain, bool asNumber) {
    // Only the two date names heed asNumber. The others give the same text either way, since
    // bbGetVar returns system values without passing them through asNumberText.
    ActionHooks& h = actionHooks();
    if (plain == "date") return dateValue(asNumber);
    if (plain == "time") return timeValue();
    if (plain == "server time") return serverTime();
    if (plain == "server date") return serverDate(asNumber);
    if (plain == "user name") {
        const UserRec* u = currentUser();
        return u ? u->login : std::string();
    }
    // Only password hashes are kept, and none is ever shown.
    if (plain == "user password") return {};
    if (plain == "users") return userLogins();
    if (plain == "user group name") return groupName();
    if (plain == "software path") return withSlash(QCoreApplication::applicationDirPath()) + "KZM_VN";
    if (plain == "database path") return pathText(DbPath);
    if (plain == "myfiles") return DbPath.isEmpty() ? std::string() : withSlash(glFolderPart(DbPath));
    if (plain == "temp") return withSlash(suSessionTempFolder());
    if (plain == "mydocs") return withSlash(sysSpecialFolder(5));
    if (plain == "cur folder name") return RootNow.name;
    if (plain == "cur folder id") return std::to_string(RootNow.id);
    if (plain == "cur folder path") return folderPath();
    if (plain == "parent folder id") return std::to_string(RootNow.parentId);
    if (plain == "rec write") {
        const RecordRec now = h.recordNow ? h.recordNow() : RecordRec{};
        // A record without a positive id is answered "0" before the editing rights are looked up.
        if (now.id <= 0) return "0";
        return adCanEditRecord(now, -1) != 0 ? "1" : "0";
    }
    if (plain == "timer") {
        const QTime t = QTime::currentTime();
        // Seconds since midnight with a fraction: 01:00:00.500 is 3600500 ms and gives 3600.5. In
        // single precision the steps grow to 1/128 second late in the day.
        return vbCStrSingle(static_cast<float>(t.msecsSinceStartOfDay()) / 1000.0f);
    }
    if (plain == "main window") {
        const int64_t main = h.mainWindowHandle ? h.mainWindowHandle() : 0;
        const int64_t current = h.currentHostHandle ? h.currentHostHandle() : 0;
        // When neither hook is installed, both handles are 0 and the answer is "1".
        return main == current ? "1" : "0";
    }
    if (plain == "command line") return h.commandLine ? h.commandLine() : std::string();
    if (plain == "clipboard") return h.clipboardText ? h.clipboardText() : std::string();
    if (plain == "hwnd") return std::to_string(sysIpcHandle());
    return {};
}

VarEntry newEntry(const std::string& name, const std::string& value) {
    // Both keys are computed from the name exactly as passed, and bbVarMatch compares exactly, so
    // callers must hand in a name that is already trimmed and lower-cased.
    return VarEntry{name, ccNameKey(name), ccTextKey(name), value};
}

const VarEntry* findIn(const VarFrame& frame, const std::string& name, bool byKey) {
    for (const VarEntry& e : frame.entries)
        if (bbVarMatch(e, name, byKey)) return &e;
    return nullptr;
}

std::string asNumberText(const std::string& value) {
    // A value that already reads as a number is never tried as a date. Other texts are, and a date
    // becomes its day number; whatever is neither goes on to the normaliser.
    if (!ccIsNumberText(value)) {
        if (const auto date = glReadDate(value))
            return dayNumber(date->year(), date->month(), date->day());
    }
    return glNumTextNormalize(value, -1);
}

}  // namespace

// Each name needs its branch in systemValue, where a name without one reads as "". The names are
// lower-case because the branches and bbVarMatch compare exactly.
const std::vector<std::string>& bbSystemVarNames() {
    static const std::vector<std::string> names = {
        "date", "time", "server time", "server date", "user name", "user password", "users",
        "user group name", "software path", "database path", "myfiles", "temp", "mydocs",
        "cur folder name", "cur folder id", "cur folder path", "parent folder id", "rec write",
        "timer", "main window", "command line", "clipboard", "hwnd"};
    return names;
}

void bbInitSystemVarTable() {
    std::vector<VarEntry>& table = systemTable();
    // Emptying the table first keeps a repeated call from listing each name twice.
    table.clear();
    for (const std::string& plain : bbSystemVarNames()) table.push_back(newEntry("_" + plain, {}));
}

const std::vector<VarEntry>& bbSystemVarTable() {
    // Filling the table on demand lets a lookup work before start-up has called
    // bbInitSystemVarTable.
    if (systemTable().empty()) bbInitSystemVarTable();
    return systemTable();
}

bool bbVarMatch(const VarEntry& entry, const std::string& name, bool byKey) {
    if (!byKey) return name == entry.name;
    return name.size() == 13 ? name == entry.textKey : name == entry.nameKey;
}

bool bbNameInList(const std::string& list, const std::string& name) {
    if (list.empty() || name.empty()) return false;
    const int page = codecCodePage();
    // Framing both the list and the name with line breaks makes only whole lines match: "rate" is
    // not found in a list that holds just "tax_rate". An empty name is turned away above because
    // it would match a blank line.
    const std::string hay = "\r\n" + cp::toLower(page, list) + "\r\n";
    return hay.find("\r\n" + cp::toLower(page, name) + "\r\n") != std::string::npos;
}

std::string bbGetVar(const VarFrame& frame, const std::string& rawName, bool byKey, bool asNumber, bool quiet) {
    std::string name = lowerTrim(rawName);
    if (name.empty()) return {};
    // These two names are not in the system table and are compared as plain text, even when byKey
    // is set.
    if (name == "_html_queries_list") return queriesList();
    if (name == "_html_subfolders_list") return subfoldersList();
    // System names come before the stores, so a stored variable with the same name can never be
    // read through here. substr(1) takes off the leading "_" that systemValue does not expect.
    for (const VarEntry& e : bbSystemVarTable())
        if (bbVarMatch(e, name, byKey)) return systemValue(e.name.substr(1), asNumber);
    bool unknown = false;
    if (byKey) {
        // The key text is normalised only after the system table has been tried with it as given.
        // If nothing is left of it, the stores are skipped and the name counts as unknown.
        name = glNumTextNormalize(name, 0);
        unknown = name.empty();
    }
    if (!unknown) {
        // A global hides a static of the same name, and both hide a local in the frame.
        const VarEntry* found = findIn(GlobalVars, name, byKey);
        if (!found) found = findIn(StaticVars, name, byKey);
        if (!found) found = findIn(frame, name, byKey);
        if (found) return asNumber ? asNumberText(found->value) : found->value;
    }
    if (!quiet) txtDbLog(glMsgArg(txtGet(byKey ? 2151 : 2150, 0), name), "Error");
    return {};
}

void bbSetVar(VarFrame& frame, const std::string& rawName, const std::string& value, bool direct) {
    const std::string name = lowerTrim(rawName);
    if (name == "test_error") {
        if (!TestErrorList.empty()) TestErrorList += ", ";
        TestErrorList += value;
    } else if (name == "_calendar header text") {
        CalendarHeaderText = value;
    } else if (name == "_clipboard") {
        actionHooks().setClipboardText(value);
    }
    if (!direct && !name.empty()) {
        // The inner calls pass direct as true; without that the name would be found in the list
        // again and the call would never end. The global list is asked first, so a name in both
        // lists is stored as global.
        if (bbNameInList(Head.vars, name)) {
            bbSetVar(GlobalVars, name, value, true);
            return;
        }
        if (bbNameInList(Head.staticVars, name)) {
            bbSetVar(StaticVars, name, value, true);
            // Three fields, "stat", the name and the value, are separated by character 8. A client
            // sends them with netSendChange, a server passes them on with netToOther, and in any
            // other mode nothing is sent.
            const std::string message = "stat" + std::string(1, '\x08') + name + std::string(1, '\x08') + value;
            NetHooks& net = netHooks();
            if (neNetMode() == kNetClient) {
                if (net.netSendChange) net.netSendChange(message, false);
            } else if (neNetMode() == kNetServer) {
                if (net.netToOther) net.netToOther(0, "DBCH", message);
            }
            // The value now stands in StaticVars and in Head.props. A call that writes to
            // StaticVars with direct set skips both this copy and the message.
            ParSet(Head.props, "svar_" + name, value);
            return;
        }
    }
    if (name.empty()) return;
    for (VarEntry& e : frame.entries)
        if (e.name == name) {
            // Changing the entry in place keeps its position and keys. runVbscript relies on this,
            // since it pairs entries with result slots by position.
            e.value = value;
            return;
        }
    frame.entries.push_back(newEntry(name, value));
}

void bbClearVarFrame(VarFrame& frame) {
    frame.entries.clear();
}

void bbBindUserFunctionArgs(VarFrame& newFrame, const VarFrame& callerFrame, int32_t functionIndex,
                            int32_t firstArg, const std::array<std::string, 5>& params,
                            const RecordRec& record) {
    if (functionIndex < 0 || static_cast<size_t>(functionIndex) >= UserFunctionList.items.size()) return;
    const std::string& parText = UserFunctionList.items[static_cast<size_t>(functionIndex)].props;
    // "parn" is a count and n the last index: 3 gives n = 2 and the names "parname0" to
    // "parname2", while 0 gives n = -1 and no pass at all.
    const int32_t n = repSafeLong(ccVal(ParGet(parText, "parn")) - 1);
    for (int32_t i = 0; i <= n && i < 32767; ++i) {
        const std::string name = ParGet(parText, "parname" + std::to_string(i));
        // With firstArg 1, parameter 3 takes slot 4, the last of the five, and parameter 4 would
        // need slot 5 and so gets "".
        const int32_t slot = firstArg + i;
        // Declared parameters beyond p4 get "".
        const std::string raw =
            slot >= 0 && slot < static_cast<int32_t>(params.size()) ? params[static_cast<size_t>(slot)] : std::string();
        // The argument is expanded with the caller's frame, so variables in it mean the caller's
        // and not the parameters bound so far. As direct is false, a parameter whose name is
        // declared global or static goes to that shared store instead of newFrame.
        bbSetVar(newFrame, name, toExpandText(raw, record, callerFrame), false);
    }
}

void bbLogScriptError(const std::string& text) {
    // This only writes to the log and does not stop the script. The caller decides how to go on,
    // as runRegexp does by returning with an empty result.
    const int32_t index = actionHooks().currentScriptLine();
    txtDbLog("Script error on line " + std::to_string(index + 1) + ": " + text + "\r\nAction: " + bbTraceTop(),
             "error");
}
