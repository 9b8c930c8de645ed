// kzm-nethost: a network peer without windows for tests. It runs the
// network layer (app/net) with persistence on a QCoreApplication (as a
// server it runs a client's Find, as the program does) and reads
// one command a line from standard input:
//   texts FILE                    loads the program's texts from FILE
//   charset N                     the character-set option N (238: code
//                                 page 1250), before a database is opened
//   label TEXT                    the build label it announces
//   security DIR                  the folder of its certificate pins
//   login LOGIN PASSWORD          what its login dialog answers (TAB-separated)
//   connect HOST PORT LOGIN PASSWORD   (fields TAB-separated) connects
//   sharepw HOST PORT PASSWORD    the share password it speaks to that server
//   open PATH LOGIN PASSWORD      opens a database file (TAB-separated)
//   passwd LOGIN PASSWORD         gives a user of the open database a password
//   share PORT                    shares the open database
//   lock ID                       begins changing record ID (takes its lock)
//   set ID FIELD VALUE            sets field FIELD (an id) of record ID and
//                                 saves it (TAB-separated; lock it first):
//                                 SAVED when it reached the disk (the
//                                 server's, as a client), SAVE_FAILED when not
//   get ID FIELD                  the field's value as stored now
//   add FOLDER FORM               adds a record of form FORM to folder FOLDER
//                                 (ids, TAB-separated) as the open
//                                 database's user: ADDED id or ADD_FAILED
//   append ID FIELD TOKEN         locks record ID, appends a blank and TOKEN
//                                 to field FIELD and saves it (TAB-separated):
//                                 APPENDED TOKEN only when the server answered
//                                 that it stored it, REFUSED TOKEN when the
//                                 lock was refused, APPEND_FAILED TOKEN when
//                                 the save was not stored (the server's
//                                 refusal, its full disk, no answer); the
//                                 edit then ends
//   dbac FIELDS                   asks the server for a database action whose
//                                 fields are TAB-separated (new_record,
//                                 clone_recs, move_recs, del_recs, ...):
//                                 ACTION_OK detail (the server's answer: a
//                                 new record's id) or ACTION_FAILED detail
//   disconnect                    leaves client mode
//   diskfull FOLDER               every write that grows a file of FOLDER
//                                 is refused as a full disk refuses it
//                                 (an empty FOLDER makes room again):
//                                 DISKFULL, or NO_DISKFULL when the store
//                                 library does not reach the stand-ins
//   send COMMAND DATA             sends a text message to the server (TAB-separated)
//   find FOLDER TERM              as a client, the server's search of folder
//                                 FOLDER and its subfolders for TERM
//                                 (TAB-separated): FOUND id hit-text per
//                                 record with hits, then FIND_END end
//                                 records, FIND_NOT_SERVED or FIND_LOST
//   crash store|answer            as the server, ends at once as a kill would:
//                                 "store" when the next saved record of a
//                                 client arrives (before it is stored),
//                                 "answer" when the answer to it is to go out
//                                 (stored, not answered): CRASH_ARMED
//   quit                          ends
// It writes one line per happening to standard output:
//   READY, EVENT code value data (data redacted), MSG text, CHARSET page, LOGIN_DIALOG,
//   CONNECTED, CONNECT_FAILED, DISCONNECTED, MODE n, OPENED, OPEN_FAILED,
//   PASSWD, NO_USER, SHARED, SHARE_FAILED, LOCKED, LOCK_REFUSED, SAVED, SAVE_FAILED,
//   VALUE text, NO_DATABASE, ADDED id, ADD_FAILED, APPENDED token, REFUSED token,
//   APPEND_FAILED token, ACTION_OK detail, FOUND id text, FIND_END end records,
//   FIND_NOT_SERVED, FIND_LOST,
//   ACTION_FAILED detail, RECONNECT_PAGE (a lost server: the reconnect page is
//   asked for), BYE.
// Its network layer's clock runs timeScale() times slower than real time
// (testtime.h: KZM_TEST_TIME_SCALE and the machine's load), so that each of
// its own reply waits (a connect's answer, a lock, a database action)
// allows as much more time as the test's deadlines do.
#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "core/codec.h"
#include "core/services.h"
#include "fulldisk.h"
#include "core/textable.h"
#include "net/install.h"
#include "net/netdbaction.h"
#include "net/netfind.h"
#include "net/netqueue.h"
#include "net/netsecret.h"
#include "net/netsend.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "actions/changegate.h"
#include "persist/access.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/dbclose.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "persist/userpass.h"
#include "persist/storelib.h"
#include "records/recadd.h"
#ifdef KZM_NETHOST_FIND
#include "startup/netfindlink.h"
#endif
#include "testtime.h"

