// TLS contexts, the self-signed server certificate, the client's pins and
// the non-blocking TLS stream.
#include "net/tls.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace strovane {

namespace {

// Guards the folder string. The getter hands out a copy made under the lock, so no caller keeps a
// reference that a later flnSetSecurityFolder could change.
std::mutex gFolderMutex;
std::string& folderRef() {
    // Allocated once and never freed, so the string stays usable while other static objects are
    // being destroyed at exit.
    static auto* folder = new std::string;
    return *folder;
}
// Held over the whole read-then-write of known-servers, so threads cannot lose each other's pins.
// It is taken before gFolderMutex, which path() locks inside; keep that order.
std::mutex gPinMutex;

// Locks gFolderMutex through flnSecurityFolder, so it must not be called with that mutex held. An
// unset folder would give a name directly under the root, which is why callers test for an empty
// folder first.
std::string path(const char* name) { return flnSecurityFolder() + "/" + name; }

// Reports the oldest queued OpenSSL error and drops the rest, so that stale entries do not colour
// a later SSL_get_error on this thread.
std::string sslError(const char* what) {
    unsigned long e = ERR_get_error();
    char buf[256] = "";
    if (e) ERR_error_string_n(e, buf, sizeof buf);
    ERR_clear_error();
    return std::string(what) + (e ? std::string(": ") + buf : std::string());
}

// Makes an EC P-256 key and a self-signed certificate valid for ten years
// and writes them (key first, owner-only, created exclusively).
bool makeCertificate(const std::string& keyPath, const std::string& certPath, std::string& err) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!key) {
        err = sslError("cannot make the server key");
        return false;
    }
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!cert) {
        err = sslError("cannot make the server certificate");
        return false;
    }
    // Version numbers count from zero here: 2 means X.509 v3.
    X509_set_version(cert.get(), 2);
    uint8_t serial[8];
    std::ifstream("/dev/urandom", std::ios::binary).read(reinterpret_cast<char*>(serial), 8);
    long sn = 1;
    for (uint8_t b : serial) sn = (sn << 7) ^ b;
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), sn < 0 ? -sn : sn);
    // Starts an hour in the past, so a peer whose clock runs slightly behind does not see a
    // certificate that is not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("shared database"), -1, -1, 0);
    // Issuer equal to subject is what makes the certificate self-signed.
    X509_set_issuer_name(cert.get(), name);
    // Must come after the fields are set, since the signature covers them. It returns the
    // signature's size, or 0 on failure.
    if (!X509_sign(cert.get(), key.get(), EVP_sha256())) {
        err = sslError("cannot sign the server certificate");
        return false;
    }
    // O_NOFOLLOW refuses a symbolic link in the key's place. The mode given to open counts only
    // when the file is created, so the fchmod below narrows a file that already existed.
    int fd = ::open(keyPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        err = "cannot write the server key in " + flnSecurityFolder();
        return false;
    }
    ::fchmod(fd, 0600);
    // From here the FILE owns the descriptor and fclose closes it; only when fdopen fails must it
    // be closed by hand.
    FILE* f = ::fdopen(fd, "w");
    if (!f) {
        ::close(fd);
        err = "cannot write the server key";
        return false;
    }
    bool ok = PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // The fclose stands first so that it runs even after a failed write. Its result matters
    // because buffered bytes may reach the disk only then.
    ok = (std::fclose(f) == 0) && ok;
    FILE* c = std::fopen(certPath.c_str(), "we");
    ok = ok && c && PEM_write_X509(c, cert.get()) == 1;
    if (c) ok = (std::fclose(c) == 0) && ok;
    if (!ok) err = "cannot write the server certificate in " + flnSecurityFolder();
    return ok;
}

// The BIO's data pointer holds the descriptor number itself, not an address: descriptor 7 is
// stored as the pointer value 7.
int bioFd(BIO* b) { return static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(b))); }

int bioWrite(BIO* b, const char* data, int n) {
    BIO_clear_retry_flags(b);
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the process.
    ssize_t r = ::send(bioFd(b), data, static_cast<size_t>(n), MSG_NOSIGNAL);
    if (r < 0) {
        // The retry flag is what makes SSL_get_error report WANT_WRITE; without it a full send
        // buffer would look like a fatal error.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) BIO_set_retry_write(b);
        return -1;
    }
    return static_cast<int>(r);
}

int bioRead(BIO* b, char* data, int n) {
    BIO_clear_retry_flags(b);
    // A return of 0 means the peer closed its side. It passes on without a retry flag, so the
    // stream ends instead of waiting for more.
    ssize_t r = ::recv(bioFd(b), data, static_cast<size_t>(n), 0);
    if (r < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) BIO_set_retry_read(b);
        return -1;
    }
    return static_cast<int>(r);
}

