// Relation link lists: for each relation set n and other form G a record
// keeps the ids of the records it is linked to in one hidden field,
// -(200000 + 100000 * n + G), whose text is the ids' raw bytes, 4 per id,
// little-endian int32, back to back ("" means no links). The text may hold
// any byte, 0 included. Order is the order of addition, except that a
// removal moves the former last id into the freed place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model.h"

// The hidden link field of relation set n towards form otherFormId; 0 when
// the number would not fit an int32 (no such field can exist).
int32_t neRelLinkFieldId(int32_t n, int32_t otherFormId);

// The ids packed in a link text (trailing bytes short of a whole id are
// ignored) and the text of the first count ids.
std::vector<int32_t> neRelLinksFromText(const std::string& text);
std::string neRelLinksToText(const std::vector<int32_t>& ids, int32_t count);

// Reads the record's link field for n and otherFormId (adGetData): count =
// text length / 4, ids gets count + 1 places holding the ids (one spare).
// Returns the index of id in the list; -1 when absent, when the list is
// empty or when id is below 1.
int32_t neRelLinksLoad(const RecordRec& record, int32_t n, int32_t otherFormId, int32_t& count,
                       std::vector<int32_t>& ids, int32_t id);

// Writes the first count ids back as the field's text ("" for count 0)
// through adSetData, which sets the record's changed flag.
void neRelLinksStore(RecordRec& record, int32_t n, int32_t otherFormId,
                     const std::vector<int32_t>& ids, int32_t count);

// Appends id and stores the list when id is not in it; true when added
// (false for an id below 1, and when the change was refused).
bool neRelLinkAdd(RecordRec& record, int32_t id, int32_t n, int32_t otherFormId);

// When id is in the list: the last id takes its place, the list is stored
// one shorter, and the answer is true (false when the change was refused).
bool neRelLinkRemove(RecordRec& record, int32_t id, int32_t n, int32_t otherFormId);
