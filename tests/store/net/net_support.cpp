// Support of the network tests.
#include "net_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "strovane.h"
#include "testtime.h"

namespace nettest {

// The value goes through uint32_t so that negative numbers shift predictably, and the lowest byte
// comes first on any machine: 0x30000003 becomes 03 00 00 30.
std::string le32(int32_t v) {
    std::string s(4, '\0');
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(u >> (8 * i));
    return s;
}

// The caller must make sure that s holds four bytes from at on. The cast to uint8_t keeps a byte
// of 0x80 or more from being sign-extended into the higher bits.
int32_t get32(const std::string& s, size_t at) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = u << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(u);
}

// ---- events and messages ----

EventLog::EventLog() { ffnSetCallBack(&EventLog::callback, this); }
EventLog::~EventLog() { ffnSetCallBack(nullptr, nullptr); }

// m_ is held only around the log's own fields, not while the library or the hook is called, so
// both may take their time or use this log.
void EventLog::callback(void* ctx, int32_t seq, int32_t len) {
    auto* self = static_cast<EventLog*>(ctx);
    {
        std::lock_guard lock(self->m_);
        if (self->paused_) {
            self->pausedUpTo_ = std::max(self->pausedUpTo_, seq);
            return;
        }
        self->lastSeq_ = std::max(self->lastSeq_, seq);
    }
    Event e;
    // The buffer has at least one byte even for an event without data. length goes in as the
    // capacity and is read back as the number of bytes to keep; a negative remaining drops the
    // event.
    std::string data(static_cast<size_t>(std::max(len, 1)), ' ');
    int32_t length = static_cast<int32_t>(data.size()), remaining = 0;
    ffnGetCallBackParams(&seq, &e.code, &e.value, data.data(), &length, &remaining);
    if (remaining < 0) return;
    e.data = data.substr(0, static_cast<size_t>(length));
    std::function<void(const Event&)> hook;
    {
        // The hook is copied under the lock, so onEvent may replace it on another thread while the
        // copy is still running.
        std::lock_guard lock(self->m_);
        hook = self->hook_;
    }
    // The hook finishes before the event enters seen_, so a test that has waited for event 106
    // knows that its hook's calls for that event were already made.
    if (hook) hook(e);
    {
        std::lock_guard lock(self->m_);
        self->seen_.push_back(e);
    }
    self->cv_.notify_all();
}

void EventLog::pause() {
    std::lock_guard lock(m_);
    paused_ = true;
    // Starting from lastSeq_ leaves resume() an empty range when nothing is posted during the
    // pause.
    pausedUpTo_ = lastSeq_;
}

// With lastSeq_ at 41 when paused and three events posted since, pausedUpTo_ is 44 and the loop
// fetches 42, 43 and 44. The range is taken and paused_ cleared under one lock, so an event falls
// either in the range or to the callback, not to both.
void EventLog::resume() {
    int32_t first, last;
    {
        std::lock_guard lock(m_);
        first = lastSeq_ + 1;
        last = pausedUpTo_;
        lastSeq_ = std::max(lastSeq_, last);
        paused_ = false;
    }
    // Sequence numbers count up by one: fetch those posted while paused.
    char data[64];
    for (int32_t seq = first; seq <= last; ++seq) {
        int32_t code = 0, value = 0, length = sizeof data, remaining = 0;
        int32_t at = seq;
        ffnGetCallBackParams(&at, &code, &value, data, &length, &remaining);
    }
}

void EventLog::onEvent(std::function<void(const Event&)> fn) {
    std::lock_guard lock(m_);
    hook_ = std::move(fn);
}

// consumed_ moves past every event examined, matching or not, and later waits start there. After
// 100, 106, 300, a wait for 106 leaves it at 2, so a following wait for 100 needs a new one,
// though all() still returns the first. pred runs with m_ held and must not call this log.
std::optional<Event> EventLog::waitUntil(const std::function<bool(const Event&)>& pred,
                                         int timeoutMs, const std::string& what) {
    const auto allowed = kzmtest::scaled(std::chrono::milliseconds(timeoutMs));
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(m_);
    std::optional<Event> found;
    cv_.wait_for(lock, allowed, [&] {
        for (; consumed_ < seen_.size(); ++consumed_)
            if (pred(seen_[consumed_])) {
                // Returning skips the loop's own increment, so the match is stepped over here;
                // otherwise the next wait for the same code would find this event again.
                found = seen_[consumed_++];
                return true;
            }
        return false;
    });
    // The lock is released before the time is noted, so the library's callback isn't held up by
    // it.
    lock.unlock();
    if (!what.empty())
        kzmtest::noteWait(what,
                          std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start),
                          allowed, found.has_value());
    return found;
}

