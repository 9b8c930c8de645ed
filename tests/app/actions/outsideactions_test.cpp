// Outside calls and messages through the dispatcher: "dll" with a small
// test library in a fake user data folder's plugins/, "sendmsg" to the
// test's own message receiver, "notify", and "netmsg", "share" and
// "deshare" through fake network hooks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/consent.h"
#include "actions/install.h"
#include "actions/outsideactions.h"
#include "actions_fixture.h"
#include "core/ipc.h"
#include "core/ipcwire.h"
#include "core/partext.h"
#include "persist/dbsession.h"
#include "persist/nethooks.h"
#include "records/textexpand.h"
#include "testpaths.h"
#include "testtime.h"

namespace kzmtest {
namespace {

// Runs six action keys through the dispatcher with run() and checks the returned text along with
// what reached message boxes, hooks or receivers. The fixture swaps in a plain text expansion and
// keeps consent in the global Head.props, so a test either calls allow() first or has to answer a
// question box. For "sendmsg" a derived fixture also starts the program's real receiver under a
// temporary runtime directory. There RecordingIpcService captures what arrives in this process,
// while ThreadReceiver plays another program on a thread of its own.
class OutsideActionsTest : public ActionsTest {
  protected:
    void SetUp() override {
        ActionsTest::SetUp();
        bbInstallActions();
        ActionCatalog = {testAction("dll"),    testAction("sendmsg"), testAction("notify"),
                         testAction("netmsg"), testAction("share"),   testAction("deshare")};
        // Expansion turns "@" into ":", so tests see what was expanded and
        // in which order expanding and splitting happened.
        textExpandHooks().expand = [](const std::string& text, const RecordRec&, const VarFrame&, bool) {
            // The record, the variables and the flag are ignored, so expected values follow from
            // the parameter text alone: "a@b" gives "a:b" in whatever context the action runs.
            std::string out = text;
            for (char& c : out)
                if (c == '@') c = ':';
            return out;
        };
    }
    // Loaded libraries and Head.props outlive the fixture object. Left in place, they would spoil
    // the next test's library count and answer its consent questions in advance.
    void TearDown() override {
        actFreeLibraries();
        dbSessionHooksReset();
        Head.props.clear();
        ActionsTest::TearDown();
    }
    void allow(const char* gate) { ParSet(Head.props, bbConsentKey(gate), "1"); }
    // Puts the test library into plugins/ under name.
    void installPlugin(const QString& name) {
        const QString dir = folders.userDataFolder() + "plugins/";
        ASSERT_TRUE(QDir().mkpath(dir));
        // QFile::copy does not overwrite, so an earlier copy of the same name has to go first. The
        // result is ignored because usually there is none.
        QFile::remove(dir + name);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on to
        // fail at its run() checks.
        ASSERT_TRUE(
            QFile::copy(QString::fromStdString(kzmtest::envPath("KZM_TEST_PLUGIN")), dir + name))
            << name.toStdString();
    }
};

// ---- "dll" ----------------------------------------------------------------

TEST_F(OutsideActionsTest, DllCallsAPluginAndLoadsItOnceForEveryLetterCase) {
    installPlugin("Echo.so");
    allow(kGateDll);
    // The parameters are library, function and the two texts. "one@" is expanded to "one:" before
    // the call, and echo joins the texts with "|".
    EXPECT_EQ(run("dll", {"Echo.so", "echo", "one@", "two"}), "one:|two");
    EXPECT_EQ(actLoadedLibraryCount(), 1);
    // No file "ECHO.SO" exists: only the loaded library can answer.
    EXPECT_EQ(run("dll", {"ECHO.SO", "echo", "a", "b"}), "a|b");
    EXPECT_EQ(actLoadedLibraryCount(), 1);
    // A function that writes nothing gives "".
    EXPECT_EQ(run("dll", {"echo.so", "silent", "a", "b"}), "");
    // An answer that fills the whole buffer up to its closing zero.
    EXPECT_EQ(run("dll", {"Echo.so", "fill", "", ""}), std::string(1000000, 'x'));
    // Freeing (as closing the database does through the message hook).
    actFreeLibraries();
    EXPECT_EQ(actLoadedLibraryCount(), 0);
    // The call after freeing loads the file again, so no stale entry may remain from the first
    // load.
    EXPECT_EQ(run("dll", {"Echo.so", "echo", "c", "d"}), "c|d");
}

TEST_F(OutsideActionsTest, DllNameEndingDllAlsoFindsTheSharedObject) {
    installPlugin("legacy.so");
    allow(kGateDll);
    // No file with a .dll name exists here. The count of 1 below shows that both spellings ended
    // at the same loaded library.
    EXPECT_EQ(run("dll", {"legacy.dll", "echo", "x", "y"}), "x|y");
    EXPECT_EQ(run("dll", {"LEGACY.DLL", "echo", "x", "z"}), "x|z");
    EXPECT_EQ(actLoadedLibraryCount(), 1);
}

TEST_F(OutsideActionsTest, DllWithoutConsentCallsNothing) {
    installPlugin("Echo.so");
    FakeMessageBox box;
    // The question names the library and the function.
    box.expect("Echo.so, echo", vbNo);
    // No and Cancel both refuse, and neither is remembered: the second call asks again, and so
    // does the third.
    box.expect("Echo.so, echo", vbCancel);
    EXPECT_EQ(run("dll", {"Echo.so", "echo", "a", "b"}), "");
    EXPECT_EQ(run("dll", {"Echo.so", "echo", "a", "b"}), "");
    // Still zero after two refusals, because the question comes before any loading.
    EXPECT_EQ(actLoadedLibraryCount(), 0);
    EXPECT_EQ(box.messages().size(), 2u);
    box.verifyAllConsumed();
    // Yes is kept for the database: the next call asks nothing.
    box.expect("Echo.so, echo", vbYes);
    EXPECT_EQ(run("dll", {"Echo.so", "echo", "a", "b"}), "a|b");
    EXPECT_EQ(run("dll", {"Echo.so", "echo", "c", "d"}), "c|d");
    // Two refusals and one Yes make three; the call with "c" and "d" added no box.
    EXPECT_EQ(box.messages().size(), 3u);
}

TEST_F(OutsideActionsTest, DllRefusesEverythingOutsideThePluginsFolder) {
    installPlugin("Echo.so");
    // The name and place of this file are acceptable, so it gets past the name check and fails
    // only when it is loaded.
    QFile bad(folders.userDataFolder() + "plugins/broken.so");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a library");
    bad.close();
    allow(kGateDll);
    struct Case {
        const char* library;
        const char* function;
        const char* message;
    };
    // Must outlive the table below, which keeps only a pointer to its text.
    const std::string pluginPath = (folders.userDataFolder() + "plugins/Echo.so").toStdString();
    // "../plugins/Echo.so" and the absolute path lead to a library that does exist, so those rows
    // show that a path is refused for its form and not because the file is absent.
    const Case cases[] = {
        // System libraries and paths never load.
        {"libc.so.6", "system", "Library DLL not Found."},
        {"../x", "echo", "Library DLL not Found."},
        {"../plugins/Echo.so", "echo", "Library DLL not Found."},
        {pluginPath.c_str(), "echo", "Library DLL not Found."},
        {"/lib/x86_64-linux-gnu/libc.so.6", "system", "Library DLL not Found."},
        {"sub\\Echo.so", "echo", "Library DLL not Found."},
        {"missing.so", "echo", "Library DLL not Found."},
        {"", "echo", "Library DLL not Found."},
        // Present, but the function is not.
        {"Echo.so", "nothere", "Function not found in Echo.so"},
        {"Echo.so", "", "Function not found in Echo.so"},
        // A file that is no library.
        {"broken.so", "echo", "error "},
    };
    for (const Case& c : cases) {
        FakeMessageBox box;
        box.expect(c.message, vbOK);
        EXPECT_EQ(run("dll", {c.library, c.function, "a", "b"}), "") << c.library;
        ASSERT_EQ(box.messages().size(), 1u) << c.library;
        // rfind from position 0 tests only the beginning, so "error " accepts whatever loader text
        // follows it.
        EXPECT_EQ(box.messages()[0].text.rfind(c.message, 0), 0u)
            << c.library << ": " << box.messages()[0].text;
        EXPECT_EQ(box.messages()[0].buttons, vbCritical) << c.library;
    }
    // A failed function lookup still leaves Echo.so loaded, while refused names and broken.so add
    // no entry.
    EXPECT_EQ(actLoadedLibraryCount(), 1);  // only Echo.so
}

TEST_F(OutsideActionsTest, DllKeepsAtMost257Libraries) {
    allow(kGateDll);
    // The "<=" makes one file more than may be loaded. With a limit of 257, p0 to p256 fill the
    // table and p257.so is the one left over, so the name written out below must follow the
    // constant if that changes.
    for (int i = 0; i <= kMaxLoadedLibraries; ++i) installPlugin(QString("p%1.so").arg(i));
    for (int i = 0; i < kMaxLoadedLibraries; ++i)
        ASSERT_EQ(run("dll", {"p" + std::to_string(i) + ".so", "echo", "n", std::to_string(i)}),
                  "n|" + std::to_string(i));
    EXPECT_EQ(actLoadedLibraryCount(), kMaxLoadedLibraries);
    {
        FakeMessageBox box;
        box.expect("error ", vbOK);
        EXPECT_EQ(run("dll", {"p257.so", "echo", "n", "x"}), "");
        box.verifyAllConsumed();
    }
    // A library already loaded still answers.
    EXPECT_EQ(run("dll", {"P0.SO", "echo", "n", "0"}), "n|0");
    actFreeLibraries();
    // The same file that was refused now loads, so it was the limit and not the file that stopped
    // it.
    EXPECT_EQ(run("dll", {"p257.so", "echo", "n", "x"}), "n|x");
}

// ---- "sendmsg" ---------------------------------------------------------------

// Records what the program's own receiver takes.
class RecordingIpcService final : public IpcService {
  public:
    // The previous service is read in the initializer, before the body installs this one.
    // Instances must therefore end in reverse order of creation for the right service to come
    // back.
    RecordingIpcService() : previous_(ipcService()) { setIpcService(this); }
    ~RecordingIpcService() override { setIpcService(previous_); }
    void ipcRunHandler(const IpcVars& v) override { calls.push_back(v); }
    void actFreeLibraries() override {}
    std::vector<IpcVars> calls;

