// Registration of the upward services and their fallbacks.
#include "core/services.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>

#include "core/boxgate.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/textable.h"
#include "core/uithread.h"
#include "strovane.h"

namespace {
MessageBoxService* gMessageBox = nullptr;
InputBoxService* gInputBox = nullptr;
DbLogSink* gDbLog = nullptr;
NotificationSink* gNotifications = nullptr;
}  // namespace

void setMessageBoxService(MessageBoxService* service) { gMessageBox = service; }

MessageBoxService* messageBoxService() { return gMessageBox; }

namespace {
// Asks the gate about a box: its use by its buttons, and its text.
bool boxMayOpen(const std::string& text, int buttons) {
    return boxGatePass((buttons & 7) == 0 ? GateUse::Message : GateUse::Question, text);
}
}  // namespace

namespace {
// A box asked for on a thread other than the window's (a store hook called
// on a worker of long work or on the store's own thread): a message is
// shown by the window's thread at its next pass, and answered OK at once; a
// question is answered by its default button, since the thread that asks
// must not wait for the window's, which may be waiting for it. The question
// goes to the log. show: the box on the window's thread.
int handBoxOver(const std::string& text, int buttons, const std::string& title, std::function<void()> show) {
    if ((buttons & 7) == 0) {
        uiHandToWindow(std::move(show));
        return strovaneDefaultAnswer(buttons);
    }
    const int answer = strovaneDefaultAnswer(buttons);
    std::fprintf(stderr, "%s%s%s (answered %d: asked on a worker thread)\n", title.c_str(), title.empty() ? "" : ": ",
                 text.c_str(), answer);
    uiHandToWindow([text, answer] {
        txtDebugLog(text + " (answered " + std::to_string(answer) + ": asked on a worker thread)", "MSGBOX");
    });
    return answer;
}
}  // namespace

int suMsgBox(const std::string& text, int buttons, const std::string& title, bool insist) {
    if (!uiOnWindowThread())
        return handBoxOver(text, buttons, title, [=] { suMsgBox(text, buttons, title, insist); });
    txtDebugLog(text, "MSGBOX");  // every message, whoever answers it
    // A message raised under the database lock is shown once it is free
    // (while a client is served it goes where the gate sends it).
    if ((buttons & 7) == 0 && !boxGateServing() && boxGateLockHeld()) {
        boxGateHold([text, buttons, title, insist] { suMsgBox(text, buttons, title, insist); });
        return strovaneDefaultAnswer(buttons);
    }
    if (!boxMayOpen(text, buttons)) return strovaneDefaultAnswer(buttons);
    if (gMessageBox) return gMessageBox->msgBox(text, buttons, title, insist);
    std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.c_str());
    return strovaneDefaultAnswer(buttons);
}

int MessageBoxService::msgBoxText(const QString& text, int buttons, const std::string& title,
                                  bool insist) {
    return msgBox(codecFromQString(text), buttons, title, insist);
}

int suMsgBoxText(const QString& text, int buttons, const std::string& title, bool insist) {
    if (!uiOnWindowThread())
        return handBoxOver(text.toStdString(), buttons, title, [=] { suMsgBoxText(text, buttons, title, insist); });
    txtDebugLog(text.toStdString(), "MSGBOX");
    if ((buttons & 7) == 0 && !boxGateServing() && boxGateLockHeld()) {
        boxGateHold([text, buttons, title, insist] { suMsgBoxText(text, buttons, title, insist); });
        return strovaneDefaultAnswer(buttons);
    }
    if (!boxMayOpen(text.toStdString(), buttons)) return strovaneDefaultAnswer(buttons);
    if (gMessageBox) return gMessageBox->msgBoxText(text, buttons, title, insist);
    std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.toLocal8Bit().constData());
    return strovaneDefaultAnswer(buttons);
}

namespace {
// Faults of one place closer together than this (ms) make one burst.
constexpr qint64 kFaultBurstMs = 2000;
// The plain sentence a user reads after a failed step, and the link to the log.
constexpr int16_t kFaultText = 9737;
constexpr int16_t kOpenLogText = 4920;
}  // namespace

void suReportFault(const std::string& where, const std::string& what) {
    // The log list and the notification are the window's thread's.
    if (!uiOnWindowThread()) {
        uiHandToWindow([where, what] { suReportFault(where, what); });
        return;
    }
    try {
        txtDbLog(where + " failed: " + what, "error", true);
        static std::string lastFault;
        static QElapsedTimer lastTold;
        const std::string fault = where + '\x01' + what;
        const bool repeat = fault == lastFault && lastTold.isValid() && lastTold.elapsed() < kFaultBurstMs;
        lastFault = fault;
        lastTold.start();
        if (repeat) return;
        if (NotificationSink* notes = notificationSink())
            notes->notify(txtGet(kFaultText, 0), "log", txtGet(kOpenLogText, 0), "log", true);
    } catch (...) {
        // The report itself must not end the program; the log line may be lost.
    }
}

std::string LastDialogCancel;
PendingInputAnswerRec PendingInputAnswer;

void setInputBoxService(InputBoxService* service) { gInputBox = service; }

InputBoxService* inputBoxService() { return gInputBox; }

std::string suInputBox(const std::string& prompt, const std::string& defaultText, bool password,
                       const std::string& browseFilter, bool multiLine) {
    // Nothing run aside asks for input: a fault, answered as cancelled.
    if (!uiThreadCheck("the input box \"" + prompt + "\"")) return defaultText;
    LastDialogCancel.clear();
    if (PendingInputAnswer.count > 0) {
        --PendingInputAnswer.count;
        return PendingInputAnswer.text;
    }
    if (!gInputBox) return defaultText;
    if (!boxGatePass(GateUse::Question, prompt)) {
        LastDialogCancel = "1";
        return defaultText;
    }
    bool cancelled = false;
    std::string answer =
        gInputBox->inputBox(prompt, defaultText, password, browseFilter, multiLine, cancelled);
    if (!cancelled) return answer;
    LastDialogCancel = "1";
    return defaultText;
}

std::string suInputBoxFor(int textPage, const std::string& prompt, const std::string& defaultText) {
    if (!uiThreadCheck("the input box \"" + prompt + "\"")) return defaultText;
    LastDialogCancel.clear();
    if (PendingInputAnswer.count > 0) {
        --PendingInputAnswer.count;
        return PendingInputAnswer.text;
    }
    if (!gInputBox) return defaultText;
    bool cancelled = false;
    std::string answer = gInputBox->inputBoxFor(textPage, prompt, defaultText, cancelled);
    if (!cancelled) return answer;
    LastDialogCancel = "1";
    return defaultText;
}

void setDbLogSink(DbLogSink* sink) { gDbLog = sink; }

DbLogSink* dbLogSink() { return gDbLog; }

void setNotificationSink(NotificationSink* sink) { gNotifications = sink; }

NotificationSink* notificationSink() { return gNotifications; }
