// The user's rights on the tool bars' buttons: a button whose action line
// runs a built-in command of the program (sharing the database, importing
// or exporting an outside one, renaming or deleting the shown folder) takes
// that command's state from mwCommandState, so that it is greyed, with the
// reason as its tip, where the menus grey the command, and a click or its
// hot key says the reason instead of running it. A button running any other
// action or a script of the user's stays enabled: a refused command the
// script reaches says why itself.
#pragma once

#include <optional>
#include <string>

#include "core/toolbar.h"
#include "mainwin/cmdstates.h"

// The built-in command an action line runs, none for any other line (a
// script, an action without a command state).
std::optional<AccessCmd> mwToolbarCommand(const std::string& actionLine);
// The state of button b now: allowed for a button of no such command.
CmdState mwToolbarButtonState(const ToolbarButton& b);
