// Inter-process messages: the receiver and the sender in one process, the
// command-line sender in a second process, the main-loop rule, limits and
// the owner-only socket.
#include "core/ipc.h"
#include "testtime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Plays the program behind the message layer and drives that layer over real local sockets. The
// fake service registers itself globally and records each handler call, while the fixture gives
// every test a private runtime folder and a freshly installed receiver. Messages reach the handler
// only while the main thread's event loop runs, so most tests send from a second thread or
// process, keep the loop turning with runUntil, and then look at the recorded calls.
class FakeIpcService final : public IpcService {
public:
    FakeIpcService() { setIpcService(this); }
    // Unregisters itself so that the global pointer does not outlive the object.
    ~FakeIpcService() override { setIpcService(nullptr); }
    void ipcRunHandler(const IpcVars& v) override {
        // Recorded before the hook runs, so the call is kept even when the hook removes the
        // receiver.
        calls.push_back(v);
        if (onCall) onCall();
    }
    void actFreeLibraries() override { ++freed; }

    std::vector<IpcVars> calls;
    int freed = 0;
    std::function<void()> onCall;
};

// Runs the event loop (at the main-loop level) until done() holds or the
// safety limit (baseMs times the suite's time scale) passes.
void runUntil(const std::function<bool()>& done, int baseMs = 20000) {
    // Reaching the limit is not reported; the function just returns, so callers must check the
    // outcome themselves.
    const int limitMs = kzmtest::scaledMs(baseMs);
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    // done() is first asked at the first timer tick, on the main thread and inside the loop, so it
    // may read plain variables that the handler changes.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || clock.elapsed() > limitMs) loop.quit();
    });
    poll.start(5);
    loop.exec();
}

// Installs the receiver before each test and removes it afterwards. The runtime folder is switched
// before the installation and switched back after the removal, so the receiver sees the same
// folder for its whole life.
class IpcTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ASSERT_TRUE(sysIpcHookOn());
    }
    void TearDown() override {
        sysIpcHookOff();
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    // Sends from another thread while the main loop runs; the send's result.
    bool sendFromThread(const IpcMessage& m, int timeoutMs = 10000, std::string* error = nullptr) {
        std::atomic<bool> finished{false};
        bool ok = false;
        // Read on the main thread before the sender starts, so the other thread never asks for the
        // receiver's state.
        const int32_t id = sysIpcHandle();
        std::thread sender([&] {
            // A plain bool is enough for the result: it is written before the atomic flag is set
            // and read only after the join.
            ok = ipcSend(id, m, timeoutMs, error);
            finished = true;
        });
        runUntil([&] { return finished.load(); });
        // Needed even if runUntil gave up, because the thread still refers to local variables of
        // this function.
        sender.join();
        return ok;
    }

    static IpcMessage copyData(int32_t number, std::string data) {
        IpcMessage m;
        m.message = kIpcCopyData;
        // An arbitrary mark that the handler must get back as the text "77".
        m.wparam = 77;
        m.dwdata = number;
        m.data = std::move(data);
        return m;
    }

    QTemporaryDir runtime;
    QByteArray oldRuntime;
    // Must outlive TearDown, because removing the receiver calls the service to free libraries. As
    // the last member it is also destroyed first.
    FakeIpcService service;
};

TEST_F(IpcTest, SendInOneProcessRunsTheHandlerOnceWithItsVariables) {
    struct Case {
        IpcMessage message;
        std::string wparam, lparam, dwdata, lpdata;
    };
    // Only copy-data messages hand on dwdata and data. These two messages set both, and the
    // handler must still get empty strings for them.
    IpcMessage user;
    user.message = kIpcUser;
    user.wparam = 5;
    user.lparam = -1;
    user.dwdata = 9;
    user.data = "ignored";
    IpcMessage getSel = user;
    getSel.message = kIpcGetSel;
    // The data ends at its first zero byte: the six bytes "ab\0cd\0" arrive as "ab". The explicit
    // lengths are needed because a string built from the bare literal would already stop there.
    const Case cases[] = {
        {copyData(7, std::string("abc\0", 4)), "77", "0", "7", "abc"},
        {copyData(7, std::string("ab\0cd\0", 6)), "77", "0", "7", "ab"},
        {copyData(-3, std::string()), "77", "0", "-3", ""},
        {copyData(1, "no terminator"), "77", "0", "1", "no terminator"},
        {user, "5", "-1", "", ""},
        {getSel, "5", "-1", "", ""},
    };
    for (const Case& c : cases) {
        service.calls.clear();
        ASSERT_TRUE(sendFromThread(c.message));
        ASSERT_EQ(service.calls.size(), 1u);
        EXPECT_EQ(service.calls[0].wparam, c.wparam);
        EXPECT_EQ(service.calls[0].lparam, c.lparam);
        EXPECT_EQ(service.calls[0].dwdata, c.dwdata);
        EXPECT_EQ(service.calls[0].lpdata, c.lpdata);
    }
}

