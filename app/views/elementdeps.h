// The run-time fields of forms and elements, derived in one pass from what
// the designer stored: each element's control index per kind, its
// frequently read options as numbers, its static formula compiled once,
// whether it holds record data, the elements whose edit or visibility rule
// reads it; each form's relation elements with their relation field ids.
// Rebuilt whole after the forms are read or designed; never stored.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

// The relation field id of a relation element: -(200000 + 100000 x link_id
// + rel_rectype), as the element's options give them (worked out wide and
// kept within 32 bits for extreme option values).
int32_t ieRelationFieldId(int32_t linkId, int32_t relRecType);

// Rebuilds the run-time fields of every form of FormsTable (positions 1 to
// Head.formCount) and of their elements, after declaring the form
// runtime's cache of compiled element rules invalid:
// - form: relationCount, relationElements, relationFields (elements of
//   kind 9 or with doing 3, in element order);
// - element: ctlIndex (earlier elements of its kind, kinds 0 to 20), tType,
//   doing, tFormat, mathStatic, staticFormula (only with mathstatic 1,
//   otherwise kept), systemFlag (NotDataField: -1 for an element that
//   holds no record data, or that does and has is_system 1), and
//   hasRuleDependents / ruleDependents: element j is appended to the list
//   of every element of the same form that its edit rule (edit_i 2,
//   edit_rule) or visibility rule (visible_i 2, visible_rule) reads, once
//   per rule (an element read by both rules is listed twice).
void ieBuildElementDeps();

// The text the form's field-value list holds for elementId (its first
// entry), "" when it holds none.
std::string ieFieldValueText(const FormRec& form, int32_t elementId);

// Gives the run-time tables their start-up state: the field-value
// evaluation stack empty with room for 3 pairs, and RuleSetList with 3
// empty rule sets (positions 0 to 2), the update batch idle.
void frResetRunCaches();
