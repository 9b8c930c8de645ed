// The windows of later subsystems that the shared dialogs and the start-up
// open: one replaceable routine per window, in the style of persistence's
// hook structs. Each defaults to "cancelled, nothing shown"; the library
// that owns a window registers it at start-up (app/startup registers the
// windows that exist).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct DialogTargets {
    // Shows the database log and network window modeless (or gives it the
    // focus when it is shown). Default: nothing.
    std::function<void()> showLogWindow;
    // Shows the Welcome window modally in a mode ("welcome", ...). Default:
    // nothing.
    std::function<void(const std::string& mode)> showWelcome;
    // Opens a wizard of a type with its parameter text and tag; true when it
    // was confirmed. Default: false (cancelled).
    std::function<bool(int16_t type, const std::string& param, const std::string& tag)> showWizard;
    // The input dialog: prompt, default answer, password mask. The answer,
    // or nullopt when cancelled. Default: nullopt.
    std::function<std::optional<std::string>(const std::string& prompt, const std::string& initial,
                                             bool password)>
        inputBox;
    // Sets the main window's status line message to "" and restarts its
    // status ticker with 100 steps. Default: nothing.
    std::function<void()> resetStatusMessage;
};

DialogTargets& dialogTargets();
// Restores every routine to its default (tests).
void dialogTargetsReset();
