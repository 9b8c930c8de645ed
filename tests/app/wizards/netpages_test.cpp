// The network wizards through the launcher and their real widgets: the
// recent servers, the client page's Finish failing and succeeding, a link
// parameter that presses Finish at once, the link file written and read
// back, and the server page with and without a monitor program (the
// monitor's arguments and standard input recorded by a fake program), its
// second step (where the share listens, the user names before login, the
// users without a password) read from and written to the head's options.
#include <QApplication>
#include <QLineEdit>
#include <optional>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/launchers.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/model.h"
#include "testpaths.h"
#include "ui/dialogs.h"
#include "ui_harness.h"
#include "wizards/install.h"
#include "wizards/netpages.h"
#include "wizards/wizform.h"

namespace {

std::vector<std::string> servers() {
    std::vector<std::string> out;
    for (int i = 0; i < ProgramOptions.netIpn; ++i) out.push_back(ProgramOptions.netIp[static_cast<size_t>(i)]);
    return out;
}

void setServers(const std::vector<std::string>& list) {
    ProgramOptions.netIp = {};
    for (size_t i = 0; i < list.size(); ++i) ProgramOptions.netIp[i] = list[i];
    ProgramOptions.netIpn = static_cast<int16_t>(list.size());
}

class NetWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        savedOptions = ProgramOptions;
        savedProps = Head.props;
        ActivateMainFlag = false;
        wzInstallWizards();
        WizardNetHooks& h = wzNetHooks();
        h.connect = [this](const std::string& host, int32_t port, const std::string& login,
                           const std::string& password) {
            calls.push_back(host + " " + std::to_string(port) + " " + login + " " + password);
            if (auto* f = wzSharedForm()) {
                EXPECT_FALSE(f->FinButt.isEnabled());
                EXPECT_TRUE(client(*f).NetCLogLab.isVisible());
            }
            return connectAnswer;
        };
        h.addRecentFile = [this](const std::string& entry) { recent.push_back(entry); };
        h.share = [this](int32_t port) {
            calls.push_back("share " + std::to_string(port));
            return shareAnswer;
        };
        h.loggedInLogin = [this] { return loggedIn; };
        h.backupCopy = [this] { calls.push_back("backup"); };
        h.resetClients = [this] { calls.push_back("clients 0"); };
        h.computerIps = [] { return std::string("  10.0.0.2|192.168.1.4  "); };
        h.serverFingerprint = [this] { return fingerprint; };
        h.keptSharePassword = [this] { return keptShare; };
        h.keepSharePassword = [this](const std::string& password) {
            keptShares.push_back(password);
            return keepShareAnswer;
        };
        h.newSharePassword = [] { return std::string("k7mwq2xr9pdt4hvn"); };
        h.keepServerPassword = [this](const std::string& host, int32_t port, const std::string& password) {
            calls.push_back("keep " + host + ":" + std::to_string(port) + " " + password);
            return true;
        };
        h.monitorProgram = [] { return QStringLiteral("/nonexistent/monitor"); };
        h.closeDatabase = [this] { calls.push_back("close"); };
        h.endProgram = [this] { calls.push_back("end"); };
    }
    void TearDown() override {
        modals.verifyAllConsumed();
        box.verifyAllConsumed();
        wzUnloadForms();
        wzNetHooksReset();
        dialogTargetsReset();
        ProgramOptions = savedOptions;
        Head.props = savedProps;
        ActivateMainFlag = false;
    }
    static NetClientPage& client(WizardForm& f) { return *static_cast<NetClientPage*>(f.Page()); }
    static NetServerPage& server(WizardForm& f) { return *static_cast<NetServerPage*>(f.Page()); }

    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
    ProgramOptionsRec savedOptions;
    std::string savedProps;
    bool connectAnswer = true;
    bool shareAnswer = true;
    std::string loggedIn;
    std::string fingerprint;
    std::optional<std::string> keptShare;
    std::vector<std::string> keptShares;
    bool keepShareAnswer = true;
    std::vector<std::string> calls;
    std::vector<std::string> recent;
};

