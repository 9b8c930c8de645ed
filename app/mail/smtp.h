// The SMTP route of the mail delivery: a small SMTP component over libcurl
// and the wrapper routines around it (smtpConnect, smtpSendMail,
// smtpDisConnect) with the state the rest of the mail sending reads.
//
// The server text is "host" or "host:port" (port 587, STARTTLS) or
// "smtps://host[:port]" (port 465, TLS at once). smtpConnect makes a new
// component and checks the connection (connect, EHLO, STARTTLS, AUTH and a
// NOOP); each smtpSendMail sends one message built by mailmsg.h: the
// recipients and the blind copies become RCPT commands, the blind copies
// never appear in a header.
//
// The component reports a failure through its failure event (the text lands
// in the error of the operation and is logged "SMTP Mail Error: " under
// "error", raising the notification) and the server's reply lines through
// its status event (logged quietly under "smtp").
//
// Safety: with a login the connection must be encrypted (STARTTLS or
// "smtps://"); a server offering no TLS fails before AUTH. Certificates are
// verified (the options key "ssl_ca_file" names a CA file to trust). The
// status lines carry only the server's replies, never the AUTH exchange, a
// password or the message. A transfer keeps the windows alive (suWait).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/mailhooks.h"

// The connection and whole-mail time-outs, seconds (tests shorten them).
struct SmtpTimeouts {
    long connect = 30;
    long transfer = 300;
};
SmtpTimeouts& smtpTimeouts();

// The failure text of a login to a server that offers no encryption.
inline constexpr char kSmtpNoTls[] = "The server offers no encryption; the login was not sent.";
// The failure text of a send without a connection (followed by ": " and
// the connection's failure when one is known).
inline constexpr char kSmtpNotConnected[] = "Not connected";
// The sender the component carries before the first send.
inline constexpr char kSmtpDefaultSender[] = "kzm-vn@localhost";

// The wrapper's state (the network window's fields of the same names).
struct SmtpState {
    std::string errorText;   // poSendMailErrorSS
    bool connected = false;  // poSendMailConnected
    // Why the last smtpConnect failed ("" when it connected); a mail sent
    // without a connection carries it after "Not connected: ".
    std::string connectError;
    bool haveComponent = false;
    // Read back from the component when a mail is queued.
    std::string server, login, password;
    bool needLogin = false;
};
const SmtpState& smtpState();

// Where the server text leads, for messages: "localhost port 2525" (the
// default port filled in as the connection uses it).
std::string smtpServerPlace(const std::string& server);

// A new component for host, checked; true when no failure event came.
bool smtpConnect(const std::string& host, const std::string& login, const std::string& password, bool needLogin);
// Sends one mail (see the route rules above); the failure text, "" when it
// went out. A failure with addToErrLog above 0 queues the mail with the
// component's server data.
std::string smtpSendMail(const std::string& to, const std::string& toName, const std::string& from, std::string bcc,
                         const std::string& subject, const std::string& body,
                         const std::vector<std::string>& attachments, int addToErrLog);
// Closes the component's connection when connected; the connected flag
// stays as it is.
void smtpDisConnect();
// The send mode after a connect attempt (1 send, 2 every mail fails with
// "Not connected" and is queued).
void smtpSetSendMode(int mode);

// Drops the component and its state (tests, program end).
void smtpReset();

