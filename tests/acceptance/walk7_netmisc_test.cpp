// Acceptance checks of two sharing details as a user meets them, the
// program sharing a copy of the demo database and kzm-nethost processes
// logged in as its clients over 127.0.0.1:
// - a text message a client sends shows in the program's notification
//   panel naming its sender, and reaches the other client with the sender
//   the server added;
// - File > Database log..., Log tab: the messages of a login and of a
//   changed record read as fields separated by " | ", the record as its ids
//   and texts, the password as "***", no control bytes and no password;
// - a client's save that the program's full disk refuses: the client hears
//   that it was not saved, and the program's status line and log say that
//   the clients' changes are being refused.
// See docs/acceptance.md.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "freeport.h"
#include "fulldisk.h"
#include "actions/actionline.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "steps.h"
#include "persist/dbfilecheck.h"
#include "persist/dbdamage.h"
#include "loopwait.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "net/netfind.h"
#include "net/netlog.h"
#include "persist/folders.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "net/netwire.h"
#include "net/window/netform.h"
#include "persist/dbopen.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/userpass.h"
#include "responder.h"
#include "testtime.h"
#include "views/notify.h"

namespace {

using acc::idle;
using acc::settle;
using acc::shot;

bool waitFor(const std::function<bool()>& done, int seconds = 15,
             const std::source_location& at = std::source_location::current()) {
    return kzmtest::waitUntil(kzmtest::waitName(at), done, seconds * 1000, [] { settle(50); });
}

// One kzm-nethost client and what it printed.
struct Host {
    QProcess process;
    std::string out;
    void send(const std::string& line) { process.write((line + "\n").c_str()); }
    bool saw(const std::string& text, size_t from = 0) const { return out.find(text, from) != std::string::npos; }
};

// Shares the open database on a free port of 127.0.0.1 (the "share" action).
int32_t shareOnAFreePort() {
    const int32_t port = kzmtest::freeShareValue();
    if (port == 0) return 0;
    RecordRec record;
    bbRunActionLine(bbBuildActionLine("share", {std::to_string(port), "", "", ""}), record, nullptr, 0);
    return netMode() == kNetServer ? port : 0;
}

// Starts a host and logs it in as login; empty text when it is in.
std::string startHost(Host& h, int32_t port, const std::string& login, const std::string& password) {
    QObject::connect(&h.process, &QProcess::readyReadStandardOutput,
                     [&h] { h.out += h.process.readAllStandardOutput().toStdString(); });
    h.process.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
    if (!h.process.waitForStarted(kzmtest::scaledMs(5000))) return "the host did not start";
    h.send("label " + netWindowHooks().buildLabel());
    h.send("security " + acc::runPaths().home.toStdString() + "/w7pins-" + login);
    h.send("connect 127.0.0.1\t" + std::to_string(port) + "\t" + login + "\t" + password);
    if (!waitFor([&h] { return h.saw("CONNECTED\n") || h.saw("CONNECT_FAILED"); })) return "no answer: " + h.out;
    return h.saw("CONNECTED\n") ? std::string() : h.out;
}

void stopAll(std::vector<std::unique_ptr<Host>>& hosts) {
    acc::AnswerEverything::current().messageAnswer = vbYes;
    netStopShare();
    acc::AnswerEverything::current().messageAnswer = 0;
    for (auto& h : hosts) {
        h->send("quit");
        if (!h->process.waitForFinished(kzmtest::scaledMs(5000))) h->process.kill();
    }
}

int32_t loggedInClients() {
    int32_t n = 0;
    for (const NetClientEntry& c : NetState.clients)
        if (c.userIndex >= 0) ++n;
    return n;
}

TEST(Accept, W7NetmiscMessageNamesItsSender) {
    MainForm& m = acc::mainWindow();
    ASSERT_GE(UserList.items.size(), 3u);
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword("pw-one");
    UserList.items[2].login = "User 2";
    UserList.items[2].password = neHashPassword("pw-two");
    const int32_t port = shareOnAFreePort();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<Host>> hosts;
    hosts.push_back(std::make_unique<Host>());
    hosts.push_back(std::make_unique<Host>());
    Host& one = *hosts[0];
    Host& two = *hosts[1];
    ASSERT_EQ(startHost(one, port, "User 1", "pw-one"), "");
    ASSERT_EQ(startHost(two, port, "User 2", "pw-two"), "");
    ASSERT_TRUE(waitFor([] { return loggedInClients() == 2; }));

    // "User 1" sends a message to everybody, as its "Send a network
    // message" action does.
    const int32_t notes = NotifyList.count;
    one.send("send DBCH\t" + netKindText("msg", {"Lunch at noon", "", ""}));
    ASSERT_TRUE(waitFor([&] { return NotifyList.count > notes; }));
    idle();
    shot("w7-netmisc-message");
    // The panel shows it with its sender.
    ASSERT_TRUE(ACC_EVENTUALLY(m.NotifyPic.isVisible()));
    EXPECT_NE(m.NotifyText.Text().find("Message from User 1: Lunch at noon"), std::string::npos)
        << m.NotifyText.Text();
    // The other client receives it with the sender the server added (the
    // host prints the separators as "?").
    EXPECT_TRUE(waitFor([&] { return two.saw("DBCHmsg?Lunch at noon???User 1"); })) << two.out;
    // The sender does not get its own message back.
    EXPECT_FALSE(one.saw("DBCHmsg?Lunch at noon")) << one.out;
    stopAll(hosts);
}

// The field id of the element named name on the form of the record shown.
int32_t shownFieldNamed(const std::string& name) {
    const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(RecordNow.formId))];
    for (int16_t k = 0; k < form.elementCount; ++k)
        if (form.elements[static_cast<size_t>(k)].name == name) return form.elements[static_cast<size_t>(k)].id;
    return 0;
}

