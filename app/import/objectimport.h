// Importing one object of another kind from a source database: an export
// template, a parser, a timer, a user function, or an outside-database preset. The
// user picks the object in the source; it is added to the open database,
// or, when an object with the same id (or key) exists there, the user
// chooses between adding it as new and replacing the existing one. One
// routine does the steps; a row per kind says how each kind is picked,
// found, added and replaced. Nothing is saved here: the next switch to the
// source saves.
#pragma once

#include <cstdint>
#include <string>

// An export template of any form of the source, for the form its form maps
// to (unmapped: a warning, no change). A free number is kept; "add" gives
// the form's next number.
void ieImportExportTemplates(const std::string& sourcePath);
// A parser of the source (parserId -1: the user picks), for the form its
// form maps to (unmapped: a warning, no change), always added under a new
// id through the parsers library (a full list: a warning, no change). The
// query menus are refreshed. True when added or replaced.
bool ieImportParsers(const std::string& sourcePath, int32_t parserId);
// A timer of the source (timerId -1: the user picks), always added under a
// new id, which timerId receives. True when added or replaced.
bool ieImportTimers(const std::string& sourcePath, int32_t& timerId);
// A user function of the source (functionId -1: the user picks). A free id
// is kept (the next id then passes it by 2); "add" takes a new id. True
// when added or replaced.
bool ieImportUserFunction(const std::string& sourcePath, int32_t functionId);
// An import preset (importPresets true) or an export preset of the source,
// picked from the list of that direction; always added under a fresh id
// (refused with a warning when the list is full). True when added or
// replaced.
bool ieImportPresets(const std::string& sourcePath, bool importPresets);
