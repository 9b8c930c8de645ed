// libFuzzer target for the server's handling of its clients' text messages
// (the library's event 300): the gate of the login, CINF, TIME and DATE,
// DBAC actions and DBCH change notices, run through the real dispatcher
// over an open copy of the demo database with a transport that only
// records. Each input is a run of messages, each one byte (its connection:
// the byte mod 4, plus 1), two bytes of length (low byte first) and that
// many bytes of message. The connections: 1 and 2 are both logged in as
// "User 1", 3 has not logged in yet, 4 is logged in as the server's own
// user. After each input:
// - the instance still shares and still has its user;
// - every busy record has an id above 0, is busy once, and is held by this
//   instance or by a connection logged in as the holding user;
// - a connection is told nothing but login answers until it logged in;
// - no line logged while a login (CINF) or a password change ("new_pass")
//   is handled holds the password it carries (unless the message holds
//   that text elsewhere too).
// The database is opened once (KZM_FUZZ_DB names a copy of the demo
// database the run may change). Built by build_router_fuzz.sh (not part of
// the normal build).
#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/services.h"
#include "core/textable.h"
#include "net/install.h"
#include "net/netcheck.h"
#include "net/netdispatch.h"
#include "net/netlogin.h"
#include "net/netqueue.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "persist/dbclose.h"
#include "persist/editlocks.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/userpass.h"

namespace {

constexpr char kPassword[] = "Fuzz-pw-90210";

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "router: %s\n", what.c_str());
    std::abort();
}

// Message boxes answer their default; the log is kept to be searched.
class Quiet final : public MessageBoxService, public DbLogSink {
public:
    int msgBox(const std::string&, int buttons, const std::string&, bool) override {
        return (buttons & 15) == 3 || (buttons & 15) == 4 ? 6 : 1;
    }
    void addLine(const std::string& text, const std::string&) override { lines.push_back(text); }
    std::vector<std::string> lines;  // logged while one message is handled
};

struct Fixture {
    QCoreApplication* app = nullptr;
    Quiet quiet;
    int32_t user1 = -1;  // index of "User 1"
    int32_t self = -1;   // the server's own user
    std::vector<std::string> toGuest;  // what connection 3 was told
    double clock = 1000.0;             // a minute on per input
};

Fixture& fx() {
    static Fixture f;
    return f;
}

int32_t userIndexOf(const std::string& login) {
    for (size_t i = 0; i < UserList.items.size() && static_cast<int32_t>(i) < UserList.count; ++i)
        if (UserList.items[i].login == login) return static_cast<int32_t>(i);
    return -1;
}

void resetClients() {
    NetState.clients.clear();
    for (int32_t id = 1; id <= 4; ++id) {
        NetClientEntry e;
        e.clientId = id;
        e.userIndex = id <= 2 ? fx().user1 : id == 4 ? fx().self : -1;
        NetState.clients.push_back(e);
    }
    for (UserRec& u : UserList.items) u.loggedIn = 0;
    UserList.items[static_cast<size_t>(fx().user1)].loggedIn = -1;
    EditLockTable.busy.clear();
    fx().toGuest.clear();
    // The password checks per address and minute start afresh.
    fx().clock += 61;
}

void checkState() {
    if (NetState.mode != kNetServer) fail("the server stopped sharing");
    if (CurrentUserIndex != fx().self) fail("the server's user changed");
    std::set<int32_t> seen;
    for (const BusyRecord& b : EditLockTable.busy) {
        if (b.recordId < 1) fail("a busy record below 1");
        if (!seen.insert(b.recordId).second) fail("a record busy twice");
        if (b.holder == 0) continue;
        const int32_t index = netClientIndex(b.holder);
        if (index < 0) fail("a lock of a connection that is gone");
        const int32_t u = NetState.clients[static_cast<size_t>(index)].userIndex;
        if (u < 0 || static_cast<size_t>(u) >= UserList.items.size() ||
            UserList.items[static_cast<size_t>(u)].id != b.userId)
            fail("a lock held by a connection of another user");
    }
    for (const std::string& text : fx().toGuest)
        if (!text.starts_with("CCRE")) fail("a connection that did not log in was told " + text.substr(0, 4));
}

}  // namespace