// A client appends to a record while the disk holding the program's shared
// database is full: the client is told that its change was not saved (its
// tool never prints APPENDED for it), and the program's own user reads on
// the status line, and in the log with one notification, that the clients'
// changes are being refused. With room again the next save is stored and
// the refused one is not in the record.
TEST(Accept, W7NetmiscAClientsSaveRefusedForAFullDiskIsToldOnTheServer) {
    ASSERT_TRUE(acc::fullDiskStandInsBound()) << "the acceptance program does not export its stand-ins";
    const std::string password = "pw-w7-full-3";
    ASSERT_GE(UserList.items.size(), 2u);
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword(password);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    ASSERT_TRUE(acc::clickRow(2));
    idle();
    const int32_t record = RecordNow.id;
    ASSERT_GT(record, 0);
    const int32_t contact = shownFieldNamed("Contact person");
    ASSERT_GT(contact, 0);
    const int32_t port = shareOnAFreePort();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<Host>> hosts;
    hosts.push_back(std::make_unique<Host>());
    Host& host = *hosts[0];
    ASSERT_EQ(startHost(host, port, "User 1", password), "");
    ASSERT_TRUE(waitFor([] { return loggedInClients() == 1; }));

    struct Room {
        ~Room() { acc::setFullDiskFolder({}); }
    } room;
    const QFileInfo file(QFileInfo(DbPath).canonicalFilePath());
    acc::setFullDiskFolder(file.absolutePath().toStdString());
    const std::string told = glMsgArg(txtGet(7752, 4), file.fileName().toStdString());
    const int32_t notes = NotifyList.count;
    // Appends token; the client's answer line, and whether the status line
    // showed the refusal meanwhile.
    auto append = [&](const std::string& token, bool& statusTold) {
        const size_t from = host.out.size();
        StatusNow.Message.clear();
        statusTold = false;
        host.send("append " + std::to_string(record) + "	" + std::to_string(contact) + "	" + token);
        std::string answer;
        waitFor([&] {
            statusTold = statusTold || StatusNow.Message == told;
            for (const char* kind : {"APPENDED ", "APPEND_FAILED ", "REFUSED "})
                if (host.saw(kind + token + "\n", from)) answer = kind;
            return !answer.empty();
        });
        return answer;
    };
    bool statusTold = false;
    EXPECT_EQ(append("<full-1>", statusTold), "APPEND_FAILED ") << host.out;
    // The client was told (its tool prints the box; it has no texts loaded).
    EXPECT_TRUE(host.saw("MSG ")) << host.out;
    EXPECT_TRUE(statusTold) << "the status line did not say that the clients' changes are refused";
    shot("w7-netmisc-full-disk-refused");
    std::string logged;
    for (const NetLogRow& row : netLogRows())
        if (row.desc.find(" saved was not stored: writing ") != std::string::npos && row.error) logged = row.desc;
    EXPECT_NE(logged.find("No space left on device"), std::string::npos) << logged;
    EXPECT_EQ(NotifyList.count, notes + 1);
    // A second refusal: told on the status line again, no second notification.
    EXPECT_EQ(append("<full-2>", statusTold), "APPEND_FAILED ") << host.out;
    EXPECT_TRUE(statusTold);
    EXPECT_EQ(NotifyList.count, notes + 1);

    acc::setFullDiskFolder({});
    EXPECT_EQ(append("<room-3>", statusTold), "APPENDED ") << host.out;
    EXPECT_FALSE(statusTold);
    RecordRec stored;
    neLoadAdRec(record, stored, true, true);
    const std::string value = adGetData(stored, contact);
    EXPECT_NE(value.find("<room-3>"), std::string::npos) << value;
    EXPECT_EQ(value.find("<full-"), std::string::npos) << value;
    stopAll(hosts);
}

