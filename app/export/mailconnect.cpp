// Mail connection of export runs (see mailconnect.h).
#include "export/mailconnect.h"

#include <exception>

#include "core/dblog.h"
#include "core/mailhooks.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "records/textexpand.h"

std::function<bool()>& toMailingOffSwitch() {
    static std::function<bool()> mailingOff;
    return mailingOff;
}

namespace {

bool connectRoute(int32_t via, const std::string& settings, const RecordRec& record, const VarFrame& vars,
                  bool test) {
    MailHooks& mail = mailHooks();
    switch (via) {
        case 0: return mail.signOn && mail.signOn();
        case 1: return mail.connectStore && mail.connectStore();
        case 2: {
            const std::string server = ParGetExpanded(settings, "smtp_server", record, vars);
            const std::string login = ParGetExpanded(settings, "smtp_login", record, vars);
            const std::string password = ParGetExpanded(settings, "smtp_password", record, vars);
            const bool needLogin = vbRound(ccVal(ParGetExpanded(settings, "smtp_need_login", record, vars))) == 1;
            const bool connected = mail.smtpConnect && mail.smtpConnect(server, login, password, needLogin);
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
        bool connected = connectRoute(via, settings, record, vars, test);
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
