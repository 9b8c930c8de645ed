// The value fixers of an import from another database: each rewrites one
// stored value of something the import added (an action line with every
// line of its script, a formula value, a rule set, a record-set spec, a sort
// text) so that the source's form, folder and record ids in it become the
// ids of the open database, through the maps of ImportIdMaps. Element ids
// are never rewritten. They read the model and write nothing to the store;
// a value they cannot read comes back as it was.
#pragma once

#include <cstdint>
#include <string>

struct RuleSet;

// Switch values of txrImportRestoreMath's formula buffer.
inline constexpr int16_t kMathNoBuffer = 0;
inline constexpr int16_t kMathFillBuffer = -1;
inline constexpr int16_t kMathReadBuffer = 1;

// An action line with its ids mapped by the parameter types of its catalog
// entry (101 folder, 102 record, 103 form, 108-143 "text form", 109/119
// coded formula, 116 a form id in five columns, 120/125/126 record set,
// 130 sort text). A script action has each action line of its script fixed
// (scripts inside recursively) and each If / Else If condition fixed as a
// rule set, and its p1 to p3 emptied. The line is rebuilt from p0..p3.
std::string txrImportRestoreAction(const std::string& action);

// A formula value with the ids of its catalog functions' form, folder and
// record arguments mapped (the formula editor's "txr_import" conversion).
// buffer: kMathNoBuffer, kMathFillBuffer (use the buffer and remember the
// answer), any other value (use the buffer without filling it).
std::string txrImportRestoreMath(const std::string& text, int16_t buffer);

// Maps the rule set's form id (unless keepForm), the formulas of its rules'
// values of mode 6 and of its formula left sides (-101).
void txrImportRestoreRuleset(RuleSet& set, bool keepForm);

// A record-set spec of the folder kind ("9 F " and a folder id) with its
// folder mapped; any other spec unchanged.
std::string ieFixRecordSetSpec(const std::string& spec);

// A sort text with its form mapped, written back in its full form (an empty
// text gives "0").
std::string ieFixSortSpec(const std::string& sortText);