// The password a message carries: CINF "basic" (field 7), CINF "login"
// (field 3), DBCH "new_pass" (field 3); empty for anything else, or when
// the message holds the same text outside that field. Only a password that
// holds a "~" is looked for in the log, and none holding what the masking
// writes ("?", "*"): the program's own words in a log line never hold a
// "~", so such a password shows there only when it leaked (a password
// "nt 4, " is in every line that names "client 4, user").
std::string carriedPassword(const std::string& message) {
    if (message.size() < 4) return {};
    const std::string command = message.substr(0, 4);
    std::vector<std::string> f = netSplitFields(std::string_view(message).substr(4));
    size_t field = 0;
    if (command == "CINF" && f[0] == "basic") field = 6;
    else if (command == "CINF" && f[0] == "login") field = 2;
    else if (command == "DBCH" && f[0] == "new_pass") field = 2;
    if (field == 0 || field >= f.size() || f[field].size() < 4) return {};
    const std::string password = f[field];
    if (password.find('~') == std::string::npos || password.find_first_of("?*") != std::string::npos)
        return {};
    f[field].clear();
    return (command + netJoinFields(f)).find(password) == std::string::npos ? password : std::string();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static int qtArgc = 1;
    fx().app = new QCoreApplication(qtArgc, *argv);  // lives for the run
    (void)argc;
    setMessageBoxService(&fx().quiet);
    setDbLogSink(&fx().quiet);
    if (const char* texts = std::getenv("KZM_FUZZ_TEXTS")) txtLoad(QString::fromUtf8(texts), false);
    const char* db = std::getenv("KZM_FUZZ_DB");
    if (!db || !neOpenDB(QString::fromUtf8(db), 0, "Admin", "") || NoDatabaseOpen)
        fail("KZM_FUZZ_DB must name a copy of the demo database");
    netInstallHooks();
    netQueueHooks().now = [] { return fx().clock; };
    netQueueHooks().yield = [](int) {};
    NetTransport& t = netTransport();
    t.toClient = [](int32_t id, const std::string& text) {
        const int32_t index = netClientIndex(id);
        if (id == 3 && index >= 0 && NetState.clients[static_cast<size_t>(index)].userIndex < 0)
            fx().toGuest.push_back(text);
        return int32_t{0};
    };
    t.toServer = [](const std::string&) { return int32_t{0}; };
    t.closeClient = [](int32_t) { return int32_t{0}; };
    t.setAccessLevel = [](int32_t, int32_t) { return int32_t{0}; };
    t.setClientUser = [](int32_t, int32_t, int32_t, int32_t) { return int32_t{0}; };
    t.setPublicHead = [](const std::string&) {};
    netWindowHooks().buildLabel = [] { return std::string("fuzz"); };
    fx().user1 = userIndexOf("User 1");
    fx().self = CurrentUserIndex;
    if (fx().user1 < 0 || fx().self < 0) fail("the demo database lacks its users");
    UserList.items[static_cast<size_t>(fx().user1)].password = neHashPassword(kPassword);
    NetState.mode = kNetServer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    resetClients();
    size_t at = 0;
    while (at + 3 <= size) {
        const int32_t client = bytes[at] % 4 + 1;
        const size_t length = bytes[at + 1] | (static_cast<size_t>(bytes[at + 2]) << 8);
        at += 3;
        const size_t take = std::min(length, size - at);
        const std::string message(reinterpret_cast<const char*>(bytes + at), take);
        at += take;
        // A connection closed by the gate is gone for the rest of the input.
        if (netClientIndex(client) < 0) continue;
        fx().quiet.lines.clear();
        netHandleEvent(300, client, message);
        // A login's password check runs on a worker; its answer is given
        // before the next message, as the server's loop would give it.
        netCheckSettle(10000);
        checkState();
        const std::string password = carriedPassword(message);
        if (!password.empty())
            for (const std::string& line : fx().quiet.lines)
                if (line.find(password) != std::string::npos) fail("a password reached the log: " + line);
    }
    return 0;
}
