// Reading and changing the local mail store (see mailstore.h).
#include "mail/mailstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <stdexcept>

#include "core/codec.h"
#include "core/safewrite.h"
#include "core/datetext.h"
#include "core/sysnames.h"
#include "mail/gmimeptr.h"
#include "mail/mailsend.h"

namespace {

// Reads and changes a Maildir tree on the disk, with GMime doing the parsing. A folder comes from
// mlStoreFolders or mlFindFolder, its mails from mlFolderMails or mlFindMail, and the MailFile
// found there goes to mlReadMail, mlSaveAttachments, mlRemoveAttachments or mlMoveMail. Folder and
// mail lists are not cached: each call looks at the disk again, and a MailFile holds a path that
// is stale once the mail was moved. GMime is loaded by msParse, so the helpers that call msApi may
// run just after a message was parsed.
constexpr char kMsCrLf[] = "\r\n";

// A text of the mail as stored bytes; marked: a letter the code page lacks
// is marked (codecFromQStringMarked), else it becomes "?".
std::string msStored(const char* utf8, bool marked = false) {
    // GMime answers null for a header or name that is not there; such a value becomes "".
    if (!utf8) return {};
    const QString text = QString::fromUtf8(utf8);
    return marked ? codecFromQStringMarked(text) : codecFromQString(text);
}

// The root without its closing "/", so that "/" + name can be appended and paths compared. The
// size test leaves the root "/" itself as it is.
QString msRootDir() {
    QString root = codecToQString(mlMailStoreRoot());
    while (root.size() > 1 && root.endsWith('/')) root.chop(1);
    return root;
}

// A Maildir is known by its "cur" folder. A symbolic link is refused even when it points at a
// Maildir, and that goes for the store's root too.
bool msIsMaildir(const QString& dir) {
    const QFileInfo info(dir);
    if (!info.isDir() || info.isSymLink()) return false;
    return QFileInfo(dir + "/cur").isDir();
}

// A folder id of the form ".A.B": names not empty, no separators, no
// control characters.
bool msValidSubfolderId(const QString& id) {
    // ".Work.2024" passes. "." is too short, and ".." or ".A..B" fail because the split yields an
    // empty name. Together with the ban on separators this keeps root + "/" + id directly below
    // the root.
    if (id.size() < 2 || id[0] != '.') return false;
    for (const QString& name : id.mid(1).split('.')) {
        if (name.isEmpty()) return false;
        for (const QChar c : name)
            if (c == '/' || c == '\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    }
    return true;
}

// Builds the record from the id alone and does not look at the disk; callers that need an existing
// folder test it first. ".Work.2024" gets the path "Inbox\Work\2024", and "." is the root, shown
// as "Inbox".
MailFolder msFolderOf(const QString& root, const QString& id) {
    MailFolder f;
    f.id = codecFromQString(id);
    f.dir = id == "." ? root : root + "/" + id;
    std::string path = "Inbox";
    if (id != ".")
        for (const QString& name : id.mid(1).split('.')) path += "\\" + codecFromQString(name);
    f.path = path;
    return f;
}

// The unique name of a message file name (before ":").
QString msUniqueOf(const QString& fileName) {
    // "17.M5P7Q1.host:2,S" gives "17.M5P7Q1.host". This part serves as the mail's id, because it
    // stays the same when the flags behind the colon change.
    const qsizetype colon = fileName.indexOf(':');
    return colon < 0 ? fileName : fileName.left(colon);
}

// The message bytes of a file; throws when unreadable.
QByteArray msReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("The mail " + glPathText(path) + " cannot be read.");
    return file.readAll();
}

// GMime's routines once msParse loaded the library: every other use of it
// here follows a message parsed.
const MlGMimeApi& msApi() {
    // Dereferences without a test, so msParse must have succeeded in loading the library before.
    return *mlGMime();
}

// The message parsed by GMime; null when the bytes are not one. Throws when
// the library cannot be loaded.
MlGPtr<GMimeMessage> msParse(const QByteArray& bytes) {
    std::string why;
    if (!mlGMime(&why)) throw std::runtime_error(why);
    const MlGMimeApi& api = msApi();
    MlGPtr<GMimeStream> stream(api.g_mime_stream_mem_new_with_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size())));
    MlGPtr<GMimeParser> parser(api.g_mime_parser_new_with_stream(stream.get()));
    // The stream and the parser are released on return; the caller owns the message, and parts
    // taken from it live no longer than it does.
    return MlGPtr<GMimeMessage>(api.g_mime_parser_construct_message(parser.get(), nullptr));
}

