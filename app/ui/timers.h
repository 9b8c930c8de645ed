// Timers and the bounded wait.
//
// TimerCtl is the one timer of the windows: an interval in milliseconds
// (0 stops it), an enabled flag, and the Timer event. In manual mode (for
// tests) no time passes by itself: uiTimersAdvance moves the clock of every
// timer and fires those that come due, in the order they were created.
#pragma once

#include <QObject>
#include <QTimer>

#include <string>

class TimerCtl : public QObject {
    Q_OBJECT
public:
    explicit TimerCtl(QObject* parent = nullptr);
    ~TimerCtl() override;

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Free text of the program's own use.
    std::string Tag;

signals:
    void Timer();

private:
    friend void uiTimersAdvance(int ms);
    friend void uiSetTimersManual(bool manual);
    void restart();
    bool running() const { return enabled_ && interval_ > 0; }

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
    long long elapsed_ = 0;  // manual mode: time since the last tick
};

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
