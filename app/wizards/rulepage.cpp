// The field-check rule wizard's page (see rulepage.h).
#include "wizards/rulepage.h"

#include <cstdlib>
#include <optional>

#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/codeedit.h"
#include "dialogs/choosers.h"
#include "dialogs/inputdlg.h"
#include "forms/formglobals.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/records.h"
#include "records/fieldvalues.h"
#include "records/ruleedit.h"
#include "records/ruleeval.h"
#include "ui/picklists.h"
#include "ui/separator.h"
#include "ui/shownlines.h"
#include "ui/uitext.h"
#include "views/captions.h"

namespace {

// Texts of the page.
constexpr int16_t kOperatorTexts = 1210;  // lines 0..5: the six operators
constexpr int16_t kNotText = 1250;        // line 1: the negation box
constexpr int16_t kPseudoFields = 1251;   // 0 the formula, 1 the variable
constexpr int16_t kLabelTexts = 1255;     // 0 field, 1 operator, 2 value
constexpr int16_t kValueButtons = 1257;   // 0 the empty-answer box, 2 the text editor button
constexpr int16_t kModeTexts = 1260;      // the mode digit, then the entry's text
constexpr int16_t kModeHints = 1261;      // line = mode
constexpr int16_t kButtonTexts = 1262;    // 0 no record, 1 the formula 0
constexpr int16_t kModeHints2 = 1263;     // line = mode; shown when longer than 2 characters
constexpr int16_t kFlagWords = 7430;      // 0 yes, 1 no
constexpr int16_t kModeLines = 7;
// The line of the mode list that needs the rule's own record type.
constexpr int16_t kRecordTypeModeLine = 4;

constexpr int kOperators = 6;
// Key in the rule's props. It is written for modes 0 to 2, but read back into the check box only
// for mode 2.
constexpr char kSkipIfEmpty[] = "skip_if_empty";

// Geometry inside the frame (twips): a label column and a control column.
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 1500;
constexpr int kLeft = 1680;
constexpr int kRight = 5175;
constexpr int kWidth = kRight - kLeft;
constexpr int kRowHeight = 315;
constexpr int kHalf = 1710;
// Works out to 3450, which is 60 past the left half and leaves 1725 up to kRight for the second
// control of a row.
constexpr int kSecondLeft = kLeft + kHalf + 60;
constexpr int kDotsWidth = 435;

// These two left sides name no field of the record type. What they compare is kept in the Tag of
// Rule1FormulaButt and edited with that button.
bool pseudoField(int32_t id) { return id == kRuleFormulaLeft || id == kRuleVariableLeft; }

// Selects the entry whose item data is data; false (selection unchanged)
// when no entry has it.
bool selectData(ComboBox& list, int32_t data) {
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.ItemData(i) == data) {
            list.SetListIndex(i);
            return true;
        }
    }
    return false;
}

// Gives 0 both for no selection and for an entry whose data is 0. Callers that must tell the two
// apart test ListIndex themselves, as wzRuleFromPage does.
int32_t chosenData(const ComboBox& list) { return list.ListIndex() < 0 ? 0 : list.ItemData(list.ListIndex()); }

int32_t number(std::string_view text) { return ccValLng(text); }

}  // namespace

