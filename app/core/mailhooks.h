// The mail delivery as the layers below the mail library see it: the text
// export's mail runs and the properties dialog's connection test call these
// routines; the mail library registers the real ones at start-up. The
// defaults describe a program without mail: connecting and preparing answer
// false, sending and ending do nothing, and each logs "Mail is not
// available." (category "error").
#pragma once

#include <functional>
#include <string>
#include <vector>

// One mail as the caller hands it over. Texts are stored bytes in the
// database's code page; the mail library converts them when it builds the
// message.
struct OutgoingMail {
    std::string to;           // recipient addresses, ";"-separated
    std::string toName;       // recipient display name
    std::string subject;
    std::string body;
    std::vector<std::string> attachments;  // file paths, in order
    std::string from;         // sender address (the SMTP route only)
    std::string bcc;          // blind copies, ";"- or ","-separated
    std::string origin;       // what the mail was made from, as the user knows
                              // it ("record 12"), for the mailing's summary
};

struct MailHooks {
    // Route 0: gets the system's mail program ready (signing on).
    std::function<bool()> signOn;
    // Route 1: opens the user's mail folders (the store is made when
    // missing); true when they are available. Opened once, kept until end.
    std::function<bool()> connectStore;
    // Route 2: a new SMTP connection to the server, checked (login when
    // needLogin). True when no failure was reported.
    std::function<bool(const std::string& server, const std::string& login,
                       const std::string& password, bool needLogin)>
        smtpConnect;
    // Why the last smtpConnect failed, in plain words naming the server and
    // port ("Connection refused by localhost port 2525."); "" when it
    // connected or the reason is unknown. Default: "".
    std::function<std::string()> smtpFailure;
    // How the SMTP route treats mails after a connection attempt: 1 sends
    // them, 2 queues them as failed ("Not connected") for a later resend.
    std::function<void(int mode)> setSmtpSendMode;
    // Before the first mail of a mailing; may write the per-mailing keys
    // into settings. False ends the mailing before anything is sent.
    std::function<bool(std::string& settings)> prepare;
    // One mail through the route the settings choose; failures are
    // reported inside and never stop the caller.
    std::function<void(const std::string& settings, const OutgoingMail& mail)> send;
    // After the last mail: closes what the mailing opened.
    std::function<void(const std::string& settings)> end;
    // Lets the user choose a distribution list of the mail contacts (the
    // window titled title); its name, "" when cancelled or when there is
    // none.
    std::function<std::string(const std::string& title)> pickDistributionList;
    // Lets the user choose a folder of the user's mail folders, starting at
    // current (a folder reference: path, CR LF, id); mask "" lists every
    // folder. The chosen reference, current when cancelled, "" when no
    // folder is there. Default: current unchanged, with one log line.
    std::function<std::string(const std::string& current, const std::string& mask)> pickFolder;
};

MailHooks& mailHooks();
// Puts the defaults back (tests).
void mailHooksReset();
