// The client role: one TLS connection to a server with its receive thread.
// In client mode the element reads, layouts, type words, record
// information, queries and sorts of the store become requests to the server; the calling
// thread sends one request at a time and waits for the reply of that kind.
// A request whose server falls silent ends the connection, so that a late
// reply can never be taken for the answer of a later request; a server
// busy with a long request says so every few seconds, and its client waits.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "locks.h"
#include "message.h"
#include "net/net.h"
#include "net/tls.h"
#include "net/wire.h"
#include "state.h"
#include "textf.h"
#include "trace.h"

namespace strovane {

namespace {

using Clock = std::chrono::steady_clock;
// Longest throttle delay a server may ask for.
constexpr int32_t kMaxThrottleMs = 10000;
// Element reads tried again after a checksum mismatch.
constexpr int kChecksumTries = 5;
constexpr auto kDisconnectGrace = std::chrono::seconds(5);

struct Client {
    std::mutex m;  // guards the fields below up to the request state
    std::condition_variable cv;
    std::shared_ptr<TlsStream> tls;
    bool alive = false;       // the connection stands
    bool threadDone = true;
    std::thread thread;
    std::string password;
    std::atomic<bool> disconnecting{false};
    Clock::time_point disconnectAt{};
    // The outstanding request.
    bool waiting = false;
    uint8_t expectKind = 0;
    bool replied = false;
    std::string reply;
    // When the server last sent anything, and how long it said it has
    // worked on the outstanding request (its working notices).
    Clock::time_point heard{};
    int32_t workingMs = 0;
    // One request at a time.
    std::mutex requestMutex;
    std::atomic<int32_t> throttleMs{0};
    std::atomic<int32_t> silenceMs{kReplySilenceMs};
    // The program's wait hook.
    std::mutex hookM;
    StrovaneWaitHook hook = nullptr;
    void* hookCtx = nullptr;
    int wakeFd = -1;
    SSL_CTX* ctx = nullptr;
    // The last connect refused because the server's certificate is not the
    // one pinned: the program asks its user whether to trust the new one.
    PinRefusal refusal;  // guarded by m
};

Client& cl() {
    static auto* c = new Client;
    return *c;
}

// Upload state of ffnFileOperation (the program's thread only).
struct UploadState {
    std::string name;
    std::ifstream file;
    int32_t size = 0;
    int32_t handle = 0;
    int32_t chunk = 0;
    void drop() {
        name.clear();
        if (file.is_open()) file.close();
        size = handle = chunk = 0;
    }
};
UploadState& up() {
    static auto* u = new UploadState;
    return *u;
}

void post(int32_t code, std::string_view text) {
    flnPostEvent(code, 0, text.data(), static_cast<int32_t>(text.size()));
}

std::shared_ptr<TlsStream> stream() {
    std::lock_guard lock(cl().m);
    return cl().alive ? cl().tls : nullptr;
}

// `flnSendThrottled`: sleeps a pending throttle delay once, then sends. A
// server busy with a long request reads a large frame (a sort's ids) only
// when it is done: the send waits as a request's reply does, while the
// server has not been silent (no frame, not even a working notice) for the
// silence limit since the send began.
bool sendThrottled(uint8_t type, std::string_view payload) {
    auto tls = stream();
    if (!tls) return false;
    const int32_t delay = cl().throttleMs.exchange(0);
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    const std::string f = flnFrame(type, payload);
    const auto began = Clock::now();
    const auto serverHeard = [began] {
        auto& c = cl();
        std::lock_guard lock(c.m);
        return Clock::now() - std::max(c.heard, began) < std::chrono::milliseconds(c.silenceMs.load());
    };
    return tls->writeFrame(f.data(), f.size(), kSendTimeoutMs, serverHeard);
}

// Ends the connection from this side at once (the receive thread then ends).
void dropConnection() {
    auto tls = stream();
    if (tls) ::shutdown(tls->fd(), SHUT_RDWR);
    if (cl().wakeFd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] auto r = ::write(cl().wakeFd, &one, sizeof one);
    }
}

// `flnWaitReply` around one request: sends the frame and waits for the
// reply of the expected kind. false when nothing came (the user gave up or
// the connection ended).
bool request(uint8_t type, std::string_view payload, uint8_t kind, std::string& reply) {
    auto& c = cl();
    std::lock_guard one(c.requestMutex);
    {
        std::lock_guard lock(c.m);
        if (!c.alive) return false;
        c.waiting = true;
        c.expectKind = kind;
        c.replied = false;
        c.reply.clear();
    }
    auto finish = [&](bool ok) {
        std::lock_guard lock(c.m);
        if (ok) reply.swap(c.reply);
        c.waiting = false;
        c.replied = false;
        c.reply.clear();
        return ok;
    };
    if (!sendThrottled(type, payload)) {
        dropConnection();
        return finish(false);
    }
    // The wait lasts while the server works: it gives up only when the
    // server has been silent (no frame, not even a working notice) for the
    // silence limit, or when the program's wait hook says so. Nothing asks
    // the user here: the caller holds the database lock.
    const auto sent = Clock::now();
    {
        std::lock_guard lock(c.m);
        c.heard = sent;
        c.workingMs = 0;
    }
    const auto tick = std::chrono::milliseconds(kWaitHookTickMs);
    // The hook told of this wait hears of its end (elapsed -1).
    StrovaneWaitHook told = nullptr;
    void* toldCtx = nullptr;
    auto end = [&](bool ok) {
        const bool result = finish(ok);
        if (told) told(toldCtx, -1, 0, 0);
        return result;
    };
    for (;;) {
        std::unique_lock lock(c.m);
        if (c.cv.wait_for(lock, tick, [&] { return c.replied || !c.alive; })) {
            const bool ok = c.replied;
            lock.unlock();
            return end(ok);
        }
        const auto now = Clock::now();
        const auto ms = [&](Clock::time_point since) {
            return static_cast<int32_t>(
                std::min<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count(),
                                  INT32_MAX));
        };
        const int32_t elapsed = ms(sent), silent = ms(c.heard), working = c.workingMs;
        lock.unlock();
        StrovaneWaitHook hook;
        void* ctx;
        {
            std::lock_guard h(c.hookM);
            hook = c.hook;
            ctx = c.hookCtx;
        }
        if (hook) {
            told = hook;
            toldCtx = ctx;
        }
        const bool giveUp = (hook && hook(ctx, elapsed, silent, working) != 0) || silent >= c.silenceMs.load();
        if (giveUp) {
            flTrace("net: request of type %u given up after %i ms (server silent for %i ms)", type, elapsed,
                    silent);
            dropConnection();
            return end(false);
        }
    }
}

