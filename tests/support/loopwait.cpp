// Waits that turn Qt's event loop (see loopwait.h).
#include "loopwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>

#include "testtime.h"

namespace kzmtest {

// Lets a test wait for a condition or for a process's output line, and names a wait by its place
// in the source. The looping is left to waitUntil, which is handed the event turn as a callback.
bool waitLooping(const std::string& what, const std::function<bool()>& done, int baseMs) {
    return waitUntil(what, done, baseMs, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    });
}

bool waitForLine(QProcess& process, int baseMs) {
    const int allowedMs = scaledMs(baseMs);
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine() && process.state() != QProcess::NotRunning) {
        const qint64 left = allowedMs - clock.elapsed();
        if (left <= 0) break;
        // Slices of at most 100 ms, so that the process state is looked at again soon.
        process.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 100)));
    }
    // A process that has ended may still have left a whole line.
    return process.canReadLine();
}

std::string waitName(const std::source_location& at) {
    std::string file = at.file_name();
    if (const size_t slash = file.find_last_of('/'); slash != std::string::npos) file.erase(0, slash + 1);
    return file + ":" + std::to_string(at.line());
}

}  // namespace kzmtest