namespace {

void say(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// Message boxes are written out and answered with Yes.
class PrintedBoxes final : public MessageBoxService {
public:
    int msgBox(const std::string& text, int, const std::string&, bool) override {
        say("MSG " + netRedact(text));
        return 6;
    }
};

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = line.find('\t', start);
        out.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

// Saves record as the window's save does; what the save answered (as a
// client: whether the server stored it). A save not stored ends the edit,
// so that the next command starts from the stored record.
bool saveOrDrop(RecordRec& record) {
    const int32_t id = record.id;
    if (neSaveRecord(record, false, false)) return true;
    if (!NoDatabaseOpen) neDropRecordEdit(id);
    return false;
}

// What the next client save ends the host at ("store" or "answer").
std::string gCrashAt;

// Ends the host as a kill would: nothing more is sent, nothing closed.
[[noreturn]] void crashNow() {
    say("CRASH");
    std::_Exit(9);
}

std::string gLabel;
std::string gSecurity;
std::string gLogin, gPassword;

void command(const std::string& line) {
    const size_t sp = line.find(' ');
    const std::string verb = line.substr(0, sp);
    const std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
    if (verb == "label") {
        gLabel = rest;
    } else if (verb == "security") {
        gSecurity = rest;
        QDir().mkpath(QString::fromStdString(rest));
    } else if (verb == "charset") {
        codecSetCharSet(std::stoi(rest));
        say("CHARSET " + std::to_string(codecSingleBytePage()));
    } else if (verb == "texts") {
        say(txtLoad(QString::fromStdString(rest), false) ? "TEXTS" : "NO_TEXTS");
    } else if (verb == "login") {
        const auto f = fields(rest);
        gLogin = f[0];
        gPassword = f.size() > 1 ? f[1] : std::string();
    } else if (verb == "connect") {
        const auto f = fields(rest);
        if (f.size() < 4) return say("CONNECT_FAILED");
        const bool ok = netConnect(f[0], std::stoi(f[1]), f[2], f[3], false);
        say(ok ? "CONNECTED" : "CONNECT_FAILED");
        say("MODE " + std::to_string(netMode()));
    } else if (verb == "sharepw") {
        // host, port, the share password to speak to that server.
        const auto f = fields(rest);
        if (f.size() < 3) return say("UNKNOWN sharepw");
        say(netKeepServerPassword(f[0], std::stoi(f[1]), f[2]) ? "SHAREPW" : "SHAREPW_FAILED");
    } else if (verb == "find") {
        // As a client: the server's search of a folder and its subfolders
        // for one term, as the find window asks it.
        const auto f = fields(rest);
        if (f.size() < 2) return say("UNKNOWN find");
        NetFindAsk ask;
        ask.folderId = std::stoi(f[0]);
        ask.subfolders = true;
        ask.terms = {f[1]};
        ask.andNext = {false};
        ask.codePage = codecCodePage();
        NetFindClientHooks hooks;
        hooks.hit = [](const NetFindHit& hit) {
            say("FOUND " + std::to_string(hit.id) + " " + hit.text);
            return true;
        };
        NetFindTally tally;
        int32_t end = 0;
        const NetFindOutcome outcome = netRequestFind(ask, hooks, tally, end);
        if (outcome == NetFindOutcome::NotServed)
            say("FIND_NOT_SERVED");
        else if (outcome == NetFindOutcome::Lost)
            say("FIND_LOST");
        else
            say("FIND_END " + std::to_string(end) + " " + std::to_string(tally.hitRecords));
    } else if (verb == "send") {
        const auto f = fields(rest);
        const int32_t rc = netToServer(f[0], f.size() > 1 ? f[1] : std::string());
        say("SENT " + std::to_string(rc));
    } else if (verb == "open") {
        const auto f = fields(rest);
        const bool ok = neOpenDB(QString::fromStdString(f[0]), 0, f.size() > 1 ? f[1] : "",
                                 f.size() > 2 ? f[2] : "") &&
                        !NoDatabaseOpen;
        say(ok ? "OPENED" : "OPEN_FAILED");
    } else if (verb == "passwd") {
        const auto f = fields(rest);
        bool found = false;
        for (UserRec& u : UserList.items)
            if (f.size() > 1 && u.login == f[0]) {
                u.password = neHashPassword(f[1]);
                found = true;
            }
        if (found) neSaveHead(Head);
        say(found ? "PASSWD" : "NO_USER");
    } else if (verb == "share") {
        netShare(std::stoi(rest));
        say(netMode() == kNetServer ? "SHARED" : "SHARE_FAILED");
    } else if (verb == "lock") {
        say(bbBeginRecordChange(rest) != 0 ? "LOCKED" : "LOCK_REFUSED");
    } else if (verb == "set") {
        const auto f = fields(rest);
        if (f.size() < 3) return say("UNKNOWN set");
        RecordRec record;
        neLoadAdRec(std::stoi(f[0]), record, false, true);
        adStoreData(record, std::stoi(f[1]), f[2], -2);
        record.changed = -1;
        record.editSlot = -1;
        say(saveOrDrop(record) ? "SAVED" : "SAVE_FAILED");
    } else if (verb == "append") {
        const auto f = fields(rest);
        if (f.size() < 3) return say("UNKNOWN append");
        // The connection may have been lost (and the database closed)
        // before this line was read.
        if (NoDatabaseOpen) return say("REFUSED " + f[2]);
        if (bbBeginRecordChange(f[0]) == 0) return say("REFUSED " + f[2]);
        RecordRec record;
        neLoadAdRec(std::stoi(f[0]), record, false, true);
        const int32_t field = std::stoi(f[1]);
        adStoreData(record, field, adGetData(record, field) + " " + f[2], -2);
        record.changed = -1;
        record.editSlot = -1;
        say((saveOrDrop(record) ? "APPENDED " : "APPEND_FAILED ") + f[2]);
    } else if (verb == "get") {
        const auto f = fields(rest);
        if (f.size() < 2) return say("UNKNOWN get");
        if (NoDatabaseOpen) return say("NO_DATABASE");
        RecordRec record;
        neLoadAdRec(std::stoi(f[0]), record, true, true);
        say("VALUE " + adGetData(record, std::stoi(f[1])));
    } else if (verb == "add") {
        const auto f = fields(rest);
        if (f.size() < 2) return say("UNKNOWN add");
        if (NoDatabaseOpen) return say("ADD_FAILED");
        const RecordRec made = adAddRecord(std::stoi(f[0]), std::stoi(f[1]), CurrentUserIndex, -1, -1, "", 0);
        say(made.id > 0 ? "ADDED " + std::to_string(made.id) : "ADD_FAILED");
    } else if (verb == "dbac") {
        std::string text = rest;
        std::replace(text.begin(), text.end(), '\t', kNetSep);
        const bool ok = netRequestDBAction(text);
        const std::string& reply = netQueueState().lastReply;
        const auto r = netSplitFieldsMax(reply.substr(std::min<size_t>(4, reply.size())), 3);
        say((ok ? "ACTION_OK " : "ACTION_FAILED ") + (r.size() >= 3 ? r[2] : std::string()));
    } else if (verb == "diskfull") {
        acc::setFullDiskFolder(rest);
        say(acc::fullDiskStandInsBound() ? "DISKFULL" : "NO_DISKFULL");
    } else if (verb == "crash") {
        gCrashAt = rest;
        say("CRASH_ARMED");
    } else if (verb == "disconnect") {
        netDisconnect();
        say("DISCONNECTED");
    } else if (verb == "quit") {
        say("BYE");
        QCoreApplication::quit();
    } else {
        say("UNKNOWN " + verb);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PrintedBoxes boxes;
    setMessageBoxService(&boxes);
    netInstallHooks();
#ifdef KZM_NETHOST_FIND
    // As the sharing program, it runs a client's Find itself.
    suInstallNetFind();
#endif
    netQueueHooks().now = [scale = kzmtest::timeScale()] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count() / scale;
    };
    netQueueHooks().yield = [](int ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(static_cast<unsigned long>(std::min(ms, 5)));
    };
    netWindowHooks().buildLabel = [] { return gLabel; };
    static int32_t reconnect = 0;
    netWindowHooks().showAutoReconnect = [] { return reconnect; };
    netWindowHooks().setShowAutoReconnect = [](int32_t v) {
        reconnect = v;
        if (v == 1) say("RECONNECT_PAGE");
    };
    loginHooks().showLoginDialog = [](std::string& login, std::string& password) {
        say("LOGIN_DIALOG");
        login = gLogin;
        password = gPassword;
        return true;
    };
    // Every event is written out before the dispatcher handles it.
    NetTransport& t = netTransport();
    t.fetch = [fetch = t.fetch](int32_t seq, int32_t length, int32_t& code, int32_t& value,
                                std::string& data) {
        if (!fetch(seq, length, code, value, data)) return false;
        say("EVENT " + std::to_string(code) + " " + std::to_string(value) + " " + netRedact(data));
        if (gCrashAt == "store" && code == 300 && data.starts_with("DBCHrec_changed")) crashNow();
        return true;
    };
    t.toClient = [toClient = t.toClient](int32_t clientId, const std::string& data) {
        if (gCrashAt == "answer" && data.starts_with("DRES")) crashNow();
        return toClient(clientId, data);
    };
    t.share = [share = t.share](const std::string& password, int32_t port) {
        if (!gSecurity.empty())
            if (const StrovaneApi* a = strovaneApi()) a->ffnSetSecurityFolder(gSecurity.c_str());
        return share(password, port);
    };
    t.connect = [connect = t.connect](const std::string& host, const std::string& password,
                                      int32_t port) {
        if (!gSecurity.empty())
            if (const StrovaneApi* a = strovaneApi()) a->ffnSetSecurityFolder(gSecurity.c_str());
        return connect(host, password, port);
    };
    netInit();
    // Standard input is read on a thread of its own; each line is handled
    // on the main thread.
    std::thread reader([] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            QMetaObject::invokeMethod(qApp, [line] { command(line); }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    reader.detach();
    say("READY");
    const int rc = app.exec();
    netDone();
    std::fflush(stdout);
    std::_Exit(rc);  // the reader thread may still block on standard input
}
