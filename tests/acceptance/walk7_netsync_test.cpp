// Acceptance checks of what two running programs on one shared database
// show each other, through the main window as a user works in it; the
// other program is a kzm-nethost process (the server or the client).
// - A record the client adds joins the list of the server showing that
//   folder, and one the server adds joins the client's list.
// - Typing into a record another user holds beeps and names that user on
//   the status line; nothing is typed in.
// - When the client holding the lock is killed, the server's record loses
//   its "Edited by" note and takes typing at once; the value is stored.
// - When the server dies while the client asks for a record, the client
//   says that the server cannot be reached and that the change was not
//   saved, and blames nobody's edit or rights.
// - On a client of an older database (code page 1252), letters the server's
//   database lacks, typed into a new record, are refused as the field is
//   left, naming them; the typed text stays in its box, at Ctrl+S too, and
//   nothing of it is stored.
// - A save while the server is stopped is told as not known, then as kept once the server answers; the client stays connected and
//   edits the record again at once.
// See docs/acceptance.md.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QClipboard>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "freeport.h"
#include "actions/actionline.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/showrecord.h"
#include "harness.h"
#include "loopwait.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "net/netchange.h"
#include "net/netqueue.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "netclock.h"
#include "persist/dbclose.h"
#include "persist/editlocks.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/userpass.h"
#include "records/services.h"
#include "responder.h"
#include "startup/login.h"
#include "steps.h"
#include "workwait.h"
#include "testtime.h"
#include "ui/textboxm.h"