// A client stores a value in a field the record's form does not have (as
// a script or a program for another form may): the server keeps it, and
// the program's own Check and the record's showing call nothing damaged.
TEST(Accept, W7NetmiscAFieldTheFormLacksIsNoDamage) {
    const std::string password = "pw-w7-field-5";
    ASSERT_GE(UserList.items.size(), 2u);
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword(password);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    ASSERT_TRUE(acc::clickRow(1));
    idle();
    const int32_t record = RecordNow.id;
    ASSERT_GT(record, 0);
    const int32_t port = shareOnAFreePort();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<Host>> hosts;
    hosts.push_back(std::make_unique<Host>());
    Host& host = *hosts[0];
    ASSERT_EQ(startHost(host, port, "User 1", password), "");
    ASSERT_TRUE(waitFor([] { return loggedInClients() == 1; }));
    constexpr int32_t kFieldTheFormLacks = 987002;
    host.send("append " + std::to_string(record) + "\t" + std::to_string(kFieldTheFormLacks) + "\t<extra>");
    ASSERT_TRUE(waitFor([&] { return host.saw("APPENDED <extra>\n") || host.saw("FAILED <extra>") ||
                                     host.saw("REFUSED <extra>"); }));
    EXPECT_TRUE(host.saw("APPENDED <extra>\n")) << host.out;
    stopAll(hosts);
    RecordRec stored;
    neLoadAdRec(record, stored, true, true);
    EXPECT_NE(adGetData(stored, kFieldTheFormLacks).find("<extra>"), std::string::npos);
    ASSERT_TRUE(acc::reopenDatabase());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    ASSERT_TRUE(acc::clickRow(1));
    idle();
    shot("w7-netmisc-field-the-form-lacks");
    EXPECT_FALSE(neOpenedDatabaseDamaged());
    const DbCheckFindings checked = dpCheckFile(DbPath, {});
    EXPECT_TRUE(checked.readable && checked.damaged.empty()) << dpCheckSummary(checked);
}

