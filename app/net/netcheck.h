// The server's password checks, off the main thread. An argon2id check takes
// about half a second; run on the thread that serves every client it would
// hold up everybody for as long as logins keep coming. Checks wait instead
// in a bounded queue served by a few worker threads (their number is the cap
// on checks in flight), and the result comes back to the main thread, which
// never waits for one.
//
// Every check takes about as long: each candidate user costs one
// verification, a user without a password hash is verified against a dummy
// hash, and a login that names no user who may log in is refused once as
// long as the last verification took has passed, without taking a worker,
// so that the time of a refusal does not tell whether a user exists and a
// flood of made-up names holds up no login of a user.
//
// The queue serves first the address with the fewest failed logins in the
// last minute and other checks waiting or running (the oldest among
// equals), so that addresses that keep guessing wait behind a login from
// anywhere else. When it is full, the
// worst-placed check gives way to a better one, or the new one is refused.
// One worker is kept for a lone login (an address with nothing else waiting
// or running and no recent failure): while a crowd or a guesser keeps the
// others busy, such a login is checked at once instead of waiting for one
// of them to finish. The other workers run at a lower priority, so that the
// checks a crowd queued yield the processor to the threads that serve the
// logged-in clients.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The most checks that wait in the queue (not counting those running).
inline constexpr size_t kNetCheckQueueMax = 64;

// A user a login may be: its index in the user table and its stored password
// (a hash, a legacy plain text or "").
struct NetCheckCandidate {
    int32_t userIndex = -1;
    std::string stored;
};

struct NetCheckJob {
    int32_t clientId = 0;
    uint64_t ticket = 0;          // given by netCheckSubmit
    std::string address;          // the peer address (without the port)
    std::vector<NetCheckCandidate> candidates;
    std::string entered;          // the password typed
};

struct NetCheckResult {
    int32_t clientId = 0;
    uint64_t ticket = 0;
    // The first candidate whose password matched (-1 none), and what was
    // stored for it when the check was asked for.
    int32_t userIndex = -1;
    std::string stored;
    bool evicted = false;  // gave way to a better-placed check: not checked
};

// What the queue needs from outside; the defaults are the real ones. Tests
// count verifications and deliver results themselves.
struct NetCheckHooks {
    // One argon2id verification of entered against a stored hash.
    std::function<bool(std::string_view stored, std::string_view entered)> verify;
    // Makes the dummy hash (once, on a worker).
    std::function<std::string()> makeDummy;
    // Called on the main thread with the results that came since the last
    // call, in the order they came (netLoginChecked).
    std::function<void(const std::vector<NetCheckResult>&)> done;
    // Called on a worker when a result is ready: arranges that
    // netCheckDeliver runs on the main thread (the default posts to the
    // thread that first submitted a check).
    std::function<void()> wake;
};
NetCheckHooks& netCheckHooks();
void netCheckHooksReset();

// The number of worker threads: the cap on checks in flight. One of them is
// reserved for a login from an address that has no other check waiting or
// running and no failed login in the last minute, so that such a login is
// checked at once however many checks a crowd or a guesser queued; the
// others take any check, the best placed first.
int32_t netCheckWorkers();

// Queues a check; its ticket (from 1), or 0 when the queue is full and every
// check in it is placed better (the login is then refused unchecked). A
// check that gave way is delivered with evicted set. Never waits.
uint64_t netCheckSubmit(NetCheckJob job);
// Hands every finished result to the done hook (main thread).
void netCheckDeliver();
// A failed login from address: the address's waiting checks are placed
// behind others' for a minute.
void netCheckFailed(const std::string& address);
// Drops the waiting check of clientId (its connection ended).
void netCheckCancel(int32_t clientId);
// Checks waiting and running now.
size_t netCheckQueued();
size_t netCheckRunning();
// The most checks ever seen waiting at once since the last reset.
size_t netCheckQueuedPeak();
// Ends the workers (a running check finishes and is dropped) and drops the
// waiting checks and the undelivered results: sharing ends. The next
// submit starts them again.
void netCheckStop();

// Tests: waits until no check waits or runs (at most timeoutMs), then
// delivers; false on time-out.
bool netCheckSettle(int timeoutMs = 60000);
// Tests: while paused, workers take no new check.
void netCheckPause(bool paused);
