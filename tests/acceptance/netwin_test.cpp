// Acceptance check of the network window as a user meets it: the database
// is shared, a kzm-nethost process logs in as "User 1" and sends two
// messages, and File > Database log... opens the window. The log shows the
// connection's lines (never the password), the Clients tab the host's user
// and its message count, two selected rows copy as two lines, the activity
// tab shows the login; Cancel hides the window and the menu item shows it
// again with the same rows. See docs/acceptance.md.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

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
#include "layout.h"
#include "mainwin/mainform.h"
#include "net/netlog.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/window/netform.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/userpass.h"
#include "responder.h"

namespace {

using acc::idle;
using acc::settle;
using acc::shot;

constexpr char kPassword[] = "pw-netwin-7";

// Lets the program and its peer work until done() holds, within seconds
// scaled to the machine (testtime.h); the time taken is noted under the
// call's line.
bool waitFor(const std::function<bool()>& done, int seconds = 15,
        const std::source_location& at = std::source_location::current()) {
    return kzmtest::waitUntil(kzmtest::waitName(at), done, seconds * 1000, [] { settle(50); });
}

TEST(Accept, NetWindowFollowsAClient) {
    (void)acc::mainWindow();
    ASSERT_GE(UserList.items.size(), 2u);
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword(kPassword);
    const int32_t port = kzmtest::freeShareValue();
    ASSERT_NE(port, 0);
    RecordRec record;
    bbRunActionLine(bbBuildActionLine("share", {std::to_string(port), "", "", ""}), record, nullptr, 0);
    ASSERT_EQ(netMode(), kNetServer);

    QProcess host;
    std::string out;
    QObject::connect(&host, &QProcess::readyReadStandardOutput,
                     [&] { out += host.readAllStandardOutput().toStdString(); });
    host.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
    ASSERT_TRUE(host.waitForStarted(kzmtest::scaledMs(5000)));
    const std::string pins = acc::runPaths().home.toStdString() + "/hostpins";
    host.write(("label " + netWindowHooks().buildLabel() + "\nsecurity " + pins + "\nconnect 127.0.0.1\t" +
                std::to_string(port) + "\tUser 1\t" + kPassword + "\n")
                   .c_str());
    ASSERT_TRUE(waitFor([&] {
        return out.find("CONNECTED") != std::string::npos || out.find("CONNECT_FAILED") != std::string::npos;
    })) << out;
    ASSERT_NE(out.find("CONNECTED\n"), std::string::npos) << out;
    ASSERT_TRUE(waitFor([] { return !NetState.clients.empty() && NetState.clients[0].userIndex >= 0; }));

    // File > Database log... opens the network window.
    QAction* item = acc::menuItem({QStringLiteral("File"), QString::fromStdString(txtGet(2120, 1))});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    idle();
    NetForm* f = nwNetFormIfMade();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    shot("netwin-log");
    const auto faults = acc::layoutFaults(*f);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("network window", faults);
    const GridStore& log = f->logList.Model();
    ASSERT_GT(log.DataRows(), 1);
    bool sawLogin = false;
    for (const NetLogRow& row : netLogRows()) {
        EXPECT_EQ(row.desc.find(kPassword), std::string::npos) << row.desc;
        if (row.type == "net" && row.desc.find(" signs in as ") != std::string::npos) sawLogin = true;
    }
    EXPECT_TRUE(sawLogin);

    // The Clients tab: the host's user and a count that grows.
    f->TabStrip1.SetSelectedKey("clist");
    idle();
    ASSERT_EQ(f->CList.ItemCount(), 1);
    EXPECT_EQ(f->CList.ItemAt(1).Text(), "User 1");
    const int before = std::stoi(f->CList.ItemAt(1).SubItem(4));
    host.write("send TIME\t\nsend TIME\t\n");
    EXPECT_TRUE(waitFor([&] { return std::stoi(f->CList.ItemAt(1).SubItem(4)) >= before + 2; }))
        << f->CList.ItemAt(1).SubItem(4);
    shot("netwin-clients");

    // Two rows of the log selected with the mouse copy as two lines.
    f->TabStrip1.SetSelectedKey("log");
    idle();
    const QRect first = f->logList.CellRect(log.RowIndexOfNumber(1), kNetColTime);
    const QRect second = f->logList.CellRect(log.RowIndexOfNumber(2), kNetColTime);
    ASSERT_FALSE(first.isEmpty());
    QTest::mouseClick(f->logList.viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseClick(f->logList.viewport(), Qt::LeftButton, Qt::ShiftModifier, second.center());
    QTest::mouseClick(&f->CopyButt, Qt::LeftButton);
    idle();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), 2) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QString::fromLatin1(kPassword)));

    // The activity tab shows the login.
    f->TabStrip1.SetSelectedKey("alog");
    idle();
    shot("netwin-activity");
    EXPECT_NE(f->ALogText.Text().find(txtGet(6220, 2)), std::string::npos) << f->ALogText.Text();

    // Cancel hides it; the menu shows it again with its rows.
    f->TabStrip1.SetSelectedKey("log");
    const int32_t rows = log.DataRows();
    QTest::mouseClick(&f->CancelButt, Qt::LeftButton);
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(!(f->isVisible())));
    item->trigger();
    idle();
    EXPECT_EQ(nwNetFormIfMade(), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_GE(log.DataRows(), rows);
    shot("netwin-again");
    QTest::mouseClick(&f->CancelButt, Qt::LeftButton);

    acc::AnswerEverything::current().messageAnswer = vbYes;
    netStopShare();
    acc::AnswerEverything::current().messageAnswer = 0;
    host.write("quit\n");
    if (!host.waitForFinished(kzmtest::scaledMs(5000))) host.kill();
}

}  // namespace
