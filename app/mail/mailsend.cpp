// Mail sending through the three routes (see mailsend.h).
#include "mail/mailsend.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "core/codec.h"
#include "core/safewrite.h"
#include "core/dblog.h"
#include "core/keptfolders.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/sysnames.h"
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

// A mail the mailing could not send: what it was for, why, and whether it
// was filed into the store's Drafts instead (so that it is not lost).
struct NotSent {
    std::string origin;
    std::string reason;
    bool filed = false;
};

// What the running mailing did that MailEnd reports.
struct MailingCounts {
    int sent = 0;   // mails handed to the mail program or the SMTP server
    int kept = 0;   // SMTP mails that failed and wait in the queue
    int saved = 0;  // mails written into Drafts
    std::vector<std::string> noRecipient;  // what each mail without a recipient was for
    std::vector<NotSent> notSent;
};
MailingCounts gCounts;

constexpr int16_t kMsKeptTexts = 7611;
constexpr int16_t kMsSavedTexts = 7612;
constexpr int16_t kMsConnectTexts = 1767;
constexpr int16_t kMsNoRecipientTexts = 9742;
// "Sent: 1 mail." / "Sent: [*] mails." / "Not sent: [*]. Why: [*]" /
// "Kept in Drafts, to be sent from there: 1 mail." / "... [*] mails."
constexpr int16_t kMsSentTexts = 7614;

// "1 ..." from line `first` or "n ..." from the line after it of text id.
std::string msCounted(int16_t id, int n, int16_t first = 0) {
    return n == 1 ? txtGet(id, first) : glMsgArg(txtGet(id, static_cast<int16_t>(first + 1)), n);
}

// The store's Drafts folder as the user reads it.
std::string msDraftsFolder() {
    return codecFromQString(QDir::toNativeSeparators(codecToQString(mlMailStoreRoot() + ".Drafts")));
}

// The mails not sent, one paragraph per reason in the order met: what they
// were for, why, and how many were kept in Drafts (with the folder).
std::string msNotSentText() {
    std::vector<std::string> reasons;
    for (const NotSent& n : gCounts.notSent)
        if (std::find(reasons.begin(), reasons.end(), n.reason) == reasons.end()) reasons.push_back(n.reason);
    std::string text;
    for (const std::string& reason : reasons) {
        std::string origins;
        int filed = 0;
        for (const NotSent& n : gCounts.notSent) {
            if (n.reason != reason) continue;
            origins += (origins.empty() ? "" : ", ") + n.origin;
            if (n.filed) ++filed;
        }
        if (!text.empty()) text += "\r\n\r\n";
        text += glMsgArgs(txtGet(kMsSentTexts, 2), {origins, reason});
        if (filed > 0)
            text += "\r\n" + msCounted(kMsSentTexts, filed, 3) + "\r\n" +
                    glMsgArg(txtGet(kMsSavedTexts, 2), msDraftsFolder());
    }
    return text;
}

// The end-of-mailing summary, its paragraphs in order: what was sent and
// what was not (and why), the mails without a recipient, those kept in the
// queue, those saved to Drafts; "" when there is nothing to say.
std::string msSummary(bool& failed) {
    failed = gCounts.kept > 0 || !gCounts.noRecipient.empty() || !gCounts.notSent.empty();
    std::vector<std::string> parts;
    if (!gCounts.notSent.empty()) {
        parts.push_back(msCounted(kMsSentTexts, gCounts.sent));
        parts.push_back(msNotSentText());
    }
    if (const size_t n = gCounts.noRecipient.size(); n > 0) {
        std::string names;
        for (const std::string& origin : gCounts.noRecipient) names += (names.empty() ? "" : ", ") + origin;
        parts.push_back(n == 1 ? glMsgArg(txtGet(kMsNoRecipientTexts, 0), names)
                               : glMsgArgs(txtGet(kMsNoRecipientTexts, 1), {std::to_string(n), names}));
    }
    if (gCounts.kept > 0) {
        std::string kept;
        const SmtpState& smtp = smtpState();
        if (!smtp.connected && !smtp.connectError.empty())
            kept = txtGet(kMsConnectTexts, 1) + "\r\n" + smtp.connectError + "\r\n\r\n";
        parts.push_back(kept + msCounted(kMsKeptTexts, gCounts.kept));
    }
    if (gCounts.saved > 0)
        parts.push_back(msCounted(kMsSavedTexts, gCounts.saved) + "\r\n" +
                        glMsgArg(txtGet(kMsSavedTexts, 2), msDraftsFolder()));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "\r\n\r\n") + part;
    return text;
}

// True when addresses holds no address at all: empty, or only blanks and
// the separators between addresses.
bool msNoAddress(const std::string& addresses) {
    return addresses.find_first_not_of(" \t\r\n;,") == std::string::npos;
}

