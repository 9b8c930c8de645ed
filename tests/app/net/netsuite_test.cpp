// The shared database under hostile load, on 127.0.0.1 with the real main
// window as the server and kzm-nethost processes as clients:
// - load: twenty clients append their own tokens to a shared pool of ten
//   records, conflicting on purpose, and add, clone, move and delete
//   records in folders of their own; every acknowledged token is stored
//   once, no refused one is, each client's folders hold exactly its
//   records, the file passes the integrity walk and a fresh client reads
//   what the file holds;
// - secrets: a recording TCP relay between a client and the server sees a
//   whole connection (login, messages both ways) and finds neither the
//   password nor the marker text the server sent;
// - idle connections: two hundred connections that never log in are
//   closed by the login time-out while a client still logs in;
// - drops: a client killed while it holds a lock frees it for the others,
//   and a peer killed in the middle of a frame leaves the server working;
// - stopping the share with clients present closes each of them;
// - a server killed during a burst of saves: its clients see the drop and
//   ask for the reconnect page, and the file, opened again, passes the
//   integrity walk and holds every change the server answered as stored,
//   once and whole;
// - flood: one client's ten thousand messages do not keep another client's
//   lock request from its answer, and the server's queue of notices stays
//   bounded (the figures go to the test's result);
// - a full disk: a login whose head write the disk refuses is answered and
//   let in, and the other clients are served meanwhile; a scripted session
//   of two clients (logins, saves, adds, deletes, locks, a change notice)
//   with the nth write or sync of the store failing, for n over the whole
//   session: every client is answered in time, every acknowledged change
//   is in the file, no refused one is, and the file checks clean.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "freeport.h"
#include "actions/actionline.h"
#include "demowin_fixture.h"
#include "fake_services.h"
#include "loopwait.h"
#include "testtime.h"
#include "persist/storelib.h"
#include "mainwin/mainform.h"
#include "net/netlog.h"
#include "net/netlogin.h"
#include "net/netqueue.h"
#include "net/netsend.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/userpass.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/folderops.h"
#include "records/recaccess.h"
#include "ui/treeview.h"
#include "startup/netinstall.h"

namespace {

constexpr char kPassword[] = "Secret-pw-4711";
constexpr char kMarker[] = "MARKER-7c1e-record-text";

using kzmtest::shareValueOf;
using kzmtest::tcpPortOf;

using kzmtest::freeShareValue;

// The bytes received and not yet read on this machine's TCP connection from
// local port `local` to `remote` on 127.0.0.1 (/proc/net/tcp); -1 when
// there is no such connection.
long unreadBytes(quint16 local, quint16 remote) {
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly)) return -1;
    const QByteArray want = QByteArray("0100007F:") + QByteArray::number(local, 16).toUpper().rightJustified(4, '0') +
                            " 0100007F:" + QByteArray::number(remote, 16).toUpper().rightJustified(4, '0');
    // Each row: "sl local rem st tx_queue:rx_queue ..." (the queues in hex).
    for (const QByteArray& line : table.readAll().split('\n')) {
        if (!line.contains(want)) continue;
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 4) return f[4].split(':').value(1).toLong(nullptr, 16);
    }
    return -1;
}

// The resident size of this process in KiB (0 when unknown).
// How many times token stands in text.
int timesIn(const std::string& text, const std::string& token) {
    int n = 0;
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) ++n;
    return n;
}

long residentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Lets this process and its peers work until done() holds, within seconds
// scaled to the machine (testtime.h); the time taken is noted under the
// line of the call.
bool waitUntil(const std::function<bool()>& done, int seconds = 20,
               const std::source_location& at = std::source_location::current()) {
    return kzmtest::waitLooping(kzmtest::waitName(at), done, seconds * 1000);
}

// A TCP relay: each connection accepted is joined to a new connection to
// the target; every byte both ways is also kept in `seen`.
class RecordingRelay : public QObject {
public:
    explicit RecordingRelay(quint16 target) : target_(target) {
        connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server_.serverPort(); }
    std::string seen;

private:
    void accept() {
        while (QTcpSocket* in = server_.nextPendingConnection()) {
            auto* out = new QTcpSocket(in);  // owned by the accepted socket
            out->connectToHost(QHostAddress::LocalHost, target_);
            auto pass = [this](QTcpSocket* from, QTcpSocket* to) {
                const QByteArray bytes = from->readAll();
                seen.append(bytes.constData(), static_cast<size_t>(bytes.size()));
                to->write(bytes);
            };
            connect(in, &QTcpSocket::readyRead, in, [=] {
                if (out->state() == QAbstractSocket::ConnectedState) pass(in, out);
            });
            connect(out, &QTcpSocket::connected, out, [=] { pass(in, out); });
            connect(out, &QTcpSocket::readyRead, out, [=] { pass(out, in); });
            connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
            connect(in, &QTcpSocket::disconnected, out, [out] { out->disconnectFromHost(); });
        }
    }

    QTcpServer server_;
    quint16 target_;
};

class NetSuiteTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        for (auto& host : hosts_) host->disconnect();
        for (auto& host : hosts_) {
            if (host->state() == QProcess::NotRunning) continue;
            host->write("quit\n");
            if (!host->waitForFinished(kzmtest::scaledMs(5000))) host->kill();
        }
        if (netMode() == kNetServer) netStopShare();
        kzmtest::DemoWindowTest::TearDown();
    }
    // Shares the demo copy; the share value, 0 on failure.
    int32_t share() {
        copyDemo("netsuite.zqd");
        // Every test starts with no failed logins counted: the earlier
        // tests' logins from this address must not use up its share.
        NetState.loginFailures.clear();
        suInstallNetwork();
        start();
        if (NoDatabaseOpen || UserList.items.size() < 2) return 0;
        UserList.items[1].login = "User 1";
        UserList.items[1].password = neHashPassword(kPassword);
        const int32_t port = freeShareValue();
        RecordRec record;
        bbRunActionLine(bbBuildActionLine("share", {std::to_string(port), "", "", ""}), record, nullptr, 0);
        return netMode() == kNetServer ? port : 0;
    }
    // Starts a kzm-nethost with the program's texts, label and pins folder;
    // its output gathers in out.
    QProcess& spawn(std::string& out) {
        hosts_.push_back(std::make_unique<QProcess>());
        QProcess& host = *hosts_.back();
        QObject::connect(&host, &QProcess::readyReadStandardOutput,
                         [&host, &out] { out += host.readAllStandardOutput().toStdString(); });
        host.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
        EXPECT_TRUE(host.waitForStarted(kzmtest::scaledMs(5000)));
        const std::string pins = home_.filePath("hostpins").toStdString();
        host.write(("texts " + std::string(KZM_TEXTS_FILE) + "\nlabel " + netWindowHooks().buildLabel() +
                    "\nsecurity " + pins + "\n")
                       .c_str());
        return host;
    }
    // Starts a kzm-nethost connecting to port (a share value) as User 1;
    // its output gathers in out.
    QProcess& startHost(int32_t port, std::string& out) {
        hosts_.push_back(std::make_unique<QProcess>());
        // The output goes to out until the test ends, then nowhere.
        QProcess& host = *hosts_.back();
        QObject::connect(&host, &QProcess::readyReadStandardOutput,
                         [&host, &out] { out += host.readAllStandardOutput().toStdString(); });
        host.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
        EXPECT_TRUE(host.waitForStarted(kzmtest::scaledMs(5000)));
        const std::string pins = home_.filePath("hostpins").toStdString();
        host.write(("texts " + std::string(KZM_TEXTS_FILE) + "\nlabel " + netWindowHooks().buildLabel() +
                    "\nsecurity " + pins + "\nconnect 127.0.0.1\t" + std::to_string(port) + "\tUser 1\t" +
                    kPassword + "\n")
                       .c_str());
        return host;
    }
    // Adds users "Client 1" .. "Client n" with the password and the group
    // of "User 1" (call after share()).
    static void addClients(int n) {
        const UserRec model = UserList.items[1];
        int32_t next = 0;
        for (const UserRec& u : UserList.items) next = std::max(next, u.id + 1);
        for (int i = 1; i <= n; ++i) {
            UserRec u = model;
            u.id = next++;
            u.login = "Client " + std::to_string(i);
            UserList.items.insert(UserList.items.begin() + UserList.count, u);
            ++UserList.count;
        }
    }
    // Starts a kzm-nethost connecting to port as login (see startHost).
    QProcess& startClient(int32_t port, std::string& out, const std::string& login) {
        hosts_.push_back(std::make_unique<QProcess>());
        QProcess& host = *hosts_.back();
        QObject::connect(&host, &QProcess::readyReadStandardOutput,
                         [&host, &out] { out += host.readAllStandardOutput().toStdString(); });
        host.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
        EXPECT_TRUE(host.waitForStarted(kzmtest::scaledMs(5000)));
        const std::string pins = home_.filePath("hostpins").toStdString();
        host.write(("texts " + std::string(KZM_TEXTS_FILE) + "\nlabel " + netWindowHooks().buildLabel() +
                    "\nsecurity " + pins + "\nconnect 127.0.0.1\t" + std::to_string(port) + "\t" + login +
                    "\t" + kPassword + "\n")
                       .c_str());
        return host;
    }
    // The ids of the records of the demo folder named name.
    static std::vector<int32_t> folderRecords(const std::string& name) {
        const TreeNode node = kzmtest::demoFolderNode(name);
        if (!node) return {};
        FolderRec folder;
        neLoadFolder(std::stoi(node.Key().substr(4)), folder, false, true);
        return std::vector<int32_t>(folder.recordIds.begin(),
                                    folder.recordIds.begin() + std::min<size_t>(folder.recordIds.size(),
                                                                                static_cast<size_t>(std::max(folder.recordCount, 0))));
    }
    // The server's "net" log rows of an event, by the words of its line
    // ("connected from", "left.").
    static int events(const std::string& words) {
        return static_cast<int>(std::count_if(netLogRows().begin(), netLogRows().end(), [&words](const NetLogRow& r) {
            return r.type == "net" && r.desc.find(words) != std::string::npos;
        }));
    }
    static bool connected(const std::string& out) { return out.find("CONNECTED\n") != std::string::npos; }
    // The host's connect returned, either way (a failed one is not waited
    // out to the deadline).
    static bool answered(const std::string& out) {
        return connected(out) || out.find("CONNECT_FAILED\n") != std::string::npos;
    }
    static int loggedIn() {
        return static_cast<int>(std::count_if(NetState.clients.begin(), NetState.clients.end(),
                                              [](const NetClientEntry& e) { return e.userIndex >= 0; }));
    }

    std::vector<std::unique_ptr<QProcess>> hosts_;
};

TEST_F(NetSuiteTest, ARecordingRelaySeesNeitherThePasswordNorARecordsText) {
    const int32_t port = share();
    ASSERT_NE(port, 0);
    RecordingRelay relay(tcpPortOf(port));
    ASSERT_TRUE(relay.listen());

    std::string out;
    QProcess& host = startHost(shareValueOf(relay.port()), out);
    ASSERT_TRUE(waitUntil([&out] { return answered(out); })) << out;
    ASSERT_NE(out.find("CONNECTED\n"), std::string::npos) << out;
    ASSERT_TRUE(waitUntil([] { return loggedIn() == 1; }));

    // Messages both ways: the client asks the time, the server sends a
    // record's marker text to the client.
    host.write("send TIME\t\n");
    ASSERT_TRUE(waitUntil([&out] { return out.find("EVENT 300 0 TIME") != std::string::npos; })) << out;
    NetToClient(NetState.clients[0].clientId, "DBCH", std::string("rec_changed\b") + kMarker);
    ASSERT_TRUE(waitUntil([&out] { return out.find(kMarker) != std::string::npos; })) << out;

    // The relay carried the whole exchange, and none of it in the clear.
    EXPECT_GT(relay.seen.size(), 1000u);
    EXPECT_EQ(relay.seen.find(kPassword), std::string::npos);
    EXPECT_EQ(relay.seen.find(kMarker), std::string::npos);
    EXPECT_EQ(relay.seen.find("User 1"), std::string::npos);
    EXPECT_EQ(relay.seen.find("CINF"), std::string::npos);
}