namespace {

using acc::idle;
using acc::settle;
using acc::shot;

// Lets the program and its peer work until done() holds, within seconds
// scaled to the machine (testtime.h); the time taken is noted under the
// call's line.
bool syncWaitUntil(const std::function<bool()>& done, int seconds = 20,
                   const std::source_location& at = std::source_location::current()) {
    return kzmtest::waitUntil(kzmtest::waitName(at), done, seconds * 1000, [] { settle(50); });
}

using kzmtest::freeShareValue;

// The other running program: a kzm-nethost process driven line by line.
class Peer {
public:
    Peer() {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                         [this] { out += process_.readAllStandardOutput().toStdString(); });
        process_.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
    }
    ~Peer() {
        if (process_.state() == QProcess::NotRunning) return;
        ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
        send("quit");
        if (!process_.waitForFinished(kzmtest::scaledMs(5000))) process_.kill();
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool started() {
        return process_.waitForStarted(kzmtest::scaledMs(5000)) && syncWaitUntil([this] { return saw("READY"); });
    }
    void send(const std::string& line) { process_.write((line + "\n").c_str()); }
    bool saw(const std::string& text, size_t from = 0) const { return out.find(text, from) != std::string::npos; }
    // Sends line and waits for one of the answers after it; the answer
    // seen first, "" when none came.
    std::string ask(const std::string& line, const std::vector<std::string>& answers) {
        const size_t from = out.size();
        send(line);
        std::string got;
        syncWaitUntil([&] {
            for (const std::string& a : answers)
                if (saw(a, from)) got = a;
            return !got.empty();
        });
        return got;
    }
    // The text after the first answer word at or after from, up to the line's end.
    std::string after(const std::string& word, size_t from = 0) const {
        const size_t at = out.find(word, from);
        if (at == std::string::npos) return {};
        const size_t end = out.find('\n', at);
        return out.substr(at + word.size(), end == std::string::npos ? std::string::npos : end - at - word.size());
    }
    void kill() {
        process_.kill();
        process_.waitForFinished(kzmtest::scaledMs(5000));
    }
    qint64 pid() const { return process_.processId(); }
    std::string out;

private:
    QProcess process_;
};

// This program shares its database with "User 1" (password "pw-one") on a
// free port; the peer connects and logs in as that user. The port value,
// 0 when it failed.
int32_t shareWithPeer(Peer& peer) {
    if (UserList.items.size() < 2) return 0;
    UserList.items[1].login = "User 1";
    UserList.items[1].password = neHashPassword("pw-one");
    // A port found free may be taken (the suite runs side by side) before
    // the share binds it: another is tried.
    int32_t port = 0;
    for (int attempt = 0; attempt < 5 && netMode() != kNetServer; ++attempt) {
        port = freeShareValue();
        RecordRec none;
        bbRunActionLine(bbBuildActionLine("share", {std::to_string(port), "", "", ""}), none, nullptr, 0);
    }
    if (netMode() != kNetServer || !peer.started()) return 0;
    peer.send("label " + netWindowHooks().buildLabel());
    peer.send("security " + acc::runPaths().home.toStdString() + "/syncpins");
    const std::string got = peer.ask("connect 127.0.0.1\t" + std::to_string(port) + "\tUser 1\tpw-one",
                                     {"CONNECTED\n", "CONNECT_FAILED"});
    return got == "CONNECTED\n" ? port : 0;
}

// The peer shares a copy of the database file source; this program
// connects to it as "User 1" through its login dialog. True when connected.
bool connectToPeer(Peer& peer, const QString& source) {
    static int copies = 0;
    const QString served = acc::runPaths().home + QStringLiteral("/syncserved%1.zqd").arg(++copies);
    QFile::remove(served);
    if (!QFile::copy(source, served)) return false;
    QFile(served).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!peer.started()) return false;
    peer.send("label " + netWindowHooks().buildLabel());
    peer.send("security " + acc::runPaths().home.toStdString() + "/syncpins");
    peer.send("open " + served.toStdString() + "\tAdmin\t");
    if (peer.ask("passwd User 1\tpw-one", {"PASSWD\n", "NO_USER", "FAILED"}) != "PASSWD\n") return false;
    const int32_t port = freeShareValue();
    if (peer.ask("share " + std::to_string(port), {"SHARED\n", "SHARE_FAILED"}) != "SHARED\n") return false;
    acc::PathResponder path({"LoginForm"});
    path.expect("LoginForm", [](QWidget& w) {
        auto& f = static_cast<LoginForm&>(w);
        f.UserCombo.SetText("User 1");
        f.PassText.SetText("pw-one");
        f.OkButt.Press();
    });
    neOpenDB(QString::fromStdString("127.0.0.1::" + std::to_string(port)), 0, "", "");
    return path.problems().empty() && netMode() == kNetClient && !NoDatabaseOpen;
}

int32_t fieldNamed(const RecordRec& record, const std::string& name) {
    const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(record.formId))];
    for (int16_t k = 0; k < form.elementCount; ++k)
        if (form.elements[static_cast<size_t>(k)].name == name) return form.elements[static_cast<size_t>(k)].id;
    return 0;
}

// The shown text box of the main window that holds text (nullptr: none).
TextBox* shownTextBoxHolding(MainForm& m, const std::string& text) {
    for (int i = 0; i < 200; ++i)
        if (TextBox* b = m.SomeText.find(i); b && b->isVisible() && b->Text() == text) return b;
    return nullptr;
}

// "Record n/count" as the counter above the form writes it, with the
// grid's row count only when it differs.
std::string counterText(int32_t n, int32_t count) {
    return txtGet(90, 1) + " " + std::to_string(n) + "/" + std::to_string(count);
}

bool gridShows(int32_t recordId) {
    RecordViewsService* views = recordViewsService();
    return views && views->gridRowOf(recordId) >= 0;
}

// The Clients folder shown with its first record selected: that record's
// id, 0 when not.
int32_t showFirstClient() {
    if (!acc::selectFolder(QStringLiteral("Clients"))) return 0;
    idle();
    // Through the second row: the first may be the current row already.
    if (!acc::clickRow(2) || !acc::clickRow(1)) return 0;
    idle();
    if (RecordNow.id <= 0) shot("w7-netsync-no-first-client");
    return RecordNow.id;
}