int msRoute(const std::string& settings) { return static_cast<int>(ccVal(ParGet(settings, "mail_send_via"))); }
int msSaveCopy(const std::string& settings) { return static_cast<int>(ccVal(ParGet(settings, "mail_save_outlook"))); }

// The program's own mail folders: "Maildir" in the folder whose name stays
// the same across versions. Earlier versions kept them in the data folder
// of their build ("KZM VN 05670/Maildir"): when there is none here yet, the
// newest of those is moved here, or, when it cannot be moved (another disk,
// no right to), read and written where it is.
QString msDefaultStoreRoot() {
    QString kept = suLastingDataFolder();
    if (kept.isEmpty()) kept = suUserDataFolder();
    const QString root = kept + QStringLiteral("Maildir");
    if (QFileInfo::exists(root)) return root;
    for (const QString& folder : suEarlierDataFolders()) {
        const QString old = folder + QStringLiteral("Maildir");
        if (old == root || !QFileInfo(old + QStringLiteral("/cur")).isDir()) continue;
        return QDir().rename(old, root) ? root : old;
    }
    return root;
}

// Makes one Maildir folder (cur, new, tmp); "" or the reason.
std::string msMakeMaildir(const QString& dir) {
    for (const char* sub : {"cur", "new", "tmp"}) {
        if (!QDir().mkpath(dir + "/" + sub)) return "The folder " + glPathText(dir + "/" + sub) + " cannot be made.";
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
    if (root.empty()) root = codecFromQString(msDefaultStoreRoot());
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

namespace {

// Opens the mail store (its root made when missing); false with the reason.
bool msOpenStore(std::string& error) {
    if (gStoreOpen) return true;
    error = msMakeMaildir(codecToQString(mlMailStoreRoot()));
    gStoreOpen = error.empty();
    return gStoreOpen;
}

}  // namespace

bool mailConnectToOutlook() {
    std::string error;
    if (msOpenStore(error)) return true;
    suMsgBox("Could not open the mail folders:\r\n\r\n" + error, vbOKOnly);
    return false;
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
    OutgoingMail mail = given;
    const std::string origin = mail.origin.empty() ? mail.subject : mail.origin;
    // A mail that fails is told in the summary at the end, with its reason,
    // never in a box of its own.
    auto notSent = [&origin](const std::string& reason, bool filed) {
        txtDbLog("Mail not sent (" + origin + "): " + reason + (filed ? " (kept in Drafts)" : ""), "warning", true);
        gCounts.notSent.push_back({origin, reason, filed});
    };
    try {
        const std::string recipients = ParGet(settings, "mail_s_recipients");
        const std::string bcc = ParGet(settings, "mail_s_bcc");
        if (!recipients.empty()) mail.to = recipients;
        if (!bcc.empty()) mail.bcc = bcc;
        if (msNoAddress(mail.to)) {
            // A template whose recipient field is empty for this record: the
            // mail goes nowhere, not even into a queue; the summary names it.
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
            if (!error.empty()) notSent(error, false);
            else ++gCounts.sent;
        } else if (route == 2) {
            const std::string failure = smtpSendMail(mail.to, mail.toName, mail.from, mail.bcc, mail.subject,
                                                     mail.body, mail.attachments, 1);
            if (!failure.empty()) {
                txtDbLog("SMTP Error: " + failure, "Error", false);
                ++gCounts.kept;
            } else {
                ++gCounts.sent;
            }
        }
        if (route != 1 && save != 1) return;
        // The copy beside a mail routes 0 and 2 sent (or did not send: that
        // is told already) fails alone; otherwise the store is the route.
        auto storeFailed = [&](const std::string& error) {
            if (route == 0 || route == 2) txtDbLog("Mail copy not kept in Drafts (" + origin + "): " + error, "warning", true);
            else notSent(error, false);
        };
        std::string error;
        if (!msOpenStore(error)) return storeFailed(error);
        OutgoingMail item = mail;
        item.toName.clear();
        item.from.clear();
        const std::string message = mlBuildMessage(item, true, error);
        if (!error.empty()) return storeFailed(error);
        if (save != 0) {
            error = mlStoreWrite("Drafts", message, "D");
            if (!error.empty()) return storeFailed(error);
            ++gCounts.saved;
            return;
        }
        // Sent through the system's program and filed in Sent; a mail the
        // program cannot take is filed in Drafts instead, to be sent from
        // there, so that nothing of it is lost.
        error = mlRunMailProgram(message);
        if (error.empty()) {
            ++gCounts.sent;
            if (const std::string filing = mlStoreWrite("Sent", message, "S"); !filing.empty())
                txtDbLog("Mail sent, not filed in Sent (" + origin + "): " + filing, "warning", true);
            return;
        }
        const std::string filing = mlStoreWrite("Drafts", message, "D");
        notSent(filing.empty() ? error : error + " " + filing, filing.empty());
    } catch (const std::exception& e) {
        notSent(e.what(), false);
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