TEST_F(NetSuiteTest, ConnectionsThatNeverLogInAreClosedWhileAClientLogsIn) {
    const int32_t port = share();
    ASSERT_NE(port, 0);
    // The server's events as the log list words them.
    auto events = [](const std::string& words) {
        return static_cast<int>(std::count_if(netLogRows().begin(), netLogRows().end(), [&words](const NetLogRow& r) {
            return r.type == "net" && r.desc.find(words) != std::string::npos;
        }));
    };
    const int accepted = events(" connected from ");
    constexpr int kIdle = 200;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        // From an address of their own: the client below is not one of
        // an address that opens connections in a burst.
        ASSERT_TRUE(idle.back()->bind(QHostAddress(QStringLiteral("127.0.0.3"))));
        idle.back()->connectToHost(QHostAddress::LocalHost, tcpPortOf(port));
    }
    // The server takes in a few and refuses the rest of the burst.
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(idle.begin(), idle.end(), [](const auto& s) {
            return s->state() != QAbstractSocket::ConnectingState && s->state() != QAbstractSocket::HostLookupState;
        });
    }));

    // A real client still logs in.
    std::string out;
    startHost(port, out);
    ASSERT_TRUE(waitUntil([&out] { return answered(out); }, 60)) << out;
    ASSERT_NE(out.find("CONNECTED\n"), std::string::npos) << out;
    ASSERT_TRUE(waitUntil([] { return loggedIn() == 1; }));

    // The login time-out closes every idle connection; the client stays.
    ASSERT_TRUE(waitUntil(
        [&idle] {
            return std::all_of(idle.begin(), idle.end(), [](const auto& s) {
                return s->state() == QAbstractSocket::UnconnectedState;
            });
        },
        60))
        << std::count_if(idle.begin(), idle.end(),
                         [](const auto& s) { return s->state() != QAbstractSocket::UnconnectedState; })
        << " idle still connected; 101: " << events(" connected from ") - accepted << ", 102: " << events(" left.")
        << ", table " << NetState.clients.size();
    ASSERT_TRUE(waitUntil([] { return NetState.clients.size() == 1; }, 10)) << NetState.clients.size();
    // Connections that never start TLS never reach the program.
    EXPECT_EQ(events(" connected from ") - accepted, 1);
    EXPECT_EQ(loggedIn(), 1);
    EXPECT_EQ(netMode(), kNetServer);
}

TEST_F(NetSuiteTest, AKilledHolderFreesItsLockAndAPeerKilledMidFrameChangesNothing) {
    const int32_t port = share();
    ASSERT_NE(port, 0);
    addClients(2);
    const std::vector<int32_t> ids = folderRecords("Clients");
    ASSERT_GE(ids.size(), 1u);
    const int32_t id = ids.front();
    RecordRec before;
    neLoadAdRec(id, before, true, true);

    std::string outA, outB;
    QProcess& a = startClient(port, outA, "Client 1");
    QProcess& b = startClient(port, outB, "Client 2");
    // Each host takes commands once its connect returned.
    ASSERT_TRUE(waitUntil([&] { return answered(outA) && answered(outB); })) << outA << outB;
    ASSERT_TRUE(connected(outA) && connected(outB)) << outA << outB;
    ASSERT_EQ(loggedIn(), 2);
    a.write(("lock " + std::to_string(id) + "\n").c_str());
    ASSERT_TRUE(waitUntil([&] { return outA.find("LOCKED") != std::string::npos; })) << outA;
    ASSERT_NE(outA.find("LOCKED\n"), std::string::npos) << outA;
    ASSERT_GT(neRecordLockUser(id), 0);
    // The other client is refused while the lock is held.
    b.write(("lock " + std::to_string(id) + "\n").c_str());
    ASSERT_TRUE(waitUntil([&] { return outB.find("LOCK") != std::string::npos; })) << outB;
    EXPECT_NE(outB.find("LOCK_REFUSED\n"), std::string::npos) << outB;

    // The holder dies before it saves: its departure frees the lock, the
    // other client hears it and locks the record; nothing was written.
    const int departed = events(" left.");
    a.kill();
    ASSERT_TRUE(waitUntil([&] { return events(" left.") == departed + 1; })) << events(" left.");
    EXPECT_LE(neRecordLockUser(id), 0);
    const std::string freed = "DBCHrec_free?" + std::to_string(id) + "?";
    ASSERT_TRUE(waitUntil([&] { return outB.find(freed) != std::string::npos; })) << outB;
    const size_t from = outB.size();
    b.write(("lock " + std::to_string(id) + "\n").c_str());
    ASSERT_TRUE(waitUntil([&] { return outB.find("LOCK", from) != std::string::npos; })) << outB;
    EXPECT_NE(outB.find("LOCKED\n", from), std::string::npos) << outB;
    RecordRec after;
    neLoadAdRec(id, after, true, true);
    EXPECT_EQ(after.texts, before.texts);

    // A raw peer sends half a frame and is killed: the server keeps
    // serving, and the record is as it was. Its handshake never ended, so
    // the program never heard of it.
    {
        const int accepted = events(" connected from "), gone = events(" left.");
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, tcpPortOf(port));
        ASSERT_TRUE(raw.waitForConnected(kzmtest::scaledMs(5000)));
        raw.write(QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11));
        ASSERT_TRUE(raw.waitForBytesWritten(kzmtest::scaledMs(5000)));
        // The server has read the half frame once its end of the
        // connection holds no unread bytes.
        ASSERT_TRUE(waitUntil([&] { return unreadBytes(tcpPortOf(port), raw.localPort()) == 0; }));
        raw.abort();
        EXPECT_EQ(events(" connected from "), accepted);
        EXPECT_EQ(events(" left."), gone);
    }
    EXPECT_EQ(netMode(), kNetServer);
    b.write("send TIME\t\n");
    ASSERT_TRUE(waitUntil([&] { return outB.find("EVENT 300 0 TIME", from) != std::string::npos; })) << outB;
    neLoadAdRec(id, after, true, true);
    EXPECT_EQ(after.texts, before.texts);
}

