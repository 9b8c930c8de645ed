// What the script editor asks of the shared dialogs that open around it:
// choosing and editing an action line, picking a user function, the
// properties page of a user function, opening a function's own editor and
// the system beep. Each is a replaceable routine; the defaults do what this
// library alone can do, and the library that owns a dialog registers the
// real one at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "actions/varnames.h"

// What the action chooser and dialog answered for one line.
struct ActionLineAnswer {
    std::string line;       // the new or edited action line
    bool cancelled = true;  // the action dialog's CancelButt.Tag was "1"
    std::string varName;    // the result variable's name as the dialog left it
};

struct ScriptEditHooks {
    // Edits an action line: for an empty line the user first chooses an
    // action of group (the action catalog's group code, "" for all), then
    // sets its parameters in the action dialog with varName in its result
    // row; lists are the variable names the pickers offer. A cancelled
    // edit answers the line as given. Default: an empty line is cancelled
    // (no chooser here); any other line goes to the action dialog
    // (dialogTargets().editActionDialog) through the shared current action.
    std::function<ActionLineAnswer(const std::string& line, const VarNameLists& lists,
                                   const std::string& group, const std::string& varName)>
        editActionLine;
    // Lets the user pick a user function (preselect -1 none; title "" the
    // default caption): its id, -1 when cancelled or when there is none.
    // Default: -1.
    std::function<int32_t(int32_t preselect, const std::string& title)> pickUserFunction;
    // Edits the name, result and parameters of the user function at a
    // table index (the properties dialog's user-function page). Default:
    // nothing changes.
    std::function<void(int16_t index)> editUserFunctionProps;
    // Opens the editor of the user function with an id (modal, a window of
    // its own) and stores what it hands back. Default: swEditUserFunction.
    std::function<void(int32_t id)> editUserFunction;
    // The system beep. Default: QApplication::beep.
    std::function<void()> beep;
};
ScriptEditHooks& scriptEditHooks();
// Restores the defaults (tests).
void scriptEditHooksReset();
