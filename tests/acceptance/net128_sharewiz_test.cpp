// Acceptance checks of who may connect to a shared database, as a user meets
// them. The share wizard, opened from the File menu, says on its second step
// where the share listens (following the choice made there), what hiding
// the user names does, and warns with the names of the users who have no
// password; the choices made there are those of the share and come back
// when the wizard opens again, after the database was closed and opened. A
// copy of the program that connects as a user without a password to a share
// that does not allow it is told why, and stays local. See docs/acceptance.md.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <string>

#include <signal.h>

#include <QLabel>
#include <gtest/gtest.h>

#include "core/codec.h"
#include "freeport.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "net/netsecret.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "netclock.h"
#include "persist/openfront.h"
#include "startup/login.h"
#include "responder.h"
#include "steps.h"
#include "testtime.h"
#include "wizards/netpages.h"
#include "wizards/wizform.h"

namespace {

using acc::idle;
using acc::shot;

// A TCP port free on 127.0.0.1 now, as the share's port value (the library
// keeps the value without byte-order conversion), and that TCP port.
int32_t freeShareValue(quint16& tcp) {
    tcp = kzmtest::freeTcpPort();
    return tcp == 0 ? 0 : kzmtest::shareValueOf(tcp);
}

// True when a TCP connection to host:port is accepted within 3 s times
// the suite's time scale.
bool accepts(const QString& host, quint16 port) {
    QTcpSocket s;
    s.connectToHost(host, port);
    const bool ok = s.waitForConnected(kzmtest::scaledMs(3000));
    s.abort();
    return ok;
}

// The share wizard from the File menu; act gets it as it opens.
std::string throughShareWizard(MainForm& m, std::function<void(WizardForm&, NetServerPage&)> act) {
    acc::PathResponder path({kWizardObjectName});
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        idle();
        act(wizard, *static_cast<NetServerPage*>(wizard.Page()));
    });
    QAction* entry = acc::menuItem({QStringLiteral("File"), QStringLiteral("Share the database")});
    if (!entry) return "no File > Share the database";
    acc::prepareMenu(*m.mnuFile);
    if (!entry->isEnabled()) return "File > Share the database is disabled";
    entry->trigger();
    idle();
    return path.problems();
}

