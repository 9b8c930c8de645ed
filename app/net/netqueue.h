// The callback path of the network: the store library's notices (sequence
// number, data length) posted from its threads reach a receiver on the
// user-interface thread, wait in the notice queue and are drained from a
// 1 ms timer without re-entry and within 0.4 s per tick; operations wait
// for a particular answer through the reply-wait table. Times come from an
// injectable monotonic clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// One reply wait.
struct NetWait {
    int32_t id = 0;
    int32_t code = 0;
    int32_t client = 0;      // the event's value that must match; -1 any
    std::string prefix;      // the data must begin with it; "" any
    int32_t timeoutMs = 0;
    double start = 0;        // clock seconds when netWaitFor began
    bool answered = false;
    bool lost = false;       // the connection ended before an answer
    std::string reply;
};

struct NetQueueState {
    std::deque<std::pair<int32_t, int32_t>> queue;  // (sequence, length), oldest first
    bool busy = false;                              // true while draining
    std::vector<NetWait> waits;                     // in registration order
    int32_t lastWaitId = 0;
    std::string lastReply;
    // Notices handled, and the bytes of their data, since the memory was
    // last given back.
    int64_t handledSinceGiveBack = 0;
    int64_t bytesSinceGiveBack = 0;
};
NetQueueState& netQueueState();

// What the callback path needs from outside; the defaults are the real
// ones (steady clock, the bounded wait, the dispatcher). Tests replace them.
struct NetQueueHooks {
    // Seconds of a monotonic clock.
    std::function<double()> now;
    // Lets the event loop run once for about ms milliseconds (suWait).
    std::function<void(int ms)> yield;
    // Handles one notice (netDispatch).
    std::function<void(int32_t seq, int32_t length)> dispatch;
    // True while this thread holds the database lock; waiting then would
    // deadlock the library's threads, so netWaitFor refuses (asserted).
    std::function<bool()> databaseLockHeld;
    // Hands the memory the process freed back to the system
    // (coReleaseFreedMemory):
    // called when the queue runs empty after a flood.
    std::function<void()> giveBackMemory;
};
NetQueueHooks& netQueueHooks();
void netQueueHooksReset();
double netNow();

// The per-tick budget of netProcessQueue, in seconds.
inline constexpr double kNetTickBudget = 0.4;
// A flood: this many notices handled since the memory was last given back.
// When the queue then runs empty, what the flood's frames, texts and log
// lines took and freed is handed back to the system, so that the program's
// size falls back once a flood ends instead of staying at its peak.
inline constexpr int64_t kNetFloodNotices = 1000;
// The same for a few large notices: this many bytes of data handled.
inline constexpr int64_t kNetFloodBytes = int64_t{16} << 20;

// Empties the queue and the wait table (netInit, tests).
void netQueueReset();
// Appends a notice (the queue grows; none is refused).
void netQueuePush(int32_t seq, int32_t length);
// Drains the queue: returns at once while draining or when empty; otherwise
// dispatches notices oldest first while less than kNetTickBudget passed.
// A drain that empties the queue after a flood (kNetFloodNotices, or
// kNetFloodBytes of data) gives the freed memory back (giveBackMemory).
void netProcessQueue();

// Registers a wait; its id (unique for the run).
int32_t netWaitAdd(int32_t code, const std::string& prefix, int32_t client, int32_t timeoutMs);
// What netWaitFor answers.
inline constexpr int32_t kNetWaitNone = 0;      // no such wait
inline constexpr int32_t kNetWaitAnswered = 1;  // netQueueState().lastReply holds the reply
inline constexpr int32_t kNetWaitTimedOut = 2;
inline constexpr int32_t kNetWaitLost = 3;      // the connection ended (netWaitsLost)
inline constexpr int32_t kNetWaitStopped = 4;   // stop() said to stop waiting (the user's Cancel)
// Waits for the answer of wait id. The time-out runs from this call; an
// answer that came before it, or the end of the connection, is found at
// once. stop, when given, is asked at every turn of the wait (it may also
// update what the waiting window shows); true ends the wait. The entry is
// removed.
int32_t netWaitFor(int32_t id, const std::function<bool()>& stop = {});
// Removes a wait nobody will wait for (its request could not be sent).
void netWaitDrop(int32_t id);
// Ends every unanswered wait at once but those for the end of the connection
// itself (event 202): netWaitFor reports them as kNetWaitLost. A client's
// lost connection ends its waits for the server's replies (locks, actions,
// the login's answers) this way instead of letting each run its time-out.
void netWaitsLost();
// Marks every wait that the event matches as answered with data.
void netAnswerWaits(int32_t code, int32_t value, const std::string& data);

// Starts the callback path: the library's callback posts to a receiver on
// the thread that calls this (the user-interface thread) and a 1 ms timer
// drains the queue. netDone stops both and tells the library to post
// nowhere.
void netInit();
void netDone();
// True between netInit and netDone.
bool netCallbackActive();
