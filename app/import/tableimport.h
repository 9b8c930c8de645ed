// Importing a whole table of another kind from a source database: the
// global variables' list, the user-function table and the user tool bar.
// Each replaces the open database's table after a question (unless
// silent). One routine does the steps; a row per kind says what is copied
// and what follows. Nothing is saved here: the next switch to the source
// saves.
#pragma once

#include <string>

// The list of global variable names; the variables are then made anew,
// all empty.
void ieImportVariables(const std::string& sourcePath, bool silent);
// The user-function table with its count and next id.
void ieImportAllUserFunctions(const std::string& sourcePath, bool silent);
// The user tool bar with its buttons' icons; the import remembers it
// (ToolbarImported) and the main window's tool bar is drawn again. A new
// database takes its starter database's tool bar this way, silently.
void ieImportToolbar(const std::string& sourcePath, bool silent);
