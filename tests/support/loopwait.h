// Waits of tests that run Qt's event loop (see testtime.h): the loop turns
// between two looks at the condition, so that sockets, processes and timers
// of this process make progress while the test waits for their happening.
#pragma once

#include <functional>
#include <source_location>
#include <string>

class QProcess;

namespace kzmtest {

// Waits until done() holds, turning the event loop (about 25 ms a turn),
// for at most scaledMs(baseMs); true when done() held in time. The time
// taken is noted under what (noteWait).
bool waitLooping(const std::string& what, const std::function<bool()>& done, int baseMs);

// Waits until process has a whole line of output to read (or has ended),
// at most scaledMs(baseMs); true when a line is there. For a helper
// program that announces itself with a first line (its port).
bool waitForLine(QProcess& process, int baseMs);

// The name of the wait written at a line of a test: "netsuite_test.cpp:123".
std::string waitName(const std::source_location& at = std::source_location::current());

}  // namespace kzmtest