// The recent servers: the host goes to the front once, the oldest drops
// off a full list.
TEST(RecentServers, TheHostGoesToTheFrontWithoutADuplicate) {
    const ProgramOptionsRec saved = ProgramOptions;
    std::vector<std::string> full;
    for (int i = 0; i < kNetAddressCount; ++i) full.push_back("s" + std::to_string(i));
    std::vector<std::string> fullNew = {"x"};
    fullNew.insert(fullNew.end(), full.begin(), full.end() - 1);
    std::vector<std::string> fullLast = {"s9"};
    fullLast.insert(fullLast.end(), full.begin(), full.end() - 1);
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::string host;
        std::vector<std::string> after;
    };
    for (const Case& c : std::vector<Case>{
             {"in slot 3", {"a", "b", "c", "d", "e"}, "d", {"d", "a", "b", "c", "e"}},
             {"new", {"a", "b"}, "x", {"x", "a", "b"}},
             {"empty list", {}, "x", {"x"}},
             {"full list", full, "x", fullNew},
             {"full list, the last one again", full, "s9", fullLast},
             {"already first", {"a", "b"}, "a", {"a", "b"}},
         }) {
        SCOPED_TRACE(c.name);
        setServers(c.before);
        wzPushRecentServer(c.host);
        EXPECT_EQ(servers(), c.after);
    }
    ProgramOptions = saved;
}

