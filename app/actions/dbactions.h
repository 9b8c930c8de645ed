// The actions on the database as a whole and its design tools: open another
// database later ("opendb"), copy the open database file ("backup"), open a
// design tool ("editor", "editbar", "editrep", "reporte", "editto", or one
// of them by code with "design") and edit one part of an export template in
// a text box ("edittoar").
#pragma once

#include <QDateTime>
#include <QString>

#include <string>

// The database an "opendb" action asked for: a file path (or server and
// port joined by "::"), the login and the password. The main window's timer
// opens it once a database is open, no import source is open and no
// progress panel is shown, emptying the path first. The password is never
// logged.
extern std::string OpenDBFromScriptSS;
extern std::string OpenDBFromScriptSSL;
extern std::string OpenDBFromScriptSSP;

// Registers "opendb", "backup", "design", "edittoar" and the design tools,
// and openHooks().backupAction (a copy under the given name, nothing added
// to it). Called by bbInstallSystemActions.
void bbInstallDatabaseActions();

// The suffix of a backup name for the code (first three characters) at
// when, without leading zeros: "ndx" year-month-day ("2024-3-5"), "nxx"
// none, anything else year-month-day_hour_minute ("2024-3-5_9_7").
std::string bbBackupSuffix(const std::string& code, const QDateTime& when);

// The "backup" action: copies the open database file byte for byte. Outside
// local mode refuses with text 1850/2. target (a path; "\" and "/" both
// separate) is used when its folder exists, with the suffix of suffixCode
// put before the extension; an existing file is replaced only after
// question 502/1 (Yes) unless overwriteCode is "alw". Otherwise the save
// dialog offers "backup" + suffix + ".zqd" in the user's documents folder.
// A name that is the open database or a folder is refused (511/2); an
// existing file that cannot be written shows 509/1. The copy's progress
// shows on the progress panel, which is closed at the end; unless
// messageCode is "nop" the outcome is told (511/0 made, 511/1 failed; a
// failure is also logged as an error). True only when the copy was made.
bool bbBackupDatabase(const QString& target, const std::string& suffixCode, const std::string& overwriteCode,
                      const std::string& messageCode);
