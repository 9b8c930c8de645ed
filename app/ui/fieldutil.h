// Questions about the fields of a form: a coarse type code of a field (the
// element id of a field reference, suFieldIdByName, is in persist/lookups.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "persist/lookups.h"  // suFieldIdByName and the pseudo-field ids

// The type code of an element of a form: 1 text, 2 number or formula, 3
// date, 4 time, 5 flag, 100 anything else (files, pictures, record links,
// multi-relational fields), also for a form that is not in FormsTable. The
// value kind comes from the registered field-kind service (core/numtext.h);
// without one every field gives 100.
int16_t glFieldTypeCode(int32_t formId, int32_t elementId);
