// The gate every change of records passes first, and the report preview
// opened by actions.
//
// bbBeginRecordChange checks that the current user may change the records
// (as a network client it asks the server), then notes them as opened for
// changing by this instance and this user and, on a server, tells the
// clients. The records layer reaches it through
// recValueHooks().beginRecordChange (bbInstallChangeGate).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/varframe.h"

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

// The variables of the action that opened the report preview; the report
// routines read them.
extern VarFrame PrintVarFrame;

// The preview mode a show kind selects by its first three letters: "rep"
// "report", "prn" "print", anything else "summary".
std::string bbSummaryMode(std::string_view showKind);

// Opens the report preview for report reportId on the records of setText in
// the mode of showKind, with a copy of frame as PrintVarFrame
// (actionHooks().openReportPreview prepares and shows it).
void bbOpenSummaryWindow(int32_t reportId, const std::string& showKind, const std::string& setText,
                         const VarFrame& frame);