// OpenSSL flushes the BIO during the handshake and takes a result of 0 as failure. Nothing is
// buffered here, so flush just reports success.
long bioCtrl(BIO*, int cmd, long, void*) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }

int bioCreate(BIO* b) {
    // BIO reads and writes are refused until the BIO is marked as initialised.
    BIO_set_init(b, 1);
    return 1;
}

BIO_METHOD* socketMethod() {
    // Built once, on first use, and shared by all connections. A failure is remembered too: later
    // calls get the same null.
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "nosignal socket");
        if (m) {
            BIO_meth_set_write(m, bioWrite);
            BIO_meth_set_read(m, bioRead);
            BIO_meth_set_ctrl(m, bioCtrl);
            BIO_meth_set_create(m, bioCreate);
        }
        return m;
    }();
    return method;
}

// The folder's certificate and key, made when either is absent.
bool ensureCertificate(std::string& err) {
    if (flnSecurityFolder().empty()) {
        err = "no folder for the server certificate was set";
        return false;
    }
    static std::mutex makeMutex;
    // Makes the check and the creation one step, so two threads starting together cannot each
    // write a different pair.
    std::lock_guard lock(makeMutex);
    const std::string keyPath = path("server-key.pem");
    const std::string certPath = path("server-cert.pem");
    struct stat sb;
    // If either file is missing both are made again, because a key fits only its own certificate.
    // The fingerprint then changes, and clients that pinned the old one will refuse the server.
    if (::stat(keyPath.c_str(), &sb) == 0 && ::stat(certPath.c_str(), &sb) == 0) return true;
    return makeCertificate(keyPath, certPath, err);
}

std::string hexOf(const unsigned char* md, unsigned n) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < n; ++i) {
        // High half first: the byte 0xA7 becomes "a7", and a 32-byte SHA-256 digest becomes 64
        // characters.
        hex.push_back(digits[md[i] >> 4]);
        hex.push_back(digits[md[i] & 15]);
    }
    return hex;
}

std::string sha256Of(X509* cert) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (X509_digest(cert, EVP_sha256(), md, &n) != 1) return "";
    return hexOf(md, n);
}

}  // namespace

// Uses the same digest and hex form as flnPeerFingerprint, so the text shown on the server can be
// compared directly with what a client sees. Makes the certificate if needed; an empty result
// means err is set.
std::string flnServerFingerprint(std::string& err) {
    if (!ensureCertificate(err)) return "";
    const std::string certPath = path("server-cert.pem");
    FILE* f = std::fopen(certPath.c_str(), "re");
    if (!f) {
        err = "cannot read the server certificate " + certPath;
        return "";
    }
    std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_X509(f, nullptr, nullptr, nullptr), X509_free);
    std::fclose(f);
    if (!cert) {
        err = sslError("the server certificate cannot be read");
        return "";
    }
    std::string print = sha256Of(cert.get());
    if (print.empty()) err = sslError("cannot compute the certificate's fingerprint");
    return print;
}

bool flnAttachSocket(SSL* ssl, int fd) {
    BIO_METHOD* m = socketMethod();
    BIO* bio = m ? BIO_new(m) : nullptr;
    if (!bio) return false;
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
    // With one BIO for both directions, the SSL takes over its single reference. The BIO has no
    // destroy callback, so freeing the SSL leaves the descriptor open; its owner must close it.
    SSL_set_bio(ssl, bio, bio);
    return true;
}

void flnSetSecurityFolder(const std::string& folder) {
    std::lock_guard lock(gFolderMutex);
    folderRef() = folder;
}

std::string flnSecurityFolder() {
    std::lock_guard lock(gFolderMutex);
    return folderRef();
}

