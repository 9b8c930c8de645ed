// Questions about the fields of a form: an element id from a field
// reference, and a coarse type code of a field.
#pragma once

#include <cstdint>
#include <string_view>

// Pseudo-field ids of a record's own values.
inline constexpr int32_t kFieldRecordId = -7;   // "_id"
inline constexpr int32_t kFieldFolderId = -8;   // "_root id"
inline constexpr int32_t kFieldFolderName = -5; // "_root"

// The element id of the data field named by reference in the form at
// position formIndex of FormsTable. A reference that begins with "[" or "|"
// loses its first and last characters ("[Price]", "|Price|" -> "Price").
// Names are compared without regard to letter case: "_id", "_root id" and
// "_root" give the pseudo-field ids above; otherwise the first element in
// form order that holds data in records (non-strict) with that name. -1
// when none matches or the position holds no form.
int32_t suFieldIdByName(int32_t formIndex, std::string_view reference);

// The type code of an element of a form: 1 text, 2 number or formula, 3
// date, 4 time, 5 flag, 100 anything else (files, pictures, record links,
// multi-relational fields), also for a form that is not in FormsTable. The
// value kind comes from the registered field-kind service (core/numtext.h);
// without one every field gives 100.
int16_t glFieldTypeCode(int32_t formId, int32_t elementId);