TEST(NetLink, TheLineReadsBackAndAPortThatIsNoNumberIsTheDefault) {
    EXPECT_EQ(wzNetLinkLine("db.example", 6421), "network|db.example|6421\r\n");
    struct Case {
        const char* param;
        bool ok;
        std::string host;
        int32_t port;
    };
    for (const Case& c : {Case{"network|db.example|6421", true, "db.example", 6421},
                          // The whole line, as written: its line end is no part of the port.
                          Case{"network|db.example|6421\r\n", true, "db.example", 6421},
                          Case{"network|10.0.0.9|abc", true, "10.0.0.9", 6420},
                          Case{"network|10.0.0.9|0|more", true, "10.0.0.9", 6420},
                          Case{"network|10.0.0.9", false, "", 0}, Case{"", false, "", 0}}) {
        SCOPED_TRACE(c.param);
        std::string host;
        int32_t port = 0;
        EXPECT_EQ(wzParseNetLink(c.param, host, port), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
}

// A port box's text is a port only as digits from 1 to 65535: letters, a
// sign, a fraction or a number out of range are refused, not read as far as
// they go ("6420127.0.0.1User 1" once became a port).
TEST_F(NetWizardTest, APortIsDigitsFromOneTo65535) {
    struct Case {
        const char* box;
        std::optional<int32_t> value;
    };
    for (const Case& c : {Case{"6420", 6420}, Case{" 6421 ", 6421}, Case{"1", 1}, Case{"65535", 65535},
                          Case{"00080", 80}, Case{"", std::nullopt}, Case{"0", std::nullopt},
                          Case{"65536", std::nullopt}, Case{"99999", std::nullopt},
                          Case{"6420127.0.0.1User 1", std::nullopt}, Case{"64a20", std::nullopt},
                          Case{"6420.5", std::nullopt}, Case{"-6420", std::nullopt}, Case{"+6420", std::nullopt},
                          Case{"&H1A", std::nullopt}, Case{"1e3", std::nullopt}, Case{"123456", std::nullopt}}) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(wzPortValue(c.box), c.value);
        EXPECT_EQ(wzTcpPortText(c.box).empty(), !c.value.has_value());
    }
    // The address is asked for before the port.
    EXPECT_EQ(wzConnectRefusal("", "6420"), txtGet(7273, 0));
    EXPECT_EQ(wzConnectRefusal("   ", "abc"), txtGet(7273, 0));
    EXPECT_EQ(wzConnectRefusal("127.0.0.1", "6420127.0.0.1User 1"), txtGet(7273, 1));
    EXPECT_EQ(wzConnectRefusal("db.example", " 6420"), "");
}

// Finish with no address or a port that is no port tries nothing: the
// user is told, the wizard stays open, and the connection is made once
// both are mended. The port box takes no letters as they are typed.
TEST_F(NetWizardTest, FinishAsksForTheAddressAndARealPort) {
    ProgramOptions.netUser.clear();
    modals.expect(kWizardObjectName, [this](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        NetClientPage& p = client(f);
        p.netCCombo[1].lineEdit()->clear();
        QTest::keyClicks(p.netCCombo[1].lineEdit(), "64a2b0");
        EXPECT_EQ(p.netCCombo[1].Text(), "6420");
        p.netCCombo[0].SetText("");
        box.expect(txtGet(7273, 0), vbOK);
        f.FinButt.Press();
        EXPECT_TRUE(f.isVisible());
        p.netCCombo[0].SetText("127.0.0.1");
        p.netCCombo[1].SetText("70000");
        box.expect(txtGet(7273, 1), vbOK);
        f.FinButt.Press();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(calls.empty());
        p.netCCombo[1].SetText("6421");
        f.FinButt.Press();
    });
    EXPECT_TRUE(suShowWizard(kNetClientWizard, "", ""));
    EXPECT_EQ(calls, (std::vector<std::string>{"127.0.0.1 6421  "}));
}

// A database shared for the first time gets a share password of its own,
// shown on the second step and kept before the share starts; a kept one is
// shown and used as it is; one that cannot be kept is said to leave the
// built-in password in use, and the share still starts.
TEST_F(NetWizardTest, TheShareGetsAPasswordOfItsOwn) {
    struct Case {
        const char* name;
        std::optional<std::string> kept;
        bool keepWorks;
        std::string shown;
        std::vector<std::string> keptAfter;
    };
    const Case cases[] = {
        {"new", std::nullopt, true, "k7mwq2xr9pdt4hvn", {"k7mwq2xr9pdt4hvn"}},
        {"kept", std::string("mine-already"), true, "mine-already", {}},
        {"cannot be kept", std::nullopt, false, "k7mwq2xr9pdt4hvn", {"k7mwq2xr9pdt4hvn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keptShare = c.kept;
        keepShareAnswer = c.keepWorks;
        keptShares.clear();
        calls.clear();
        modals.expect(kWizardObjectName, [&](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            NetServerPage& p = server(f);
            p.netSCheck[0].SetValue(0);
            f.NextButt.Press();
            EXPECT_TRUE(p.netSPassLab.isVisible());
            EXPECT_EQ(p.netSPassLab.Caption(), glMsgArg(txtGet(7275, 0), c.shown));
            if (!c.keepWorks) box.expect(txtGet(7275, 1), vbOK);
            f.FinButt.Press();
        });
        EXPECT_TRUE(suShowWizard(kNetServerWizard, "", ""));
        EXPECT_EQ(keptShares, c.keptAfter);
        EXPECT_EQ(calls, (std::vector<std::string>{"clients 0", "share 6420"}));
    }
}

// A share password typed in the connect wizard is kept for that server
// before the connection is tried; an empty box keeps nothing.
TEST_F(NetWizardTest, TheClientKeepsTheSharePasswordTyped) {
    ProgramOptions.netUser.clear();
    for (const std::string share : {"k7mwq2xr9pdt4hvn", ""}) {
        SCOPED_TRACE(share);
        calls.clear();
        modals.expect(kWizardObjectName, [&](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            NetClientPage& p = client(f);
            EXPECT_EQ(p.NetCText[2].Text(), "");
            p.netCCombo[0].SetText("db.example");
            p.netCCombo[1].SetText("6421");
            p.NetCText[2].SetText(share);
            f.FinButt.Press();
        });
        EXPECT_TRUE(suShowWizard(kNetClientWizard, "", ""));
        std::vector<std::string> want;
        if (!share.empty()) want.push_back("keep db.example:6421 " + share);
        want.push_back("db.example 6421  ");
        EXPECT_EQ(calls, want);
    }
}

// Set-up shows the login and the servers; a failed connection keeps the
// window open with Finish enabled again; a successful one records the
// server and the recent file and hides the window.
TEST_F(NetWizardTest, TheClientConnectsAndRemembersTheServer) {
    setServers({"old.example", "b.example"});
    ProgramOptions.netUser = "anna";
    modals.expect(kWizardObjectName, [this](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        NetClientPage& p = client(f);
        EXPECT_EQ(p.NetCText[1].Text(), "anna");
        EXPECT_EQ(p.netCCombo[0].Text(), "old.example");
        EXPECT_EQ(p.netCCombo[0].ListCount(), 2);
        EXPECT_EQ(p.netCCombo[1].Text(), "6420");
        EXPECT_FALSE(p.NetCLogLab.isVisible());
        EXPECT_FALSE(f.FinishOnActivate);
        p.netCCombo[0].SetText("b.example");
        p.netCCombo[1].SetText("6422");
        p.NetCText[1].SetText("bob");
        p.NetCText[0].SetText("secret");
        connectAnswer = false;
        f.FinButt.Press();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.FinButt.isEnabled());
        EXPECT_FALSE(p.NetCLogLab.isVisible());
        EXPECT_TRUE(recent.empty());
        EXPECT_FALSE(ActivateMainFlag);
        connectAnswer = true;
        f.FinButt.Press();
    });
    EXPECT_TRUE(suShowWizard(kNetClientWizard, "", ""));
    EXPECT_EQ(calls, (std::vector<std::string>{"b.example 6422 bob secret", "b.example 6422 bob secret"}));
    EXPECT_EQ(recent, (std::vector<std::string>{"b.example::6422"}));
    EXPECT_EQ(servers(), (std::vector<std::string>{"b.example", "old.example"}));
    EXPECT_EQ(ProgramOptions.netUser, "bob");
    EXPECT_TRUE(ActivateMainFlag);
}

// A name the server refused and changed in the login dialog: the next
// opening offers the user who logged in, not the refused name.
TEST_F(NetWizardTest, TheNextOpeningOffersTheUserWhoLoggedIn) {
    setServers({"s.example"});
    ProgramOptions.netUser.clear();
    loggedIn = "User 1";
    modals.expect(kWizardObjectName, [this](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        client(f).NetCText[1].SetText("Nobody");
        f.FinButt.Press();
    });
    EXPECT_TRUE(suShowWizard(kNetClientWizard, "", ""));
    EXPECT_EQ(ProgramOptions.netUser, "User 1");
    std::string offered;
    modals.expect(kWizardObjectName, [&offered](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        offered = client(f).NetCText[1].Text();
        f.CancelButt.Press();
    });
    EXPECT_FALSE(suShowWizard(kNetClientWizard, "", ""));
    EXPECT_EQ(offered, "User 1");
}

// The port boxes say which TCP port their value gives (the value goes into
// the socket address unswapped), following what the user chooses or types.
TEST_F(NetWizardTest, ThePortBoxesShowTheTcpPortUsed) {
    for (const auto& [box, tcp] : {std::pair<const char*, const char*>{"6420", "5145"},
                                   {"6421", "5401"}, {"256", "1"}, {"x", ""}, {"70000", ""}}) {
        SCOPED_TRACE(box);
        EXPECT_EQ(wzTcpPortText(box), *tcp ? glMsgArg(txtGet(7811, 0), tcp) : std::string());
    }
    modals.expect(kWizardObjectName, [](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        NetClientPage& p = client(f);
        EXPECT_EQ(p.netCTcpLab.Caption(), wzTcpPortText("6420"));
        EXPECT_TRUE(p.netCTcpLab.isVisible());
        p.netCCombo[1].SetText("6421");
        EXPECT_EQ(p.netCTcpLab.Caption(), wzTcpPortText("6421"));
        // Any port, five digits, shows whole beside the drop button.
        p.netCCombo[1].SetText("65535");
        QLineEdit* edit = p.netCCombo[1].lineEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(QStringLiteral("65535")) + 6, edit->width());
        f.CancelButt.Press();
    });
    EXPECT_FALSE(suShowWizard(kNetClientWizard, "", ""));
    modals.expect(kWizardObjectName, [](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        NetServerPage& p = server(f);
        EXPECT_EQ(p.netSTcpLab.Caption(), wzTcpPortText("6420"));
        p.netSPort.SetListIndex(2);
        EXPECT_EQ(p.netSTcpLab.Caption(), wzTcpPortText("6422"));
        f.CancelButt.Press();
    });
    EXPECT_FALSE(suShowWizard(kNetServerWizard, "", ""));
}

// A share that fails (its reason told by the network layer) keeps the
// wizard open, so that another port can be chosen and Finish pressed again.
TEST_F(NetWizardTest, AFailedShareKeepsTheWizardOpen) {
    Head.props.clear();
    modals.expect(kWizardObjectName, [this](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        NetServerPage& p = server(f);
        f.NextButt.Press();
        shareAnswer = false;
        f.FinButt.Press();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.FinButt.isEnabled());
        f.BackButt.Press();
        p.netSPort.SetText("6423");
        f.NextButt.Press();
        shareAnswer = true;
        f.FinButt.Press();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(suShowWizard(kNetServerWizard, "", ""));
    EXPECT_EQ(calls, (std::vector<std::string>{"clients 0", "share 6420", "clients 0", "share 6423"}));
}

// The link file: written by the page's button, its first line handed back
// as the parameter presses Finish as soon as the window is active.
TEST_F(NetWizardTest, ALinkFileWrittenByThePageReopensItAndConnects) {
    ProgramOptions.netUser.clear();
    QTemporaryDir dir;
    const QString file = dir.filePath("Remote DB.zqd");
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        NetClientPage& p = client(f);
        p.netCCombo[0].SetText("10.1.2.3");
        p.netCCombo[1].SetText("6423");
        modals.expect(kSaveDialogObjectName, [&](QWidget& d) {
            auto& dlg = static_cast<QFileDialog&>(d);
            dlg.selectFile(file);
            static_cast<QDialog&>(dlg).accept();
        });
        box.expect(txtGet(1857, 3), vbOK);
        p.netSaveButt.Press();
        f.CancelButt.Press();
    });
    EXPECT_FALSE(suShowWizard(kNetClientWizard, "", ""));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(bytes.toStdString(), "network|10.1.2.3|6423\r\n");

    const std::string line = bytes.left(bytes.indexOf('\r')).toStdString();
    // Finish is pressed as the window becomes active: no one touches it.
    EXPECT_TRUE(suShowWizard(kNetClientWizard, line, ""));
    EXPECT_EQ(calls, (std::vector<std::string>{"10.1.2.3 6423  "}));
    EXPECT_EQ(recent, (std::vector<std::string>{"10.1.2.3::6423"}));
}

