// A small local mail store and contacts folder written by the tests:
//
//   Mail/                 the Inbox
//     cur/a1:2,S          "Offer 1", two attachments (report.txt, data.bin), read
//     new/a2              "Order 2", unread, low priority
//     cur/a3:2,S          a calendar request (never offered)
//     cur/a4:2,S          "Offer 3"
//   Mail/.Archive/        empty
//   Mail/.Clients/        empty
//   Mail/.Clients.2024/   empty
//   contacts/people.vcf   Ann Smith, Bob Jones (contacts)
//   contacts/lists.vcf    Team (lead, the list Inner, Ann), Inner (two
//                         addresses), Loop (holds itself), Broken (names no
//                         list)
//
// Delivery times go up from a1 to a4, one minute apart.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>

namespace kzmtest {

class MailStoreFixture {
public:
    MailStoreFixture();  // writes the files and points the options at them
    QString root() const { return dir_.path() + "/Mail"; }
    QString contacts() const { return dir_.path() + "/contacts"; }
    QString path() const { return dir_.path(); }
    // Writes a message file into folder ("" the Inbox, else ".Name") under
    // sub/name, delivered minute minutes after the fixture's start.
    void writeMail(const QString& folder, const QString& subName, const std::string& text, int minute) const;
    // The message file names of a folder's cur/ and new/.
    QStringList files(const QString& folder) const;

private:
    QTemporaryDir dir_;
};

// A message with the subject and, when attachments is set, two attached
// files: "report.txt" and "data.bin" (or the names given).
std::string mailText(const std::string& subject, bool attachments, const std::string& name1 = "report.txt",
                     const std::string& name2 = "data.bin");

}  // namespace kzmtest
