// The secured stream under the frames: TLS over a non-blocking TCP socket.
// The server keeps a self-signed certificate and its key in the security
// folder (made on first share; the key file readable by the user only); the
// client pins each server's certificate fingerprint in the same folder on
// first connect and refuses a server whose certificate has changed.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace strovane {

// The folder of the server certificate, its key and the client's pins.
void flnSetSecurityFolder(const std::string& folder);
std::string flnSecurityFolder();

// Server context with the folder's certificate and key, made when absent.
// nullptr with the reason in err.
SSL_CTX* flnServerContext(std::string& err);
// SHA-256 fingerprint, as hex, of the folder's server certificate (made
// with its key when absent): what clients pin. "" with the reason in err.
std::string flnServerFingerprint(std::string& err);
// Client context (the server is identified by its pinned fingerprint).
SSL_CTX* flnClientContext(std::string& err);
void flnFreeContext(SSL_CTX* ctx);

// Puts the socket under the TLS object. Writes use send() with
// MSG_NOSIGNAL, so a peer that has gone never raises SIGPIPE in the
// program. false when it cannot be set up.
bool flnAttachSocket(SSL* ssl, int fd);

// SHA-256 fingerprint of the peer's certificate as hex ("" when none).
std::string flnPeerFingerprint(SSL* ssl);
// Checks the fingerprint against the pin for `peer` ("host:port"), pinning
// it when the peer has no pin yet. false with the reason in err; when the
// peer is pinned to another certificate, that pin goes to *pinned.
bool flnCheckPin(const std::string& peer, const std::string& fingerprint, std::string& err,
                 std::string* pinned = nullptr);
// Pins `peer` to `fingerprint` in place of what it was pinned to (its line
// replaced, the other lines kept; the file is replaced whole, so that a
// failed write leaves the old one). false with the reason in err.
bool flnReplacePin(const std::string& peer, const std::string& fingerprint, std::string& err);

// One TLS stream over a non-blocking socket. All TLS calls on the stream go
// through its own mutex, so the receiving thread and senders on other
// threads never use the TLS state at once; whole frames are written under
// a second mutex so that frames never interleave. The server writes through
// writeSome() from its own thread only, never waiting (its context allows
// partial writes and a moving write buffer).
class TlsStream {
public:
    TlsStream(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    int fd() const { return fd_; }
    SSL* ssl() const { return ssl_; }

    // One step of the handshake, never waiting: 1 done, 0 wants more I/O
    // (see wantEvents()), -1 failed.
    int handshakeStep();
    // Runs the handshake to the end within timeoutMs.
    bool handshake(int timeoutMs);
    // Reads up to n bytes: >0 bytes read, 0 nothing available now, -1 the
    // stream ended or failed.
    long readSome(uint8_t* buf, size_t n);
    // True when TLS holds decrypted bytes not yet read.
    bool pending();
    // Writes all n bytes of a frame; false when the socket took none of them
    // for timeoutMs while peerHeard (when given) did not say that the peer
    // still speaks (a busy peer reads later), or when the stream failed.
    // The stream is then unusable: a partial frame would shift every later
    // one, so it is shut down.
    bool writeFrame(const void* data, size_t n, int timeoutMs,
                    const std::function<bool()>& peerHeard = {});
    // Writes up to n bytes without waiting: >0 bytes written, 0 the socket
    // takes nothing now (see writeWants()), -1 the stream failed. After 0
    // the caller must offer the same bytes again (they may have moved).
    long writeSome(const void* data, size_t n);
    // What the last handshake step or read that could not go on waits for,
    // and the same of the last write (POLLIN or POLLOUT).
    short wantEvents() const;
    short writeWants() const;
    // Ends the sending side (TLS close notify, then the TCP send side).
    void shutdownSend();
    bool broken() const;

private:
    int fd_;
    SSL* ssl_;
    mutable std::mutex io_;  // every TLS call
    std::mutex send_;  // one frame at a time
    bool broken_ = false;  // guarded by io_
    short want_ = POLLIN;        // guarded by io_
    short writeWant_ = POLLOUT;  // guarded by io_
};

}  // namespace strovane
