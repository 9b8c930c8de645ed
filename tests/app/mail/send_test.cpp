// Mail sending over its three routes against real components: the aiosmtpd
// server over STARTTLS with a login, a fake system mail program and the
// local Maildir store. The route table, blind copies, attachments, each
// failure with its text and its queue entry, the login refused without TLS,
// and the log free of the password.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <iostream>

#include "core/codec.h"
#include "core/keptfolders.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/options.h"
#include "fake_services.h"
#include "mail/mailmsg.h"
#include "mail/mailqueue.h"
#include "mail/mailsend.h"
#include "mail/smtp.h"
#include "smtpfix.h"
#include "testpaths.h"

namespace kzmtest {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// Mail settings holding the pairs.
std::string settingsOf(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::string s;
    for (const auto& [name, value] : pairs) ParSet(s, name, value);
    return s;
}

class MailSendTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(englishTexts()), false);
        ASSERT_TRUE(loaded);
        OptionsText.clear();
        ParSet(OptionsText, "ssl_ca_file", smtpTestCertificate().toStdString());
        ParSet(OptionsText, "mail_program", program_.path());
        ParSet(OptionsText, "mail_store", store_.path().toStdString() + "/Mail");
        smtpTimeouts() = SmtpTimeouts{5, 20};
        mailQueueReset();
        smtpReset();
        mailSendReset();
        box_.answerAllWithDefault();
    }
    void TearDown() override {
        // Whatever happened, no log line holds the password or its encoded
        // forms (the AUTH PLAIN and LOGIN exchanges).
        const std::string plain = std::string("\0", 1) + kSmtpUser + std::string("\0", 1) + kSmtpPassword;
        const std::string forms[] = {kSmtpPassword, QByteArray(kSmtpPassword).toBase64().toStdString(),
                                     QByteArray::fromStdString(plain).toBase64().toStdString()};
        for (const auto& line : log_.lines())
            for (const std::string& f : forms) EXPECT_FALSE(contains(line.text, f)) << line.text;
        if (HasFailure())
            for (const auto& line : log_.lines()) std::cerr << line.category << ": " << line.text << "\n";
        smtpReset();
        mailQueueReset();
        OptionsText.clear();
        smtpTimeouts() = SmtpTimeouts{};
    }
    static OutgoingMail mail(const std::string& to = "kim@example.com") {
        OutgoingMail m;
        m.to = to;
        m.toName = "Kim";
        m.subject = "Invoice 7";
        m.body = "Dear Kim,\r\nyour invoice.\r\n";
        m.from = "office@example.com";
        return m;
    }
    bool connect(SmtpTestServer& server, const std::string& password = kSmtpPassword) {
        return smtpConnect(server.address(), kSmtpUser, password, true);
    }
    std::string storeRoot() const { return store_.path().toStdString() + "/Mail"; }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = store_.path() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    QTemporaryDir store_;
    FakeMailProgram program_;
    FakeDbLog log_;
    FakeMessageBox box_;
};

