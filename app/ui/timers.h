// Timers and the bounded wait.
//
// TimerCtl is the one timer of the windows: an interval in milliseconds
// (0 stops it), an enabled flag, and the Timer event. In manual mode (for
// tests) no time passes by itself: uiTimersAdvance moves the clock of every
// timer and fires those that come due, in the order they were created.
//
// A timer that polls for work (a queue, a flag another routine sets) is
// made a poller with SetPolling: it then ticks only while the program is
// in use and while its own busy test says it has work. After a tick with
// no activity for kPollQuietMs and nothing busy it sleeps; the next
// activity wakes every sleeping poller. Activity is what can make work for
// a poller: input (keys, mouse, wheel, drops), focus and window changes,
// socket notices, queued calls (the library's network notices arrive as
// such), and uiWakePollers called by code that makes work another way. An
// idle program so wakes only for the timers that keep real time.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

// How long pollers keep ticking after the last activity.
inline constexpr int kPollQuietMs = 1000;

class TimerCtl : public QObject {
    Q_OBJECT
public:
    explicit TimerCtl(QObject* parent = nullptr);
    ~TimerCtl() override;

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Makes the timer a poller (see above); busy, when set, keeps it ticking
    // while it answers true (a status text still fading, a count-down).
    void SetPolling(std::function<bool()> busy = {});
    bool Polling() const { return polling_; }
    // True while the timer is running (enabled, interval above 0) but
    // asleep for want of activity.
    bool Asleep() const { return asleep_; }
    // True while its system timer is active.
    bool Ticking() const { return timer_.isActive(); }
    // Free text of the program's own use.
    std::string Tag;

signals:
    void Timer();

private:
    friend void uiTimersAdvance(int ms);
    friend void uiSetTimersManual(bool manual);
    friend void uiWakePollers();
    void restart();
    void tick();
    bool running() const { return enabled_ && interval_ > 0; }

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
    long long elapsed_ = 0;  // manual mode: time since the last tick
    bool polling_ = false;
    bool asleep_ = false;
    std::function<bool()> busy_;
};

// Wakes every sleeping poller (work was made outside the events that count
// as activity).
void uiWakePollers();

// Switches every timer to manual ticking (true) or back to real time.
void uiSetTimersManual(bool manual);
bool uiTimersManual();
// Manual mode: lets ms milliseconds pass; every running timer fires once for
// each full interval that passed. Does nothing in real-time mode.
void uiTimersAdvance(int ms);

// Processes pending window events once (at most 100 ms of work), so that
// windows stay alive during long work.
void DoEvents();
// Waits ms milliseconds while processing window events. In manual timer mode
// the time passes on the manual clock instead (uiTimersAdvance) and the call
// returns at once.
void uiWait(int ms);