// Opened for the share password a server refused an opening: the server is
// filled in, nothing connects until the password is typed and Finish
// pressed, the typed password is kept for that server, and the login is the
// opening's: none for an opening from the recent files (the server's login
// window then asks, instead of a user name with an empty password being
// refused as wrong), the given one for an opening that named it.
TEST_F(NetWizardTest, OpenedForARefusedSharePasswordItWaitsForIt) {
    struct Case {
        const char* name;
        std::string login, password;  // the refused opening's
        std::string connected;        // the wizard's connection
    };
    const Case cases[] = {
        {"from the recent files", "", "", "10.1.2.3 6423  "},
        {"with a login", "Bo", "pw-bo", "10.1.2.3 6423 Bo pw-bo"},
    };
    ProgramOptions.netUser = "Ann";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        std::string userShown;
        modals.expect(kWizardObjectName, [&](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            NetClientPage& p = client(f);
            QApplication::processEvents();
            EXPECT_EQ(p.netCCombo[0].Text(), "10.1.2.3");
            EXPECT_EQ(p.netCCombo[1].Text(), "6423");
            userShown = p.NetCText[1].Text();
            EXPECT_TRUE(calls.empty()) << "connected before the password was typed";
            p.NetCText[2].SetText("NEWSHAREPASS");
            f.FinButt.Press();
        });
        wzAskSharePassword("10.1.2.3", 6423, c.login, c.password);
        EXPECT_EQ(userShown, c.login);
        EXPECT_EQ(calls, (std::vector<std::string>{"keep 10.1.2.3:6423 NEWSHAREPASS", c.connected}));
    }
    ProgramOptions.netUser.clear();
}

