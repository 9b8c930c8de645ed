// Element rights: who sees and who edits an element, per record. A right
// family (prefix "visible" or "edit") is given by the element's keys
// prefix_i (0 always, 1 never, 2 by rule, 3 by groups, other values never),
// prefix_rule (a rule-set text) and prefix_groups (an id list of groups).
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

// -1 when the family grants the right for record, else 0. Rule rights are
// compiled once per element and record: the cache follows the last record
// asked about, so asking for another record recompiles.
int16_t frElementRight(const RecordRec& record, const std::string& elementProps, int16_t elementIndex,
                       const std::string& prefix);
// -1 when the current user may edit element elementIndex of the form at
// formIndex for record: with checkRecord -1 the user must first be allowed
// to change the record (silently asked), then the "edit" family decides.
int16_t frCanEditEl(const RecordRec& record, int32_t formIndex, int16_t elementIndex, int16_t checkRecord);
// How many rule rights were compiled since the start (tests).
int64_t frRuleCompileCount();
// Empties the rule cache (start-up, tests).
void frRightsReset();