RulePage::RulePage(WizardHost& host)
    : RuleFrame(&host.pageArea()),
      RuleLab(&RuleFrame),
      RuleField(&RuleFrame,
                [this](QWidget* p, int i) {
                    auto* c = new ComboBox(p, false);
                    c->setObjectName(QStringLiteral("RuleField%1").arg(i));
                    // The index decides what a click sets off: 0 is the left side, 1 the operator,
                    // 2 the value mode. A new operator changes no other control, so a refresh is
                    // enough.
                    connect(c, &ComboBox::Click, this, [this, i] {
                        if (i == 0)
                            fieldChosen();
                        else if (i == 1)
                            wzRuleRefresh();
                        else
                            modeChosen();
                    });
                    return c;
                }),
      Rule2FieldCombo(&RuleFrame,
                      [this](QWidget* p, int i) {
                          auto* c = new ComboBox(p, false);
                          c->setObjectName(QStringLiteral("Rule2FieldCombo%1").arg(i));
                          // Only list 1, the record types, has another list depending on it: list
                          // 2 holds the fields of the chosen type. The others feed the rule
                          // directly.
                          connect(c, &ComboBox::Click, this, [this, i] {
                              if (i == 1)
                                  recordTypeChosen();
                              else
                                  wzRuleRefresh();
                          });
                          return c;
                      }),
      RuleNotCheck(&RuleFrame),
      RuleEmptyFlag(&RuleFrame),
      Rule1FormulaButt(&RuleFrame),
      Rule2FormulaButt(&RuleFrame),
      Rule2RecordButt(&RuleFrame),
      Rule2CustomStringButt(&RuleFrame),
      Rule2Text(&RuleFrame),
      Rule2FlagCombo(&RuleFrame, false),
      host_(host) {
    RuleFrame.setObjectName(QStringLiteral("RuleFrame"));
    RuleFrame.SetBorderStyle(0);
    RuleFrame.Move(0, 0, 5295, 3735);
    SetSeparator(RuleFrame, "", false, true, true, "arsel", 0);
    layoutControls();

    connect(&RuleNotCheck, &CheckBox::Click, this, [this] { wzRuleRefresh(); });
    connect(&RuleEmptyFlag, &CheckBox::Click, this, [this] { wzRuleRefresh(); });
    connect(&Rule2Text, &TextBox::Change, this, [this] { wzRuleRefresh(); });
    connect(&Rule2FlagCombo, &ComboBox::Click, this, [this] {
        // The choice is passed on through the text box even while that is hidden, because
        // wzRuleFromPage reads only the box. The box's Change then refreshes the rule, so no
        // refresh is called here. A cleared list (-1) leaves the text alone.
        if (Rule2FlagCombo.ListIndex() >= 0) Rule2Text.SetText(chosenData(Rule2FlagCombo) != 0 ? "1" : "0");
    });
    connect(&Rule1FormulaButt, &CommandButton::Click, this, [this] { leftButtonClick(); });
    connect(&Rule2FormulaButt, &CommandButton::Click, this, [this] { formulaButtonClick(); });
    connect(&Rule2RecordButt, &CommandButton::Click, this, [this] { recordButtonClick(); });
    connect(&Rule2CustomStringButt, &CommandButton::Click, this, [this] {
        // The edited text goes back into the box, whose Change signal updates the rule and the
        // sentence.
        Rule2Text.SetText(suEditTextFormula(Rule2Text.Text(), formId(), ""));
    });
    RuleFrame.hide();
}

