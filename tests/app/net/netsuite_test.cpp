// The shared database under hostile load, on 127.0.0.1 with the real main
// window as the server and kzm-nethost processes as clients:
// - secrets: a recording TCP relay between a client and the server sees a
//   whole connection (login, messages both ways) and finds neither the
//   password nor the marker text the server sent;
// - idle connections: two hundred connections that never log in are
//   closed by the login time-out while a client still logs in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "demowin_fixture.h"
#include "mainwin/mainform.h"
#include "net/netlog.h"
#include "net/netsend.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/userpass.h"
#include "startup/netinstall.h"

namespace {

constexpr char kPassword[] = "Secret-pw-4711";
constexpr char kMarker[] = "MARKER-7c1e-record-text";

// The share value of a TCP port (the library keeps it without byte-order
// conversion) and back.
int32_t shareValue(quint16 tcp) { return static_cast<int32_t>(((tcp & 0xFF) << 8) | (tcp >> 8)); }
quint16 tcpPort(int32_t value) { return static_cast<quint16>(((value & 0xFF) << 8) | ((value >> 8) & 0xFF)); }

int32_t freeShareValue() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return shareValue(probe.serverPort());
}

bool waitUntil(const std::function<bool()>& done, int seconds = 20) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > seconds * 1000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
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
            if (!host->waitForFinished(5000)) host->kill();
        }
        if (netMode() == kNetServer) netStopShare();
        kzmtest::DemoWindowTest::TearDown();
    }
    // Shares the demo copy; the share value, 0 on failure.
    int32_t share() {
        copyDemo("netsuite.zqd");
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
    // Starts a kzm-nethost connecting to port (a share value) as User 1;
    // its output gathers in out.
    QProcess& startHost(int32_t port, std::string& out) {
        hosts_.push_back(std::make_unique<QProcess>());
        // The output goes to out until the test ends, then nowhere.
        QProcess& host = *hosts_.back();
        QObject::connect(&host, &QProcess::readyReadStandardOutput,
                         [&host, &out] { out += host.readAllStandardOutput().toStdString(); });
        host.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
        EXPECT_TRUE(host.waitForStarted(5000));
        const std::string pins = home_.filePath("hostpins").toStdString();
        host.write(("texts " + std::string(KZM_TEXTS_FILE) + "\nlabel " + netWindowHooks().buildLabel() +
                    "\nsecurity " + pins + "\nconnect 127.0.0.1\t" + std::to_string(port) + "\tUser 1\t" +
                    kPassword + "\n")
                       .c_str());
        return host;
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
    RecordingRelay relay(tcpPort(port));
    ASSERT_TRUE(relay.listen());

    std::string out;
    QProcess& host = startHost(shareValue(relay.port()), out);
    ASSERT_TRUE(waitUntil([&out] { return out.find("CONNECTED") != std::string::npos; })) << out;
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
    // The server's events as the log list shows them ("value code data").
    auto events = [](const std::string& code) {
        return static_cast<int>(std::count_if(netLogRows().begin(), netLogRows().end(), [&code](const NetLogRow& r) {
            return r.type == "net" && r.desc.find(" " + code + " ") != std::string::npos;
        }));
    };
    const int accepted = events("101");
    constexpr int kIdle = 200;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, tcpPort(port));
    }
    // The server takes them in as the flood lets it.
    ASSERT_TRUE(waitUntil([&] { return events("101") - accepted >= 20; }));

    // A real client still logs in.
    std::string out;
    startHost(port, out);
    ASSERT_TRUE(waitUntil([&out] { return out.find("CONNECTED") != std::string::npos; }, 60)) << out;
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
        << " idle still connected; 101: " << events("101") - accepted << ", 102: " << events("102")
        << ", table " << NetState.clients.size();
    ASSERT_TRUE(waitUntil([] { return NetState.clients.size() == 1; }, 10)) << NetState.clients.size();
    EXPECT_GE(events("101") - accepted, kIdle + 1);
    EXPECT_EQ(loggedIn(), 1);
    EXPECT_EQ(netMode(), kNetServer);
}

}  // namespace
