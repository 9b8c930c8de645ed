// Database and network locks; the network event queue.
#include "locks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "message.h"

namespace strovane {
namespace {

std::atomic<int32_t> gWaitMs{30000};

// A binary event: taken by one holder at a time, released by any thread.
// A free lock is taken and a lock nobody waits for is released with one
// atomic operation each; the mutex and the condition serve the waits.
class WaitLock {
public:
    bool take() {
        if (!taken_.exchange(true, std::memory_order_acquire)) return noteHolder();
        std::unique_lock lock(mutex_);
        // Counted before the lock is tried again under the mutex: a release
        // that does not see the count has freed the lock before that try.
        ++waiters_;
        const bool got = waitForIt(lock);
        --waiters_;
        return got ? noteHolder() : false;
    }
    void release() {
        holder_.store(std::thread::id());
        taken_.store(false);
        if (waiters_.load() > 0) {
            // A waiter between its try and its wait holds the mutex: taking
            // it here makes sure the notice finds it waiting.
            { std::lock_guard lock(mutex_); }
            cv_.notify_one();
        }
    }

private:
    // Waits in steps of gWaitMs, asking the user after each whether to go
    // on (the mutex is held on entry and on return).
    bool waitForIt(std::unique_lock<std::mutex>& lock) {
        for (;;) {
            auto step = std::chrono::milliseconds(gWaitMs.load());
            if (cv_.wait_for(lock, step, [this] { return !taken_.exchange(true); })) return true;
            // Ask without holding the internal mutex: the hook may take time.
            lock.unlock();
            int32_t answer = flMsgBox(kLockWaitText, kLockWaitTitle, 4 | 0x20);
            lock.lock();
            if (answer != kAnswerYes) return false;
        }
    }

