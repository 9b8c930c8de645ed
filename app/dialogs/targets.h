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

class QLineEdit;

// The text-formula editor's request: the text, the form it belongs to and
// the comment shown with it.
struct TextFormulaRequest {
    std::string text;
    int32_t formId = -1;
    std::string comment;
};

// The icon and picture picker's request: the current code, whether "no
// icon" may be chosen, and picture mode (the picture library) instead of
// icon mode.
struct IconPickRequest {
    std::string code;
    bool allowNoIcon = false;
    bool pictures = false;
};

// What an editor window answered: the edited value, or cancelled.
struct EditorAnswer {
    std::string value;
    bool cancelled = true;
};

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
    // The text-formula editor shown modally on a request. Default:
    // cancelled.
    std::function<EditorAnswer(const TextFormulaRequest& request)> editTextFormula;
    // Pops up the text-formula editor's variables menu; the chosen variable
    // is written into output. Default: nothing.
    std::function<void(QLineEdit& output)> popupFormulaVariables;
    // The icon and picture picker shown modally on a request. Default:
    // cancelled.
    std::function<EditorAnswer(const IconPickRequest& request)> pickIcon;
    // Sets the main window's status line message to "" and restarts its
    // status ticker with 100 steps. Default: nothing.
    std::function<void()> resetStatusMessage;
};

DialogTargets& dialogTargets();
// Restores every routine to its default (tests).
void dialogTargetsReset();