TEST_F(MailSendTest, EachRouteAndSavedCopyReachesItsPlace) {
    SmtpTestServer server;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(connect(server));
    struct Case {
        const char* via;  // nullptr: no mail_send_via key
        const char* save;
        size_t smtp, program, drafts, sent;
    } cases[] = {
        {nullptr, "0", 0, 1, 0, 0},  // settings without a route: the mail program
        {"0", "1", 0, 1, 1, 0},      // sent and a copy saved
        {"1", "0", 0, 1, 0, 1},      // the store's send: the program and a Sent copy
        {"1", "2", 0, 0, 1, 0},      // any non-zero value only saves
        {"2", "0", 1, 0, 0, 0},
        {"2", "1", 1, 0, 1, 0},
        {"3", "1", 0, 0, 1, 0},  // no route: only saved
        {"3", "0", 0, 0, 0, 0},  // nothing at all
    };
    size_t smtp = 0, program = 0, drafts = 0, sent = 0;
    for (const Case& c : cases) {
        const std::string row = std::string(c.via ? c.via : "-") + "/" + c.save;
        std::string settings;
        if (c.via) ParSet(settings, "mail_send_via", c.via);
        ParSet(settings, "mail_save_outlook", c.save);
        MailSend(settings, mail());
        smtp += c.smtp;
        program += c.program;
        drafts += c.drafts;
        sent += c.sent;
        EXPECT_EQ(server.received().size(), smtp) << row;
        EXPECT_EQ(program_.messages().size(), program) << row;
        EXPECT_EQ(maildirMails(storeRoot(), "Drafts").size(), drafts) << row;
        EXPECT_EQ(maildirMails(storeRoot(), "Sent").size(), sent) << row;
        MailEnd(settings);
        ASSERT_TRUE(connect(server));
    }
    // Each mailing that saved a copy said so at its end; nothing else did.
    ASSERT_EQ(box_.messages().size(), drafts);
    for (const auto& box : box_.messages()) EXPECT_EQ(box.text.rfind("Saved to Drafts: 1 mail.\r\n", 0), 0u) << box.text;
    EXPECT_TRUE(mailQueue().entries.empty());
    // The program is started with -t -i and gets the message on its input.
    const std::string first = program_.messages().front();
    EXPECT_EQ(first.substr(0, first.find('\n')), "-t -i");
    EXPECT_TRUE(contains(first, "Subject: Invoice 7"));
    EXPECT_TRUE(contains(first, "To: Kim <kim@example.com>"));
    // A draft keeps its blind copies; what goes out never shows them.
    std::string settings = settingsOf({{"mail_send_via", "1"}, {"mail_save_outlook", "1"}});
    OutgoingMail withBcc = mail();
    withBcc.bcc = "hidden@example.com";
    MailSend(settings, withBcc);
    int withBccHeader = 0;
    for (const std::string& draft : maildirMails(storeRoot(), "Drafts"))
        withBccHeader += contains(draft, "Bcc: hidden@example.com") ? 1 : 0;
    EXPECT_EQ(withBccHeader, 1) << maildirMails(storeRoot(), "Drafts").front();
}

TEST_F(MailSendTest, PerMailingChoicesReplaceTheCallersRecipients) {
    std::string settings =
        settingsOf({{"mail_send_via", "0"}, {"mail_s_recipients", "old@example.com"}, {"mail_s_bcc", "x@example.com"}});
    ASSERT_TRUE(MailPrepare(settings));
    EXPECT_EQ(ParGet(settings, "mail_s_recipients"), "");
    EXPECT_EQ(ParGet(settings, "mail_s_bcc"), "");
    ParSet(settings, "mail_s_recipients", "chosen@example.com");
    MailSend(settings, mail());
    ASSERT_EQ(program_.messages().size(), 1u);
    EXPECT_TRUE(contains(program_.messages()[0], "chosen@example.com"));
    EXPECT_FALSE(contains(program_.messages()[0], "kim@example.com"));
}

// A mail that fails shows no box of its own: the mailing goes on and its
// end says in one box what was sent and what was not, and why.
TEST_F(MailSendTest, AFailingMailIsToldAtTheEndAndTheMailingGoesOn) {
    std::string settings = settingsOf({{"mail_send_via", "0"}});
    ASSERT_TRUE(MailPrepare(settings));
    OutgoingMail bad = mail();
    bad.body = "FAIL-ME";
    bad.origin = "\"Kim\" (record 4)";
    MailSend(settings, bad);
    MailSend(settings, mail());
    EXPECT_TRUE(box_.messages().empty()) << box_.messages().front().text;
    EXPECT_EQ(program_.messages().size(), 1u);
    MailEnd(settings);
    ASSERT_EQ(box_.messages().size(), 1u);
    EXPECT_EQ(box_.messages()[0].text, "Sent: 1 mail.\r\n\r\nNot sent: \"Kim\" (record 4). Why: mailbox unavailable");
    EXPECT_EQ(box_.messages()[0].buttons, vbExclamation);
    // A store that cannot be made: the open fails with its message.
    ParSet(OptionsText, "mail_store", "/proc/no-store-here");
    mailSendReset();
    EXPECT_FALSE(mailConnectToOutlook());
    EXPECT_TRUE(contains(box_.messages().back().text, "Could not open the mail folders:\r\n\r\n"));
    EXPECT_EQ(box_.messages().back().buttons, vbOKOnly);
}

