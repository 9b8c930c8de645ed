// Integrity check and repair of the open database: the store's own walk over
// the file, then a pass over every folder element that drops list entries
// naming no readable record and mends the records it lists, then a pass that
// deletes every record element no folder lists (with its stored files). The
// Check button of the database properties window runs it; it needs no
// widget of its own.
#pragma once

#include <cstdint>

struct StrovaneApi;

// Asks first; any answer but Yes does nothing. Repairs are announced in
// message boxes, deletions go to the database log (category "check"). When
// some folder element cannot be read, nothing is deleted (its records would
// look unlisted): the log says why (category "error"). Ends with the main
// window's work mode prepared again and "Check Done".
void dpCheckDatabase();

// The element's type word when id exists and is an element's first part,
// else 0 (the walks of check, restore and purge go by it).
int32_t dpFirstPartType(const StrovaneApi& api, int32_t id);
// Folder and record type words, with those of older files.
bool dpIsFolderType(int32_t type);
bool dpIsRecordType(int32_t type);
