// The network window on a shared database: the real main window shares a
// copy of the demo database, a kzm-nethost process logs in as "User 1" and
// sends messages, and File > Database log... opens the window: its log
// shows the connection's "net" lines (the password never), the Clients tab
// lists the host's user with a growing count, two selected rows copy as two
// lines, the activity tab shows the login; closing hides it and reopening
// shows the same rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <functional>
#include <source_location>
#include <string>

#include "freeport.h"
#include "actions/actionline.h"
#include "core/partext.h"
#include "core/textable.h"
#include "demowin_fixture.h"
#include "loopwait.h"
#include "testtime.h"
#include "mainwin/mainform.h"
#include "net/netlog.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/window/netform.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/userpass.h"
#include "startup/netinstall.h"

namespace {

constexpr char kPassword[] = "pw-one-secret";

using kzmtest::freeShareValue;

// Lets both processes work until done() holds, within seconds scaled to
// the machine (testtime.h); the time taken is noted under the call's line.
bool waitUntil(const std::function<bool()>& done, int seconds = 20,
               const std::source_location& at = std::source_location::current()) {
    return kzmtest::waitLooping(kzmtest::waitName(at), done, seconds * 1000);
}

class NetWinDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        if (host_.state() != QProcess::NotRunning) {
            host_.write("quit\n");
            if (!host_.waitForFinished(kzmtest::scaledMs(5000))) host_.kill();
        }
        if (netMode() == kNetServer) netStopShare();
        nwUnloadNetForm();
        kzmtest::DemoWindowTest::TearDown();
    }
    void startHost() {
        QObject::connect(&host_, &QProcess::readyReadStandardOutput,
                         [this] { out_ += host_.readAllStandardOutput().toStdString(); });
        host_.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
        ASSERT_TRUE(host_.waitForStarted(kzmtest::scaledMs(5000)));
        ASSERT_TRUE(waitUntil([this] { return saw("READY"); }));
    }
    void send(const std::string& line) { host_.write((line + "\n").c_str()); }
    bool saw(const std::string& text) const { return out_.find(text) != std::string::npos; }

    QProcess host_;
    std::string out_;
};

TEST_F(NetWinDemoTest, TheLogWindowFollowsALoggedInClient) {
    copyDemo("netwin.zqd");
    suInstallNetwork();
    nwInstallNetForm();
    MainForm& m = start();
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_GE(UserList.items.size(), 2u);
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword(kPassword);

    const int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    RecordRec record;
    ASSERT_EQ(bbRunActionLine(bbBuildActionLine("share", {std::to_string(port), "", "", ""}), record, nullptr, 0),
              "1");
    ASSERT_EQ(netMode(), kNetServer);
    startHost();
    send("texts " + std::string(KZM_TEXTS_FILE));
    send("label " + netWindowHooks().buildLabel());
    send("security " + home_.filePath("hostpins").toStdString());
    send("connect 127.0.0.1\t" + std::to_string(port) + "\tUser 1\t" + kPassword);
    ASSERT_TRUE(waitUntil([this] { return saw("CONNECTED") || saw("CONNECT_FAILED"); })) << out_;
    ASSERT_TRUE(saw("CONNECTED\n")) << out_;
    ASSERT_TRUE(waitUntil([] { return !NetState.clients.empty() && NetState.clients[0].userIndex >= 0; }));

    // File > Database log... opens the network window.
    m.mnuDBOpt.Item(2).trigger();
    NetForm* f = nwNetFormIfMade();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    QApplication::processEvents();

    // The log shows the connection's "net" lines; no row holds the password.
    const GridStore& log = f->logList.Model();
    ASSERT_GT(log.DataRows(), 1);
    int netRows = 0;
    for (const NetLogRow& row : netLogRows()) {
        if (row.type == "net") ++netRows;
        EXPECT_EQ(row.desc.find(kPassword), std::string::npos) << row.desc;
    }
    EXPECT_GE(netRows, 2);
    EXPECT_NE(std::find_if(netLogRows().begin(), netLogRows().end(),
                           [](const NetLogRow& r) { return r.type == "net" && r.desc.find(" signs in as ") != std::string::npos; }),
              netLogRows().end());

    // The Clients tab lists the host's user; its count grows with each
    // message the host sends.
    f->TabStrip1.SetSelectedKey("clist");
    ASSERT_TRUE(f->ClientsFrame.isVisible());
    ASSERT_EQ(f->CList.ItemCount(), 1);
    ListItem client = f->CList.ItemAt(1);
    EXPECT_EQ(client.Key(), "clie" + std::to_string(NetState.clients[0].clientId));
    EXPECT_EQ(client.Text(), "User 1");
    const int before = std::stoi(client.SubItem(4));
    EXPECT_GE(before, 1);
    send("send TIME\t");
    send("send TIME\t");
    ASSERT_TRUE(waitUntil([&] { return std::stoi(f->CList.ItemAt(1).SubItem(4)) >= before + 2; }))
        << f->CList.ItemAt(1).SubItem(4);
    EXPECT_FALSE(f->CList.ItemAt(1).SubItem(3).empty());

    // Two selected rows of the log copy as two lines.
    f->TabStrip1.SetSelectedKey("log");
    QApplication::processEvents();
    const QRect first = f->logList.CellRect(log.RowIndexOfNumber(1), kNetColTime);
    const QRect second = f->logList.CellRect(log.RowIndexOfNumber(2), kNetColTime);
    ASSERT_FALSE(first.isEmpty());
    QTest::mouseClick(f->logList.viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseClick(f->logList.viewport(), Qt::LeftButton, Qt::ShiftModifier, second.center());
    QTest::mouseClick(&f->CopyButt, Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), 2) << copied.toStdString();
    EXPECT_TRUE(copied.startsWith(QLatin1Char('>')));
    EXPECT_FALSE(copied.contains(QString::fromLatin1(kPassword)));

    // The activity tab shows the login.
    f->TabStrip1.SetSelectedKey("alog");
    EXPECT_NE(f->ALogText.Text().find(txtGet(6220, 2)), std::string::npos) << f->ALogText.Text();
    EXPECT_NE(f->ALogText.Text().find("User 1"), std::string::npos);

    // Closing hides it; reopening shows the same rows.
    const int32_t rows = log.DataRows();
    const std::string top = log.CellText(1, kNetColDesc);
    f->TabStrip1.SetSelectedKey("log");
    QTest::mouseClick(&f->CancelButt, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    m.mnuDBOpt.Item(2).trigger();
    EXPECT_EQ(nwNetFormIfMade(), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_GE(log.DataRows(), rows);
    if (log.DataRows() == rows) {
        EXPECT_EQ(log.CellText(1, kNetColDesc), top);
    }
}

}  // namespace
