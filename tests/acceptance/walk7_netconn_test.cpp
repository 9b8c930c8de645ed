// Acceptance checks of connecting and sharing as a user meets them:
// - a connection that does not come about (no server on the port, the login
//   cancelled, a saved link file naming a server that is not running) gives
//   back the database that was open, on its folder and record, and the
//   connect wizard stays open; its link file is saved with the extension
//   its type list names, so File > Open lists it;
// - the connect wizard's next opening offers the user who logged in, not the
//   name the server refused;
// - sharing on a port another program holds names that port, and the wizard
//   stays open to choose another; the port boxes and the network window say
//   which TCP port is used;
// - the connect wizard asks for a missing address and takes a port of
//   digits from 1 to 65535 only, and tries nothing otherwise;
// - a share password the server refuses is named as the cause;
// - a server back with another certificate is asked about once, with both
//   fingerprints; not trusted, the reconnect count stops; trusted after a
//   confirmation, the client connects;
// - a server back with another share password stops the reconnect count:
//   the page asks for the password without the count's line, and connects
//   with the one typed;
// - a client of an older database whose server's character-set option
//   names another code page than its own writes and reads the server's
//   letters, refuses a letter the server's code page lacks, and has its own
//   code page back after the connection;
// - Folder > Find... on a client lists every record with hits with its
//   title, its folder and its hits, as the sharing program finds them.
// A kzm-nethost process is the second running program where a server is
// needed. See docs/acceptance.md.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <csignal>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "freeport.h"
#include "core/codec.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/inputdlg.h"
#include "dialogs/options.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "loopwait.h"
#include "mainwin/mainform.h"
#include "net/netcert.h"
#include "net/netport.h"
#include "net/netsecret.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/window/netform.h"
#include "props/optionsform.h"
#include "queries/findform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "core/partext.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"
#include "startup/login.h"
#include "steps.h"
#include "workwait.h"
#include "testtime.h"
#include "ui/dialogs.h"
#include "wizards/netpages.h"
#include "wizards/wizform.h"

namespace {

using acc::idle;
using acc::shot;

bool waitFor(const std::function<bool()>& done, int baseMs = 20000,
             const std::source_location& at = std::source_location::current()) {
    return kzmtest::waitLooping(kzmtest::waitName(at), done, baseMs);
}

using kzmtest::freeShareValue;
using kzmtest::shareValueOf;

// The database as the user has it: file, folder and record shown.
struct Shown {
    QString path;
    int32_t folder = 0;
    int32_t record = 0;
};
Shown shownNow() { return {DbPath, RootNow.id, RecordNow.id}; }

void expectShown(const Shown& want, const std::string& where) {
    EXPECT_FALSE(NoDatabaseOpen) << where;
    EXPECT_EQ(neNetMode(), kNetLocal) << where;
    EXPECT_EQ(DbPath, want.path) << where;
    EXPECT_EQ(RootNow.id, want.folder) << where;
    EXPECT_EQ(RecordNow.id, want.record) << where;
}

// Opens "Clients" and its second record, as a user works in it.
Shown workInClients() {
    EXPECT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    EXPECT_TRUE(acc::clickRow(2));
    idle();
    return shownNow();
}

// A File menu entry triggered as a user picks it.
void fileMenu(const QString& caption) {
    MainForm& m = acc::mainWindow();
    QAction* entry = acc::menuItem({QStringLiteral("File"), caption});
    ASSERT_NE(entry, nullptr) << caption.toStdString();
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(entry->isEnabled()) << caption.toStdString();
    entry->trigger();
}

// Queues a message box whose text is kept, answered with Enter.
void keepMessage(acc::PathResponder& path, std::string& told, const std::string& shotName) {
    path.expect("kzmMessageBox", [&told, shotName](QWidget& w) {
        if (auto* box = qobject_cast<QMessageBox*>(&w)) told = box->text().toStdString();
        shot(shotName);
        QTest::keyClick(&w, Qt::Key_Return);
    });
}

// A kzm-nethost sharing its own copy of the demo database, "User 1" with a
// password.
class Host {
public:
    // source: the database file it shares a copy of (the demo as it comes
    // when empty).
    // port: the port value to share on (0: a free one); security: the
    // folder under the run's home with its certificate (another folder,
    // another certificate).
    // charSet: the host's character-set option (-1: as it comes, 1252).
    explicit Host(const QString& source = {}, int32_t port = 0, const std::string& security = "w7pins",
                  int charSet = -1) {
        const QString served = acc::runPaths().home + "/served.zqd";
        QFile::remove(served);
        // A host killed earlier may have left its journal beside the copy.
        QFile::remove(served + "-journal");
        ok_ = QFile::copy(source.isEmpty() ? acc::runPaths().source : source, served);
        QFile(served).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QDir texts = QFileInfo(acc::runPaths().source).dir();
        texts.cdUp();
        QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                         [this] { out_ += process_.readAllStandardOutput().toStdString(); });
        process_.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
        ok_ = ok_ && process_.waitForStarted(kzmtest::scaledMs(5000));
        send("texts " + texts.filePath(QStringLiteral("Texts/main_eng.txt")).toStdString());
        send("label " + netWindowHooks().buildLabel());
        send("security " + acc::runPaths().home.toStdString() + "/" + security);
        if (charSet >= 0) send("charset " + std::to_string(charSet));
        send("open " + served.toStdString() + "\tAdmin\t");
        send("passwd User 1\tpw-one");
        ok_ = ok_ && waitFor([this] { return saw("PASSWD\n") || saw("FAILED\n"); }) && saw("PASSWD\n");
        // A port found free may be taken before the host binds it.
        for (int attempt = 0; ok_ && attempt < 5 && port_ == 0; ++attempt) {
            const int32_t tried = port != 0 ? port : freeShareValue();
            const size_t from = out_.size();
            send("share " + std::to_string(tried));
            waitFor([&] {
                return out_.find("SHARED\n", from) != std::string::npos ||
                       out_.find("FAILED\n", from) != std::string::npos;
            });
            if (out_.find("SHARED\n", from) != std::string::npos) port_ = tried;
        }
    }
    ~Host() {
        send("quit");
        if (!process_.waitForFinished(kzmtest::scaledMs(5000))) process_.kill();
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    int32_t port() const { return ok_ ? port_ : 0; }
    // Sends a command line and waits for its answer line; true when it came.
    bool ask(const std::string& line, const std::string& answer) {
        const size_t from = out_.size();
        send(line);
        return waitFor([&] { return out_.find(answer + "\n", from) != std::string::npos; });
    }
    // Ends the host at once, as a crash or a pulled cable would.
    void kill() {
        process_.kill();
        process_.waitForFinished(kzmtest::scaledMs(5000));
    }
    // Stops the host without ending it: it answers nothing meanwhile.
    void freeze() { ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP); }
    const std::string& out() const { return out_; }

private:
    void send(const std::string& line) { process_.write((line + "\n").c_str()); }
    bool saw(const std::string& text) const { return out_.find(text) != std::string::npos; }