TEST(Accept, ShareWizardWarnsAndKeepsWhoMayConnect) {
    MainForm& m = acc::mainWindow();
    ASSERT_EQ(neNetMode(), kNetLocal);
    // The demo's users have no password: the wizard names them.
    const std::vector<std::string> open = wzUsersWithoutPassword();
    ASSERT_FALSE(open.empty());
    std::string failures;
    quint16 tcp = 0;
    const int32_t port = freeShareValue(tcp);
    ASSERT_NE(port, 0);

    std::string problems = throughShareWizard(m, [&](WizardForm& wizard, NetServerPage& page) {
        shot("n128-share-step1");
        page.netSCheck[0].SetValue(0);
        page.netSPort.SetText(std::to_string(port));
        EXPECT_TRUE(ACC_EVENTUALLY(!wizard.FinButt.isEnabled())) << "Finish before the second step";
        // Next shows and nothing covers it where a user clicks.
        ASSERT_TRUE(ACC_EVENTUALLY(wizard.NextButt.isVisible()));
        EXPECT_EQ(wizard.childAt(wizard.NextButt.mapTo(&wizard, wizard.NextButt.rect().center())), &wizard.NextButt);
        acc::click(wizard.NextButt);
        shot("n128-share-step2");
        for (const std::string& f : acc::layoutFaults(wizard)) failures += "\nsecond step: " + f;
        EXPECT_TRUE(ACC_EVENTUALLY(page.NetSAccessFrame.isVisible()));
        // Where the share listens, said plainly; the local network as
        // before by default.
        EXPECT_EQ(page.netSAccessLab[0].Caption(), txtGet(7270, 0));
        EXPECT_TRUE(page.netSScopeOpt[1].Value());
        // The user names before login, and what the box does.
        EXPECT_TRUE(ACC_EVENTUALLY(page.netSAccessCheck[0].isVisible()));
        EXPECT_EQ(page.netSAccessCheck[0].Value(), 0);
        EXPECT_EQ(page.netSAccessLab[1].Caption(), txtGet(7270, 4));
        // The warning, with the names.
        EXPECT_TRUE(ACC_EVENTUALLY(page.netSAccessLab[2].isVisible()));
        EXPECT_TRUE(ACC_EVENTUALLY(page.netSAccessLab[3].isVisible()));
        EXPECT_NE(page.netSAccessLab[3].Caption().find(open.front()), std::string::npos)
            << page.netSAccessLab[3].Caption();
        EXPECT_EQ(page.netSAccessCheck[1].Value(), 0);  // off by default
        // The user's choices, with the mouse.
        // On the caption, where a user clicks.
        QTest::mouseClick(&page.netSScopeOpt[0], Qt::LeftButton, {}, QPoint(30, page.netSScopeOpt[0].height() / 2));
        idle();
        // The heading no longer speaks of every network connection.
        EXPECT_TRUE(ACC_EVENTUALLY(page.netSAccessLab[0].Caption() == txtGet(7270, 8)))
            << page.netSAccessLab[0].Caption();
        shot("n128-share-this-computer");
        // Either heading is read whole: its wrapped lines fit its box.
        for (const int line : {8, 0}) {
            QLabel& heading = page.netSAccessLab[0];
            const QString text = codecToQString(txtGet(7270, static_cast<int16_t>(line)));
            QLabel probe;
            probe.setFont(heading.font());
            probe.setWordWrap(true);
            probe.setText(text);
            EXPECT_LE(probe.heightForWidth(heading.width()), heading.height())
                << "the heading \"" << text.toStdString() << "\" is cut";
        }
        acc::click(page.netSAccessCheck[0]);
        acc::click(page.netSAccessCheck[1]);
        EXPECT_TRUE(page.netSScopeOpt[0].Value());
        EXPECT_EQ(page.netSAccessCheck[0].Value(), 1);
        EXPECT_EQ(page.netSAccessCheck[1].Value(), 1);
        shot("n128-share-ticked");
        acc::click(wizard.FinButt);
    });
    EXPECT_EQ(problems, "");
    EXPECT_TRUE(failures.empty()) << failures;
    ASSERT_EQ(neNetMode(), kNetServer);
    EXPECT_EQ(ParGet(Head.props, kNetLoopbackKey), "1");
    EXPECT_EQ(ParGet(Head.props, "login_hide_list"), "1");
    EXPECT_EQ(ParGet(Head.props, kNetEmptyLoginKey), "1");
    // This computer only: 127.0.0.1 answers, the computer's other addresses
    // do not.
    EXPECT_TRUE(accepts(QStringLiteral("127.0.0.1"), tcp));
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            EXPECT_FALSE(accepts(a.toString(), tcp)) << a.toString().toStdString();
    shot("n128-share-shared");

    // Stop, close and open the database again, as a user would.
    acc::prepareMenu(*m.mnuFile);
    QAction* stop = acc::menuItem({QStringLiteral("File"), QStringLiteral("Stop sharing")});
    ASSERT_NE(stop, nullptr);
    stop->trigger();
    idle();
    ASSERT_EQ(neNetMode(), kNetLocal);
    ASSERT_TRUE(acc::reopenDatabase());

    problems = throughShareWizard(m, [&](WizardForm& wizard, NetServerPage& page) {
        acc::click(wizard.NextButt);
        shot("n128-share-kept");
        EXPECT_TRUE(page.netSScopeOpt[0].Value());
        EXPECT_FALSE(page.netSScopeOpt[1].Value());
        EXPECT_EQ(page.netSAccessCheck[0].Value(), 1);
        EXPECT_EQ(page.netSAccessCheck[1].Value(), 1);
        acc::click(wizard.CancelButt);
    });
    EXPECT_EQ(problems, "");
    EXPECT_EQ(neNetMode(), kNetLocal);
}