// `flnCheckMsg` of the client: one complete frame from the server.
void handleFrame(uint8_t type, std::string_view p) {
    auto& c = cl();
    {
        // Whatever the server sends shows that it is there.
        std::lock_guard lock(c.m);
        c.heard = Clock::now();
    }
    switch (type) {
        case 0:
            return;
        case kPkReply: {
            if (p.empty()) return;
            const auto kind = static_cast<uint8_t>(p[0]);
            if (kind == kReplyIgnored) return;
            if (kind != kReplyData && kind != kReplyLayout && kind != kReplyInt &&
                kind != kReplyRecInfo) {
                flnPostEvent(300, 0, p.data() + 1, static_cast<int32_t>(p.size() - 1));
                return;
            }
            std::lock_guard lock(c.m);
            if (!c.waiting || c.replied || c.expectKind != kind) {
                flTrace("net: reply of kind %u without its request dropped", kind);
                return;
            }
            const auto* data = reinterpret_cast<const uint8_t*>(p.data() + 1);
            flTrace("flnCheckMsg b FFNT_REP Recieved:Size=%i CheckSum=%i",
                    static_cast<int32_t>(p.size() - 1),
                    static_cast<int32_t>(flByteSum(
                        reinterpret_cast<const uint8_t*>(c.reply.data()), c.reply.size())));
            c.reply.assign(p.substr(1));
            flTrace("flnCheckMsg e FFNT_REP Recieved:Size=%i CheckSum=%i",
                    static_cast<int32_t>(p.size() - 1),
                    static_cast<int32_t>(flByteSum(data, p.size() - 1)));
            flTrace("SetE B");
            c.replied = true;
            c.cv.notify_all();
            flTrace("SetE E");
            return;
        }
        case kPkVersion: {
            std::string d(1, static_cast<char>(kReplyVersion));
            d.append(kVersionText);
            if (auto tls = stream()) {
                const std::string f = flnFrame(kPkReply, d);
                tls->writeFrame(f.data(), f.size(), kSendTimeoutMs);
            }
            post(300, "Version check");
            return;
        }
        case kPkUser:
            flnPostEvent(300, 0, p.data(), static_cast<int32_t>(p.size()));
            return;
        case kPkLevel:
            if (p.size() == 4) flnPostEvent(204, 0, p.data(), 4);
            return;
        case kPkThrottle: {
            if (p.size() != 4) return;
            const int32_t delay = std::clamp(flnGet32(p, 0), 0, kMaxThrottleMs);
            flnPostEvent(111, 0, p.data(), 4);
            c.throttleMs = delay;
            return;
        }
        case kPkWorking: {
            if (p.size() != 4) return;
            std::lock_guard lock(c.m);
            if (c.waiting) c.workingMs = std::max(flnGet32(p, 0), 0);
            return;
        }
        default:
            post(300, "Unknown Packet");
            return;
    }
}

