// The log list of the running program: every line of the database log
// (txtDbLog) and the network events the dispatcher writes, kept in memory
// from the first line of the run on, so that the network window shows them
// whenever it is first opened. The list is the core's database-log sink.
//
// The list keeps the newest kNetLogKeepRows rows, and of those no more than
// kNetLogKeepBytes of text, and drops the oldest: a server that logs every
// network event would otherwise grow without end (a flood of messages of a
// few KiB each would keep hundreds of MB for the window).
// Texts reaching it have passed the network layer's readable form
// (netLogText, which hides passwords) where they carry messages; the list
// itself never holds a password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

// One row of the log: the time of day it was added, the category in lower
// case and the description.
struct NetLogRow {
    std::string time;
    std::string type;
    std::string desc;
    // True when the category contains "error" (the row is shown in red).
    bool error = false;
};

// The most rows the list keeps, and the most bytes their texts take
// together (the newest row is always kept).
inline constexpr size_t kNetLogKeepRows = 100000;
inline constexpr size_t kNetLogKeepBytes = size_t{8} << 20;
// The most bytes of one row's description: a longer one (a client's message
// of megabytes) keeps its start and says how long it was.
inline constexpr size_t kNetLogRowBytes = 16384;

// The two texts of a line as a row takes them: blanks trimmed off the
// description, the category lower-cased; then CR and LF removed from the
// start one at a time while the first character is one of them, likewise
// from the end, and blanks trimmed again. False when the description was
// empty (or only blanks) before the line breaks went: no row is added.
// A description of line breaks only gives an empty description and true.
bool netLogShape(std::string& desc, std::string& type);

// Adds one row (the network window's AddLine): shaped as netLogShape says,
// its description cut to kNetLogRowBytes,
// stamped with netWindowHooks().timeOfDay(), the oldest rows dropped beyond
// kNetLogKeepRows or kNetLogKeepBytes, and the listener told. Nothing for an empty description.
void netLogAdd(const std::string& desc, const std::string& type);

// The rows, oldest first.
const std::deque<NetLogRow>& netLogRows();
// The row n places from the newest (0: the newest); nullptr outside.
const NetLogRow* netLogNewest(size_t n);
// Rows added in the run, dropped ones included (grows by one per row).
uint64_t netLogAddedCount();

// Called after every row added (the network window shows it). One listener;
// an empty function removes it.
void netLogSetListener(std::function<void()> listener);

// Forgets every row (tests).
void netLogClear();

// Registers the list as the core's database-log sink (setDbLogSink). The
// program calls it once at start-up, before the first line is written.
void netInstallLogSink();
// Takes the list back out of the core (tests).
void netUninstallLogSink();
