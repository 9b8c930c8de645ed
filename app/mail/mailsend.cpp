// Mail sending through the three routes (see mailsend.h).
#include "mail/mailsend.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>

#include <atomic>
#include <stdexcept>

#include "core/codec.h"
#include "core/safewrite.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "core/waitservice.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/options.h"
#include "mail/mailpick.h"
#include "mail/mailmsg.h"
#include "mail/smtp.h"

namespace {

// The longest a run of the mail program may take, milliseconds.
constexpr int kMailProgramLimitMs = 120000;

bool gStoreOpen = false;

// What the running mailing did that MailEnd reports.
struct MailingCounts {
    int kept = 0;   // SMTP mails that failed and wait in the queue
    int saved = 0;  // mails written into Drafts
    std::vector<std::string> noRecipient;  // what each mail without a recipient was for
};
MailingCounts gCounts;

constexpr int16_t kMsKeptTexts = 7611;
constexpr int16_t kMsSavedTexts = 7612;
constexpr int16_t kMsConnectTexts = 1767;
constexpr int16_t kMsNoRecipientTexts = 9742;

// "1 ..." from line 0 or "n ..." from line 1 of text id.
std::string msCounted(int16_t id, int n) { return n == 1 ? txtGet(id, 0) : glMsgArg(txtGet(id, 1), n); }

// The end-of-mailing summary; "" when there is nothing to say.
std::string msSummary(bool& failed) {
    std::string text;
    failed = gCounts.kept > 0 || !gCounts.noRecipient.empty();
    if (const size_t n = gCounts.noRecipient.size(); n > 0) {
        std::string names;
        for (const std::string& origin : gCounts.noRecipient) names += (names.empty() ? "" : ", ") + origin;
        text += n == 1 ? glMsgArg(txtGet(kMsNoRecipientTexts, 0), names)
                       : glMsgArgs(txtGet(kMsNoRecipientTexts, 1), {std::to_string(n), names});
        if (gCounts.kept > 0 || gCounts.saved > 0) text += "\r\n\r\n";
    }
    if (gCounts.kept > 0) {
        const SmtpState& smtp = smtpState();
        if (!smtp.connected && !smtp.connectError.empty())
            text += txtGet(kMsConnectTexts, 1) + "\r\n" + smtp.connectError + "\r\n\r\n";
        text += msCounted(kMsKeptTexts, gCounts.kept);
    }
    if (gCounts.saved > 0) {
        if (!text.empty()) text += "\r\n\r\n";
        text += msCounted(kMsSavedTexts, gCounts.saved) + "\r\n" +
                glMsgArg(txtGet(kMsSavedTexts, 2), codecFromQString(QDir::toNativeSeparators(
                                                         codecToQString(mlMailStoreRoot() + ".Drafts"))));
    }
    return text;
}

// True when addresses holds no address at all: empty, or only blanks and
// the separators between addresses.
bool msNoAddress(const std::string& addresses) {
    return addresses.find_first_not_of(" \t\r\n;,") == std::string::npos;
}

int msRoute(const std::string& settings) { return static_cast<int>(ccVal(ParGet(settings, "mail_send_via"))); }
int msSaveCopy(const std::string& settings) { return static_cast<int>(ccVal(ParGet(settings, "mail_save_outlook"))); }

// Makes one Maildir folder (cur, new, tmp); "" or the reason.
std::string msMakeMaildir(const QString& dir) {
    for (const char* sub : {"cur", "new", "tmp"}) {
        if (!QDir().mkpath(dir + "/" + sub)) return "The folder " + codecFromQString(dir + "/" + sub) + " cannot be made.";
    }
    return {};
}

// A file name no other writer uses: time, process, counter and host.
QString msUniqueName() {
    static std::atomic<unsigned> counter{0};
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    return QString::number(ms / 1000) + ".M" + QString::number((ms % 1000) * 1000) + "P" +
           QString::number(QCoreApplication::applicationPid()) + "Q" + QString::number(++counter) + "." +
           QHostInfo::localHostName().replace('/', "_").replace(':', "_");
}

}  // namespace

std::string mlMailStoreRoot() {
    std::string root = ParGet(OptionsText, "mail_store");
    if (root.empty()) root = codecFromQString(suUserDataFolder()) + "Maildir";
    if (root.back() != '/') root += '/';
    return root;
}

std::string mlStoreWrite(const std::string& folder, const std::string& message, const std::string& flags) {
    const QString dir = codecToQString(mlMailStoreRoot()) + "." + QString::fromStdString(folder);
    std::string error = msMakeMaildir(dir);
    if (!error.empty()) return error;
    const QString name = msUniqueName();
    const QString target = dir + "/cur/" + name + ":2," + QString::fromStdString(flags);
    // Whole or not at all: the mail reaches cur/ under its name only once
    // all of it is on the disk (its temporary file is a dot file, which
    // mail programs pass over).
    std::string failure;
    if (!suWriteFileWhole(target, message, "File a mail", true, &failure)) return failure;
    return {};
}

