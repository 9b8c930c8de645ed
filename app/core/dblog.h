// The two logs. The database log is what the user sees: rows of the network
// window's log list, and for errors and warnings also a notification in the
// main window. The debug log is a file for developers, written only when the
// program was started with "-log"; it goes to the user data folder, is
// flushed after every line and readable by its owner only.
//
// The debug log holds message texts and progress steps; callers never pass a
// password or password hash to either log.
#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

#include <string>
#include <string_view>

// Database log. Category "debug" is dropped; any other line goes to the log
// list (DbLogSink); exactly "error" or "warning" also raise a notification
// (source "log", link text 4920/0, link action "log", not logged again)
// unless quiet. Categories are compared exactly: "Error" notifies nobody.
void txtDbLog(const std::string& text, const std::string& category, bool quiet = false);

// One debug log line (see txtDebugLogLine); nothing while the log is closed.
void txtDebugLog(const std::string& text, const std::string& category = {});

// Creates the debug log file in the user data folder (replacing a file of the
// same name) and writes "***LOG START". Failures leave the log closed and are
// not reported; while the log is open a second call does nothing.
void txtDebugLogOpen();

// Writes "***LOG CLOSE" and closes the file; nothing when closed.
void txtDebugLogClose();

// True while the debug log file is open; its path ("" when closed).
bool txtDebugLogIsOpen();
QString txtDebugLogPath();

// True when the command line asks for the debug log: it contains "-log"
// anywhere (case-sensitive).
bool txtDebugLogWanted(const QString& commandLine);

// The file name of a debug log opened at `when`:
// "txr_log_yyyy-MM-dd hh_mm_ss.txt" (24-hour clock).
QString txtDebugLogFileName(const QDateTime& when);

// One debug log line without its CR LF: the time as "hh:mm:ss", a blank, the
// category in upper case padded with blanks to 12 characters (a longer one is
// kept whole), a blank and the text.
std::string txtDebugLogLine(const QTime& time, std::string_view category, std::string_view text);