void receiveThread(std::shared_ptr<TlsStream> tls) {
    auto& c = cl();
    {
        uint8_t field[kLoginFieldSize];
        std::string password;
        {
            std::lock_guard lock(c.m);
            password = c.password;
        }
        flnXorPassword(field, password);
        std::fill(password.begin(), password.end(), '\0');
        const std::string f = flnFrame(
            kPkLogin, std::string_view(reinterpret_cast<const char*>(field), kLoginFieldSize));
        if (tls->writeFrame(f.data(), f.size(), kSendTimeoutMs)) post(200, "Connected");
    }
    FrameAssembler frames(kClientMaxPayload);
    uint8_t buf[1024];
    bool open = !tls->broken();
    while (open) {
        pollfd fds[2] = {{tls->fd(), POLLIN, 0}, {c.wakeFd, POLLIN, 0}};
        ::poll(fds, 2, tls->pending() ? 0 : 200);
        if (fds[1].revents & POLLIN) {
            uint64_t v;
            [[maybe_unused]] auto r = ::read(c.wakeFd, &v, sizeof v);
        }
        bool heard = false;
        for (int i = 0; i < 256 && open; ++i) {
            long n = tls->readSome(buf, sizeof buf);
            if (n < 0) open = false;
            if (n <= 0) break;
            heard = true;
            if (!frames.feed(buf, static_cast<size_t>(n), handleFrame)) open = false;
        }
        if (heard) {
            // Bytes of a large answer still on their way show that the
            // server is there as a whole frame does.
            std::lock_guard lock(c.m);
            c.heard = Clock::now();
        }
        if (c.disconnecting && Clock::now() > c.disconnectAt) open = false;
        if (tls->broken()) open = false;
    }
    ::shutdown(tls->fd(), SHUT_RDWR);
    // Bytes received but never completed to a frame go to the program as
    // they are.
    const std::string rest = frames.takeHeld();
    if (!rest.empty()) post(300, rest);
    {
        std::lock_guard lock(c.m);
        c.alive = false;
        c.tls.reset();
        std::fill(c.password.begin(), c.password.end(), '\0');
        c.password.clear();
    }
    c.cv.notify_all();  // a waiting request wakes and fails
    tls.reset();
    // The element exports work on the local file again.
    if (flLockDb()) {
        st().clientMode = false;
        flUnlockDb();
    }
    post(202, "Disconnect");
    ffSyncOff();
    {
        std::lock_guard lock(c.m);
        c.threadDone = true;
    }
    c.cv.notify_all();
}

int connectWithTimeout(const sockaddr_in& addr) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        if (::poll(&p, 1, kConnectTimeoutMs) != 1 ||
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

}  // namespace

