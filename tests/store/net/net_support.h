// Support of the network tests: a temporary folder with a database, the
// library's events gathered from its callback, a thread-safe message hook,
// and a raw peer that speaks TLS and frames directly (for hostile and load
// clients). Every connection goes to 127.0.0.1.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace nettest {

struct Event {
    int32_t code = 0;
    int32_t value = 0;
    std::string data;
};

// Collects every event the library posts (fetched at once by sequence
// number). Only one instance is installed at a time.
class EventLog {
public:
    EventLog();
    ~EventLog();
    // Waits for the next event with this code, at most timeoutMs scaled to
    // the machine (testtime.h); nullopt on time-out. The time taken is
    // noted as "event <code>".
    std::optional<Event> waitFor(int32_t code, int timeoutMs = 10000);
    // Waits for an event matching pred (the same way; noted as what, or
    // not at all when what is empty: a loop that serves events as they come).
    std::optional<Event> waitUntil(const std::function<bool(const Event&)>& pred,
                                   int timeoutMs = 10000, const std::string& what = "an event");
    // Every event seen so far (in order of arrival).
    std::vector<Event> all();
    // Called for each new event (on the library's thread), before waiters see it.
    void onEvent(std::function<void(const Event&)> fn);
    // Leaves new events in the library's queue until resume(), which
    // fetches them (their data is not kept).
    void pause();
    void resume();

private:
    static void callback(void* ctx, int32_t seq, int32_t len);
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Event> seen_;
    size_t consumed_ = 0;
    int32_t lastSeq_ = -1;
    // While paused the callback only notes the newest sequence number, so
    // resume() fetches exactly the events posted meanwhile and an event
    // posted after it reaches the callback (fetching it in resume()'s loop
    // too lost it now and then).
    bool paused_ = false;
    int32_t pausedUpTo_ = -1;
    std::function<void(const Event&)> hook_;
};

// Records the library's message boxes; answers No (7) to Yes/No questions.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    std::vector<std::string> take();

private:
    std::mutex m_;
    std::vector<std::string> texts_;
};

// A temporary folder (removed at the end).
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
};

// A port value for ffnShare that is free on 127.0.0.1 (the value as the
// exports take it: stored without byte-order conversion), and the TCP port
// it means.
int32_t freeSharePort();
uint16_t tcpPortOf(int32_t sharePort);

// Makes a database at path with a few elements: small, empty, multi-kilobyte,
// a record in folder 3 and a record restricted to user 5. Returns the ids.
std::vector<int32_t> makeDatabase(const std::string& path);
// Deterministic bytes.
std::string pattern(size_t n, uint32_t seed);
// Stores content as a new element of the open database (or the server's,
// on a client); its id.
int32_t createEl(const std::string& content);
// A record content: type word, id, form id, folder id and the fields.
std::string recordContent(int32_t id, int32_t folder,
                          const std::vector<std::pair<int32_t, std::string>>& fields);

// A TLS peer over a blocking socket to 127.0.0.1 with receive time-outs.
// Every time-out given is scaled to the machine (testtime.h).
class RawPeer {
public:
    RawPeer() = default;
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    // TCP connect; then TLS unless plain. from: the source address (any
    // of 127/8, so that peers come from several addresses), or the default.
    bool connect(uint16_t tcpPort, bool tls = true, const char* from = nullptr);
    bool sendRaw(const std::string& bytes);     // through TLS when open
    bool sendPlain(const std::string& bytes);   // straight to the socket
    bool sendFrame(uint8_t type, const std::string& payload);
    // The next frame; nullopt on time-out or close.
    std::optional<std::pair<uint8_t, std::string>> readFrame(int timeoutMs = 5000);
    // Reads frames until one of type 1 with this kind.
    std::optional<std::string> readReply(uint8_t kind, int timeoutMs = 5000);
    // True when the server closed the connection (within the time).
    bool closedByPeer(int timeoutMs = 5000);
    bool login(const std::string& password);
    int32_t upload(int32_t op, int32_t word, int32_t size, const std::string& bytes = {});

private:
    long readSome(char* buf, size_t n, int timeoutMs);
    int fd_ = -1;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    std::string in_;
};

std::string le32(int32_t v);
int32_t get32(const std::string& s, size_t at);

}  // namespace nettest