// Without a monitor program its box is hidden and cleared; the backup goes
// before the sharing; both keys are written.
TEST_F(NetWizardTest, TheServerBacksUpThenSharesWithoutAMonitor) {
    Head.props.clear();
    ParSet(Head.props, "net_backup", "1");
    ParSet(Head.props, "net_monitor", "1");
    modals.expect(kWizardObjectName, [](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        NetServerPage& p = server(f);
        EXPECT_EQ(p.netSCheck[0].Value(), 1);
        EXPECT_EQ(p.netSCheck[1].Value(), 0);
        EXPECT_FALSE(p.netSCheck[1].isVisible());
        EXPECT_EQ(p.netSIPsLab[1].Caption(), "10.0.0.2\r\n192.168.1.4");
        EXPECT_EQ(p.netSIPsLab[0].Caption(), txtGet(1862, 0));
        // No fingerprint to show: its lines are hidden.
        EXPECT_FALSE(p.NetSPrintLab[0].isVisible());
        EXPECT_FALSE(p.NetSPrintLab[1].isVisible());
        p.netSPort.SetText("6424");
        // Finish waits for the second step, who may connect.
        EXPECT_FALSE(f.FinButt.isEnabled());
        f.NextButt.Press();
        EXPECT_TRUE(p.NetSAccessFrame.isVisible());
        f.FinButt.Press();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(suShowWizard(kNetServerWizard, "", ""));
    EXPECT_EQ(calls, (std::vector<std::string>{"backup", "clients 0", "share 6424"}));
    EXPECT_EQ(ParGet(Head.props, "net_backup"), "1");
    EXPECT_EQ(ParGet(Head.props, "net_monitor"), "0");
}

// With a monitor program: No keeps the window; Yes closes the database and
// starts the monitor with four arguments, the password on its standard
// input only, then ends the program.
TEST_F(NetWizardTest, TheMonitorGetsThePasswordOnItsInputNotItsArguments) {
    QTemporaryDir dir;
    const QString program = dir.filePath("monitor");
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/args.tmp'\ncat > '%1/input.txt'\n"
                                    "mv '%1/args.tmp' '%1/args.txt'\n")
                         .arg(dir.path())
                         .toUtf8());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    wzNetHooks().monitorProgram = [program] { return program; };
    wzNetHooks().computerIps = [] { return std::string("10.0.0.2"); };
    Head.props.clear();
    // The logged-in administrator whose stored password the monitor gets.
    const auto savedUsers = UserList;
    const auto savedGroups = GroupList;
    const int32_t savedUser = CurrentUserIndex;
    const int32_t savedGroup = CurrentGroupIndex;
    GroupRec admins;
    admins.id = 1;
    admins.access = kAccessFull;
    GroupList.items = {admins};
    GroupList.count = 1;
    UserRec anna;
    anna.id = 1;
    anna.login = "anna";
    anna.password = "stored-hash";
    anna.groupId = 1;
    anna.groupIndex = 0;
    UserList.items = {anna};
    UserList.count = 1;
    CurrentUserIndex = 0;
    CurrentGroupIndex = 0;
    modals.expect(kWizardObjectName, [this](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        NetServerPage& p = server(f);
        EXPECT_TRUE(p.netSCheck[1].isVisible());
        EXPECT_EQ(p.netSCheck[1].Value(), 0);
        EXPECT_EQ(p.netSIPsLab[0].Caption(), txtGet(1862, 1));
        p.netSCheck[1].SetValue(1);
        f.NextButt.Press();
        box.expect("KZM_VN", vbNo);
        f.FinButt.Press();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(ParGet(Head.props, "net_monitor"), "1");
        box.expect("KZM_VN", vbYes);
        f.FinButt.Press();
    });
    EXPECT_TRUE(suShowWizard(kNetServerWizard, "", ""));
    UserList = savedUsers;
    GroupList = savedGroups;
    CurrentUserIndex = savedUser;
    CurrentGroupIndex = savedGroup;
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "end"}));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("args.txt")), 5000);
    QFile args(dir.filePath("args.txt"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // One line per argument; the database path is empty here.
    QStringList lines = QString::fromUtf8(args.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], QStringLiteral("6420"));
    EXPECT_EQ(lines[3], QStringLiteral("anna"));
    EXPECT_FALSE(lines.join('|').contains(QStringLiteral("stored-hash")));
    QFile input(dir.filePath("input.txt"));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    EXPECT_EQ(input.readAll(), QByteArray("stored-hash\n"));
}

