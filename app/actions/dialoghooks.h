// The window steps of "exportto" for a missing template (the export-template
// group picker and the export wizard), as replaceable routines. The engine
// stays headless: each default answers as a cancelled dialog, so the
// handler runs and is tested without windows; the main window registers
// the real routines at start-up. Every other action whose window belongs
// to one library is registered by that library (bbRegisterAction).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct ActionDialogHooks {
    // ---- export pickers of "exportto" ----
    // One of the five export-template groups: 0..4, or -1 when cancelled.
    // Default: -1.
    std::function<int16_t()> pickExportTemplateGroup;
    // Opens the wizard of a type with a parameter text and a tag; true when
    // it was finished. Default: false.
    std::function<bool(int16_t type, const std::string& param, const std::string& tag)> showWizard;
};

// The hooks in use (defaults until replaced).
ActionDialogHooks& actionDialogHooks();
// Restores every hook to its default.
void actionDialogHooksReset();