    QProcess process_;
    std::string out_;
    bool ok_ = false;
    int32_t port_ = 0;
};

// The reconnect page's counts while a check lives: `first` seconds before
// the page's own attempt, `again` after one that failed. The checks wait
// for what an attempt brings, not for the count, so they shorten it.
class ReconnectCounts {
public:
    ReconnectCounts(int32_t first, int32_t again) {
        ReconnectFirstSeconds = first;
        ReconnectAgainSeconds = again;
    }
    ~ReconnectCounts() {
        ReconnectFirstSeconds = kReconnectFirstSeconds;
        ReconnectAgainSeconds = kReconnectAgainSeconds;
    }
    ReconnectCounts(const ReconnectCounts&) = delete;
    ReconnectCounts& operator=(const ReconnectCounts&) = delete;
};

// The connect wizard's page once it shows, with this computer's address and
// port typed in, and the login and password where given.
NetClientPage& fillWizard(WizardForm& wizard, int32_t port, const char* login = nullptr,
                          const char* password = nullptr) {
    auto& page = *static_cast<NetClientPage*>(wizard.Page());
    idle();
    page.netCCombo[0].SetText("127.0.0.1");
    page.netCCombo[1].SetText(std::to_string(port));
    if (login) page.NetCText[1].SetText(login);
    if (password) page.NetCText[0].SetText(password);
    return page;
}

// A connection that does not come about leaves the user with the database
// that was open, on its folder and record: no server on the port (from the
// wizard, and from a saved link file opened with File > Open). The link
// file is saved as "Remote DB.zqd" although the user typed no extension.
TEST(Accept, W7NetconnFailedConnectionKeepsTheOpenDatabase) {
    acc::mainWindow();
    const Shown before = workInClients();
    ASSERT_GT(before.record, 0);
    const int32_t port = freeShareValue();
    ASSERT_NE(port, 0);
    const QString link = acc::runPaths().home + "/Remote DB.zqd";
    QFile::remove(link);

    std::string told;
    bool wizardChecked = false;
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            NetClientPage& page = fillWizard(wizard, port);
            // The TCP port the value gives, under the port box.
            EXPECT_EQ(page.netCTcpLab.Caption(), glMsgArg(txtGet(7811, 0), std::to_string(netTcpPort(port))));
            acc::click(page.netSaveButt);
            acc::click(wizard.FinButt);
            EXPECT_TRUE(waitFor([&] { return !told.empty(); }));
            shot("w7-netconn-failed-wizard");
            // The wizard stays open to try again, the database is back.
            EXPECT_TRUE(ACC_EVENTUALLY(wizard.isVisible()));
            EXPECT_TRUE(ACC_EVENTUALLY(wizard.FinButt.isEnabled()));
            expectShown(before, "after the failed connection from the wizard");
            wizardChecked = true;
            acc::click(wizard.CancelButt);
        });
        // "Remote DB" typed without an extension.
        acc::typeFileName(path, acc::runPaths().home + "/Remote DB", "w7-netconn-link-save", kSaveDialogObjectName);
        acc::pressButton(path, QStringLiteral("OK"));
        keepMessage(path, told, "w7-netconn-not-reached");
        fileMenu(QStringLiteral("Connect to a shared database..."));
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_TRUE(wizardChecked);
    EXPECT_EQ(told, txtGet(1858, 2));
    expectShown(before, "after the wizard closed");

    // The link file: named with the extension its type list names, so the
    // open dialog's database list shows it.
    ASSERT_TRUE(QFileInfo::exists(link)) << QDir(acc::runPaths().home).entryList().join(' ').toStdString();
    EXPECT_TRUE(QDir(acc::runPaths().home).entryList({QStringLiteral("*.zqd")}).contains(QStringLiteral("Remote DB.zqd")));
    QFile saved(link);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), "network|127.0.0.1|" + std::to_string(port) + "\r\n");
    saved.close();

    // File > Open on the link file: the wizard connects at once, fails, and
    // closing it gives the database back as it was.
    told.clear();
    {
        acc::PathResponder path({kWizardObjectName});
        acc::typeFileName(path, link, "w7-netconn-link-open", nullptr, QStringLiteral("(*.zqd)"));
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            // Finish is pressed as the wizard becomes active.
            EXPECT_TRUE(waitFor([&] { return !told.empty(); }));
            shot("w7-netconn-link-failed");
            EXPECT_TRUE(ACC_EVENTUALLY(wizard.isVisible()));
            // The wizard is still greyed from its attempt while this step
            // runs; it ends itself after the failure, and a click on its
            // Cancel then does nothing.
            acc::clickGreyed(wizard.CancelButt);
        });
        keepMessage(path, told, "w7-netconn-link-not-reached");
        MainForm& m = acc::mainWindow();
        acc::prepareMenu(*m.mnuFile);
        m.mnuFile2.Item(1).trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(told, txtGet(1858, 2));
    expectShown(before, "after the link file's wizard closed");
    shot("w7-netconn-link-database-back");
}