TEST_F(IpcTest, SendToTheOwnReceiverIsHandledFromTheMainLoop) {
    ASSERT_TRUE(sysSendCopyData(sysIpcHandle(), 2, "x"));
    EXPECT_TRUE(service.calls.empty());  // queued, not run inside the send
    runUntil([&] { return !service.calls.empty(); });
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].dwdata, "2");
    EXPECT_EQ(service.calls[0].lpdata, "x");
    // sysSendCopyData puts the id of the sender's own receiver into wparam; here sender and
    // receiver are the same.
    EXPECT_EQ(service.calls[0].wparam, std::to_string(sysIpcHandle()));
}

TEST_F(IpcTest, ReinstalledReceiverChangesItsIdAndTheOldOneStopsReceiving) {
    const int32_t first = sysIpcHandle();
    EXPECT_GT(first, 0);
    // Only the difference is compared, so calls made during SetUp do not matter.
    const int freedBefore = service.freed;
    // Installing over an existing receiver removes the old one first: its socket file disappears,
    // and sends to its id fail although a new receiver is running.
    ASSERT_TRUE(sysIpcHookOn());
    const int32_t second = sysIpcHandle();
    EXPECT_NE(second, first);
    EXPECT_EQ(service.freed, freedBefore + 1);  // outside libraries freed on removal
    EXPECT_FALSE(QFile::exists(ipcSocketPath(first)));
    std::string error;
    EXPECT_FALSE(ipcSend(first, copyData(1, "a"), 1000, &error));
    EXPECT_TRUE(service.calls.empty());

    sysIpcHookOff();
    EXPECT_EQ(sysIpcHandle(), 0);
    EXPECT_FALSE(QFile::exists(ipcSocketPath(second)));
}

TEST_F(IpcTest, MissingOrSilentReceiverFailsWithinTheTimeOut) {
    std::string error;
    EXPECT_FALSE(ipcSend(123, copyData(1, "a"), kIpcSendTimeoutMs, &error));
    EXPECT_NE(error.find("No receiver"), std::string::npos) << error;
    EXPECT_FALSE(sysSendCopyData(124, 1, "a"));
    EXPECT_FALSE(sysSendCopyData(0, 1, "a"));

    // A receiver that takes the connection but never answers.
    QLocalServer silent;
    silent.setSocketOptions(QLocalServer::UserAccessOption);
    // No event loop runs here, so the system completes the connection from the listen queue but
    // nobody reads the message. The sender has to give up after its 300 ms.
    ASSERT_TRUE(silent.listen(ipcSocketPath(125)));
    EXPECT_FALSE(ipcSend(125, copyData(1, "a"), 300, &error));
    EXPECT_NE(error.find("did not answer in time"), std::string::npos) << error;
}

