// A client waiting for the server's answer to a lock request learns at once
// that the server is gone: the real main window connects as "User 1" to a
// kzm-nethost process that shares a demo copy; the host is frozen so that
// it cannot answer, the lock request goes out, and the host is killed. The
// wait ends through the connection-lost path within a second of the kill,
// not after the lock's minute.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

#include <csignal>
#include <functional>
#include <string>

#include "freeport.h"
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
#include "ui_harness.h"
#include "demowin_fixture.h"
#include "fake_services.h"

namespace lostdemo {

using kzmtest::freeShareValue;

bool waitUntil(const std::function<bool()>& done, int seconds = 20) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > seconds * 1000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class NetLostDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        if (host_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(host_.processId()), SIGCONT);
            host_.kill();
            host_.waitForFinished(5000);
        }
        kzmtest::DemoWindowTest::TearDown();
    }
    void send(const std::string& line) { host_.write((line + "\n").c_str()); }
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
    ASSERT_TRUE(host_.waitForStarted(5000));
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
    struct NoReconnectOffer {
        decltype(NetWindowHooks::setShowAutoReconnect) kept = netWindowHooks().setShowAutoReconnect;
        NoReconnectOffer() { netWindowHooks().setShowAutoReconnect = [](int32_t) {}; }
        ~NoReconnectOffer() { netWindowHooks().setShowAutoReconnect = kept; }
    } noOffer;
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(netSendChange(netKindText("rec_change_begin", {"5"}), true, true));
    ASSERT_TRUE(sinceKill.isValid());
    EXPECT_LT(sinceKill.elapsed(), 1000) << "the wait took " << waited.elapsed() << " ms";
    EXPECT_EQ(netMode(), kNetLocal);
    // No time-out message: the connection-lost path spoke instead.
    for (const auto& m : box.messages()) EXPECT_EQ(m.text.find("timeout"), std::string::npos) << m.text;
}

}  // namespace lostdemo
