// Consent gates: the per-user key prefix and the one question all gates ask.
#include "consent.h"

#include <QFile>
#include <QRandomGenerator>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "persist/model.h"

namespace {

// The prefix file in the user's data folder.
constexpr const char* kPrefixFile = "consent_prefix";

bool digitsOnly(const std::string& s) {
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::string bbConsentPrefix() {
    // Kept for the folder it was read from (the folder is fixed for a run;
    // tests give each case its own).
    static QString cachedFolder;
    static std::string cached;
    const QString folder = suUserDataFolder();
    if (folder.isEmpty()) return {};
    if (folder == cachedFolder && !cached.empty()) return cached;
    cachedFolder = folder;
    cached.clear();
    QFile file(folder + kPrefixFile);
    if (file.open(QIODevice::ReadOnly)) {
        const std::string text = file.readAll().trimmed().toStdString();
        if (digitsOnly(text)) return cached = text;
        file.close();
    }
    // A new random number, kept for every later run of this user.
    const std::string made = std::to_string(QRandomGenerator::system()->bounded(100000000u, 999999999u));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(made.c_str(), static_cast<qint64>(made.size())) != static_cast<qint64>(made.size())) return {};
    if (!file.flush()) return {};
    return cached = made;
}

std::string bbConsentKey(const std::string& gate) {
    const std::string prefix = bbConsentPrefix();
    return prefix.empty() ? std::string() : prefix + gate;
}

bool bbAskConsent(const std::string& gate, const std::string& key, int questionLine) {
    const std::string consentKey = bbConsentKey(gate);
    if (!consentKey.empty() && ccVal(ParGet(Head.props, consentKey)) != 0) return true;
    const int answer = suMsgBox(glMsgArg(txtGet(514, static_cast<int16_t>(questionLine)), key), vbYesNoCancel | vbQuestion);
    if (answer != vbYes) return false;
    if (!consentKey.empty()) ParSet(Head.props, consentKey, "1");
    return true;
}
