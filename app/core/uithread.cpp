// The window's thread and the guard of the rule that only it touches
// widgets (see uithread.h).
#include "core/uithread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QMetaObject>
#include <QThread>

#include <cstdio>
#include <mutex>

#include "core/dblog.h"

namespace {

// Detects widget use from a foreign thread and hands work over to the application object's thread.
// The two check functions compare the current thread with the expected one and, on a mismatch,
// return false after passing a description to uiThreadFault. That function calls the registered
// handler or, with none set, prints the text and queues a log entry through uiHandToWindow. The
// handler and its mutex live in one shared state object, since faults can arrive from several
// threads.
struct FaultState {
    std::mutex mutex;
    UiThreadFaultHandler handler;
};

FaultState& faultState() {
    static FaultState* state = new FaultState;  // a worker may report at exit
    return *state;
}

std::string eventText(const QEvent* event) {
    if (!event) return "an event";
    // valueToKey gives null for a number without an enumerator, as with most custom event types;
    // such an event is named by its number, "event 1001" for example.
    const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    return key ? std::string(key) : "event " + std::to_string(static_cast<int>(event->type()));
}

}  // namespace

bool uiOnWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void uiThreadSetFaultHandler(UiThreadFaultHandler handler) {
    std::lock_guard lock(faultState().mutex);
    faultState().handler = std::move(handler);
}

void uiThreadFault(const std::string& what) {
    // The handler is copied under the lock and called after its release, so a handler that reports
    // a fault or replaces itself doesn't block on the non-recursive mutex.
    UiThreadFaultHandler handler;
    {
        std::lock_guard lock(faultState().mutex);
        handler = faultState().handler;
    }
    const std::string text = "A widget was used from a thread other than the window's: " + what;
    if (handler) {
        handler(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    uiHandToWindow([text] { txtDebugLog(text, "error"); });
}

bool uiThreadCheck(const std::string& what) {
    if (uiOnWindowThread()) return true;
    uiThreadFault(what);
    return false;
}

bool uiThreadCheckEvent(const QObject* receiver, const QEvent* event) {
    if (!receiver || !receiver->isWidgetType()) return true;
    // The comparison is with the receiver's own thread, not the application object's as in
    // uiOnWindowThread.
    if (QThread::currentThread() == receiver->thread()) return true;
    std::string who = receiver->metaObject()->className();
    if (!receiver->objectName().isEmpty()) who += " \"" + receiver->objectName().toStdString() + "\"";
    uiThreadFault(eventText(event) + " sent to " + who);
    return false;
}

void uiHandToWindow(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    // fn may run after the caller has returned, so it must own what it captures, as the by-value
    // text in uiThreadFault does.
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool uiIsThreadWarning(const QString& message) {
    return message.contains(QLatin1String("Recursive repaint detected")) ||
           message.contains(QLatin1String("endPaint() called with active painter")) ||
           message.contains(QLatin1String("Cannot create children for a parent that is in a different thread"));
}