bool msIsType(GMimeObject* object, const char* type, const char* subtype) {
    const MlGMimeApi& api = msApi();
    // Accepting null here lets callers pass a missing top part without a test of their own.
    if (!object) return false;
    GMimeContentType* ct = api.g_mime_object_get_content_type(object);
    return ct && api.g_mime_content_type_is_type(ct, type, subtype);
}

// Tells calendar items from mails, so that mlReadMail can leave them out. Of a multipart just the
// first part is looked at: a mail with text first and a calendar part later still counts as a
// mail.
bool msIsCalendar(GMimeMessage* message) {
    const MlGMimeApi& api = msApi();
    GMimeObject* top = api.g_mime_message_get_mime_part(message);
    if (msIsType(top, "text", "calendar")) return true;
    if (top && mlIsA(api, top, api.g_mime_multipart_get_type) &&
        api.g_mime_multipart_get_count(mlAs<GMimeMultipart>(top)) > 0)
        return msIsType(api.g_mime_multipart_get_part(mlAs<GMimeMultipart>(top), 0), "text",
                        "calendar");
    return false;
}

// The addresses of a list (groups opened), joined by ";".
void msAddAddresses(InternetAddressList* list, std::string& out, bool marked) {
    // Appends to out, so several lists can be gathered in one string. To with A and a group of B
    // and C, then Cc with D, gives "A;B;C;D". Display names are left out and duplicates stay.
    const MlGMimeApi& api = msApi();
    if (!list) return;
    const int n = api.internet_address_list_length(list);
    for (int i = 0; i < n; ++i) {
        InternetAddress* address = api.internet_address_list_get_address(list, i);
        if (mlIsA(api, address, api.internet_address_group_get_type)) {
            msAddAddresses(
                api.internet_address_group_get_members(mlAs<InternetAddressGroup>(address)), out,
                marked);
        } else if (mlIsA(api, address, api.internet_address_mailbox_get_type)) {
            const char* addr =
                api.internet_address_mailbox_get_addr(mlAs<InternetAddressMailbox>(address));
            // A mailbox without an address is skipped before the separator is added, so no empty
            // place between two ";" arises.
            if (!addr || !*addr) continue;
            if (!out.empty()) out += ';';
            out += msStored(addr, marked);
        }
    }
}

// A header line as written, decoded and unfolded.
std::string msHeader(GMimeMessage* message, const char* name, bool marked) {
    const MlGMimeApi& api = msApi();
    std::string value =
        msStored(api.g_mime_object_get_header(mlAs<GMimeObject>(message), name), marked);
    std::string out;
    // Dropping CR and LF joins a folded header, and the blank or tab that begins the continuation
    // stays as the gap: "A," CR LF tab "B" becomes "A, B". The value therefore fits on one line of
    // mlMailTagText.
    for (char c : value)
        if (c != '\r' && c != '\n') out += c == '\t' ? ' ' : c;
    return out;
}

// Gives 2 for high, 1 for normal and 0 for low. A known word in Importance decides; with none, or
// an unknown word, X-Priority is asked.
int msImportance(GMimeMessage* message) {
    const MlGMimeApi& api = msApi();
    QString importance =
        QString::fromUtf8(api.g_mime_object_get_header(mlAs<GMimeObject>(message), "Importance"))
            .trimmed()
            .toLower();
    if (importance == "high") return 2;
    if (importance == "low") return 0;
    if (importance == "normal") return 1;
    const QString priority =
        QString::fromUtf8(api.g_mime_object_get_header(mlAs<GMimeObject>(message), "X-Priority"))
            .trimmed();
    if (!priority.isEmpty()) {
        // The first character is enough, as the number may be followed by a word: "1 (Highest)"
        // gives 2, "5" gives 0, and "3" falls through to 1.
        const QChar digit = priority[0];
        if (digit == '1' || digit == '2') return 2;
        if (digit == '4' || digit == '5') return 0;
    }
    return 1;
}

