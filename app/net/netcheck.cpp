// The password check queue and its workers (see netcheck.h).
#include "net/netcheck.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "persist/userpass.h"
#include "net/netlogin.h"

namespace {

// The niceness of the workers that are not reserved: a crowd's or a
// guesser's checks yield the processor to the threads that serve the
// logged-in clients, accept connections, and check a lone login.
constexpr int kBulkNice = 5;

NetCheckHooks defaults() {
    NetCheckHooks h;
    h.verify = [](std::string_view stored, std::string_view entered) { return nePasswordMatches(stored, entered); };
    h.makeDummy = [] {
        // A password nobody knows: only its hash is used, to be verified
        // against and fail.
        std::random_device rd;
        std::string pw;
        for (int i = 0; i < 4; ++i) pw += std::to_string(rd());
        return neHashPassword(pw);
    };
    h.done = [](const std::vector<NetCheckResult>& results) { netLoginChecked(results); };
    return h;
}

struct Waiting {
    NetCheckJob job;
    uint64_t order = 0;  // arrival
};

using Clock = std::chrono::steady_clock;

// A login that names no user: refused once as long as a check takes has
// passed (see netcheck.h).
struct Timed {
    NetCheckResult result;
    Clock::time_point due;
};

// The time a verification is taken to last until one was measured.
constexpr auto kVerifyGuess = std::chrono::milliseconds(500);

class CheckPool {
public:
    ~CheckPool() { stopWorkers(); }

    uint64_t submit(NetCheckJob job, std::vector<NetCheckResult>& evictedOut) {
        std::unique_lock lock(mutex_);
        // The thread that submits (the main thread) receives the results.
        if (!receiver_ && QCoreApplication::instance()) receiver_ = std::make_unique<QObject>();
        startWorkers();
        job.ticket = ++lastTicket_;
        if (job.candidates.empty()) {
            // Nothing to verify: no worker is taken, the refusal only waits
            // as long as a verification lasts.
            NetCheckResult r;
            r.clientId = job.clientId;
            r.ticket = job.ticket;
            timed_.push_back({std::move(r), Clock::now() + verifyTime_});
            wake_.notify_all();
            return job.ticket;
        }
        if (waiting_.size() >= kNetCheckQueueMax) {
            // The worst-placed waiting check (the newest among equals)
            // gives way to a better one; otherwise the new one is refused.
            auto worst = waiting_.begin();
            for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
                if (!placedBefore(*it, *worst)) worst = it;
            const Waiting candidate{job, order_ + 1};
            if (!placedBefore(candidate, *worst)) return 0;
            NetCheckResult r;
            r.clientId = worst->job.clientId;
            r.ticket = worst->job.ticket;
            r.evicted = true;
            evictedOut.push_back(std::move(r));
            waiting_.erase(worst);
        }
        const uint64_t ticket = job.ticket;
        waiting_.push_back({std::move(job), ++order_});
        peak_ = std::max(peak_, waiting_.size());
        // Every worker looks: the reserved one takes only some checks.
        wake_.notify_all();
        return ticket;
    }

    void failed(const std::string& address) {
        std::lock_guard lock(mutex_);
        failures_[address].push_back(Clock::now());
        forgetOldFailures();
    }

    void cancel(int32_t clientId) {
        std::lock_guard lock(mutex_);
        std::erase_if(waiting_, [clientId](const Waiting& w) { return w.job.clientId == clientId; });
        std::erase_if(timed_, [clientId](const Timed& t) { return t.result.clientId == clientId; });
        wake_.notify_all();
    }

    void deliver() {
        std::vector<NetCheckResult> done;
        {
            std::lock_guard lock(mutex_);
            done.swap(done_);
        }
        if (done.empty()) return;
        if (const auto& fn = netCheckHooks().done) fn(done);
    }

    size_t queued() {
        std::lock_guard lock(mutex_);
        return waiting_.size();
    }
    size_t running() {
        std::lock_guard lock(mutex_);
        return runningTotal_;
    }
    size_t peak() {
        std::lock_guard lock(mutex_);
        return peak_;
    }

    void stop() {
        stopWorkers();
        std::lock_guard lock(mutex_);
        waiting_.clear();
        timed_.clear();
        done_.clear();
        running_.clear();
        failures_.clear();
        runningTotal_ = 0;
        peak_ = 0;
        receiver_.reset();
    }