int32_t flnConnect(const std::string& host, std::string_view password, uint16_t port) {
    auto& c = cl();
    {
        std::lock_guard lock(c.m);
        c.refusal = {};
    }
    if (host.empty() || flnServerRunning()) return 1;
    {
        std::lock_guard lock(c.m);
        if (!c.threadDone || c.alive) return 1;
    }
    if (c.thread.joinable()) c.thread.join();
    if (st().buf.empty()) {
        if (!flLockDb()) return 1;
        if (st().buf.empty()) flInit();
        flUnlockDb();
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return 1;
    sockaddr_in addr{};
    std::memcpy(&addr, found->ai_addr, sizeof addr);
    ::freeaddrinfo(found);
    // The port value goes into the address as it is (see flnShare).
    addr.sin_port = port;
    int fd = connectWithTimeout(addr);
    if (fd < 0) return 1;
    std::string err;
    if (!c.ctx) c.ctx = flnClientContext(err);
    SSL* ssl = c.ctx ? SSL_new(c.ctx) : nullptr;
    if (!ssl) {
        ::close(fd);
        return 1;
    }
    if (!flnAttachSocket(ssl, fd)) {
        SSL_free(ssl);
        ::close(fd);
        return 1;
    }
    SSL_set_connect_state(ssl);
    auto tls = std::make_shared<TlsStream>(fd, ssl);
    if (!tls->handshake(kHandshakeTimeoutMs)) return 1;
    const std::string peer = host + ":" + std::to_string(ntohs(port));
    const std::string presented = flnPeerFingerprint(ssl);
    std::string pinned;
    if (!flnCheckPin(peer, presented, err, &pinned)) {
        // A changed certificate is the program's to show, with both
        // fingerprints and the choice to trust it; other failures are
        // shown here.
        if (!pinned.empty()) {
            std::lock_guard lock(c.m);
            c.refusal = {peer, pinned, presented};
        } else {
            flMsgBox(err, "Network", kStyleWarning);
        }
        return 1;
    }
    if (c.wakeFd < 0) c.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (c.wakeFd < 0) return 1;
    ffSyncOn();
    if (!flLockDb()) {
        ffSyncOff();
        return 1;
    }
    st().clientMode = true;
    flUnlockDb();
    {
        std::lock_guard lock(c.m);
        c.tls = tls;
        c.alive = true;
        c.threadDone = false;
        c.disconnecting = false;
        c.throttleMs = 0;
        c.password.assign(password.substr(0, kLoginFieldSize));
    }
    try {
        c.thread = std::thread(receiveThread, tls);
    } catch (...) {
        {
            std::lock_guard lock(c.m);
            c.alive = false;
            c.tls.reset();
            c.threadDone = true;
        }
        if (flLockDb()) {
            st().clientMode = false;
            flUnlockDb();
        }
        ffSyncOff();
        return 1;
    }
    return 0;
}

PinRefusal flnPinRefusal() {
    auto& c = cl();
    std::lock_guard lock(c.m);
    return c.refusal;
}

int32_t flnTrustRefusedServer() {
    auto& c = cl();
    PinRefusal r;
    {
        std::lock_guard lock(c.m);
        r = c.refusal;
    }
    std::string err;
    if (r.peer.empty() || !flnReplacePin(r.peer, r.presented, err)) return 1;
    std::lock_guard lock(c.m);
    c.refusal = {};
    return 0;
}

int32_t flnDisConnect() {
    auto& c = cl();
    auto tls = stream();
    if (!tls) return 1;
    c.disconnectAt = Clock::now() + kDisconnectGrace;
    c.disconnecting = true;
    tls->shutdownSend();
    return 0;
}

bool flnClientRunning() {
    std::lock_guard lock(cl().m);
    return !cl().threadDone;
}

bool flnClientConnected() {
    std::lock_guard lock(cl().m);
    return cl().alive;
}

int32_t flnToServer(std::string_view data) { return sendThrottled(kPkUser, data) ? 0 : 1; }

ReadStatus flnReadEl(int32_t id, uint32_t& size) {
    size = 0;
    std::string payload;
    flnPut32(payload, id);
    for (int attempt = 0; attempt < kChecksumTries; ++attempt) {
        flTrace("flnReadEl 0:id=%u", static_cast<uint32_t>(id));
        std::string reply;
        if (!request(kPkReadEl, payload, kReplyData, reply)) return ReadStatus::missing;
        flTrace("flnReadEl 1:id=%u", static_cast<uint32_t>(id));
        if (reply.size() < 4) return ReadStatus::missing;
        const auto n = static_cast<uint32_t>(reply.size() - 4);
        const auto* content = reinterpret_cast<const uint8_t*>(reply.data() + 4);
        const int32_t sum = flnGet32(reply, 0);
        flTrace("flnReadEl 2:id=%u", static_cast<uint32_t>(id));
        if (static_cast<int32_t>(flByteSum(content, n)) != sum) {
            const std::string text = textf("fln CHECK SUM WRONG. Id=%u Size=%i",
                                           static_cast<uint32_t>(id), static_cast<int32_t>(n));
            flTrace("%s", text.c_str());
            flMsgBox(text, "Err", 1);
            continue;
        }
        if (attempt > 0)
            flTrace("fln CHECK SUM WRONG - FIXED. Id=%u Size=%i", static_cast<uint32_t>(id),
                    static_cast<int32_t>(n));
        flElDataNeedSize(n);
        if (n > 0) std::memcpy(st().buf.data(), content, n);
        size = n;
        flTrace("flnReadEl 3 Recieved:id=%u Size=%i CheckSum=%i", static_cast<uint32_t>(id),
                static_cast<int32_t>(n), sum);
        return ReadStatus::ok;
    }
    return ReadStatus::missing;
}

bool flnRequestLayout(int32_t id, LayoutFields& out) {
    out = LayoutFields{};
    std::string payload, reply;
    flnPut32(payload, id);
    if (!request(kPkLayout, payload, kReplyLayout, reply) || reply.size() < 24) return false;
    out.address = static_cast<uint32_t>(flnGet32(reply, 0)) |
                  uint64_t(static_cast<uint32_t>(flnGet32(reply, 4))) << 32;
    out.blockSize = static_cast<uint32_t>(flnGet32(reply, 8));
    out.freeBytes = static_cast<uint32_t>(flnGet32(reply, 12));
    out.next = flnGet32(reply, 16);
    out.parent = flnGet32(reply, 20);
    return out.address != 0 || out.blockSize != 0 || out.next != 0 || out.parent != 0;
}

int32_t flnRequestType(int32_t id) {
    std::string payload, reply;
    flnPut32(payload, id);
    if (!request(kPkType, payload, kReplyInt, reply) || reply.size() < 4) return 0;
    return flnGet32(reply, 0);
}

int32_t flnRequestRecInfo(int32_t id, int32_t groupId, int32_t userId) {
    std::string payload, reply;
    flnPut32(payload, id);
    flnPut32(payload, groupId);
    flnPut32(payload, userId);
    if (!request(kPkRecInfo, payload, kReplyRecInfo, reply) || reply.size() < 4) return 0;
    return flnGet32(reply, 0);
}

namespace {

// Appends a length-prefixed text.
void putText(std::string& out, std::string_view text) {
    flnPut32(out, static_cast<int32_t>(text.size()));
    out.append(text);
}

// True when a request payload of this many bytes fits what a server takes.
bool fitsRequest(size_t bytes) { return bytes <= kServerMaxPayload; }

}  // namespace

int32_t flnRequestQuery(std::string_view queryText, int32_t distinctFieldId,
                        std::string_view sortText, int32_t* ids, int32_t* order,
                        int32_t capacity) {
    if (capacity <= 0 || sortText.size() > kMaxSortText || queryText.size() > kMaxQueryText) return 0;
    std::string payload, reply;
    putText(payload, sortText);
    putText(payload, queryText);
    flnPut32(payload, distinctFieldId);
    if (!request(kPkQuery, payload, kReplyData, reply) || reply.size() < 4) return 0;
    const int32_t n = flnGet32(reply, 0);
    if (n < 0 || (reply.size() - 4) % 8 != 0 || (reply.size() - 4) / 8 != static_cast<size_t>(n))
        return 0;
    const int32_t count = std::min(n, capacity);
    // The order entries of the kept records, in the server's order: a
    // binary insertion never changes the order of records already placed,
    // so these are the order of the first count records by themselves.
    std::vector<bool> seen(static_cast<size_t>(n), false);
    int32_t kept = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t e = flnGet32(reply, 4 + 4 * (static_cast<size_t>(n) + static_cast<size_t>(k)));
        if (e < 0 || e >= n || seen[static_cast<size_t>(e)]) return 0;
        seen[static_cast<size_t>(e)] = true;
        if (e < count) order[kept++] = e;
    }
    for (int32_t i = 0; i < count; ++i) ids[i] = flnGet32(reply, 4 + 4 * static_cast<size_t>(i));
    return count;
}