// Waits, letting events run, until done or seconds (scaled to the
// machine) passed.
bool waitUntil(const std::function<bool()>& done, int seconds = 30) {
    return acc::waitFor(done, seconds * 1000);
}

TEST(Accept, ShareRefusesALoginWithoutAPassword) {
    acc::mainWindow();
    // The program connects as a client: its reply waits grow with the load,
    // as the peer's do.
    kzmtest::ScaledNetClock clock;
    quint16 tcp = 0;
    const int32_t port = freeShareValue(tcp);
    ASSERT_NE(port, 0);
    // A kzm-nethost shares its own copy of the demo database, whose users
    // have no password, as it comes: without the option.
    const QString served = acc::runPaths().home + "/served.zqd";
    QFile::remove(served);
    ASSERT_TRUE(QFile::copy(acc::runPaths().db, served));
    QFile(served).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir texts = QFileInfo(acc::runPaths().source).dir();
    texts.cdUp();
    QProcess host;
    std::string out;
    QObject::connect(&host, &QProcess::readyReadStandardOutput,
                     [&] { out += host.readAllStandardOutput().toStdString(); });
    host.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
    ASSERT_TRUE(host.waitForStarted(kzmtest::scaledMs(5000)));
    auto send = [&host](const std::string& line) { host.write((line + "\n").c_str()); };
    auto saw = [&out](const std::string& text) { return out.find(text) != std::string::npos; };
    send("texts " + texts.filePath(QStringLiteral("Texts/main_eng.txt")).toStdString());
    send("label " + netWindowHooks().buildLabel());
    send("security " + acc::runPaths().home.toStdString() + "/n128pins");
    send("open " + served.toStdString() + "\tAdmin\t");
    send("share " + std::to_string(port));
    ASSERT_TRUE(waitUntil([&] { return saw("SHARED\n") || saw("FAILED\n"); })) << out;
    ASSERT_TRUE(saw("TEXTS\n")) << out;
    ASSERT_TRUE(saw("SHARED\n")) << out;

    // The program connects as a user without a password, through its login
    // window; it is refused like a wrong password (a stranger learns nothing
    // of which users have none), and the program stays local.
    std::string told;
    {
        acc::PathResponder path({"LoginForm"});
        path.expect("LoginForm", [](QWidget& w) {
            auto& f = static_cast<LoginForm&>(w);
            f.UserCombo.SetText("User 1");
            f.PassText.SetText("");
            shot("n128-nopass-login");
            f.OkButt.Press();
        });
        path.expect("kzmMessageBox", [&told](QWidget& w) {
            if (auto* box = qobject_cast<QMessageBox*>(&w)) told = box->text().toStdString();
            shot("n128-nopass-refused");
            QTest::keyClick(&w, Qt::Key_Return);
        });
        // The login window again: given up.
        path.expect("LoginForm", [](QWidget& w) { static_cast<LoginForm&>(w).CancelButt.Press(); });
        neOpenDB(QString::fromStdString("127.0.0.1::" + std::to_string(port)), 0, "", "");
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_NE(told.find(glMsgArg(txtGet(7210, 0), "User 1")), std::string::npos) << told;
    EXPECT_EQ(told.find(txtGet(7271, 0)), std::string::npos) << told;
    EXPECT_NE(neNetMode(), kNetClient);
    send("quit");
    host.waitForFinished(kzmtest::scaledMs(5000));
}


// A kzm-nethost process driven by its standard input, with what it printed.
struct NetHost {
    QProcess process;
    std::string out;
    NetHost() {
        QObject::connect(&process, &QProcess::readyReadStandardOutput,
                         [this] { out += process.readAllStandardOutput().toStdString(); });
        // Its warnings (the server's refusals and drops) come with it.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
    }
    ~NetHost() {
        if (process.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
        send("quit");
        if (!process.waitForFinished(kzmtest::scaledMs(5000))) process.kill();
    }
    void send(const std::string& line) { process.write((line + "\n").c_str()); }
    bool saw(const std::string& text) const { return out.find(text) != std::string::npos; }
};

// The program logs in as a user another copy of the program (a kzm-nethost
// client) is logged in as: while that copy answers, the program is told
// that the user is still connected from another place and stays local;
// once that copy has stopped answering (its process stopped, as a computer
// switched off), the program shows that it waits while the server checks,
// the server drops the stale connection, and the program gets in.
TEST(Accept, N150SecondLoginWaitsAndReplacesAStaleConnection) {
    MainForm& m = acc::mainWindow();
    // The program connects as a client: its reply waits grow with the load,
    // as the peers' do (a loaded machine made its login's wait for the
    // stale copy's answer run out).
    kzmtest::ScaledNetClock clock;
    quint16 tcp = 0;
    const int32_t port = freeShareValue(tcp);
    ASSERT_NE(port, 0);
    const QString served = acc::runPaths().home + "/served150.zqd";
    QFile::remove(served);
    ASSERT_TRUE(QFile::copy(acc::runPaths().db, served));
    QFile(served).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir texts = QFileInfo(acc::runPaths().source).dir();
    texts.cdUp();
    const std::string textsFile = texts.filePath(QStringLiteral("Texts/main_eng.txt")).toStdString();
    NetHost server;
    ASSERT_TRUE(server.process.waitForStarted(kzmtest::scaledMs(5000)));
    server.send("texts " + textsFile);
    server.send("label " + netWindowHooks().buildLabel());
    server.send("security " + acc::runPaths().home.toStdString() + "/n150server");
    server.send("open " + served.toStdString() + "\tAdmin\t");
    server.send("passwd User 1\tpw150");
    server.send("share " + std::to_string(port));
    ASSERT_TRUE(waitUntil([&] { return server.saw("SHARED\n") || server.saw("FAILED\n"); })) << server.out;
    ASSERT_TRUE(server.saw("SHARED\n")) << server.out;
    NetHost first;
    ASSERT_TRUE(first.process.waitForStarted(kzmtest::scaledMs(5000)));
    first.send("texts " + textsFile);
    first.send("label " + netWindowHooks().buildLabel());
    first.send("security " + acc::runPaths().home.toStdString() + "/n150first");
    first.send("connect 127.0.0.1\t" + std::to_string(port) + "\tUser 1\tpw150");
    ASSERT_TRUE(waitUntil([&] { return first.saw("CONNECTED\n") || first.saw("CONNECT_FAILED\n"); })) << first.out;
    ASSERT_TRUE(first.saw("\nCONNECTED\n") || first.out.rfind("CONNECTED\n", 0) == 0) << first.out;

    auto logIn = [&](std::string* told) {
        acc::PathResponder path({"LoginForm"});
        path.expect("LoginForm", [](QWidget& w) {
            auto& f = static_cast<LoginForm&>(w);
            f.UserCombo.SetText("User 1");
            f.PassText.SetText("pw150");
            f.OkButt.Press();
        });
        if (told)
            path.expect("kzmMessageBox", [told](QWidget& w) {
                if (auto* box = qobject_cast<QMessageBox*>(&w)) *told = box->text().toStdString();
                shot("n150-still-connected");
                QTest::keyClick(&w, Qt::Key_Return);
            });
        neOpenDB(QString::fromStdString("127.0.0.1::" + std::to_string(port)), 0, "", "");
        return path.problems();
    };

    // The first copy answers: the user is still connected there.
    std::string told;
    EXPECT_EQ(logIn(&told), "");
    EXPECT_NE(told.find(glMsgArg(txtGet(7295, 1), "User 1")), std::string::npos) << told;
    EXPECT_NE(neNetMode(), kNetClient);

    // The first copy stops answering: the program waits, visibly, and gets in.
    ASSERT_EQ(::kill(static_cast<pid_t>(first.process.processId()), SIGSTOP), 0);
    bool waitingShown = false;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (waitingShown || !m.PleaseWaitPic.isVisible() || mwPleaseWait().LastText != txtGet(7295, 0)) return;
        waitingShown = true;
        shot("n150-login-waiting");
    });
    look.start();
    EXPECT_EQ(logIn(nullptr), "");
    look.stop();
    EXPECT_TRUE(waitingShown) << "the program showed no waiting while the server checked the login";
    EXPECT_EQ(neNetMode(), kNetClient) << "the server said:\n" << server.out << "\nthe first client said:\n" << first.out;
    EXPECT_FALSE(m.PleaseWaitPic.isVisible());
    shot("n150-logged-in");
    ::kill(static_cast<pid_t>(first.process.processId()), SIGCONT);
    acc::idle();
    netDisconnect();
}