TEST_F(IpcTest, PayloadIsCappedAt1MiB) {
    std::string error;
    // One byte above the limit is refused by the sender itself; exactly the limit passes further
    // down.
    EXPECT_FALSE(ipcSend(sysIpcHandle(), copyData(1, std::string(kIpcMaxPayload + 1, 'a')), 1000, &error));
    EXPECT_FALSE(sysSendCopyData(sysIpcHandle(), 1, std::string(kIpcMaxPayload, 'a')));  // + zero byte
    ASSERT_TRUE(sendFromThread(copyData(1, std::string(kIpcMaxPayload, 'a'))));
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].lpdata.size(), kIpcMaxPayload);

    // A frame that announces more is refused by the receiver.
    service.calls.clear();
    QByteArray frame = ipcEncode(copyData(1, "abc"));
    const uint32_t tooLong = kIpcMaxPayload + 1;
    // Overwrites the length field of the encoded frame. The frame still carries three bytes of
    // data, so the refusal must rest on the announced length alone.
    std::memcpy(frame.data() + 20, &tooLong, 4);  // little-endian host
    std::atomic<bool> finished{false};
    // Starts as true so that a failed connection fails the test and does not pass for a refusal.
    bool gotAnswer = true;
    const QString path = ipcSocketPath(sysIpcHandle());
    std::thread raw([&] {
        QLocalSocket s;
        s.connectToServer(path);
        if (s.waitForConnected(kzmtest::scaledMs(5000))) {
            s.write(frame);
            s.waitForBytesWritten(kzmtest::scaledMs(5000));
            gotAnswer = s.waitForReadyRead(kzmtest::scaledMs(5000)) && s.bytesAvailable() > 0;
        }
        finished = true;
    });
    runUntil([&] { return finished.load(); });
    raw.join();
    EXPECT_FALSE(gotAnswer);
    EXPECT_TRUE(service.calls.empty());
}

TEST_F(IpcTest, MessagesWaitWhileANestedLoopRuns) {
    std::atomic<bool> finished{false};
    bool ok = false;
    // A start value that cannot be mistaken for the expected 0 if the nested loop never runs.
    size_t handledDuringNested = 99;
    const int32_t id = sysIpcHandle();
    QEventLoop outer;
    // Joined before the test returns: it writes the test's own variables.
    std::thread sender;
    // Fires once outer.exec() is running, so the loop started inside it is truly nested, one level
    // below the main loop.
    QTimer::singleShot(0, [&] {
        sender = std::thread([&] {
            ok = ipcSend(id, copyData(3, "n"), kzmtest::scaledMs(20000));
            finished = true;
        });
        // A modal loop that runs for a while and lets events through (long
        // enough on a loaded machine too for the message to come during it).
        QEventLoop nested;
        QTimer::singleShot(kzmtest::scaledMs(500), &nested, &QEventLoop::quit);
        nested.exec();
        // Taken right after the nested loop ends and before control returns to the outer loop,
        // where the waiting message may be handled.
        handledDuringNested = service.calls.size();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (finished) outer.quit();
    });
    poll.start(5);
    QTimer::singleShot(kzmtest::scaledMs(20000), &outer, &QEventLoop::quit);
    outer.exec();
    // The thread is not joinable if the timer never fired; destroying a thread that is still
    // joinable would end the whole program.
    if (sender.joinable()) sender.join();
    EXPECT_EQ(handledDuringNested, 0u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(service.calls.size(), 1u);
}

TEST_F(IpcTest, HandlerThatRemovesTheReceiverEndsTheDispatchSafely) {
    // The handler removes the receiver that is calling it. Two messages are queued, and the second
    // must be dropped with the receiver.
    service.onCall = [] { sysIpcHookOff(); };
    ASSERT_TRUE(sysSendCopyData(sysIpcHandle(), 1, "a"));
    ASSERT_TRUE(sysSendCopyData(sysIpcHandle(), 2, "b"));
    runUntil([&] { return !service.calls.empty(); }, 2000);
    // Gives the second message a last chance to arrive, so that the count of 1 below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(sysIpcHandle(), 0);
    service.onCall = nullptr;
}

TEST_F(IpcTest, CommandLineSenderInASecondProcess) {
    // The tool must have been built into the same folder as the test program.
    const QString tool = QCoreApplication::applicationDirPath() + "/kzm-ipcsend";
    ASSERT_TRUE(QFile::exists(tool)) << tool.toStdString();
    struct Case {
        QStringList args;
        int exitCode;
        size_t calls;
    };
    const QString id = QString::number(sysIpcHandle());
    const Case cases[] = {
        {{id, "2", "x"}, 0, 1},
        {{"--message", "1024", "--wparam", "5", "--lparam", "-1", id}, 0, 1},
        {{"--timeout", "2000", "999", "1", "x"}, 1, 0},  // no such receiver
        {{id}, 2, 0},                                      // wrong arguments
    };
    for (const Case& c : cases) {
        service.calls.clear();
        QProcess process;
        process.start(tool, c.args);
        ASSERT_TRUE(process.waitForStarted(kzmtest::scaledMs(10000)));
        // The loop has to turn while the tool runs, since the tool waits for an answer from the
        // receiver in this process. A blocking wait for its end would hold that answer back.
        runUntil([&] { return process.state() == QProcess::NotRunning; }, 40000);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.args.join(' ').toStdString() << ": "
                                                  << process.readAllStandardError().toStdString();
        EXPECT_EQ(service.calls.size(), c.calls) << c.args.join(' ').toStdString();
    }
    service.calls.clear();
    QProcess process;
    process.start(tool, {id, "2", "x"});
    runUntil([&] { return process.state() == QProcess::NotRunning; }, 40000);
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].dwdata, "2");
    EXPECT_EQ(service.calls[0].lpdata, "x");
    EXPECT_EQ(service.calls[0].wparam, "0");  // the tool has no receiver of its own
}

