// The refusal of a user's text the open database cannot store (storedtext.h).
#include "core/storedtext.h"

#include "core/codec.h"
#include "core/services.h"

#include <utility>

std::optional<std::string> codecStoredText(const QString& text, QString* unfit) {
    QString lacking = codecUnfit(text);
    const bool fits = lacking.isEmpty();
    if (unfit) *unfit = std::move(lacking);
    if (!fits) return std::nullopt;
    return codecFromQString(text);
}

void stTellUnfit(const QString& letters) {
    suMsgBoxText(QString::fromStdString(codecUnfitMessage(letters)), vbExclamation);
}
