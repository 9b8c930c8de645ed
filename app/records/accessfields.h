// A record's own access rights as the access-rights page edits them: the
// owner (field -200), the restricted flag (-201) and one level per group
// (-(100000 + group id)) turned into an access parameter string with the
// keys of a folder's rights ("!o" owner, "!c" restricted, "!g<group id>"
// level) and back. Groups are those of GroupList, in table order.
#pragma once

#include <string>

#include "persist/model.h"

// The access text of record: "!o" and "!c" the stored texts of -200 and
// -201 as they are ("" when absent); "!g<id>" for every group whose level
// (the field read as a whole number) is above 0. Levels of 0 are left out.
std::string ieAccessRecordToPar(const RecordRec& record);

// Writes the access text into record through adSetData (noRefresh passed
// on): -200 and -201 get ParGetNum of "!o" and "!c" in decimal, and every
// group of GroupList its "!g<id>" level in decimal, 0 included, so that
// afterwards the record holds every one of these fields. Keys of groups
// not in GroupList are ignored; a change the record-change check refuses
// leaves that field as it was.
void ieAccessParToRecord(const std::string& access, RecordRec& record, int16_t noRefresh);