// The mail store's route without the system's mail program: no box per
// mail; each mail the program cannot take is filed in the store's Drafts
// (nothing is lost), and the end says once what was sent, what was not and
// why, where the mails wait, and which had no recipient. Through the
// system's program alone, the mails that could not go are named the same
// way.
TEST_F(MailSendTest, WithoutTheMailProgramTheRunFilesWhatItCannotSendAndSaysItOnce) {
    ParSet(OptionsText, "mail_program", store_.path().toStdString() + "/no-such-sendmail");
    const std::string missing = "The mail program " + store_.path().toStdString() + "/no-such-sendmail cannot be started.";
    std::string store = settingsOf({{"mail_send_via", "1"}});
    ASSERT_TRUE(mailConnectToOutlook());
    ASSERT_TRUE(MailPrepare(store));
    for (const char* to : {"ann@example.com", "bob@example.com", "", "cy@example.com"}) {
        OutgoingMail m = mail(to);
        m.origin = std::string("record ") + (*to ? std::string(1, to[0]) : std::string("empty"));
        MailSend(store, m);
    }
    EXPECT_TRUE(box_.messages().empty()) << box_.messages().front().text;
    const std::vector<std::string> drafts = maildirMails(storeRoot(), "Drafts");
    ASSERT_EQ(drafts.size(), 3u);
    EXPECT_TRUE(contains(drafts.front(), "Subject: Invoice 7"));
    EXPECT_TRUE(maildirMails(storeRoot(), "Sent").empty());
    MailEnd(store);
    ASSERT_EQ(box_.messages().size(), 1u);
    EXPECT_EQ(box_.messages()[0].text, "Sent: 0 mails.\r\n\r\nNot sent: record a, record b, record c. Why: " + missing +
                                           "\r\nKept in Drafts, to be sent from there: 3 mails.\r\nMail folder: " +
                                           storeRoot() + "/.Drafts\r\n\r\n1 mail was not sent because it has no "
                                           "recipient: record empty.");
    EXPECT_EQ(box_.messages()[0].buttons, vbExclamation);
    const auto logged = std::count_if(log_.lines().begin(), log_.lines().end(),
                                      [](const auto& line) { return contains(line.text, "Mail not sent (record "); });
    EXPECT_EQ(logged, 3);

    // The system's program itself missing: nothing can be filed; the two
    // mails are named as not sent, once.
    std::string program = settingsOf({{"mail_send_via", "0"}});
    ASSERT_TRUE(MailPrepare(program));
    MailSend(program, mail());
    MailSend(program, mail("ann@example.com"));
    EXPECT_EQ(box_.messages().size(), 1u);
    MailEnd(program);
    ASSERT_EQ(box_.messages().size(), 2u);
    EXPECT_EQ(box_.messages()[1].text, "Sent: 0 mails.\r\n\r\nNot sent: Invoice 7, Invoice 7. Why: " + missing);
    EXPECT_EQ(maildirMails(storeRoot(), "Drafts").size(), 3u);
}

TEST_F(MailSendTest, BlindCopiesAreDeliveredAndNeverInTheHeaders) {
    SmtpTestServer server;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(connect(server));
    // A comma in the blind copies separates them; in the recipients it stays.
    EXPECT_EQ(smtpSendMail("kim@example.com", "Kim", "office@example.com", "a@x.example, b@y.example", "Hello",
                           "Body", {}, 1),
              "");
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, "office@example.com");
    EXPECT_EQ(got[0].to, (std::vector<std::string>{"kim@example.com", "a@x.example", "b@y.example"}));
    EXPECT_FALSE(contains(got[0].data, "a@x.example"));
    EXPECT_FALSE(contains(got[0].data, "b@y.example"));
    EXPECT_FALSE(contains(got[0].data, "Bcc"));
    EXPECT_TRUE(contains(got[0].data, "Message-Id:") || contains(got[0].data, "Message-ID:"));
    EXPECT_TRUE(contains(got[0].data, "Date:"));
}