// With a second program sharing: a cancelled login gives the database back;
// a name the server refused, changed in the login window, connects, and
// the wizard's next opening offers the user who logged in.
TEST(Accept, W7NetconnCancelledLoginAndTheLoginOffered) {
    acc::mainWindow();
    const Shown before = workInClients();
    Host host;
    const int32_t port = host.port();
    ASSERT_NE(port, 0) << host.out();

    // The login window cancelled.
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            fillWizard(wizard, port, "");
            acc::click(wizard.FinButt);
            EXPECT_TRUE(ACC_EVENTUALLY(wizard.isVisible()));
            expectShown(before, "after the cancelled login");
            acc::click(wizard.CancelButt);
        });
        path.expect("LoginForm", [](QWidget& w) {
            shot("w7-netconn-login-cancel");
            static_cast<LoginForm&>(w).CancelButt.Press();
        });
        fileMenu(QStringLiteral("Connect to a shared database..."));
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    expectShown(before, "after the wizard closed");

    // "Nobody" typed in the wizard; the server refuses it and the login
    // window takes "User 1".
    std::string refused;
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            fillWizard(wizard, port, "Nobody", "wrong");
            acc::click(wizard.FinButt);
        });
        keepMessage(path, refused, "w7-netconn-refused");
        path.expect("LoginForm", [](QWidget& w) {
            auto& f = static_cast<LoginForm&>(w);
            f.UserCombo.SetText("User 1");
            f.PassText.SetText("pw-one");
            f.OkButt.Press();
        });
        fileMenu(QStringLiteral("Connect to a shared database..."));
        EXPECT_TRUE(waitFor([] { return neNetMode() == kNetClient; })) << host.out();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_NE(refused.find("Nobody"), std::string::npos) << refused;
    ASSERT_EQ(neNetMode(), kNetClient) << host.out();
    EXPECT_EQ(ProgramOptions.netUser, "User 1");
    shot("w7-netconn-connected");

    // File > Close the database ends the connection; the wizard again:
    // "User 1" is offered.
    MainForm& m = acc::mainWindow();
    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(1).trigger();
    EXPECT_TRUE(waitFor([] { return neNetMode() == kNetLocal; }));
    idle();
    std::string offered;
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            idle();
            offered = static_cast<NetClientPage*>(wizard.Page())->NetCText[1].Text();
            shot("w7-netconn-login-offered");
            acc::click(wizard.CancelButt);
        });
        fileMenu(QStringLiteral("Connect to a shared database..."));
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(offered, "User 1");
}

// Sharing on a port another program holds: the message names the port and
// its TCP port, the wizard stays open, another port shares; the network
// window says where the share listens.
TEST(Accept, W7NetconnPortInUseKeepsTheShareWizardOpen) {
    acc::mainWindow();
    ASSERT_EQ(neNetMode(), kNetLocal);
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    const int32_t taken = shareValueOf(holder.serverPort());
    const int32_t free = freeShareValue();
    ASSERT_NE(free, 0);

    std::string told;
    bool checked = false;
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            auto& page = *static_cast<NetServerPage*>(wizard.Page());
            idle();
            page.netSCheck[0].SetValue(0);
            // The box's value and the TCP port it gives, side by side.
            EXPECT_EQ(page.netSTcpLab.Caption(), glMsgArg(txtGet(7811, 0), "5145"));
            page.netSPort.SetText(std::to_string(taken));
            EXPECT_EQ(page.netSTcpLab.Caption(),
                      glMsgArg(txtGet(7811, 0), std::to_string(holder.serverPort())));
            shot("w7-netconn-share-port");
            acc::click(wizard.NextButt);
            acc::click(wizard.FinButt);
            EXPECT_TRUE(waitFor([&] { return !told.empty(); }));
            EXPECT_TRUE(ACC_EVENTUALLY(wizard.isVisible()));
            EXPECT_EQ(neNetMode(), kNetLocal);
            // Another port, and Finish again.
            acc::click(wizard.BackButt);
            page.netSPort.SetText(std::to_string(free));
            acc::click(wizard.NextButt);
            acc::click(wizard.FinButt);
            checked = true;
        });
        keepMessage(path, told, "w7-netconn-port-in-use");
        fileMenu(QStringLiteral("Share the database"));
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(told, glMsgArg(txtGet(7810, 0), netPortText(taken)));
    EXPECT_NE(told.find(std::to_string(holder.serverPort())), std::string::npos) << told;
    ASSERT_EQ(neNetMode(), kNetServer);

    // The network window's clients tab names the port in use.
    fileMenu(QString::fromStdString(txtGet(2120, 1)));
    idle();
    NetForm* form = nwNetFormIfMade();
    ASSERT_NE(form, nullptr);
    form->TabStrip1.SetSelectedKey("clist");
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(form->CPortLab.isVisible()));
    EXPECT_EQ(form->CPortLab.Caption(), glMsgArg(txtGet(7812, 0), netPortText(free)));
    shot("w7-netconn-netwin-port");
    acc::click(form->CancelButt);

    fileMenu(QStringLiteral("Stop sharing"));
    idle();
    EXPECT_EQ(neNetMode(), kNetLocal);
}

// Opens the host on port as login with password through the login window;
// what the path met that it did not expect ("" when only the login window
// came).
std::string openAs(int32_t port, const std::string& login, const std::string& password) {
    acc::PathResponder path;
    path.expect("LoginForm", [&](QWidget& w) {
        auto& f = static_cast<LoginForm&>(w);
        f.UserCombo.SetText(login);
        f.PassText.SetText(password);
        f.OkButt.Press();
    });
    neOpenDB(QString::fromStdString("127.0.0.1::" + std::to_string(port)), 0, "", "");
    return path.problems();
}

// Connects to the host on port as login with password through the login
// window; true when the program became its client.
bool connectAs(int32_t port, const std::string& login, const std::string& password) {
    openAs(port, login, password);
    return neNetMode() == kNetClient;
}

// Queues the answer of an input box: text typed, then OK.
void typeInput(acc::PathResponder& path, const std::string& text) {
    path.expect("InputForm", [text](QWidget& w) {
        auto& f = static_cast<InputForm&>(w);
        f.Text1.setFocus();
        QTest::keyClicks(&f.Text1, QString::fromStdString(text));
        acc::click(f.OkButt);
    });
}

