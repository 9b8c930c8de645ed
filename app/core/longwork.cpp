// The runner of long work on the user-interface thread (see longwork.h).
#include "core/longwork.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "core/progress.h"
#include "core/uithread.h"
#include "core/waitservice.h"

namespace {

LongWorkHooks& hooksStore() {
    static LongWorkHooks hooks;
    return hooks;
}

// The slices in which runAside lets the windows run while it waits.
constexpr int kAsideSliceMs = 10;

int gOpen = 0;  // LongWorks open now
LongWork* gCurrent = nullptr;  // the innermost

double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void pumpEvents(int ms) {
    if (const auto& pump = hooksStore().pump) {
        pump(ms);
        return;
    }
    suWait(ms);
}

}  // namespace

LongWorkHooks& longWorkHooks() { return hooksStore(); }
void longWorkHooksReset() { hooksStore() = LongWorkHooks{}; }

bool LongWork::going() { return gOpen > 0; }

LongWork* LongWork::current() { return gCurrent; }

LongWork::LongWork(std::string text, bool cancellable) : text_(std::move(text)), outer_(gOpen == 0) {
    ++gOpen;
    outerRun_ = gCurrent;
    gCurrent = this;
    if (cancellable) stoppable_.emplace();
    // Inside a record's change handling the panel is held off
    // (ProgressSuppressed): the window is not locked, so no events are let
    // through to it either; the work runs as it did before.
    quiet_ = ProgressSuppressed;
    if (!outer_ || quiet_) return;
    // The menu or list that started the job goes, and the window behind it
    // is painted, before the panel and the work.
    if (const auto& settle = hooksStore().settle) settle();
    // At once, without a percentage until the work gives one.
    mwProgress("?0", text_, true);
    pumpEvents(0);
    lastPump_ = nowSeconds();
}

LongWork::~LongWork() {
    --gOpen;
    gCurrent = outerRun_;
    if (outer_ && !quiet_) mwProgress(200, std::string());
}

bool LongWork::stopAsked() const { return stoppable_.has_value() && mwStopAsked(); }

void LongWork::pumpIfDue(double percent, bool withPercent) {
    if (quiet_) return;
    const double t = nowSeconds();
    if (t - lastPump_ < kLongWorkPumpMs / 1000.0) return;
    lastPump_ = t;
    const double shown = percent < 0 ? 0 : (percent > 99 ? 99 : percent);
    if (withPercent)
        mwProgress(shown, "...");
    else
        mwProgress("?" + std::to_string(static_cast<int>(shown)), "...");
    pumpEvents(0);
}

bool LongWork::step(double percent) {
    if (!uiOnWindowThread()) {
        // A piece run aside tells its share to the waiting loop, which
        // shows it; the windows are that loop's to pump.
        asidePercent_.store(percent, std::memory_order_relaxed);
        return !stopSeen_.load(std::memory_order_relaxed);
    }
    pumpIfDue(percent);
    return !stopAsked();
}

WorkEnd LongWork::runAside(const std::function<bool()>& job, const std::function<double()>& percent,
                           const std::function<void()>& stop) {
    std::atomic<bool> finished{false};
    bool ok = false;
    asidePercent_.store(-1, std::memory_order_relaxed);
    stopSeen_.store(false, std::memory_order_relaxed);
    std::thread worker([&] {
        ok = job();
        finished.store(true, std::memory_order_release);
    });
    bool stopSent = false;
    const double start = nowSeconds();
    while (!finished.load(std::memory_order_acquire)) {
        // The windows go on painting and Cancel is heard while the job runs;
        // short slices, so that its end is seen soon after it comes.
        const double before = nowSeconds();
        if (quiet_)
            std::this_thread::sleep_for(std::chrono::milliseconds(kAsideSliceMs));
        else
            pumpEvents(kAsideSliceMs);
        if (!stopSent && stopAsked()) {
            stopSent = true;
            stopSeen_.store(true, std::memory_order_relaxed);
            if (stop) stop();
        }
        // What the job's hooks handed over (a wait for the server, a
        // share done) is shown by this thread, the window's.
        mwShowHandedOver();
        if (finished.load(std::memory_order_acquire)) break;
        // Without a share from the job the bar moves with the time taken,
        // never reaching its end, and shows no percentage.
        const double told = asidePercent_.load(std::memory_order_relaxed);
        const bool given = percent || told >= 0;
        const double p = percent  ? percent()
                         : given ? told
                                 : 95.0 * (1.0 - 1.0 / (1.0 + (nowSeconds() - start) / 2.0));
        pumpIfDue(p, given);
        // A wait that lets no time pass (a test's) does not spin the
        // processor.
        if (nowSeconds() - before < kAsideSliceMs / 2000.0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    // The job's last words (the end of a wait) before the run goes on.
    mwShowHandedOver();
    if (stopAsked()) return WorkEnd::Cancelled;
    return ok ? WorkEnd::Done : WorkEnd::Failed;
}