// The note above the form names the holder in red.
bool notesHolder(MainForm& m, const std::string& login) {
    return m.RecInfoLab.isVisible() && m.RecInfoLab.ForeColor() == kAccessRed &&
           m.RecInfoLab.Caption() == txtGet(92, 3) + " " + login;
}

TEST(Accept, W7NetsyncClientsNewRecordJoinsTheServersList) {
    MainForm& m = acc::mainWindow();
    Peer peer;
    ASSERT_NE(shareWithPeer(peer), 0) << peer.out;
    const int32_t first = showFirstClient();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(acc::clickRow(2));
    idle();
    const int32_t shown = RecordNow.id;
    const int32_t rows = m.MainGrid.Model().DataRows();
    const int32_t count = RootNow.recordCount;
    const int32_t position = std::stoi(m.RecNLab.Caption().substr(txtGet(90, 1).size() + 1));
    shot("w7-netsync-server-before");

    // The client adds a record to the folder the server shows.
    const size_t from = peer.out.size();
    peer.send("dbac new_record\t" + std::to_string(RootNow.id) + "\t" + std::to_string(RecordNow.formId) + "\tTrue\t");
    ASSERT_TRUE(syncWaitUntil([&] { return peer.saw("ACTION_OK ", from) || peer.saw("ACTION_FAILED", from); }))
        << peer.out;
    const std::string made = peer.after("ACTION_OK ", from);
    ASSERT_FALSE(made.empty()) << peer.out;
    const int32_t id = std::stoi(made);

    // The server's list gains it at once; the user stays on the record.
    EXPECT_TRUE(syncWaitUntil([&] { return m.MainGrid.Model().DataRows() == rows + 1; }))
        << m.MainGrid.Model().DataRows();
    EXPECT_TRUE(gridShows(id));
    EXPECT_EQ(RecordNow.id, shown);
    EXPECT_EQ(RootNow.recordCount, count + 1);
    EXPECT_EQ(m.RecNLab.Caption(), counterText(position, count + 1));
    shot("w7-netsync-server-after");
    netStopShare();
}

TEST(Accept, W7NetsyncServersNewRecordJoinsTheClientsList) {
    MainForm& m = acc::mainWindow();
    Peer peer;
    kzmtest::ScaledNetClock clock;
    ASSERT_TRUE(connectToPeer(peer, DbFile.path)) << peer.out;
    ASSERT_GT(showFirstClient(), 0);
    const int32_t shown = RecordNow.id;
    const int32_t rows = m.MainGrid.Model().DataRows();
    const int32_t count = RootNow.recordCount;
    shot("w7-netsync-client-before");

    const std::string got = peer.ask("add " + std::to_string(RootNow.id) + "\t" + std::to_string(RecordNow.formId),
                                     {"ADDED ", "ADD_FAILED"});
    ASSERT_EQ(got, "ADDED ") << peer.out;
    const int32_t id = std::stoi(peer.after("ADDED "));
    EXPECT_TRUE(syncWaitUntil([&] { return m.MainGrid.Model().DataRows() == rows + 1; }))
        << m.MainGrid.Model().DataRows();
    EXPECT_TRUE(gridShows(id));
    EXPECT_EQ(RecordNow.id, shown);
    EXPECT_EQ(RootNow.recordCount, count + 1);
    EXPECT_EQ(m.RecNLab.Caption(), counterText(1, count + 1));
    shot("w7-netsync-client-after");
    netDisconnect();
}

