// Rule-set compilation and matching.
//
// A rule set is compiled for its record type into a CompiledRuleSet: every
// rule but the comment line (rule 0) becomes a Condition whose two sides are
// resolved as far as they can be before any record is seen (variables,
// prompts, values of the context record or another record, formulas, dates
// and numbers normalised); brackets and the AND/OR connectors become a tree
// of ConditionGroups (group 0 the top); conditions whose outcome is known
// are folded away. The compiled set is then matched against records
// (adMatchRules) or handed to the store's query engine (selection.h).
//
// Connectors and brackets: a rule's "isor" 1 joins it to the next rule by
// OR (else AND); "br_o" brackets open after the rule, "br_c" brackets close
// after it (before its own "br_o"); the comment line's "br_o" opens before
// rule 1.
//
// A yes/no field compared for equality with a value that names a flag
// (adFlagRuleValue) compares with the stored form of that flag ("1" or ""),
// so that "Yes", "True" and "1" find the ticked records on either path.
//
// Text comparisons ignore letter case through the code page's case table,
// exactly as the store's engine compares, so that a result never depends on
// which of the two tested it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/compiledformula.h"
#include "core/varframe.h"
#include "persist/model.h"

// SideKind of a condition's side.
inline constexpr int16_t kSideUnresolved = 0;
inline constexpr int16_t kSideNumber = 1;     // number literal
inline constexpr int16_t kSideText = 2;       // text literal
inline constexpr int16_t kSideFormula = 3;
inline constexpr int16_t kSideField = 4;
inline constexpr int16_t kSideExpanded = 5;   // text with field references

// Compare modes.
inline constexpr int16_t kCompareNumber = 1;
inline constexpr int16_t kCompareText = 2;

// Left side ids of rules besides element ids.
inline constexpr int32_t kRuleLeftFormula = -101;
inline constexpr int32_t kRuleLeftVariable = -102;
inline constexpr int32_t kRuleLeftNested = -103;

struct Condition {
    std::array<int32_t, 2> fieldId{};     // per side (0 left, 1 right): kind 4
    std::array<std::string, 2> text;      // literal, variable value or text to expand
    std::array<CompiledFormula, 2> formula;
    std::array<int16_t, 2> derived{};     // 1: the value is worked out, not read as stored
    std::array<int16_t, 2> sideKind{};
    int16_t compareMode = kCompareText;
    int16_t op = 0;
    int16_t subgroup = 0;                 // > 0: stands for that group
    std::string props;                    // the rule's parameter string
    int16_t isOr = 0;                     // joined to the next item by OR
    int16_t alwaysTrue = 0;
    int16_t alwaysFalse = 0;
    int16_t bracketSign = 0;              // while grouping: 1 open, -1 close
    int16_t engineCapable = 0;
    int16_t dateCondition = 0;
};

struct ConditionGroup {
    int16_t joinMode = 0;                 // 0 all items, 1 any item
    std::vector<Condition> items;
};

struct CompiledRuleSet {
    int16_t formIndex = -1;               // FormsTable position of the form, -1 none
    std::vector<ConditionGroup> groups;   // group 0 is the top
    int16_t errorFlag = 0;                // -1: compilation failed
    std::string errorText;                // bracket error text; "" for a cancelled prompt
    std::vector<int32_t> fieldIds;        // distinct fields the conditions read
    int16_t compiledFlag = 0;             // -1 after a complete compilation
};

// -1 when a prompt box was shown during the last compilation.
extern int16_t PromptAsked;

// 1 when the field's value must be worked out (files, pictures, record
// links, multi-relational and formula fields), else 0.
int16_t adIsDerivedField(int16_t formIndex, int32_t fieldId);
// 1 (numbers) for number and formula fields, else 2.
int16_t adFieldCompareMode(int16_t formIndex, int32_t fieldId);
// 1 when text is a non-empty plain number, else 2.
int16_t adLiteralCompareMode(const std::string& text);

// A value typed for a yes/no field, read as the flag it names: "Yes",
// "True", "On", "1", "-1" and the program's own word for yes (text 7430
// line 0) are true; "No", "False", "Off", "0", a blank text and the
// program's word for no (line 1) are false, letter case and blanks around
// it aside. Anything else: nullopt.
std::optional<bool> adFlagRuleValue(const std::string& text);

// Compiles set for its form. context: the record value mode 4 reads (an
// empty record, id 0 or -1, when there is none); answers: the prompt
// answers used when not asking; ask: show prompt boxes; fieldReference:
// value mode 4 names a field of the tested record. On unbalanced brackets
// errorFlag is -1 with text 1290 line 2; on a cancelled prompt errorFlag is
// -1 with an empty text.
CompiledRuleSet adCompileRuleSet(const RuleSet& set, const RecordRec& context,
                                 const std::vector<std::string>& answers, bool ask,
                                 const VarFrame& vars, bool fieldReference);
// Whether record satisfies the compiled set (false for a failed
// compilation or a record of another form).
bool adMatchRules(const RecordRec& record, const CompiledRuleSet& set, const VarFrame& vars);
// One group's / one item's outcome for record.
bool adMatchGroup(const RecordRec& record, const CompiledRuleSet& set, size_t group, const VarFrame& vars);
bool adMatchCondition(const RecordRec& record, const CompiledRuleSet& set, const Condition& item,
                      const VarFrame& vars);

// The grouping of group g's flat items (brackets, then AND before OR);
// recursive.
void adGroupConditions(CompiledRuleSet& set, size_t g);
// Folds constant items and inlines one-item groups until nothing changes;
// true when anything changed.
bool adSimplifyRuleSet(CompiledRuleSet& set);

// The rule editor's status line: text and colour (red in the low byte).
std::string adRuleSetStatusText(const RuleSet& set, int32_t& colour);

// Distinct values: true when record's value of fieldId (as shown, no
// format) is in seen; otherwise it is added. fieldId <= 0: never.
bool adIsDistinctDuplicate(std::unordered_set<std::string>& seen, const RecordRec& record, int32_t fieldId);

// RGB(r, g, b) as a stored colour: red in the low byte.
constexpr int32_t kzmRgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
