// The real main window and a kzm-nethost process over 127.0.0.1. As the
// server: the window shares a copy of the demo database, the host logs in
// as "User 1", the caption and the File menu show the client; stopping the
// share asks, and after Yes the client hears "CLOS" and loses its
// connection. As the client: the host shares a demo copy, the window
// connects through its login dialog and shows the shared folders.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <functional>
#include <optional>
#include <source_location>
#include <string>

#include "freeport.h"
#include "actions/actionline.h"
#include "core/counted.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/dbclose.h"
#include "mainwin/mainform.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/userpass.h"
#include "forms/formglobals.h"
#include "forms/showrecord.h"
#include "grids/gridview.h"
#include "persist/access.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/openfront.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "records/services.h"
#include "records/recadd.h"
#include "ui/timers.h"
#include "startup/login.h"
#include "startup/netinstall.h"
#include "ui_harness.h"
#include "dialogs/options.h"
#include "wizards/netpages.h"
#include "wizards/wizform.h"
#include "demowin_fixture.h"
#include "fake_services.h"
#include "loopwait.h"
#include "netclock.h"
#include "testtime.h"

namespace {

using kzmtest::freeShareValue;

// Lets both processes work until done() holds, within seconds scaled to
// the machine (testtime.h); the time taken is noted under the call's line.
bool waitUntil(const std::function<bool()>& done, int seconds = 20,
               const std::source_location& at = std::source_location::current()) {
    return kzmtest::waitLooping(kzmtest::waitName(at), done, seconds * 1000);
}

// A left click on row number row of grid, in its first shown column.
void clickRow(Grid& grid, int32_t row) {
    const int32_t index = grid.Model().RowIndexOfNumber(row);
    for (int col = 1; col <= grid.Model().Cols(); ++col)
        if (const QRect r = grid.CellRect(index, col); !r.isEmpty()) {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "row " << row << " is not in view";
}

// The id of the element named name on record's form (0: none).
int32_t elementIdNamed(const RecordRec& record, const std::string& name) {
    const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(record.formId))];
    for (int16_t k = 0; k < form.elementCount; ++k)
        if (form.elements[static_cast<size_t>(k)].name == name) return form.elements[static_cast<size_t>(k)].id;
    return 0;
}

// The shown text box of the main window that holds text (nullptr: none).
TextBox* shownTextBoxHolding(const std::string& text) {
    MainForm& m = mwMainForm();
    for (int i = 0; i < 200; ++i)
        if (TextBox* box = m.SomeText.find(i); box && box->isVisible() && box->Text() == text) return box;
    return nullptr;
}

// Whether a cell of grid's row number row shows want.
bool rowShows(Grid& grid, int32_t row, const std::string& want) {
    for (int col = 1; col <= grid.Model().Cols(); ++col)
        if (grid.Model().CellText(row, col) == want) return true;
    return false;
}


class NetDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        if (host_.state() != QProcess::NotRunning) {
            host_.write("quit\n");
            if (!host_.waitForFinished(kzmtest::scaledMs(5000))) host_.kill();
        }
        if (netMode() == kNetServer) netStopShare();
        kzmtest::DemoWindowTest::TearDown();
    }
    // Starts kzm-nethost; its output gathers in out_.
    void startHost() {
        QObject::connect(&host_, &QProcess::readyReadStandardOutput,
                         [this] { out_ += host_.readAllStandardOutput().toStdString(); });
        host_.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
        ASSERT_TRUE(host_.waitForStarted(kzmtest::scaledMs(5000)));
        ASSERT_TRUE(waitUntil([this] { return saw("READY"); }));
    }
    void send(const std::string& line) { host_.write((line + "\n").c_str()); }
    // Starts the host, loads its texts and gives it this program's label.
    void startPeer() {
        startHost();
        send("texts " + std::string(KZM_TEXTS_FILE));
        send("label " + netWindowHooks().buildLabel());
        send("security " + home_.filePath("hostpins").toStdString());
    }
    bool saw(const std::string& text) const { return out_.find(text) != std::string::npos; }

    // The host shares its open database on port, or on another free port
    // (port changes to it) when another process took that one since it was
    // found free.
    void hostShareOn(int32_t& port) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const size_t from = out_.size();
            send("share " + std::to_string(port));
            ASSERT_TRUE(waitUntil([&] {
                return out_.find("SHARED\n", from) != std::string::npos ||
                       out_.find("SHARE_FAILED\n", from) != std::string::npos;
            })) << out_;
            if (out_.find("SHARED\n", from) != std::string::npos) return;
            port = freeShareValue();
        }
        FAIL() << "the host found no port to share on: " << out_;
    }
    // The host opens a demo copy (logged in as "Admin"), gives "User 1" the
    // password "pw-one" and shares it on port (see hostShareOn). This
    // process is then the client: its reply waits get the machine's time
    // scale, as the host's do.
    void hostShares(int32_t& port) {
        const QString served = home_.copyDemo("netserved.zqd");
        ASSERT_FALSE(served.isEmpty());
        startPeer();
        send("open " + served.toStdString() + "\tAdmin\t");
        ASSERT_TRUE(waitUntil([this] { return saw("OPENED") || saw("OPEN_FAILED"); })) << out_;
        ASSERT_TRUE(saw("OPENED\n")) << out_;
        send("passwd User 1\tpw-one");
        hostShareOn(port);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(saw("PASSWD\n")) << out_;
        clientClock_.emplace();
    }
    // The host shares (hostShares); the main window connects as "User 1".
    void connectToSharingHost(int32_t& port) {
        hostShares(port);
        if (HasFatalFailure()) return;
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
        ASSERT_FALSE(NoDatabaseOpen);
    }
    QProcess host_;
    std::string out_;
    std::optional<kzmtest::ScaledNetClock> clientClock_;
};

TEST_F(NetDemoTest, AClientLogsInAndStoppingTheShareClosesIt) {
    copyDemo("netdemo.zqd");
    // The model's reset put the network hooks back to their defaults.
    suInstallNetwork();
    MainForm& m = start();
    ASSERT_FALSE(NoDatabaseOpen);
    // The users get passwords in the copy.
    ASSERT_GE(UserList.items.size(), 2u);
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword("pw-one");

    int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    RecordRec record;
    EXPECT_EQ(bbRunActionLine(bbBuildActionLine("share", {std::to_string(port), "", "", ""}), record,
                              nullptr, 0),
              "1");
    ASSERT_EQ(netMode(), kNetServer);

    startHost();
    send("texts " + std::string(KZM_TEXTS_FILE));
    send("label " + netWindowHooks().buildLabel());
    send("security " + home_.filePath("hostpins").toStdString());
    send("connect 127.0.0.1\t" + std::to_string(port) + "\tUser 1\tpw-one");
    ASSERT_TRUE(waitUntil([this] { return saw("CONNECTED") || saw("CONNECT_FAILED"); })) << out_;
    EXPECT_TRUE(saw("CONNECTED\n")) << out_;
    ASSERT_TRUE(waitUntil([&m] {
        return m.windowTitle().toStdString().find(" - Server(1):") != std::string::npos;
    })) << m.windowTitle().toStdString();
    EXPECT_EQ(m.mnuFile2.Caption(4), txtGet(1850, 1));
    EXPECT_TRUE(m.mnuFile2.Item(4).isEnabled());
    EXPECT_EQ(UserList.items[1].loggedIn, -1);

    kzmtest::FakeMessageBox box;
    box.expect(glMsgCount(txtGet(1850, 3), 1), 6);
    m.mnuFile2.Item(4).trigger();
    box.verifyAllConsumed();
    EXPECT_EQ(netMode(), kNetLocal);
    ASSERT_TRUE(waitUntil([this] { return saw("EVENT 202 "); })) << out_;
    EXPECT_TRUE(saw("EVENT 300 0 CLOSClosing")) << out_;
    EXPECT_TRUE(saw("MSG " + txtGet(1851, 3))) << out_;
    EXPECT_EQ(m.mnuFile2.Caption(4), txtGet(1850, 0));
    EXPECT_EQ(m.windowTitle().toStdString().find("Server("), std::string::npos);
}