bool flnRequestSort(std::string_view sortText, const int32_t* ids, int32_t count,
                    int32_t* order) {
    if (count <= 0 || sortText.size() > kMaxSortText ||
        !fitsRequest(8 + sortText.size() + 4 * static_cast<size_t>(count)))
        return false;
    std::string payload, reply;
    payload.reserve(8 + sortText.size() + 4 * static_cast<size_t>(count));
    putText(payload, sortText);
    flnPut32(payload, count);
    for (int32_t i = 0; i < count; ++i) flnPut32(payload, ids[i]);
    if (!request(kPkSort, payload, kReplyData, reply) ||
        reply.size() != 4 + 4 * static_cast<size_t>(count) || flnGet32(reply, 0) != count)
        return false;
    std::vector<bool> seen(static_cast<size_t>(count), false);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t e = flnGet32(reply, 4 + 4 * static_cast<size_t>(k));
        if (e < 0 || e >= count || seen[static_cast<size_t>(e)]) return false;
        seen[static_cast<size_t>(e)] = true;
    }
    for (int32_t k = 0; k < count; ++k) order[k] = flnGet32(reply, 4 + 4 * static_cast<size_t>(k));
    return true;
}

namespace {

// `flnRequestUpload`: one upload command; the server's int32 answer, 0 when
// none came.
int32_t requestUpload(int32_t op, int32_t word, int32_t size, std::string_view bytes = {}) {
    std::string payload, reply;
    flnPut32(payload, op);
    flnPut32(payload, word);
    flnPut32(payload, size);
    payload.append(bytes);
    if (!request(kPkUpload, payload, kReplyInt, reply) || reply.size() < 4) return 0;
    return flnGet32(reply, 0);
}

}  // namespace