TEST(Accept, W7NetsyncTypingIntoAHeldRecordBeepsAndNamesTheHolder) {
    MainForm& m = acc::mainWindow();
    Peer peer;
    ASSERT_NE(shareWithPeer(peer), 0) << peer.out;
    const int32_t record = showFirstClient();
    ASSERT_GT(record, 0);
    ASSERT_EQ(peer.ask("lock " + std::to_string(record), {"LOCKED", "LOCK_REFUSED"}), "LOCKED") << peer.out;
    ASSERT_TRUE(syncWaitUntil([&] { return notesHolder(m, "User 1"); })) << m.RecInfoLab.Caption();

    int beeps = 0;
    const auto keptBeep = formHooks().beep;
    formHooks().beep = [&beeps] { ++beeps; };
    // Each kind of text field the form shows: a key typed in changes
    // nothing, and the user hears and reads why.
    struct Field {
        const char* kind;
        QWidget* box;
        std::function<std::string()> text;
    };
    std::vector<Field> fields;
    for (int i = 0; i < 200; ++i) {
        if (TextBox* b = m.SomeText.find(i); b && b->isVisible() && b->isReadOnly()) {
            fields.push_back({"one line", b, [b] { return b->Text(); }});
            break;
        }
    }
    for (int i = 0; i < 200; ++i) {
        if (TextBoxM* b = m.SomeTextM.find(i); b && b->isVisible() && b->isReadOnly()) {
            fields.push_back({"several lines", b, [b] { return b->toPlainText().toStdString(); }});
            break;
        }
    }
    ASSERT_FALSE(fields.empty());
    const RecordRec before = RecordNow;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.kind);
        beeps = 0;
        StatusNow.Message.clear();
        const std::string was = f.text();
        acc::click(*f.box);
        QTest::keyClicks(f.box, "Zq");
        QTest::keyClick(f.box, Qt::Key_Backspace);
        idle();
        EXPECT_EQ(beeps, 3);
        EXPECT_EQ(StatusNow.Message, "Being edited by User 1");
        EXPECT_EQ(f.text(), was);
    }
    shot("w7-netsync-typing-held");
    EXPECT_EQ(RecordNow.texts, before.texts);
    EXPECT_FALSE(neIsRecordEditedHere(record));

    // A record nobody holds takes the keys without a beep.
    ASSERT_TRUE(acc::clickRow(2));
    idle();
    const int32_t contact = fieldNamed(RecordNow, "Contact person");
    TextBox* free = shownTextBoxHolding(m, adGetData(RecordNow, contact));
    ASSERT_NE(free, nullptr);
    beeps = 0;
    StatusNow.Message.clear();
    acc::click(*free);
    free->selectAll();
    QTest::keyClicks(free, "Zq");
    emit m.BackPic.Click();
    idle();
    EXPECT_EQ(beeps, 0);
    EXPECT_NE(StatusNow.Message, "Being edited by User 1");
    EXPECT_EQ(adGetData(RecordNow, contact), "Zq");
    formHooks().beep = keptBeep;
    netStopShare();
}

TEST(Accept, W7NetsyncAFreedLockClearsTheNoteAtOnce) {
    MainForm& m = acc::mainWindow();
    Peer peer;
    ASSERT_NE(shareWithPeer(peer), 0) << peer.out;
    const int32_t record = showFirstClient();
    ASSERT_GT(record, 0);
    const int32_t contact = fieldNamed(RecordNow, "Contact person");
    ASSERT_GT(contact, 0);
    const std::string before = adGetData(RecordNow, contact);
    ASSERT_EQ(peer.ask("lock " + std::to_string(record), {"LOCKED", "LOCK_REFUSED"}), "LOCKED") << peer.out;
    ASSERT_TRUE(syncWaitUntil([&] { return notesHolder(m, "User 1"); })) << m.RecInfoLab.Caption();
    TextBox* box = shownTextBoxHolding(m, before);
    ASSERT_NE(box, nullptr) << before;
    EXPECT_TRUE(box->isReadOnly());
    shot("w7-netsync-held");

    // The client is killed: the server frees its lock, and the record the
    // server shows takes typing without being selected again.
    peer.kill();
    ASSERT_TRUE(syncWaitUntil([&] { return neRecordLockUser(record) <= 0; }));
    EXPECT_TRUE(syncWaitUntil([&] { return !box->isReadOnly(); }));
    EXPECT_FALSE(m.RecInfoLab.isVisible() && m.RecInfoLab.Caption().starts_with(txtGet(92, 3)))
        << m.RecInfoLab.Caption();
    EXPECT_NE(m.RecInfoLab.ForeColor(), kAccessRed);
    EXPECT_EQ(RecordNow.id, record);
    shot("w7-netsync-freed");

    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "Ines Brandt");
    emit m.BackPic.Click();
    idle();
    EXPECT_EQ(adGetData(RecordNow, contact), "Ines Brandt");
    netStopShare();
    ASSERT_TRUE(acc::reopenDatabase());
    RecordRec stored;
    neLoadAdRec(record, stored, true, true);
    EXPECT_EQ(adGetData(stored, contact), "Ines Brandt");
}

