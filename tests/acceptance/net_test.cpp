// Acceptance check of sharing as a user meets it in the running program:
// the database is shared (by the "share" action: the share wizard belongs
// to a later version), a kzm-nethost process connects over 127.0.0.1 and
// logs in as "User 1"; the caption counts the client and File > Stop
// sharing, answered Yes, ends the share and the client's connection. See
// docs/acceptance.md.
#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <functional>
#include <source_location>
#include <string>

#include <gtest/gtest.h>

#include "freeport.h"
#include "actions/actionline.h"
#include "core/services.h"
#include "core/textable.h"
#include "harness.h"
#include "loopwait.h"
#include "testtime.h"
#include "mainwin/mainform.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/userpass.h"
#include "responder.h"

namespace {

using acc::idle;
using acc::settle;
using acc::shot;

// Lets the program and its peer work until done() holds, within seconds
// scaled to the machine (testtime.h); the time taken is noted under the
// call's line.
bool netWaitUntil(const std::function<bool()>& done, int seconds = 15,
        const std::source_location& at = std::source_location::current()) {
    return kzmtest::waitUntil(kzmtest::waitName(at), done, seconds * 1000, [] { settle(50); });
}

TEST(Accept, ShareAClientLogsInAndStopSharing) {
    MainForm& m = acc::mainWindow();
    ASSERT_GE(UserList.items.size(), 2u);
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword("pw-one");
    const int32_t port = kzmtest::freeShareValue();
    ASSERT_NE(port, 0);
    RecordRec record;
    bbRunActionLine(bbBuildActionLine("share", {std::to_string(port), "", "", ""}), record, nullptr, 0);
    ASSERT_EQ(netMode(), kNetServer);
    idle();
    shot("net-shared");

    QProcess host;
    std::string out;
    QObject::connect(&host, &QProcess::readyReadStandardOutput,
                     [&] { out += host.readAllStandardOutput().toStdString(); });
    host.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
    ASSERT_TRUE(host.waitForStarted(kzmtest::scaledMs(5000)));
    const std::string pins = acc::runPaths().home.toStdString() + "/hostpins";
    host.write(("label " + netWindowHooks().buildLabel() + "\nsecurity " + pins +
                "\nconnect 127.0.0.1\t" + std::to_string(port) + "\tUser 1\tpw-one\n")
                   .c_str());
    ASSERT_TRUE(netWaitUntil([&] {
        return out.find("CONNECTED") != std::string::npos || out.find("CONNECT_FAILED") != std::string::npos;
    })) << out;
    ASSERT_NE(out.find("CONNECTED\n"), std::string::npos) << out;
    ASSERT_TRUE(netWaitUntil(
        [&] { return m.windowTitle().contains(QStringLiteral(" - Server(1):")); }))
        << m.windowTitle().toStdString();
    shot("net-client-logged-in");

    QAction* stop = acc::menuItem({QStringLiteral("File"), QString::fromStdString(txtGet(1850, 1))});
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(stop->isEnabled());
    acc::AnswerEverything::current().messageAnswer = vbYes;
    stop->trigger();
    acc::AnswerEverything::current().messageAnswer = 0;
    idle();
    shot("net-share-stopped");
    EXPECT_EQ(netMode(), kNetLocal);
    EXPECT_FALSE(m.windowTitle().contains(QStringLiteral("Server(")));
    EXPECT_TRUE(netWaitUntil([&] { return out.find("EVENT 202 ") != std::string::npos; })) << out;
    EXPECT_NE(out.find("CLOSClosing"), std::string::npos) << out;
    host.write("quit\n");
    if (!host.waitForFinished(kzmtest::scaledMs(5000))) host.kill();
}

}  // namespace