    bool noteHolder() {
        holder_.store(std::this_thread::get_id());
        return true;
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::atomic<bool> taken_{false};
    // The thread that took the lock (none while free): the messages it
    // raises meanwhile are kept until it releases the lock.
    std::atomic<std::thread::id> holder_{};
    std::atomic<int> waiters_{0};

public:
    bool heldHere() const { return taken_.load() && holder_.load() == std::this_thread::get_id(); }
};

struct LockEntry {
    int32_t seq = 0;
    int32_t code = 0;
    int32_t value = 0;
    std::unique_ptr<char[]> data;
    int32_t length = 0;
    int32_t owner = 0;  // the server connection it came from (0 none)
};

// What one connection's events hold in the queue.
struct OwnerHeld {
    int32_t owner = 0;
    int64_t count = 0;
    int64_t bytes = 0;
};

struct LockState {
    WaitLock db;
    WaitLock net;
    std::atomic<int> holds{0};
    // The queue, guarded by the network lock.
    std::vector<LockEntry> queue;
    int32_t capacity = 0;
    int32_t nextSeq = 0;
    std::vector<OwnerHeld> held;
    // The program's callback.
    std::mutex callbackMutex;
    StrovaneEventCallback callback = nullptr;
    void* callbackCtx = nullptr;
};

// Never destroyed: a network thread may still use the locks at exit.
LockState& ls() {
    static LockState* state = new LockState;
    return *state;
}

}  // namespace

bool flLockDb() { return ls().db.take(); }
void flUnlockDb() {
    const bool mine = ls().db.heldHere();
    ls().db.release();
    // What this thread was to be told while it held the lock is told now,
    // when a question or box can no longer keep the lock from the others.
    if (mine) flDeliverHeldMessages();
}
bool flDbLockHeldHere() { return ls().db.heldHere(); }
bool flnLockNet() { return ls().net.take(); }
void flnUnlockNet() { ls().net.release(); }

void ffSyncOn() { ++ls().holds; }
void ffSyncOff() {
    int h = ls().holds.load();
    while (h > 0 && !ls().holds.compare_exchange_weak(h, h - 1)) {
    }
}
int flSyncHolds() { return ls().holds.load(); }

namespace {

OwnerHeld* heldOf(int32_t owner, bool add) {
    auto& v = ls().held;
    for (auto& h : v)
        if (h.owner == owner) return &h;
    if (!add) return nullptr;
    v.push_back(OwnerHeld{owner, 0, 0});
    return &v.back();
}

}  // namespace

void flnPostEvent(int32_t code, int32_t value, const void* data, int32_t length) {
    flnPostEventFrom(0, code, value, data, length);
}

void flnPostEventFrom(int32_t owner, int32_t code, int32_t value, const void* data,
                      int32_t length) {
    if (length < 0) length = 0;
    if (!flnLockNet()) return;
    auto& s = ls();
    int32_t count = static_cast<int32_t>(s.queue.size());
    if (s.capacity == 0) s.capacity = 10;
    if (s.capacity - count < 5) s.capacity = count + 20;
    LockEntry e;
    e.seq = s.nextSeq++;
    e.code = code;
    e.value = value;
    e.length = length;
    e.owner = owner;
    if (owner != 0) {
        OwnerHeld* h = heldOf(owner, true);
        ++h->count;
        h->bytes += length;
    }
    e.data = std::make_unique<char[]>(static_cast<size_t>(length) + 1);
    if (length > 0 && data) std::memcpy(e.data.get(), data, static_cast<size_t>(length));
    int32_t seq = e.seq;
    s.queue.push_back(std::move(e));
    flnUnlockNet();

    StrovaneEventCallback fn;
    void* ctx;
    {
        std::lock_guard lock(s.callbackMutex);
        fn = s.callback;
        ctx = s.callbackCtx;
    }
    if (fn) fn(ctx, seq, length);
}

void flnGetEvent(int32_t seq, int32_t* code, int32_t* value, char* data, int32_t* length,
                 int32_t* remaining) {
    if (!flnLockNet()) {
        *remaining = -1;
        return;
    }
    auto& q = ls().queue;
    auto it = std::find_if(q.begin(), q.end(), [seq](const LockEntry& e) { return e.seq == seq; });
    if (it == q.end()) {
        *remaining = -1;
    } else {
        *code = it->code;
        *value = it->value;
        int32_t n = std::min(it->length, std::max<int32_t>(*length, 0));
        if (n > 0 && data) std::memcpy(data, it->data.get(), static_cast<size_t>(n));
        *length = n;
        if (it->owner != 0)
            if (OwnerHeld* h = heldOf(it->owner, false)) {
                h->count = std::max<int64_t>(0, h->count - 1);
                h->bytes = std::max<int64_t>(0, h->bytes - it->length);
            }
        if (it != q.end() - 1) *it = std::move(q.back());
        q.pop_back();
        *remaining = static_cast<int32_t>(q.size());
    }
    flnUnlockNet();
}

void flnSetCallBack(StrovaneEventCallback fn, void* ctx) {
    std::lock_guard lock(ls().callbackMutex);
    ls().callback = fn;
    ls().callbackCtx = ctx;
}

void flSetLockWaitMs(int32_t ms) { gWaitMs = ms > 0 ? ms : 30000; }

int32_t flnQueueCount() {
    if (!flnLockNet()) return -1;
    auto n = static_cast<int32_t>(ls().queue.size());
    flnUnlockNet();
    return n;
}

bool flnOwnerOverLimit(int32_t owner, int64_t maxCount, int64_t maxBytes) {
    if (!flnLockNet()) return false;
    const OwnerHeld* h = heldOf(owner, false);
    const bool over = h && (h->count > maxCount || h->bytes > maxBytes);
    flnUnlockNet();
    return over;
}

void flnForgetOwners() {
    if (!flnLockNet()) return;
    ls().held.clear();
    for (auto& e : ls().queue) e.owner = 0;
    flnUnlockNet();
}

int32_t flnQueueCapacity() {
    if (!flnLockNet()) return -1;
    int32_t c = ls().capacity;
    flnUnlockNet();
    return c;
}

}  // namespace strovane
