// Mail sending: the operations a mailing runs through (MailPrepare once
// before the first mail, MailSend once per mail, MailEnd after the last) and
// the three delivery routes of the settings key "mail_send_via":
//
// - 0, the system's mail program: the message goes on standard input to a
//   sendmail-compatible program (options key "mail_program", default
//   "/usr/sbin/sendmail"), started with the arguments "-t" "-i" and never
//   through a shell; a non-zero exit fails the mail with the program's error
//   output.
// - 1, the local mail store (a Maildir++ folder, options key "mail_store"):
//   "send" sends through route 0's program and files a copy in the store's
//   Sent folder; "save" (mail_save_outlook not 0) writes the message into
//   the Drafts folder (written into tmp/, then renamed into cur/).
// - 2, SMTP (smtp.h): a failure is logged "SMTP Error: " and the mail waits
//   in the failed-mail queue.
//
// With mail_save_outlook exactly 1 every route also keeps a copy in the
// store's Drafts folder; a route outside 0..2 then only saves it.
#pragma once

#include <string>
#include <vector>

#include "core/mailhooks.h"

// Empties the per-mailing keys, then offers the pickers the settings ask
// for: "mail_recipient_list" not 0 the contacts picker (text 1764/0) for
// the recipients, "mail_bcc_list" 1 the contacts picker (1764/1) for the
// blind copies, 2 the members of the list "mail_bcc_distr_list" as the
// blind copies. False when a picker was cancelled, the list gave no
// address, or on a failure (with a warning box).
bool MailPrepare(std::string& settings);
// Sends one mail through the route of settings; a failure shows its text
// (information box) and ends this mail only. A mail without a recipient
// (empty, or only blanks and separators) is neither sent, queued nor saved:
// it is logged and counted for the summary under its origin.
void MailSend(const std::string& settings, const OutgoingMail& mail);
// Closes what the mailing opened (failures are only logged) and says what
// the mailing did that the user would not see otherwise, in one box: the
// mails not sent for want of a recipient, each named (text 9742, warning
// icon), the mails kept for a later resend (with the connection's failure
// when the server could not be reached, warning icon) and the mails saved
// to Drafts (information icon). Nothing when there is nothing to say.
void MailEnd(const std::string& settings);
// Opens the mail store (its folders made when missing); true when open. A
// failure shows "Could not open the mail folders:" and the reason.
bool mailConnectToOutlook();

// The store's root folder (options key "mail_store", default the user data
// folder's "Maildir"), ending in "/".
std::string mlMailStoreRoot();
// Writes message as a new mail into the store's folder ("Drafts", "Sent"),
// with the Maildir flags; "" or the failure text.
std::string mlStoreWrite(const std::string& folder, const std::string& message, const std::string& flags);
// Hands message to the system's mail program; "" or the failure text.
std::string mlRunMailProgram(const std::string& message);

// Forgets the open store and the mailing's counts (tests).
void mailSendReset();
