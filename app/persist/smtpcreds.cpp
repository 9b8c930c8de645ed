// SMTP passwords of export templates outside the database (see smtpcreds.h).
#include "smtpcreds.h"

#include <vector>

#include "core/counted.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "model.h"
#include "nethooks.h"

namespace {

// Keeps the SMTP passwords of export templates in the credential store instead of the settings
// text. The key is built from the server, login and reference in the settings, so a password is
// found again only while those three are unchanged. neMoveTemplatePasswords passes each clear
// password it finds to neStoreSmtpPassword and returns a count, which neTellPasswordsMoved turns
// into a box or a log line.
constexpr int16_t kSmtpCredTexts = 1769;
constexpr int16_t kSmtpMovedToKeyring = 5;
constexpr int16_t kSmtpMovedToFile = 6;

// settings without any pair named name (ParSet keeps an emptied pair);
// the other pairs keep their order and, for a repeated name, the first
// value, which is the one ParGet reads.
std::string smtpWithoutPair(const std::string& settings, const std::string& name) {
    std::vector<std::string> names, values;
    const int n = ParParse(settings, names, values);
    std::string rest;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        if (names[k] == name) continue;
        // Called only to set ParFound, which tells whether rest already has a pair of this name.
        ParGet(rest, names[k]);
        if (!ParFound) ParSet(rest, names[k], values[k]);
    }
    return rest;
}

}  // namespace

CredKey neSmtpCredKey(const std::string& settings) {
    return CredKey{"smtp", ParGet(settings, "smtp_server"), ParGet(settings, "smtp_login"),
                   ParGet(settings, kSmtpPassRefKey)};
}

bool neStoreSmtpPassword(std::string& settings, const std::string& password) {
    // Work is done on a copy, so a failed credStore leaves the caller's settings untouched,
    // without even a new reference.
    std::string changed = settings;
    // The reference must be in place before neSmtpCredKey runs, because it is part of the key. An
    // existing one is reused.
    if (ParGet(changed, kSmtpPassRefKey).empty()) ParSet(changed, kSmtpPassRefKey, credNewRef());
    if (!credStore(neSmtpCredKey(changed), password)) return false;
    settings = smtpWithoutPair(changed, kSmtpClearPasswordKey);
    return true;
}

std::optional<std::string> neKnownSmtpPassword(const std::string& settings) {
    // A clear password wins over a kept one; an empty pair counts as none and leads on to the
    // store.
    const std::string clear = ParGet(settings, kSmtpClearPasswordKey);
    if (!clear.empty()) return clear;
    return credRead(neSmtpCredKey(settings));
}

int32_t neMoveTemplatePasswords() {
    int32_t moved = 0, failed = 0;
    for (FormRec& form : FormsTable) {
        for (TextOutTemplate& t : form.templates) {
            // A quick text search passes over most work; since it could also match inside another
            // value, ParFound below decides.
            if (t.settings.find(kSmtpClearPasswordKey) == std::string::npos) continue;
            const std::string clear = ParGet(t.settings, kSmtpClearPasswordKey);
            if (!ParFound) continue;
            if (clear.empty()) {
                // An empty pair holds nothing to keep.
                t.settings = smtpWithoutPair(t.settings, kSmtpClearPasswordKey);
                continue;
            }
            if (neStoreSmtpPassword(t.settings, clear)) ++moved;
            else ++failed;
        }
    }
    if (failed > 0)
        txtDbLog(glMsgCount("The SMTP password of [*] export template could not be kept for this user; it stays in "
                            "the database.|The SMTP passwords of [*] export templates could not be kept for this "
                            "user; they stay in the database.",
                            failed),
                 "error");
    return moved;
}

void neTellPasswordsMoved(int32_t count) {
    if (count <= 0) return;
    const int16_t line = credPlace() == CredPlace::Keyring ? kSmtpMovedToKeyring : kSmtpMovedToFile;
    const std::string text = glMsgCount(txtGet(kSmtpCredTexts, line), count);
    if (neNetMode() == kNetServer) {
        txtDbLog(text, "info");
        return;
    }
    suMsgBox(text, vbOKOnly | vbInformation);
}
