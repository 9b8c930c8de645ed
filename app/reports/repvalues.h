// The value texts of a print run: every value item (data field, formula,
// special) gets its text once per selected record for the record area and
// once for the other five areas, and the same pass notes where groups begin
// and end. Pagination and page drawing then use the texts without
// evaluating anything again. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

// Group modes of a record (PrintState::BandModes).
inline constexpr int32_t kRepBandInGroup = 1;
inline constexpr int32_t kRepBandGroupStart = 2;
inline constexpr int32_t kRepBandGroupEnd = 4;

// Fills RecordValues, BandModes, FixedValues, GroupFirst and GroupLast of
// the prepared run (repPreparePrint). With summaryOnly the record texts are
// left empty; everything else is done.
void repPrepareValues(bool summaryOnly);

// The text of one value item for record; slot is the item's area slot
// (0 .. 5), whose RuleItems say whether the item has colour rules. With
// colour rules that set a colour the text is followed by Chr(7) "col"
// Chr(7), the background, a blank and the text colour (-1 for a colour not
// set).
std::string repItemValue(const RecordRec& record, const ReportItem& item, int slot);
