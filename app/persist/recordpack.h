// The packed form of a record, used by the record cache and carried by the
// "rec_changed" change notice: id, folder id, form id (int32 each), field
// count (int16), the field ids (int32 each), then per field an int32 length
// and its bytes. All numbers little-endian. Texts are carried as stored
// bytes (any byte value, 0 included).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model.h"

// Most fields a record may hold.
inline constexpr int32_t kMaxRecordFields = 10000;

// The packed bytes of record (its first fieldCount fields).
std::string netRecordToData(const RecordRec& record);

// The same bytes written straight into memory the caller holds (the record
// cache's), netRecordPackedSize bytes of it.
size_t netRecordPackedSize(const RecordRec& record);
void netRecordPackInto(const RecordRec& record, char* out);

// Unpacks data into record (id, folder, form, fields; edit slot and own
// slot -1, changed and unavailable 0). False, with record cleared (id 0,
// folder 3, form 0, no fields), when data is short, a length or the field
// count is out of range, or bytes are left over.
bool netDataToRecord(std::string_view data, RecordRec& record);

// How both record readers (this unpacking and the element reader of
// recordelem.h) write a record in place, so that arrays and texts the record
// already holds keep their room: neRecordBegin sets id, folder, form and
// count (edit and own slot -1, changed and unavailable 0) and the field ids
// from count little-endian int32s at ids, with three spare 0 entries; it
// cuts the texts to count and answers how many it kept. neRecordText sets
// text k (k from 0 up, held being that answer); neRecordEnd adds the three
// spare empty texts.
size_t neRecordBegin(RecordRec& record, int32_t id, int32_t folderId, int32_t formId, int16_t count,
                     const char* ids);
inline void neRecordText(RecordRec& record, size_t k, size_t held, const char* text, size_t size) {
    if (k < held)
        record.texts[k].assign(text, size);
    else
        record.texts.emplace_back(text, size);
}
inline void neRecordEnd(RecordRec& record) {
    record.texts.resize(static_cast<size_t>(record.fieldCount) + 3);
}

// The packing of record as a text, for the "rec_changed" notice.
std::string netRecordToText(const RecordRec& record);