// On success the caller owns the context and releases it with flnFreeContext. Creates the
// certificate files first when they are absent.
SSL_CTX* flnServerContext(std::string& err) {
    if (!ensureCertificate(err)) return nullptr;
    const std::string keyPath = path("server-key.pem");
    const std::string certPath = path("server-cert.pem");
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) {
        err = sslError("cannot start TLS");
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // The server's writes never wait: a write takes what the socket takes,
    // and one that could not finish is offered again from the connection's
    // queue, where its bytes may have moved.
    SSL_CTX_set_mode(ctx, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_ENABLE_PARTIAL_WRITE);
    // A peer may not renegotiate: it would cost the server thread a
    // handshake at the peer's will and make a write wait for a read.
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION);
    // The certificate is loaded before the key, and the last call confirms that the two belong
    // together.
    if (SSL_CTX_use_certificate_file(ctx, certPath.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyPath.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        err = sslError("the server certificate or key cannot be used");
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

SSL_CTX* flnClientContext(std::string& err) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) {
        err = sslError("cannot start TLS");
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // Partial writes stay off here, so a successful SSL_write has taken the whole piece it was
    // given.
    SSL_CTX_set_mode(ctx, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // The certificate is self-signed: the pinned fingerprint identifies it.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    return ctx;
}

void flnFreeContext(SSL_CTX* ctx) {
    if (ctx) SSL_CTX_free(ctx);
}

std::string flnPeerFingerprint(SSL* ssl) {
    // The get1 form adds a reference, which the X509_free below gives back. No certificate yields
    // an empty string, which flnCheckPin refuses.
    X509* cert = SSL_get1_peer_certificate(ssl);
    if (!cert) return "";
    std::string hex = sha256Of(cert);
    X509_free(cert);
    return hex;
}

// Trust on first use. With the line "alpha ab12" stored, alpha showing ab12 passes; alpha showing
// cd34 is refused and *pinned becomes ab12; an unknown beta is appended and accepted. A pin that
// cannot be stored counts as a failure.
bool flnCheckPin(const std::string& peer, const std::string& fingerprint, std::string& err,
                 std::string* pinned) {
    if (fingerprint.empty()) {
        err = "the server showed no certificate";
        return false;
    }
    if (flnSecurityFolder().empty()) {
        err = "no folder for the known servers was set";
        return false;
    }
    std::lock_guard lock(gPinMutex);
    const std::string pins = path("known-servers");
    {
        std::ifstream in(pins);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string who, print;
            // Lines with fewer than two words are skipped, and the first line for the peer
            // decides. Words are split at white space, so a peer name must contain none.
            if (!(words >> who >> print) || who != peer) continue;
            if (print == fingerprint) return true;
            if (pinned) *pinned = print;
            err = "The certificate of the server " + peer +
                  " has changed since the first connection. The connection was refused. "
                  "If the server was set up anew, remove its line from " + pins + ".";
            return false;
        }
    }
    int fd = ::open(pins.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        err = "cannot write " + pins;
        return false;
    }
    const std::string line = peer + " " + fingerprint + "\n";
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!ok) err = "cannot write " + pins;
    return ok;
}

// Overwrites the stored pin without comparing it, so call it only once the new fingerprint has
// been accepted.
bool flnReplacePin(const std::string& peer, const std::string& fingerprint, std::string& err) {
    if (fingerprint.empty() || peer.empty() || flnSecurityFolder().empty()) {
        err = "nothing to pin";
        return false;
    }
    std::lock_guard lock(gPinMutex);
    const std::string pins = path("known-servers");
    std::string kept;
    {
        std::ifstream in(pins);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string who;
            // Drops each line of this peer, duplicates included; the others are kept as they are.
            if (words >> who && who == peer) continue;
            kept += line + "\n";
        }
    }
    kept += peer + " " + fingerprint + "\n";
    // The new list is written beside the old one and renamed over it, so a reader finds either the
    // old file or the complete new one.
    const std::string fresh = pins + ".new";
    int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        err = "cannot write " + fresh;
        return false;
    }
    // The fsync comes before the rename, so that a crash does not leave the new name on unwritten
    // data.
    bool ok = ::write(fd, kept.data(), kept.size()) == static_cast<ssize_t>(kept.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(fresh.c_str(), pins.c_str()) != 0) {
        ::unlink(fresh.c_str());
        err = "cannot write " + pins;
        return false;
    }
    return true;
}

TlsStream::~TlsStream() {
    // The SSL goes first, while the descriptor its BIO refers to is still open.
    if (ssl_) SSL_free(ssl_);
    if (fd_ >= 0) ::close(fd_);
}

// Returns 1 when done, 0 when the socket must become ready first (wantEvents tells for what), and
// -1 on failure, after which the stream stays broken.
int TlsStream::handshakeStep() {
    std::lock_guard lock(io_);
    if (broken_) return -1;
    int r = SSL_do_handshake(ssl_);
    if (r == 1) return 1;
    int e = SSL_get_error(ssl_, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
        want_ = e == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN;
        return 0;
    }
    // SSL_get_error looks at this thread's error queue, so leftovers could spoil the verdict on
    // another stream.
    ERR_clear_error();
    broken_ = true;
    return -1;
}

bool TlsStream::handshake(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int r = handshakeStep();
        // At least one step is tried, even with a timeout of 0.
        if (r != 0) return r == 1;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN | POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
    }
}

