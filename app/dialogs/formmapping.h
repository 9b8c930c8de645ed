// The field-mapping picker: the pick-list window in its form-to-form mode,
// where the user maps each element of a source form onto an element of a
// target form (converting records from one form to another).
#pragma once

#include <cstdint>

#include "persist/model.h"

// The mapping window's title, naming its task.
inline constexpr int16_t kFormMappingTitleText = 795;

// Shows the mapping of source's elements onto target's (sameForm: every
// position starts mapped onto the target element at the same position)
// modally. True when confirmed: MapFieldIds (dialogs/selectfield.h) then
// holds, per source element position, the target element id (0 none).
// False when cancelled (SelectFieldForm's CancelButt.Tag "1") or when the
// window is already shown (the shown window is left alone).
bool suPickFormMapping(const FormRec& source, const FormRec& target, bool sameForm);