TEST_F(NetSuiteTest, StoppingTheShareClosesEveryClientThenTheShare) {
    const int32_t port = share();
    ASSERT_NE(port, 0);
    addClients(3);
    std::vector<std::string> outs(3);
    for (int i = 0; i < 3; ++i) startClient(port, outs[static_cast<size_t>(i)], "Client " + std::to_string(i + 1));
    // Three connect at once: on a loaded machine that takes a while.
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(outs.begin(), outs.end(), [](const std::string& o) { return answered(o); });
    }, 60));
    for (const std::string& out : outs) ASSERT_TRUE(connected(out)) << out;
    ASSERT_EQ(loggedIn(), 3);
    const size_t mark = netLogRows().size();
    netStopShare();
    EXPECT_EQ(netMode(), kNetLocal);
    for (const std::string& out : outs) {
        ASSERT_TRUE(waitUntil([&out] { return out.find("EVENT 202 ") != std::string::npos; })) << out;
        const size_t clos = out.find("EVENT 300 0 CLOS");
        ASSERT_NE(clos, std::string::npos) << out;
        EXPECT_LT(clos, out.find("EVENT 202 ")) << out;
    }
    // The server logged each client's departure, then the share's end.
    std::string codes;
    ASSERT_TRUE(waitUntil([&] {
        codes.clear();
        const auto& rows = netLogRows();
        for (size_t i = mark; i < rows.size(); ++i)
            for (const auto& [words, code] : {std::pair<const char*, const char*>{" left.", "102 "},
                                              std::pair<const char*, const char*>{"Sharing has ended.", "104 "}})
                if (rows[i].type == "net" && rows[i].desc.find(words) != std::string::npos) codes += code;
        return codes.find("104") != std::string::npos;
    }, 10)) << codes;
    EXPECT_EQ(codes, "102 102 102 104 ");
    EXPECT_TRUE(NetState.clients.empty());
    EXPECT_TRUE(EditLockTable.busy.empty());
}

TEST_F(NetSuiteTest, AServerKilledDuringABurstOfSavesLeavesAWholeFile) {
    // The server is a kzm-nethost on a demo copy, so that it can be killed.
    copyDemo("killed.zqd");
    ASSERT_TRUE(neOpenDB(db_, 0, "Admin", ""));
    std::vector<int32_t> pool;
    for (int32_t id = 4; id < 3000 && pool.size() < 4; ++id)
        if (neGetElType(id) == kTypeRecord) pool.push_back(id);
    ASSERT_EQ(pool.size(), 4u);
    neCloseDB();
    constexpr int32_t kField = 987002;

    std::string served;
    QProcess& server = spawn(served);
    server.write(("open " + db_.toStdString() + "\tAdmin\t\npasswd User 1\t" + kPassword + "\npasswd User 2\t" +
                  kPassword + "\n")
                     .c_str());
    ASSERT_TRUE(waitUntil([&] { return served.find("PASSWD\nPASSWD\n") != std::string::npos; })) << served;
    // A port found free may be taken by another process before the host
    // binds it: the host shares on another one then.
    int32_t port = 0;
    for (int attempt = 0; attempt < 5 && port == 0; ++attempt) {
        const int32_t tried = freeShareValue();
        const size_t from = served.size();
        server.write(("share " + std::to_string(tried) + "\n").c_str());
        ASSERT_TRUE(waitUntil([&] {
            return served.find("SHARED\n", from) != std::string::npos ||
                   served.find("SHARE_FAILED\n", from) != std::string::npos;
        })) << served;
        if (served.find("SHARED\n", from) != std::string::npos) port = tried;
    }
    ASSERT_NE(port, 0) << served;

    // Two clients save tokens into a shared pool, one save after the other.
    constexpr int kClients = 2;
    struct Client {
        QProcess* host = nullptr;
        std::string out;
        size_t seen = 0;
        int next = 0;
        bool busy = false;
        // Tokens the server answered as stored, and those whose save had no
        // such answer (in flight when the server died).
        std::vector<std::string> appended, unanswered;
    };
    std::vector<Client> clients(kClients);
    for (int c = 0; c < kClients; ++c) {
        Client& k = clients[static_cast<size_t>(c)];
        k.host = &startClient(port, k.out, "User " + std::to_string(c + 1));
        ASSERT_TRUE(waitUntil([&k] { return answered(k.out); })) << k.out << served;
        ASSERT_TRUE(connected(k.out)) << k.out << served;
    }
    auto token = [](int c, int n) { return "<k" + std::to_string(c) + "n" + std::to_string(n) + ">"; };
    size_t saves = 0;
    bool killed = false;
    auto step = [&] {
        for (int c = 0; c < kClients; ++c) {
            Client& k = clients[static_cast<size_t>(c)];
            for (size_t at; (at = k.out.find('\n', k.seen)) != std::string::npos; k.seen = at + 1) {
                const std::string line = k.out.substr(k.seen, at - k.seen);
                if (!line.starts_with("APPENDED ") && !line.starts_with("REFUSED ") &&
                    !line.starts_with("APPEND_FAILED "))
                    continue;
                // APPENDED only for a save the server answered as stored.
                if (line.starts_with("APPENDED ")) {
                    k.appended.push_back(line.substr(9));
                    ++saves;
                } else if (line.starts_with("APPEND_FAILED ")) {
                    k.unanswered.push_back(line.substr(14));
                }
                k.busy = false;
            }
            if (!k.busy && !killed) {
                const int32_t id = pool[static_cast<size_t>((c + k.next) % static_cast<int>(pool.size()))];
                k.host->write(("append " + std::to_string(id) + "\t" + std::to_string(kField) + "\t" +
                               token(c, k.next++) + "\n").c_str());
                k.busy = true;
            }
        }
        if (!killed && saves >= 40) {
            server.kill();
            killed = true;
        }
        return killed && std::all_of(clients.begin(), clients.end(), [](const Client& k) {
                   return k.out.find("RECONNECT_PAGE\n") != std::string::npos && !k.busy;
               });
    };
    // The clients hear of the drop well before any reply wait would end.
    ASSERT_TRUE(waitUntil(step, 30)) << clients[0].out.substr(clients[0].out.size() > 2000 ? clients[0].out.size() - 2000 : 0);
    ASSERT_TRUE(waitUntil([&] { return server.state() == QProcess::NotRunning; }, 5));
    EXPECT_EQ(server.exitStatus(), QProcess::CrashExit);
    for (const Client& k : clients) {
        EXPECT_NE(k.out.find("EVENT 202 "), std::string::npos) << k.out;
        EXPECT_NE(k.out.find("MODE"), std::string::npos);
        EXPECT_EQ(k.host->state(), QProcess::Running);  // no crash
    }
    // Each client still answers; nothing reaches a server any more.
    for (Client& k : clients) k.host->write("send TIME\t\n");
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(clients.begin(), clients.end(),
                           [](const Client& k) { return k.out.find("SENT ", k.seen) != std::string::npos; });
    }, 10));
    for (const Client& k : clients) EXPECT_EQ(k.out.find("SENT 0", k.seen), std::string::npos) << k.out;
    for (auto& h : hosts_) h->disconnect();

    // Opened again, the file walks clean and holds every acknowledged save
    // once, and nothing but whole tokens.
    ASSERT_TRUE(neOpenDB(db_, 0, "Admin", ""));
    std::string stored;
    for (int32_t id : pool) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        const std::string value = adGetData(r, kField);
        stored += value + "\n";
        size_t at = 0;
        while (at < value.size()) {
            if (value[at] == ' ') {
                ++at;
                continue;
            }
            const size_t end = value.find('>', at);
            ASSERT_NE(end, std::string::npos) << value;
            const std::string piece = value.substr(at, end + 1 - at);
            EXPECT_TRUE(piece.size() > 4 && piece.starts_with("<k")) << piece;
            at = end + 1;
        }
    }
    // Every save answered as stored is there once; one without an answer
    // may or may not have reached the file, but never twice.
    size_t acknowledged = 0;
    for (const Client& k : clients) {
        for (const std::string& t : k.appended) {
            ++acknowledged;
            EXPECT_EQ(timesIn(stored, t), 1) << t;
        }
        for (const std::string& t : k.unanswered) {
            EXPECT_LE(timesIn(stored, t), 1) << t;
        }
    }
    EXPECT_GE(acknowledged, 40u);
    kzmtest::FakeMessageBox box;
    box.expect("ffCheckWholeFile - Begin", vbOK);
    box.expect("ffCheckWholeFile - End", vbOK);
    strovaneApi()->ffCheckWholeFile();
    box.verifyAllConsumed();
    EXPECT_EQ(box.messages().size(), 2u);
    neCloseDB();
}