TEST_F(MailSendTest, ThreeAttachmentsArriveWholeAndTextsAsUtf8) {
    SmtpTestServer server;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(connect(server));
    QByteArray binary;
    for (int i = 0; i < 3000; ++i) binary.append(static_cast<char>(i * 7 % 256));
    const std::vector<std::string> paths = {writeFile("one.txt", "first file\n").toStdString(),
                                            writeFile("two.bin", binary).toStdString(),
                                            writeFile("three.csv", "a;b\r\n1;2\r\n").toStdString()};
    // "Grüße" in the database's code page (1252).
    const std::string subject = "Gr\xFC\xDF" "e";
    EXPECT_EQ(smtpSendMail("kim@example.com", "Kim", "office@example.com", "", subject, "Gr\xFC\xDF" "e Kim", paths, 1),
              "");
    ASSERT_EQ(server.received().size(), 1u);
    const std::string data = server.received()[0].data;
    EXPECT_TRUE(contains(data, "multipart/mixed"));
    EXPECT_TRUE(contains(lower(data), "charset=utf-8")) << data;
    EXPECT_TRUE(contains(lower(data), "subject: =?utf-8?")) << data;
    std::string unfolded;
    for (char ch : data)
        if (ch != '\r' && ch != '\n') unfolded += ch;
    const QByteArray contents[] = {"first file\n", binary, "a;b\r\n1;2\r\n"};
    for (size_t i = 0; i < 3; ++i) {
        const std::string name = paths[i].substr(paths[i].rfind('/') + 1);
        EXPECT_TRUE(contains(data, "filename=" + name) || contains(data, "filename=\"" + name + "\"")) << name;
        EXPECT_TRUE(contains(unfolded, contents[i].toBase64().toStdString())) << name;
    }
}

TEST_F(MailSendTest, EachFailureGivesItsTextAndOneQueueEntry) {
    SmtpTestServer server;
    ASSERT_TRUE(server.start());
    server.refuse("nobody@example.com");
    const std::string missing = store_.path().toStdString() + "/gone.pdf";
    struct Case {
        const char* name;
        std::string password;  // of the connect; "" sends without connecting
        std::string to, subject;
        std::vector<std::string> attachments;
        std::string text;  // the failure text holds this
    } cases[] = {
        {"missing attachment", kSmtpPassword, "kim@example.com", "Hi", {missing}, "Attachment not found: " + missing},
        {"refused recipient", kSmtpPassword, "nobody@example.com", "Hi", {}, "550"},
        {"header injection", kSmtpPassword, "kim@example.com", "Hi\r\nBcc: evil@example.com", {}, "Invalid header text"},
        {"wrong password", "wrong-one", "kim@example.com", "Hi", {}, "Not connected"},
        {"no connection", "", "kim@example.com", "Hi", {}, "Not connected"},
    };
    for (const Case& c : cases) {
        for (const int addToErrLog : {1, 0}) {
            smtpReset();
            mailQueueReset();
            if (!c.password.empty()) connect(server, c.password);
            const std::string failure = smtpSendMail(c.to, "", "office@example.com", "", c.subject, "Body",
                                                     c.attachments, addToErrLog);
            EXPECT_TRUE(contains(failure, c.text)) << c.name << ": " << failure;
            EXPECT_EQ(mailQueue().entries.size(), addToErrLog > 0 ? 1u : 0u) << c.name;
            if (addToErrLog > 0 && !mailQueue().entries.empty()) {
                EXPECT_EQ(mailQueue().entries[0].error, failure) << c.name;
                EXPECT_EQ(mailQueue().entries[0].attachments, c.attachments) << c.name;
            }
        }
    }
    EXPECT_TRUE(server.received().empty());
    // The wrong password's connect failed with the server's answer, logged
    // as an error that raises the notification.
    smtpReset();
    EXPECT_FALSE(connect(server, "wrong-one"));
    EXPECT_FALSE(smtpState().errorText.empty());
    bool logged = false;
    for (const auto& line : log_.lines())
        logged = logged || (line.category == "error" && line.text == "SMTP Mail Error: " + smtpState().errorText);
    EXPECT_TRUE(logged);
    // MailSend logs the route's failure under "Error" and queues it.
    mailQueueReset();
    MailSend(settingsOf({{"mail_send_via", "2"}}), mail("nobody@example.com"));
    EXPECT_EQ(mailQueue().entries.size(), 1u);
    EXPECT_EQ(log_.lines().back().category, "Error");
    EXPECT_EQ(log_.lines().back().text, "SMTP Error: Not connected: " + smtpState().connectError);
}

