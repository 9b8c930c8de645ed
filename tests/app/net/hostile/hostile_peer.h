// A hostile network peer for the sharing tests: TLS over a non-blocking
// socket from any loopback address (127.0.0.1, 127.0.0.2, ...), the
// library's frames (type byte, int32 little-endian length, payload), the
// share-password login and the program's text messages. It never waits on
// its own: pump() takes what has arrived, flush() sends what is queued
// within a deadline, so a test can keep the server's message loop running
// in the same process, and a flooding thread can stop writing at will.
// Every deadline given in milliseconds (baseMs) is a base that the suite's
// time scale multiplies (testtime.h), so that a loaded machine gets more
// time.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace kzmtest {

struct PeerFrame {
    uint8_t type = 0;
    std::string payload;
};

class HostilePeer {
public:
    HostilePeer() = default;
    ~HostilePeer();
    HostilePeer(const HostilePeer&) = delete;
    HostilePeer& operator=(const HostilePeer&) = delete;

    // TCP connect from source (a loopback address) to 127.0.0.1:tcpPort,
    // within the scaled baseMs.
    bool connectTcp(uint16_t tcpPort, const std::string& source = "127.0.0.1", int baseMs = 5000);
    // One step of the TLS handshake, without waiting: 1 done, 0 not yet
    // (the socket must become readable or writable), -1 failed or closed.
    int handshakeStep();
    // The TLS handshake, within the scaled baseMs; false when it failed or
    // the server closed the connection meanwhile.
    bool handshake(int baseMs);
    // connectTcp and handshake.
    bool open(uint16_t tcpPort, const std::string& source = "127.0.0.1", int baseMs = 5000);

    // Queues a frame; flush() sends it. send() queues and flushes.
    void queueFrame(uint8_t type, std::string_view payload);
    // Queues bytes as they are (a frame's header and its payload in pieces).
    void queueRaw(std::string_view bytes) { out_.append(bytes); }
    bool flush(int baseMs);
    bool send(uint8_t type, std::string_view payload, int baseMs = 5000);
    // Bytes queued but not yet sent.
    size_t pending() const { return out_.size(); }

    // The library's login frame with the share password (the answer, a
    // level frame "lev0", arrives later).
    bool shareLogin(const std::string& password);
    // Bytes straight to the socket, outside TLS (before the handshake).
    bool sendPlainBytes(std::string_view bytes);
    // A program text message: command (four characters) and its data.
    bool sendText(const std::string& command, const std::string& data, int baseMs = 5000);
    // An element read request.
    bool readElement(int32_t id, int baseMs = 5000);

    // Takes whatever has arrived, without waiting; false once the
    // connection is closed (by either side or by an error).
    bool pump();
    bool closed() const { return closed_; }
    // Frames received and not yet taken, oldest first.
    std::deque<PeerFrame>& frames() { return frames_; }
    // Removes and answers the first frame for which the test holds.
    template <typename Pred>
    std::optional<PeerFrame> take(Pred pred) {
        for (auto it = frames_.begin(); it != frames_.end(); ++it)
            if (pred(*it)) {
                PeerFrame f = std::move(*it);
                frames_.erase(it);
                return f;
            }
        return std::nullopt;
    }
    // Removes and answers the first program message starting with prefix.
    std::optional<std::string> takeText(std::string_view prefix);
    // Removes and answers the first element reply (its payload after the
    // reply kind: checksum and bytes).
    std::optional<std::string> takeElement();
    // Bytes received in all (including those of frames taken).
    uint64_t received() const { return received_; }
    // Closes the socket at once (no TLS close).
    void abort();
    // Closes the socket with a reset: nothing of it lingers on this side.
    void reset();

private:
    bool fail();
    int fd_ = -1;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    bool closed_ = false;
    bool wantWrite_ = false;  // the handshake waits to write
    std::string in_;
    std::string out_;
    size_t writing_ = 0;  // length of an SSL_write to repeat
    std::deque<PeerFrame> frames_;
    uint64_t received_ = 0;
};

std::string peerLe32(int32_t v);
int32_t peerGet32(std::string_view s, size_t at);

// The library keeps element contents scrambled, in the file and in the
// answers to element reads: byte i of a content is XORed with a public key
// byte (a position mask of period 1120). The content unscrambled from its
// first byte:
std::string peerUnscrambled(std::string_view content);
// True when an element content holds needle, as it is or unscrambled.
bool peerContentHolds(std::string_view content, std::string_view needle);
// True when bytes (a whole file) hold needle as it is or scrambled at any
// position of a content.
bool peerFileHolds(std::string_view bytes, std::string_view needle);

}  // namespace kzmtest
