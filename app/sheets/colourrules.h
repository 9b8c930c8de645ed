// Colour rules: a cell gets a back and a fore colour when its record meets
// a condition. The rules of column C live in a parameter string (a table
// sheet, a folder's properties, a report table item's settings):
//   "cr_" C "_n"        the number of rules
//   "cr_" C "_rule" i   the condition of rule i (a RuleSetText)
//   "cr_" C "_cola" i   its back colour, "cr_" C "_colb" i its fore colour.
// The rules are compiled once per parameter string and column and kept in
// one cache for the process; the first matching rule gives the colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/idmap.h"
#include "core/varframe.h"
#include "persist/model.h"
#include "records/ruleeval.h"

// Most rules read per column (later ones are ignored) and most columns with
// rules kept in the cache (further ones are compiled per call, uncached).
inline constexpr int16_t kMaxColorRules = 17;
inline constexpr size_t kMaxColorRuleColumns = 257;

// One column's compiled rules.
struct CompiledColorRuleSet {
    int32_t columnId = 0;
    int16_t ruleCount = 0;
    std::vector<CompiledRuleSet> rules;  // ruleCount entries
    std::vector<int32_t> backColours;
    std::vector<int32_t> foreColours;
};

// The process's cache: the parameter string it was built for ("" nothing
// cached), the compiled columns in the order first asked for, and the
// columns known to have no rules (id -> 1).
struct ColorRuleCacheRec {
    std::string text;
    std::vector<CompiledColorRuleSet> entries;
    IdMap ruleLess;
};
extern ColorRuleCacheRec ColorRuleCache;

// Empties the cache (the next evaluation compiles again).
void grClearColorRuleCache();

// Compiles the rules of column columnId in text for record into entry
// (rule count, column id, each rule read with frRuleSetFromText, an older
// text upgraded with its comment line, compiled by adCompileRuleSet with
// vars; a text that cannot be read gives a rule that never matches; absent
// colours read 0). Nothing happens when the column has no rules.
void grColorRules(CompiledColorRuleSet& entry, const RecordRec& record, const VarFrame& vars,
                  const std::string& text, int32_t columnId);

// The colours of the first of column columnId's rules that record meets;
// back and fore are -1 when none does. ruleCount becomes the column's rule
// count, except for a column the cache already knows to have none (then it
// is left as the caller had it). A text other than the cached one (exact
// comparison) rebuilds the cache.
void grRuleColors(const RecordRec& record, const std::string& text, int32_t columnId, int32_t& back,
                  int32_t& fore, int16_t& ruleCount);

// The caption of the button that opens column columnId's rules: "<=> " and
// the rule count, or "<=>" without rules.
std::string grColorRuleCaption(const std::string& text, const std::string& columnId);