void RulePage::layoutControls() {
    const int rows[3] = {480, 900, 1320};
    for (int i = 0; i < 3; ++i) {
        Label& l = RuleLab[i];
        l.setObjectName(QStringLiteral("RuleLab%1").arg(i));
        l.SetCaption(txtGet(kLabelTexts, static_cast<int16_t>(i)));
        l.Move(kLabelLeft, rows[i] + 30, kLabelWidth, 255);
        l.SetVisible(true);
    }
    // The left side with its "..." button, the operator with the negation.
    RuleField[0].Move(kLeft, rows[0], kWidth - kDotsWidth - 60, kRowHeight);
    Rule1FormulaButt.setObjectName(QStringLiteral("Rule1FormulaButt"));
    Rule1FormulaButt.SetCaption("...");
    Rule1FormulaButt.Move(kRight - kDotsWidth, rows[0], kDotsWidth, kRowHeight);
    RuleField[1].Move(kLeft, rows[1], kHalf, kRowHeight);
    RuleNotCheck.setObjectName(QStringLiteral("RuleNotCheck"));
    RuleNotCheck.SetCaption(txtGet(kNotText, 1));
    RuleNotCheck.Move(kSecondLeft, rows[1], kRight - kSecondLeft, kRowHeight);
    RuleField[2].Move(kLeft, rows[2], kWidth, kRowHeight);
    for (int i = 0; i < 3; ++i) RuleField[i].SetVisible(true);
    RuleNotCheck.SetVisible(true);

    // The mode's hint, its controls, the second hint.
    constexpr int kHintTop = 1740;
    // The value controls of all modes are stacked on this row. modeChosen and showTextValue decide
    // which of them are visible, so a new mode's controls need a line there as well.
    constexpr int kValueTop = 2040;
    constexpr int kBelowTop = 2460;
    Label& hint = RuleLab[3];
    hint.setObjectName(QStringLiteral("RuleLab3"));
    hint.Move(kLeft, kHintTop, kWidth, 255);
    hint.SetVisible(true);
    Label& hint2 = RuleLab[4];
    hint2.setObjectName(QStringLiteral("RuleLab4"));
    hint2.Move(kLeft, kBelowTop, kWidth, 375);
    Rule2Text.setObjectName(QStringLiteral("Rule2Text"));
    // Leaves room for the 1215 wide text editor button and a gap of 60: the box ends at 3900 and
    // the button starts at 3960.
    Rule2Text.Move(kLeft, kValueTop, kWidth - 1275, kRowHeight);
    Rule2FlagCombo.setObjectName(QStringLiteral("Rule2FlagCombo"));
    Rule2FlagCombo.Move(kLeft, kValueTop, kHalf, kRowHeight);
    // Yes must be entry 0 with data 1, and No entry 1 with data 0, because showTextValue selects
    // them by position.
    for (int16_t line : {0, 1}) {
        Rule2FlagCombo.AddItem(txtGet(kFlagWords, line));
        Rule2FlagCombo.SetItemData(Rule2FlagCombo.NewIndex(), line == 0 ? 1 : 0);
    }
    Rule2FlagCombo.SetVisible(false);
    Rule2CustomStringButt.setObjectName(QStringLiteral("Rule2CustomStringButt"));
    Rule2CustomStringButt.SetCaption(txtGet(kValueButtons, 2));
    Rule2CustomStringButt.Move(kRight - 1215, kValueTop, 1215, kRowHeight);
    RuleEmptyFlag.setObjectName(QStringLiteral("RuleEmptyFlag"));
    RuleEmptyFlag.SetCaption(txtGet(kValueButtons, 0));
    RuleEmptyFlag.Move(kLeft, kBelowTop, kWidth, kRowHeight);
    Rule2FieldCombo[0].Move(kLeft, kValueTop, kWidth, kRowHeight);
    Rule2FieldCombo[1].Move(kLeft, kValueTop, kHalf, kRowHeight);
    Rule2FieldCombo[2].Move(kSecondLeft, kValueTop, kRight - kSecondLeft, kRowHeight);
    Rule2RecordButt.setObjectName(QStringLiteral("Rule2RecordButt"));
    Rule2RecordButt.Move(kLeft, kValueTop, kHalf, kRowHeight);
    Rule2FieldCombo[3].Move(kSecondLeft, kValueTop, kRight - kSecondLeft, kRowHeight);
    Rule2FormulaButt.setObjectName(QStringLiteral("Rule2FormulaButt"));
    Rule2FormulaButt.Move(kLeft, kValueTop, kWidth, kRowHeight);

    // The sentence.
    Label& sentence = RuleLab[5];
    sentence.setObjectName(QStringLiteral("RuleLab5"));
    sentence.Move(kLabelLeft, 2880, kRight - kLabelLeft, 780);
    sentence.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sentence.SetVisible(true);
}

bool RulePage::flagFieldChosen() {
    const int32_t field = chosenData(RuleField[0]);
    // Without a selection, or with no record type in a valid slot, the answer is no and the plain
    // text box is used. The slot test also guards the index into FormsTable below.
    if (field <= 0 || WizRuleFormI < 1 || WizRuleFormI >= static_cast<int32_t>(FormsTable.size())) return false;
    return adFieldValueKind(FormsTable[static_cast<size_t>(WizRuleFormI)], field, 0) == kValueFlag;
}

