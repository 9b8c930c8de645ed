// Record restore: the last resort for a database whose folder tree is beyond
// repair. The main folder is given one new empty subfolder (element 5), each
// record element the user agrees to is refiled into it, and the program
// ends with the database file closed; the user opens it again to work with
// the result. The Restore button of the database properties window runs it.
#pragma once

#include <functional>

struct RestoreHooks {
    // Ends the program at once (the database file is closed already; no
    // closing sequence runs). Default: the process ends. Tests replace it.
    std::function<void()> endProgram;
};
RestoreHooks& restoreHooks();
void restoreHooksReset();

// Asks first; any answer but Yes does nothing. Otherwise rewrites folder 3
// to hold only the new folder 5, asks about every record element by id (a
// No asks how many further ids to skip), refiles each accepted record into
// folder 5 (a record of an unknown form goes to the first form), saves
// folder 5, closes the database file and ends the program through
// restoreHooks().endProgram. A record that does not load is left as it is
// and not listed. The steps are traced in the debug log.
void dpRestoreRecords();