// A client user changes its own password with File > Database > Change my
// password...: the server checks the present password (a wrong one changes
// nothing and the user is told), stores the new one, and the next login
// takes it.
TEST(Accept, W7NetconnAClientChangesItsPasswordThroughTheServer) {
    MainForm& m = acc::mainWindow();
    // The shared database lets its users change their password (the users
    // page of the database properties); the host shares a copy of it.
    ParSet(Head.props, "login_allow_change_password", "1");
    ASSERT_TRUE(neSaveAll());
    const QString withOption = acc::runPaths().home + "/allow-change.zqd";
    QFile::remove(withOption);
    ASSERT_TRUE(QFile::copy(DbPath, withOption));
    Host host(withOption);
    const int32_t port = host.port();
    ASSERT_NE(port, 0) << host.out();
    ASSERT_TRUE(connectAs(port, "User 1", "pw-one")) << host.out();

    QAction& entry = m.mnuDBOpt.Item(0);
    acc::prepareMenu(*m.mnuFile);
    ASSERT_EQ(acc::plainCaption(entry.text()).toStdString(), acc::plainCaption(QString::fromStdString(txtGet(2561, 0))).toStdString());
    ASSERT_TRUE(ACC_EVENTUALLY(entry.isEnabled()));
    struct Case {
        const char* name;
        std::string present, fresh;
        int16_t told;
    };
    for (const Case& c : {Case{"a wrong present password", "guess", "never-kept", 7813},
                          Case{"the right one", "pw-one", "pw-two", 7814}}) {
        SCOPED_TRACE(c.name);
        std::string said;
        acc::PathResponder path;
        typeInput(path, c.present);
        typeInput(path, c.fresh);
        typeInput(path, c.fresh);
        keepMessage(path, said, std::string("w7-netconn-password-") + (c.told == 7814 ? "changed" : "refused"));
        acc::prepareMenu(*m.mnuFile);
        entry.trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
        EXPECT_EQ(said, txtGet(c.told, 0));
    }

    // The next login takes the new password only.
    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(1).trigger();
    ASSERT_TRUE(waitFor([] { return neNetMode() == kNetLocal; }));
    idle();
    ASSERT_TRUE(connectAs(port, "User 1", "pw-two")) << host.out();
    shot("w7-netconn-password-new-login");
}

// A client renames a folder (F2 in the tree) while the server's disk is
// full: the client waits for the server's answer and says in one plain
// sentence, naming the server's file, that the folder's changes were not
// saved; the tree and the folder keep the old name. With room again on the
// server the same rename is stored without a word.
TEST(Accept, W7NetconnAFolderRenameTheServersFullDiskRefuses) {
    MainForm& m = acc::mainWindow();
    // "User 1" may change every folder (its group's access is full); the
    // host shares a copy of the database with that right.
    int32_t group = -1;
    for (const UserRec& u : UserList.items)
        if (u.login == "User 1") group = u.groupIndex;
    ASSERT_GE(group, 0);
    GroupList.items[static_cast<size_t>(group)].access = kAccessFull;
    ASSERT_TRUE(neSaveAll());
    const QString withRights = acc::runPaths().home + "/full-rights.zqd";
    QFile::remove(withRights);
    ASSERT_TRUE(QFile::copy(DbPath, withRights));
    Host host(withRights);
    const int32_t port = host.port();
    ASSERT_NE(port, 0) << host.out();
    ASSERT_TRUE(connectAs(port, "User 1", "pw-one")) << host.out();
    const std::vector<std::string> topBefore = acc::topFolderNames();
    const auto rename = [&m](const std::string& name, std::string* told) {
        acc::PathResponder path;
        path.expect("InputForm", [name](QWidget& w) {
            auto& f = static_cast<InputForm&>(w);
            f.Text1.setFocus();
            f.Text1.selectAll();
            QTest::keyClicks(&f.Text1, QString::fromStdString(name));
            acc::click(f.OkButt);
        });
        if (told) keepMessage(path, *told, "w7-netconn-folder-rename-refused");
        ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
        idle();
        m.MainList.setFocus();
        QTest::keyClick(&m.MainList, Qt::Key_F2);
        idle();
        EXPECT_EQ(path.problems(), "");
    };

    // The server's disk full: refused, told once, the old name kept.
    const QString served = QFileInfo(acc::runPaths().home).canonicalFilePath();
    ASSERT_TRUE(host.ask("diskfull " + served.toStdString(), "DISKFULL")) << host.out();
    std::string told;
    std::string longName;
    while (longName.size() < 600) longName += "Renamed on a full disk ";
    rename(longName, &told);
    EXPECT_EQ(told, "The disk holding served.zqd is full: the folder's changes were not saved. Free some space and "
                    "change it again.");
    EXPECT_EQ(RootNow.name, "Clients");
    EXPECT_EQ(acc::topFolderNames(), topBefore) << "the tree shows a name the server did not store";

    // Room again: stored, nothing said, the tree shows the new name.
    ASSERT_TRUE(host.ask("diskfull ", "DISKFULL")) << host.out();
    rename("Clients renamed", nullptr);
    shot("w7-netconn-folder-renamed");
    EXPECT_EQ(RootNow.name, "Clients renamed");
    const std::vector<std::string> after = acc::topFolderNames();
    EXPECT_NE(std::find(after.begin(), after.end(), "Clients renamed"), after.end());

    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(1).trigger();
    ASSERT_TRUE(waitFor([] { return neNetMode() == kNetLocal; }));
    idle();
}

// The menus a user can open, by their caption, with whether each is enabled.
std::string menuStates() {
    MainForm& m = acc::mainWindow();
    std::string out;
    for (QMenu* menu : {m.mnuFile, m.mnuMod, m.mnuAdd, m.mnuFolder, m.mnuREp, m.mnuRecord, m.mnuView})
        out += acc::plainCaption(menu->title()).toStdString() + (menu->menuAction()->isEnabled() ? " on; " : " off; ");
    return out;
}

