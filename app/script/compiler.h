// The compiler step between parsing and running: resolves every name of a
// parsed text to a local slot, a global slot, a procedure, a built-in
// function or constant, and checks what only the whole text can show (a
// procedure or variable declared twice: 1041 Name redefined).
#pragma once

#include "script/ast.h"

namespace vbs {

class Engine;

// Resolves prog against the engine's global scope and, when nothing fails,
// adds the text's new globals and procedures to it (a procedure replaces
// one of the same name from an earlier text). Raises ScriptError with the
// line of the offending declaration; the scope is then unchanged.
void compileProgram(Engine& engine, Program& prog);

}  // namespace vbs
