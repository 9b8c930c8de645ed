// The call stack of the calling thread as text, one frame a line with the
// function's name and source line where the debug information has them,
// for a test failure that must say where it came from.
#pragma once

#include <string>

namespace kzmtest {

// Frames from the caller's caller on (skip more with skip).
std::string callStackText(int skip = 0);

}  // namespace kzmtest