// What msWalk found in one message. The pointers are borrowed from the message, so they must not
// be used after it is released. plain is the first text/plain part without a file name, anyText
// the first such text part of whatever subtype; both may be the same part.
struct Walk {
    std::vector<GMimePart*> attachments;
    GMimeTextPart* plain = nullptr;
    GMimeTextPart* anyText = nullptr;
};

// Has the signature GMime's foreach asks for, with the Walk handed through data. The parent is not
// used, which is why msWalk can pass null for it.
void msWalkCallback(GMimeObject*, GMimeObject* part, gpointer data) {
    const MlGMimeApi& api = msApi();
    Walk& walk = *static_cast<Walk*>(data);
    if (!mlIsA(api, part, api.g_mime_part_get_type)) return;
    // The file name alone makes a part an attachment, whatever its type: a text part with a name
    // is listed here and does not become the body. msStripAttachments goes by the same test, so
    // the two must change together.
    if (api.g_mime_part_get_filename(mlAs<GMimePart>(part))) {
        walk.attachments.push_back(mlAs<GMimePart>(part));
        return;
    }
    if (mlIsA(api, part, api.g_mime_text_part_get_type)) {
        if (!walk.plain && msIsType(part, "text", "plain")) walk.plain = mlAs<GMimeTextPart>(part);
        if (!walk.anyText) walk.anyText = mlAs<GMimeTextPart>(part);
    }
}

Walk msWalk(GMimeMessage* message) {
    const MlGMimeApi& api = msApi();
    Walk walk;
    GMimeObject* top = api.g_mime_message_get_mime_part(message);
    if (!top) return walk;
    // foreach also descends into nested multiparts. A mail of a single part has nothing to walk
    // through, so the callback is called for that part directly.
    if (mlIsA(api, top, api.g_mime_multipart_get_type))
        api.g_mime_multipart_foreach(mlAs<GMimeMultipart>(top), msWalkCallback, &walk);
    else
        msWalkCallback(nullptr, top, &walk);
    return walk;
}

// Brings line ends to CR LF: each CR is dropped and each LF written as CR LF, so "a" LF "b" and
// "a" CR LF "b" come out alike and no CR is doubled.
std::string msCrLf(const std::string& text) {
    std::string out;
    // The extra 1/32 is room for the added CRs and merely saves reallocations; the string still
    // grows when a text has many short lines.
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') out += kMsCrLf;
        else out += text[i];
    }
    return out;
}

// Writes bytes as the whole file at path (core/safewrite.h): the mail that
// was there stays as it was when the new text cannot be written.
void msWriteWhole(const QString& path, const QByteArray& bytes) {
    std::string failure;
    if (!suWriteFileWhole(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), "Mail store",
                          true, &failure))
        throw std::runtime_error(failure);
}

// Removes the parts that carry a file name from a multipart, depth first.
void msStripAttachments(GMimeMultipart* multipart) {
    const MlGMimeApi& api = msApi();
    // Goes from the last part to the first, because a removal moves the later parts down by one.
    // Forwards, the part after a removed one would be skipped.
    for (int i = api.g_mime_multipart_get_count(multipart) - 1; i >= 0; --i) {
        GMimeObject* part = api.g_mime_multipart_get_part(multipart, i);
        if (mlIsA(api, part, api.g_mime_multipart_get_type)) {
            // The nested multipart itself stays, even when it has no parts left.
            msStripAttachments(mlAs<GMimeMultipart>(part));
        } else if (mlIsA(api, part, api.g_mime_part_get_type) &&
                   api.g_mime_part_get_filename(mlAs<GMimePart>(part))) {
            // remove_at hands the part over to the caller; the smart pointer releases it at the
            // end of the block.
            MlGPtr<GMimeObject> removed(api.g_mime_multipart_remove_at(multipart, i));
        }
    }
}

}  // namespace

