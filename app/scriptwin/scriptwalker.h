// The script walker the script designer lists, opens, stores and deletes
// scripts through: it visits the places of the database that hold an action
// text (form and element events, the database's message scripts, queries,
// parsers, timers, user functions and folder scripts), names each place by
// its walker id and applies one mode to the places a target names.
#pragma once

#include <string>

// Modes (target empty: every place; else the place whose id equals it):
// "generate_list" appends the id of each place holding a script, followed by
// Chr(5), to ScriptWalkBuffer; "list_empty" does the same for each place
// that holds no action yet and can take a new script; "get_script" leaves
// the place's action line in ScriptWalkBuffer (with the place's predefined
// variable names in p1, also for an empty place); "set_script" stores
// ScriptWalkBuffer at the place; "delete_script" empties the place. Any
// other mode changes nothing. Changed folders are saved; the other tables
// reach the file when the model is next saved.
void swWalkScripts(const std::string& mode, std::string& target);

// Registers swWalkScripts as the walker of ieWalkScripts.
void swInstallScriptWalker();