std::string mlRunMailProgram(const std::string& message) {
    std::string program = ParGet(OptionsText, "mail_program");
    if (program.empty()) program = "/usr/sbin/sendmail";
    QProcess process;
    process.setProgram(codecToQString(program));
    process.setArguments({QStringLiteral("-t"), QStringLiteral("-i")});
    process.start();
    if (!process.waitForStarted(10000)) return "The mail program " + program + " cannot be started.";
    process.write(message.data(), static_cast<qint64>(message.size()));
    process.closeWriteChannel();
    // The windows stay alive while the program runs.
    QElapsedTimer clock;
    clock.start();
    while (!process.waitForFinished(20)) {
        if (process.state() == QProcess::NotRunning) break;
        if (clock.elapsed() > kMailProgramLimitMs) {
            process.kill();
            process.waitForFinished(1000);
            return "The mail program " + program + " did not finish.";
        }
        suWait(1);
    }
    if (process.exitStatus() != QProcess::NormalExit) return "The mail program " + program + " stopped.";
    if (process.exitCode() != 0) {
        std::string err = process.readAllStandardError().trimmed().toStdString();
        if (err.empty()) err = "The mail program " + program + " failed (" + std::to_string(process.exitCode()) + ").";
        return err;
    }
    return {};
}

bool mailConnectToOutlook() {
    if (gStoreOpen) return true;
    const QString root = codecToQString(mlMailStoreRoot());
    const std::string error = msMakeMaildir(root);
    if (!error.empty()) {
        suMsgBox("Could not open the mail folders:\r\n\r\n" + error, vbOKOnly);
        return false;
    }
    gStoreOpen = true;
    return true;
}

bool MailPrepare(std::string& settings) {
    gCounts = MailingCounts{};
    try {
        ParSet(settings, "mail_s_recipients", "");
        ParSet(settings, "mail_s_bcc", "");
        // The contacts pickers only let the user stop the mailing: they
        // answer "" when confirmed.
        if (ccVal(ParGet(settings, "mail_recipient_list")) != 0) {
            ParSet(settings, "mail_s_recipients", OutlookContacts(txtGet(1764, 0)));
            if (OutlookContactsCancel) return false;
        }
        const double bccList = ccVal(ParGet(settings, "mail_bcc_list"));
        if (bccList == 1) {
            ParSet(settings, "mail_s_bcc", OutlookContacts(txtGet(1764, 1)));
            return !OutlookContactsCancel;
        }
        if (bccList == 2) {
            const std::string members = OutlookGetDistListContacts(ParGet(settings, "mail_bcc_distr_list"));
            if (members.empty()) return false;
            ParSet(settings, "mail_s_bcc", members);
        }
        return true;
    } catch (const std::exception& e) {
        suMsgBox(e.what(), vbExclamation);
        return false;
    }
}

void MailSend(const std::string& settings, const OutgoingMail& given) {
    try {
        OutgoingMail mail = given;
        const std::string recipients = ParGet(settings, "mail_s_recipients");
        const std::string bcc = ParGet(settings, "mail_s_bcc");
        if (!recipients.empty()) mail.to = recipients;
        if (!bcc.empty()) mail.bcc = bcc;
        if (msNoAddress(mail.to)) {
            // A template whose recipient field is empty for this record: the
            // mail goes nowhere, not even into a queue; the summary names it.
            const std::string origin = mail.origin.empty() ? mail.subject : mail.origin;
            txtDbLog("Mail not sent, no recipient: " + origin, "warning", true);
            gCounts.noRecipient.push_back(origin);
            return;
        }
        const int route = msRoute(settings);
        const int save = msSaveCopy(settings);
        if (route == 0) {
            // The system's program: no blind copies, no sender of ours.
            OutgoingMail plain = mail;
            plain.bcc.clear();
            plain.from.clear();
            std::string error;
            const std::string message = mlBuildMessage(plain, false, error);
            if (error.empty()) error = mlRunMailProgram(message);
            if (!error.empty()) throw std::runtime_error(error);
        } else if (route == 2) {
            const std::string failure = smtpSendMail(mail.to, mail.toName, mail.from, mail.bcc, mail.subject,
                                                     mail.body, mail.attachments, 1);
            if (!failure.empty()) {
                txtDbLog("SMTP Error: " + failure, "Error", false);
                ++gCounts.kept;
            }
        }
        if (route == 1 || save == 1) {
            if (mailConnectToOutlook()) {
                OutgoingMail item = mail;
                item.toName.clear();
                item.from.clear();
                std::string error;
                const std::string message = mlBuildMessage(item, true, error);
                if (error.empty()) {
                    if (save != 0) {
                        error = mlStoreWrite("Drafts", message, "D");
                        if (error.empty()) ++gCounts.saved;
                    } else {
                        error = mlRunMailProgram(message);
                        if (error.empty()) error = mlStoreWrite("Sent", message, "S");
                    }
                }
                if (!error.empty()) throw std::runtime_error(error);
            }
        }
    } catch (const std::exception& e) {
        suMsgBox(e.what(), vbInformation);
    }
}

void MailEnd(const std::string& settings) {
    try {
        const int route = msRoute(settings);
        // Route 0 signs off: nothing to close for the system's program.
        gStoreOpen = false;
        if (route == 2) smtpDisConnect();
    } catch (const std::exception& e) {
        txtDbLog(std::string("Mail End Error") + "0 " + e.what(), "error", false);
    }
    bool failed = false;
    const std::string summary = msSummary(failed);
    gCounts = MailingCounts{};
    if (!summary.empty()) suMsgBox(summary, failed ? vbExclamation : vbInformation);
}

void mailSendReset() {
    gStoreOpen = false;
    gCounts = MailingCounts{};
}
