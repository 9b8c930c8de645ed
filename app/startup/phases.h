// The start's phases timed for the debug log: a developer who starts the
// program with "-log" reads in it how long each step of the start took and
// when the window was ready, so that a slow start shows where it spends its
// time. Nothing is measured or written while the log is closed.
#pragma once

#include <QElapsedTimer>

#include <string_view>

class StartPhases {
public:
    // Starts the clock of the first phase; with the log open, writes the
    // time from the program's load (its static objects) to here first.
    StartPhases();
    // Ends the phase running now under the name phase: one debug log line
    // with its milliseconds and those since the start; the next phase
    // starts.
    void mark(std::string_view phase);

private:
    QElapsedTimer clock_;
    qint64 last_ = 0;  // nanoseconds since the start at the last mark
};
