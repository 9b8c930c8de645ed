// Importing one designed form from a source database, and the form id map
// of an import (source form id -> form of the open database with the same
// element layout), which every later step of the import reads.
#pragma once

#include <cstdint>
#include <string>

// Rebuilds ImportIdMaps.FormIdMap: every source form whose signature
// (frFormSignature: element ids, kinds, names) equals that of a form of the
// open database maps to it; when several are equal, the later form of the
// open database wins. Names of forms play no part. False, with the map
// empty, when the source does not open.
bool ieMapFormsBySignature(const std::string& sourcePath);

// Imports one form of the source: formId -1 lets the user pick it. With
// matchSameId and a form of the same id in the open database, the user is
// shown what changes and may replace that form (in place, keeping its
// position and id) or add the import as a new form; silent replaces
// without asking. A new form is appended last: it keeps its id when no
// other form has it (the form-id counter then becomes the largest id + 2),
// else takes a fresh one; the source's table sheets of the form come along
// with new sheet ids. The form's icon, background and static pictures are
// carried over. Unless a replacement happened or the question was
// cancelled, the carried pictures are added, the Add menus rebuilt, the
// database saved and the form map rebuilt. True only when a form was
// added.
// outcome (when given) receives the imported form's name and whether it
// was added or replaced a form (both false: nothing was imported).
struct FormImportOutcome {
    std::string name;
    bool added = false;
    bool replaced = false;
};
bool ieImportForm(const std::string& sourcePath, int32_t formId, bool matchSameId, bool silent,
                  bool noViewRefresh, bool noTemplateQuestion, FormImportOutcome* outcome = nullptr);
