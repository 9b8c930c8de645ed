// The gate every change of records passes first.
//
// bbBeginRecordChange checks that the current user may change the records
// (as a network client it asks the server), then notes them as opened for
// changing by this instance and this user and, on a server, tells the
// clients. The records layer reaches it through
// recValueHooks().beginRecordChange (bbInstallChangeGate).
#pragma once

#include <cstdint>
#include <string>

// -1 when the records of the id list (ids separated by single blanks) may
// be changed, 0 when refused. In order:
// - the list "-88" (a record being entered, not yet stored): allowed;
// - every id already in this instance's own edit list: allowed, nothing
//   else happens;
// - as a network client the server decides (actionHooks().askRecordChange,
//   which reports a refusal or a time-out);
// - otherwise the first id above 0 whose record exists and may be read
//   but on which the current user's level is below 2 refuses: text 577
//   line 0 naming the record goes to the log under "Error" (while nobody
//   is logged in, as every folder then gives full access, none refuses).
// Allowed: every id joins the own edit list, each record is marked busy
// for the current user (user id 0 while nobody is logged in), the main
// window's record shows its new state when it is in the list, and a server
// tells its clients ("rec_change_begin" Chr(8) list). Refused: a message
// box (text 2595 line 1 with the list); nothing is recorded.
int16_t bbBeginRecordChange(const std::string& ids);

// Registers bbBeginRecordChange as recValueHooks().beginRecordChange.
void bbInstallChangeGate();
