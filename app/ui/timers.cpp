// Timers and the bounded wait.
#include "ui/timers.h"
#include "core/boxgate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QEventLoop>

#include <algorithm>
#include <vector>

namespace {
bool gManual = false;
std::vector<TimerCtl*> gTimers;  // every live timer, in creation order
QElapsedTimer gClock;            // since the first poller was made
qint64 gLastActivity = 0;        // gClock's reading at the last activity

bool isActivity(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Close:
        case QEvent::Drop:
        case QEvent::SockAct:
        case QEvent::SockClose:
        case QEvent::MetaCall:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
    }
}

// Notes activity for the pollers; installed on the application with the
// first poller. Only looks, never takes an event.
class ActivityWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (isActivity(e->type())) uiWakePollers();
        return false;
    }
};

void watchActivity() {
    static ActivityWatch* watch = nullptr;
    if (watch != nullptr || QCoreApplication::instance() == nullptr) return;
    gClock.start();
    watch = new ActivityWatch;  // lives as long as the application
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

}  // namespace

TimerCtl::TimerCtl(QObject* parent) : QObject(parent) {
    timer_.setParent(this);  // found under its owner (a member: never deleted twice)
    gTimers.push_back(this);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void TimerCtl::tick() {
    QPointer<TimerCtl> self(this);
    emit Timer();
    if (!self || !polling_ || gManual || !timer_.isActive()) return;
    if (gClock.elapsed() - gLastActivity < kPollQuietMs) return;
    if (busy_ && busy_()) return;
    timer_.stop();
    asleep_ = true;
}

void TimerCtl::SetPolling(std::function<bool()> busy) {
    polling_ = true;
    busy_ = std::move(busy);
    watchActivity();
    gLastActivity = gClock.isValid() ? gClock.elapsed() : 0;
}

void uiWakePollers() {
    if (gClock.isValid()) gLastActivity = gClock.elapsed();
    for (TimerCtl* t : gTimers) {
        if (!t->asleep_) continue;
        t->asleep_ = false;
        if (t->running() && !gManual && !t->timer_.isActive()) t->timer_.start(t->interval_);
    }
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
    asleep_ = false;
    timer_.stop();
    if (running() && !gManual) timer_.start(interval_);
    // Set or enabled now: a poller gets its quiet time from here.
    if (polling_ && gClock.isValid()) gLastActivity = gClock.elapsed();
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

void DoEvents() {
    if (boxGatePass(GateUse::Wait, "an event pass")) QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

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
