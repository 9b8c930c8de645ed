// Reading the local mail store (a Maildir++ folder, options key
// "mail_store", see mailsend.h): its folders, the mails of a folder, one
// mail's properties, body and attachments (parsed with GMime), and the
// changes the mail import makes: moving a mail to another folder and
// removing its attachments.
//
// - Folders: the root is the Inbox; its ".A.B" subfolders form the tree
//   below it. A folder's path is its names from the top down joined by "\"
//   ("Inbox\Clients\2024"), its id its folder name relative to the root
//   ("." for the Inbox, ".Clients.2024"). The list is depth first in
//   pre-order, names in alphabetical order.
// - Mails: message files in cur/ and new/; a mail's id is the file's unique
//   name (before ":"). Listed by delivery time (the file's time), then id.
//
// Safety: ids come from stored parameters and scripts. A folder id names
// only a Maildir folder directly inside the root (no "/", "\", "..", empty
// names, control characters or links); a mail id names only a message file
// of the folder it is asked of. Anything else is not found. Message files
// that are links are never read.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One folder of the store.
struct MailFolder {
    std::string path;  // "Inbox\Clients" (stored bytes)
    std::string id;    // "." or ".Clients"
    QString dir;       // its directory
};

// One message file.
struct MailFile {
    std::string id;     // the unique name
    QString file;       // full path
    QDateTime delivered;
};

// What the mail import reads of a mail. Texts are stored bytes.
struct MailItem {
    std::string id;
    std::string subject;
    std::string fromName;   // the sender's display name (its address when it has none)
    std::string to, cc, bcc;  // the header lines as written (decoded)
    std::string recipients;     // the To, CC and BCC addresses joined by ";"
    std::string replyRecipients;  // the Reply-To addresses joined by ";"
    int64_t size = 0;           // the file's size
    QDateTime created;          // the Date header (invalid when absent)
    QDateTime received;         // the delivery time
    int importance = 1;         // 0 low, 1 normal, 2 high
    bool unread = true;         // no "S" flag
    std::vector<std::string> attachments;  // file names of the parts that carry one
    std::string body;           // the text body, CR LF line ends
};

// The Inbox (the root).
MailFolder mlInboxFolder();
// Every folder, the Inbox first, depth first in pre-order.
std::vector<MailFolder> mlStoreFolders();
// The folder of id, or none (see Safety).
std::optional<MailFolder> mlFindFolder(const std::string& id);
// The message files of folder, by delivery time then id.
std::vector<MailFile> mlFolderMails(const MailFolder& folder);
// The message file of id in folder, or none.
std::optional<MailFile> mlFindMail(const MailFolder& folder, const std::string& id);

// The mail of file when it is a mail: a parsable message that is not a
// calendar request (a text/calendar message or first part). None for
// anything else. marked: for an import, each letter of its texts that the
// database's code page lacks is marked (core/codec.h
// codecFromQStringMarked) so that a value holding one is refused; else it
// becomes "?" (a mail shown). Throws std::runtime_error (naming the
// library) when the mail library cannot be loaded.
std::optional<MailItem> mlReadMail(const MailFile& file, bool marked = false);

// The mail's tag text: "#SUBJECT" to "#ATTACHMENTS", each tag followed by
// after ("#" for the mail import, ": " for the parsers) and its value, one
// line each ending in CR LF, then "#BODY", after, CR LF and the body.
std::string mlMailTagText(const MailItem& mail, std::string_view after = "#");
// The system's general date-and-time text of t (short date, blank, time).
std::string mlDateTimeText(const QDateTime& t);

// A file name fit for a folder of ours: its last "/" or "\" part with
// control characters dropped and ".." runs removed; "attachment" when
// nothing is left.
std::string mlSafeFileName(const std::string& name);

// Writes the attachments of file into folder (each under mlSafeFileName of
// its name; an existing file or link of that name inside folder is
// replaced, nothing outside it); their paths in order. With keepExisting
// nothing is replaced: a name already in the folder (or written earlier in
// the same call) gets " (2)", " (3)", ... before its extension. Throws
// std::runtime_error on a failure.
std::vector<QString> mlSaveAttachments(const MailFile& file, const QString& folder, bool keepExisting = false);
// Rewrites the message of file without its attachments (through the
// folder's tmp/ and a rename over the file). Throws std::runtime_error.
void mlRemoveAttachments(const MailFile& file);
// Moves the message file into target's cur/ under the same name and flags.
// Throws std::runtime_error.
void mlMoveMail(const MailFile& file, const MailFolder& target);
