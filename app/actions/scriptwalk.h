// The script walker as the script designer uses it: one replaceable routine
// that visits the scripts stored anywhere in the database (form and element
// events, folders and their tool-bar buttons, menus, timers, user functions,
// message scripts) and lists, hands out, replaces or empties them, through
// one program-wide exchange text. The walker itself belongs to the import
// and conversion layer, which registers it; until then no script is known.
//
// A script is named by its walker id: parts joined by "::", part 0 the
// owner's display name, part 1 the script's display name, further parts
// making the id unique (part 2 "form_el" and part 3 the form's 0-based
// index for form and element scripts; folder scripts have exactly three
// parts, the third the folder id).
#pragma once

#include <functional>
#include <string>

// The exchange text between the walker and its callers (UI thread only):
// "generate_list" appends each id followed by Chr(5); "get_script" leaves
// the stored action line of the target in it; "set_script" stores the
// action line found in it.
extern std::string ScriptWalkBuffer;

struct ScriptWalkHooks {
    // Runs the walker in a mode ("generate_list", "get_script",
    // "set_script", "delete_script") over the scripts whose id equals
    // target (every script for an empty target). Default: knows no script,
    // so nothing is listed, handed out, stored or emptied.
    std::function<void(const std::string& mode, std::string& target)> walk;
};
ScriptWalkHooks& scriptWalkHooks();
// Restores the default (tests).
void scriptWalkHooksReset();

// Runs the registered walker (see ScriptWalkHooks::walk).
void ieWalkScripts(const std::string& mode, std::string& target);
