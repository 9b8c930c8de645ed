// The receiver of inter-process messages (a local server of the user's own)
// and the copy-data sender.
#include "core/ipc.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <memory>

namespace {

// Only a borrowed pointer: nothing here deletes the service, and it may be null, in which case
// messages are still taken and answered but no handler runs.
IpcService* gService = nullptr;

// Nesting depth of event loops at which queued messages are handled: the
// main loop (1) or no loop at all (0, events processed directly).
constexpr int kMainLoopLevel = 1;
// Retry interval while a nested loop runs.
constexpr int kRetryMs = 50;

// The QPointer turns null by itself when the socket is deleted, for instance after the peer hung
// up. The message is then still handled and only the answer is dropped.
struct Pending {
    IpcMessage message;
    QPointer<QLocalSocket> sender;  // null for the own messages
};

// True when the connected peer runs as this process's user.
bool peerIsSameUser(const QLocalSocket& socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    // SO_PEERCRED asks the kernel for the peer's credentials, so nothing the peer sends can change
    // them. A bad descriptor or a failed call counts as a different user.
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::getuid();
}

class Receiver {
public:
    explicit Receiver(int32_t id) : id_(id) {}
    // Clears the flag first, so that a dispatch further up the stack stops touching this object,
    // then aborts the connections of messages still queued; their senders get no acknowledgement
    // byte.
    ~Receiver() {
        *alive_ = false;
        for (Pending& p : queue_) answer(p.sender, false);
        server_.close();
    }

    bool listen() {
        // The option applies to the socket when it is created, so it has to be set before listen.
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        if (!server_.listen(ipcSocketPath(id_))) return false;
        QObject::connect(&server_, &QLocalServer::newConnection, [this] { accept(); });
        return true;
    }

    int32_t id() const { return id_; }

    // Only queues: the handler runs later from the timer, after the caller has returned to the
    // event loop.
    void enqueue(IpcMessage message, QLocalSocket* sender) {
        queue_.push_back(Pending{std::move(message), sender});
        schedule(0);
    }

private:
    void accept() {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            // Connected before the user check, so that a refused socket is deleted as well once
            // abort disconnects it.
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsSameUser(*socket)) {
                socket->abort();
                continue;
            }
            // Shared pointers because the state must outlive accept: the lambda holds them for as
            // long as the connection to the socket exists.
            auto buffer = std::make_shared<QByteArray>();
            auto taken = std::make_shared<bool>(false);
            QObject::connect(socket, &QLocalSocket::readyRead, socket,
                             [this, socket, buffer, taken] {
                                 if (*taken) {
                                     socket->readAll();  // one message a connection
                                     return;
                                 }
                                 // A message may arrive in several pieces. The bytes gather here
                                 // and decoding starts again from the front of the buffer each
                                 // time, until it reports a complete or an invalid message.
                                 buffer->append(socket->readAll());
                                 IpcMessage message;
                                 qsizetype used = 0;
                                 switch (ipcDecode(*buffer, message, used)) {
                                     case IpcDecodeResult::NeedMore:
                                         return;
                                     case IpcDecodeResult::Invalid:
                                         socket->abort();
                                         return;
                                     case IpcDecodeResult::Complete:
                                         *taken = true;
                                         buffer->clear();
                                         enqueue(std::move(message), socket);
                                         return;
                                 }
                             });
        }
    }

    void schedule(int delayMs) {
        // One pending timer serves the whole queue. A message that arrives during a retry wait is
        // taken along when that timer fires.
        if (scheduled_) return;
        scheduled_ = true;
        // Using server_ as the context drops the timer when the receiver is destroyed, so the
        // captured this is not used afterwards. The flag is reset before dispatch, which may need
        // to schedule a retry.
        QTimer::singleShot(delayMs, &server_, [this] {
            scheduled_ = false;
            dispatch();
        });
    }

    // Handles the queued messages, unless a nested event loop runs.
    void dispatch() {
        if (QThread::currentThread()->loopLevel() > kMainLoopLevel) {
            schedule(kRetryMs);
            return;
        }
        // The handler may remove or replace this receiver (a database closed
        // or opened by the handler's action): stop as soon as it is gone.
        const std::shared_ptr<bool> alive = alive_;
        // The flag has to be tested before queue_, which no longer exists once the handler has
        // destroyed the receiver.
        while (*alive && !queue_.empty()) {
            // Moved out and popped before the handler runs, so the message stays valid if the
            // queue goes away. The answer is static for the same reason, and finds a null sender
            // if the socket was deleted along with the server.
            Pending p = std::move(queue_.front());
            queue_.pop_front();
            sysIpcWndProc(p.message);
            answer(p.sender, true);
        }
    }

    static void answer(const QPointer<QLocalSocket>& socket, bool handled) {
        if (!socket) return;
        if (handled) {
            socket->write(&kIpcAck, 1);
            socket->flush();
            socket->disconnectFromServer();
        } else {
            socket->abort();
        }
    }

    int32_t id_;
    QLocalServer server_;
    std::deque<Pending> queue_;
    bool scheduled_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<Receiver> gReceiver;

