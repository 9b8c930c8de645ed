// A hostile network peer for the sharing tests (see hostile_peer.h).
#include "hostile_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "testtime.h"

namespace kzmtest {

namespace {

using Clock = std::chrono::steady_clock;

// The cast drops fractions and the clamp stops at 0, so 0 means the time is up: with 0.4 ms left
// the callers already see the deadline as passed.
int msLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

// The end of a deadline of baseMs times the suite's time scale.
Clock::time_point deadline(int baseMs) { return Clock::now() + std::chrono::milliseconds(scaledMs(baseMs)); }

// True means that poll reported something on the descriptor, which may also be an error or a
// hang-up; the caller's next call on the socket finds out which. A time-out and a failed or
// interrupted poll both give false.
bool waitFd(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
}

// The library's login field: the password's first 16 bytes, each XORed
// with the key's byte, the rest 0.
std::string loginField(const std::string& password) {
    static const char key[] = "lakzunbotipmexvo";
    std::string field(16, '\0');
    for (size_t i = 0; i < 16 && i < password.size(); ++i) field[i] = static_cast<char>(password[i] ^ key[i]);
    return field;
}

// The library's scrambling mask: key byte p mod 32, except where p mod 35
// is 7, for p = position mod 1120.
constexpr size_t kMaskPeriod = 1120;

// The period is 32 * 35 = 1120, after which both remainders repeat together. Position 39 takes key
// index 7 (39 mod 32), while positions 7 and 42 leave the byte unchanged, as both are 7 mod 35.
uint8_t maskAt(size_t position) {
    static const char key[] = "302-61-47*0*0*0*0*0*0*219-04-96";  // and a zero byte
    const size_t p = position % kMaskPeriod;
    if (p % 35 == 7 || p % 32 >= sizeof key - 1) return 0;
    return static_cast<uint8_t>(key[p % 32]);
}

// XOR undoes itself, so this both scrambles and unscrambles. start is the position of the text's
// first byte within its content, not within text.
std::string scrambledAt(std::string_view text, size_t start) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ maskAt(start + i));
    return out;
}

}  // namespace

std::string peerUnscrambled(std::string_view content) { return scrambledAt(content, 0); }

bool peerContentHolds(std::string_view content, std::string_view needle) {
    return content.find(needle) != std::string_view::npos ||
           peerUnscrambled(content).find(needle) != std::string::npos;
}

bool peerFileHolds(std::string_view bytes, std::string_view needle) {
    if (bytes.find(needle) != std::string_view::npos) return true;
    // Where the content around a match begins is unknown, so the needle is scrambled for each
    // possible phase of the mask and searched for again.
    for (size_t phase = 0; phase < kMaskPeriod; ++phase)
        if (bytes.find(scrambledAt(needle, phase)) != std::string_view::npos) return true;
    return false;
}

// The shifts work on the unsigned value, so negative numbers keep their bit pattern: 0x12345678
// becomes the bytes 78 56 34 12.
std::string peerLe32(int32_t v) {
    std::string s(4, '\0');
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(u >> (8 * i));
    return s;
}

// The caller must make sure that four bytes exist from at on; nothing is checked here.
int32_t peerGet32(std::string_view s, size_t at) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(u);
}

HostilePeer::~HostilePeer() { abort(); }

// SSL_free leaves the descriptor open, because SSL_set_fd does not hand over its ownership, so the
// socket is closed separately. Clearing the members makes a second call, such as the destructor's,
// harmless. Frames already received can still be taken.
void HostilePeer::abort() {
    if (ssl_) SSL_free(ssl_);
    if (ctx_) SSL_CTX_free(ctx_);
    if (fd_ >= 0) ::close(fd_);
    ssl_ = nullptr;
    ctx_ = nullptr;
    fd_ = -1;
    closed_ = true;
}

