// A client waiting for the server's answer to a lock request learns at once
// that the server is gone: the real main window connects as "User 1" to a
// kzm-nethost process that shares a demo copy; the host is frozen so that
// it cannot answer, the lock request goes out, and the host is killed. The
// wait ends through the connection-lost path within a second of the kill
// (scaled to the machine), not after the lock's minute.
// A save whose server dies before answering it: the client does not guess,
// and after connecting again it reads whether the change reached the file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "freeport.h"
#include "actions/changegate.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "core/services.h"
#include "mainwin/mainform.h"
#include "net/netchange.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "startup/login.h"
#include "startup/netinstall.h"
#include "testtime.h"
#include "views/rootopen.h"
#include "ui_harness.h"
#include "demowin_fixture.h"
#include "fake_services.h"

namespace lostdemo {

using kzmtest::freeShareValue;

// Waits until done() holds, at most `seconds` scaled to the machine.
bool waitUntil(const std::function<bool()>& done, int seconds = 20) {
    const int allowedMs = kzmtest::scaledMs(seconds * 1000);
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > allowedMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The main window's offer to reconnect left out while it lives: the tests
// below are about the wait and the reconnection they make themselves.
struct NoReconnectOffer {
    decltype(NetWindowHooks::setShowAutoReconnect) kept = netWindowHooks().setShowAutoReconnect;
    NoReconnectOffer() { netWindowHooks().setShowAutoReconnect = [](int32_t) {}; }
    ~NoReconnectOffer() { netWindowHooks().setShowAutoReconnect = kept; }
    NoReconnectOffer(const NoReconnectOffer&) = delete;
    NoReconnectOffer& operator=(const NoReconnectOffer&) = delete;
};

class NetLostDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        if (host_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(host_.processId()), SIGCONT);
            host_.kill();
            host_.waitForFinished(kzmtest::scaledMs(5000));
        }
        kzmtest::DemoWindowTest::TearDown();
    }
    void send(const std::string& line) { host_.write((line + "\n").c_str()); }
    // A kzm-nethost that shares the copy served on port, "User 1" with the
    // password "pw-one"; its output goes to outs.back().
    QProcess& startSharingHost(std::vector<std::unique_ptr<QProcess>>& hosts, std::vector<std::string>& outs,
                               const QString& served, int32_t port) {
        hosts.push_back(std::make_unique<QProcess>());
        outs.emplace_back();
        QProcess& h = *hosts.back();
        std::string& out = outs.back();
        QObject::connect(&h, &QProcess::readyReadStandardOutput, [&h, &out] { out += h.readAllStandardOutput().toStdString(); });
        h.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
        EXPECT_TRUE(h.waitForStarted(kzmtest::scaledMs(5000)));
        h.write(("texts " + std::string(KZM_TEXTS_FILE) + "\nlabel " + netWindowHooks().buildLabel() +
                 "\nsecurity " + home_.filePath("hostpins").toStdString() + "\nopen " + served.toStdString() +
                 "\tAdmin\t\npasswd User 1\tpw-one\nshare " + std::to_string(port) + "\n")
                    .c_str());
        EXPECT_TRUE(waitUntil([&out] { return out.find("SHARED") != std::string::npos; })) << out;
        EXPECT_NE(out.find("PASSWD\nSHARED\n"), std::string::npos) << out;
        return h;
    }
    bool saw(const std::string& text) const { return out_.find(text) != std::string::npos; }

    QProcess host_;
    std::string out_;
};

