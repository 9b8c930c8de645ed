// Variables of scripts and actions: every value is a text and every name is
// trimmed and lower-cased. Four kinds: the 23 system variables (names
// beginning with "_", computed when read), the global variables (names
// declared in the database's global list; one store for the program), the
// static variables (names declared in the static list; every change is kept
// in the database properties under "svar_" + name and sent to the other
// instances of a shared database) and the local variables of the frame a
// caller passes. bbGetVar and bbSetVar are the only ways in and out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

// The program-wide stores.
extern VarFrame GlobalVars;
extern VarFrame StaticVars;
// Errors that scripts report through the name "test_error", ", "-separated.
extern std::string TestErrorList;
// The header text of the printed calendar view, set by scripts.
extern std::string CalendarHeaderText;

// The 23 plain names of the system variables, in table order.
const std::vector<std::string>& bbSystemVarNames();
// The system variables as the engine matches them: "_" + plain name and the
// keys of the underscored name, in table order (value unused).
const std::vector<VarEntry>& bbSystemVarTable();
// Builds the table (start-up; again is harmless).
void bbInitSystemVarTable();

// Whether entry answers to name (exact; names are lower case) or, with
// byKey, to a key text: 13 characters compare with key2 (textKey), any
// other length with key1 (nameKey).
bool bbVarMatch(const VarEntry& entry, const std::string& name, bool byKey);

// The value of a variable seen from frame: system, then global, static and
// frame. byKey: name is a key text; asNumber: a date value comes as its day
// number and numbers normalised; quiet: an unknown name logs nothing. ""
// when unknown (logged as text 2150/0, or 2151/0 by key, category "Error").
std::string bbGetVar(const VarFrame& frame, const std::string& name, bool byKey = false,
                     bool asNumber = false, bool quiet = false);

// Sets a variable: the special names "test_error", "_calendar header text"
// and "_clipboard" have their side effect first; unless direct, a name in
// the global list goes to GlobalVars and one in the static list to
// StaticVars (kept as "svar_" + name and sent on); else into frame. A blank
// name stores nothing.
void bbSetVar(VarFrame& frame, const std::string& name, const std::string& value, bool direct = false);

// Empties a frame.
void bbClearVarFrame(VarFrame& frame);

// Whether name is declared in a name list (CR LF-separated, no case).
bool bbNameInList(const std::string& list, const std::string& name);

// Binds the arguments of a call of user function functionIndex (position in
// UserFunctionList) into newFrame: parameter i takes params[firstArg + i]
// expanded for record with callerFrame; a declared parameter beyond p4 gets
// "".
void bbBindUserFunctionArgs(VarFrame& newFrame, const VarFrame& callerFrame, int32_t functionIndex,
                            int32_t firstArg, const std::array<std::string, 5>& params,
                            const RecordRec& record);

// Logs a script error (category "error") as two lines: "Script error on
// line " + (current script line + 1) + ": " + text, and "Action: " + the
// description of the innermost running action.
void bbLogScriptError(const std::string& text);
