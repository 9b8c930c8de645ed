// What the text-formula editor and the parameter value picker need from
// windows and libraries that are built beside or above them: the variable
// names the properties dialog's HTML page editor publishes, the choosers of
// import and export presets and of mail folders, and the results the
// formula code editor leaves behind after it closes. Each hook defaults to
// what this library can do alone; the owning library registers the real one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "actions/varnames.h"

struct TfHooks {
    // The variable names the properties dialog's HTML page editor offers,
    // while that dialog is shown on its folder page; nullopt otherwise.
    // Default: nullopt.
    std::function<std::optional<VarNameLists>()> htmlPageVarNames;
    // The import (kind 106) or export (kind 107) preset chooser: the chosen
    // preset id as text, the value when cancelled. Default: the value
    // unchanged, with one debug-log line.
    std::function<std::string(int16_t kind, const std::string& value)> pickPreset;
    // The mail-folder chooser (kind 170) given the current folder text: the
    // chosen folder, the value when cancelled. Default: the mail hooks'
    // folder picker (core/mailhooks.h) with an empty mask.
    std::function<std::string(const std::string& value)> pickMailFolder;
    // Whether the formula code editor and the properties dialog's format
    // page are built; until they are, the editor's Math Formula and Set
    // Format buttons are disabled with a tooltip that says why. Default:
    // false.
    std::function<bool()> mathEditorBuilt;
    std::function<bool()> formatEditorBuilt;
};

TfHooks& tfHooks();
// Restores the defaults (tests).
void tfHooksReset();

// What the formula code editor leaves for its caller after it closes: the
// formula text as written back into a text formula (preCompiledSS), the
// error text of its last precompilation, whether the last convert failed,
// the element whose formula it edited, and its Cancel button's Tag ("1"
// cancelled). The code editor fills it; until it exists, every run counts
// as cancelled.
struct CodeEditorResults {
    std::string preCompiledSS;
    std::string preCompileErrSS;
    bool ConvertCodeErr = false;
    int32_t CodeElIDNow = 0;
    std::string cancelTag = "1";
};
extern CodeEditorResults CodeEditorPublic;