TEST(Accept, W7NetsyncALostServerIsNamedAndNobodyBlamed) {
    MainForm& m = acc::mainWindow();
    const QString source = DbFile.path;
    kzmtest::ScaledNetClock clock;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    const std::string notSaved = glMsgArg(txtGet(7751, 0), "127.0.0.1");
    // The server is gone: while the program asks it for the record the user
    // starts typing into (it stops answering, and is killed while the
    // program waits for its answer), or after the user typed into a record without saving it.
    const struct {
        const char* name;
        bool typedFirst;
    } cases[] = {
        {"asking for the record", false},
        {"typed and not saved", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer;
        ASSERT_TRUE(connectToPeer(peer, source)) << peer.out;
        ASSERT_GT(showFirstClient(), 0);
        const int32_t contact = fieldNamed(RecordNow, "Contact person");
        ASSERT_GT(contact, 0);
        TextBox* box = shownTextBoxHolding(m, adGetData(RecordNow, contact));
        ASSERT_NE(box, nullptr);
        answers.clear();
        box->setFocus();
        box->selectAll();
        if (c.typedFirst) {
            QTest::keyClicks(box, "Ines");
            idle();
            ASSERT_TRUE(ACC_EVENTUALLY(neIsRecordEditedHere(RecordNow.id)));
            ASSERT_EQ(adGetData(RecordNow, contact), "Ines");
            shot("w7-netsync-lost-typed");
            peer.kill();
        } else {
            ASSERT_EQ(::kill(static_cast<pid_t>(peer.pid()), SIGSTOP), 0);
            // Ended while the program waits for its answer.
            const auto end = acc::onServerWait([&peer] { peer.kill(); });
            QTest::keyClicks(box, "X");
        }
        EXPECT_TRUE(syncWaitUntil([&] { return netMode() == kNetLocal; }));
        // The reconnect page the main window then offers has come and gone
        // (it is answered as given up) before the next case connects.
        EXPECT_TRUE(syncWaitUntil([] { return netWindowHooks().showAutoReconnect() == 0; }));
        idle();
        // One message names the server and says the change was not saved;
        // none blames another user's edit, the rights or a time-out.
        int named = 0;
        std::string all;
        for (const acc::ModalSeen& s : answers.seen) {
            all += acc::describe(s) + "\n";
            if (!s.message) continue;
            if (s.text == notSaved) ++named;
            EXPECT_EQ(s.text.find("someone else"), std::string::npos) << s.text;
            EXPECT_EQ(s.text.find("timeout"), std::string::npos) << s.text;
        }
        EXPECT_EQ(named, 1) << all;
        shot(std::string("w7-netsync-lost-") + (c.typedFirst ? "typed-told" : "asking-told"));
    }
}

// A client saves while its server is stopped (SIGSTOP) past the save's wait:
// the save's panel waits (its Cancel offered), then says that the server did
// not answer and that the change may or may not have reached it, and the
// edit ends here. Once the server runs again its answer settles the save:
// the client says it was kept, which is what the server's file holds; the
// client stays connected and edits the record again at once.
TEST(Accept, W7NetsyncASaveTheServerAnswersLateIsToldAsItEnded) {
    MainForm& m = acc::mainWindow();
    kzmtest::ScaledNetClock clock;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    Peer peer;
    ASSERT_TRUE(connectToPeer(peer, DbFile.path)) << peer.out;
    const int32_t record = showFirstClient();
    ASSERT_GT(record, 0);
    const int32_t contact = fieldNamed(RecordNow, "Contact person");
    ASSERT_GT(contact, 0);
    TextBox* box = shownTextBoxHolding(m, adGetData(RecordNow, contact));
    ASSERT_NE(box, nullptr);
    // The save waits 10 s (scaled) for its answer; the server sleeps until
    // the client has given up on it.
    const int32_t waitWas = NetSaveWaitMs;
    NetSaveWaitMs = 10000;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "Ines Late");
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(neIsRecordEditedHere(record)));
    answers.clear();
    const auto peerPid = static_cast<pid_t>(peer.pid());
    ASSERT_EQ(::kill(peerPid, SIGSTOP), 0);
    QElapsedTimer frozen;
    frozen.start();
    const std::string notKnown = glMsgArgs(txtGet(7751, 6), {"127.0.0.1", "10"});
    const std::string kept = txtGet(7751, 8);
    const auto saw = [&answers](const std::string& text) {
        const std::string before = text.substr(0, text.find("[*]"));
        const std::string after = text.find("[*]") == std::string::npos ? "" : text.substr(text.find("[*]") + 3);
        for (const acc::ModalSeen& s : answers.seen)
            if (s.message && s.text.starts_with(before) && s.text.ends_with(after)) return true;
        return false;
    };
    // The server runs again once the client has said "not known", so the
    // save must be settled that way first (the order of the two, not a
    // time limit). Should the save still wait at four times its own wait,
    // the server is let go and the test fails.
    auto resumed = std::make_shared<bool>(false);
    QTimer resume;
    resume.setInterval(250);
    QObject::connect(&resume, &QTimer::timeout, [&, peerPid, resumed] {
        const bool told = saw(notKnown);
        if (!told && frozen.elapsed() < 4 * kzmtest::scaledMs(10000)) return;
        resume.stop();
        ::kill(peerPid, SIGCONT);
        *resumed = !told;
    });
    resume.start();
    // The panel offers Cancel while the save waits for its answer.
    bool cancelOffered = false;
    QTimer waiting;
    waiting.setInterval(50);
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        const QPushButton* cancel = mwPleaseWait().cancelButton();
        if (cancelOffered || netQueueState().waits.empty() || !cancel || !cancel->isVisible() || !cancel->isEnabled())
            return;
        cancelOffered = true;
        shot("w7-netsync-late-waiting");
    });
    waiting.start();
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    waiting.stop();
    const qint64 savedAfter = frozen.elapsed();
    idle();
    EXPECT_TRUE(cancelOffered);
    const auto all = [&answers] {
        std::string text;
        for (const acc::ModalSeen& s : answers.seen) text += acc::describe(s) + "\n";
        return text;
    };
    EXPECT_TRUE(saw(notKnown)) << all();
    EXPECT_FALSE(saw(txtGet(7751, 1))) << all();
    EXPECT_FALSE(*resumed) << "the save waited for the stopped server (" << savedAfter << " ms)";
    EXPECT_FALSE(neIsRecordEditedHere(record));
    shot("w7-netsync-late-not-known");
    // The server runs again: its answer settles the save.
    EXPECT_TRUE(syncWaitUntil([&] { return saw(kept); }, 60)) << all();
    shot("w7-netsync-late-kept");
    EXPECT_EQ(peer.ask("get " + std::to_string(record) + "\t" + std::to_string(contact), {"VALUE "}), "VALUE ");
    EXPECT_EQ(peer.after("VALUE ", peer.out.rfind("VALUE ")), "Ines Late");
    for (const acc::ModalSeen& s : answers.seen) {
        if (!s.message) continue;
        EXPECT_EQ(s.text.find("not saved"), std::string::npos) << s.text;
        EXPECT_EQ(s.text.find("someone else"), std::string::npos) << s.text;
    }
    EXPECT_EQ(netMode(), kNetClient);
    // The record takes typing again at once, and the next save is plain.
    answers.clear();
    box = shownTextBoxHolding(m, "Ines Late");
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "Ines Again");
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(neIsRecordEditedHere(record)));
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    idle();
    EXPECT_TRUE(answers.seen.empty()) << all();
    EXPECT_EQ(peer.ask("get " + std::to_string(record) + "\t" + std::to_string(contact), {"VALUE Ines Again"}),
              "VALUE Ines Again");
    EXPECT_EQ(netMode(), kNetClient);
    shot("w7-netsync-late-again");
    NetSaveWaitMs = waitWas;
    netDisconnect();
}