// The upper bound is exclusive and the lower one is 1, so an id is never 0, the value sysIpcHandle
// gives for no receiver. Skipping old keeps a new receiver from answering under its predecessor's
// id.
int32_t newId(int32_t old) {
    for (;;) {
        const auto id = static_cast<int32_t>(QRandomGenerator::system()->bounded(1, INT32_MAX));
        if (id != old && !QFile::exists(ipcSocketPath(id))) return id;
    }
}

}  // namespace

void setIpcService(IpcService* service) { gService = service; }

IpcService* ipcService() { return gService; }

bool sysIpcHookOn() {
    // Read before the hook is taken off, since the handle is 0 afterwards.
    const int32_t old = sysIpcHandle();
    sysIpcHookOff();
    // The path can be taken between the check in newId and listen, so a failure is retried with a
    // fresh id. After five failures no receiver is left and the handle stays 0.
    for (int attempt = 0; attempt < 5; ++attempt) {
        auto receiver = std::make_unique<Receiver>(newId(old));
        if (receiver->listen()) {
            gReceiver = std::move(receiver);
            return true;
        }
    }
    return false;
}

void sysIpcHookOff() {
    gReceiver.reset();
    if (gService) gService->actFreeLibraries();
}

int32_t sysIpcHandle() { return gReceiver ? gReceiver->id() : 0; }

void sysIpcWndProc(const IpcMessage& message) {
    // Other message numbers are dropped without running the handler, yet dispatch still
    // acknowledges them to the sender.
    if (message.message != kIpcCopyData && message.message != kIpcGetSel &&
        message.message != kIpcUser)
        return;
    IpcVars vars;
    vars.wparam = std::to_string(message.wparam);
    vars.lparam = std::to_string(message.lparam);
    if (message.message == kIpcCopyData) {
        vars.dwdata = std::to_string(message.dwdata);
        // Cuts the text at its first NUL, which removes the terminator sysSendCopyData appends;
        // without a NUL, find gives npos and the whole data is kept.
        vars.lpdata = message.data.substr(0, message.data.find('\0'));
    }
    if (gService) gService->ipcRunHandler(vars);
}

namespace {

// The own receiver takes the message into its queue (its handler runs from
// the main loop); any other is sent and waited for.
bool sendOrQueue(int32_t target, IpcMessage message, int timeoutMs) {
    // Waiting for an answer from the own receiver could not work, as dispatch needs this thread
    // back in its main loop. Here true means queued, not handled.
    if (gReceiver && target == gReceiver->id()) {
        gReceiver->enqueue(std::move(message), nullptr);
        return true;
    }
    return ipcSend(target, message, timeoutMs);
}

}  // namespace

bool sysSendCopyData(int32_t target, int32_t number, const std::string& text, int timeoutMs) {
    IpcMessage message;
    message.message = kIpcCopyData;
    message.wparam = sysIpcHandle();
    message.lparam = 0;
    message.dwdata = number;
    message.data = text;
    message.data.push_back('\0');
    // The terminator counts towards the limit, so a text of exactly kIpcMaxPayload bytes is
    // refused, even when it is meant for the own receiver.
    if (message.data.size() > kIpcMaxPayload) return false;
    return sendOrQueue(target, std::move(message), timeoutMs);
}

bool sysSendUserMessage(int32_t target, int32_t wparam, int32_t lparam, int timeoutMs) {
    IpcMessage message;
    message.message = kIpcUser;
    message.wparam = wparam;
    message.lparam = lparam;
    return sendOrQueue(target, std::move(message), timeoutMs);
}