// Does not check that the root exists; mlStoreFolders and mlFindFolder do so before they call it.
MailFolder mlInboxFolder() { return msFolderOf(msRootDir(), QStringLiteral(".")); }

std::vector<MailFolder> mlStoreFolders() {
    const QString root = msRootDir();
    std::vector<MailFolder> folders;
    // A root without "cur" gives an empty list, not even the inbox.
    if (!msIsMaildir(root)) return folders;
    folders.push_back(mlInboxFolder());
    const QDir dir(root);
    std::vector<QStringList> names;
    // Hidden is needed because the names of Maildir subfolders begin with a dot. The root's own
    // "cur", "new" and "tmp" are listed as well and drop out in the id check.
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!msValidSubfolderId(entry) || !msIsMaildir(root + "/" + entry)) continue;
        // Kept as a list of names for the sort. Comparing whole ids would put ".A-B" between ".A"
        // and ".A.C", since "-" sorts before ".".
        names.push_back(entry.mid(1).split('.'));
    }
    // Comparing the names level by level puts a folder before its
    // subfolders: depth first in pre-order.
    std::sort(names.begin(), names.end(), [](const QStringList& a, const QStringList& b) {
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            const int c = a[i].compare(b[i], Qt::CaseInsensitive);
            if (c != 0) return c < 0;
            // Names that differ in case alone still get a fixed order at this level, so that the
            // subfolders of "Work" and "work" do not mix.
            const int exact = a[i].compare(b[i]);
            if (exact != 0) return exact < 0;
        }
        // With equal names so far the shorter list is the parent: "Work" comes before "Work" /
        // "2024".
        return a.size() < b.size();
    });
    for (const QStringList& parts : names) folders.push_back(msFolderOf(root, "." + parts.join('.')));
    return folders;
}

// Checks the form of the id before a path is built from it, then that the folder is there. nullopt
// covers a malformed id as well as a missing folder.
std::optional<MailFolder> mlFindFolder(const std::string& id) {
    const QString root = msRootDir();
    const QString qid = codecToQString(id);
    if (qid == ".") {
        if (!msIsMaildir(root)) return std::nullopt;
        return mlInboxFolder();
    }
    if (!msValidSubfolderId(qid)) return std::nullopt;
    const QString dir = root + "/" + qid;
    if (!msIsMaildir(dir)) return std::nullopt;
    // The folder must lie directly inside the root, also after links are
    // followed.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty() || QFileInfo(QFileInfo(dir).canonicalFilePath()).path() != canonicalRoot)
        return std::nullopt;
    return msFolderOf(root, qid);
}

// Lists the mails of both "cur" and "new", since a mail not yet taken over by a mail program still
// lies in "new". The contents are not opened here.
std::vector<MailFile> mlFolderMails(const MailFolder& folder) {
    std::vector<MailFile> mails;
    for (const char* sub : {"cur", "new"}) {
        const QDir dir(folder.dir + "/" + sub);
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
            // Dot files are left out because a mail being written has such a temporary name until
            // it is whole.
            if (info.isSymLink() || info.fileName().startsWith('.')) continue;
            // The file's modification time serves as the time of delivery, which mlReadMail later
            // passes on as received.
            mails.push_back({codecFromQString(msUniqueOf(info.fileName())), info.absoluteFilePath(), info.lastModified()});
        }
    }
    // Oldest first. Mails of the same time are ordered by id, so the result does not depend on the
    // order of the directory.
    std::sort(mails.begin(), mails.end(), [](const MailFile& a, const MailFile& b) {
        if (a.delivered != b.delivered) return a.delivered < b.delivered;
        return a.id < b.id;
    });
    return mails;
}