TEST_F(NetSuiteTest, AFloodingClientDoesNotDelayAnotherClientsLock) {
    const int32_t port = share();
    ASSERT_NE(port, 0);
    addClients(2);
    const std::vector<int32_t> ids = folderRecords("Clients");
    ASSERT_GE(ids.size(), 1u);
    std::string flooder, asker;
    QProcess& f = startClient(port, flooder, "Client 1");
    QProcess& a = startClient(port, asker, "Client 2");
    ASSERT_TRUE(waitUntil([&] { return answered(flooder) && answered(asker); })) << flooder << asker;
    ASSERT_TRUE(connected(flooder) && connected(asker)) << flooder << asker;

    // What the flood costs the server: the longest its queue of notices
    // grew and its resident size, sampled while it lasts.
    size_t maxQueued = 0;
    long maxResident = 0;
    const long residentBefore = residentKiB();
    auto sampled = [&](const std::function<bool()>& done) {
        return [&, done] {
            maxQueued = std::max(maxQueued, netQueueState().queue.size());
            maxResident = std::max(maxResident, residentKiB());
            return done();
        };
    };
    // Ten thousand messages the server answers (each asks the time).
    std::string burst;
    for (int i = 0; i < 10000; ++i) burst += "send TIME\t\n";
    f.write(burst.c_str());
    ASSERT_TRUE(waitUntil(sampled([&] { return flooder.find("SENT") != std::string::npos; }))) << flooder;
    QElapsedTimer t;
    t.start();
    a.write(("lock " + std::to_string(ids.front()) + "\n").c_str());
    ASSERT_TRUE(waitUntil(sampled([&] { return asker.find("LOCK") != std::string::npos; }), 10)) << asker;
    EXPECT_LT(t.elapsed(), kzmtest::scaledMs(10000));
    EXPECT_NE(asker.find("LOCKED\n"), std::string::npos) << asker;
    // The server keeps up: the flood is answered to its end and the server
    // stays sharing.
    EXPECT_TRUE(waitUntil(sampled([&] {
        return std::count_if(NetState.clients.begin(), NetState.clients.end(),
                             [](const NetClientEntry& e) { return e.messageCount >= 10000; }) == 1;
    }), 60));
    EXPECT_EQ(netMode(), kNetServer);
    // The library stops reading a connection whose notices the program has
    // not fetched (256 of them): the queue never holds the flood.
    RecordProperty("max_queued_notices", static_cast<int>(maxQueued));
    RecordProperty("resident_growth_kib", static_cast<int>(maxResident - residentBefore));
    std::printf("flood of 10000: at most %zu notices queued, resident size grew by %ld KiB\n", maxQueued,
                maxResident - residentBefore);
    EXPECT_LT(maxQueued, 2000u);
}