void RulePage::showTextValue(bool pickYes) {
    const int mode = chosenData(RuleField[2]);
    // The Yes/No list replaces the text box only in modes 0 and 1. Mode 2 keeps the box even for a
    // flag field.
    const bool flag = flagFieldChosen() && (mode == 0 || mode == 1);
    Rule2Text.SetVisible(!flag && mode >= 0 && mode <= 2);
    Rule2CustomStringButt.SetVisible(!flag && mode == 0);
    Rule2FlagCombo.SetVisible(flag);
    // The second hint speaks of the text box's Insert button.
    RuleLab[4].SetVisible(!flag && RuleLab[4].Caption().size() > 2);
    if (!flag) return;
    // Empty when the text cannot be read as a flag value, which is a different case from a stored
    // No.
    const std::optional<bool> value = adFlagRuleValue(Rule2Text.Text());
    // A text left from another field (or none) is no choice yet: Yes.
    const bool yes = pickYes && (!value || Rule2Text.Text().empty());
    // With pickYes an unusable text such as "abc" selects Yes. Without it nothing is selected and
    // the text stays as it is, so opening a rule does not alter it. A text read as No selects
    // entry 1 either way.
    const int index = yes ? 0 : !value ? -1 : *value ? 0 : 1;
    Rule2FlagCombo.SetListIndex(index);
    // The list shows what the rule holds (setting the same entry again
    // writes nothing).
    if (index >= 0 && value != std::optional<bool>(index == 0)) Rule2Text.SetText(index == 0 ? "1" : "0");
}

int32_t RulePage::formId() const {
    // Slot -1 stands for a rule without a record type and gives id 0, which is then passed on to
    // the field lists and the rule text.
    if (WizRuleFormI < 0 || WizRuleFormI >= static_cast<int32_t>(FormsTable.size())) return 0;
    return FormsTable[static_cast<size_t>(WizRuleFormI)].id;
}

void RulePage::setUp() {
    // While this is set, fieldChosen and wzRuleRefresh return at once. Filling the lists raises
    // clicks, and a refresh halfway through would write the half-filled page into WizRule.
    WizRuleSettingUp = true;
    // A caller's title names its task (filtering a column, say) in place of
    // the wizard type's own.
    if (!WizardRuleArea.title.empty()) host_.pageArea().window()->setWindowTitle(uiToWidget(WizardRuleArea.title));
    WizRule = WizardRuleArea.rule;
    WizRuleFormI = WizardRuleArea.formSlot < 0 ? -1 : WizardRuleArea.formSlot;
    // A reference, not a copy: opened changes as soon as wzRuleFromPage runs. The values read from
    // it below are intact only because refreshes are held off until the end.
    const Rule& opened = WizRule;
    // Nothing of an earlier opening stays in the value controls.
    Rule2Text.SetText("");
    RuleEmptyFlag.SetValue(0);

    // The left side: the record type's data fields, then the two pseudo-fields.
    ComboBox& left = RuleField[0];
    glFillFieldList(left, formId(), true, false, opened.leftId, false, false);
    left.AddItem(txtGet(kPseudoFields, 0));
    left.SetItemData(left.NewIndex(), kRuleFormulaLeft);
    left.AddItem(txtGet(kPseudoFields, 1));
    left.SetItemData(left.NewIndex(), kRuleVariableLeft);
    if (pseudoField(opened.leftId)) selectData(left, opened.leftId);
    // The formula or variable of the left side travels in this Tag, and wzRuleFromPage writes it
    // back to leftText.
    Rule1FormulaButt.Tag = opened.leftText;
    if (left.ListIndex() < 0 && left.ListCount() > 0) left.SetListIndex(0);
    wzFillRuleOperators(opened.op);

    // The value modes (the one that needs the rule's record type only with one).
    const std::string value = opened.value;
    const char first = value.empty() ? '\0' : value[0];
    // The first character of the value is the mode and the rest its payload: "312" is mode 3 with
    // payload "12". An empty value counts as mode 0 with nothing after it.
    const int mode = (first >= '0' && first <= '9') ? first - '0' : 0;
    ComboBox& modes = RuleField[2];
    modes.Clear();
    for (int16_t line = 0; line < kModeLines; ++line) {
        if (line == kRecordTypeModeLine && WizRuleFormI < 0) continue;
        const std::string text = txtGet(kModeTexts, line);
        // The item data is the digit in front of the entry's text, not its line, so leaving a line
        // out does not shift the modes of the others.
        const int digit = text.empty() ? 0 : static_cast<int>(ccVal(text.substr(0, 1)));
        modes.AddItem(text.empty() ? text : text.substr(1));
        modes.SetItemData(modes.NewIndex(), digit);
        // Selecting the mode runs modeChosen, which fills that mode's lists and sets its defaults.
        // The payload can therefore be put into the controls only after this loop.
        if (digit == mode) modes.SetListIndex(modes.NewIndex());
    }
    if (modes.ListIndex() < 0) modes.SetListIndex(0);

    // The stored payload into the mode's controls.
    const std::string payload = value.empty() ? std::string() : value.substr(1);
    switch (mode) {
    case 0:
    case 1:
        Rule2Text.SetText(payload);
        break;
    case 2:
        Rule2Text.SetText(payload);
        RuleEmptyFlag.SetValue(ParGetNum(opened.props, kSkipIfEmpty) != 0 ? 1 : 0);
        break;
    case 3:
        selectData(Rule2FieldCombo[0], number(payload));
        break;
    case 4: {
        const size_t amp = payload.find('&');
        if (amp == std::string::npos) break;
        // The value "47&12" means record type 7, field 12. The type has to be selected first,
        // because its click refills the field list in recordTypeChosen; a field selected earlier
        // would be lost.
        selectData(Rule2FieldCombo[1], number(payload.substr(0, amp)));
        selectData(Rule2FieldCombo[2], number(payload.substr(amp + 1)));
        break;
    }
    case 5: {
        const size_t a = payload.find('&');
        // The value "530&7&12" holds record 30, record type 7 and field 12. If either separator is
        // missing, b ends up npos and the defaults of modeChosen stay.
        const size_t b = a == std::string::npos ? a : payload.find('&', a + 1);
        if (b == std::string::npos) break;
        const int32_t record = number(payload.substr(0, a));
        const int32_t form = number(payload.substr(a + 1, b - a - 1));
        const int32_t field = number(payload.substr(b + 1));
        // A record that can no longer be read, or an unknown record type, leaves the button in the
        // state modeChosen gave it, with Tag -1.
        if (frFormIndex(form) >= 0 && field > 0 && neIsRecordReadable(record)) {
            Rule2RecordButt.Tag = std::to_string(record);
            // Fills the field list from the record named in the Tag, so it has to come between
            // setting the Tag and selecting the field.
            wzRuleShowRecord();
            selectData(Rule2FieldCombo[3], field);
        }
        break;
    }
    case 6:
        // The Tag keeps the payload encoded, just as the rule stores it. Only the caption needs it
        // decoded.
        Rule2FormulaButt.Tag = payload;
        Rule2FormulaButt.SetCaption(neMathValueText(txtDecode(payload)));
        break;
    default:
        break;
    }
    // Repeated now that the payload is in the text box, so that the Yes/No list can show it. False
    // keeps an unreadable stored text unchanged.
    showTextValue(false);
    // Cleared before the refresh, which would otherwise return without building the sentence.
    WizRuleSettingUp = false;
    wzRuleRefresh();
}