    bool settle(int timeoutMs) {
        std::unique_lock lock(mutex_);
        const bool idle = idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
            return (waiting_.empty() || paused_) && timed_.empty() && runningTotal_ == 0;
        });
        lock.unlock();
        deliver();
        return idle;
    }

    void pause(bool paused) {
        std::lock_guard lock(mutex_);
        paused_ = paused;
        wake_.notify_all();
    }

    void postDeliver() {
        // Under the lock: stop() resets the receiver only after the workers
        // have ended.
        if (receiver_)
            QMetaObject::invokeMethod(receiver_.get(), [] { netCheckDeliver(); }, Qt::QueuedConnection);
    }

private:
    // True when a is served before b: fewer recent failures and checks
    // running for its address, then the older.
    bool placedBefore(const Waiting& a, const Waiting& b) const {
        const int64_t sa = score(a), sb = score(b);
        return sa != sb ? sa < sb : a.order < b.order;
    }
    // The address's failed logins of the last minute and its other checks,
    // waiting or running: a login from an address that asks for nothing
    // else comes first.
    int64_t score(const Waiting& w) const {
        const auto it = running_.find(w.job.address);
        const auto f = failures_.find(w.job.address);
        int64_t others = 0;
        for (const Waiting& o : waiting_)
            if (&o != &w && o.job.address == w.job.address) ++others;
        return (f == failures_.end() ? 0 : static_cast<int64_t>(f->second.size())) +
               (it == running_.end() ? 0 : it->second) + others;
    }

    // Forgets failures older than a minute (under the lock).
    void forgetOldFailures() {
        const auto limit = Clock::now() - std::chrono::seconds(60);
        for (auto it = failures_.begin(); it != failures_.end();) {
            auto& times = it->second;
            while (!times.empty() && times.front() < limit) times.pop_front();
            it = times.empty() ? failures_.erase(it) : std::next(it);
        }
    }

    void startWorkers() {
        if (!threads_.empty()) return;
        stopping_ = false;
        // The last worker is the reserved one (see netCheckWorkers).
        const int32_t n = netCheckWorkers();
        for (int32_t i = 0; i < n; ++i) threads_.emplace_back([this, reserved = i == n - 1] { work(reserved); });
    }

    void stopWorkers() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            threads.swap(threads_);
            wake_.notify_all();
        }
        for (std::thread& t : threads) t.join();
    }

    const std::string& dummyHash() {
        std::call_once(dummyOnce_, [this] {
            if (const auto& make = netCheckHooks().makeDummy) dummy_ = make();
        });
        return dummy_;
    }

    NetCheckResult check(const NetCheckJob& job) {
        const auto& verify = netCheckHooks().verify;
        NetCheckResult r;
        r.clientId = job.clientId;
        r.ticket = job.ticket;
        auto verifyOnce = [&](std::string_view stored) {
            const auto start = Clock::now();
            const bool ok = verify && verify(stored, job.entered);
            const auto took = Clock::now() - start;
            std::lock_guard lock(mutex_);
            verifyTime_ = took;
            return ok;
        };
        // A name that is no user costs one verification as well.
        if (job.candidates.empty()) verifyOnce(dummyHash());
        for (const NetCheckCandidate& c : job.candidates) {
            bool ok = false;
            if (neIsPasswordHash(c.stored)) {
                ok = verifyOnce(c.stored);
            } else {
                // No hash (no password, or a plain text not yet rehashed):
                // the comparison is free, so a dummy verification pays for it.
                verifyOnce(dummyHash());
                ok = nePasswordMatches(c.stored, job.entered);
            }
            if (ok && r.userIndex < 0) {
                r.userIndex = c.userIndex;
                r.stored = c.stored;
            }
        }
        return r;
    }

    // A check the worker may take: any for a general worker; for the
    // reserved one only a check of an address with nothing else waiting or
    // running and no failed login in the last minute.
    std::vector<Waiting>::iterator pick(bool reserved) {
        auto best = waiting_.end();
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
            if ((!reserved || score(*it) == 0) && (best == waiting_.end() || placedBefore(*it, *best))) best = it;
        return best;
    }

    // Hands on the refusals whose time has come (under the lock); the
    // earliest time still to come, or max when none.
    Clock::time_point releaseTimed() {
        const auto now = Clock::now();
        auto next = Clock::time_point::max();
        bool released = false;
        for (auto it = timed_.begin(); it != timed_.end();) {
            if (it->due > now) {
                next = std::min(next, it->due);
                ++it;
                continue;
            }
            done_.push_back(std::move(it->result));
            it = timed_.erase(it);
            released = true;
        }
        if (released) {
            if (const auto& wake = netCheckHooks().wake)
                wake();
            else
                postDeliver();
            idle_.notify_all();
        }
        return next;
    }

    void work(bool reserved) {
        // Linux gives each thread a niceness of its own; a failure leaves
        // the worker at the process's.
        if (!reserved) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kBulkNice);
        std::unique_lock lock(mutex_);
        for (;;) {
            // The refusals of names that are no user are handed on by
            // whichever worker is free when their time comes (the reserved
            // one, unless a lone login keeps it).
            for (;;) {
                if (stopping_) return;
                const auto next = releaseTimed();
                if (!paused_ && !waiting_.empty()) {
                    if (reserved) forgetOldFailures();
                    if (pick(reserved) != waiting_.end()) break;
                }
                if (next == Clock::time_point::max())
                    wake_.wait(lock);
                else
                    wake_.wait_until(lock, next);
            }
            forgetOldFailures();
            const auto best = pick(reserved);
            if (best == waiting_.end()) continue;
            NetCheckJob job = std::move(best->job);
            waiting_.erase(best);
            ++running_[job.address];
            ++runningTotal_;
            lock.unlock();
            NetCheckResult r = check(job);
            lock.lock();
            if (--running_[job.address] == 0) running_.erase(job.address);
            --runningTotal_;
            if (stopping_) return;
            done_.push_back(std::move(r));
            if (const auto& wake = netCheckHooks().wake)
                wake();
            else
                postDeliver();
            idle_.notify_all();
            // The end of a check may make another address's check one the
            // reserved worker takes.
            wake_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<std::thread> threads_;
    std::vector<Waiting> waiting_;
    std::vector<Timed> timed_;
    // How long the last verification took.
    Clock::duration verifyTime_ = kVerifyGuess;
    std::vector<NetCheckResult> done_;
    std::map<std::string, int64_t> running_;
    // The failed logins of the last minute per address.
    std::map<std::string, std::deque<Clock::time_point>> failures_;
    size_t runningTotal_ = 0;
    size_t peak_ = 0;
    uint64_t lastTicket_ = 0;
    uint64_t order_ = 0;
    bool stopping_ = false;
    bool paused_ = false;
    std::once_flag dummyOnce_;
    std::string dummy_;
    std::unique_ptr<QObject> receiver_;
};