TEST_F(NetLostDemoTest, ALockWaitEndsAtOnceWhenTheServerIsGone) {
    copyDemo("netlost.zqd");
    suInstallNetwork();
    start();
    const int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    QObject::connect(&host_, &QProcess::readyReadStandardOutput,
                     [this] { out_ += host_.readAllStandardOutput().toStdString(); });
    host_.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
    ASSERT_TRUE(host_.waitForStarted(kzmtest::scaledMs(5000)));
    ASSERT_TRUE(waitUntil([this] { return saw("READY"); }));
    const QString served = home_.copyDemo("netlostserved.zqd");
    send("texts " + std::string(KZM_TEXTS_FILE));
    send("label " + netWindowHooks().buildLabel());
    send("security " + home_.filePath("hostpins").toStdString());
    send("open " + served.toStdString() + "\tAdmin\t");
    send("passwd User 1\tpw-one");
    send("share " + std::to_string(port));
    ASSERT_TRUE(waitUntil([this] { return saw("SHARED") || saw("SHARE_FAILED"); })) << out_;
    ASSERT_TRUE(saw("PASSWD\nSHARED\n")) << out_;

    kzmtest::ScriptedModals modals;
    modals.expect("LoginForm", [](QWidget& w) {
        auto& f = static_cast<LoginForm&>(w);
        f.UserCombo.SetText("User 1");
        f.PassText.SetText("pw-one");
        f.OkButt.Press();
    });
    neOpenDB(QString::fromStdString("127.0.0.1::" + std::to_string(port)), 0, "", "");
    modals.verifyAllConsumed();
    ASSERT_EQ(netMode(), kNetClient) << out_;

    // The server can no longer answer; 300 ms into the wait it is gone.
    ASSERT_EQ(::kill(static_cast<pid_t>(host_.processId()), SIGSTOP), 0);
    QElapsedTimer sinceKill;
    QTimer::singleShot(300, [this, &sinceKill] {
        sinceKill.start();
        ::kill(static_cast<pid_t>(host_.processId()), SIGKILL);
    });
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    // The main window offers to reconnect on its next timer tick after the
    // loss; on a busy machine that tick can come inside the wait. This test
    // is about the wait, so the offer is left out.
    const NoReconnectOffer noOffer;
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(netSendChange(netKindText("rec_change_begin", {"5"}), true, true));
    ASSERT_TRUE(sinceKill.isValid());
    EXPECT_LT(sinceKill.elapsed(), kzmtest::scaledNowMs(1000)) << "the wait took " << waited.elapsed() << " ms";
    EXPECT_EQ(netMode(), kNetLocal);
    // No time-out message: the connection-lost path spoke instead.
    for (const auto& m : box.messages()) EXPECT_EQ(m.text.find("timeout"), std::string::npos) << m.text;
}