// Lists the whole folder for each call and compares the ids, so a mail is found again after its
// flags changed. An id with a path separator cannot be a file name and is refused at once.
std::optional<MailFile> mlFindMail(const MailFolder& folder, const std::string& id) {
    if (id.empty() || id.find_first_of("/\\") != std::string::npos) return std::nullopt;
    for (MailFile& mail : mlFolderMails(folder))
        if (mail.id == id) return mail;
    return std::nullopt;
}

// Gives nullopt for a link, a file that cannot be opened, bytes GMime does not accept and a
// calendar item, so a caller can simply pass over it. A GMime library that cannot be loaded throws
// instead, from msParse.
std::optional<MailItem> mlReadMail(const MailFile& file, bool marked) {
    const QFileInfo info(file.file);
    if (info.isSymLink()) return std::nullopt;
    QFile f(file.file);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = f.readAll();
    MlGPtr<GMimeMessage> message = msParse(bytes);
    if (!message || msIsCalendar(message.get())) return std::nullopt;
    const MlGMimeApi& api = msApi();
    GMimeMessage* m = message.get();

    MailItem item;
    item.id = file.id;
    item.subject = msStored(api.g_mime_message_get_subject(m), marked);
    if (InternetAddressList* from = api.g_mime_message_get_from(m);
        from && api.internet_address_list_length(from) > 0) {
        // With several senders the first one counts. Its address stands in when it has no display
        // name.
        InternetAddress* first = api.internet_address_list_get_address(from, 0);
        item.fromName = msStored(api.internet_address_get_name(first), marked);
        if (item.fromName.empty() && mlIsA(api, first, api.internet_address_mailbox_get_type))
            item.fromName = msStored(
                api.internet_address_mailbox_get_addr(mlAs<InternetAddressMailbox>(first)), marked);
    }
    // These three keep the header text with the display names, while recipients and
    // replyRecipients below hold bare addresses.
    item.to = msHeader(m, "To", marked);
    item.cc = msHeader(m, "Cc", marked);
    item.bcc = msHeader(m, "Bcc", marked);
    // The order of the types is the order in the joined text: To, then Cc, then Bcc.
    for (GMimeAddressType type : {GMIME_ADDRESS_TYPE_TO, GMIME_ADDRESS_TYPE_CC, GMIME_ADDRESS_TYPE_BCC})
        msAddAddresses(api.g_mime_message_get_addresses(m, type), item.recipients, marked);
    msAddAddresses(api.g_mime_message_get_addresses(m, GMIME_ADDRESS_TYPE_REPLY_TO),
                   item.replyRecipients, marked);
    item.size = info.size();
    // GMime gives null when the mail has no date; created then keeps its default value.
    if (GDateTime* date = api.g_mime_message_get_date(m))
        item.created = QDateTime::fromSecsSinceEpoch(api.g_date_time_to_unix(date)).toLocalTime();
    item.received = file.delivered;
    item.importance = msImportance(m);
    const QString name = info.fileName();
    const qsizetype flags = name.indexOf(":2,");
    // Skips the three characters ":2," and looks for S, the flag for seen: a name ending in
    // ":2,RS" is read, one ending in ":2,R" is unread. A name without flags, as in "new", counts
    // as unread.
    item.unread = flags < 0 || !name.mid(flags + 3).contains('S');
    const Walk walk = msWalk(m);
    for (GMimePart* part : walk.attachments)
        item.attachments.push_back(msStored(api.g_mime_part_get_filename(part), marked));
    // Plain text is preferred. Without it the first text part of another subtype is taken with its
    // markup, and without any text part the body stays empty.
    if (GMimeTextPart* text = walk.plain ? walk.plain : walk.anyText) {
        char* utf8 = api.g_mime_text_part_get_text(text);
        item.body = msCrLf(msStored(utf8, marked));
        // The text was allocated for the caller and must be given back with the library's own
        // g_free, after msStored has copied it.
        api.g_free(utf8);
    }
    return item;
}

std::string mlDateTimeText(const QDateTime& t) {
    // An invalid time, such as that of a mail without a date, gives an empty text and not a
    // made-up date.
    if (!t.isValid()) return {};
    const QTime time = t.time();
    return glShortDateText(t.date()) + " " + ieTimeText(time.hour(), time.minute(), time.second());
}