// A client's new record refuses letters the server's database lacks as the
// field is left, as a local one does, and keeps the typed text.
TEST(Accept, S30NamesClientsNewRecordRefusesLettersTheServerLacks) {
    MainForm& m = acc::mainWindow();
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    Peer peer;
    ASSERT_TRUE(connectToPeer(peer, DbFile.path)) << peer.out;
    ASSERT_FALSE(codecIsUnicode()) << "the client reads the served older database as Unicode text";
    ASSERT_GT(showFirstClient(), 0);
    QAction* add = m.mnuRecord->findChild<QAction*>(QStringLiteral("mnuRecNew"));
    ASSERT_NE(add, nullptr);
    add->trigger();
    idle();
    const int32_t id = RecordNow.id;
    ASSERT_GT(id, 0) << "no new record";
    QLineEdit* box = nullptr;
    for (QLineEdit* b : m.MainPic.findChildren<QLineEdit*>())
        if (!box && b->isVisible() && b->isEnabled() && !b->isReadOnly()) box = b;
    ASSERT_NE(box, nullptr) << "the new record's form shows no text box";
    const QString typed = QString::fromUtf8("Biuro \xC5\x81\xC3\xB3""d\xC5\xBA");  // Biuro Łódź

    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    const auto told = [&answers] {
        std::string message;
        for (const acc::ModalSeen& s : answers.seen)
            if (s.message) message += s.text + "\n";
        return message;
    };
    const auto namesTheLetters = [](const std::string& message) {
        return message.find("\xC5\x81") != std::string::npos && message.find("\xC5\xBA") != std::string::npos;
    };
    answers.clear();
    QApplication::clipboard()->setText(typed);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    idle();
    // Leaving the field: refused there, the letters named, the text kept.
    QTest::keyClick(box, Qt::Key_Tab);
    idle();
    shot("s30-names-client-left");
    EXPECT_TRUE(namesTheLetters(told())) << "leaving the field did not name the letters: " << told();
    EXPECT_EQ(box->text(), typed) << "leaving the field emptied the typed text";
    // Saved with Ctrl+S: refused, the text kept, nothing of it stored.
    answers.clear();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    idle();
    shot("s30-names-client-saved");
    EXPECT_TRUE(namesTheLetters(told())) << "the save did not name the letters: " << told();
    EXPECT_EQ(box->text(), typed) << "the refusal emptied the typed text";
    EXPECT_EQ(netMode(), kNetClient);
    for (const std::string& value : RecordNow.texts)
        EXPECT_EQ(value.find("Biuro"), std::string::npos) << "the refused text was stored: " << value;
    QTest::keyClick(box, Qt::Key_Escape);
    idle();
}

}  // namespace