TEST_F(NetSuiteTest, TwentyClientsEditingASharedPoolLoseNothing) {
    // Twenty logins from this one machine within a minute.
    struct Checks {
        Checks() { NetMaxFailuresPerMinute = 100; }
        ~Checks() { NetMaxFailuresPerMinute = kNetMaxFailuresPerMinute; }
    } checks;
    const int32_t port = share();
    ASSERT_NE(port, 0);
    constexpr int kClients = 20;
    constexpr int kRounds = 4;
    addClients(kClients);
    // Deleting a record takes full rights on it: the clients work in the
    // group of the server's own user.
    for (UserRec& u : UserList.items)
        if (u.login.starts_with("Client ")) u.groupIndex = UserList.items[static_cast<size_t>(CurrentUserIndex)].groupIndex;
    adClearAccessCache();
    std::vector<int32_t> pool;
    for (const char* folder : {"Clients", "Translators", "Orders"})
        for (int32_t id : folderRecords(folder))
            if (pool.size() < 10) pool.push_back(id);
    ASSERT_GE(pool.size(), 5u);
    // Two folders of its own for each client, beside the demo's "Clients"
    // (their rights copied from it), and the form its records take.
    const TreeNode clientsNode = kzmtest::demoFolderNode("Clients");
    ASSERT_TRUE(clientsNode);
    const int32_t clientsFolder = std::stoi(clientsNode.Key().substr(4));
    RecordRec sample;
    neLoadAdRec(folderRecords("Clients").front(), sample, true, true);
    const int32_t form = sample.formId;
    std::vector<std::pair<int32_t, int32_t>> own;  // (first, second) folder
    for (int c = 0; c < kClients; ++c) {
        std::string first = "Own " + std::to_string(c) + " a", second = "Own " + std::to_string(c) + " b";
        own.emplace_back(adNewFolder(clientsFolder, CurrentUserIndex, clientsFolder, first, -1, "<ico>root"),
                         adNewFolder(clientsFolder, CurrentUserIndex, clientsFolder, second, -1, "<ico>root"));
        ASSERT_GT(own.back().first, 0);
        ASSERT_GT(own.back().second, 0);
    }
    // The field every client appends to (a field of its own, beside the
    // records' own values).
    constexpr int32_t kField = 987001;

    struct Client {
        QProcess* host = nullptr;
        std::string out;
        int next = 0;          // the next round to send
        size_t seen = 0;       // output read up to here
        bool busy = false;
        bool acked = false;    // the closing TIME reply came
        std::vector<std::string> appended, refused;
        // The database actions sent and their answers ("ACTION_OK detail"
        // or "ACTION_FAILED").
        int action = 0;
        std::vector<std::string> answers;
        // The detail of answer i as a record id, 0 when it failed.
        int32_t idOf(size_t i) const {
            if (i >= answers.size() || !answers[i].starts_with("ACTION_OK ")) return 0;
            return std::atoi(answers[i].c_str() + 10);
        }
    };
    // Each client's actions in its own folders: two new records A and B in
    // the first, a clone C of A there, B moved to the second, A deleted.
    constexpr int kActions = 5;
    auto actionLine = [&](int c, const Client& k) {
        const std::string first = std::to_string(own[static_cast<size_t>(c)].first);
        const std::string second = std::to_string(own[static_cast<size_t>(c)].second);
        const std::string newRecord = "dbac new_record\t" + first + "\t" + std::to_string(form) + "\tTrue\t\n";
        switch (k.action) {
            case 0:
            case 1: return newRecord;
            case 2: return "dbac clone_recs\t1\t" + first + "\tTrue\t" + std::to_string(k.idOf(0)) + "\n";
            case 3: return "dbac move_recs\t1\t" + first + "\t" + second + "\t" + std::to_string(k.idOf(1)) + "\n";
            default: return "dbac del_recs\t" + first + "\t1\t" + std::to_string(k.idOf(0)) + "\n";
        }
    };
    std::vector<Client> clients(kClients);
    // The clients connect one after the other (the head each one reads
    // on connecting has its own time-out), then all work at once.
    for (int c = 0; c < kClients; ++c) {
        Client& k = clients[static_cast<size_t>(c)];
        k.host = &startClient(port, k.out, "Client " + std::to_string(c + 1));
        ASSERT_TRUE(waitUntil([&k] { return answered(k.out); })) << k.out;
        ASSERT_TRUE(connected(k.out)) << k.out;
    }
    ASSERT_EQ(loggedIn(), kClients);

    auto token = [](int c, int round) { return "<c" + std::to_string(c) + "r" + std::to_string(round) + ">"; };
    // Each client works one command at a time: a host handles its next
    // line only after the previous one answered.
    auto step = [&] {
        bool done = true;
        for (int c = 0; c < kClients; ++c) {
            Client& k = clients[static_cast<size_t>(c)];
            if (k.busy) {
                for (size_t at; (at = k.out.find('\n', k.seen)) != std::string::npos; k.seen = at + 1) {
                    const std::string line = k.out.substr(k.seen, at - k.seen);
                    if (line.starts_with("APPENDED ")) k.appended.push_back(line.substr(9));
                    else if (line.starts_with("REFUSED ")) k.refused.push_back(line.substr(8));
                    else if (line.starts_with("APPEND_FAILED ")) k.refused.push_back(line.substr(14));
                    else if (line.starts_with("ACTION_")) k.answers.push_back(line);
                    else if (line.starts_with("EVENT 300 0 TIME") && k.next > kRounds) k.acked = true;
                    else continue;
                    k.busy = false;
                }
            }
            if (!k.busy && k.next < kRounds) {
                const int32_t id = pool[static_cast<size_t>((c + k.next * 3) % static_cast<int>(pool.size()))];
                k.host->write(("append " + std::to_string(id) + "\t" + std::to_string(kField) + "\t" +
                               token(c, k.next) + "\n").c_str());
                ++k.next;
                k.busy = true;
            } else if (!k.busy && k.next == kRounds && k.action < kActions) {
                k.host->write(actionLine(c, k).c_str());
                ++k.action;
                k.busy = true;
            } else if (!k.busy && k.next == kRounds) {
                // A later reply of the server acknowledges every change sent
                // before it.
                k.host->write("send TIME\t\n");
                ++k.next;
                k.busy = true;
            }
            done = done && k.acked;
        }
        return done;
    };
    ASSERT_TRUE(waitUntil(step, 120));

    // The clients leave; the server holds no lock and no client.
    for (Client& k : clients) k.host->write("quit\n");
    ASSERT_TRUE(waitUntil([] { return NetState.clients.empty(); }, 30)) << NetState.clients.size();
    EXPECT_TRUE(EditLockTable.busy.empty());

    // Every acknowledged token is stored exactly once, no refused one is.
    std::string stored;
    for (int32_t id : pool) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        stored += adGetData(r, kField) + "\n";
    }
    int appended = 0;
    for (const Client& k : clients) {
        for (const std::string& t : k.appended) {
            ++appended;
            EXPECT_EQ(timesIn(stored, t), 1) << t;
        }
        for (const std::string& t : k.refused) EXPECT_EQ(stored.find(t), std::string::npos) << t;
    }
    EXPECT_GT(appended, kClients);

    // Each client's folders hold exactly what its actions left there: the
    // clone in the first, the moved record in the second.
    for (int c = 0; c < kClients; ++c) {
        const Client& k = clients[static_cast<size_t>(c)];
        std::string answers;
        for (const std::string& answer : k.answers) answers += " [" + answer + "]";
        SCOPED_TRACE("client " + std::to_string(c) + ":" + answers);
        ASSERT_EQ(k.answers.size(), static_cast<size_t>(kActions));
        for (const std::string& answer : k.answers) EXPECT_TRUE(answer.starts_with("ACTION_OK")) << answer;
        const int32_t a = k.idOf(0), b = k.idOf(1), cloned = k.idOf(2);
        EXPECT_GT(a, 0);
        EXPECT_GT(b, 0);
        EXPECT_GT(cloned, 0);
        EXPECT_NE(cloned, a);
        auto held = [](int32_t folderId) {
            FolderRec folder;
            neLoadFolder(folderId, folder, false, true);
            return std::vector<int32_t>(folder.recordIds.begin(),
                                        folder.recordIds.begin() +
                                            std::min<size_t>(folder.recordIds.size(),
                                                             static_cast<size_t>(std::max(folder.recordCount, 0))));
        };
        EXPECT_EQ(held(own[static_cast<size_t>(c)].first), std::vector<int32_t>{cloned});
        EXPECT_EQ(held(own[static_cast<size_t>(c)].second), std::vector<int32_t>{b});
    }

    // A fresh client reads the same values as the server's file holds.
    std::string fresh;
    QProcess& reader = startClient(port, fresh, "Client 1");
    ASSERT_TRUE(waitUntil([&] { return answered(fresh); })) << fresh;
    ASSERT_TRUE(connected(fresh)) << fresh;
    for (int32_t id : pool) reader.write(("get " + std::to_string(id) + "\t" + std::to_string(kField) + "\n").c_str());
    ASSERT_TRUE(waitUntil([&] {
        size_t n = 0;
        for (size_t at = fresh.find("\nVALUE "); at != std::string::npos; at = fresh.find("\nVALUE ", at + 1)) ++n;
        return n == pool.size();
    })) << fresh;
    std::string read;
    for (size_t at = fresh.find("\nVALUE "); at != std::string::npos; at = fresh.find("\nVALUE ", at + 1))
        read += fresh.substr(at + 7, fresh.find('\n', at + 1) - at - 7) + "\n";
    EXPECT_EQ(read, stored);

    // The file's own walk finds nothing to report.
    kzmtest::FakeMessageBox box;
    box.expect("ffCheckWholeFile - Begin", vbOK);
    box.expect("ffCheckWholeFile - End", vbOK);
    strovaneApi()->ffCheckWholeFile();
    box.verifyAllConsumed();
    EXPECT_EQ(box.messages().size(), 2u);
}