// After the server is lost and the user gives up reconnecting, the program
// is as after File > Close the database: only the File menu (and Help)
// works, nothing offers the lost server's forms.
TEST(Accept, W7NetconnGivingUpAfterALostServerIsAsClosed) {
    MainForm& m = acc::mainWindow();
    // What File > Close the database leaves, on the local database.
    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(1).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen));
    const std::string closed = menuStates();
    const bool addShown = m.mnuAdd->menuAction()->isEnabled();
    EXPECT_FALSE(addShown) << closed;
    ASSERT_TRUE(acc::reopenDatabase());

    Host host;
    const int32_t port = host.port();
    ASSERT_NE(port, 0) << host.out();
    EXPECT_EQ(openAs(port, "User 1", "pw-one"), "");
    ASSERT_EQ(neNetMode(), kNetClient) << host.out();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    shot("w7-netconn-lost-before");

    // The server goes; the reconnect page comes and the user gives up.
    bool gaveUp = false;
    {
        acc::PathResponder path;
        path.expect("OptionsForm", [&gaveUp](QWidget& w) {
            auto& form = static_cast<OptionsForm&>(w);
            idle();
            shot("w7-netconn-lost-reconnect");
            ASSERT_NE(form.ReconnectButt[0], nullptr);
            acc::click(*form.ReconnectButt[0]);
            gaveUp = true;
        });
        host.kill();
        EXPECT_TRUE(waitFor([&gaveUp] { return gaveUp; }, 30000));
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    shot("w7-netconn-lost-gave-up");
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(neNetMode(), kNetLocal);
    // Menus as the menu bar shows them when opened.
    for (QMenu* menu : {m.mnuFile, m.mnuAdd, m.mnuFolder, m.mnuREp, m.mnuMod}) acc::prepareMenu(*menu);
    EXPECT_EQ(menuStates(), closed);
    // The recent files still open the local database.
    ASSERT_TRUE(acc::reopenDatabase());
    EXPECT_EQ(neNetMode(), kNetLocal);
}

// The same while the user types into a record (the lock request waits for a
// server that is gone; what the program says then is not this check's), and
// after the reconnect page's own attempt failed and its count, told in one
// sentence, came down to "1 second".
TEST(Accept, W7NetconnGivingUpAfterALostServerDuringAnEdit) {
    MainForm& m = acc::mainWindow();
    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(1).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen));
    const std::string closed = menuStates();
    ASSERT_TRUE(acc::reopenDatabase());

    Host host;
    const int32_t port = host.port();
    ASSERT_NE(port, 0) << host.out();
    openAs(port, "User 1", "pw-one");
    ASSERT_EQ(neNetMode(), kNetClient) << host.out();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(1));
    idle();
    TextBox* box = nullptr;
    for (int i = 0; i < 200 && !box; ++i)
        if (TextBox* b = m.SomeText.find(i); b && b->isVisible() && b->isEnabled()) box = b;
    ASSERT_NE(box, nullptr);

    bool gaveUp = false;
    // The first attempt two seconds after the loss; the count after it
    // stays long, so the failure's line stays up until it is read.
    const ReconnectCounts counts(2, kReconnectAgainSeconds);
    acc::PathResponder path;
    path.expect("OptionsForm", [&gaveUp](QWidget& w) {
        auto& form = static_cast<OptionsForm&>(w);
        // The page's own attempt to reconnect fails first.
        EXPECT_TRUE(waitFor([&form] { return form.ReconnectLab[3]->Caption() == txtGet(4230, 1); }, 40000));
        shot("w7-netconn-lost-edit-retry");
        // Then it counts down in one sentence, to "1 second" at the last.
        EXPECT_TRUE(waitFor([&form] { return form.ReconnectLab[3]->Caption() == "The program will connect again in 14 seconds."; }, 40000))
            << form.ReconnectLab[3]->Caption();
        EXPECT_TRUE(waitFor([&form] { return form.ReconnectLab[3]->Caption() == "The program will connect again in 1 second."; }, 40000))
            << form.ReconnectLab[3]->Caption();
        shot("w7-netconn-lost-edit-one-second");
        EXPECT_FALSE(form.ReconnectLab[2]->isVisible());
        acc::click(*form.ReconnectButt[0]);
        gaveUp = true;
    });
    host.freeze();
    // Ended while the program waits for its answer to the edit.
    const auto end = acc::onServerWait([&host] { host.kill(); });
    box->setFocus();
    QTest::keyClicks(box, "x");
    EXPECT_TRUE(waitFor([&gaveUp] { return gaveUp; }, 60000));
    idle();
    shot("w7-netconn-lost-edit-gave-up");
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_EQ(neNetMode(), kNetLocal);
    for (QMenu* menu : {m.mnuFile, m.mnuAdd, m.mnuFolder, m.mnuREp, m.mnuMod}) acc::prepareMenu(*menu);
    EXPECT_EQ(menuStates(), closed);
}

// The address and port as a user types them: letters never reach the port
// box; with no address, or a port out of range, Finish says what is wrong,
// tries nothing and leaves the open database as it was.
TEST(Accept, W7NetconnTheWizardAsksForAnAddressAndARealPort) {
    acc::mainWindow();
    const Shown before = workInClients();
    ASSERT_GT(before.record, 0);
    std::vector<std::string> told;
    bool checked = false;
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            auto& page = *static_cast<NetClientPage*>(wizard.Page());
            idle();
            // What a user once typed into the wrong box.
            QLineEdit* portEdit = page.netCCombo[1].lineEdit();
            ASSERT_NE(portEdit, nullptr);
            portEdit->selectAll();
            QTest::keyClicks(portEdit, "6420127.0.0.1User 1");
            shot("w7-netconn-port-typed");
            const std::string typed = page.netCCombo[1].Text();
            EXPECT_TRUE(std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) << typed;
            EXPECT_LE(typed.size(), 5u) << typed;
            // No address.
            page.netCCombo[0].SetText("");
            page.netCCombo[1].SetText("6420");
            acc::click(wizard.FinButt);
            EXPECT_TRUE(waitFor([&] { return told.size() == 1; }));
            EXPECT_TRUE(ACC_EVENTUALLY(wizard.isVisible()));
            expectShown(before, "after Finish without an address");
            // A port out of range, typed.
            page.netCCombo[0].SetText("127.0.0.1");
            portEdit->selectAll();
            QTest::keyClicks(portEdit, "70000");
            acc::click(wizard.FinButt);
            EXPECT_TRUE(waitFor([&] { return told.size() == 2; }));
            EXPECT_TRUE(ACC_EVENTUALLY(wizard.isVisible()));
            expectShown(before, "after Finish with port 70000");
            checked = true;
            acc::click(wizard.CancelButt);
        });
        for (int i = 0; i < 2; ++i)
            path.expect("kzmMessageBox", [&told, i](QWidget& w) {
                if (auto* box = qobject_cast<QMessageBox*>(&w)) told.push_back(box->text().toStdString());
                shot(i == 0 ? "w7-netconn-no-address" : "w7-netconn-bad-port");
                QTest::keyClick(&w, Qt::Key_Return);
            });
        fileMenu(QStringLiteral("Connect to a shared database..."));
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(told, (std::vector<std::string>{txtGet(7273, 0), txtGet(7273, 1)}));
    expectShown(before, "after the wizard closed");
}