void RulePage::wzFillRuleOperators(int16_t code) {
    ComboBox& ops = RuleField[1];
    ops.Clear();
    for (int i = 0; i < kOperators; ++i) {
        ops.AddItem(txtGet(kOperatorTexts, static_cast<int16_t>(i)));
        ops.SetItemData(ops.NewIndex(), i + 1);
    }
    // The sign carries the negation and the absolute value the operator: -3 selects operator 3 and
    // ticks the box.
    selectData(ops, std::abs(code));
    RuleNotCheck.SetValue(code < 1 ? 1 : 0);
    // A code that matches no operator, such as 0, falls back to the first operator without
    // negation. This undoes the tick the line above sets for 0.
    if (ops.ListIndex() < 0) {
        ops.SetListIndex(0);
        RuleNotCheck.SetValue(0);
    }
    Rule1FormulaButt.SetVisible(pseudoField(chosenData(RuleField[0])));
}

void RulePage::fieldChosen() {
    if (WizRuleSettingUp) return;
    // The formula and the variable share this Tag but store different things in it, so switching
    // to either one starts empty.
    if (pseudoField(chosenData(RuleField[0]))) Rule1FormulaButt.Tag.clear();
    // The chosen operator is kept, but it is passed as a positive code, so the negation box is
    // unticked.
    if (RuleField[1].ListIndex() >= 0) wzFillRuleOperators(static_cast<int16_t>(chosenData(RuleField[1])));
    // A newly chosen flag field starts at Yes unless the text box already holds a flag value.
    showTextValue(true);
    wzRuleRefresh();
}