// A port on 127.0.0.1 that nobody listens on.
int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

TEST_F(MailSendTest, AServerThatCannotBeReachedIsNamedWithItsPortAndReason) {
    EXPECT_EQ(smtpServerPlace("localhost:2525"), "localhost port 2525");
    EXPECT_EQ(smtpServerPlace("mail.example.com"), "mail.example.com port 587");
    EXPECT_EQ(smtpServerPlace("smtps://mail.example.com/"), "mail.example.com port 465");
    EXPECT_EQ(smtpServerPlace("[::1]:25"), "[::1] port 25");

    // A listener that takes the connection and never greets.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const std::string silentPlace = "127.0.0.1 port " + std::to_string(silent.serverPort());
    const int closed = freePort();
    ASSERT_GT(closed, 0);
    smtpTimeouts() = SmtpTimeouts{2, 2};
    struct Case {
        std::string server, reason;
    } cases[] = {
        {"127.0.0.1:" + std::to_string(closed),
         "Connection refused by 127.0.0.1 port " + std::to_string(closed) + "."},
        {"127.0.0.1:" + std::to_string(silent.serverPort()), "No answer from " + silentPlace + " in the time allowed."},
    };
    for (const Case& c : cases) {
        smtpReset();
        mailQueueReset();
        EXPECT_FALSE(smtpConnect(c.server, "", "", false)) << c.server;
        EXPECT_EQ(smtpState().errorText, c.reason);
        EXPECT_EQ(smtpState().connectError, c.reason);
        // The mails of the run carry the reason into the queue.
        EXPECT_EQ(smtpSendMail("kim@example.com", "", "", "", "Hi", "Body", {}, 1), "Not connected: " + c.reason);
        ASSERT_EQ(mailQueue().entries.size(), 1u);
        EXPECT_EQ(mailQueue().entries[0].error, "Not connected: " + c.reason);
    }
}

TEST_F(MailSendTest, AMailingSaysAtItsEndWhatWasKeptOrSaved) {
    const int closed = freePort();
    ASSERT_GT(closed, 0);
    const std::string place = "127.0.0.1 port " + std::to_string(closed);

    // SMTP to a server that is not there: the run goes on, its two mails are
    // queued, and the end says why and where they wait.
    std::string smtp = settingsOf({{"mail_send_via", "2"}});
    EXPECT_FALSE(smtpConnect("127.0.0.1:" + std::to_string(closed), "", "", false));
    smtpSetSendMode(2);
    ASSERT_TRUE(MailPrepare(smtp));
    MailSend(smtp, mail());
    MailSend(smtp, mail("ann@example.com"));
    EXPECT_TRUE(box_.messages().empty());
    MailEnd(smtp);
    ASSERT_EQ(box_.messages().size(), 1u);
    EXPECT_EQ(box_.messages()[0].text, "Could not connect to the mail service.\r\nConnection refused by " + place +
                                           ".\r\n\r\n2 mails could not be sent; they were kept under \"Mails not "
                                           "sent\" (File > Database log...) to be sent later.");
    EXPECT_EQ(box_.messages()[0].buttons, vbExclamation);
    EXPECT_EQ(mailQueue().entries.size(), 2u);

    // Mails saved to the store's Drafts: the end says how many and where.
    std::string drafts = settingsOf({{"mail_send_via", "1"}, {"mail_save_outlook", "1"}});
    ASSERT_TRUE(MailPrepare(drafts));
    for (int i = 0; i < 3; ++i) MailSend(drafts, mail());
    MailEnd(drafts);
    ASSERT_EQ(box_.messages().size(), 2u);
    EXPECT_EQ(box_.messages()[1].text, "Saved to Drafts: 3 mails.\r\nMail folder: " + storeRoot() + "/.Drafts");
    EXPECT_EQ(box_.messages()[1].buttons, vbInformation);
    EXPECT_EQ(maildirMails(storeRoot(), "Drafts").size(), 3u);
    ASSERT_TRUE(MailPrepare(drafts));
    MailSend(drafts, mail());
    MailEnd(drafts);
    ASSERT_EQ(box_.messages().size(), 3u);
    EXPECT_EQ(box_.messages()[2].text, "Saved to Drafts: 1 mail.\r\nMail folder: " + storeRoot() + "/.Drafts");

    // A mailing that went out as it should ends without a box.
    std::string program = settingsOf({{"mail_send_via", "0"}});
    ASSERT_TRUE(MailPrepare(program));
    MailSend(program, mail());
    MailEnd(program);
    EXPECT_EQ(box_.messages().size(), 3u);
    EXPECT_EQ(program_.messages().size(), 1u);
}

