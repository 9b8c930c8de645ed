// The mail sending tests' servers: the aiosmtpd server of
// tests/support/mail/smtp_server.py on 127.0.0.1 (STARTTLS with a
// certificate made by openssl and trusted through "ssl_ca_file", AUTH
// LOGIN/PLAIN with a test account, recipients refused from a file), and a
// fake system mail program that writes each message to a folder.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace kzmtest {

inline constexpr char kSmtpUser[] = "anna";
inline constexpr char kSmtpPassword[] = "Smtp-9x4Kq";

// One mail the server received.
struct ReceivedMail {
    std::string from;
    std::vector<std::string> to;
    std::string data;
};

class SmtpTestServer {
public:
    SmtpTestServer() = default;
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;
    // Starts the server; tls false gives the variant without STARTTLS.
    bool start(bool tls = true);
    // "127.0.0.1:port".
    std::string address() const;
    // The mails received so far, in order.
    std::vector<ReceivedMail> received() const;
    // AUTH commands the server saw.
    int authCount() const;
    // Refuses address from now on / accepts every recipient again.
    void refuse(const std::string& address);
    void acceptAll();

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// The certificate the servers use (made once per run); its file is also
// the CA file the client trusts.
QString smtpTestCertificate();
QString smtpTestKey();

// A fake sendmail-compatible program: writes its arguments and standard
// input to NNNN.eml in its folder; a message holding "FAIL-ME" makes it
// print "mailbox unavailable" to standard error and exit 75.
class FakeMailProgram {
public:
    FakeMailProgram();
    std::string path() const;
    // The messages received, in order; the first line of each is the
    // argument list.
    std::vector<std::string> messages() const;

private:
    QTemporaryDir dir_;
};

// The mails of a Maildir folder (".Drafts", ".Sent") of the store root.
std::vector<std::string> maildirMails(const std::string& root, const std::string& folder);

}  // namespace kzmtest