// A wrong share password typed in the connect wizard: the server refuses
// it and the user is told so plainly, not that the server could not be
// reached; the wizard stays open and the database is back. The right share
// password typed, the program connects.
TEST(Accept, W7NetconnAWrongSharePasswordIsSaidPlainly) {
    acc::mainWindow();
    const Shown before = workInClients();
    Host host;
    const int32_t port = host.port();
    ASSERT_NE(port, 0) << host.out();
    std::string told;
    bool checked = false;
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            NetClientPage& page = fillWizard(wizard, port, "User 1", "pw-one");
            page.NetCText[2].SetText("not-the-share-pw");
            acc::click(wizard.FinButt);
            EXPECT_TRUE(waitFor([&] { return !told.empty(); }));
            EXPECT_TRUE(ACC_EVENTUALLY(wizard.isVisible()));
            EXPECT_TRUE(ACC_EVENTUALLY(wizard.FinButt.isEnabled()));
            expectShown(before, "after the refused share password");
            // The share password the server speaks (the built-in one: the
            // host's database never had one of its own).
            page.NetCText[2].SetText(netConnectionPassword());
            acc::click(wizard.FinButt);
            checked = true;
        });
        keepMessage(path, told, "w7-netconn-share-password-refused");
        fileMenu(QStringLiteral("Connect to a shared database..."));
        EXPECT_TRUE(waitFor([] { return neNetMode() == kNetClient; })) << host.out();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(told, txtGet(1858, 4));
    EXPECT_NE(told, txtGet(1858, 2));
    ASSERT_EQ(neNetMode(), kNetClient) << host.out();
    shot("w7-netconn-share-password-connected");
    netDisconnect();
    idle();
}

// The fingerprint pinned for peer in the client's known servers ("" none).
std::string pinOf(const std::string& peer) {
    QFile f(suUserDataFolder() + "/known-servers");
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 2 && words[0].toStdString() == peer) return words[1].toStdString();
    }
    return {};
}

// The server comes back with another certificate while the client waits to
// reconnect. The client asks once, showing both fingerprints; not trusted,
// its count stops (no box every 15 seconds). "Reconnect now" asks again;
// Yes and a confirmation trust the new certificate and the client connects.
TEST(Accept, W7NetconnAChangedCertificateIsAskedOnceAndCanBeTrusted) {
    acc::mainWindow();
    Host first;
    const int32_t port = first.port();
    ASSERT_NE(port, 0) << first.out();
    EXPECT_EQ(openAs(port, "User 1", "pw-one"), "");
    ASSERT_EQ(neNetMode(), kNetClient) << first.out();
    const std::string peer = "127.0.0.1:" + std::to_string(netTcpPort(port));
    const std::string firstPrint = pinOf(peer);
    ASSERT_EQ(firstPrint.size(), 64u);

    std::vector<std::string> asked;  // the refusal boxes' texts
    std::string confirmation;
    std::unique_ptr<Host> second;
    bool checked = false;
    // Attempts two seconds apart: one made before the new server listens
    // fails, and the next one meets it.
    const ReconnectCounts counts(2, 2);
    acc::PathResponder path;
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& form = static_cast<OptionsForm&>(w);
        // The server is back, set up anew: another certificate.
        second = std::make_unique<Host>(QString(), port, "w7pins-new");
        ASSERT_EQ(second->port(), port) << second->out();
        // The page's own attempt is refused and asked about; not trusted,
        // the count stops.
        EXPECT_TRUE(waitFor([&] { return form.ReconnectLab[3]->Caption() == txtGet(7274, 5); }, 40000))
            << form.ReconnectLab[3]->Caption();
        shot("w7-netconn-cert-stopped");
        EXPECT_EQ(form.ReconnectTimer.Tag, "");
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(neNetMode(), kNetLocal);
        EXPECT_EQ(pinOf(peer), firstPrint);
        // Reconnect now: asked again, trusted this time.
        acc::click(*form.ReconnectButt[1]);
        EXPECT_TRUE(waitFor([&] { return !form.isVisible(); }, 30000));
        checked = true;
    });
    path.expect("kzmMessageBox", [&asked](QWidget& w) {
        if (auto* box = qobject_cast<QMessageBox*>(&w)) asked.push_back(box->text().toStdString());
        shot("w7-netconn-cert-asked");
        // Enter: No, the box's default.
        QTest::keyClick(&w, Qt::Key_Return);
    });
    path.expect("kzmMessageBox", [&asked](QWidget& w) {
        if (auto* box = qobject_cast<QMessageBox*>(&w)) asked.push_back(box->text().toStdString());
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == QStringLiteral("Yes")) return acc::click(*b);
        ADD_FAILURE() << "no Yes";
    });
    path.expect("kzmMessageBox", [&confirmation](QWidget& w) {
        if (auto* box = qobject_cast<QMessageBox*>(&w)) confirmation = box->text().toStdString();
        shot("w7-netconn-cert-confirm");
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == QStringLiteral("Yes")) return acc::click(*b);
        ADD_FAILURE() << "no Yes";
    });
    first.kill();
    EXPECT_TRUE(waitFor([&checked] { return checked; }, 90000));
    idle();
    EXPECT_EQ(path.problems(), "");
    shot("w7-netconn-cert-trusted");
    EXPECT_EQ(neNetMode(), kNetClient);
    const std::string newPrint = pinOf(peer);
    EXPECT_EQ(newPrint.size(), 64u);
    EXPECT_NE(newPrint, firstPrint);
    // Each box named the server and showed both fingerprints.
    ASSERT_EQ(asked.size(), 2u);
    // The box may show line ends as LF alone.
    auto plain = [](std::string t) {
        t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
        return t;
    };
    // The boxes name the port the user chose, not the TCP port it gives.
    const std::string shownPeer = "127.0.0.1:" + std::to_string(port);
    for (const std::string& text : asked) {
        EXPECT_NE(text.find(shownPeer), std::string::npos) << text;
        EXPECT_NE(plain(text).find(plain(netFingerprintText(firstPrint))), std::string::npos) << text;
        EXPECT_NE(plain(text).find(plain(netFingerprintText(newPrint))), std::string::npos) << text;
    }
    EXPECT_EQ(plain(confirmation), plain(glMsgArg(txtGet(7274, 4), shownPeer)));
    netDisconnect();
    idle();
}