void RulePage::modeChosen() {
    const int mode = chosenData(RuleField[2]);
    Label& hint2 = RuleLab[4];
    RuleLab[3].SetCaption(txtGet(kModeHints, static_cast<int16_t>(mode)));
    hint2.SetCaption(txtGet(kModeHints2, static_cast<int16_t>(mode)));
    hint2.SetVisible(hint2.Caption().size() > 2);
    // This also runs while setUp selects the stored mode. At that point the rule's text is not in
    // the box yet, so Yes must not be picked.
    showTextValue(!WizRuleSettingUp);
    RuleEmptyFlag.SetVisible(mode == 2);
    Rule2FieldCombo[0].SetVisible(mode == 3);
    Rule2FieldCombo[1].SetVisible(mode == 4);
    Rule2FieldCombo[2].SetVisible(mode == 4);
    Rule2RecordButt.SetVisible(mode == 5);
    Rule2FieldCombo[3].SetVisible(mode == 5);
    Rule2FormulaButt.SetVisible(mode == 6);
    switch (mode) {
    case 3: {
        ComboBox& fields = Rule2FieldCombo[0];
        glFillFieldList(fields, formId(), true, false, 0, false, false);
        fields.SetListIndex(0);
        break;
    }
    case 4: {
        ComboBox& forms = Rule2FieldCombo[1];
        forms.Clear();
        glFillFormList(forms, 0, false);
        // Selecting the first type raises the click that fills the field list beside it, so that
        // list is not filled here.
        forms.SetListIndex(0);
        break;
    }
    case 5:
        // -1 stands for no record. wzRuleShowRecord turns it into the caption for a missing record
        // and a disabled field list.
        Rule2RecordButt.Tag = "-1";
        Rule2FieldCombo[3].Tag = "-1";
        wzRuleShowRecord();
        break;
    case 6:
        // A new formula starts as "0", encoded like any other content of this Tag.
        Rule2FormulaButt.Tag = txtEncode("0");
        Rule2FormulaButt.SetCaption(txtGet(kButtonTexts, 1));
        break;
    default:
        break;
    }
    wzRuleRefresh();
}

void RulePage::recordTypeChosen() {
    ComboBox& fields = Rule2FieldCombo[2];
    glFillFieldList(fields, chosenData(Rule2FieldCombo[1]), true, false, 0, false, false);
    fields.SetListIndex(0);
    wzRuleRefresh();
}

void RulePage::wzRuleShowRecord() {
    const int32_t id = number(Rule2RecordButt.Tag);
    ComboBox& fields = Rule2FieldCombo[3];
    if (neIsRecordReadable(id)) {
        // The record is loaded to learn its type, which decides the fields offered, and to build
        // its title for the button.
        RecordRec record;
        neLoadAdRec(id, record, false, false);
        glFillFieldList(fields, record.formId, true, false, 0, false, false);
        fields.SetListIndex(0);
        fields.SetEnabled(true);
        Rule2RecordButt.SetCaption(glCaptionText(frRecordTitle(record)));
        // The list's Tag keeps the record's type for wzRuleFromPage, which writes it between the
        // record and the field.
        fields.Tag = std::to_string(record.formId);
    } else {
        Rule2RecordButt.SetCaption(txtGet(kButtonTexts, 0));
        fields.SetEnabled(false);
        fields.Tag = "-1";
    }
    wzRuleRefresh();
}

