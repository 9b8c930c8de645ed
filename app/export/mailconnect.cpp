// Mail connection of export runs (see mailconnect.h).
#include "export/mailconnect.h"

#include <exception>
#include <optional>

#include "core/dblog.h"
#include "core/mailhooks.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "persist/smtpcreds.h"
#include "records/textexpand.h"

std::function<bool()>& toMailingOffSwitch() {
    static std::function<bool()> mailingOff;
    return mailingOff;
}

namespace {

constexpr int16_t kMailCredTexts = 1769;
constexpr int16_t kMailPasswordPrompt = 1;
constexpr int16_t kMailNotSent = 4;

// The SMTP route's password, expanded for record as the other settings are:
// the clear one of an older database while it is there, else the one kept
// for this user, else (with ask) the user's answer to the password question
// (kept when Remember was ticked) or (without) "". nullopt when the user
// cancelled the question.
std::optional<std::string> smtpPassword(const std::string& settings, const RecordRec& record,
                                        const VarFrame& vars, bool ask) {
    std::optional<std::string> password = neKnownSmtpPassword(settings);
    if (!password && !ask) password = std::string();
    if (!password) {
        const CredKey key = neSmtpCredKey(settings);
        password = credObtain(key, glMsgArg(txtGet(kMailCredTexts, kMailPasswordPrompt), key.user + "@" + key.server));
    }
    if (!password) return std::nullopt;
    return toExpandText(*password, record, vars, true);
}

// Whether the route connected; nullopt when the user cancelled the password
// question (the connection was not tried).
std::optional<bool> connectRoute(int32_t via, const std::string& settings, const RecordRec& record,
                                 const VarFrame& vars, bool test) {
    MailHooks& mail = mailHooks();
    switch (via) {
        case 0: return mail.signOn && mail.signOn();
        case 1: return mail.connectStore && mail.connectStore();
        case 2: {
            const std::string server = ParGetExpanded(settings, "smtp_server", record, vars);
            const std::string login = ParGetExpanded(settings, "smtp_login", record, vars);
            const bool needLogin = vbRound(ccVal(ParGetExpanded(settings, "smtp_need_login", record, vars))) == 1;
            // Without a login the server needs no password: nothing to ask.
            const std::optional<std::string> password = smtpPassword(settings, record, vars, needLogin);
            if (!password) {
                // A cancelled question stops the mailing: nothing is sent or
                // queued.
                txtDbLog(txtGet(kMailCredTexts, kMailNotSent), "warning");
                return std::nullopt;
            }
            const bool connected = mail.smtpConnect && mail.smtpConnect(server, login, *password, needLogin);
            if (test || connected) {
                if (mail.setSmtpSendMode) mail.setSmtpSendMode(1);
                return connected;
            }
            // The run goes on; its mails are kept as failed for a later
            // resend.
            if (mail.setSmtpSendMode) mail.setSmtpSendMode(2);
            return true;
        }
        default: return true;
    }
}

}  // namespace

bool toConnectMail(std::string& settings, const RecordRec& record, const VarFrame& vars, bool test) {
    try {
        const int32_t via = ParGetNum(settings, "mail_send_via");
        const auto& mailingOff = toMailingOffSwitch();
        if (mailingOff && mailingOff()) {
            // Straight into the log list: the database log drops "debug".
            if (DbLogSink* log = dbLogSink()) log->addLine("Mailing is off. Cancel", "debug");
            return false;
        }
        const std::optional<bool> route = connectRoute(via, settings, record, vars, test);
        if (!route) return false;
        bool connected = *route;
        if (!test && connected) {
            MailHooks& mail = mailHooks();
            connected = mail.prepare && mail.prepare(settings);
        }
        if (!connected) txtDbLog("Connecting to mail service - failed", "Error");
        return connected;
    } catch (const std::exception& e) {
        txtDbLog(std::string("Error during connection: 0\r\n") + e.what(), "Error");
        return false;
    }
}