// The server page shows the certificate's fingerprint under the
// addresses, as clients pin it, in two lines of groups of four.
TEST_F(NetWizardTest, TheServerPageShowsTheCertificateFingerprint) {
    fingerprint = "00112233445566778899aabbccddeeff0123456789abcdef0011223344556677";
    const std::string shown = "0011 2233 4455 6677 8899 aabb ccdd eeff\r\n"
                              "0123 4567 89ab cdef 0011 2233 4455 6677";
    EXPECT_EQ(wzFingerprintText(fingerprint), shown);
    EXPECT_EQ(wzFingerprintText(""), "");
    modals.expect(kWizardObjectName, [&](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        NetServerPage& p = server(f);
        EXPECT_EQ(p.NetSPrintLab[0].Caption(), txtGet(6981, 0));
        EXPECT_EQ(p.NetSPrintLab[1].Caption(), shown);
        EXPECT_TRUE(p.NetSPrintLab[0].isVisible());
        EXPECT_TRUE(p.NetSPrintLab[1].isVisible());
        // Under the addresses and above the links.
        EXPECT_GE(p.NetSPrintLab[0].Top(), p.netSIPsLab[1].Top() + p.netSIPsLab[1].Height());
        EXPECT_LE(p.NetSPrintLab[1].Top() + p.NetSPrintLab[1].Height(), p.NetSLinkLab[0].Top());
        f.CancelButt.Press();
    });
    EXPECT_FALSE(suShowWizard(kNetServerWizard, "", ""));
}

