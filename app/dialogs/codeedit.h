// Launchers of the formula code editor, the rule dialog and the report area
// editor: the local-mode and rights checks, the hand-over of the request to
// the window (reached through dialogTargets()) and what comes back.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

// The rule handed to the rules wizard and back: the rule, the form slot
// (FormsTable position) and the value the wizard passes on to the formula
// editor. The wizard's finish step writes the edited rule here.
struct WizardRuleAreaRec {
    Rule rule;
    int32_t formSlot = 0;
    int16_t editorValue = 0;
    // The wizard's title when not empty (its own title for the type else).
    std::string title;
};
extern WizardRuleAreaRec WizardRuleArea;
// True when the last suEditRule was confirmed.
extern bool RuleEditOk;

// Opens the code editor on an option value (a formula value or a plain
// number) of the element elementId of the form at the 0-based formIndex.
// Refused (the value returned unchanged): not local (1850/2), without full
// rights (2548), the editor already shown (585/0 with its caption). A non-
// empty convertText only converts, without showing the editor. Afterwards,
// with a database open, a formula that reduces to one number becomes that
// number's text; without a database the result is empty.
std::string suEditCode(const std::string& value, int16_t insertKind, int32_t formIndex, int32_t elementId,
                       const std::string& convertText);
// True after a suEditCode that the user cancelled or that was refused.
extern bool CodeEditCancelled;
// As suEditCode with no convert text; a plain number is first turned into
// the formula of that number.
std::string suEditCalcCode(const std::string& value, int16_t insertKind, int32_t formIndex, int32_t elementId);

// Edits rule: a rule whose left side is -103 holds a whole rule set in its
// left text and goes to the rule-set page (written back also when
// cancelled); any other rule goes through WizardRuleArea to the rules
// wizard (type 10). Sets RuleEditOk and returns the rule as edited (the
// given rule when cancelled). A title not empty names the task in the
// wizard's title bar.
Rule suEditRule(const Rule& rule, int32_t formSlot, int16_t editorValue, const std::string& title = {});

// Opens the report area editor on areaId (-1: the first area of the form the
// main window shows, -1 when it has none). Nothing without operation 50, in
// network mode (1850/2) or without full rights; a database without report
// styles or areas asks 1551/0 and runs the report-style wizard first.
void suOpenReportEditor(int32_t areaId);

// Registers suEditRule as the records layer's rule dialog.
void dlgInstallEditors();
