// Variable-name lists: which names are the database's global and static
// variables (the lists DbHead::vars and DbHead::staticVars, CR LF-separated
// lower-case names), and the name lists the editors offer when the user
// picks a variable: global, static, the locals a script sets and the names
// a user function defines. Values are not kept here (see variables.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scriptlines.h"

// Names, trimmed and lower-cased, each once; entries 0..count-1 are used.
struct NameList {
    std::vector<std::string> names;
    int32_t count = 0;
};

struct VarNameLists {
    NameList global;
    NameList statics;
    NameList local;
    NameList userFunction;
};

// Sets the counts of the global, local and user-function parts to 0.
void bbClearVarNameLists(VarNameLists& lists);
// Fills part with the lines of the global / static list (count 0 for "").
void bbLoadGlobalVarNames(NameList& part);
void bbLoadStaticVarNames(NameList& part);
// Adds name, trimmed and lower-cased, unless the list holds it already (or
// it is empty).
void bbNameListAdd(NameList& list, const std::string& name);

// Whether name (trimmed, lower-cased) is in the global / static list.
bool bbIsGlobalVarName(const std::string& name);
bool bbIsStaticVarName(const std::string& name);
// Moves name into the global list (removing it from the static one). False,
// and nothing added, for "", "cancel" (the local through which event
// scripts cancel) and a name already global.
bool bbMakeGlobalVarName(const std::string& name);
// The same into the static list (removing it from the global one).
bool bbMakeStaticVarName(const std::string& name);
// Removes every line equal to name (letter case ignored) from the list.
void bbRemoveGlobalVarName(const std::string& name);
void bbRemoveStaticVarName(const std::string& name);

// The locals of a script: p0 of every "var_" action whose name is neither
// global nor static, and every line's "varname", in line order.
void bbCollectScriptVarNames(const ScriptLines& lines, int32_t count, NameList& local);
// The names of user function id: "result" when it returns a value, its
// parameter names, then the blank-separated predefined names.
void bbCollectUserFunctionVarNames(NameList& part, int32_t id, const std::string& predefined);