  private:
    // Only borrowed for restoring; it must still exist when this object is destroyed.
    IpcService* previous_;
};

// Turns the event loop until done() holds, at most baseMs times the
// suite's time scale.
void runEventsUntil(const std::function<bool()>& done, int baseMs = 10000) {
    // Running out of time is not reported, so callers check their condition afterwards. A done()
    // that never holds turns this into a fixed wait.
    const int allowedMs = kzmtest::scaledMs(baseMs);
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < allowedMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class SendMsgTest : public OutsideActionsTest {
  protected:
    void SetUp() override {
        OutsideActionsTest::SetUp();
        ASSERT_TRUE(runtime.isValid());
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Set before sysIpcHookOn(), so that the receiver starts with the temporary directory in
        // force. TearDown keeps the reverse order: receiver off first, then the old value back.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ASSERT_TRUE(sysIpcHookOn());
    }
    void TearDown() override {
        sysIpcHookOff();
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        OutsideActionsTest::TearDown();
    }
    QTemporaryDir runtime;
    QByteArray oldRuntime;
};

TEST_F(SendMsgTest, CopyAndUserMessagesReachTheReceiver) {
    RecordingIpcService receiver;
    allow(kGateSendMsg);
    // Sending to the own handle brings the message back to this process, where the recording
    // service takes it.
    const std::string self = std::to_string(sysIpcHandle());
    struct Case {
        const char* kind;
        const char* p2;
        const char* p3;
        std::string wparam, lparam, dwdata, lpdata;
    };
    // In the "copy" row "7" becomes dwdata and the expanded "hello:world" becomes lpdata. Rows of
    // the other kind put their numbers into wparam and lparam and leave both data texts empty.
    const Case cases[] = {
        // "cop...": the text with its number; wParam is the own receiver.
        {"copy", "7", "hello@world", self, "0", "7", "hello:world"},
        {"cop", "-2", "", self, "0", "-2", ""},
        // Anything else: two numbers.
        {"user", "5", "-9", "5", "-9", "", ""},
        {"", "1", "2", "1", "2", "", ""},
        {"Copy", "3", "4", "3", "4", "", ""},  // compared case-sensitively
    };
    for (const Case& c : cases) {
        receiver.calls.clear();
        EXPECT_EQ(run("sendmsg", {self, c.kind, c.p2, c.p3}), "0") << c.kind;
        // The handler may not have run when run() returns, so the event loop is turned until the
        // call shows up.
        runEventsUntil([&] { return !receiver.calls.empty(); });
        ASSERT_EQ(receiver.calls.size(), 1u) << c.kind;
        EXPECT_EQ(receiver.calls[0].wparam, c.wparam) << c.kind;
        EXPECT_EQ(receiver.calls[0].lparam, c.lparam) << c.kind;
        EXPECT_EQ(receiver.calls[0].dwdata, c.dwdata) << c.kind;
        EXPECT_EQ(receiver.calls[0].lpdata, c.lpdata) << c.kind;
    }
    EXPECT_TRUE(errorLines().empty());
}

// A receiver of another program: its own Qt thread and event loop, taking one
// message over the wire and answering it.
class ThreadReceiver {
  public:
    explicit ThreadReceiver(int32_t id) {
        // The server, sockets and loop are all created inside this function, so they belong to the
        // new thread and their signals are handled there.
        thread_.reset(QThread::create([this, id] {
            QLocalServer server;
            server.setSocketOptions(QLocalServer::UserAccessOption);
            // Stored before ready_ is raised; the constructor waits for ready_, so listening() is
            // final once the object exists.
            listening_ = server.listen(ipcSocketPath(id));
            ready_ = true;
            QEventLoop loop;
            QByteArray buffer;
            QObject::connect(&server, &QLocalServer::newConnection, [&] {
                QLocalSocket* s = server.nextPendingConnection();
                QObject::connect(s, &QLocalSocket::readyRead, [&, s] {
                    // A message may arrive in pieces. The buffer keeps what came so far, and an
                    // incomplete decode just waits for the next readyRead.
                    buffer += s->readAll();
                    qsizetype used = 0;
                    if (ipcDecode(buffer, message, used) != IpcDecodeResult::Complete) return;
                    s->write(QByteArray(1, kIpcAck));
                    s->flush();
                    // Leaving the loop destroys the server and its socket, so the acknowledgement
                    // has to be written out first or the sender might never get it.
                    s->waitForBytesWritten(kzmtest::scaledMs(1000));
                    loop.quit();
                });
            });
            // Ends the loop even if no message comes; otherwise the destructor would wait forever.
            QTimer::singleShot(kzmtest::scaledMs(10000), &loop, &QEventLoop::quit);
            loop.exec();
        }));
        thread_->start();
        while (!ready_) QThread::yieldCurrentThread();
    }
    ~ThreadReceiver() { thread_->wait(); }
    bool listening() const { return listening_; }
    // Filled on the receiver's thread without a lock, before the acknowledgement is written, so it
    // may be read only after the send has been answered.
    IpcMessage message;

  private:
    // Started in the constructor body, when the two flags below already have their initial values;
    // the thread function uses them through this.
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> listening_{false};
};

TEST_F(SendMsgTest, MessagesTravelToAnotherProgramsReceiver) {
    allow(kGateSendMsg);
    IpcMessage user, copy;
    {
        ThreadReceiver other(4242);
        ASSERT_TRUE(other.listening());
        EXPECT_EQ(run("sendmsg", {"4242", "user", "11", "-12"}), "0");
        // Copied out because the receiver, and its message with it, ends with this block.
        user = other.message;
    }
    {
        ThreadReceiver other(4243);
        ASSERT_TRUE(other.listening());
        EXPECT_EQ(run("sendmsg", {"4243", "cop", "8", "text@"}), "0");
        copy = other.message;
    }
    EXPECT_EQ(user.message, kIpcUser);
    EXPECT_EQ(user.wparam, 11);
    EXPECT_EQ(user.lparam, -12);
    EXPECT_EQ(copy.message, kIpcCopyData);
    // A copy message carries the sender's own handle here, where a user message carries its first
    // number.
    EXPECT_EQ(copy.wparam, sysIpcHandle());
    EXPECT_EQ(copy.dwdata, 8);
    // The length 6 counts "text:" and the closing zero that travels with it; without a length the
    // literal would be cut at that zero.
    EXPECT_EQ(copy.data, std::string("text:\0", 6));
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(SendMsgTest, RefusedOrUndeliverableMessages) {
    RecordingIpcService receiver;
    const std::string self = std::to_string(sysIpcHandle());
    {
        FakeMessageBox box;
        // No consent is given beforehand, so the question appears, and its text is matched by the
        // receiver's number.
        box.expect(self, vbNo);
        run("sendmsg", {self, "user", "1", "2"});
        box.verifyAllConsumed();
    }
    // Lets the full time pass, so that a message sent in spite of the No would have a chance to
    // arrive and be noticed.
    runEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(receiver.calls.empty());
    // A receiver that does not exist: reported, no wait.
    allow(kGateSendMsg);
    QElapsedTimer clock;
    clock.start();
    run("sendmsg", {"123", "copy", "1", "x"});
    EXPECT_LT(clock.elapsed(), kzmtest::scaledNowMs(5000));
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_NE(errorLines()[0].find("could not be delivered to 123"), std::string::npos)
        << errorLines()[0];
}

// ---- "notify" and the network keys ----------------------------------------------

TEST_F(OutsideActionsTest, NotifyQueuesAScriptNotification) {
    FakeNotifications notes;
    // Text and link action are both expanded, "Done@" to "Done:" and "a@b" to "a:b". "Open" holds
    // no "@", so it shows nothing about expanding the link text.
    run("notify", {"Done@", "Open", "a@b", ""});
    ASSERT_EQ(notes.notes().size(), 1u);
    EXPECT_EQ(notes.notes()[0].text, "Done:");
    EXPECT_EQ(notes.notes()[0].sourceKind, "script");
    EXPECT_EQ(notes.notes()[0].linkText, "Open");
    EXPECT_EQ(notes.notes()[0].linkAction, "a:b");
    EXPECT_FALSE(notes.notes()[0].noLog);
}

TEST_F(OutsideActionsTest, NetMsgGoesToClientsOrToTheServerByMode) {
    int mode = kNetLocal;
    std::vector<std::string> toClients, toServer;
    // The mode is captured by reference, so assigning to the local variable switches the session's
    // mode between runs.
    netHooks().netMode = [&mode] { return mode; };
    netHooks().netToOther = [&toClients](int32_t source, const std::string& command,
                                         const std::string& text) {
        toClients.push_back(std::to_string(source) + " " + command + " " + text);
    };
    netHooks().netSendChange = [&toServer](const std::string& text, bool wait) {
        toServer.push_back(text + (wait ? " wait" : ""));
    };
    // The literal is split because a hex escape takes every hex digit after it: "\x08cmd" and
    // "\x08ann" would swallow the "c" and the "a". "Hi" needs no split, as "H" is no hex digit.
    const std::string sent =
        "msg\x08Hi:\x08"
        "cmd@\x08"
        "ann,bob:";
    run("netmsg", {"Hi@", "cmd@", "ann,bob@", ""});
    EXPECT_TRUE(toClients.empty());
    EXPECT_TRUE(toServer.empty());
    mode = kNetServer;
    run("netmsg", {"Hi@", "cmd@", "ann,bob@", ""});
    ASSERT_EQ(toClients.size(), 1u);
    EXPECT_EQ(toClients[0], "0 DBCH " + sent);
    mode = kNetClient;
    run("netmsg", {"Hi@", "cmd@", "ann,bob@", ""});
    ASSERT_EQ(toServer.size(), 1u);
    // Equal without a " wait" suffix, so the change was sent with wait false.
    EXPECT_EQ(toServer[0], sent);
    // Still the one message from server mode; a client does not send to other clients itself.
    EXPECT_EQ(toClients.size(), 1u);
}

TEST_F(OutsideActionsTest, ShareOnlyFromALocalSession) {
    int mode = kNetLocal;
    std::vector<int32_t> ports;
    bool succeeds = true;
    netHooks().netMode = [&mode] { return mode; };
    netHooks().share = [&](int32_t port) {
        ports.push_back(port);
        // The hook returns nothing, so success shows only in the mode it leaves behind; the
        // failing case below leaves the mode local and the action answers "0".
        if (succeeds) mode = kNetServer;
    };
    EXPECT_EQ(run("share", {"", "", "", ""}), "1");
    // An empty port parameter falls back to 6420.
    ASSERT_EQ(ports, std::vector<int32_t>{6420});
    // Already shared: nothing happens.
    EXPECT_EQ(run("share", {"7000", "", "", ""}), "0");
    EXPECT_EQ(ports.size(), 1u);
    mode = kNetClient;
    EXPECT_EQ(run("share", {"7000", "", "", ""}), "0");
    EXPECT_EQ(ports.size(), 1u);
    // A port of its own; sharing that fails gives "0".
    mode = kNetLocal;
    succeeds = false;
    EXPECT_EQ(run("share", {"7001", "", "", ""}), "0");
    // The hook was still called with 7001, so that "0" comes from the failed attempt and not from
    // skipping it as in the server and client cases.
    EXPECT_EQ(ports, (std::vector<int32_t>{6420, 7001}));
    // Without a network subsystem the session stays local.
    netHooksReset();
    EXPECT_EQ(run("share", {"0", "", "", ""}), "0");
    // "deshare" ends the connection.
    int stops = 0;
    dbSessionHooks().netStop = [&stops] {
        ++stops;
        return true;
    };
    EXPECT_EQ(run("deshare", {"", "", "", ""}), "0");
    // "deshare" answers "0" even though netStop returned true, so the counter is what proves the
    // call.
    EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace kzmtest