// A template whose recipient field is empty for a record makes a mail with
// no address: on no route is it sent, queued for a resend or saved, and the
// mailing's end names each such record as not sent.
TEST_F(MailSendTest, AMailWithoutARecipientIsNeitherSentNorQueuedAndTheEndNamesIt) {
    const int closed = freePort();
    ASSERT_GT(closed, 0);
    struct Route {
        const char* name;
        std::string settings;
    };
    const Route routes[] = {
        {"program", settingsOf({{"mail_send_via", "0"}, {"mail_save_outlook", "1"}})},
        {"store", settingsOf({{"mail_send_via", "1"}, {"mail_save_outlook", "0"}})},
        {"smtp down", settingsOf({{"mail_send_via", "2"}})},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        box_.answerAllWithDefault();
        const size_t boxesBefore = box_.messages().size();
        EXPECT_FALSE(smtpConnect("127.0.0.1:" + std::to_string(closed), "", "", false));
        smtpSetSendMode(2);
        std::string settings = route.settings;
        ASSERT_TRUE(MailPrepare(settings));
        int n = 0;
        for (const char* to : {"", "   ", " ;\t, "}) {
            OutgoingMail m = mail(to);
            m.origin = "record " + std::to_string(++n);
            MailSend(settings, m);
        }
        EXPECT_EQ(program_.messages().size(), 0u);
        EXPECT_TRUE(maildirMails(storeRoot(), "Drafts").empty());
        EXPECT_TRUE(maildirMails(storeRoot(), "Sent").empty());
        EXPECT_TRUE(mailQueue().entries.empty());
        EXPECT_EQ(box_.messages().size(), boxesBefore) << "nothing is said before the end";
        MailEnd(settings);
        ASSERT_EQ(box_.messages().size(), boxesBefore + 1);
        EXPECT_EQ(box_.messages().back().text,
                  "3 mails were not sent because they have no recipient: record 1, record 2, record 3.");
        EXPECT_EQ(box_.messages().back().buttons, vbExclamation);
    }

    // Among good mails a single empty one is left out, the others go.
    std::string program = settingsOf({{"mail_send_via", "0"}});
    ASSERT_TRUE(MailPrepare(program));
    MailSend(program, mail());
    OutgoingMail empty = mail(" ");
    empty.origin = "\"Lamp\" (record 7)";
    MailSend(program, empty);
    MailSend(program, mail("ann@example.com"));
    MailEnd(program);
    EXPECT_EQ(program_.messages().size(), 2u);
    EXPECT_EQ(box_.messages().back().text, "1 mail was not sent because it has no recipient: \"Lamp\" (record 7).");
    const auto logged = std::count_if(log_.lines().begin(), log_.lines().end(), [](const auto& line) {
        return line.text == "Mail not sent, no recipient: \"Lamp\" (record 7)";
    });
    EXPECT_EQ(logged, 1);
}

