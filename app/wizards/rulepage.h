// The field-check rule wizard's page: one condition of a rule set. The
// condition tests a field of the rule set's record type (or a math formula
// or a script variable) with one of six operators, optionally negated,
// against a value taken in one of seven modes (text with variables, a
// constant, a question asked when the rule runs, another field of the same
// record, a field of a record type, a field of one chosen record, a
// formula). The page works on a copy of the rule in WizardRuleArea
// (dialogs/codeedit.h, filled by suEditRule): every change rebuilds the
// copy and the readable sentence under the controls; Finish writes the
// copy and the form index back, Cancel leaves the caller's rule alone.
#pragma once

#include <memory>

#include "dialogs/wizardpage.h"
#include "persist/model.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

inline constexpr int16_t kFieldRuleWizard = 10;
// The left sides that are no field: a math formula and a script variable.
inline constexpr int32_t kRuleFormulaLeft = -101;
inline constexpr int32_t kRuleVariableLeft = -102;

class RulePage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit RulePage(WizardHost& host);

    void setUp() override;
    QWidget* frameAt(int16_t step) override { return step == 0 ? &RuleFrame : nullptr; }
    std::string helpTopic() const override { return "queries.htm#rules"; }
    bool finish() override;

    PicBox RuleFrame;
    // 0 field, 1 operator, 2 value mode, 3 and 4 the mode's hints, 5 the
    // sentence.
    ControlArray<Label> RuleLab;
    // 0 the left side, 1 the operator, 2 the value mode.
    ControlArray<ComboBox> RuleField;
    // 0 a field of the record type (mode 3), 1 and 2 a record type and its
    // field (mode 4), 3 a field of the chosen record (mode 5).
    ControlArray<ComboBox> Rule2FieldCombo;
    CheckBox RuleNotCheck;
    CheckBox RuleEmptyFlag;
    CommandButton Rule1FormulaButt;
    CommandButton Rule2FormulaButt;
    CommandButton Rule2RecordButt;
    CommandButton Rule2CustomStringButt;
    TextBox Rule2Text;
    // Yes / No in place of Rule2Text for a yes/no field in modes 0 and 1;
    // the choice writes "1" or "0" into Rule2Text.
    ComboBox Rule2FlagCombo;

    // The working copy, its record type's form index (-1: none) and the
    // set-up mark (while set, the field list's click does nothing and the
    // sentence is not rebuilt).
    Rule WizRule;
    int32_t WizRuleFormI = -1;
    bool WizRuleSettingUp = false;

    // Fills the operator list and selects the code's operator (a code
    // outside 1..6 opens as 1); a negative code ticks RuleNotCheck.
    void wzFillRuleOperators(int16_t code);
    // Reads the page into WizRule; nothing while the field or the operator
    // has no selection.
    void wzRuleFromPage();
    // WizRule from the page and the sentence (outside the set-up).
    void wzRuleRefresh();
    // The record of Rule2RecordButt's tag on the button and its fields in
    // Rule2FieldCombo(3); text 1262/0 and a disabled list when it cannot be
    // read.
    void wzRuleShowRecord();

private:
    int32_t formId() const;
    // Whether the chosen left side is a yes/no field of the record type.
    bool flagFieldChosen();
    // The value controls of modes 0 to 2 for the chosen field and mode;
    // with pickYes a yes/no field whose text names no flag gets "Yes".
    void showTextValue(bool pickYes);
    void fieldChosen();
    void modeChosen();
    void recordTypeChosen();
    void leftButtonClick();
    void formulaButtonClick();
    void recordButtonClick();
    void layoutControls();

    WizardHost& host_;
};

std::unique_ptr<WizardPage> wzFieldRulePage(WizardHost& host);
