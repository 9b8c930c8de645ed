// The command line of the run: the database to open, the login, sharing,
// the monitor window to notify, and the batch-mode switches.
//
// The command line is taken as its arguments. An option counts only where
// it starts an argument; option names are removed whatever their letter
// case but take effect only as written here:
//   -log  -empty  -close  -test  -convert  -noscripts  -share   switches
//   -user:NAME#  -password:TEXT#   the value runs up to the first "#" (it may
//                                  hold blanks, spanning arguments)
//   -port:N  -mon_id:N  -mon_hwnd:N  the value is the rest of the argument
//   -password-file:PATH                the password is the file's first line
//                                      (the value is the rest of the argument)
// What is left, joined by blanks and trimmed, is the database to open.
//
// The password: -password:TEXT# when given, else the first line of the
// -password-file: file, else the environment variable KZM_VN_PASSWORD. A
// command line is shown to every local user by the process list; the file
// and the environment are not.
#pragma once

#include <QStringList>

#include <array>
#include <cstdint>
#include <string>

// [0] every argument followed by one blank, double quotes removed; [1] the
// database file; [2] the login name; [3] the password.
extern std::array<std::string, 4> CommandLineParts;
extern int32_t SharePort;      // 6420 when absent or 0
extern int32_t MonitorId;      // 0 when absent
extern int32_t MonitorWindow;  // receiver id of the monitor; 0: no notices
extern bool ShareOnStart;
// The -password-file: file that could not be read (the password is then
// empty); empty when there was none or it was read.
extern std::string PasswordFileUnread;

// The environment variable the password may come from.
inline constexpr const char* kPasswordVariable = "KZM_VN_PASSWORD";

// Fills the values above from the arguments (without the program name) and
// the environment; then the password variable is removed from the
// environment, so that no program started from this one inherits it.
void suParseCommandLine(const QStringList& args);
// The same from the running program's arguments.
void suParseCommandLine();
// The first line of a password file (without its line end); false when the
// file cannot be read.
bool suReadPasswordFile(const std::string& path, std::string& password);

// True when the parsed command line holds the switch (as written, with or
// without its trailing blank: "-test" or "-test ").
bool suHasSwitch(const std::string& name);
// The switches given, each followed by one blank ("-convert -noscripts "):
// what persistence searches for its switches, so that a file name holding
// a switch's text never counts as the switch.
std::string suSwitchesText();
