// The test mail store (see storefix.h).
#include "storefix.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "core/partext.h"
#include "dialogs/options.h"

namespace kzmtest {

namespace {

// Local time, since no time zone is given. writeMail adds its minute count to this, so message
// times stay fixed from run to run.
const QDateTime kStart = QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0));

// Creates the parent folders first, because QFile does not make them. An existing file at path is
// replaced.
void writeFile(const QString& path, const std::string& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text.data(), static_cast<qint64>(text.size()));
}

const char kCalendar[] =
    "From: Boss <boss@x.org>\r\nTo: me@x.org\r\nSubject: Meeting\r\nMIME-Version: 1.0\r\n"
    "Content-Type: text/calendar; method=REQUEST\r\n\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";

// The two cards differ on purpose: version 4.0 with a UID, then 3.0 with a grouped EMAIL and a
// folded name. Unfolding drops the line break and one space, so the second space remains and the
// name reads "Bob Jones".
const char kPeople[] =
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann Smith\r\nUID:urn:uuid:ann\r\nEMAIL:ann@x.org\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\n  Jones\r\nitem1.EMAIL;TYPE=work:bob@y.org\r\nEND:VCARD\r\n";

// Members are given by mailto address or by UID. Team names "urn:uuid:inner" while Inner's own UID
// is plain "inner", and its "urn:uuid:ann" is a card in kPeople. "Nobody" matches no UID in either
// text.
const char kLists[] =
    "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Team\nUID:urn:uuid:team\nMEMBER:mailto:lead@x.org\n"
    "MEMBER:urn:uuid:inner\nMEMBER:urn:uuid:ann\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Inner\nUID:inner\nMEMBER:mailto:i1@x.org\nMEMBER:mailto:i2@x.org\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Loop\nUID:urn:uuid:loop\nMEMBER:mailto:l@x.org\nMEMBER:urn:uuid:loop\n"
    "END:VCARD\n"
    "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Broken\nMEMBER:mailto:b@x.org\nMEMBER:Nobody\nEND:VCARD\n";

}  // namespace

std::string mailText(const std::string& subject, bool attachments, const std::string& name1,
                     const std::string& name2) {
    std::string head =
        "From: Ann Smith <ann@x.org>\r\nTo: Bob <bob@y.org>, carl@y.org\r\nCc: dora@z.org\r\n"
        "Reply-To: sales@x.org\r\nSubject: " +
        subject + "\r\nDate: Mon, 01 Jan 2024 10:00:00 +0000\r\nMIME-Version: 1.0\r\n";
    // The plain form ignores name1 and name2.
    if (!attachments) return head + "Content-Type: text/plain; charset=utf-8\r\n\r\nHello\r\nthere\r\n";
    // The attachment form also carries high importance. Both names go between the quotes as given,
    // without escaping.
    return head + "Importance: high\r\nContent-Type: multipart/mixed; boundary=\"BB\"\r\n\r\n--BB\r\n"
                  "Content-Type: text/plain; charset=utf-8\r\n\r\nHello\r\nthere\r\n--BB\r\n"
                  "Content-Type: text/plain\r\nContent-Disposition: attachment; filename=\"" +
           name1 +
           "\"\r\n\r\nREPORT\r\n--BB\r\nContent-Type: application/octet-stream\r\n"
           "Content-Disposition: attachment; filename=\"" +
           name2 + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\nQUJD\r\n--BB--\r\n";
}

MailStoreFixture::MailStoreFixture() {
    // The dotted folders are siblings directly under Mail, so .Clients.2024 does not lie inside
    // .Clients.
    for (const QString& folder : {QString(), QStringLiteral(".Archive"), QStringLiteral(".Clients"),
                                  QStringLiteral(".Clients.2024")})
        for (const char* sub : {"cur", "new", "tmp"}) QDir().mkpath(root() + "/" + folder + "/" + sub);
    writeMail("", "cur/a1:2,S", mailText("Offer 1", true), 1);
    std::string order = mailText("Order 2", false);
    // The extra header goes in just before MIME-Version, which keeps it inside the header block.
    // insert throws if mailText stops writing that name.
    order.insert(order.find("MIME-Version"), "X-Priority: 5\r\n");
    writeMail("", "new/a2", order, 2);
    writeMail("", "cur/a3:2,S", kCalendar, 3);
    writeMail("", "cur/a4:2,S", mailText("Offer 3", false), 4);
    writeFile(contacts() + "/people.vcf", kPeople);
    writeFile(contacts() + "/lists.vcf", kLists);
    ParSet(OptionsText, "mail_store", root().toStdString());
    ParSet(OptionsText, "mail_contacts", contacts().toStdString());
}

void MailStoreFixture::writeMail(const QString& folder, const QString& subName, const std::string& text,
                                 int minute) const {
    const QString path = root() + "/" + folder + (folder.isEmpty() ? "" : "/") + subName;
    writeFile(path, text);
    // The time is set through a second open, after writeFile has closed the file, so no later
    // write can change it. ReadWrite keeps the content, where WriteOnly alone would empty it.
    // Minute 3 gives 09:03.
    QFile f(path);
    if (f.open(QIODevice::ReadWrite)) f.setFileTime(kStart.addSecs(60 * minute), QFileDevice::FileModificationTime);
}

QStringList MailStoreFixture::files(const QString& folder) const {
    QStringList out;
    const QString base = root() + (folder.isEmpty() ? "" : "/" + folder);
    for (const char* sub : {"cur", "new"})
        for (const QString& name : QDir(base + "/" + sub).entryList(QDir::Files)) out << name;
    // Sorting mixes the two subfolders: the Inbox starts as a1:2,S, a2, a3:2,S, a4:2,S, although
    // a2 was read last.
    out.sort();
    return out;
}

}  // namespace kzmtest