TEST_F(MailSendTest, ALoginIsNeverSentToAServerWithoutEncryption) {
    SmtpTestServer plain;
    ASSERT_TRUE(plain.start(false));
    EXPECT_FALSE(connect(plain));
    EXPECT_EQ(smtpState().errorText, kSmtpNoTls);
    EXPECT_EQ(plain.authCount(), 0);
    // The status lines are the server's replies, quietly under "smtp".
    bool greeting = false;
    for (const auto& line : log_.lines()) greeting = greeting || (line.category == "smtp" && line.text.rfind("220", 0) == 0);
    EXPECT_TRUE(greeting);
    // Without a login the same server takes the mail.
    EXPECT_TRUE(smtpConnect(plain.address(), "", "", false));
    EXPECT_EQ(smtpSendMail("kim@example.com", "", "office@example.com", "", "Hi", "Body", {}, 1), "");
    EXPECT_EQ(plain.received().size(), 1u);
}

TEST_F(MailSendTest, DisconnectKeepsTheConnectedFlagAndSendModeTwoQueues) {
    SmtpTestServer server;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(connect(server));
    smtpDisConnect();
    EXPECT_TRUE(smtpState().connected);
    // The next send connects again.
    EXPECT_EQ(smtpSendMail("kim@example.com", "", "office@example.com", "", "Hi", "Body", {}, 1), "");
    smtpSetSendMode(2);
    EXPECT_EQ(smtpSendMail("kim@example.com", "", "office@example.com", "", "Hi", "Body", {}, 1), kSmtpNotConnected);
    ASSERT_EQ(mailQueue().entries.size(), 1u);
    EXPECT_EQ(mailQueue().entries[0].server, server.address());
    EXPECT_EQ(server.received().size(), 1u);
}

// The local mail store by default: "Maildir" in the folder kept across
// versions, never in a folder named after a build. A Maildir an earlier
// version kept in its build's folder is moved there with its mails when
// there is none yet; one already there is used as it is.
TEST(MailStoreRoot, KeptAcrossVersionsAndTheOldOneMovedThere) {
    struct Case {
        const char* name;
        bool keptExists;           // <kept>/Maildir there already
        std::vector<int> oldStores;  // earlier folders (0 newest) holding a Maildir
        std::string mailAt;        // where the newest old store's mail is read afterwards
    };
    const Case cases[] = {
        {"none anywhere", false, {}, ""},
        {"the newest old one is moved", false, {0, 1}, "kept"},
        {"an older one only", false, {1}, "kept"},
        {"already kept: the old ones stay", true, {0}, "old0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString kept = dir.filePath("KZM VN/"), old0 = dir.filePath("KZM VN 05671/"),
                      old1 = dir.filePath("KZM VN 05670/");
        for (const QString& f : {kept, old0, old1}) ASSERT_TRUE(QDir().mkpath(f));
        if (c.keptExists) ASSERT_TRUE(QDir().mkpath(kept + "Maildir/cur"));
        for (int k : c.oldStores) {
            const QString cur = (k == 0 ? old0 : old1) + "Maildir/cur/";
            ASSERT_TRUE(QDir().mkpath(cur));
            QFile mail(cur + "1.M1:2,S");
            ASSERT_TRUE(mail.open(QIODevice::WriteOnly));
            mail.write("Subject: kept " + QByteArray::number(k) + "\r\n\r\nbody\r\n");
        }
        keptFolderHooks().lasting = [&] { return kept; };
        keptFolderHooks().earlier = [&] { return QStringList{old0, old1}; };
        OptionsText.clear();
        const std::string root = mlMailStoreRoot();
        EXPECT_EQ(root, (kept + "Maildir/").toStdString());
        if (c.mailAt == "kept") {
            const QString newest = "Subject: kept " + QString::number(c.oldStores.front());
            QFile moved(kept + "Maildir/cur/1.M1:2,S");
            ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
            EXPECT_TRUE(moved.readAll().startsWith(newest.toUtf8()));
            EXPECT_FALSE(QFileInfo::exists((c.oldStores.front() == 0 ? old0 : old1) + "Maildir"));
        } else if (c.mailAt == "old0") {
            EXPECT_TRUE(QFileInfo::exists(old0 + "Maildir/cur/1.M1:2,S"));
        }
        keptFolderHooksReset();
    }
}

}  // namespace
}  // namespace kzmtest
