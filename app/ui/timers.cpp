// Timers and the bounded wait.
#include "ui/timers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QEventLoop>

#include <algorithm>
#include <vector>

namespace {
bool gManual = false;
std::vector<TimerCtl*> gTimers;  // every live timer, in creation order
}  // namespace

TimerCtl::TimerCtl(QObject* parent) : QObject(parent) {
    gTimers.push_back(this);
    connect(&timer_, &QTimer::timeout, this, [this] { emit Timer(); });
}

TimerCtl::~TimerCtl() { gTimers.erase(std::remove(gTimers.begin(), gTimers.end(), this), gTimers.end()); }

void TimerCtl::SetInterval(int ms) {
    interval_ = std::max(0, ms);
    restart();
}

void TimerCtl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    restart();
}

void TimerCtl::restart() {
    elapsed_ = 0;
    timer_.stop();
    if (running() && !gManual) timer_.start(interval_);
}

void uiSetTimersManual(bool manual) {
    gManual = manual;
    for (TimerCtl* t : gTimers) t->restart();
}

bool uiTimersManual() { return gManual; }

void uiTimersAdvance(int ms) {
    if (!gManual || ms <= 0) return;
    // A handler may create or delete timers: walk a snapshot and skip the dead.
    std::vector<QPointer<TimerCtl>> snapshot(gTimers.begin(), gTimers.end());
    for (auto& t : snapshot) {
        if (!t || !t->running()) continue;
        t->elapsed_ += ms;
        while (t && t->running() && t->elapsed_ >= t->interval_) {
            t->elapsed_ -= t->interval_;
            emit t->Timer();
        }
    }
}

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 100); }

void uiWait(int ms) {
    if (gManual) {
        DoEvents();
        uiTimersAdvance(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(std::max(0, ms), &loop, &QEventLoop::quit);
    loop.exec();
}
