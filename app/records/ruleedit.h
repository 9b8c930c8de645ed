// Editing rule sets and turning rules into readable lines: deleting a rule
// set, inserting and deleting rules, the texts of operators, values and
// whole rules with their indentation, and the upgrade of rule sets stored
// in the older layout (one connector for the set, no comment line, a final
// Chr(8) for "skip when empty", operators 50..52, nested rule sets).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "persist/model.h"

// The most rules adInsertRule lets a rule set have.
inline constexpr int16_t kMaxRulesInserted = 32;
// The most rules a rule set may have after nested sets are expanded.
inline constexpr int kMaxRulesExpanded = 257;

// The rule dialog, which lives with the windows. Default: not registered,
// which ends the insertion (only the no-dialog path inserts).
struct RuleEditHooks {
    // Lets the user edit rule for formId; true when the user confirmed.
    // title names the task in the dialog's title bar ("" keeps the rule
    // dialog's own title).
    std::function<bool(Rule& rule, int32_t formId, const std::string& context, const std::string& title)> editRule;
};
RuleEditHooks& ruleEditHooks();
void ruleEditHooksReset();

// Removes the first RuleSetList entry with this id (later entries move
// down, the count drops by one); an unknown id changes nothing.
void adDeleteRuleSet(int32_t id);
// Inserts a rule after position: a copy of rule source (source >= 0; the
// slot after the last rule when the caller has put one there) or an
// empty rule with left side id -1, edited in the rule dialog unless
// noDialog. A set of 32 rules or more gets text 1212 line 4 and stays as it
// is. position is limited to count - 1 first and written back. -1 when
// inserted, 0 when not.
int16_t adInsertRule(RuleSet& set, const std::string& context, int32_t source, int16_t& position,
                     bool noDialog);
// Removes the rule at position (the rules after it move up); -1 removes
// only the last rule. Returns -1.
int16_t adDeleteRule(RuleSet& set, int16_t position);
// Three blanks per level; with count > 0 followed by count copies of text,
// each followed by two blanks.
std::string adIndentText(int16_t level, int32_t count, const std::string& text);
// The operator's text: text 1250 line 1 and a blank for a negation, then
// text 1225 line a - 50 for a >= 50, else text 1210 line a - 1.
std::string adOperatorText(int16_t op);
// The value's text for a rule of formId: text 1271 line mode with "[*]"
// the value (modes 0..2), the field's name (3), the field and form names
// (4), the field's name and the record's title (5) or the formula's text
// (6), "[*2]" the second part.
std::string adRuleValueText(int32_t formId, const std::string& value);
// Text 1270 line 0 with "[*1]" the left side, "[*2]" the operator and
// "[*3]" the value (a yes/no field's typed value that names a flag as the
// word of text 7430: "Yes" or "No").
std::string adRuleText(int32_t formId, const Rule& rule);
// Brings a rule set of the older layout to the current one. oldAnyRule -1:
// the set's rules were joined by OR. hasHeader 0: a comment line is put
// first. Converted operators are told with text 2597 line 0, one message
// each. A nested rule set (left side id -103) becomes a bracketed run of
// its rules; one with no rule before it, or one that would pass 257 rules,
// stays as it is with a log line.
void adUpgradeRuleSet(RuleSet& set, int16_t oldAnyRule, int16_t hasHeader);