// Each server of the demo copy below dies at one point of a client's save:
// after storing it but before answering ("answer"), or before storing it
// ("store"). The program, as the client, is told at the loss that the
// change's fate is not known yet; connected again to the server (a new host
// on the same file and port), it reads the record and says "kept" or "not
// saved" as the file holds it.
TEST_F(NetLostDemoTest, ASaveInFlightWhenTheServerDiedIsReadAfterReconnecting) {
    copyDemo("netinflight.zqd");
    suInstallNetwork();
    start();
    const QString served = home_.copyDemo("netinflightserved.zqd");
    int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<QProcess>> hosts;
    std::vector<std::string> outs;
    outs.reserve(8);
    auto startServer = [&]() -> QProcess& { return startSharingHost(hosts, outs, served, port); };
    const NoReconnectOffer noOffer;
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    auto toldSince = [&box](size_t from) {
        std::string all;
        for (size_t i = from; i < box.messages().size(); ++i) all += box.messages()[i].text + "\n";
        return all;
    };
    startServer();
    ASSERT_TRUE(netConnect("127.0.0.1", port, "User 1", "pw-one", false)) << outs.back();
    ASSERT_EQ(netMode(), kNetClient);
    int32_t record = 0;
    for (int32_t id = 4; id < 3000 && record == 0; ++id)
        if (neGetElType(id) == kTypeRecord) record = id;
    ASSERT_GT(record, 0);
    constexpr int32_t kField = 987003;

    struct Case {
        const char* crashAt;
        const char* value;
        int32_t told;  // the line of text 7751 after reconnecting
        bool stored;
    };
    for (const Case& c : {Case{"answer", "reached the file", 3, true}, Case{"store", "never stored", 4, false}}) {
        SCOPED_TRACE(c.crashAt);
        QProcess& server = *hosts.back();
        std::string& out = outs.back();
        ASSERT_NE(bbBeginRecordChange(std::to_string(record)), 0) << out;
        server.write((std::string("crash ") + c.crashAt + "\n").c_str());
        ASSERT_TRUE(waitUntil([&out] { return out.find("CRASH_ARMED") != std::string::npos; })) << out;
        RecordRec changed;
        neLoadAdRec(record, changed, false, true);
        adStoreData(changed, kField, c.value, -2);
        changed.changed = -1;
        changed.editSlot = -1;
        const size_t before = box.messages().size();
        EXPECT_FALSE(neSaveRecord(changed, false, false));
        ASSERT_TRUE(waitUntil([&server] { return server.state() == QProcess::NotRunning; })) << out;
        ASSERT_TRUE(waitUntil([] { return NoDatabaseOpen; }));
        // Not guessed: the change may have reached the server.
        EXPECT_EQ(toldSince(before), glMsgArg(txtGet(7751, 2), "127.0.0.1") + "\n");

        startServer();
        const size_t atReconnect = box.messages().size();
        ASSERT_TRUE(netConnect("127.0.0.1", port, "User 1", "pw-one", false)) << outs.back();
        RecordRec now;
        neLoadAdRec(record, now, true, true);
        EXPECT_EQ(adGetData(now, kField) == c.value, c.stored);
        // "Your change to <title>, ... it was kept." or "... it was not saved. ..."
        const std::string told = toldSince(atReconnect);
        const std::string line = txtGet(7751, c.told);
        EXPECT_NE(told.find(line.substr(line.find("[*]") + 3)), std::string::npos) << told;
        // Told once: a later connection says nothing of it.
        EXPECT_EQ(NetState.saveInFlight.recordId, 0);
    }
    netDisconnect();
}

// The server goes silent and comes back: the automatic reconnection (quiet)
// shows the folder and record the user was at, not the first folder; a
// connection the user asks for anew starts at the first folder.
TEST_F(NetLostDemoTest, TheAutomaticReconnectionGoesBackToWhereTheUserWas) {
    copyDemo("netplace.zqd");
    suInstallNetwork();
    start();
    const QString served = home_.copyDemo("netplaceserved.zqd");
    const int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<QProcess>> hosts;
    std::vector<std::string> outs;
    outs.reserve(4);
    auto startServer = [&]() -> QProcess& { return startSharingHost(hosts, outs, served, port); };
    const NoReconnectOffer noOffer;
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    startServer();
    ASSERT_TRUE(netConnect("127.0.0.1", port, "User 1", "pw-one", false)) << outs.back();
    const int32_t first = RootNow.id;
    // A folder other than the first, at its second record.
    int32_t folder = 0, record = 0;
    for (int32_t id = 4; id < 3000 && folder == 0; ++id) {
        if (id == first || !neIsFolderId(id)) continue;
        FolderRec f;
        neLoadFolder(id, f, false, false);
        if (f.recordCount >= 2) {
            folder = id;
            record = f.recordIds[1];
        }
    }
    ASSERT_GT(folder, 0);
    frSetRoot(folder, record, 0);
    ASSERT_EQ(RootNow.id, folder);
    ASSERT_EQ(RecordNow.id, record);

    for (const bool quiet : {true, false}) {
        SCOPED_TRACE(quiet ? "the automatic reconnection" : "a connection asked anew");
        frSetRoot(folder, record, 0);
        hosts.back()->kill();
        ASSERT_TRUE(waitUntil([] { return NoDatabaseOpen; })) << outs.back();
        startServer();
        ASSERT_TRUE(netConnect("127.0.0.1", port, "User 1", "pw-one", quiet)) << outs.back();
        EXPECT_EQ(RootNow.id, quiet ? folder : first);
        if (quiet) EXPECT_EQ(RecordNow.id, record);
    }
    netDisconnect();
}

}  // namespace lostdemo