std::optional<Event> EventLog::waitFor(int32_t code, int timeoutMs) {
    return waitUntil([code](const Event& e) { return e.code == code; }, timeoutMs,
                     "event " + std::to_string(code));
}

std::vector<Event> EventLog::all() {
    std::lock_guard lock(m_);
    return seen_;
}

MessageLog::MessageLog() {
    // The lambda captures nothing, so it converts to a plain function pointer; the object reaches
    // it through ctx.
    ffSetMessageHook(
        [](void* ctx, const char* text, const char* title, int32_t) -> int32_t {
            auto* self = static_cast<MessageLog*>(ctx);
            std::lock_guard lock(self->m_);
            self->texts_.push_back(std::string(title) + ": " + text);
            return 7;
        },
        this);
}
MessageLog::~MessageLog() { ffSetMessageHook(nullptr, nullptr); }
std::vector<std::string> MessageLog::take() {
    std::lock_guard lock(m_);
    // Moving the list out empties it, so a message is handed out once; a test that expects a
    // message takes it before the teardown looks.
    return std::move(texts_);
}

// ---- files and ports ----

TempDir::TempDir() {
    // mkdtemp fills in the X characters in place. On failure path stays empty, which the
    // destructor and the fixture's SetUp check for.
    char tmpl[] = "/tmp/storenet-XXXXXX";
    if (mkdtemp(tmpl)) path = tmpl;
}
TempDir::~TempDir() {
    std::error_code ec;
    // The overload with an error code is used because a throw from a destructor would end the
    // program.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

uint16_t tcpPortOf(int32_t sharePort) {
    // The share port's 16 bits lie in the address as they are: read in
    // network order they give the TCP port.
    uint16_t raw = static_cast<uint16_t>(sharePort);
    // On a little-endian machine share port 36895 (0x901F) gives TCP port 8080 (0x1F90);
    // freeSharePort makes the opposite step by returning sin_port unconverted.
    return ntohs(raw);
}

// Binding to port 0 lets the system choose, and getsockname tells which port it took. The port is
// free again once the socket closes, so another program can take it before the share does; callers
// therefore try several times.
int32_t freeSharePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The share port whose raw 16 bits are this TCP port in network order.
    return static_cast<int32_t>(a.sin_port);
}

// The same n and seed give the same bytes, so a test can rebuild the expected content instead of
// keeping it. Unsigned arithmetic wraps by definition, and the bytes come from bits 16 to 23
// because the lowest bits of such a generator repeat after few steps.
std::string pattern(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return s;
}

// After four words come a 16-bit field count, the field ids in ascending order, the end offset of
// each text, and the texts joined together. Fields 1 "alpha" and 2 "42" give count 2, ids 1 and 2,
// ends 5 and 7, then "alpha42".
std::string recordContent(int32_t id, int32_t folder,
                          const std::vector<std::pair<int32_t, std::string>>& fields) {
    auto sorted = fields;
    std::sort(sorted.begin(), sorted.end());
    std::string s = le32(0x30000003) + le32(id) + le32(9) + le32(folder);
    s += static_cast<char>(sorted.size() & 0xFF);
    s += static_cast<char>(sorted.size() >> 8);
    std::string texts;
    for (auto& f : sorted) s += le32(f.first);
    for (auto& f : sorted) {
        // The text is appended before the size is taken, so the stored number is where this text
        // ends, not where it starts.
        texts += f.second;
        s += le32(static_cast<int32_t>(texts.size()));
    }
    return s + texts;
}

int32_t createEl(const std::string& content) {
    ffCreateElBegin();
    int32_t n = static_cast<int32_t>(content.size());
    ffOutArr(content.data(), &n);
    int32_t id = 0;
    ffCreateElEnd(&id);
    return id;
}

