// Registration of the upward services and their fallbacks.
#include "core/services.h"

#include <cstdio>

#include "core/dblog.h"
#include "strovane.h"

namespace {
MessageBoxService* gMessageBox = nullptr;
InputBoxService* gInputBox = nullptr;
DbLogSink* gDbLog = nullptr;
NotificationSink* gNotifications = nullptr;
}  // namespace

void setMessageBoxService(MessageBoxService* service) { gMessageBox = service; }

MessageBoxService* messageBoxService() { return gMessageBox; }

int suMsgBox(const std::string& text, int buttons, const std::string& title, bool insist) {
    txtDebugLog(text, "MSGBOX");  // every message, whoever answers it
    if (gMessageBox) return gMessageBox->msgBox(text, buttons, title, insist);
    std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.c_str());
    return strovaneDefaultAnswer(buttons);
}

std::string LastDialogCancel;

void setInputBoxService(InputBoxService* service) { gInputBox = service; }

InputBoxService* inputBoxService() { return gInputBox; }

std::string suInputBox(const std::string& prompt, const std::string& defaultText, bool password,
                       const std::string& browseFilter, bool multiLine) {
    LastDialogCancel.clear();
    if (!gInputBox) return defaultText;
    bool cancelled = false;
    std::string answer =
        gInputBox->inputBox(prompt, defaultText, password, browseFilter, multiLine, cancelled);
    if (!cancelled) return answer;
    LastDialogCancel = "1";
    return defaultText;
}

void setDbLogSink(DbLogSink* sink) { gDbLog = sink; }

DbLogSink* dbLogSink() { return gDbLog; }

void setNotificationSink(NotificationSink* sink) { gNotifications = sink; }

NotificationSink* notificationSink() { return gNotifications; }
