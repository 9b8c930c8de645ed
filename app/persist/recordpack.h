// The packed form of a record, used by the record cache and carried by the
// "rec_changed" change notice: id, folder id, form id (int32 each), field
// count (int16), the field ids (int32 each), then per field an int32 length
// and its bytes. All numbers little-endian. Texts are carried as stored
// bytes (any byte value, 0 included).
#pragma once

#include <string>
#include <string_view>

#include "model.h"

// Most fields a record may hold.
inline constexpr int32_t kMaxRecordFields = 10000;

// The packed bytes of record (its first fieldCount fields).
std::string netRecordToData(const RecordRec& record);

// Unpacks data into record (id, folder, form, fields; edit slot and own
// slot -1, changed and unavailable 0). False, with record cleared (id 0,
// folder 3, form 0, no fields), when data is short, a length or the field
// count is out of range, or bytes are left over.
bool netDataToRecord(std::string_view data, RecordRec& record);

// The packing of record as a text, for the "rec_changed" notice.
std::string netRecordToText(const RecordRec& record);