// Writes one "#TAG" line per field, with after between tag and value: with "=" the first line
// reads "#SUBJECT=Hello". Empty values keep their line, so the order of the lines is fixed.
std::string mlMailTagText(const MailItem& mail, std::string_view after) {
    std::string text;
    const auto line = [&text, after](const char* tag, const std::string& value) {
        text += '#';
        text += tag;
        text += after;
        text += value;
        text += kMsCrLf;
    };
    line("SUBJECT", mail.subject);
    line("FROM_NAME", mail.fromName);
    line("TO", mail.to);
    line("BCC", mail.bcc);
    line("CC", mail.cc);
    line("SIZE", std::to_string(mail.size));
    line("CREATION_TIME", mlDateTimeText(mail.created));
    line("ENTRY_ID", mail.id);
    line("IMPORTANCE", std::to_string(mail.importance));
    line("RECEIVED_TIME", mlDateTimeText(mail.received));
    // The store always knows the recipients; both lines are written.
    line("RECIPIENTS", mail.recipients);
    line("REPLY_RECIPIENTS", mail.replyRecipients);
    line("UNREAD", mail.unread ? "True" : "False");
    line("ATTACHMENTS", std::to_string(mail.attachments.size()));
    // The body comes last and gets no closing line break, because it can run over many lines, some
    // of which may begin with "#" themselves.
    text += "#BODY";
    text += after;
    text += kMsCrLf;
    text += mail.body;
    return text;
}

// Makes a plain file name from the name a mail gives its attachment. Both kinds of slash end a
// path, so "dir\sub/a.txt" becomes "a.txt". The result is not empty, whatever comes in.
std::string mlSafeFileName(const std::string& name) {
    std::string base = name;
    const size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    std::string clean;
    // The unsigned type matters: bytes from 0x80 up, letters in the code page, would be negative
    // as signed chars and fail the first comparison.
    for (unsigned char c : base)
        if (c >= 0x20 && c != 0x7f) clean += static_cast<char>(c);
    // Repeats until no pair of dots is left: "a...b" becomes "a.b", and "...." becomes empty and
    // so ends as "attachment".
    for (size_t pos; (pos = clean.find("..")) != std::string::npos;) clean.erase(pos, 2);
    // Blanks and dots alone name nothing.
    if (clean.find_first_not_of(" .") == std::string::npos) return "attachment";
    return clean;
}

