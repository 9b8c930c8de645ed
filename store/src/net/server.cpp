// The server role: a gate thread accepts TCP connections (at most a few per
// turn, refusing an address that opens them too fast and those past the
// connection limits of admission.h) and runs their TLS handshakes step by
// step; a connection whose handshake is done is announced to the program
// (event 101) and handed to the server thread, which reassembles its
// frames and answers its requests from the open database under the
// database lock, so that a flood of new connections never holds up the
// peers already served. Before a client has logged in only the version
// probe and the login are handled, and before its database login only
// frames of a login's size are taken; every request is checked against the
// client's access level, and every length, handle and count it sends is
// checked. The server thread never waits for one peer: every frame to a
// peer goes through that connection's output queue, written as its socket
// takes it (see outqueue.h).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "buffer.h"
#include "elements.h"
#include "layout.h"
#include "locks.h"
#include "message.h"
#include "net/admission.h"
#include "net/net.h"
#include "net/outqueue.h"
#include "net/tls.h"
#include "net/wire.h"
#include "pair.h"
#include "query/query_engine.h"
#include "query/record_sort.h"
#include "query/store_source.h"
#include "state.h"
#include "textf.h"
#include "trace.h"

namespace strovane {

namespace {

using Clock = std::chrono::steady_clock;

// The time stopping clients get to close; the time a connection's output
// may make no progress before the connection is closed.
constexpr auto kStopGrace = std::chrono::seconds(5);
constexpr auto kOutputStallTime = std::chrono::seconds(10);
// Connections the kernel queues before they are accepted: room for a burst
// of connects, so that a crowd of idle peers cannot keep a client out
// until the login time-out clears them.
constexpr int kListenBacklog = SOMAXCONN;
// Bytes read from one connection per wake-up before the others get a turn.
constexpr int kReadsPerTurn = 64;
// Connections the gate thread accepts per turn before it steps the
// handshakes again.
constexpr int kAcceptsPerTurn = 16;
// How long the gate thread's wait lasts at most (it notices the end of the
// share and the login deadlines by then).
constexpr int kGatePollMs = 50;
// Most bytes the unfinished uploads of one connection may hold.
constexpr size_t kMaxUploadHeld = size_t{512} << 20;
// Most records one query request collects.
constexpr int32_t kServerQueryCapacity = 300000;
// A connection whose unfetched events pass either bound is not read until
// the program has fetched enough of them.
constexpr int64_t kMaxHeldEvents = 256;
constexpr int64_t kMaxHeldBytes = int64_t{16} << 20;

struct Upload {
    int32_t target = 0;  // 0: a new element
    uint32_t size = 0;
    std::string data;
};

struct ServerConn {
    int32_t id = 0;
    sockaddr_in peer{};
    uint32_t address = 0;           // the peer's IPv4, network order
    std::unique_ptr<TlsStream> tls;
    OutQueue out;                   // frames to send, any thread appends
    FrameAssembler frames{kServerPreLoginMaxPayload};
    // Set by the gate thread when the handshake is done: from then on the
    // server thread alone uses the stream.
    std::atomic<bool> handshaken{false};
    // The peer sent the program a message after its share login (its
    // database login): no longer idle for the connection limits.
    std::atomic<bool> loginSent{false};
    // It took a share of the allowance shared by busy addresses (gate
    // thread, before the handshake); given back when it sends its login.
    bool sharedShare = false;
    std::atomic<bool> shareGivenBack{false};
    bool loggedIn = false;          // server thread only
    std::atomic<bool> loginOk{false};  // read by the program's thread
    std::atomic<int32_t> level{0};
    // Level 1 was set once (the program logged the client in).
    std::atomic<bool> atLevel1{false};
    Clock::time_point accepted;
    // Level 1 must be set by then (a count of Clock's ticks): moved on by
    // the program's frames to the connection (see kLoginDeadline).
    std::atomic<Clock::rep> deadline{0};
    std::atomic<bool> giveWay{false};  // a newer connection takes its place
    bool stopSent = false;          // server thread: close notify sent while stopping
    Clock::time_point lastThrottle{};
    std::array<std::optional<Upload>, kUpMaxSlots> uploads;
    bool closeNow = false;
    // The database user the program logged this connection in as: record
    // elements and record information are answered for that user only.
    std::atomic<bool> userSet{false};
    std::atomic<int32_t> userId{0};
    std::atomic<int32_t> groupId{0};
    std::atomic<int32_t> userFlags{0};
    // Set by the program's thread (flnCloseClient); the server thread closes.
    std::atomic<bool> closeRequested{false};
};

// Flags of flnSetClientUser.
constexpr int32_t kUserFullRead = 1;
constexpr int32_t kUserMayWrite = 2;

// Whether the connection's user may read record element id (always true
// for other elements, for full read and before a user is set). Callers hold
// the database lock.
bool userMayRead(const ServerConn& c, int32_t id) {
    if (!c.userSet.load() || (c.userFlags.load() & kUserFullRead) != 0) return true;
    if (static_cast<uint32_t>(flnLocalElType(id)) != kTypeRecord) return true;
    return flnLocalRecInfo(id, c.groupId.load(), c.userId.load()) != 0;
}

// Whether the connection may write (upload or delete).
bool mayWrite(const ServerConn& c) {
    return !c.userSet.load() || (c.userFlags.load() & kUserMayWrite) != 0;
}

// Only stored-file elements may be rewritten or deleted by a client.
bool isStoredFile(int32_t id) {
    const auto t = static_cast<uint32_t>(flnLocalElType(id));
    return t == kTypeFileRaw || t == kTypeFileCompressed;
}

enum class Flag { running, stopRequested, stopping };

struct Server {
    std::mutex m;  // guards everything below that the program's thread touches
    bool running = false;
    std::vector<std::shared_ptr<ServerConn>> conns;
    std::thread thread;
    bool threadDone = true;
    std::condition_variable doneCv;
    int wakeFd = -1;
    std::atomic<Flag> flag{Flag::running};
    // Server thread only.
    int listenFd = -1;
    SSL_CTX* ctx = nullptr;
    std::string password;
    int32_t lastId = 0;
    std::minstd_rand rng{12345};
    // The head (element 1) and the forms element (element 2) as clients may
    // see them (scrambled as stored); empty: none.
    std::string publicImages[2];
    // Gate thread only (and flnShare before it starts).
    ConnectRate rate;
    // Shares the server thread gives back to rate (see ServerConn).
    std::atomic<int> sharesBack{0};
    std::thread gate;
    std::mutex reportsM;
    RefusalReports reports;  // guarded by reportsM
};

Server& sv() {
    static auto* s = new Server;
    return *s;
}

// The messages logged-in clients may send (flnSetMessageLimit): a command
// and the most bytes its messages hold.
struct MessageLimit {
    std::string command;
    uint32_t most = 0;
};
std::mutex gMessageLimitsM;
std::vector<MessageLimit> gMessageLimits;  // guarded by gMessageLimitsM

std::atomic<bool> gLoopbackOnly{false};
// Test hooks: the login deadline, the output stall time and the time a
// new connection counts as young (0: default); the allowance of new
// connections left unchecked.
std::atomic<int32_t> gLoginDeadlineMs{0};
std::atomic<int32_t> gOutputStallMs{0};
std::atomic<int32_t> gLoginGraceMs{0};
std::atomic<bool> gRateUnchecked{false};

Clock::duration loginDeadline() {
    const int32_t ms = gLoginDeadlineMs.load();
    return ms > 0 ? Clock::duration(std::chrono::milliseconds(ms)) : Clock::duration(kLoginDeadline);
}

Clock::duration loginGrace() {
    const int32_t ms = gLoginGraceMs.load();
    return ms > 0 ? Clock::duration(std::chrono::milliseconds(ms)) : Clock::duration(kLoginGrace);
}

// The latest deadline answers may give a connection, from its accept.
Clock::duration loginDeadlineMost() {
    return loginDeadline() * (kLoginDeadlineMost / kLoginDeadline);
}

// A frame of the program to a connection below level 1: its time to log in
// runs anew from now, within loginDeadlineMost() of its accept. Any thread.
void answeredBeforeLogin(ServerConn& c, Clock::time_point now) {
    const Clock::rep wanted = std::min(now + loginDeadline(), c.accepted + loginDeadlineMost()).time_since_epoch().count();
    Clock::rep held = c.deadline.load();
    while (held < wanted && !c.deadline.compare_exchange_weak(held, wanted)) {
    }
}

Clock::duration outputStallTime() {
    const int32_t ms = gOutputStallMs.load();
    return ms > 0 ? Clock::duration(std::chrono::milliseconds(ms)) : Clock::duration(kOutputStallTime);
}

// Elements served to clients only from the image the program hands over:
// the head (1) and the forms element (2).
bool isPublicImageId(int32_t id) { return id == 1 || id == 2; }

std::string peerText(const sockaddr_in& a) {
    const auto* b = reinterpret_cast<const uint8_t*>(&a.sin_addr);
    return textf("%hu.%hu.%hu.%hu:%u", static_cast<unsigned short>(b[0]),
                 static_cast<unsigned short>(b[1]), static_cast<unsigned short>(b[2]),
                 static_cast<unsigned short>(b[3]), static_cast<unsigned>(a.sin_port));
}

void post(int32_t code, int32_t value, std::string_view text) {
    flnPostEvent(code, value, text.data(), static_cast<int32_t>(text.size()));
}

// An event that a connection's frame caused: counted against its bound.
void postFrom(const ServerConn& c, int32_t code, std::string_view text) {
    flnPostEventFrom(c.id, code, c.id, text.data(), static_cast<int32_t>(text.size()));
}

bool overLimit(const ServerConn& c) {
    return flnOwnerOverLimit(c.id, kMaxHeldEvents, kMaxHeldBytes);
}

// Event 107 for a refused or dropped connection of address (clientId 0:
// refused before it was announced), at most once per address and interval.
void report(uint32_t address, int32_t clientId, std::string_view reason) {
    {
        std::lock_guard lock(sv().reportsM);
        if (!sv().reports.due(address, Clock::now())) return;
    }
    std::string text = flnAddressText(address);
    text += '\t';
    text.append(reason);
    post(107, clientId, text);
}

// Queues a frame for the connection; false when its queue is full (the
// server thread then drops the connection).
bool send(ServerConn& c, uint8_t type, std::string_view payload) {
    return c.out.push(flnFrame(type, payload));
}

// Wakes the server thread: a frame queued on another thread goes out.
void wakeServer() {
    const uint64_t one = 1;
    [[maybe_unused]] auto r = ::write(sv().wakeFd, &one, sizeof one);
}

bool sendKind(ServerConn& c, uint8_t kind, std::string_view data = {}) {
    std::string p(1, static_cast<char>(kind));
    p.append(data);
    return send(c, kPkReply, p);
}

bool sendInt(ServerConn& c, uint8_t kind, int32_t v) {
    std::string d;
    flnPut32(d, v);
    return sendKind(c, kind, d);
}

bool canRead(const ServerConn& c) { return (c.level.load() & 1) != 0; }

// Test hooks: the interval of working notices (0 default, below 0 never)
// and a delay before each query and sort.
std::atomic<int32_t> gWorkingNoticeMs{0};
std::atomic<int32_t> gRequestDelayMs{0};

// While the server thread works on one request (any request: a query, a
// sort, an element read waiting for the database lock), the other
// connections are neither read nor written by it. The server's beat thread
// covers that time: once a request has run for the notice interval, and
// then at every interval, it tells the requesting client how long the
// server has worked on its request, tells every other logged-in client that
// the server is alive (a notice of 0 ms: its requests wait their turn), and
// writes out what is queued for every connection. So no client takes a
// busy server for gone, and no connection's answers seem unread while the
// server itself was the one not writing them. The beat writes only while
// it holds the run below, and the server thread ends a run only once the
// beat lets it go: the two never use a connection's stream at once.
class BusyRuns {
public:
    // Server thread: a request of c begins / has ended.
    void begin(const ServerConn& c) {
        std::lock_guard lock(m_);
        conn_ = &c;
        since_ = Clock::now();
        told_ = 0;
    }
    void end() {
        std::lock_guard lock(m_);
        conn_ = nullptr;
    }
    // The beat thread's loop: runs until stop() (any thread).
    void run();
    void stop() {
        {
            std::lock_guard lock(m_);
            stopped_ = true;
        }
        cv_.notify_all();
    }
    void restart() {
        std::lock_guard lock(m_);
        stopped_ = false;
        conn_ = nullptr;
    }

private:
    void beat(Clock::time_point now);

