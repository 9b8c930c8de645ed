// The network roles as the rest of the library sees them: the server that
// shares the open database, the client whose element reads, layouts, type
// words, record information, queries and sorts become requests to a server, the list of
// this host's addresses and the test hooks of both roles.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "elements.h"
#include "format.h"
#include "strovane.h"

namespace strovane {

// Server role (`ffnShare`, `ffnDisShare`, `ffnToClient`, `ffnSetAccessLevel`).
// port is stored in the socket address as given (see the public header).
// Result 0 on success, 1 otherwise, as the exports report. flnToClient and
// flnSetAccessLevel only queue their frame for the server thread (1 when
// the connection's queue is full: it is then dropped); level 1 also meets
// the connection's login deadline, and a frame to a connection below it
// starts that deadline anew within its bound (see admission.h).
int32_t flnShare(std::string_view password, uint16_t port);
int32_t flnDisShare();
int32_t flnToClient(int32_t clientId, std::string_view data);
int32_t flnSetAccessLevel(int32_t clientId, int32_t level);
bool flnServerRunning();
// The database user of a logged-in connection (flags: 1 full read, 2 may
// write); 1 when there is no such connection.
int32_t flnSetClientUser(int32_t clientId, int32_t userId, int32_t groupId, int32_t flags);
// The messages (type 3) a logged-in client may send: one that begins with
// command holds at most maxLength bytes (maxLength below 1 forgets the
// command). Once any command is set, a message that begins with none of
// them, or is longer than its command allows, closes the connection as
// soon as its first bytes arrive, before the rest is read. Without any,
// every message up to kServerMaxPayload is taken. Kept across shares.
// 1 when command is empty or longer than 16 bytes.
int32_t flnSetMessageLimit(std::string_view command, int32_t maxLength);
// The head element as clients may receive it (its plain content, type word
// first; empty: none). Element 1 is served only from this image: without
// one, clients get an empty answer. Forgotten when the server stops.
void flnSetPublicHead(std::string_view content);
// The same for element 1 (the head) or 2 (the forms element, without the
// database password's hash and check values): either is served to clients
// only from its image. 1 for any other id (nothing kept).
int32_t flnSetPublicElement(int32_t id, std::string_view content);
// Asks the server thread to close a connection (event 102 follows); 1 when
// there is no such connection.
int32_t flnCloseClient(int32_t clientId);

// Client role (`ffnConnect`, `ffnDisConnect`, `ffnToServer`, `ffnFileOperation`).
int32_t flnConnect(const std::string& host, std::string_view password, uint16_t port);
int32_t flnDisConnect();
// A connect refused because the server's certificate is not the one pinned
// for it: the peer ("host:port"), the pinned and the presented fingerprints.
struct PinRefusal {
    std::string peer, pinned, presented;
};
// The refusal of the last connect (empty fields when it was not refused
// for its certificate).
PinRefusal flnPinRefusal();
// Pins the last refused peer to the certificate it presented; 1 when there
// is no such refusal or the pin cannot be written.
int32_t flnTrustRefusedServer();
int32_t flnToServer(std::string_view data);
int32_t flnFileOperation(int32_t operation, const std::string& fileName, int32_t id);
bool flnClientRunning();
// Whether the client's connection stands (false once it ended, before the
// program has handled event 202).
bool flnClientConnected();

// Client requests, used in client mode under the database lock held by
// the calling export. A failed wait or an empty reply gives size 0 /
// missing / 0.
// The stored (still scrambled) content of element id into the element buffer.
ReadStatus flnReadEl(int32_t id, uint32_t& size);
// The layout fields of id; false when the server has none (or no answer).
bool flnRequestLayout(int32_t id, LayoutFields& out);
// The element's type word (0 when it has none or cannot be read).
int32_t flnRequestType(int32_t id);
// The folder id of a record readable for the user and group, else 0.
int32_t flnRequestRecInfo(int32_t id, int32_t groupId, int32_t userId);
// The server's query (request 16): writes at most capacity ids and their
// sort order (order[k] < count) and returns the count, 0 when the request
// fails or the reply is empty or malformed. When the server found more
// records than capacity, the first capacity of them are kept with the
// order the server's sort gives them among themselves.
int32_t flnRequestQuery(std::string_view queryText, int32_t distinctFieldId,
                        std::string_view sortText, int32_t* ids, int32_t* order,
                        int32_t capacity);
// The server's sort of ids[0..count-1] (request 17) into order[0..count-1];
// false (order untouched) when the request fails or the reply is empty or
// not a permutation of 0..count-1.
bool flnRequestSort(std::string_view sortText, const int32_t* ids, int32_t count,
                    int32_t* order);

// Answers of the local database, as the server gives them (callers hold the
// database lock): the type word of an element (0 for an id without layout
// or a continuation part), and the folder of a record readable for the
// user and group (0 otherwise).
int32_t flnLocalElType(int32_t id);
int32_t flnLocalRecInfo(int32_t id, int32_t groupId, int32_t userId);

// This host's IPv4 addresses (loopback excluded), dotted, joined by "|";
// "Unknown" when there are none or they cannot be listed.
std::string flnLocalIPs();

// Test hooks: make the server listen on 127.0.0.1 only; wait (bounded) for
// the server or client thread to end and join it; the server's silence
// after which a reply wait gives up (0: kReplySilenceMs); the
// time a connection has from its accept to level 1 and the time its output
// may make no progress (0: the defaults, 15 s and 10 s), read when a
// connection is accepted and at each check respectively; the time a new
// connection counts as young for the connection limits (0: the default,
// 3 s; see admission.h); whether the allowance of new connections per
// address is left unchecked (off by default).
void flnSetLoopbackOnly(bool on);
bool flnJoinServer(int timeoutMs);
bool flnJoinClient(int timeoutMs);
void flnSetReplyWaitMs(int32_t ms);
// The program's wait hook (see ffnSetWaitHook in the public header); null
// removes it.
void flnSetWaitHook(StrovaneWaitHook fn, void* ctx);
// Test hooks of the server: how often a long request tells its client that
// it is still working (0: the default, kWorkingNoticeMs; a negative value:
// never), and a delay each query and sort takes before it runs (0: none).
void flnSetWorkingNoticeMs(int32_t ms);
void flnSetRequestDelayMs(int32_t ms);
void flnSetLoginDeadlineMs(int32_t ms);
void flnSetOutputStallMs(int32_t ms);
void flnSetLoginGraceMs(int32_t ms);
void flnSetConnectRateUnchecked(bool on);

// Waits at most timeoutMs for a network thread to flag done (under m,
// signalled through cv), then joins it; false when it did not end in time.
inline bool flnJoinWithin(std::mutex& m, std::condition_variable& cv, const bool& done,
                          std::thread& thread, int timeoutMs) {
    {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done; }))
            return false;
    }
    if (thread.joinable()) thread.join();
    return true;
}