// File > Database log...: the network's lines are plain sentences (who
// signed in as whom, which record a client saved in which folder, its
// values by field name), never a password.
TEST(Accept, W7NetmiscLogShowsMessagesReadably) {
    MainForm& m = acc::mainWindow();
    const std::string password = "pw-w7-log-9";
    ASSERT_GE(UserList.items.size(), 2u);
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword(password);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    ASSERT_TRUE(acc::clickRow(1));
    idle();
    const int32_t record = RecordNow.id;
    ASSERT_GT(record, 0);
    const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(RecordNow.formId))];
    int32_t contact = 0;
    for (int16_t k = 0; k < form.elementCount; ++k)
        if (form.elements[static_cast<size_t>(k)].name == "Contact person") contact = form.elements[static_cast<size_t>(k)].id;
    ASSERT_GT(contact, 0);

    const int32_t port = shareOnAFreePort();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<Host>> hosts;
    hosts.push_back(std::make_unique<Host>());
    Host& host = *hosts[0];
    ASSERT_EQ(startHost(host, port, "User 1", password), "");
    ASSERT_TRUE(waitFor([] { return loggedInClients() == 1; }));
    // The client changes the record: a packed record crosses the wire.
    host.send("lock " + std::to_string(record));
    ASSERT_TRUE(waitFor([&] { return host.saw("LOCKED\n"); })) << host.out;
    host.send("set " + std::to_string(record) + "\t" + std::to_string(contact) + "\tReadable Rosa");
    ASSERT_TRUE(waitFor([&] { return host.saw("SAVED\n"); })) << host.out;
    EXPECT_TRUE(waitFor([] {
        for (const NetLogRow& row : netLogRows())
            if (row.desc.find(" saved record ") != std::string::npos) return true;
        return false;
    })) << host.out;
    idle();

    // File > Database log..., the Log tab.
    QAction* item = acc::menuItem({QStringLiteral("File"), QString::fromStdString(txtGet(2120, 1))});
    ASSERT_NE(item, nullptr);
    item->trigger();
    idle();
    NetForm* f = nwNetFormIfMade();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    f->TabStrip1.SetSelectedKey("log");
    idle();
    shot("w7-netmisc-log");

    // The rows in view, as the grid shows them.
    const GridStore& log = f->logList.Model();
    std::vector<std::string> shown;
    for (int32_t n = 1; n <= log.DataRows(); ++n)
        if (const std::string d = log.CellText(n, kNetColDesc); !d.empty()) shown.push_back(d);
    ASSERT_FALSE(shown.empty());
    std::string all;
    for (const std::string& d : shown) all += d + "\n";
    std::string login, changed;
    for (const std::string& d : shown) {
        SCOPED_TRACE(d);
        for (char c : d) EXPECT_FALSE(static_cast<unsigned char>(c) < 32) << "a control byte is shown";
        EXPECT_EQ(d.find(password), std::string::npos) << "the password is shown";
        if (d.find(" signs in as ") != std::string::npos) login = d;
        if (d.find(" saved record ") != std::string::npos) changed = d;
        // Plain sentences: no command words or field separators.
        EXPECT_EQ(d.find(" | "), std::string::npos) << d;
        EXPECT_EQ(d.find("CINF"), std::string::npos) << d;
        EXPECT_EQ(d.find("DBCH"), std::string::npos) << d;
    }
    // The login: who signs in as whom, nothing of the password.
    EXPECT_NE(login.find("Client "), std::string::npos) << all;
    EXPECT_NE(login.find(" signs in as User 1."), std::string::npos) << all;
    // The changed record: its id and folder, the new value by its field's name.
    const std::string id = std::to_string(record);
    EXPECT_NE(changed.find(" saved record " + id + " in folder "), std::string::npos) << all;
    EXPECT_NE(changed.find("Contact person = Readable Rosa"), std::string::npos) << changed;
    EXPECT_EQ(changed.find("??"), std::string::npos) << changed;

    f->hide();
    stopAll(hosts);
}

// A client's Find is run by the program that shares the database: the
// client asks once, the program walks its own copy as the client's user and
// sends back every record with hits and its hit in context, and the search's
// end with its count (a client reading every record of a large folder one
// request at a time took minutes).
TEST(Accept, W7NetmiscTheProgramRunsAClientsFind) {
    ASSERT_GE(UserList.items.size(), 2u);
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword("pw-one");
    // The record the search must find, as the program's own user reads it.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    int32_t nordlicht = 0;
    for (int32_t id : RootNow.recordIds) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        const int32_t form = frFormIndex(r.formId);
        if (form >= 1 && !FormsTable[static_cast<size_t>(form)].elements.empty() &&
            adGetData(r, FormsTable[static_cast<size_t>(form)].elements[0].id) == "Nordlicht GmbH")
            nordlicht = id;
    }
    ASSERT_NE(nordlicht, 0);
    const int32_t port = shareOnAFreePort();
    ASSERT_NE(port, 0);
    std::vector<std::unique_ptr<Host>> hosts;
    hosts.push_back(std::make_unique<Host>());
    Host& client = *hosts[0];
    ASSERT_EQ(startHost(client, port, "User 1", "pw-one"), "");

    const size_t from = client.out.size();
    client.send("find " + std::to_string(clients) + "\tmanual");
    ASSERT_TRUE(waitFor([&] { return client.saw("FIND_", from); })) << client.out;
    shot("w7-netmisc-client-find");
    const std::string said = client.out.substr(from);
    EXPECT_NE(said.find("FOUND " + std::to_string(nordlicht) + " Notes: Technical _manual_s, every month.\n"),
              std::string::npos)
        << said;
    size_t found = 0;
    for (size_t at = said.find("FOUND "); at != std::string::npos; at = said.find("FOUND ", at + 1)) ++found;
    EXPECT_NE(said.find("FIND_END " + std::to_string(kNetFindEndDone) + " " + std::to_string(found) + "\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("FIND_NOT_SERVED"), std::string::npos) << said;
    stopAll(hosts);
}

}  // namespace