TEST_F(NetDemoTest, TheWindowConnectsToASharingHostThroughTheLoginDialog) {
    copyDemo("netclient.zqd");
    suInstallNetwork();
    start();
    ASSERT_FALSE(NoDatabaseOpen);
    int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    connectToSharingHost(port);
    EXPECT_EQ(neCurrentUser() ? neCurrentUser()->login : std::string(), "User 1");
    for (const char* folder : {"Clients", "Translators", "Orders"})
        EXPECT_TRUE(kzmtest::demoFolderNode(folder)) << folder;
    // The head the client read holds no password hash.
    for (const UserRec& u : UserList.items) EXPECT_EQ(u.password, "") << u.login;
}


// A login the server refuses (here the host's own user, "Admin") is told
// before the login dialog asks again; the user picked there logs in.
TEST_F(NetDemoTest, ARefusedLoginIsToldBeforeTheLoginDialogAsksAgain) {
    copyDemo("netrefused.zqd");
    suInstallNetwork();
    start();
    int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    hostShares(port);
    kzmtest::ScriptedModals modals;
    modals.expectMessage(glMsgArg(txtGet(7210, 0), "Admin"), vbOK);
    modals.expect("LoginForm", [](QWidget& w) {
        auto& f = static_cast<LoginForm&>(w);
        f.UserCombo.SetText("User 1");
        f.PassText.SetText("pw-one");
        f.OkButt.Press();
    });
    neOpenDB(QString::fromStdString("127.0.0.1::" + std::to_string(port)), 0, "Admin", "");
    modals.verifyAllConsumed();
    ASSERT_EQ(netMode(), kNetClient) << out_;
    EXPECT_EQ(neCurrentUser() ? neCurrentUser()->login : std::string(), "User 1");
}

TEST_F(NetDemoTest, AClientOpensASharedFolderAndSeesItsRecords) {
    copyDemo("netclientfolder.zqd");
    suInstallNetwork();
    MainForm& m = start();
    ASSERT_FALSE(NoDatabaseOpen);
    int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    connectToSharingHost(port);
    const TreeNode clients = kzmtest::demoFolderNode("Clients");
    ASSERT_TRUE(clients);
    ASSERT_TRUE(openFolder("Clients"));
    // The click opens the folder some animation ticks later.
    ASSERT_TRUE(waitUntil([] { uiTimersAdvance(50); return RootNow.name == "Clients"; }, 5)) << RootNow.name << " " << RootNow.id;
    EXPECT_GT(RootNow.recordCount, 0);
    EXPECT_GT(m.MainGrid.Model().DataRows(), 0);
}


// Working on a shared database as a client: the host's lock shows that
// record read-only, and a record added from the Add menu is made by the
// server for "User 1" and listed on the client.
TEST_F(NetDemoTest, AClientSeesTheHostsLockAndAddsARecord) {
    copyDemo("netclientwork.zqd");
    suInstallNetwork();
    MainForm& m = start();
    ASSERT_FALSE(NoDatabaseOpen);
    int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    connectToSharingHost(port);
    ASSERT_TRUE(openFolder("Clients"));
    // The click opens the folder some animation ticks later.
    ASSERT_TRUE(waitUntil([] { uiTimersAdvance(50); return RootNow.name == "Clients"; }, 5));
    const int32_t rows = m.MainGrid.Model().DataRows();
    ASSERT_GE(rows, 2);

    // The host locks the second record: the client shows it read-only, in
    // red.
    clickRow(m.MainGrid, 2);
    const int32_t second = RecordNow.id;
    ASSERT_GT(second, 0);
    send("lock " + std::to_string(second));
    ASSERT_TRUE(waitUntil([&] { return neRecordLockUser(second) > 0; })) << out_;
    uiTimersAdvance(10);
    EXPECT_EQ(adRecordAccessById(second, 0, CurrentUserIndex), kAccessRead);
    EXPECT_TRUE(m.RecInfoLab.isVisible());
    EXPECT_EQ(m.RecInfoLab.ForeColor(), kAccessRed);

    // A record added from the Add menu: the server makes it with "User 1"
    // as its creator (the owner field names the user only when its group
    // has "owner" set), and its row appears on the client.
    const std::string formName = FormsTable[static_cast<size_t>(frFormIndex(RecordNow.formId))].name;
    QAction* add = nullptr;
    for (int i = 0; i < 64 && !add; ++i)
        if (m.mnuAddRec2.Exists(i) && m.mnuAddRec2.Caption(i) == formName) add = &m.mnuAddRec2.Item(i);
    ASSERT_NE(add, nullptr) << formName;
    add->trigger();
    ASSERT_GT(ServerNewRecord.id, 0) << out_;
    EXPECT_TRUE(waitUntil([&] { return m.MainGrid.Model().DataRows() == rows + 1; })) << out_;
    RecordRec made;
    neLoadAdRec(ServerNewRecord.id, made, true, true);
    EXPECT_EQ(adGetData(made, -251), std::to_string(neCurrentUser()->id));
}