int32_t flnFileOperation(int32_t operation, const std::string& fileName, int32_t id) {
    auto& u = up();
    if (operation == kUpDelete) return requestUpload(kUpDelete, id, 0);
    if (operation != kUpCreate && operation != kUpUpdate) return 0;
    if (fileName != u.name) {
        u.drop();
        std::ifstream f(fileName, std::ios::binary | std::ios::ate);
        if (!f) return 0;
        const auto end = static_cast<long long>(f.tellg());
        if (end <= 0 || end > kMaxUploadSize) return 0;
        f.seekg(0);
        u.size = static_cast<int32_t>(end);
        const int32_t answer = requestUpload(operation, id, u.size);
        if (answer >= -99) return 0;
        u.name = fileName;
        u.file = std::move(f);
        u.handle = answer;
        u.chunk = 0;
        return -1;
    }
    const int32_t whole = u.size / kUpChunkSize;
    const int32_t length = u.chunk == whole ? u.size - u.chunk * kUpChunkSize : kUpChunkSize;
    std::string bytes(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length <= 0 || !u.file.read(bytes.data(), length)) {
        u.drop();
        return 0;
    }
    const int32_t answer = requestUpload(kUpChunk, u.handle, length, bytes);
    if (answer < -99) {
        const int32_t result = -(u.chunk * 95 / (whole + 1)) - 2;
        ++u.chunk;
        return result;
    }
    u.drop();
    return answer > 0 ? answer : 0;
}

bool flnJoinClient(int timeoutMs) {
    auto& c = cl();
    return flnJoinWithin(c.m, c.cv, c.threadDone, c.thread, timeoutMs);
}

void flnSetReplyWaitMs(int32_t ms) { cl().silenceMs = ms > 0 ? ms : kReplySilenceMs; }

void flnSetWaitHook(StrovaneWaitHook fn, void* ctx) {
    auto& c = cl();
    std::lock_guard lock(c.hookM);
    c.hook = fn;
    c.hookCtx = ctx;
}

}  // namespace strovane
