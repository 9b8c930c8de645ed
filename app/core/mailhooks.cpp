// The mail delivery hooks and their "no mail" defaults.
#include "core/mailhooks.h"

#include "core/dblog.h"

namespace {

// Supplies the program-wide table of mail callbacks, filled with harmless answers on first use, so
// the hooks can be called before a mail library registers. The defaults of smtpFailure,
// setSmtpSendMode and pickDistributionList stay silent; the others log through this helper.
void logUnavailable() { txtDbLog("Mail is not available.", "error", true); }

MailHooks defaults() {
    MailHooks h;
    h.signOn = [] { logUnavailable(); return false; };
    h.connectStore = [] { logUnavailable(); return false; };
    h.smtpConnect = [](const std::string&, const std::string&, const std::string&, bool) {
        logUnavailable();
        return false;
    };
    h.smtpFailure = [] { return std::string(); };
    h.setSmtpSendMode = [](int) {};
    h.prepare = [](std::string&) { logUnavailable(); return false; };
    h.send = [](const std::string&, const OutgoingMail&) { logUnavailable(); };
    h.end = [](const std::string&) { logUnavailable(); };
    h.pickDistributionList = [](const std::string&) { return std::string(); };
    h.pickFolder = [](const std::string& current, const std::string&) {
        logUnavailable();
        return current;
    };
    return h;
}

}  // namespace

MailHooks& mailHooks() {
    static MailHooks hooks = defaults();
    return hooks;
}

// Assigns into the same static object, so references obtained earlier stay valid and see the
// defaults.
void mailHooksReset() { mailHooks() = defaults(); }