// The store's plan of failing writes and syncs (the one its disk-full tests
// use), set in this process, which is the server.
void setIoFault(int32_t kind, int32_t nth, int32_t error, bool full) {
    int32_t k = kind, n = nth, e = error, f = full ? 1 : 0;
    strovaneApi()->ffSetIoFault(&k, &n, &e, &f);
}
void clearIoFault() { setIoFault(0, 0, 0, false); }

// The structural check of the open database as the disk holds it: "" when
// sound, else what is wrong.
std::string fileProblem() {
    char problem[512] = {};
    int32_t capacity = sizeof problem, result = -1;
    strovaneApi()->ffCheckOpenFile(problem, &capacity, &result);
    return result == 0 ? std::string() : "result " + std::to_string(result) + ": " + problem;
}

// A client of the session: its host's output and how far it was read.
struct SessionClient {
    QProcess* host = nullptr;
    std::string out;
    size_t seen = 0;
    // Sends line and waits (seconds scaled) for the next output line that
    // begins with one of answers: that line, "" when none came in time.
    std::string ask(const std::string& line, std::initializer_list<const char*> answers, int seconds = 5) {
        host->write((line + "\n").c_str());
        std::string found;
        waitUntil(
            [&] {
                for (size_t at; (at = out.find('\n', seen)) != std::string::npos; seen = at + 1) {
                    const std::string l = out.substr(seen, at - seen);
                    for (const char* a : answers)
                        if (l.starts_with(a)) {
                            found = l;
                            seen = at + 1;
                            return true;
                        }
                }
                return false;
            },
            seconds);
        return found;
    }
};

// A login whose head write the disk refuses is answered within seconds and
// let in (the login is not saved in the file; the server's log says so),
// while the client logged in before keeps its answers; nothing shows a box
// on the server; with room again the file checks clean.
TEST_F(NetSuiteTest, ALoginOnAFullDiskIsAnsweredAndTheOthersAreServed) {
    const int32_t port = share();
    ASSERT_NE(port, 0);
    addClients(3);
    kzmtest::FakeDbLog log;
    SessionClient first;
    first.host = &startClient(port, first.out, "Client 1");
    ASSERT_TRUE(waitUntil([&] { return answered(first.out); })) << first.out;
    ASSERT_TRUE(connected(first.out)) << first.out;
    first.seen = first.out.size();

    // The disk is full from the next write on.
    setIoFault(1, 1, ENOSPC, true);
    SessionClient second;
    QElapsedTimer t;
    t.start();
    second.host = &startClient(port, second.out, "Client 2");
    ASSERT_TRUE(waitUntil([&] { return answered(second.out); }, 15)) << second.out;
    EXPECT_TRUE(connected(second.out)) << second.out;
    EXPECT_LT(t.elapsed(), kzmtest::scaledMs(15000));
    // A later login is answered too (the disk still full).
    SessionClient third;
    third.host = &startClient(port, third.out, "Client 3");
    ASSERT_TRUE(waitUntil([&] { return answered(third.out); }, 15)) << third.out;
    EXPECT_TRUE(connected(third.out)) << third.out;
    // The client logged in before is served all along.
    t.restart();
    EXPECT_NE(first.ask("send TIME\t", {"EVENT 300 0 TIME"}, 3), "") << first.out;
    EXPECT_LT(t.elapsed(), kzmtest::scaledMs(3000));
    EXPECT_EQ(netMode(), kNetServer);
    EXPECT_EQ(loggedIn(), 3);
    const bool told = std::any_of(log.lines().begin(), log.lines().end(), [](const kzmtest::FakeDbLog::Line& l) {
        return l.category == "error" && l.text.find("Client 2 was let in without saving the login") != std::string::npos &&
               l.text.find("is full") != std::string::npos;
    });
    EXPECT_TRUE(told) << "the server's log does not say why the login was not saved";
    clearIoFault();
    EXPECT_EQ(fileProblem(), "");
}

