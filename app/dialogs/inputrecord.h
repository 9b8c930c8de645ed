// The input record of a script: a new record of a form, never stored, that
// the user fills in in the record window. Its fields start from the
// script's variables named prefix + element name and, when the user saves,
// are written back into them.
#pragma once

#include <cstdint>
#include <string>

#include "core/varframe.h"

// Fills InputRecord (dialogs/recwindows.h) with a new record of form formId
// (id -88) whose fields take the non-empty variables prefix + element name
// of vars, links it to the ids (blank-separated) in the variable of each
// multi-relational element, selects the rows of the ids in prefix + name +
// "_sel" and fires the element's event 1 for each element that got a
// selection, and shows it modally in the record window with caption.
// Afterwards prefix is "" when cancelled (nothing else is written), "1"
// when saved; then every element holding data writes prefix + name: a
// relational link field ("doing" 3) the related record's id, a
// multi-relational element the ids of its related records in its sort order
// (and prefix + name + "_sel" the ids of the rows selected on save, in
// selection order), any other element its shown value. Nothing is stored in
// the database. An unknown form does nothing.
void suInputRecordFromVariables(int32_t formId, const std::string& prefix, VarFrame& vars,
                                const std::string& caption);
