// Waits that turn Qt's event loop (see loopwait.h).
#include "loopwait.h"

#include <QCoreApplication>
#include <QThread>

#include "testtime.h"

namespace kzmtest {

bool waitLooping(const std::string& what, const std::function<bool()>& done, int baseMs) {
    return waitUntil(what, done, baseMs, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    });
}

std::string waitName(const std::source_location& at) {
    std::string file = at.file_name();
    if (const size_t slash = file.find_last_of('/'); slash != std::string::npos) file.erase(0, slash + 1);
    return file + ":" + std::to_string(at.line());
}

}  // namespace kzmtest
