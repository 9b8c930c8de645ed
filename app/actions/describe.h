// Descriptions of action lines: the one-line text that the trace of running
// actions, the script error log and the script editor show for an action
// line, with the catalog lookups and the category icons it relies on.
#pragma once

#include <cstdint>
#include <string>

#include "dispatcher.h"

// The catalog index of the first entry whose key equals key exactly; 0
// (the first entry) when no entry has it.
int16_t bbActionIndex(const std::string& key);

// The icon key of a catalog display name's category (its first three
// characters, exact): "FLD" "act_field", "REC" "rec", "FOR" "cycle" ...;
// "" for any other code.
std::string bbCategoryIcon(const std::string& displayName);

// The bracket reference to a variable: "[$" + name + "]".
std::string bbVarRef(const std::string& name);

// The text of a call of user function f (position in UserFunctionList, -1
// none) with its arguments taken from p(firstArg) on: its name, " (", the
// "parn" raw arguments each in double quotes, separated by ", ", ")".
// "Unknown User Function" for a negative or missing f.
std::string bbDescribeUserFunctionCall(int16_t f, int16_t firstArg, const ActionParams& p);

// The one-line description of an action line. "script": text 1793/1 with
// "[*]" replaced by the line's length. Variable actions read as
// assignments, "formula"/"textformula" as field assignments, a user
// function as its call, every other action as its name and the display
// texts of its captioned parameters that are given (an empty one shows
// nothing, an empty choice the default it stands for, and in an assignment
// the parameter's description). A key the catalog lacks is described with
// the first entry.
std::string bbDescribeActionLineText(const std::string& line);