void RulePage::wzRuleFromPage() {
    // With no left side or operator selected, the rule keeps what it held before.
    if (RuleField[0].ListIndex() < 0 || RuleField[1].ListIndex() < 0) return;
    WizRule.leftId = chosenData(RuleField[0]);
    const auto op = static_cast<int16_t>(chosenData(RuleField[1]));
    WizRule.op = RuleNotCheck.Value() != 0 ? static_cast<int16_t>(-op) : op;
    const int mode = chosenData(RuleField[2]);
    // Builds the text that setUp takes apart, so the two must change together. Mode 4 with record
    // type 7 and field 12 gives "47&12".
    std::string value = std::to_string(mode);
    switch (mode) {
    case 0:
    case 1:
    case 2:
        value += Rule2Text.Text();
        // Takes the box's value even in modes 0 and 1, where it is hidden. Modes 3 to 6 leave the
        // key as it was.
        ParSet(WizRule.props, kSkipIfEmpty, std::to_string(RuleEmptyFlag.Value()));
        break;
    case 3:
        value += std::to_string(chosenData(Rule2FieldCombo[0]));
        break;
    case 4:
        value += std::to_string(chosenData(Rule2FieldCombo[1])) + "&" + std::to_string(chosenData(Rule2FieldCombo[2]));
        break;
    case 5:
        value += std::to_string(number(Rule2RecordButt.Tag)) + "&" + std::to_string(number(Rule2FieldCombo[3].Tag)) +
                 "&" + std::to_string(chosenData(Rule2FieldCombo[3]));
        break;
    case 6:
        value += Rule2FormulaButt.Tag;
        break;
    default:
        break;
    }
    WizRule.value = value;
    WizRule.leftText = Rule1FormulaButt.Tag;
}

void RulePage::wzRuleRefresh() {
    if (WizRuleSettingUp) return;
    // The rule is rebuilt from the controls on every change, so the sentence below and finish both
    // work from the same WizRule.
    wzRuleFromPage();
    QString shown = uiToWidget(adRuleText(formId(), WizRule) + ".");
    // A value holding letters the database lacks (refused at Finish) shows
    // as typed, not with "?" in their place.
    const QString typed = Rule2Text.text();
    if (!codecUnfit(typed).isEmpty()) {
        // Sent through the database's encoding and back, this is the form in which the typed text
        // appears in the sentence.
        const QString lossy = uiToWidget(uiFromWidget(typed));
        const QString quoted = QLatin1Char('"') + lossy + QLatin1Char('"');
        // The quoted form is tried first so that only the value is replaced. If the lossy text is
        // just "?", a bare replace would also hit every other question mark in the sentence.
        if (shown.contains(quoted)) shown.replace(quoted, QLatin1Char('"') + typed + QLatin1Char('"'));
        else shown.replace(lossy, typed);
    }
    // Set as a QString, because a caption in the database's encoding would lose the letters just
    // restored.
    RuleLab[5].setText(uiShownLines(shown));
}

void RulePage::leftButtonClick() {
    const int32_t left = chosenData(RuleField[0]);
    if (left == kRuleVariableLeft) {
        // A variable is kept as plain text, while the formula branch decodes the Tag for the
        // editor and encodes the result again.
        Rule1FormulaButt.Tag = suInputTextFormula(Rule1FormulaButt.Tag);
    } else if (left == kRuleFormulaLeft) {
        Rule1FormulaButt.Tag = txtEncode(
            suEditCode(txtDecode(Rule1FormulaButt.Tag), WizardRuleArea.editorValue, WizRuleFormI, -1, ""));
    }
    wzRuleRefresh();
}

void RulePage::formulaButtonClick() {
    Rule2FormulaButt.Tag =
        txtEncode(suEditCode(txtDecode(Rule2FormulaButt.Tag), WizardRuleArea.editorValue, WizRuleFormI, -1, ""));
    // The caption is derived from the new Tag, so the button shows what will be stored.
    Rule2FormulaButt.SetCaption(neMathValueText(txtDecode(Rule2FormulaButt.Tag)));
    wzRuleRefresh();
}

void RulePage::recordButtonClick() {
    Rule2RecordButt.Tag =
        suSelectRecords(number(Rule2RecordButt.Tag), RecordNow, -1, "", 0, false, false, "", "");
    // Refills the field list for the record now in the Tag and selects its first field, so an
    // earlier field choice does not carry over to another record.
    wzRuleShowRecord();
}

bool RulePage::finish() {
    // Nothing is read from the controls here: wzRuleRefresh has kept WizRule up to date with each
    // change. The caller picks up the result from WizardRuleArea.
    WizardRuleArea.rule = WizRule;
    WizardRuleArea.formSlot = WizRuleFormI;
    return true;
}

std::unique_ptr<WizardPage> wzFieldRulePage(WizardHost& host) { return std::make_unique<RulePage>(host); }