    std::mutex m_;
    std::condition_variable cv_;
    bool stopped_ = false;
    const ServerConn* conn_ = nullptr;  // the request's connection (none: idle)
    Clock::time_point since_{};
    int told_ = 0;  // notices given in this request
};

BusyRuns& busyRuns() {
    static auto* b = new BusyRuns;
    return *b;
}

// One request handled on the server thread: the beat watches it.
class BusyRun {
public:
    explicit BusyRun(const ServerConn& c) { busyRuns().begin(c); }
    ~BusyRun() { busyRuns().end(); }
    BusyRun(const BusyRun&) = delete;
    BusyRun& operator=(const BusyRun&) = delete;
};

Clock::duration noticeEvery() {
    const int32_t ms = gWorkingNoticeMs.load();
    return std::chrono::milliseconds(ms > 0 ? ms : kWorkingNoticeMs);
}

void BusyRuns::run() {
    std::unique_lock lock(m_);
    while (!stopped_) {
        // A few looks per interval, so that a notice is never much late.
        cv_.wait_for(lock, std::max<Clock::duration>(noticeEvery() / 4, std::chrono::milliseconds(5)));
        if (stopped_) break;
        if (!conn_ || gWorkingNoticeMs.load() < 0) continue;
        const auto now = Clock::now();
        if (now - since_ < noticeEvery() * (told_ + 1)) continue;
        ++told_;
        beat(now);
    }
}

// Called with m_ held while a request runs: the server thread writes
// nothing meanwhile.
void BusyRuns::beat(Clock::time_point now) {
    std::vector<std::shared_ptr<ServerConn>> list;
    {
        std::lock_guard lock(sv().m);
        for (const auto& c : sv().conns)
            if (c->handshaken.load() && c->loginOk.load()) list.push_back(c);
    }
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(now - since_).count();
    for (const auto& c : list) {
        std::string d;
        flnPut32(d, c.get() == conn_ ? static_cast<int32_t>(std::min<int64_t>(ran, INT32_MAX)) : 0);
        // A queue that cannot take the notice (a peer that reads nothing)
        // is left to the server thread's own checks.
        if (!send(*c, kPkWorking, d) || c->out.full() || c->tls->broken()) continue;
        c->out.flush(*c->tls);
    }
}

// The test delay of a query or sort.
void requestDelay() {
    if (const int32_t ms = gRequestDelayMs.load(); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- request handlers (server thread) ----

// `ffnReplyToReq`: the element's stored bytes with their checksum, built
// under the database lock and sent after it is released.
void replyToReq(ServerConn& c, int32_t id) {
    std::string reply(1, static_cast<char>(kReplyData));
    flTrace("ffnReplyToReq 1: ID:%u", static_cast<uint32_t>(id));
    {
        DbHold hold;
        if (hold.held) {
            flTrace("ffnReplyToReq 2: ID:%u", static_cast<uint32_t>(id));
            uint32_t size = 0;
            int32_t sum = 0;
            if (isPublicImageId(id)) {
                // The head and the forms only as the program published them
                // for clients.
                std::string image;
                {
                    std::lock_guard lock(sv().m);
                    image = sv().publicImages[id - 1];
                }
                if (canRead(c) && !image.empty()) {
                    size = static_cast<uint32_t>(image.size());
                    sum = static_cast<int32_t>(
                        flByteSum(reinterpret_cast<const uint8_t*>(image.data()), size));
                    flnPut32(reply, sum);
                    reply.append(image);
                }
            } else if (canRead(c) && id != 0 && flIsOpen() && userMayRead(c, id) &&
                       flReadEl(id, size) == ReadStatus::ok) {
                const uint8_t* data = st().buf.data();
                sum = static_cast<int32_t>(flByteSum(data, size));
                flnPut32(reply, sum);
                reply.append(reinterpret_cast<const char*>(data), size);
            } else {
                size = 0;
            }
            flTrace("ffnReplyToReq 2:sz=%u CheckSum=%i", size, sum);
        }
    }
    flTrace("ffnReplyToReq 3: ID:%u", static_cast<uint32_t>(id));
    send(c, kPkReply, reply);
}

void replyLayout(ServerConn& c, int32_t id) {
    if (!canRead(c)) {
        sendKind(c, kReplyLayout);
        return;
    }
    LayoutFields f;
    bool ok = false;
    {
        DbHold hold;
        if (hold.held && flIsOpen()) {
            flGetLayout(id, f);
            ok = true;
        }
    }
    if (!ok) {
        sendKind(c, kReplyLayout);
        return;
    }
    std::string d;
    flnPut32(d, static_cast<int32_t>(f.address & 0xFFFFFFFFu));
    flnPut32(d, static_cast<int32_t>(f.address >> 32));
    flnPut32(d, static_cast<int32_t>(f.blockSize));
    flnPut32(d, static_cast<int32_t>(f.freeBytes));
    flnPut32(d, f.next);
    flnPut32(d, f.parent);
    sendKind(c, kReplyLayout, d);
}

void replyType(ServerConn& c, int32_t id) {
    if (!canRead(c)) {
        sendKind(c, kReplyInt);
        return;
    }
    int32_t type = 0;
    {
        DbHold hold;
        if (hold.held && flIsOpen()) type = flnLocalElType(id);
    }
    sendInt(c, kReplyInt, type);
}

void replyRecInfo(ServerConn& c, std::string_view p) {
    int32_t folder = 0;
    if (canRead(c)) {
        DbHold hold;
        // A connection with a user answers for that user, whatever the
        // request names.
        const bool own = c.userSet.load();
        const int32_t group = own ? c.groupId.load() : flnGet32(p, 4);
        const int32_t user = own ? c.userId.load() : flnGet32(p, 8);
        if (hold.held && flIsOpen()) folder = flnLocalRecInfo(flnGet32(p, 0), group, user);
    }
    sendInt(c, kReplyRecInfo, folder);
}

// Reads a length-prefixed text at offset: the int32 length, then that many
// bytes, all inside p. Moves offset behind the text; false when the length
// is negative or passes the end of p.
bool takeText(std::string_view p, size_t& offset, std::string_view& out) {
    if (p.size() - offset < 4) return false;
    const int32_t n = flnGet32(p, offset);
    offset += 4;
    if (n < 0 || static_cast<size_t>(n) > p.size() - offset) return false;
    out = p.substr(offset, static_cast<size_t>(n));
    offset += static_cast<size_t>(n);
    return true;
}

// Request 16: [sort text length][sort text][query text length][query text]
// [distinct field id]. Answered with kind 4 and [count][count ids][count
// order entries], or kind 4 alone without read level. false when the
// payload is malformed (the connection is then closed).
bool replyQuery(ServerConn& c, std::string_view p) {
    size_t at = 0;
    std::string_view sortText, queryText;
    if (!takeText(p, at, sortText) || !takeText(p, at, queryText) || p.size() - at != 4)
        return false;
    const int32_t distinct = flnGet32(p, at);
    if (!canRead(c)) {
        sendKind(c, kReplyData);
        return true;
    }
    std::vector<int32_t> ids(kServerQueryCapacity), order(kServerQueryCapacity);
    int32_t count = -1;
    {
        requestDelay();
        DbHold hold;
        if (hold.held && flIsOpen()) {
            StoreElementSource source;
            count = flRunQuery(source, queryText, distinct, sortText, ids.data(), order.data(),
                               kServerQueryCapacity, flEngineOptions())
                        .count;
        }
    }
    if (count < 0) {
        sendKind(c, kReplyData);
        return true;
    }
    std::string d;
    d.reserve(4 + 8 * static_cast<size_t>(count));
    flnPut32(d, count);
    for (int32_t i = 0; i < count; ++i) flnPut32(d, ids[static_cast<size_t>(i)]);
    for (int32_t i = 0; i < count; ++i) flnPut32(d, order[static_cast<size_t>(i)]);
    sendKind(c, kReplyData, d);
    return true;
}

// Request 17: [sort text length][sort text][count][count record ids].
// Answered with kind 4 and [count][count order entries], or kind 4 alone
// without read level. false when the payload is malformed: a negative
// count, or one that the ids in the payload do not fill exactly.
bool replySort(ServerConn& c, std::string_view p) {
    size_t at = 0;
    std::string_view sortText;
    if (!takeText(p, at, sortText) || p.size() - at < 4) return false;
    const int32_t count = flnGet32(p, at);
    at += 4;
    if (count < 0 || (p.size() - at) % 4 != 0 ||
        (p.size() - at) / 4 != static_cast<size_t>(count))
        return false;
    if (!canRead(c)) {
        sendKind(c, kReplyData);
        return true;
    }
    std::vector<int32_t> ids(static_cast<size_t>(count)), order(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        ids[static_cast<size_t>(i)] = flnGet32(p, at + 4 * static_cast<size_t>(i));
    bool sorted = false;
    {
        requestDelay();
        DbHold hold;
        if (hold.held && flIsOpen()) {
            StoreElementSource source;
            if (count > 0)
                flSortRecs(source, sortText, ids.data(), count, order.data(), flEngineOptions());
            sorted = true;
        }
    }
    if (!sorted) {
        sendKind(c, kReplyData);
        return true;
    }
    std::string d;
    d.reserve(4 + 4 * static_cast<size_t>(count));
    flnPut32(d, count);
    for (int32_t i = 0; i < count; ++i) flnPut32(d, order[static_cast<size_t>(i)]);
    sendKind(c, kReplyData, d);
    return true;
}

// Writes a finished upload; the new or updated id, 0 when it failed.
int32_t storeUpload(const Upload& u) {
    std::string content;
    content.reserve(4 + u.data.size());
    flnPut32(content, static_cast<int32_t>(kTypeFileRaw));
    content += u.data;
    auto* bytes = reinterpret_cast<uint8_t*>(content.data());
    flScramble(bytes, content.size());
    DbHold hold;
    if (!hold.held || !flIsOpen()) return 0;
    if (!CheckLayoutSpace()) return 0;
    if (u.target == 0) return flCreateEl(bytes, static_cast<uint32_t>(content.size()));
    LayoutFields f;
    if (!flGetLayout(u.target, f) || f.address == 0 || f.parent != 0) return 0;
    if (!isStoredFile(u.target)) return 0;
    std::string why;
    if (!flCheckChain(u.target, why)) return 0;
    flUpdateChain(u.target, bytes, static_cast<uint32_t>(content.size()));
    return u.target;
}

int32_t deleteElement(int32_t id) {
    DbHold hold;
    if (!hold.held || !flIsOpen() || id == 0) return 0;
    CheckLayoutSpace();
    LayoutFields f;
    if (!flGetLayout(id, f) || f.address == 0 || f.parent != 0) return 0;
    if (!isStoredFile(id)) return 0;
    return flDeleteEl(id) ? id : 0;
}

void handleUpload(ServerConn& c, std::string_view p) {
    if (p.size() < 12) {
        c.closeNow = true;
        return;
    }
    const int32_t op = flnGet32(p, 0), word = flnGet32(p, 4), size = flnGet32(p, 8);
    // Uploads and deletes write the database: they need the read level too.
    const bool allowed = canRead(c) && mayWrite(c);
    switch (op) {
        case kUpCreate:
        case kUpUpdate: {
            if (p.size() != 12 || !allowed || size <= 0 || size > kMaxUploadSize ||
                (op == kUpUpdate && word <= 0)) {
                sendInt(c, kReplyInt, 0);
                return;
            }
            for (int32_t n = 0; n < kUpMaxSlots; ++n) {
                if (c.uploads[static_cast<size_t>(n)]) continue;
                Upload u;
                u.target = op == kUpUpdate ? word : 0;
                u.size = static_cast<uint32_t>(size);
                c.uploads[static_cast<size_t>(n)] = std::move(u);
                sendInt(c, kReplyInt, kUpHandleBase - n);
                return;
            }
            sendInt(c, kReplyInt, 0);  // every slot is in use
            return;
        }
        case kUpChunk: {
            const int64_t n = int64_t{kUpHandleBase} - word;
            if (n < 0 || n >= kUpMaxSlots || !c.uploads[static_cast<size_t>(n)]) {
                sendInt(c, kReplyInt, 0);
                return;
            }
            auto& slot = c.uploads[static_cast<size_t>(n)];
            size_t held = 0;
            for (const auto& u : c.uploads)
                if (u) held += u->data.size();
            if (!allowed || size <= 0 || size > kUpChunkSize ||
                p.size() != 12 + static_cast<size_t>(size) ||
                slot->data.size() + static_cast<size_t>(size) > slot->size ||
                held + static_cast<size_t>(size) > kMaxUploadHeld) {
                slot.reset();
                sendInt(c, kReplyInt, 0);
                return;
            }
            slot->data.append(p.substr(12));
            if (slot->data.size() < slot->size) {
                sendInt(c, kReplyInt, word);
                return;
            }
            Upload done = std::move(*slot);
            slot.reset();
            const int32_t id = storeUpload(done);
            if (id >= 1) postFrom(c, done.target == 0 ? 401 : 402, std::to_string(id));
            sendInt(c, kReplyInt, id);
            return;
        }
        case kUpDelete: {
            const int32_t id = allowed ? deleteElement(word) : 0;
            if (id >= 1) postFrom(c, 403, std::to_string(id));
            sendInt(c, kReplyInt, id);
            return;
        }
        default:
            return;  // no answer
    }
}

// After a user message: slows the client down while the program has many
// events waiting.
void throttle(ServerConn& c) {
    auto& s = sv();
    if (s.flag.load() != Flag::running) return;
    const int32_t q = flnQueueCount();
    const auto now = Clock::now();
    if (q <= 25 || now - c.lastThrottle <= std::chrono::milliseconds(200)) return;
    const float r = std::sin(static_cast<float>(s.rng() & 0x7FFF));
    const auto t = static_cast<int32_t>(std::fabs(6.0f * r));
    const int32_t delay = (t + q - 22) * 50;
    std::string d;
    flnPut32(d, delay);
    send(c, kPkThrottle, d);
    c.lastThrottle = now;
}

// A connection that sent its database login or reached level 1 gives back
// the share of the connection allowance it took (once).
void giveShareBack(ServerConn& c) {
    if (c.sharedShare && !c.shareGivenBack.exchange(true)) ++sv().sharesBack;
}

// The peer sent the program its first message after the share login (its
// database login): it is no longer idle.
void noteLoginSent(ServerConn& c) {
    if (!c.loginSent.exchange(true)) giveShareBack(c);
}

// The most payload a logged-in client's frame of a type may carry, below 0
// for a type no client sends (a level, throttle or working notice, the
// ignored type 0, an unknown one): such a frame, or one longer than its
// type carries, closes the connection as soon as its header arrives,
// before its payload is read. Before the share login the frames of other
// types than the login and the version probe are dropped whole (within the
// small limit of that stage), as before.
int64_t requestLimit(const ServerConn& c, uint8_t type) {
    if (!c.loggedIn) return kServerPreLoginMaxPayload;
    switch (type) {
        case kPkReply:
            // A client answers only a version probe, with its text.
            return 64;
        case kPkQuery:
            return 12 + int64_t{kMaxSortText} + kMaxQueryText;
        case kPkUser:
        case kPkSort:
            return kServerMaxPayload;
        case kPkVersion:
            return 64;
        case kPkLogin:
            return kLoginFieldSize;
        case kPkReadEl:
        case kPkLayout:
        case kPkType:
            return 4;
        case kPkRecInfo:
            return 12;
        case kPkUpload:
            // A chunk somewhat too long is answered 0 (its upload dropped);
            // one far beyond a chunk is no upload.
            return 12 + 2 * kUpChunkSize;
        default:
            return -1;
    }
}

// The head check of a message (see requestHead).
int64_t messageHead(uint32_t length, std::string_view head) {
    std::lock_guard lock(gMessageLimitsM);
    if (gMessageLimits.empty()) return 0;
    size_t longest = 0;
    for (const MessageLimit& m : gMessageLimits) longest = std::max(longest, m.command.size());
    const size_t wanted = std::min<size_t>(longest, length);
    if (head.size() < wanted) return static_cast<int64_t>(wanted);
    for (const MessageLimit& m : gMessageLimits)
        if (head.starts_with(m.command)) return length <= m.most ? 0 : -1;
    return -1;
}

// The head check of a query or sort: the lengths at its start must fit the
// frame's length and their limits. Request 16 is [sort text length][sort
// text][query text length][query text][distinct field id]; request 17 is
// [sort text length][sort text][count][count ids].
int64_t queryOrSortHead(uint8_t type, uint32_t length, std::string_view head) {
    const uint32_t fixed = type == kPkQuery ? 12 : 8;
    if (length < fixed) return -1;
    if (head.size() < 4) return 4;
    const int32_t sortLength = flnGet32(head, 0);
    if (sortLength < 0 || static_cast<uint32_t>(sortLength) > kMaxSortText ||
        static_cast<uint32_t>(sortLength) > length - fixed)
        return -1;
    const size_t second = 4 + static_cast<size_t>(sortLength);  // where the next word is
    if (head.size() < second + 4) return static_cast<int64_t>(second + 4);
    const int32_t word = flnGet32(head, second);
    const uint32_t rest = length - fixed - static_cast<uint32_t>(sortLength);
    if (type == kPkQuery)
        return word >= 0 && static_cast<uint32_t>(word) <= kMaxQueryText &&
                       static_cast<uint32_t>(word) == rest
                   ? 0
                   : -1;
    return word >= 0 && rest % 4 == 0 && static_cast<uint32_t>(word) == rest / 4 ? 0 : -1;
}

// Looks at the first bytes of a logged-in client's message, query or sort
// while the rest is still on its way (FrameAssembler::HeadCheck): a frame
// whose start shows it is no honest request (a message of no command the
// program takes, or longer than its command carries; a query or sort whose
// lengths do not fit) closes the connection before the rest is read.
int64_t requestHead(const ServerConn& c, uint8_t type, uint32_t length, std::string_view head) {
    if (!c.loggedIn) return 0;
    switch (type) {
        case kPkUser:
            return messageHead(length, head);
        case kPkQuery:
        case kPkSort:
            return queryOrSortHead(type, length, head);
        default:
            return 0;
    }
}

// `flnCheckMsg` of the server: one complete frame of a client.
void handleFrame(ServerConn& c, uint8_t type, std::string_view p) {
    if (!c.loggedIn && type != kPkVersion && type != kPkLogin) {
        flTrace("net: frame %u of client %i before login ignored", type, c.id);
        return;
    }
    switch (type) {
        case 0:
            return;
        case kPkReply: {
            // Clients send no replies; kinds that carry data become events.
            if (p.empty()) return;
            const auto kind = static_cast<uint8_t>(p[0]);
            if (kind == kReplyIgnored || kind == kReplyData || kind == kReplyLayout ||
                kind == kReplyInt || kind == kReplyRecInfo)
                return;
            noteLoginSent(c);
            postFrom(c, 300, p.substr(1));
            throttle(c);
            return;
        }
        case kPkVersion: {
            std::string d(kVersionText);
            sendKind(c, kReplyVersion, d);
            postFrom(c, 300, "Version check");
            return;
        }
        case kPkUser:
            noteLoginSent(c);
            postFrom(c, 300, p);
            throttle(c);
            return;
        case kPkLogin: {
            if (c.loggedIn) return;
            uint8_t field[kLoginFieldSize] = {};
            const bool ok = p.size() == kLoginFieldSize &&
                            (std::memcpy(field, p.data(), kLoginFieldSize),
                             flnCheckPassword(field, sv().password) == 0);
            if (!ok) {
                post(105, c.id, "Wrong password");
                // Told why, the client can say so instead of "not reached";
                // the frame goes out as the connection closes.
                send(c, kPkLevel, kLevelShareRefused);
                c.closeNow = true;
                return;
            }
            c.loggedIn = true;
            c.loginOk = true;
            // The level packet goes out before the program hears of the
            // login, so a level it grants at once arrives after it.
            send(c, kPkLevel, kLevel0);
            post(106, c.id, "Password OK");
            return;
        }
        case kPkReadEl:
        case kPkLayout:
        case kPkType:
            if (p.size() != 4) {
                c.closeNow = true;
                return;
            }
            if (type == kPkReadEl) replyToReq(c, flnGet32(p, 0));
            else if (type == kPkLayout) replyLayout(c, flnGet32(p, 0));
            else replyType(c, flnGet32(p, 0));
            return;
        case kPkRecInfo:
            if (p.size() != 12) {
                c.closeNow = true;
                return;
            }
            replyRecInfo(c, p);
            return;
        case kPkUpload:
            handleUpload(c, p);
            return;
        case kPkQuery:
            if (!replyQuery(c, p)) c.closeNow = true;
            return;
        case kPkSort:
            if (!replySort(c, p)) c.closeNow = true;
            return;
        default:
            postFrom(c, 300, "Unknown Packet");
            return;
    }
}

// ---- the gate and server threads ----

// Closes a connection; one announced to the program gets event 102 (a
// dropped one, reason given, event 107 first and no close notify: its
// output is not taken).
void closeConn(const std::shared_ptr<ServerConn>& c, std::string_view reason = {}) {
    {
        std::lock_guard lock(sv().m);
        auto& v = sv().conns;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (*it == c) {
                v.erase(it);
                break;
            }
    }
    const bool announced = c->handshaken.load();
    if (reason.empty()) {
        if (announced) c->tls->shutdownSend();
    } else {
        ::shutdown(c->tls->fd(), SHUT_RDWR);
    }
    if (!reason.empty()) report(c->address, announced ? c->id : 0, reason);
    if (!announced) return;
    // Bytes received but never completed to a frame go to the program as
    // they are; those of a peer that never logged in are dropped.
    const std::string rest = c->frames.takeHeld();
    if (c->loggedIn && !rest.empty()) post(300, c->id, rest);
    post(102, c->id, "?");
}

// Why a connection is dropped now (empty: it stays).
std::string_view dropReason(const ServerConn& c, Clock::time_point now) {
    if (c.out.full()) return kReasonQueueFull;
    // Stalled by its peer: the socket has taken none of the answers offered
    // to it for the stall time (not: the server had no turn to offer them).
    if (c.out.refusedFor(now) > outputStallTime()) return kReasonStalled;
    if (!c.atLevel1.load() && now.time_since_epoch().count() > c.deadline.load()) return kReasonNoLogin;
    if (c.giveWay.load()) return kReasonGaveWay;
    return {};
}

// Accepts at most kAcceptsPerTurn waiting connections. Gate thread.
void acceptClients() {
    auto& s = sv();
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        int fd = ::accept4(s.listenFd, reinterpret_cast<sockaddr*>(&peer), &len,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        const uint32_t address = peer.sin_addr.s_addr;
        const auto now = Clock::now();
        // An address that opens connections faster than a person could is
        // refused at once, before any TLS work, until its allowance refills.
        if (const int back = s.sharesBack.exchange(0)) s.rate.giveBack(back);
        const ConnectRate::Taken taken =
            gRateUnchecked.load() ? ConnectRate::Taken::own : s.rate.take(address, now);
        if (taken == ConnectRate::Taken::refused) {
            ::close(fd);
            report(address, 0, kReasonTooFast);
            continue;
        }
        Admission admission;
        bool wakeNeeded = false;
        {
            std::lock_guard lock(s.m);
            std::vector<HeldConn> held;
            held.reserve(s.conns.size());
            for (const auto& c : s.conns)
                if (!c->giveWay.load())
                    held.push_back({c->id, c->address, c->atLevel1.load(), c->accepted, c->loginSent.load()});
            admission = flnAdmit(held, address, now, loginGrace());
            if (admission.giveWay != 0)
                for (const auto& c : s.conns)
                    if (c->id == admission.giveWay) {
                        c->giveWay = true;
                        wakeNeeded = c->handshaken.load();
                    }
        }
        // The server thread drops one it serves at its next turn.
        if (wakeNeeded) wakeServer();
        if (!admission.accept) {
            ::close(fd);
            report(address, 0, admission.reason);
            continue;
        }
        // Frames leave whole (small ones joined in the queue): holding a
        // short answer back for the peer's acknowledgement only delays it.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        SSL* ssl = SSL_new(s.ctx);
        if (!ssl) {
            ::close(fd);
            continue;
        }
        if (!flnAttachSocket(ssl, fd)) {
            SSL_free(ssl);
            ::close(fd);
            continue;
        }
        SSL_set_accept_state(ssl);
        auto c = std::make_shared<ServerConn>();
        c->frames.setTypeLimit([conn = c.get()](uint8_t type) { return requestLimit(*conn, type); });
        c->frames.setHeadCheck([conn = c.get()](uint8_t type, uint32_t length, std::string_view head) {
            return requestHead(*conn, type, length, head);
        });
        c->tls = std::make_unique<TlsStream>(fd, ssl);
        c->id = ++s.lastId;
        c->peer = peer;
        c->address = address;
        c->accepted = now;
        c->deadline = (now + loginDeadline()).time_since_epoch().count();
        c->sharedShare = taken == ConnectRate::Taken::shared;
        std::lock_guard lock(s.m);
        s.conns.push_back(c);
    }
}

// One handshake step of a new connection; once done, the connection is
// announced (event 101) and handed to the server thread. false when it
// must be closed. Gate thread.
bool stepHandshake(ServerConn& c) {
    const int r = c.tls->handshakeStep();
    if (r < 0) return false;
    if (r == 0) return true;
    post(101, c.id, peerText(c.peer));
    c.handshaken = true;
    wakeServer();
    return true;
}

// The gate thread: accepts new connections and runs their handshakes, so
// that neither ever holds up the peers the server thread serves. It ends
// with the share, closing the connections still in their handshake.
void gateThread() {
    auto& s = sv();
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<ServerConn>> list;
    while (s.flag.load() == Flag::running) {
        list.clear();
        {
            std::lock_guard lock(s.m);
            for (const auto& c : s.conns)
                if (!c->handshaken.load()) list.push_back(c);
        }
        fds.clear();
        fds.push_back({s.listenFd, POLLIN, 0});
        for (const auto& c : list) fds.push_back({c->tls->fd(), c->tls->wantEvents(), 0});
        ::poll(fds.data(), fds.size(), kGatePollMs);
        // Each handshake moves one step per turn, and at most
        // kAcceptsPerTurn connections are accepted between the turns.
        for (size_t i = 0; i < list.size(); ++i) {
            auto& c = list[i];
            if (fds[i + 1].revents && !stepHandshake(*c)) {
                closeConn(c);
                continue;
            }
            if (c->handshaken.load()) continue;
            const std::string_view reason = dropReason(*c, Clock::now());
            if (!reason.empty()) closeConn(c, reason);
        }
        if (fds[0].revents & POLLIN) acceptClients();
    }
    list.clear();
    std::vector<std::shared_ptr<ServerConn>> rest;
    {
        std::lock_guard lock(s.m);
        for (const auto& c : s.conns)
            if (!c->handshaken.load()) rest.push_back(c);
    }
    for (auto& c : rest) closeConn(c);
}

// Whether the connection's requests wait: the program has too many of its
// events to fetch, or too many of its answers wait to be sent.
bool eventsHeld(const ServerConn& c) { return overLimit(c); }
bool answersHeld(const ServerConn& c) { return c.out.size() > kOutQueuePauseMark; }

// Reads what a connection has; false when it must be closed.
bool serveConn(ServerConn& c) {
    // Frames of a login's size until the program logs the peer in.
    c.frames.setLimit(c.atLevel1.load() ? kServerMaxPayload : kServerPreLoginMaxPayload);
    uint8_t buf[1024];
    for (int i = 0; i < kReadsPerTurn; ++i) {
        long n = c.tls->readSome(buf, sizeof buf);
        if (n < 0) {
            flTrace("net: connection %i ended by its peer or a read error", c.id);
            return false;
        }
        if (n == 0) return true;
        if (!c.frames.feed(buf, static_cast<size_t>(n),
                           [&c](uint8_t type, std::string_view p) {
                               if (c.closeNow || c.out.full()) return;
                               const BusyRun busy(c);
                               handleFrame(c, type, p);
                           })) {
            flTrace("net: connection %i sent a frame no client sends", c.id);
            return false;
        }
        if (c.closeNow || c.tls->broken()) {
            flTrace("net: connection %i closed (%s)", c.id, c.closeNow ? "a malformed request" : "its stream failed");
            return false;
        }
        // The rest waits until the program drains its events or the peer
        // reads its answers.
        if (overLimit(c) || answersHeld(c) || c.out.full()) return true;
    }
    return true;
}

void serverThread() {
    auto& s = sv();
    post(100, 0, flnLocalIPs());
    try {
        s.gate = std::thread(gateThread);
    } catch (...) {
        // Without its gate the share takes no connection; it ends as asked.
    }
    busyRuns().restart();
    std::thread beat;
    try {
        beat = std::thread([] { busyRuns().run(); });
    } catch (...) {
        // Without the beat a long request's clients wait out their silence
        // limit.
    }
    Clock::time_point stopDeadline{};
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<ServerConn>> list;
    std::vector<char> held;
    for (;;) {
        const Flag flag = s.flag.load();
        // The gate ends first: no connection is handed over after this.
        if (flag != Flag::running && s.gate.joinable()) s.gate.join();
        list.clear();
        {
            std::lock_guard lock(s.m);
            for (const auto& c : s.conns)
                if (c->handshaken.load()) list.push_back(c);
        }
        if (flag == Flag::stopRequested) {
            if (list.empty()) break;
            s.flag = Flag::stopping;
            stopDeadline = Clock::now() + kStopGrace;
        } else if (flag == Flag::stopping && (list.empty() || Clock::now() > stopDeadline)) {
            for (auto& c : list) closeConn(c);
            break;
        }
        // While stopping, each client hears the end once its answers are out.
        if (flag != Flag::running)
            for (auto& c : list)
                if (!c->stopSent && c->out.size() == 0) {
                    c->tls->shutdownSend();
                    c->stopSent = true;
                }
        fds.clear();
        fds.push_back({s.wakeFd, POLLIN, 0});
        bool busy = false;
        held.assign(list.size(), 0);
        for (size_t i = 0; i < list.size(); ++i) {
            auto& c = list[i];
            short events = 0;
            // A connection being closed by the program only sends what is
            // queued.
            held[i] = eventsHeld(*c) || answersHeld(*c) || c->closeRequested.load() ? 1 : 0;
            if (!held[i]) events |= POLLIN;
            if (c->out.size() > 0) events |= c->tls->writeWants();
            // One held for the program's events is looked at again soon;
            // one held for its answers wakes when its socket takes more.
            if (eventsHeld(*c) || (!held[i] && c->tls->pending())) busy = true;
            fds.push_back({c->tls->fd(), events, 0});
        }
        ::poll(fds.data(), fds.size(), busy ? 20 : 250);
        if (fds[0].revents & POLLIN) {
            uint64_t v;
            [[maybe_unused]] auto r = ::read(s.wakeFd, &v, sizeof v);
        }
        for (size_t i = 0; i < list.size(); ++i) {
            auto& c = list[i];
            bool keep = true;
            const short revents = fds[i + 1].revents;
            if (!held[i] && ((revents & (POLLIN | POLLHUP | POLLERR)) || c->tls->pending()))
                keep = serveConn(*c);
            // Queued frames go out as far as the socket takes them (those
            // queued by the program's thread too, which woke the poll).
            if (keep && c->out.size() > 0 && !c->out.full()) {
                keep = c->out.flush(*c->tls);
                if (!keep) flTrace("net: connection %i closed (a write failed)", c->id);
            }
            if (!keep) {
                // A connection closed for what it sent gets what was queued
                // for it as far as its socket takes it now (the refusal of
                // its share password), never waiting.
                if (c->closeNow && c->out.size() > 0 && !c->out.full()) c->out.flush(*c->tls);
                closeConn(c);
                continue;
            }
            const std::string_view reason = dropReason(*c, Clock::now());
            if (!reason.empty()) {
                flTrace("net: connection %i dropped (%.*s)", c->id, static_cast<int>(reason.size()), reason.data());
                closeConn(c, reason);
            } else if (c->closeRequested.load() && c->out.size() == 0) {
                flTrace("net: connection %i closed as the program asked", c->id);
                closeConn(c);
            }
        }
    }
    busyRuns().stop();
    if (beat.joinable()) beat.join();
    list.clear();
    ::close(s.listenFd);
    s.listenFd = -1;
    flnFreeContext(s.ctx);
    s.ctx = nullptr;
    std::fill(s.password.begin(), s.password.end(), '\0');
    s.password.clear();
    {
        std::lock_guard lock(s.m);
        s.running = false;
        for (std::string& image : s.publicImages) image.clear();
    }
    post(104, 0, "Server closed.");
    ffSyncOff();
    {
        std::lock_guard lock(s.m);
        s.threadDone = true;
    }
    s.doneCv.notify_all();
}

std::shared_ptr<ServerConn> findClient(int32_t clientId) {
    std::lock_guard lock(sv().m);
    if (!sv().running) return nullptr;
    for (auto& c : sv().conns)
        if (c->id == clientId && c->loginOk.load()) return c;
    return nullptr;
}

}  // namespace

int32_t flnShare(std::string_view password, uint16_t port) {
    auto& s = sv();
    if (flnClientRunning()) return 1;
    {
        std::unique_lock lock(s.m);
        if (s.running || !s.threadDone) return 1;
    }
    if (s.thread.joinable()) s.thread.join();
    std::string err;
    SSL_CTX* ctx = flnServerContext(err);
    if (!ctx) {
        flMsgBox("The database cannot be shared: " + err + ".", "Network", kStyleWarning);
        return 1;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        flnFreeContext(ctx);
        return 1;
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port value goes into the address as it is, without conversion to
    // network byte order: clients do the same, so both ends agree.
    addr.sin_port = port;
    addr.sin_addr.s_addr = gLoopbackOnly ? htonl(INADDR_LOOPBACK) : htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, kListenBacklog) != 0) {
        ::close(fd);
        flnFreeContext(ctx);
        return 1;
    }
    if (s.wakeFd < 0) s.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.wakeFd < 0) {
        ::close(fd);
        flnFreeContext(ctx);
        return 1;
    }
    s.listenFd = fd;
    s.ctx = ctx;
    s.password.assign(password.substr(0, kLoginFieldSize));
    s.lastId = 0;
    {
        std::lock_guard lock(s.reportsM);
        s.reports.clear();
    }
    s.rate.clear();
    s.sharesBack = 0;
    flnForgetOwners();
    s.flag = Flag::running;
    ffSyncOn();
    {
        std::lock_guard lock(s.m);
        s.conns.clear();
        s.running = true;
        s.threadDone = false;
    }
    try {
        s.thread = std::thread(serverThread);
    } catch (...) {
        std::lock_guard lock(s.m);
        s.running = false;
        s.threadDone = true;
        ::close(fd);
        s.listenFd = -1;
        flnFreeContext(ctx);
        s.ctx = nullptr;
        ffSyncOff();
        return 1;
    }
    return 0;
}

int32_t flnDisShare() {
    auto& s = sv();
    {
        std::lock_guard lock(s.m);
        if (!s.running) return 1;
    }
    Flag expected = Flag::running;
    s.flag.compare_exchange_strong(expected, Flag::stopRequested);
    wakeServer();
    return 0;
}

bool flnServerRunning() {
    std::lock_guard lock(sv().m);
    return sv().running;
}

// The program's sends are queued; the server thread writes them. 1 when
// there is no such connection or its queue is full (the connection is then
// dropped).
int32_t flnToClient(int32_t clientId, std::string_view data) {
    auto c = findClient(clientId);
    if (!c) return 1;
    if (!c->atLevel1.load()) answeredBeforeLogin(*c, Clock::now());
    const bool queued = send(*c, kPkUser, data);
    wakeServer();
    return queued ? 0 : 1;
}

int32_t flnSetAccessLevel(int32_t clientId, int32_t level) {
    auto c = findClient(clientId);
    if (!c) return 1;
    c->level = level;
    if (level & 1) {
        c->atLevel1 = true;
        giveShareBack(*c);
    }
    const bool queued = send(*c, kPkLevel, (level & 1) ? kLevel1 : kLevel0);
    wakeServer();
    return queued ? 0 : 1;
}

int32_t flnSetClientUser(int32_t clientId, int32_t userId, int32_t groupId, int32_t flags) {
    auto c = findClient(clientId);
    if (!c) return 1;
    c->userId = userId;
    c->groupId = groupId;
    c->userFlags = flags;
    c->userSet = true;
    return 0;
}

int32_t flnSetMessageLimit(std::string_view command, int32_t maxLength) {
    if (command.empty() || command.size() > 16) return 1;
    std::lock_guard lock(gMessageLimitsM);
    std::erase_if(gMessageLimits, [command](const MessageLimit& m) { return m.command == command; });
    if (maxLength > 0)
        gMessageLimits.push_back({std::string(command), std::min<uint32_t>(static_cast<uint32_t>(maxLength), kServerMaxPayload)});
    return 0;
}

int32_t flnSetPublicElement(int32_t id, std::string_view content) {
    if (!isPublicImageId(id)) return 1;
    std::string image(content);
    if (!image.empty())
        flScramble(reinterpret_cast<uint8_t*>(image.data()), image.size());
    std::lock_guard lock(sv().m);
    sv().publicImages[id - 1] = std::move(image);
    return 0;
}

void flnSetPublicHead(std::string_view content) { flnSetPublicElement(1, content); }

int32_t flnCloseClient(int32_t clientId) {
    std::shared_ptr<ServerConn> c;
    {
        std::lock_guard lock(sv().m);
        if (!sv().running) return 1;
        for (auto& x : sv().conns)
            if (x->id == clientId) c = x;
    }
    if (!c) return 1;
    c->closeRequested = true;
    wakeServer();
    return 0;
}

void flnSetLoopbackOnly(bool on) { gLoopbackOnly = on; }
void flnSetLoginDeadlineMs(int32_t ms) { gLoginDeadlineMs = ms; }
void flnSetOutputStallMs(int32_t ms) { gOutputStallMs = ms; }
void flnSetLoginGraceMs(int32_t ms) { gLoginGraceMs = ms; }
void flnSetWorkingNoticeMs(int32_t ms) { gWorkingNoticeMs = ms; }
void flnSetRequestDelayMs(int32_t ms) { gRequestDelayMs = ms; }
void flnSetConnectRateUnchecked(bool on) { gRateUnchecked = on; }

bool flnJoinServer(int timeoutMs) {
    auto& s = sv();
    return flnJoinWithin(s.m, s.doneCv, s.threadDone, s.thread, timeoutMs);
}

int32_t flnLocalElType(int32_t id) {
    LayoutFields f;
    if (id == 0 || !flGetLayout(id, f) || f.address == 0 || f.parent != 0) return 0;
    uint32_t size = 0;
    if (flReadEl(id, size) != ReadStatus::ok) return 0;
    uint8_t head[4] = {};
    std::memcpy(head, st().buf.data(), std::min<uint32_t>(size, 4));
    flScramble(head, std::min<uint32_t>(size, 4));
    return getI32(head);
}

int32_t flnLocalRecInfo(int32_t id, int32_t groupId, int32_t userId) {
    if (flReadRecForStream(id, groupId, userId) != 2 || st().readSize < 16) return 0;
    return getI32(st().buf.data() + 12);
}

}  // namespace strovane