// A server opened as the recent files open it (no user name, no password)
// refuses the share password this computer keeps for it: after the message
// the connect wizard opens with the server and its port filled in and its user and
// password boxes empty, as that opening had them. Only the share password
// typed, Finish connects and the server's login window asks for the user,
// without a word of a wrong password first.
TEST(Accept, S32NetconnSharePasswordWizardLogsInAsTheOpening) {
    acc::mainWindow();
    Host host;
    const int32_t port = host.port();
    ASSERT_NE(port, 0) << host.out();
    ASSERT_TRUE(netKeepServerPassword("127.0.0.1", port, "an-old-share-password"));
    // The user who logged in last time is offered by the wizard as a rule.
    ProgramOptions.netUser = "User 1";
    std::string told, userBox = "?", passwordBox = "?", portBox;
    bool finished = false;
    {
        acc::PathResponder path({kWizardObjectName});
        keepMessage(path, told, "s32-netconn-share-refused-told");
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            auto& page = *static_cast<NetClientPage*>(wizard.Page());
            idle();
            shot("s32-netconn-share-wizard");
            userBox = page.NetCText[1].Text();
            passwordBox = page.NetCText[0].Text();
            portBox = page.netCCombo[1].Text();
            page.NetCText[2].SetText(netConnectionPassword());
            acc::click(wizard.FinButt);
            finished = true;
        });
        path.expect("LoginForm", [](QWidget& w) {
            auto& f = static_cast<LoginForm&>(w);
            shot("s32-netconn-share-login");
            f.UserCombo.SetText("User 1");
            f.PassText.SetText("pw-one");
            f.OkButt.Press();
        });
        neOpenDB(QString::fromStdString("127.0.0.1::" + std::to_string(port)), 0, "", "");
        EXPECT_TRUE(waitFor([] { return neNetMode() == kNetClient; })) << host.out();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(told, txtGet(1858, 4));
    EXPECT_TRUE(finished);
    EXPECT_EQ(userBox, "");
    EXPECT_EQ(passwordBox, "");
    EXPECT_EQ(portBox, std::to_string(port)) << "the server's own port, not the default";
    ASSERT_EQ(neNetMode(), kNetClient) << host.out();
    netDisconnect();
    idle();
}

// The server comes back (the same computer, the same certificate) speaking
// another share password than the one this client keeps for it, while the
// client waits to reconnect: the page's attempt is refused, its count stops
// and "Connection lost" asks for the share password, without the line "The
// program will connect again in" (which had no number left) above the box.
// The right one typed and "Reconnect now" pressed, the client connects.
TEST(Accept, S32NetconnRefusedSharePasswordAskedWithoutTheCount) {
    acc::mainWindow();
    Host first;
    const int32_t port = first.port();
    ASSERT_NE(port, 0) << first.out();
    EXPECT_EQ(openAs(port, "User 1", "pw-one"), "");
    ASSERT_EQ(neNetMode(), kNetClient) << first.out();
    // What this client speaks to the server from now on is no longer the
    // server's share password, as when the server was shared anew with one.
    ASSERT_TRUE(netKeepServerPassword("127.0.0.1", port, "an-old-share-password"));

    std::unique_ptr<Host> second;
    bool asked = false, checked = false, countLine = true, countShown = true;
    std::string note;
    const ReconnectCounts counts(2, 2);
    acc::PathResponder path;
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& form = static_cast<OptionsForm&>(w);
        second = std::make_unique<Host>(QString(), port);
        ASSERT_EQ(second->port(), port) << second->out();
        auto* box = form.ReconnectFrame.findChild<TextBox*>(QStringLiteral("ReconnectPassText"));
        auto* said = form.ReconnectFrame.findChild<Label*>(QStringLiteral("ReconnectPassLab"));
        ASSERT_TRUE(box != nullptr && said != nullptr);
        asked = waitFor([&] { return box->isVisible(); }, 40000);
        idle();
        shot("s32-netconn-share-password-asked");
        countLine = form.ReconnectLab[2]->isVisible();
        countShown = form.ReconnectLab[3]->isVisible();
        note = said->Caption();
        EXPECT_EQ(form.ReconnectTimer.Tag, "");
        box->SetText(netConnectionPassword());
        acc::click(*form.ReconnectButt[1]);
        EXPECT_TRUE(waitFor([&] { return !form.isVisible(); }, 30000));
        checked = true;
    });
    first.kill();
    EXPECT_TRUE(waitFor([&checked] { return checked; }, 90000));
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(asked) << "no share password asked for";
    EXPECT_FALSE(countLine) << "\"The program will connect again in\" stands above the share password's box";
    EXPECT_FALSE(countShown);
    EXPECT_EQ(note, txtGet(1858, 4));
    shot("s32-netconn-share-password-reconnected");
    EXPECT_EQ(neNetMode(), kNetClient);
    netDisconnect();
    idle();
}

}  // namespace

namespace {

// The record's value whose bytes are bytes; 0 when none.
int32_t fieldHolding(int32_t recordId, const std::string& bytes) {
    RecordRec r;
    neLoadAdRec(recordId, r, true, true);
    for (size_t i = 0; i < r.texts.size() && i < r.fieldIds.size(); ++i)
        if (r.texts[i] == bytes) return r.fieldIds[i];
    return 0;
}

}  // namespace

