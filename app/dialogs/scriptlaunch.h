// Launchers of the automation editors for the windows that edit actions:
// one script line in the action dialog (after choosing the action from the
// catalog), an action line as a whole script in the script editor, the
// script designer, a user function in an editor of its own, the choice of a
// user function, the properties page of a user function and the choice of
// an action from the catalog in the list dialog.
//
// The editors hand their results back through the shared current action
// (actions/currentaction.h). The script editor and the action dialog belong
// to a later library and are reached through dialogTargets().
#pragma once

#include <cstdint>
#include <string>

#include "actions/varnames.h"

// The cancel signal of suEditActionLine and suEditActionScript, which the
// callers read after the call: "1" when cancelled, "" when confirmed (the
// script editor's own Cancel tag, such as "del", is passed on as it is).
extern std::string ActionLaunchCancelTag;

// Edits one script line; lists are the caller's variable names (published
// for the text-formula editor while the dialog is open), listCode the
// catalog list the action is chosen from ("" the default, "for" For-Each
// sources), varName the result variable's name in and out.
//  - An empty line: the action is chosen first (suPickAction); none chosen
//    gives "" with the signal "1"; an action without parameters gives its
//    line at once with the signal "" and no dialog.
//  - A "var_" action without a variable name asks for it first: a pending
//    input answer is taken (and the pending count set to 0), else
//    "var_form" asks with text 2150/3 and the others with the variable-name
//    box; a cancelled question gives the line with the signal "1".
//  - Otherwise the action dialog edits the line: the edited line, or the
//    line as it was before the dialog when cancelled.
std::string suEditActionLine(const std::string& line, const VarNameLists& lists,
                             const std::string& listCode, std::string& varName);

// Edits an action line as a script in the shared script editor, with the
// caller's predefined variable names. A line whose key is not "script" is
// first wrapped into a script of that one action line (none for ""),
// keeping the line's p2 and p3. While the action dialog is shown: text
// 612/0 and the line unchanged. The result is the edited line, or the
// (wrapped) line when cancelled; ActionLaunchCancelTag takes the editor's
// cancel tag.
std::string suEditActionScript(const std::string& line, const std::string& predefined);

// Opens the script designer (dialogTargets().openScriptDesigner).
void suOpenScriptDesigner();

// Opens user function id in an editor of its own and stores what the editor
// hands back (dialogTargets().editUserFunction).
void suEditUserFunction(int32_t id);

// Lets the user choose a user function from the list dialog (keys "ffff" +
// id; caption "" is text 2202/3): the chosen id; the current id when
// cancelled (the list dialog's CancelButt.Tag tells); -1 after text 2202/2
// when there are no user functions.
int32_t suPickUserFunction(int32_t currentId, const std::string& caption);

// Edits the name, result and parameters of the user function at position
// index on the properties dialog's user-function page (13). On OK: the
// name, "retval" ("1"/"0"), "retdesc", and the rows whose trimmed name is
// not empty, closed up, as "parname" + k (trimmed, lower case) and
// "pardesc" + k (trimmed), "parn" their number. Cancel, an index outside
// the table or no free dialog: nothing changes.
void suEditUserFunctionProps(int16_t index);

// Lets the user choose an action of a catalog list: the chosen key, or
// currentKey when cancelled. An empty listCode becomes the list of
// currentKey's entry ("b" when it is not in the catalog). Hidden entries are
// left out; a list of exactly one action answers that action without a
// dialog; a list of more than 20 opens the list window at 9000 x 8400 twips
// (at most 90 % of the screen width) centred on the screen, and the window
// gets its previous size back afterwards. The list opens sorted by name;
// the user's Sort tick is kept in the options ("actlist_sort") for the next
// time.
std::string suPickAction(const std::string& currentKey, std::string& listCode);
