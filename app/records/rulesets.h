// Rule sets: the database's rule-set table and its creation operations, and
// RuleSetText, the one-line form in which a rule set is kept inside
// parameter strings and handed between windows.
//
// RuleSetText (fields joined by Chr(5), none at the start or the end):
//   "-10", form id, id, "True"/"False", name (not encoded), "0",
//   txtEncode(parameter string), rule count,
//   then per rule: left side id, operator, txtEncode(left text),
//   txtEncode(value text), txtEncode(parameter string).
// The older layout has no "-10" field, an OR flag in place of the "0" and
// four fields per rule (no parameter string); it is upgraded on reading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "persist/model.h"

// The separator between the fields of a RuleSetText.
inline constexpr char kRuleSetSep = '\x05';
// The layout version written first.
inline constexpr int32_t kRuleSetTextVersion = -10;

// The position of the first RuleSetList entry with this id; -1 when none.
int16_t frRuleSetIndex(int32_t id);
// Fills set as new: form id (replaced by the first form's id when it is not
// a form of FormsTable and id is not -1), id, flag false, name "RuleSet" +
// id, no parameters, no rules in use.
void frInitRuleSet(RuleSet& set, int32_t formId, int32_t id);
// Makes sure RuleSetList has an entry at position count, fills it as new
// with the table's next id and raises the next id by one. The count is left
// to the caller. False (nothing changed) when the next id would overflow.
bool frAddRuleSetSlot(int16_t count, int32_t formId);
// Appends a new rule set for formId and returns its id (the next id before
// the call); count and next id grow by one. -1 (nothing changed) when
// either would pass its width's maximum.
int32_t frNewRuleSet(int32_t formId);
// The RuleSetText of set. A Chr(5) in the name is written as a blank, so
// that the text always reads back whole.
std::string frRuleSetToText(const RuleSet& set);
// Reads either layout. Fewer than three fields give an empty rule set. A
// number that overflows its field, or a rule count announcing more fields
// than the text has, gives nullopt (no partial record). An older text is
// upgraded (adUpgradeRuleSet) with its OR flag and noCommentLine (true:
// the text had its comment line already). Never touches RuleSetList.
std::optional<RuleSet> frRuleSetFromText(std::string_view text, bool noCommentLine = false);

// Registers the rule-set routines with the layers below: headHooks()
// newRuleSet = frNewRuleSet, upgradeRuleSet = adUpgradeRuleSet (a comment
// line is put first), and the rule compiler's field
// classifications in relationHooks(), and recordSlots().queryRecordIds (a
// stored query's ids in sort order, cut to its limit). Called by
// adInstallHooks.
void adInstallRuleHooks();
