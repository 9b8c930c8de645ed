// The script walker: every place of the database that keeps an action line
// (queries, form menus and events, sheets, elements, relation-change
// scripts, the user tool bar, the three message scripts, parsers, timers,
// user functions, outside-database presets, the user menu, folder scripts
// and folder tool bars), visited in one fixed order, each named by its
// place name, with a mode applied to the action found there and the result
// stored back. The script designer lists, opens, stores and deletes scripts
// through it; the id fixing of an import rewrites the ids in every action;
// reading an old head makes the variables its actions set global; the text
// export checks its template references; the upgrade of old databases
// brings old rule-set texts to the current form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The rows of one walk: where the tables of queries, forms, parsers, timers
// and user functions start, and whether the user tool bar is walked.
struct WalkRange {
    int32_t query = 0;
    int32_t form = 0;  // the form count before the first walked form
    int32_t parser = 0;
    int32_t timer = 0;
    int32_t userFunction = 0;
    bool toolbar = true;
};

// Walks every place (target empty) or the place named target with mode:
//   "generate_list"     appends the name of each place holding a script,
//                       followed by Chr(5), to ScriptWalkBuffer
//   "list_empty"        the same for each visited place holding nothing
//   "get_script"        leaves the place's action in ScriptWalkBuffer (a
//                       script, or an empty place, with the place's
//                       predefined variables in p1)
//   "set_script"        stores ScriptWalkBuffer at the place
//   "delete_script"     empties the place
//   "restore_relations" maps the ids of every action (txrImportRestoreAction)
//   "vars_to_global"    makes the variables the "var_" actions set global
//   "find_wrong_ids"    warns of "exportto" actions naming no export template
//   "convert_rules_to_6" rewrites the rule sets of scripts in the current form
// "restore_relations" walks from the first-new indexes of the running import
// (ImportIdMaps) and the user tool bar only when the import brought one;
// every other mode walks the whole database and leaves the import's state
// alone. Folders are saved when one of their actions changed; everything
// else reaches the file with the next save of the model.
void ieWalkScriptsAll(const std::string& mode, std::string& target);
// The same walk over the given rows (tests and ieWalkScriptsAll).
void ieWalkScriptsRange(const std::string& mode, const std::string& target, const WalkRange& range);

// The text to store back at one place: the mode applied to action when
// target is empty or equals place; otherwise action unchanged.
std::string ieWalkScriptsIn(const std::string& mode, const std::string& action, const std::string& place,
                            const std::string& target, const std::string& predefined);

// Shows a progress text of a long conversion: the main window's caption and
// the splash window's text label take it and pending paint events run.
void ieUpgradeProgress(const std::string& text);
struct UpgradeProgressHooks {
    // Shows text on the splash window's label (made visible). Default:
    // nothing (registered by the start-up library).
    std::function<void(const std::string& text)> splashText;
};
UpgradeProgressHooks& upgradeProgressHooks();

// Registers ieWalkScriptsAll as the program's script walker and the head
// reader's "vars_to_global" walk.
void ieInstallScriptWalker();