// Tests pick elements by their place in the returned list: 0 the head, 1 the forms element, 2 the
// large one, 3 the open record, 4 the restricted one. New elements belong at the end.
std::vector<int32_t> makeDatabase(const std::string& path) {
    ffCreate(path.c_str());
    int32_t w0 = 200, w1 = 101, w2 = 7, w3 = 123;
    ffWriteHeadBytes(&w0, &w1, &w2, &w3);
    std::vector<int32_t> ids;
    ids.push_back(createEl(le32(0x10000016) + "head element"));
    ids.push_back(createEl(le32(0x20000001) + "forms element"));
    ids.push_back(createEl(le32(0x20000002) + pattern(70000, 3)));
    // Records: the next ids are known before they are written.
    int32_t next = ids.back() + 1;
    // A record's content names its own id, so the id must be worked out beforehand; this relies on
    // a fresh database giving out consecutive ids.
    ids.push_back(createEl(recordContent(next, 3, {{1, "alpha"}, {2, "42"}})));
    ++next;
    ids.push_back(createEl(recordContent(next, 4, {{-201, "1"}, {-200, "5"}, {1, "secret"}})));
    // A rewrite that grows an element into a second part.
    int32_t grow = ids[0];
    ffUpdateElBegin();
    std::string big = le32(0x10000016) + pattern(30000, 9);
    int32_t n = static_cast<int32_t>(big.size());
    ffOutArr(big.data(), &n);
    ffUpdateElEnd(&grow);
    return ids;
}

// ---- raw peer ----

RawPeer::~RawPeer() {
    // The session is freed before its context and the socket last, since SSL_set_fd leaves closing
    // the descriptor to its owner. No TLS close message is sent; the server just sees the TCP
    // connection end.
    if (ssl_) SSL_free(ssl_);
    if (ctx_) SSL_CTX_free(ctx_);
    if (fd_ >= 0) ::close(fd_);
}

// Call this once per object: the handles are overwritten, not released. After a failure, whatever
// was opened stays for the destructor.
bool RawPeer::connect(uint16_t tcpPort, bool tls, const char* from) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    const int limitMs = kzmtest::scaledMs(5000);
    // The milliseconds are split into whole seconds and microseconds: 7500 becomes 7 s and 500000
    // µs.
    timeval tv{limitMs / 1000, (limitMs % 1000) * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (::inet_pton(AF_INET, from, &local.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(tcpPort);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
    if (!tls) return true;
    ctx_ = SSL_CTX_new(TLS_client_method());
    // A read that only met a record without data (a session ticket)
    // returns instead of waiting for more.
    SSL_CTX_clear_mode(ctx_, SSL_MODE_AUTO_RETRY);
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, fd_);
    // No read ever waits longer than this.
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    bool ok = SSL_connect(ssl_) == 1;
    // SSL_get_error also looks at the thread's error queue, so an entry left here could make a
    // later read look failed.
    ERR_clear_error();
    return ok;
}

bool RawPeer::sendRaw(const std::string& bytes) {
    if (!ssl_) return sendPlain(bytes);
    size_t at = 0;
    while (at < bytes.size()) {
        int r = SSL_write(ssl_, bytes.data() + at, static_cast<int>(bytes.size() - at));
        if (r <= 0) {
            ERR_clear_error();
            return false;
        }
        at += static_cast<size_t>(r);
    }
    return true;
}

// On a TLS connection these bytes bypass the encryption and reach the server between its records.
// MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that ends
// the test program, and a partial send counts as failure.
bool RawPeer::sendPlain(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

// A frame is one type byte, the payload's length in four bytes and the payload: type 4 with
// le32(1) is sent as 04 04 00 00 00 01 00 00 00.
bool RawPeer::sendFrame(uint8_t type, const std::string& payload) {
    std::string f(1, static_cast<char>(type));
    f += le32(static_cast<int32_t>(payload.size()));
    return sendRaw(f + payload);
}

// A positive result is the number of bytes read, 0 means nothing yet, and -1 means closed or
// failed. The loops of readFrame and closedByPeer rest on this difference.
long RawPeer::readSome(char* buf, size_t n, int timeoutMs) {
    // Bytes already decrypted wait inside the session, where poll can't see them; polling then
    // could time out with data at hand.
    if (ssl_ && SSL_pending(ssl_) == 0) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) return 0;
    } else if (!ssl_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) return 0;
    }
    if (!ssl_) {
        long r = ::recv(fd_, buf, n, 0);
        // recv reports an orderly close as 0, which must become -1 because 0 means "nothing yet"
        // to the callers.
        return r <= 0 ? -1 : r;
    }
    int r = SSL_read(ssl_, buf, static_cast<int>(n));
    if (r > 0) return r;
    int e = SSL_get_error(ssl_, r);
    ERR_clear_error();
    if (e == SSL_ERROR_WANT_READ) return 0;
    // A receive time-out of the socket.
    if (e == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    return -1;
}

