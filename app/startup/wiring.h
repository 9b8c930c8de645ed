// The program's wiring check: after the start's registrations
// (suInstallProgram), every action of the catalog has a handler, no action
// key was registered by two libraries, the operations of "special" that a
// library above the engine serves are registered, and every hook slot that a library
// of the program must fill is filled (not left at the default a program
// without that library runs with). A debug build reports what is missing
// when the program starts; the tests fail on it.
#pragma once

#include <string>
#include <vector>

// One line per fault ("action \"find\" has no handler", "action \"layout\"
// is registered twice", "hook actionHooks().mainHost is not filled"); empty
// when the wiring is whole. The catalog is the one loaded (ActionCatalog);
// the For-Each sources, which are no actions, are left out.
std::vector<std::string> suWiringFaults();

// Writes each fault of suWiringFaults to the error output. Debug builds run
// it at the end of suInstallProgram; release builds do not.
void suReportWiring();
