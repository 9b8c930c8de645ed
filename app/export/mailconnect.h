// Connecting the mail service an export template's settings choose, before
// a mail run sends anything; the properties dialog's connection test uses
// the same routine.
#pragma once

#include <string>

#include "core/varframe.h"
#include "persist/model.h"

// Connects the route of settings' mail_send_via for record (its bracket
// expressions expanded with vars) and, unless test, prepares the mailing
// (which may write per-mailing keys into settings). True when connected.
bool toConnectMail(std::string& settings, const RecordRec& record, const VarFrame& vars, bool test);
