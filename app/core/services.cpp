// Registration of the upward services and their fallbacks.
#include "core/services.h"

#include <cstdio>

#include "core/dblog.h"
#include "strovane.h"

namespace {
MessageBoxService* gMessageBox = nullptr;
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

void setDbLogSink(DbLogSink* sink) { gDbLog = sink; }

DbLogSink* dbLogSink() { return gDbLog; }

void setNotificationSink(NotificationSink* sink) { gNotifications = sink; }

NotificationSink* notificationSink() { return gNotifications; }