// The whole path of a client at work: its edit of a record reaches the
// host's file, the host's change of another record shows in the client's
// grid and record view, the host's lock shows read-only in red with the
// host's user, and a record added from the Add menu is made by the server
// for "User 1" and listed.
TEST_F(NetDemoTest, AClientEditsSeesTheHostsChangeAndLockAndAdds) {
    copyDemo("netclientedit.zqd");
    MainForm& m = start();
    ASSERT_FALSE(NoDatabaseOpen);
    int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    connectToSharingHost(port);
    ASSERT_TRUE(openFolder("Clients"));
    ASSERT_TRUE(waitUntil([] { uiTimersAdvance(50); return RootNow.name == "Clients"; }, 5));
    const int32_t rows = m.MainGrid.Model().DataRows();
    ASSERT_GE(rows, 2);

    // The client types a new contact person into the first record and a
    // click on the form background saves it.
    clickRow(m.MainGrid, 1);
    const int32_t first = RecordNow.id;
    ASSERT_GT(first, 0);
    const int32_t contact = elementIdNamed(RecordNow, "Contact person");
    ASSERT_GT(contact, 0);
    const std::string before = adGetData(RecordNow, contact);
    TextBox* box = shownTextBoxHolding(before);
    ASSERT_NE(box, nullptr) << before;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "Ines Brandt");
    emit m.BackPic.Click();
    uiTimersAdvance(10);
    ASSERT_TRUE(waitUntil([this] { return saw("DBCHrec_changed?" ); })) << out_;
    EXPECT_FALSE(saw("refused")) << out_;
    size_t from = out_.size();
    send("get " + std::to_string(first) + "\t" + std::to_string(contact));
    ASSERT_TRUE(waitUntil([&] { return out_.find("VALUE ", from) != std::string::npos; })) << out_;
    EXPECT_NE(out_.find("VALUE Ines Brandt\n", from), std::string::npos) << out_;

    // The host changes the second record: the client's grid row and its
    // record view show the new value.
    clickRow(m.MainGrid, 2);
    const int32_t second = RecordNow.id;
    ASSERT_GT(second, 0);
    ASSERT_NE(second, first);
    send("lock " + std::to_string(second));
    send("set " + std::to_string(second) + "\t" + std::to_string(contact) + "\tTom Host");
    EXPECT_TRUE(waitUntil([&] {
        uiTimersAdvance(10);
        return rowShows(m.MainGrid, 2, "Tom Host");
    })) << out_;
    EXPECT_EQ(adGetData(RecordNow, contact), "Tom Host");
    EXPECT_NE(shownTextBoxHolding("Tom Host"), nullptr);

    // The host holds the second record: read-only in red, with its user.
    send("lock " + std::to_string(second));
    ASSERT_TRUE(waitUntil([&] { return neRecordLockUser(second) > 0; })) << out_;
    uiTimersAdvance(10);
    EXPECT_EQ(adRecordAccessById(second, 0, CurrentUserIndex), kAccessRead);
    EXPECT_TRUE(m.RecInfoLab.isVisible());
    EXPECT_EQ(m.RecInfoLab.ForeColor(), kAccessRed);
    EXPECT_EQ(m.RecInfoLab.Caption(), txtGet(92, 3) + " Admin");

    // A record added from the Add menu is made by the server for "User 1".
    const std::string formName = FormsTable[static_cast<size_t>(frFormIndex(RecordNow.formId))].name;
    QAction* add = nullptr;
    for (int i = 0; i < 64 && !add; ++i)
        if (m.mnuAddRec2.Exists(i) && m.mnuAddRec2.Caption(i) == formName) add = &m.mnuAddRec2.Item(i);
    ASSERT_NE(add, nullptr) << formName;
    add->trigger();
    ASSERT_GT(ServerNewRecord.id, 0) << out_;
    EXPECT_TRUE(waitUntil([&] { return m.MainGrid.Model().DataRows() == rows + 1; })) << out_;
    from = out_.size();
    send("get " + std::to_string(ServerNewRecord.id) + "\t-251");
    ASSERT_TRUE(waitUntil([&] { return out_.find("VALUE ", from) != std::string::npos; })) << out_;
    EXPECT_NE(out_.find("VALUE " + std::to_string(neCurrentUser()->id) + "\n", from), std::string::npos) << out_;
}

}  // namespace