namespace {

// target, or when keepExisting and something of that name is there, the
// first free "name (n).ext" beside it.
QString msFreeName(const QString& target, bool keepExisting) {
    // exists follows links and is false for one whose target is gone, so a link is tested for on
    // its own.
    const auto taken = [](const QString& path) { return QFileInfo(path).isSymLink() || QFileInfo::exists(path); };
    if (!keepExisting || !taken(target)) return target;
    const QFileInfo info(target);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf('.');
    // A dot at position 0 begins no extension: ".profile" becomes ".profile (2)", while "a.tar.gz"
    // becomes "a.tar (2).gz".
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    // Counting starts at 2, as the existing file is the first: "report.pdf" is followed by "report
    // (2).pdf", then "report (3).pdf".
    for (int n = 2;; ++n) {
        const QString candidate = info.path() + "/" + stem + QStringLiteral(" (%1)").arg(n) + ext;
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace

// Writes the attachments in the order of the mail and returns their paths in that order. The first
// one that fails ends the work with an exception, and files written before it stay. With
// keepExisting, two attachments of the same name both survive, since the first is already on the
// disk when the name of the second is chosen.
std::vector<QString> mlSaveAttachments(const MailFile& file, const QString& folder, bool keepExisting) {
    MlGPtr<GMimeMessage> message = msParse(msReadFile(file.file));
    if (!message) throw std::runtime_error("The mail " + file.id + " cannot be read.");
    const MlGMimeApi& api = msApi();
    std::vector<QString> paths;
    QDir().mkpath(folder);
    for (GMimePart* part : msWalk(message.get()).attachments) {
        const QString target = msFreeName(
            folder + "/" +
                codecToQString(mlSafeFileName(msStored(api.g_mime_part_get_filename(part)))),
            keepExisting);
        // A file or link of that name in the folder is replaced whole (the
        // link itself, never its target); one that cannot be written leaves
        // it as it was.
        MlGPtr<GMimeStream> out(api.g_mime_stream_mem_new());
        // Writes the decoded data, so base64 or quoted-printable is undone here. A part without
        // content gives an empty file.
        if (GMimeDataWrapper* content = api.g_mime_part_get_content(part))
            api.g_mime_data_wrapper_write_to_stream(content, out.get());
        GByteArray* bytes = api.g_mime_stream_mem_get_byte_array(mlAs<GMimeStreamMem>(out.get()));
        const size_t n = bytes ? static_cast<size_t>(bytes->len) : 0;
        std::string failure;
        // The byte array belongs to the stream out, which therefore has to live until the file is
        // written. For no bytes the view points at "", as the data pointer may be null.
        if (!suWriteFileWhole(target, std::string_view(n > 0 ? reinterpret_cast<const char*>(bytes->data) : "", n),
                              "Save attachments", true, &failure))
            throw std::runtime_error(failure);
        paths.push_back(target);
    }
    return paths;
}

// Rewrites the mail under its old file name, so its id and flags stay. The attachments are gone
// afterwards; a caller that wants them must run mlSaveAttachments first.
void mlRemoveAttachments(const MailFile& file) {
    MlGPtr<GMimeMessage> message = msParse(msReadFile(file.file));
    if (!message) throw std::runtime_error("The mail " + file.id + " cannot be read.");
    const MlGMimeApi& api = msApi();
    GMimeObject* top = api.g_mime_message_get_mime_part(message.get());
    if (top && mlIsA(api, top, api.g_mime_multipart_get_type)) {
        msStripAttachments(mlAs<GMimeMultipart>(top));
    } else if (top && mlIsA(api, top, api.g_mime_part_get_type) &&
               api.g_mime_part_get_filename(mlAs<GMimePart>(top))) {
        // The whole message was the attachment: an empty text stays.
        MlGPtr<GMimeTextPart> empty(api.g_mime_text_part_new_with_subtype("plain"));
        api.g_mime_text_part_set_text(empty.get(), "");
        api.g_mime_message_set_mime_part(message.get(), mlAs<GMimeObject>(empty.get()));
    }
    MlGPtr<GMimeStream> out(api.g_mime_stream_mem_new());
    api.g_mime_object_write_to_stream(mlAs<GMimeObject>(message.get()), nullptr, out.get());
    GByteArray* bytes = api.g_mime_stream_mem_get_byte_array(mlAs<GMimeStreamMem>(out.get()));
    // Copies the bytes out of the stream's own array, which goes away with the stream.
    const QByteArray written(reinterpret_cast<const char*>(bytes->data), static_cast<qsizetype>(bytes->len));
    msWriteWhole(file.file, written);
}

// Moves by renaming, with the unique name and flags kept, so mlFindMail finds the mail in the
// target under the same id. The path in file is stale afterwards.
void mlMoveMail(const MailFile& file, const MailFolder& target) {
    QString name = QFileInfo(file.file).fileName();
    // A mail from "new" has no flag part yet, while names in "cur" carry one. The empty flag list
    // leaves it unread for mlReadMail.
    if (!name.contains(':')) name += ":2,";
    const QString to = target.dir + "/cur/" + name;
    // A mail already in its place is left alone; without this the rename would fail on its own
    // name. One in "new" of the same folder does move to "cur".
    if (QFileInfo(file.file).absoluteFilePath() == QFileInfo(to).absoluteFilePath()) return;
    // QFile::rename does not overwrite, so a mail of the same name in the target stays and the
    // move throws.
    if (!QFile::rename(file.file, to))
        throw std::runtime_error("The mail " + file.id + " cannot be moved to " + target.path + ".");
}
