// The failed-mail queue and the resend (see mailqueue.h).
#include "mail/mailqueue.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>

#include <exception>

#include "core/codec.h"
#include "core/dblog.h"
#include "mail/smtp.h"
#include "net/netmails.h"

namespace {

// Holds the mails that SMTP could not deliver and sends them again on request. mailQueueAdd
// appends an entry and its row to two parallel vectors in gQueue; the other functions reach both
// by one index, so the vectors must change together. ResendEmails walks the chosen rows, connects
// per server and drops each mail that went out, while RemoveMails drops the chosen ones unsent.
// Changes of the rows are announced through netMailEvents, and gQueue.busy turns away a resend or
// a removal asked for during a resend.
FailedMailQueue gQueue;

// The id of a row key ("mail" + id), 0 when it is no such key.
int32_t mqKeyId(const std::string& key) {
    // The prefix alone is no key, hence the size above 4: "mail12" gives 12, "mail" and "mailx"
    // give 0. No entry has the id 0, since mailQueueAdd starts at 1.
    if (key.size() <= 4 || key.compare(0, 4, "mail") != 0) return 0;
    try {
        return static_cast<int32_t>(std::stol(key.substr(4)));
    } catch (const std::exception&) {
        return 0;
    }
}

void mqChanged() { netMailEvents().changed(); }

void mqBeep() {
    if (mailQueueHooks().beep)
        mailQueueHooks().beep();
    else
        QApplication::beep();
}

// Sets the busy flag for a resend and clears it whatever happens.
class MqBusy {
public:
    MqBusy() {
        gQueue.busy = true;
        netMailEvents().busy(true);
    }
    ~MqBusy() {
        gQueue.busy = false;
        netMailEvents().busy(false);
    }
    // A copy would clear the busy flag at its own end, while the resend still runs.
    MqBusy(const MqBusy&) = delete;
    MqBusy& operator=(const MqBusy&) = delete;
};

}  // namespace

const FailedMailQueue& mailQueue() { return gQueue; }

MailQueueHooks& mailQueueHooks() {
    static MailQueueHooks h;
    return h;
}

void mailQueueAdd(const std::string& server, const std::string& login, const std::string& password,
                  const std::string& body, const std::string& subject, const std::string& from, const std::string& to,
                  const std::string& toName, const std::string& bcc, bool needLogin,
                  const std::vector<std::string>& attachments, const std::string& error) {
    FailedMailRec e;
    e.id = ++gQueue.lastId;
    e.server = server;
    e.login = login;
    e.password = password;
    e.body = body;
    e.subject = subject;
    e.from = from;
    e.to = to;
    e.toName = toName;
    e.bcc = bcc;
    e.needLogin = needLogin;
    e.attachments = attachments;
    e.error = error;
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    MailQueueRow row;
    row.key = "mail" + std::to_string(e.id);
    row.added = codecFromQString(locale.toString(now.date(), QLocale::ShortFormat) + " " +
                                 locale.toString(now.time(), QLocale::LongFormat));
    row.errorColumn = error;
    // Both vectors grow before mqChanged, so a listener that reads the queue at once finds the row
    // together with its entry.
    gQueue.entries.push_back(std::move(e));
    gQueue.rows.push_back(std::move(row));
    mqChanged();
}

int32_t mailQueueFind(int32_t id) {
    for (size_t i = 0; i < gQueue.entries.size(); ++i)
        if (gQueue.entries[i].id == id) return static_cast<int32_t>(i);
    return -1;
}

void mailQueueRemove(int32_t id) {
    const int32_t index = mailQueueFind(id);
    if (index < 0) return;
    gQueue.entries.erase(gQueue.entries.begin() + index);
    gQueue.rows.erase(gQueue.rows.begin() + index);
    mqChanged();
}

void mailQueueSetRowError(int32_t id, const std::string& text) {
    const int32_t index = mailQueueFind(id);
    if (index < 0) return;
    gQueue.rows[static_cast<size_t>(index)].errorColumn = text;
    mqChanged();
}

std::vector<std::string> mailQueueColumns(size_t index) {
    if (index >= gQueue.entries.size()) return {};
    const FailedMailRec& e = gQueue.entries[index];
    const MailQueueRow& r = gQueue.rows[index];
    // The error comes from the row, which a resend rewrites, and not from the entry, which keeps
    // its first error.
    return {e.server, r.added, e.to, e.subject, std::to_string(e.attachments.size()), r.errorColumn};
}

void RemoveMails(const std::vector<std::string>& selectedKeys) {
    if (gQueue.busy) {
        mqBeep();
        return;
    }
    // Walking from the end keeps the indexes still to be visited valid, because an erase shifts
    // just the rows behind it.
    for (size_t i = gQueue.rows.size(); i-- > 0;) {
        // A copy, since mailQueueRemove erases the row that holds the key.
        const std::string key = gQueue.rows[i].key;
        for (const std::string& k : selectedKeys)
            if (k == key) {
                mailQueueRemove(mqKeyId(key));
                break;
            }
    }
}

void ResendEmails(bool all, const std::vector<std::string>& selectedKeys) {
    if (gQueue.busy) {
        mqBeep();
        return;
    }
    MqBusy busy;
    try {
        // The walk works on the keys of the rows as they stand now.
        std::vector<std::string> keys;
        for (const MailQueueRow& r : gQueue.rows) {
            bool selected = false;
            for (const std::string& k : selectedKeys) selected = selected || k == r.key;
            // A selected row is taken whatever its error column says; "all" takes just the rows
            // with an error text.
            if (selected || (all && !r.errorColumn.empty())) keys.push_back(r.key);
        }
        std::string lastServerKey;
        bool connected = false;
        for (size_t i = keys.size(); i-- > 0;) {
            const int32_t id = mqKeyId(keys[i]);
            // Looked up anew for each key, as every mail sent before has shortened the vectors.
            const int32_t index = mailQueueFind(id);
            if (index < 0) continue;
            // A copy, so that the values passed to the SMTP calls do not depend on the vector
            // staying unchanged meanwhile.
            const FailedMailRec e = gQueue.entries[static_cast<size_t>(index)];
            const std::string serverKey = e.server + e.login + e.password;
            if (serverKey != lastServerKey) {
                smtpDisConnect();
                connected = smtpConnect(e.server, e.login, e.password, e.needLogin);
                lastServerKey = serverKey;
            }
            // After a failed connection the following rows with the same server key are passed
            // over without another try, and their error text stays.
            if (!connected) continue;
            const std::string failure =
                smtpSendMail(e.to, e.toName, e.from, e.bcc, e.subject, e.body, e.attachments, 0);
            mailQueueSetRowError(id, failure);
            // An empty failure text means sent. A failed mail stays queued with its new text and
            // can be resent later.
            if (failure.empty()) mailQueueRemove(id);
        }
        smtpDisConnect();
    } catch (const std::exception& ex) {
        txtDbLog(std::string("Resending mails failed: ") + ex.what(), "error");
    }
}

void mailQueueReset() {
    // Assigning a fresh queue also sets lastId back to 0, so the next mail gets the key "mail1"
    // again.
    gQueue = FailedMailQueue{};
    mqChanged();
}
