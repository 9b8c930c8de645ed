// One handler or timer tick of the main window run so that nothing escapes
// it: a failure ends that handler only, is written to the database log as
// "error" (through the form runtime's frGuarded) and the window goes on.
#pragma once

#include <functional>

#include "forms/elroute.h"

// Runs handler(); an exception is logged under where and swallowed.
inline void mwGuarded(const char* where, const std::function<void()>& handler) { frGuarded(where, handler); }
