// The notice queue, the drain timer and the reply waits (see netqueue.h).
#include "net/netqueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <memory>
#include <mutex>

#include "core/dblog.h"
#include "core/memtrim.h"
#include "core/waitservice.h"
#include "persist/editlocks.h"
#include "persist/storelib.h"
#include "net/netcheck.h"
#include "net/netwait.h"

void netDispatch(int32_t seq, int32_t length);  // netdispatch.cpp

namespace {

NetQueueHooks defaults() {
    NetQueueHooks h;
    h.now = [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
    h.yield = [](int ms) { suWait(ms); };
    h.dispatch = [](int32_t seq, int32_t length) { netDispatch(seq, length); };
    h.databaseLockHeld = [] { return false; };
    h.giveBackMemory = coReleaseFreedMemory;
    return h;
}

// The receiver on the user-interface thread and the drain timer.
struct CallbackPath {
    std::unique_ptr<QObject> receiver;
    std::unique_ptr<QTimer> timer;
    // The receiver as the library's threads reach it. The library calls
    // its callback outside its own lock, so a thread may still call it
    // after being told to post nowhere: netDone clears this under the lock
    // before the receiver goes, and such a late notice is dropped instead
    // of posted to a deleted object.
    std::mutex postMutex;
    QObject* postTo = nullptr;
};
CallbackPath& path() {
    static CallbackPath p;
    return p;
}

// Called by the library from its own threads: hands the notice to the
// receiver's thread; nothing else is touched here.
void libraryCallback(void*, int32_t seq, int32_t len) {
    CallbackPath& p = path();
    std::lock_guard lock(p.postMutex);
    if (p.postTo)
        QMetaObject::invokeMethod(p.postTo, [seq, len] { netQueuePush(seq, len); }, Qt::QueuedConnection);
}

}  // namespace

NetQueueState& netQueueState() {
    static NetQueueState s;
    return s;
}

NetQueueHooks& netQueueHooks() {
    static NetQueueHooks h = defaults();
    return h;
}

void netQueueHooksReset() { netQueueHooks() = defaults(); }

double netNow() { return netQueueHooks().now(); }

void netQueueReset() {
    NetQueueState& s = netQueueState();
    s.queue.clear();
    s.busy = false;
    s.waits.clear();
    s.lastReply.clear();
    s.handledSinceGiveBack = 0;
    s.bytesSinceGiveBack = 0;
}

void netQueuePush(int32_t seq, int32_t length) {
    netQueueState().queue.emplace_back(seq, length);
    // The drain timer runs only while notices wait.
    if (QTimer* t = path().timer.get(); t && !t->isActive()) t->start();
}

void netProcessQueue() {
    NetQueueState& s = netQueueState();
    if (s.busy || s.queue.empty()) return;
    s.busy = true;
    const double start = netNow();
    do {
        const auto [seq, length] = s.queue.front();
        s.queue.pop_front();
        ++s.handledSinceGiveBack;
        s.bytesSinceGiveBack += std::max(length, 0);
        netQueueHooks().dispatch(seq, length);
    } while (!s.queue.empty() && netNow() - start < kNetTickBudget);
    s.busy = false;
    if (s.queue.empty() &&
        (s.handledSinceGiveBack >= kNetFloodNotices || s.bytesSinceGiveBack >= kNetFloodBytes)) {
        s.handledSinceGiveBack = 0;
        s.bytesSinceGiveBack = 0;
        s.queue.shrink_to_fit();
        netQueueHooks().giveBackMemory();
    }
}

int32_t netWaitAdd(int32_t code, const std::string& prefix, int32_t client, int32_t timeoutMs) {
    NetQueueState& s = netQueueState();
    NetWait w;
    w.id = ++s.lastWaitId;
    w.code = code;
    w.client = client;
    w.prefix = prefix;
    w.timeoutMs = timeoutMs;
    w.start = netNow();
    s.waits.push_back(w);
    return w.id;
}

int32_t netWaitFor(int32_t id, const std::function<bool()>& stop) {
    NetQueueState& s = netQueueState();
    auto find = [&s, id] {
        for (size_t i = 0; i < s.waits.size(); ++i)
            if (s.waits[i].id == id) return static_cast<ptrdiff_t>(i);
        return static_cast<ptrdiff_t>(-1);
    };
    ptrdiff_t at = find();
    if (at < 0) return 0;
    const bool lockHeld = netQueueHooks().databaseLockHeld();
    assert(!lockHeld && "netWaitFor while the database lock is held");
    const double start = netNow();
    s.waits[static_cast<size_t>(at)].start = start;
    int32_t result = 0;
    for (;;) {
        at = find();
        if (at < 0) return 0;
        const NetWait& w = s.waits[static_cast<size_t>(at)];
        if (w.answered) {
            s.lastReply = w.reply;
            result = kNetWaitAnswered;
            break;
        }
        if (w.lost) {
            result = kNetWaitLost;
            break;
        }
        if (lockHeld || netNow() - start > w.timeoutMs / 1000.0) {
            result = kNetWaitTimedOut;
            break;
        }
        if (stop && stop()) {
            result = kNetWaitStopped;
            break;
        }
        netQueueHooks().yield(1);
    }
    // stop() may have run work that moved the entries.
    if (at = find(); at >= 0) s.waits.erase(s.waits.begin() + at);
    return result;
}

void netWaitDrop(int32_t id) {
    std::erase_if(netQueueState().waits, [id](const NetWait& w) { return w.id == id; });
}

void netWaitsLost() {
    for (NetWait& w : netQueueState().waits)
        if (w.code != 202 && !w.answered) w.lost = true;
}

void netAnswerWaits(int32_t code, int32_t value, const std::string& data) {
    for (NetWait& w : netQueueState().waits) {
        if (w.code != code) continue;
        if (w.client != -1 && w.client != value) continue;
        if (!w.prefix.empty() && data.compare(0, w.prefix.size(), w.prefix) != 0) continue;
        w.answered = true;
        w.reply = data;
    }
}

void netInit() {
    netQueueReset();
    EditLockTable.busy.clear();
    CallbackPath& p = path();
    if (p.receiver) return;
    p.receiver = std::make_unique<QObject>();
    p.timer = std::make_unique<QTimer>();
    p.timer->setInterval(1);
    QObject::connect(p.timer.get(), &QTimer::timeout, [] {
        netProcessQueue();
        if (netQueueState().queue.empty() && path().timer) path().timer->stop();
    });
    {
        std::lock_guard lock(p.postMutex);
        p.postTo = p.receiver.get();
    }
    if (const StrovaneApi* api = gStrovaneBound ? gStrovaneBound : strovaneApi()) {
        api->ffnSetCallBack(libraryCallback, p.receiver.get());
        // A request's wait for the server shows on the panel.
        if (api->ffnSetWaitHook) api->ffnSetWaitHook(netRequestWaitHook, nullptr);
    }
}

void netDone() {
    // No password check outlives the callback path.
    netCheckStop();
    CallbackPath& p = path();
    if (!p.receiver) return;
    if (const StrovaneApi* api = gStrovaneBound) {
        api->ffnSetCallBack(nullptr, nullptr);
        if (api->ffnSetWaitHook) api->ffnSetWaitHook(nullptr, nullptr);
    }
    {
        std::lock_guard lock(p.postMutex);
        p.postTo = nullptr;
    }
    p.timer.reset();
    p.receiver.reset();
}

bool netCallbackActive() { return path().receiver != nullptr; }
