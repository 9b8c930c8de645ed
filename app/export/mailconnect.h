// Connecting the mail service an export template's settings choose, before
// a mail run sends anything; the properties dialog's connection test uses
// the same routine. The delivery itself is reached through mailHooks()
// (core/mailhooks.h), which the mail library registers.
#pragma once

#include <functional>
#include <string>

#include "core/varframe.h"
#include "persist/model.h"

// Connects the route of settings' mail_send_via for record (its bracket
// expressions expanded with vars) and, unless test, prepares the mailing
// (which may write per-mailing keys into settings). True when connected.
//   0 (or absent) the system's mail program (signOn)
//   1             the user's mail store (connectStore)
//   2             SMTP with smtp_server, smtp_login and smtp_need_login
//                 expanded for record, and the password of
//                 persist/smtpcreds.h (a clear one of an older database,
//                 else the one kept for this user, else, when the server
//                 needs a login, asked with "Remember"; a cancelled
//                 question gives false at once: nothing is connected, sent
//                 or queued, and a warning says so); outside a test a
//                 refused connection still counts as made, and the run's
//                 mails go to the failed-mail list ("Not connected")
//   other         nothing to connect
// Refused at once while the main window's mailing-off switch is on. A
// failure is logged "Connecting to mail service - failed"; no expanded
// setting (the password least of all) is ever logged.
bool toConnectMail(std::string& settings, const RecordRec& record, const VarFrame& vars, bool test);

// The main window's debug switch that turns mailing off: true while it is
// on. The main window registers it; empty means mailing is on.
std::function<bool()>& toMailingOffSwitch();
