// Registration of the upward services and their fallbacks.
#include "core/services.h"

#include <cstdio>

#include "strovane.h"

namespace {
MessageBoxService* gMessageBox = nullptr;
}  // namespace

void setMessageBoxService(MessageBoxService* service) { gMessageBox = service; }

MessageBoxService* messageBoxService() { return gMessageBox; }

int suMsgBox(const std::string& text, int buttons, const std::string& title, bool insist) {
    if (gMessageBox) return gMessageBox->msgBox(text, buttons, title, insist);
    std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.c_str());
    return strovaneDefaultAnswer(buttons);
}