TEST_F(IpcTest, SocketIsOwnerOnly) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ipcSocketPath(sysIpcHandle())).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_uid, ::getuid());
    // The mask keeps the group and other bits: 0700 & 077 is 0, while 0755 & 077 would leave 055.
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
    ASSERT_EQ(::stat(QFile::encodeName(ipcSocketFolder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
}

// Connects to path as another user (uid/gid 65534) in a child process and
// sends frame; the child's exit code: 0 connected but got no answer, 1 got
// an answer, 2 could not connect.
int sendAsOtherUser(const QByteArray& path, const QByteArray& frame) {
    // The child leaves through _exit on every path, so it never returns into the test run or runs
    // the parent's exit handlers.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, because after giving up the root user id the process may no longer
        // change it. Exit code 3 means that the switch failed.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The structure starts zeroed and its last byte is never written, so the path stays
        // terminated.
        std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(2);
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        // The receiver may already have closed the connection: no SIGPIPE.
        if (::send(fd, frame.constData(), static_cast<size_t>(frame.size()), MSG_NOSIGNAL) !=
            frame.size())
            ::_exit(0);
        // A read of one byte is an answer; a closed connection (0) or the five-second time-out
        // (-1) both count as none.
        char c = 0;
        ::_exit(::read(fd, &c, 1) == 1 ? 1 : 0);
    }
    int status = -1;
    // Polled without blocking so that the receiver, which lives in this process, can react to the
    // child. If the child does not end in time, status stays -1, which is no normal exit, and the
    // function returns -1.
    runUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 20000);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(IpcTest, AnotherUsersConnectionAndSocketAreRefused) {
    // Changing user ids and giving a file to another user both need root.
    if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const QByteArray path = QFile::encodeName(ipcSocketPath(sysIpcHandle()));
    const QByteArray frame = ipcEncode(copyData(1, std::string("a\0", 2)));

    // The owner-only folder and socket keep the other user out.
    EXPECT_EQ(sendAsOtherUser(path, frame), 2);
    // Even with the folder and socket opened up, the receiver refuses a peer
    // of another user.
    ASSERT_EQ(::chmod(QFile::encodeName(ipcSocketFolder()).constData(), 0711), 0);
    // With 0711 on the folder and 0777 on the socket the other user can connect, so the expected
    // result changes from 2 to 0: connected, but without an answer.
    ASSERT_EQ(::chmod(path.constData(), 0777), 0);
    EXPECT_EQ(sendAsOtherUser(path, frame), 0);
    ::chmod(QFile::encodeName(ipcSocketFolder()).constData(), 0700);
    EXPECT_TRUE(service.calls.empty());

    // The sender refuses to talk to a socket that belongs to another user.
    QLocalServer foreign;
    ASSERT_TRUE(foreign.listen(ipcSocketPath(321)));
    // Hands the socket file itself to the other user while this process goes on listening, so only
    // the ownership can make the send fail.
    ASSERT_EQ(::lchown(QFile::encodeName(ipcSocketPath(321)).constData(), 65534, 65534), 0);
    std::string error;
    EXPECT_FALSE(ipcSend(321, copyData(1, "a"), 1000, &error));
    EXPECT_NE(error.find("does not belong to this user"), std::string::npos) << error;
}

}  // namespace