// A scripted session of two clients against this server, run once per
// planned failure: the nth write (a full disk that stays full, or one I/O
// error) or the nth sync (an I/O error) of the store, n stepped over every
// write and sync the session makes. Each run: every request is answered
// within seconds, every change the server acknowledged is in the file,
// none it refused is, and the file checks clean.
TEST_F(NetSuiteTest, EveryWriteOrSyncThatFailsInASessionIsAnsweredAndLosesNothing) {
    const int32_t port = share();
    ASSERT_NE(port, 0);
    addClients(2);
    // Deleting a record takes full rights on it.
    for (UserRec& u : UserList.items)
        if (u.login.starts_with("Client ")) u.groupIndex = UserList.items[static_cast<size_t>(CurrentUserIndex)].groupIndex;
    adClearAccessCache();
    const std::vector<int32_t> records = folderRecords("Clients");
    ASSERT_GE(records.size(), 2u);
    const int32_t appendTo = records[0], setOn = records[1];
    const TreeNode clientsNode = kzmtest::demoFolderNode("Clients");
    ASSERT_TRUE(clientsNode);
    const int32_t folder = std::stoi(clientsNode.Key().substr(4));
    RecordRec sample;
    neLoadAdRec(appendTo, sample, true, true);
    const int32_t form = sample.formId;
    constexpr int32_t kField = 987002;

    struct Plan {
        int32_t kind;  // 1 write, 2 sync
        int32_t nth;
        int32_t error;
        bool full;
    };
    int run = 0;
    // Client 1 stays logged in through every run (this machine's address
    // may open only so many connections a second); client 2 logs in anew
    // in each.
    SessionClient a;
    a.host = &startClient(port, a.out, "Client 1");
    ASSERT_TRUE(waitUntil([&] { return answered(a.out); })) << a.out;
    ASSERT_TRUE(connected(a.out)) << a.out;
    a.seen = a.out.size();
    // One session under plan; its outcome checked against the file.
    auto session = [&](const Plan& plan) {
        ++run;
        SCOPED_TRACE("run " + std::to_string(run) + ": the " + std::to_string(plan.nth) + ". " +
                     (plan.kind == 1 ? "write" : "sync") + " fails with " + std::strerror(plan.error) +
                     (plan.full ? " (the disk stays full)" : ""));
        const std::vector<int32_t> before = folderRecords("Clients");
        setIoFault(plan.kind, plan.nth, plan.error, plan.full);
        SessionClient b;
        auto logIn = [&] {
            b.out.clear();
            b.seen = 0;
            b.host = &startClient(port, b.out, "Client 2");
            EXPECT_TRUE(waitUntil([&] { return answered(b.out); }, 10)) << b.out;
        };
        logIn();
        if (!connected(b.out)) {
            // Refused as too many connections from this address within a
            // second: once more after the allowance has grown again.
            waitUntil([] { return false; }, 1);
            logIn();
        }
        const bool inB = connected(b.out);
        EXPECT_TRUE(inB) << "the login was refused: " << b.out;
        b.seen = b.out.size();
        const std::string token = "<run" + std::to_string(run) + ">";
        std::string appended, saved, added, deleted;
        // A lock, a save and the change notice the other client hears.
        appended = a.ask("append " + std::to_string(appendTo) + "\t" + std::to_string(kField) + "\t" + token,
                         {"APPENDED ", "REFUSED ", "APPEND_FAILED "});
        EXPECT_NE(appended, "") << "no answer to the save: " << a.out;
        if (inB) {
            added = b.ask("dbac new_record\t" + std::to_string(folder) + "\t" + std::to_string(form) + "\tTrue\t",
                          {"ACTION_OK", "ACTION_FAILED"});
            EXPECT_NE(added, "") << "no answer to the add: " << b.out;
            if (added.starts_with("ACTION_OK ")) {
                deleted = b.ask("dbac del_recs\t" + std::to_string(folder) + "\t1\t" + added.substr(10),
                                {"ACTION_OK", "ACTION_FAILED"});
                EXPECT_NE(deleted, "") << "no answer to the delete: " << b.out;
            }
            const std::string locked = b.ask("lock " + std::to_string(setOn), {"LOCKED", "LOCK_REFUSED"});
            EXPECT_NE(locked, "") << "no answer to the lock: " << b.out;
            if (locked == "LOCKED") {
                saved = b.ask("set " + std::to_string(setOn) + "\t" + std::to_string(kField) + "\t" + token,
                              {"SAVED", "SAVE_FAILED"});
                EXPECT_NE(saved, "") << "no answer to the save: " << b.out;
            }
        }
        EXPECT_NE(a.ask("send TIME\t", {"EVENT 300 0 TIME"}), "") << "no answer to TIME: " << a.out;
        clearIoFault();
        b.host->write("quit\n");
        if (!b.host->waitForFinished(kzmtest::scaledMs(5000))) b.host->kill();
        EXPECT_TRUE(waitUntil([] { return loggedIn() == 1; }, 10));
        EXPECT_EQ(netMode(), kNetServer);

        // What the file holds, read again from the store.
        neClearRecordCache();
        neClearFolderCache();
        RecordRec r;
        neLoadAdRec(appendTo, r, true, true);
        EXPECT_EQ(timesIn(adGetData(r, kField), token), appended.starts_with("APPENDED ") ? 1 : 0)
            << appended << ": " << adGetData(r, kField);
        neLoadAdRec(setOn, r, true, true);
        EXPECT_EQ(adGetData(r, kField) == token, saved == "SAVED") << saved << ": " << adGetData(r, kField);
        std::vector<int32_t> expected = before;
        if (added.starts_with("ACTION_OK ") && !deleted.starts_with("ACTION_OK"))
            expected.push_back(std::atoi(added.c_str() + 10));
        std::vector<int32_t> now = folderRecords("Clients");
        std::sort(now.begin(), now.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(now, expected) << added << " / " << deleted;
        EXPECT_EQ(fileProblem(), "");
        std::printf("run %d (%s %d, %s%s): login %s, save %s, add %s, delete %s, set %s\n", run,
                    plan.kind == 1 ? "write" : "sync", plan.nth, std::strerror(plan.error), plan.full ? ", full" : "",
                    inB ? "in" : "refused", appended.substr(0, appended.find(' ')).c_str(),
                    added.substr(0, added.find(' ')).c_str(), deleted.substr(0, deleted.find(' ')).c_str(),
                    saved.c_str());
        // Only client 1's host is kept.
        b.host->disconnect();
    };

    // The session without a failure counts its writes and syncs.
    session({1, INT_MAX, ENOSPC, false});
    int32_t writes = 0, syncs = 0;
    strovaneApi()->ffIoCounts(&writes, &syncs);
    ASSERT_GT(writes, 0);
    ASSERT_GT(syncs, 0);
    // Every write as a full disk, every other one as an I/O error, every
    // sync as an I/O error; a longer session is stepped so that it stays
    // within a few dozen runs, from the first write to the last.
    const int32_t writeStep = std::max(1, writes / 30);
    const int32_t syncStep = std::max(1, syncs / 10);
    for (int32_t n = 1; n <= writes; n += writeStep) {
        session({1, n, ENOSPC, true});
        if ((n / writeStep) % 2 == 1) session({1, n, EIO, false});
    }
    for (int32_t n = 1; n <= syncs; n += syncStep) session({2, n, EIO, false});
    RecordProperty("session_writes", writes);
    RecordProperty("session_syncs", syncs);
    std::printf("a session made %d writes and %d syncs; %d runs\n", writes, syncs, run);
}

}  // namespace
