// Launchers of the formula code editor, the rule dialog and the report area
// editor.
#include "dialogs/codeedit.h"

#include "core/numtext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/launchers.h"
#include "dialogs/optpages.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "formula/compiler.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "records/ruleedit.h"
#include "records/rulesets.h"

// Guards and launches three editing windows: each launcher checks mode and rights, hands a request
// over, then turns the answer into a return value. How an edit ended travels beside that value in
// globals, CodeEditCancelled for the code editor and RuleEditOk for rules, so read them before the
// next edit overwrites them. WizardRuleArea carries a rule into the rules wizard and back out.
WizardRuleAreaRec WizardRuleArea;
bool RuleEditOk = false;

namespace {

// Operation that switches the report editor on.
constexpr int32_t kReportEditorOperation = 50;
// Left side id of a rule that holds a whole rule set.
constexpr int32_t kRuleSetRule = -103;

// The order matters: outside local mode the test stops before neIsAdmin, so only one of the two
// checks can refuse.
bool editorAllowed() { return netLocalOnly() && neIsAdmin(true); }

}  // namespace

bool CodeEditCancelled = false;

std::string suEditCode(const std::string& value, int16_t insertKind, int32_t formIndex, int32_t elementId,
                       const std::string& convertText) {
    // Set before the checks, so that each early return below counts as a cancel; only an answer
    // from the editor replaces it.
    CodeEditCancelled = true;
    if (!netLocalOnly()) return value;
    if (!neIsAdmin(true)) return value;
    DialogTargets& t = dialogTargets();
    if (t.windowShown("CodeForm")) {
        suMsgBox(glMsgArg(txtGet(585, 0), t.codeEditorCaption()), vbExclamation);
        return value;
    }
    const EditorAnswer answer = t.codeEditor(CodeEditorRequest{value, insertKind, formIndex, elementId, convertText});
    CodeEditCancelled = answer.cancelled;
    if (NoDatabaseOpen) return {};
    CompiledFormula compiled;
    // Code -1 means the text compiled. With any other code the answer goes back as typed, so a
    // formula with errors is not lost.
    if (ccCompile(neMathValueText(answer.value), compiled).code != -1) return answer.value;
    return ccConstantFormulaText(compiled, answer.value);
}

std::string suEditCalcCode(const std::string& value, int16_t insertKind, int32_t formIndex, int32_t elementId) {
    // A value that is already a formula must not be wrapped a second time. A plain number is
    // normalized, compiled and wrapped first, so suEditCode gets a formula value either way.
    if (neIsMathValue(value)) return suEditCode(value, insertKind, formIndex, elementId, {});
    const std::string number = glNumTextNormalize(value, 0);
    CompiledFormula compiled;
    ccCompile(number, compiled);
    return suEditCode(neMakeMathValue(number, compiled), insertKind, formIndex, elementId, {});
}

Rule suEditRule(const Rule& rule, int32_t formSlot, int16_t editorValue, const std::string& title) {
    Rule edited = rule;
    if (rule.leftId == kRuleSetRule) {
        // Left text that does not parse as a rule set starts the page with an empty set.
        RuleSet set = frRuleSetFromText(rule.leftText).value_or(RuleSet{});
        RuleEditOk = suEditRuleSet(set);
        edited.leftText = frRuleSetToText(set);
        return edited;
    }
    // Replaces the whole record, so nothing of an earlier edit remains. On a cancel the rule put
    // here is still in place and is returned as it was given.
    WizardRuleArea = WizardRuleAreaRec{rule, formSlot, editorValue, title};
    RuleEditOk = suShowWizard(10, {}, {});
    return WizardRuleArea.rule;
}

void suOpenReportEditor(int32_t areaId) {
    if (RightsEnabled[kReportEditorOperation] == 0) return;
    if (!editorAllowed()) return;
    if (ReportTemplateList.count <= 0 || ReportAreaList.count <= 0) {
        if (suMsgBox(txtGet(1551, 0), vbYesNo + vbQuestion) != vbYes) return;
        if (!suShowWizard(3, {}, {})) return;
    }
    int32_t id = areaId;
    if (id == -1) {
        const int32_t formId = dialogTargets().mainFormId();
        if (formId > 0) {
            // Bounded by both the count and the array's real size, since the two are kept
            // separately. The first area of the form wins; without a match id stays -1 and is
            // passed on like that.
            for (int32_t i = 0; i < ReportAreaList.count && i < static_cast<int32_t>(ReportAreaList.items.size()); ++i) {
                if (ReportAreaList.items[static_cast<size_t>(i)].formId == formId) {
                    id = ReportAreaList.items[static_cast<size_t>(i)].id;
                    break;
                }
            }
        }
    }
    dialogTargets().areaEditor(id);
}

void dlgInstallEditors() {
    // Adapts the hook's arguments: the form id becomes a FormsTable position and the context text
    // a number. The caller's rule is overwritten in any case, so the returned flag alone tells
    // whether the edit was confirmed.
    ruleEditHooks().editRule = [](Rule& rule, int32_t formId, const std::string& context, const std::string& title) {
        rule = suEditRule(rule, frFormIndex(formId), static_cast<int16_t>(ccVal(context)), title);
        return RuleEditOk;
    };
}
