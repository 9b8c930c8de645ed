// One handler of the main window run so that nothing escapes it: a failure
// ends that handler only, is written to the database log as "error" and the
// window goes on.
#pragma once

#include <exception>
#include <string>

#include "core/dblog.h"

// Runs handler(); an exception is logged with where and swallowed.
template <typename F>
void mwGuarded(const char* where, F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        txtDbLog(std::string(where) + ": " + e.what(), "error");
    } catch (...) {
        txtDbLog(std::string(where) + ": unknown failure", "error");
    }
}