void HostilePeer::reset() {
    if (fd_ >= 0) {
        // Lingering switched on with a time of 0 makes close drop unsent data and send a reset. It
        // must be set before abort() closes the descriptor.
        const linger now{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    abort();
}

// Only marks the peer closed; the socket and the TLS objects stay until abort(). The error queue
// is emptied because it belongs to the thread, and a leftover entry would mislead the next
// SSL_get_error, even that of another peer.
bool HostilePeer::fail() {
    ERR_clear_error();
    closed_ = true;
    return false;
}

bool HostilePeer::connectTcp(uint16_t tcpPort, const std::string& source, int baseMs) {
    // A write to a connection the server dropped fails instead of ending
    // the test's process.
    static const bool ignored = ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignored;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return fail();
    sockaddr_in from{};
    from.sin_family = AF_INET;
    if (::inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1) return fail();
    // The port is left 0, so the system picks a free one; the bind is there to fix the source
    // address.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) return fail();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(tcpPort);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return true;
    if (errno != EINPROGRESS || !waitFd(fd_, POLLOUT, scaledMs(baseMs))) return fail();
    // A socket becomes writable after a refused connect too; only SO_ERROR tells success from
    // failure.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return fail();
    return true;
}

int HostilePeer::handshakeStep() {
    auto failed = [this] {
        fail();
        return -1;
    };
    if (closed_ || fd_ < 0) return -1;
    // The TLS objects are made on the first step; later steps go on with the same handshake.
    if (!ssl_) {
        ctx_ = SSL_CTX_new(TLS_client_method());
        if (!ctx_) return failed();
        // The server's certificate is its own, self-signed: these tests do
        // not check it (the pinning has tests of its own).
        SSL_CTX_set_mode(ctx_, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        ssl_ = SSL_new(ctx_);
        if (!ssl_) return failed();
        SSL_set_fd(ssl_, fd_);
    }
    const int r = SSL_connect(ssl_);
    if (r == 1) return 1;
    const int e = SSL_get_error(ssl_, r);
    ERR_clear_error();
    if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) return failed();
    wantWrite_ = e == SSL_ERROR_WANT_WRITE;
    return 0;
}

bool HostilePeer::handshake(int baseMs) {
    const auto end = deadline(baseMs);
    for (;;) {
        const int step = handshakeStep();
        if (step != 0) return step == 1;
        if (msLeft(end) == 0) return fail();
        waitFd(fd_, wantWrite_ ? POLLOUT : POLLIN, std::min(msLeft(end), 50));
    }
}

bool HostilePeer::open(uint16_t tcpPort, const std::string& source, int baseMs) {
    return connectTcp(tcpPort, source, baseMs) && handshake(baseMs);
}

// The length counts the payload without the five header bytes, so a 3-byte payload adds 8 bytes to
// the queue.
void HostilePeer::queueFrame(uint8_t type, std::string_view payload) {
    out_ += static_cast<char>(type);
    out_ += peerLe32(static_cast<int32_t>(payload.size()));
    out_.append(payload);
}

// On time-out this returns false but leaves the peer open and the rest queued, so a later call
// carries on. At least one write is tried even when baseMs is 0.
bool HostilePeer::flush(int baseMs) {
    if (!ssl_ || closed_) return false;
    const auto end = deadline(baseMs);
    while (!out_.empty()) {
        // A write that could not finish is repeated with the same length.
        const size_t n = writing_ ? writing_ : std::min<size_t>(out_.size(), 16384);
        const int r = SSL_write(ssl_, out_.data(), static_cast<int>(n));
        if (r > 0) {
            out_.erase(0, static_cast<size_t>(r));
            writing_ = 0;
            continue;
        }
        const int e = SSL_get_error(ssl_, r);
        ERR_clear_error();
        if (e != SSL_ERROR_WANT_WRITE && e != SSL_ERROR_WANT_READ) return fail();
        // Frames may be queued before the retry. If 100 bytes were refused and 50 are added, the
        // retry still offers 100; the buffer may have moved meanwhile, which the mode set in
        // handshakeStep() allows.
        writing_ = n;
        if (msLeft(end) == 0) return false;
        waitFd(fd_, e == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN, std::min(msLeft(end), 50));
    }
    return true;
}

bool HostilePeer::send(uint8_t type, std::string_view payload, int baseMs) {
    queueFrame(type, payload);
    return flush(baseMs);
}

// One attempt only: a short write counts as failure although some bytes have gone out.
bool HostilePeer::sendPlainBytes(std::string_view bytes) {
    if (fd_ < 0) return false;
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// True means the frame was sent, not that the password was accepted.
bool HostilePeer::shareLogin(const std::string& password) { return send(5, loginField(password)); }

bool HostilePeer::sendText(const std::string& command, const std::string& data, int baseMs) {
    return send(3, command + data, baseMs);
}

bool HostilePeer::readElement(int32_t id, int baseMs) { return send(4, peerLe32(id), baseMs); }

bool HostilePeer::pump() {
    if (!ssl_ || closed_) return false;
    char buf[16384];
    for (;;) {
        // Reading goes on until TLS has nothing more to give, since it may hold decrypted bytes
        // that poll on the socket would not show.
        const int r = SSL_read(ssl_, buf, sizeof buf);
        if (r > 0) {
            in_.append(buf, static_cast<size_t>(r));
            received_ += static_cast<uint64_t>(r);
            continue;
        }
        const int e = SSL_get_error(ssl_, r);
        ERR_clear_error();
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) break;
        // An orderly close by the server ends here as well. Complete frames that came before it
        // are still cut out below, so frames() may hold answers even when pump() returns false.
        closed_ = true;
        break;
    }
    // From 03 02 00 00 00 41 42 43 a frame of type 3 with payload 41 42 is taken, and 43 stays as
    // the start of the next. A length of 0 gives a frame with an empty payload.
    while (in_.size() >= 5) {
        const int32_t len = peerGet32(in_, 1);
        if (len < 0) {
            closed_ = true;
            break;
        }
        // An incomplete frame stays in in_ until a later pump() brings the rest.
        if (in_.size() < 5 + static_cast<size_t>(len)) break;
        frames_.push_back({static_cast<uint8_t>(in_[0]), in_.substr(5, static_cast<size_t>(len))});
        in_.erase(0, 5 + static_cast<size_t>(len));
    }
    return !closed_;
}

std::optional<std::string> HostilePeer::takeText(std::string_view prefix) {
    auto f = take([prefix](const PeerFrame& f) { return f.type == 3 && f.payload.starts_with(prefix); });
    if (!f) return std::nullopt;
    return f->payload;
}

std::optional<std::string> HostilePeer::takeElement() {
    // The emptiness test must come before the look at the first byte. Payload 04 AA BB is answered
    // as AA BB; frames that do not match keep their order.
    auto f = take([](const PeerFrame& f) { return f.type == 1 && !f.payload.empty() && f.payload[0] == 4; });
    if (!f) return std::nullopt;
    return f->payload.substr(1);
}

}  // namespace kzmtest