// A database shared with the wizard gets a share password of its own: the
// second step shows it, it is kept for the user, and a copy of the program
// that speaks the built-in password is not let in, while one that was given
// the password shown connects.
TEST(Accept, N128ShareWizardGivesTheShareAPasswordOfItsOwn) {
    MainForm& m = acc::mainWindow();
    ASSERT_EQ(neNetMode(), kNetLocal);
    ASSERT_FALSE(netKeptSharePassword(DbPath.toStdString()).has_value());
    quint16 tcp = 0;
    const int32_t port = freeShareValue(tcp);
    ASSERT_NE(port, 0);
    std::string shown;
    std::string problems = throughShareWizard(m, [&](WizardForm& wizard, NetServerPage& page) {
        page.netSCheck[0].SetValue(0);
        page.netSPort.SetText(std::to_string(port));
        acc::click(wizard.NextButt);
        EXPECT_TRUE(ACC_EVENTUALLY(page.netSPassLab.isVisible()));
        shown = page.netSPassLab.Caption();
        shot("n128-share-password");
        for (const std::string& f : acc::layoutFaults(wizard)) ADD_FAILURE() << "second step: " << f;
        // The demo's users have no password: let them in, so that only the
        // share password decides.
        acc::click(page.netSAccessCheck[1]);
        acc::click(wizard.FinButt);
    });
    EXPECT_EQ(problems, "");
    ASSERT_EQ(neNetMode(), kNetServer);
    const std::optional<std::string> kept = netKeptSharePassword(DbPath.toStdString());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->size(), 16u);
    EXPECT_NE(*kept, netConnectionPassword());
    EXPECT_EQ(shown, glMsgArg(txtGet(7275, 0), *kept));

    QProcess host;
    std::string out;
    QObject::connect(&host, &QProcess::readyReadStandardOutput,
                     [&] { out += host.readAllStandardOutput().toStdString(); });
    host.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
    ASSERT_TRUE(host.waitForStarted(kzmtest::scaledMs(5000)));
    auto send = [&host](const std::string& line) { host.write((line + "\n").c_str()); };
    auto count = [&out](const std::string& text) {
        size_t n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    };
    QDir texts = QFileInfo(acc::runPaths().source).dir();
    texts.cdUp();
    send("texts " + texts.filePath(QStringLiteral("Texts/main_eng.txt")).toStdString());
    send("label " + netWindowHooks().buildLabel());
    send("security " + acc::runPaths().home.toStdString() + "/n128client");
    const std::string target = "127.0.0.1\t" + std::to_string(port) + "\tUser 1\t";
    // The built-in password: not let in.
    send("connect " + target);
    ASSERT_TRUE(waitUntil([&] { return count("CONNECTED\n") + count("CONNECT_FAILED\n") == 1; })) << out;
    EXPECT_EQ(count("CONNECT_FAILED\n"), 1u) << out;
    // The password the wizard showed: connected.
    send("sharepw 127.0.0.1\t" + std::to_string(port) + "\t" + *kept);
    send("connect " + target);
    ASSERT_TRUE(waitUntil([&] { return count("CONNECTED\n") + count("CONNECT_FAILED\n") == 2; })) << out;
    EXPECT_EQ(count("CONNECTED\n"), 1u) << out;
    send("disconnect");
    send("quit");
    if (!host.waitForFinished(kzmtest::scaledMs(5000))) host.kill();
    netStopShare();
    idle();
}

}  // namespace