// The users a network login without a password would let in: active ones
// whose group may log in; their names shortened beyond a count.
TEST(UsersWithoutPassword, ListsActiveUsersOfGroupsThatMayLogIn) {
    static const bool loaded =
        txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
    ASSERT_TRUE(loaded);
    const auto savedUsers = UserList;
    const auto savedGroups = GroupList;
    GroupList.items.assign(2, GroupRec{});
    GroupList.items[0].access = 1;
    GroupList.items[1].access = 0;  // may not log in
    GroupList.count = 2;
    struct Row {
        const char* login;
        const char* password;
        int32_t active;
        int16_t group;
    };
    const Row rows[] = {
        {"Open", "", 1, 0},       {"Hashed", "$argon2id$v=19$x", 1, 0},
        {"Inactive", "", 0, 0},   {"Barred", "", 1, 1},
        {"No group", "", 1, -1},  {"Open 2", "", 1, 0},
    };
    UserList.items.clear();
    for (const Row& r : rows) {
        UserRec u;
        u.login = r.login;
        u.password = r.password;
        u.active = r.active;
        u.groupIndex = r.group;
        UserList.items.push_back(u);
    }
    UserList.count = static_cast<int32_t>(UserList.items.size());
    EXPECT_EQ(wzUsersWithoutPassword(), (std::vector<std::string>{"Open", "Open 2"}));
    // Entries past the table's count are not users.
    UserList.count = 3;
    EXPECT_EQ(wzUsersWithoutPassword(), (std::vector<std::string>{"Open"}));
    UserList = savedUsers;
    GroupList = savedGroups;

    EXPECT_EQ(wzNameListText({}, 2), "");
    EXPECT_EQ(wzNameListText({"a", "b"}, 2), "a, b");
    EXPECT_EQ(wzNameListText({"a", "b", "c", "d"}, 2), "a, b " + glMsgArg(txtGet(7270, 7), "2"));
}

