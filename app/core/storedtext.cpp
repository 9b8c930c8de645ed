// The refusal of a user's text a database cannot store (storedtext.h).
#include "core/storedtext.h"

#include "core/codec.h"
#include "core/services.h"

#include <utility>

std::optional<std::string> codecStoredText(const QString& text, int storePage, QString* unfit) {
    QString lacking = codecUnfit(text, storePage);
    const bool fits = lacking.isEmpty();
    if (unfit) *unfit = std::move(lacking);
    if (!fits) return std::nullopt;
    return codecFromQString(text, storePage);
}

void stTellUnfit(const QString& letters) {
    suMsgBoxText(QString::fromStdString(codecUnfitMessage(letters)), vbExclamation);
}