// Bytes gather in in_ across calls: a read that brings two frames leaves the second for the next
// call, and a frame cut off by the time-out can still be completed later. The buffer is checked
// before each read, so complete frames that came before a close are still returned.
std::optional<std::pair<uint8_t, std::string>> RawPeer::readFrame(int timeoutMs) {
    const auto allowed = kzmtest::scaled(std::chrono::milliseconds(timeoutMs));
    kzmtest::WaitClock clock("a frame", allowed);
    const auto end = std::chrono::steady_clock::now() + allowed;
    for (int round = 0; round < 100000; ++round) {
        if (in_.size() >= 5) {
            int32_t len = get32(in_, 1);
            // The sign is tested before the cast, as a negative length would turn into a huge
            // size. Such a frame never completes, and the call ends by time-out or close.
            if (len >= 0 && in_.size() >= 5 + static_cast<size_t>(len)) {
                std::pair<uint8_t, std::string> f{static_cast<uint8_t>(in_[0]),
                                                  in_.substr(5, static_cast<size_t>(len))};
                in_.erase(0, 5 + static_cast<size_t>(len));
                clock.done(true);
                return f;
            }
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        char buf[4096];
        long n = readSome(buf, sizeof buf, static_cast<int>(left));
        if (n < 0) break;
        in_.append(buf, static_cast<size_t>(n));
    }
    clock.done(false);
    return std::nullopt;
}

// Frames of other types or kinds met on the way are dropped. The time-out applies to each frame,
// so the whole wait can last longer. The kind byte is removed, so the returned size counts the
// content only.
std::optional<std::string> RawPeer::readReply(uint8_t kind, int timeoutMs) {
    for (int i = 0; i < 100; ++i) {
        auto f = readFrame(timeoutMs);
        if (!f) return std::nullopt;
        if (f->first == 1 && !f->second.empty() && static_cast<uint8_t>(f->second[0]) == kind)
            return f->second.substr(1);
    }
    return std::nullopt;
}

// Data that arrives meanwhile is read and thrown away, not kept in in_, so call this only when no
// further frame is wanted.
bool RawPeer::closedByPeer(int timeoutMs) {
    const auto allowed = kzmtest::scaled(std::chrono::milliseconds(timeoutMs));
    kzmtest::WaitClock clock("closed by the server", allowed);
    const auto end = std::chrono::steady_clock::now() + allowed;
    for (int round = 0; round < 100000; ++round) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        char buf[4096];
        if (readSome(buf, sizeof buf, static_cast<int>(left)) < 0) return clock.done(true);
    }
    return clock.done(false);
}

// The field is always 16 bytes: a longer password is cut, a shorter one is followed by zero bytes
// that are not combined with the key. Success is the answer "lev0"; a higher level comes in a
// later frame of its own.
bool RawPeer::login(const std::string& password) {
    static const char key[] = "lakzunbotipmexvo";
    std::string field(16, '\0');
    for (size_t i = 0; i < 16 && i < password.size(); ++i)
        field[i] = static_cast<char>(password[i] ^ key[i]);
    if (!sendFrame(5, field)) return false;
    auto f = readFrame();
    return f && f->first == 8 && f->second == "lev0";
}

// size is sent as given, not taken from bytes, so an upload can be announced before its data:
// upload(1, 0, 3) returns a handle h, then upload(10, h, 3, "abc") returns the element's id.
// INT32_MIN means that no usable answer came, which keeps it apart from the 0 of a refusal.
int32_t RawPeer::upload(int32_t op, int32_t word, int32_t size, const std::string& bytes) {
    if (!sendFrame(9, le32(op) + le32(word) + le32(size) + bytes)) return INT32_MIN;
    auto r = readReply(7);
    if (!r || r->size() < 4) return INT32_MIN;
    return get32(*r, 0);
}

}  // namespace nettest