// The second step shows the options of the last share and the users
// without a password; Finish writes the choices to the head before sharing.
TEST_F(NetWizardTest, TheSecondStepKeepsWhoMayConnect) {
    const auto savedUsers = UserList;
    const auto savedGroups = GroupList;
    GroupList.items.assign(1, GroupRec{});
    GroupList.items[0].access = 3;
    GroupList.count = 1;
    UserList.items.assign(2, UserRec{});
    UserList.items[0].login = "Admin";
    UserList.items[1].login = "Guest";
    for (UserRec& u : UserList.items) {
        u.active = 1;
        u.groupIndex = 0;
    }
    UserList.count = 2;
    struct Case {
        const char* name;
        std::string props;           // the head's options before
        bool loopback, hide, allow;  // shown
        std::string adminPassword;
        std::string warned;          // the names shown, "" hidden
    };
    std::string stored;
    ParSet(stored, "net_loopback", "1");
    ParSet(stored, "login_hide_list", "1");
    ParSet(stored, "net_empty_login", "1");
    const Case cases[] = {
        {"defaults", "", false, false, false, "", "Admin, Guest"},
        {"stored choices", stored, true, true, true, "$argon2id$v=19$x", "Guest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Head.props = c.props;
        UserList.items[0].password = c.adminPassword;
        calls.clear();
        modals.expect(kWizardObjectName, [&](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            NetServerPage& p = server(f);
            p.netSCheck[0].SetValue(0);
            f.NextButt.Press();
            EXPECT_TRUE(p.NetSAccessFrame.isVisible());
            EXPECT_FALSE(p.NetSFrame.isVisible());
            // The heading says where the share listens, following the choice.
            EXPECT_EQ(p.netSAccessLab[0].Caption(), txtGet(7270, c.loopback ? 8 : 0));
            EXPECT_EQ(p.netSScopeOpt[0].Value(), c.loopback);
            EXPECT_EQ(p.netSScopeOpt[1].Value(), !c.loopback);
            EXPECT_EQ(p.netSAccessCheck[0].Value(), c.hide ? 1 : 0);
            EXPECT_EQ(p.netSAccessCheck[1].Value(), c.allow ? 1 : 0);
            EXPECT_TRUE(p.netSAccessLab[2].isVisible());
            EXPECT_EQ(p.netSAccessLab[3].Caption(), c.warned);
            // Every choice turned over; back on the first step the
            // addresses follow the scope; then Finish.
            p.netSScopeOpt[c.loopback ? 1 : 0].SetValue(true);
            EXPECT_EQ(p.netSAccessLab[0].Caption(), txtGet(7270, c.loopback ? 0 : 8));
            f.BackButt.Press();
            EXPECT_EQ(p.netSIPsLab[1].Caption(), c.loopback ? "10.0.0.2\r\n192.168.1.4" : "127.0.0.1");
            f.NextButt.Press();
            p.netSAccessCheck[0].SetValue(c.hide ? 0 : 1);
            p.netSAccessCheck[1].SetValue(c.allow ? 0 : 1);
            f.FinButt.Press();
        });
        EXPECT_TRUE(suShowWizard(kNetServerWizard, "", ""));
        EXPECT_EQ(calls, (std::vector<std::string>{"clients 0", "share 6420"}));
        EXPECT_EQ(ParGet(Head.props, "net_loopback"), c.loopback ? "0" : "1");
        EXPECT_EQ(ParGet(Head.props, "login_hide_list"), c.hide ? "0" : "1");
        EXPECT_EQ(ParGet(Head.props, "net_empty_login"), c.allow ? "0" : "1");
    }
    // Every user with a password: no warning.
    for (UserRec& u : UserList.items) u.password = "$argon2id$v=19$x";
    modals.expect(kWizardObjectName, [](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        NetServerPage& p = server(f);
        f.NextButt.Press();
        EXPECT_FALSE(p.netSAccessLab[2].isVisible());
        EXPECT_FALSE(p.netSAccessLab[3].isVisible());
        EXPECT_TRUE(p.netSAccessCheck[1].isVisible());
        f.CancelButt.Press();
    });
    EXPECT_FALSE(suShowWizard(kNetServerWizard, "", ""));
    UserList = savedUsers;
    GroupList = savedGroups;
}

}  // namespace