// Returns the bytes read, 0 for "nothing yet", or -1 when the stream is finished. A close by the
// peer gives -1, not 0.
long TlsStream::readSome(uint8_t* buf, size_t n) {
    std::lock_guard lock(io_);
    if (broken_) return -1;
    int r = SSL_read(ssl_, buf, static_cast<int>(n));
    if (r > 0) return r;
    int e = SSL_get_error(ssl_, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
        want_ = e == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN;
        return 0;
    }
    ERR_clear_error();
    broken_ = true;
    return -1;
}

// Bytes already decrypted inside the SSL do not make the socket readable, so a poll alone would
// miss them.
bool TlsStream::pending() {
    std::lock_guard lock(io_);
    return !broken_ && SSL_pending(ssl_) > 0;
}

bool TlsStream::broken() const {
    std::lock_guard lock(io_);
    return broken_;
}

long TlsStream::writeSome(const void* data, size_t n) {
    std::lock_guard lock(io_);
    if (broken_) return -1;
    // OpenSSL leaves an SSL_write of zero bytes undefined, so it is answered here.
    if (n == 0) return 0;
    // The cap keeps the length within an int. The result may be less than n, and the caller offers
    // the rest again.
    int r = SSL_write(ssl_, data, static_cast<int>(std::min<size_t>(n, 1u << 30)));
    if (r > 0) return r;
    int e = SSL_get_error(ssl_, r);
    if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ) {
        // Kept apart from want_, so that a read and a write waiting for different events do not
        // overwrite each other.
        writeWant_ = e == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN;
        return 0;
    }
    ERR_clear_error();
    broken_ = true;
    return -1;
}

short TlsStream::wantEvents() const {
    std::lock_guard lock(io_);
    return want_;
}

short TlsStream::writeWants() const {
    std::lock_guard lock(io_);
    return writeWant_;
}

// Sends the whole frame or returns false. send_ is held throughout so that frames from several
// threads do not mix, while io_ is taken only for each attempt; the order is send_ before io_.
bool TlsStream::writeFrame(const void* data, size_t n, int timeoutMs, const std::function<bool()>& peerHeard) {
    std::lock_guard frame(send_);
    const auto limit = std::chrono::milliseconds(timeoutMs);
    // The time allowed runs from the last bytes the socket took.
    auto end = std::chrono::steady_clock::now() + limit;
    auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        // One TLS record carries at most 16384 bytes: a frame of 40000 goes out as 16384, 16384
        // and 7232.
        const int piece = static_cast<int>(std::min<size_t>(n, 16384));
        int want = 0;
        {
            std::lock_guard lock(io_);
            if (broken_) return false;
            int r = SSL_write(ssl_, p, piece);
            if (r > 0) {
                p += r;
                n -= static_cast<size_t>(r);
                end = std::chrono::steady_clock::now() + limit;
                continue;
            }
            int e = SSL_get_error(ssl_, r);
            if (e == SSL_ERROR_WANT_WRITE) want = POLLOUT;
            else if (e == SSL_ERROR_WANT_READ) want = POLLIN;
            else {
                ERR_clear_error();
                broken_ = true;
                return false;
            }
        }
        // The socket's send buffer is full: wait (without the TLS mutex, so
        // the receiving thread goes on reading) and try the same piece again.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now()).count();
        // Asked only once the time is up. Each yes buys about 50 ms, after which the question is
        // put again, so a busy peer can hold the frame well beyond timeoutMs.
        if (left <= 0 && peerHeard && peerHeard()) {
            // The peer is busy (it said so lately): it reads when done.
            end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            left = 50;
        }
        if (left <= 0) {
            std::lock_guard lock(io_);
            // Part of the frame may already be out, so the stream cannot carry another one. The
            // shutdown also wakes a thread polling this socket.
            broken_ = true;
            ::shutdown(fd_, SHUT_RDWR);
            return false;
        }
        // Waits at most 50 ms at a time, so a stream broken by another thread is noticed soon.
        pollfd pf{fd_, static_cast<short>(want), 0};
        ::poll(&pf, 1, static_cast<int>(std::min<long long>(left, 50)));
    }
    return true;
}

void TlsStream::shutdownSend() {
    std::lock_guard lock(io_);
    // SSL_shutdown must not follow a fatal error. Otherwise it sends the closing alert without
    // waiting for the peer's; its result is ignored, hence the cleared queue. SHUT_WR then ends
    // only the sending side of the socket, and receiving can go on.
    if (!broken_) {
        SSL_shutdown(ssl_);
        ERR_clear_error();
    }
    ::shutdown(fd_, SHUT_WR);
}

}  // namespace strovane
