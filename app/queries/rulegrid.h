// The rule-list grid: a rule set (the conditions of a stored query or of a
// rule-set page) shown as rows of rules, bracket rows and AND/OR connectors
// under a coloured status row, and edited in place through the rule
// buttons and the rule buffer that every rule grid of the run shares.
//
// Every row has one text cell (column "text") and a key made of a
// four-letter kind and the index of the rule it belongs to:
// "comm" the status row (the comment rule 0), "rule" a condition, "br_c"
// the closing brackets after a rule, "isor" a connector on a row of its
// own, "br_o" the opening brackets after a rule's connector. Every action
// changes the rule set and rebuilds the whole list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "persist/model.h"

class Grid;
class QWidget;

// The buttons of a window that hosts a rule grid: ruleButt 0 add, 1 add
// menu, 2 edit, 3 delete, 4 toggle AND/OR, 5 "(", 6 ")"; ruleBuffButt 0 cut,
// 1 copy, 2 paste. The routines set only their enabled state; missing
// buttons (nullptr) are skipped.
struct RuleGridHost {
    std::array<QWidget*, 7> ruleButt{};
    std::array<QWidget*, 3> ruleBuffButt{};
};

// The rules copied by the last "copy" or "cut": one buffer for the run.
struct RuleBufferRec {
    std::vector<Rule> rules;
};
RuleBufferRec& ruleBuffer();

// The key of a row: kind and rule index ("rule" + "12").
std::string rgRowKey(const Grid& grid, int32_t rowIndex);

// Refills the grid from set, keeping the current row position and the top
// row; an empty set first gets its comment rule (count 1).
void rgBuildRuleGrid(Grid& grid, RuleSet& set);
// Enables the paste button exactly when the buffer holds a rule.
void rgUpdatePasteButton(const RuleGridHost& host);
// Enables ruleButt 2 to 6 for the current row (all disabled without one).
void rgUpdateRuleButtons(const RuleGridHost& host, const Grid& grid, const RuleSet& set);
// Carries out ruleButt button 0..6 on the current row.
void rgRuleButtonAction(Grid& grid, RuleSet& set, int16_t button);
// Adds a rule after the current row's rule (after the last rule without a
// current row): kind "" through the rule dialog, "var" a variable rule
// named through the input box, "formula" a formula rule written in the
// code editor; each then confirmed in the rule dialog. False when nothing
// was added (cancelled, or the set already holds 32 rules).
bool rgInsertRule(Grid& grid, RuleSet& set, const std::string& kind);
// On a rule row edits its rule in the rule dialog; on any other row toggles
// the connector of its rule.
void rgEditCurrentRow(Grid& grid, RuleSet& set);
// "copy", "cut" or "paste" through the buffer; every command ends by
// updating the paste button.
void rgRuleBufferOp(const RuleGridHost& host, Grid& grid, RuleSet& set, const std::string& command);