// The host's character-set option is Polish (code page 1250), this
// program's Western European (1252), and the shared demo an older database
// whose file does not name its code page. Connected, "Łódź" typed here is
// stored as the server's letters and "Żółć" typed on the server shows here;
// "Señor", whose ñ only this program's own code page holds, is refused
// naming the letter; after closing the connection this program's own code
// page holds again.
TEST(Accept, W7NetconnAClientWritesInTheServersCodePage) {
    MainForm& m = acc::mainWindow();
    ASSERT_FALSE(codecIsUnicode()) << "the demo reads as a database of Unicode text";
    ASSERT_EQ(codecCodePage(), 1252);
    Host host({}, 0, "w7pins", 238);
    const int32_t port = host.port();
    ASSERT_NE(port, 0) << host.out();
    ASSERT_NE(host.out().find("CHARSET 1250"), std::string::npos) << host.out();
    ASSERT_TRUE(connectAs(port, "User 1", "pw-one")) << host.out();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(1));
    idle();
    const int32_t id = RecordNow.id;
    ASSERT_GT(id, 0);
    TextBox* box = nullptr;
    for (int i = 0; i < 200 && !box; ++i)
        if (TextBox* b = m.SomeText.find(i); b && b->isVisible() && b->isEnabled() && !b->isReadOnly()) box = b;
    ASSERT_NE(box, nullptr);

    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    auto typeAndSave = [&](const QString& text) {
        answers.clear();
        // Pasted: typed keys carry Latin-1 characters only.
        QApplication::clipboard()->setText(text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        idle();
        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
        idle();
        std::string told;
        for (const acc::ModalSeen& seen : answers.seen)
            if (seen.message) told += seen.text;
        return told;
    };
    // "Łódź" in code page 1250.
    const std::string city = "\xA3\xF3" "d\x9F";
    EXPECT_EQ(typeAndSave(QString::fromUtf8("Łódź")), "");
    shot("w7-netconn-codepage-typed");
    int32_t field = 0;
    EXPECT_TRUE(ACC_EVENTUALLY((field = fieldHolding(id, city)) != 0)) << "not stored in the server's letters";
    ASSERT_NE(field, 0);
    EXPECT_TRUE(host.ask("get " + std::to_string(id) + "\t" + std::to_string(field), "VALUE " + city)) << host.out();

    // Typed on the server into the next record: "Żółć" in code page 1250.
    ASSERT_TRUE(acc::clickRow(2));
    idle();
    const int32_t other = RecordNow.id;
    ASSERT_GT(other, 0);
    ASSERT_NE(other, id);
    ASSERT_TRUE(host.ask("lock " + std::to_string(other), "LOCKED")) << host.out();
    ASSERT_TRUE(host.ask("set " + std::to_string(other) + "\t" + std::to_string(field) + "\t\xAF\xF3\xB3\xE6", "SAVED"))
        << host.out();
    EXPECT_TRUE(ACC_EVENTUALLY(box->text() == QString::fromUtf8("Żółć"))) << box->text().toStdString();
    shot("w7-netconn-codepage-from-server");

    // ñ is in this program's own code page only.
    const std::string refused = typeAndSave(QString::fromUtf8("Señor"));
    shot("w7-netconn-codepage-refused");
    EXPECT_NE(refused.find("\xC3\xB1"), std::string::npos) << refused;
    EXPECT_TRUE(host.ask("get " + std::to_string(other) + "\t" + std::to_string(field), "VALUE \xAF\xF3\xB3\xE6"))
        << host.out();
    // The refused text stays in its box (the record still being edited);
    // Escape gives back the stored value, so that the record may be left.
    EXPECT_EQ(box->text(), QString::fromUtf8("Señor"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    idle();
    EXPECT_EQ(box->text(), QString::fromUtf8("Żółć"));

    acc::prepareMenu(*m.mnuFile);
    m.mnuQuit.Item(1).trigger();
    ASSERT_TRUE(waitFor([] { return neNetMode() == kNetLocal; }));
    idle();
    EXPECT_EQ(codecCodePage(), 1252) << "this program's own code page is not back";
}

// Folder > Find... on a client: the sharing program searches (the client
// asks once) and every record with hits is listed with its title and
// folder as the record reads here, and with its hits.
TEST(Accept, S33NetconnAClientsFindListsEachHitWithItsTitle) {
    acc::mainWindow();
    Host host;
    const int32_t port = host.port();
    ASSERT_NE(port, 0) << host.out();
    {
        acc::PathResponder path({kWizardObjectName});
        path.expect(kWizardObjectName, [&](QWidget& w) {
            auto& wizard = static_cast<WizardForm&>(w);
            fillWizard(wizard, port, "User 1", "pw-one");
            acc::click(wizard.FinButt);
        });
        fileMenu(QStringLiteral("Connect to a shared database..."));
        ASSERT_TRUE(waitFor([] { return neNetMode() == kNetClient; })) << host.out();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    FindForm* find = acc::searchFromFindWindow(QStringLiteral("a"));
    ASSERT_NE(find, nullptr);
    idle();
    shot("s33-netconn-client-find");
    Grid& list = find->FindGrid;
    const std::vector<int32_t> listed = grListedRecordIds(list, false);
    ASSERT_GE(listed.size(), 2U) << find->FindNLab.Caption();
    // The client asked the sharing program to search (its find request).
    const std::string heard = host.out();
    const size_t request = heard.find(" DBAC");
    EXPECT_TRUE(request != std::string::npos && heard.find("find", request) < heard.find('\n', request)) << heard;
    const auto cell = [&list](int32_t id, const std::string& key) {
        const int32_t row = grRowOfRecord(list, id);
        const int col = list.Model().ColumnNumber(key);
        return row > 0 && col > 0 ? list.Model().CellText(row, col) : std::string("(no cell)");
    };
    for (const int32_t id : listed) {
        RecordRec record;
        neLoadAdRec(id, record, false, false);
        const int32_t form = frFormIndex(record.formId);
        ASSERT_GE(form, 1);
        const std::string title = adGetData(record, FormsTable[static_cast<size_t>(form)].titleElementId);
        EXPECT_FALSE(title.empty()) << "record " << id;
        EXPECT_EQ(cell(id, "-2"), title) << "the title column of record " << id;
        EXPECT_EQ(cell(id, "-5"), "Clients") << "the folder column of record " << id;
        EXPECT_NE(cell(id, "-6").find('_'), std::string::npos) << "the hits of record " << id;
    }
    acc::click(find->CancelButt);
    netDisconnect();
    idle();
}