// The File menu's wizards: "Share the database" shares the open copy on the
// port chosen on its page; "Connect to a shared database" connects to a
// host that shares another copy, with the address, port, login and password
// typed on its page.
TEST_F(NetDemoTest, TheFileMenuWizardsShareAndConnect) {
    copyDemo("netwizshare.zqd");
    suInstallNetwork();
    MainForm& m = start();
    ASSERT_FALSE(NoDatabaseOpen);
    const int32_t sharePort = freeShareValue();
    ASSERT_NE(sharePort, 0);
    {
        kzmtest::ScriptedModals modals;
        modals.expect(kWizardObjectName, [sharePort](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            auto& p = *static_cast<NetServerPage*>(f.Page());
            p.netSCheck[0].SetValue(0);
            p.netSPort.SetText(std::to_string(sharePort));
            f.NextButt.Press();  // Finish is on the second step
            f.FinButt.Press();
        });
        ASSERT_TRUE(m.mnuFile2.Item(4).isEnabled());
        m.mnuFile2.Item(4).trigger();
        modals.verifyAllConsumed();
    }
    EXPECT_EQ(netMode(), kNetServer);
    netStopShare();
    ASSERT_TRUE(waitUntil([] { return netMode() == kNetLocal; }));

    const QString served = home_.copyDemo("netwizserved.zqd");
    ASSERT_FALSE(served.isEmpty());
    int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    startPeer();
    send("open " + served.toStdString() + "\tAdmin\t");
    ASSERT_TRUE(waitUntil([this] { return saw("OPENED") || saw("OPEN_FAILED"); })) << out_;
    send("passwd User 1\tpw-one");
    hostShareOn(port);
    if (HasFatalFailure()) return;
    clientClock_.emplace();
    {
        kzmtest::ScriptedModals modals;
        modals.expect(kWizardObjectName, [port](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            auto& p = *static_cast<NetClientPage*>(f.Page());
            p.netCCombo[0].SetText("127.0.0.1");
            p.netCCombo[1].SetText(std::to_string(port));
            p.NetCText[1].SetText("User 1");
            p.NetCText[0].SetText("pw-one");
            f.FinButt.Press();
            if (f.isVisible()) f.CancelButt.Press();
        });
        ASSERT_TRUE(m.mnuFile2.Item(2).isEnabled());
        m.mnuFile2.Item(2).trigger();
        modals.verifyAllConsumed();
    }
    EXPECT_EQ(netMode(), kNetClient) << out_;
    EXPECT_EQ(neCurrentUser() ? neCurrentUser()->login : std::string(), "User 1");
    EXPECT_EQ(ProgramOptions.files[0], "127.0.0.1::" + std::to_string(port));
}
