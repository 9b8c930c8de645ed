// The failed-mail queue: mails whose sending failed on the SMTP route wait
// here, with the server data they were tried with, for a later resend from
// the network window's Mails tab or the "special" action "mapi_resend".
//
// One row per queued mail (key "mail" + id, ids from 1 and never reused in a
// run); the row's error column is rewritten by every resend while the
// entry keeps the text of the attempt that queued it. The queue lives for
// the run only: passwords stay in memory and are never shown or logged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct FailedMailRec {
    int32_t id = 0;
    std::string server, login, password;
    std::string body, subject, from, to, toName, bcc;
    bool needLogin = false;
    std::vector<std::string> attachments;
    std::string error;
};

// One row of the Mails tab for an entry.
struct MailQueueRow {
    std::string key;    // "mail" + id
    std::string added;  // date and time of adding
    std::string errorColumn;
};

struct FailedMailQueue {
    std::vector<FailedMailRec> entries;  // in the order added
    std::vector<MailQueueRow> rows;      // rows[i] belongs to entries[i]
    int32_t lastId = 0;
    bool busy = false;  // a resend runs
};
const FailedMailQueue& mailQueue();

// Queues a failed mail and shows its row.
void mailQueueAdd(const std::string& server, const std::string& login, const std::string& password,
                  const std::string& body, const std::string& subject, const std::string& from, const std::string& to,
                  const std::string& toName, const std::string& bcc, bool needLogin,
                  const std::vector<std::string>& attachments, const std::string& error);
// The index of the entry with id, -1 when none.
int32_t mailQueueFind(int32_t id);
// Drops the entry with id and its row; nothing when none.
void mailQueueRemove(int32_t id);
// Rewrites the error column of the row of id (tests and the resend).
void mailQueueSetRowError(int32_t id, const std::string& text);

// The six column texts of a row: server, added, to, subject, attachment
// count, error column.
std::vector<std::string> mailQueueColumns(size_t index);

// The remove button: drops the mails of keys, from the last row up; while a
// resend runs it beeps and drops nothing.
void RemoveMails(const std::vector<std::string>& selectedKeys);
// Sends mails again, rows from the last to the first: a row is resent when
// its key is among selectedKeys, or when all is true and its error column
// is not empty. One connection per run of rows of the same server key
// (server, login and password), a new one at each change. A success drops
// the entry and its row; a failure writes its text into the row. While a
// resend runs a second one beeps and does nothing.
void ResendEmails(bool all, const std::vector<std::string>& selectedKeys = {});

// What the queue tells the outside: the beep, and each change of the rows
// and of the busy flag (the window registers them through netmails.h).
struct MailQueueHooks {
    std::function<void()> beep;
};
MailQueueHooks& mailQueueHooks();

// Empties the queue and restarts the ids (the program's start, tests).
void mailQueueReset();