CheckPool& pool() {
    static CheckPool p;
    return p;
}

}  // namespace

NetCheckHooks& netCheckHooks() {
    static NetCheckHooks h = defaults();
    return h;
}

void netCheckHooksReset() {
    netCheckStop();
    netCheckHooks() = defaults();
}

int32_t netCheckWorkers() {
    // Half the processors, at least 2 and at most 4 (each check holds
    // 64 MiB while it runs, and the main thread keeps a processor), and the
    // reserved one.
    const auto n = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp(n / 2, 2, 4) + 1;
}

uint64_t netCheckSubmit(NetCheckJob job) {
    std::vector<NetCheckResult> evicted;
    const uint64_t ticket = pool().submit(std::move(job), evicted);
    if (!evicted.empty())
        if (const auto& fn = netCheckHooks().done) fn(evicted);
    return ticket;
}

void netCheckDeliver() { pool().deliver(); }
void netCheckFailed(const std::string& address) { pool().failed(address); }
void netCheckCancel(int32_t clientId) { pool().cancel(clientId); }
size_t netCheckQueued() { return pool().queued(); }
size_t netCheckRunning() { return pool().running(); }
size_t netCheckQueuedPeak() { return pool().peak(); }
void netCheckStop() { pool().stop(); }
bool netCheckSettle(int timeoutMs) { return pool().settle(timeoutMs); }
void netCheckPause(bool paused) { pool().pause(paused); }