// Largest payload accepted from a client (requests, messages, upload
// chunks) and from a server (element contents).
inline constexpr uint32_t kServerMaxPayload = 16u << 20;
// Largest payload accepted from a client before the program set its level
// to 1 (after its database login): a login needs a few hundred bytes.
inline constexpr uint32_t kServerPreLoginMaxPayload = 4096;
inline constexpr uint32_t kClientMaxPayload = 1u << 30;
// Largest sort text and query text a query or sort request may carry: a
// sort text names at most a few keys, a query text at most a thousand
// folders and ten thousand conditions.
inline constexpr uint32_t kMaxSortText = 4096;
inline constexpr uint32_t kMaxQueryText = 1u << 20;
// Largest file an upload may announce.
inline constexpr int32_t kMaxUploadSize = 256 << 20;
// Time-outs of the client: a frame that cannot be sent, a connect, a TLS
// handshake. (The server never waits to send: see outqueue.h.)
inline constexpr int kSendTimeoutMs = 10000;
inline constexpr int kConnectTimeoutMs = 5000;
inline constexpr int kHandshakeTimeoutMs = 10000;
// A request's reply wait: the silence of the server (no frame at all, not
// even a working notice) after which the client gives up and ends the
// connection (flnSetReplyWaitMs changes it); how often the server tells a
// client waiting for a long request that it is still working; how often
// the waiting client calls the program's wait hook.
inline constexpr int kReplySilenceMs = 60000;
inline constexpr int kWorkingNoticeMs = 3000;
inline constexpr int kWaitHookTickMs = 250;

}  // namespace strovane
