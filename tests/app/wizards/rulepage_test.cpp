// The field-check rule wizard through suEditRule and its real widgets: a
// table of opened rules against the page shown and the rule Finish hands
// back, the user's changes (field, negation, modes), the sentence, the
// text and variable editors, and Cancel.
//
// Forms: 10 "Orders" with Item (text, 1), a caption (label, 2) and
// Amount (text, 3); 20 "Clients" with Name (text, 5).
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <functional>

#include "core/partext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dialogs/codeedit.h"
#include "dialogs/inputdlg.h"
#include "dialogs/launchers.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "testpaths.h"
#include "ui_harness.h"
#include "wizards/install.h"
#include "wizards/rulepage.h"
#include "wizards/wizform.h"

namespace rulepage_test {

ElementRec element(int32_t id, int16_t kind, const char* name) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    return e;
}

// A rule; skip is its skip_if_empty mark ("": none).
Rule rule(int16_t op, int32_t left, std::string leftText, std::string value, const std::string& skip = {}) {
    Rule r;
    r.op = op;
    r.leftId = left;
    r.leftText = std::move(leftText);
    r.value = std::move(value);
    if (!skip.empty()) ParSet(r.props, "skip_if_empty", skip);
    return r;
}

// Lists the data behind each entry in display order, so a comparison checks both which entries are
// there and how they are sorted.
std::vector<int32_t> itemData(const ComboBox& c) {
    std::vector<int32_t> out;
    for (int i = 0; i < c.ListCount(); ++i) out.push_back(c.ItemData(i));
    return out;
}

// Gives 0 when no entry is chosen. The field ids in these forms start at 1, so 0 never names a
// field.
int32_t chosen(const ComboBox& c) { return c.ListIndex() < 0 ? 0 : c.ItemData(c.ListIndex()); }

// This is an index into FormsTable, not a form id: the form in slot 1 has the id 10. A slot of -1
// stands for no record type.
constexpr int32_t kOrdersSlot = 1;

// Fixture that puts two small forms into the global tables and runs the real wizard on them. Tests
// go through edit(), which scripts the window before opening it. TearDown() undoes the tables, the
// hooks and the shared window, so tests can run in any order.
class RulePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        savedForms = FormsTable;
        savedCount = Head.formCount;
        FormsTable.assign(kFormSlots, FormRec{});
        FormRec orders;
        orders.id = 10;
        orders.name = "Orders";
        // The label sits between the two texts, so a field list that skips it has the data 1, 3
        // and not 1, 2. The second entry is therefore Amount.
        orders.elements = {element(1, ekText, "Item"), element(2, ekLabel, "Caption"), element(3, ekText, "Amount")};
        orders.elementCount = 3;
        FormsTable[kOrdersSlot] = orders;
        FormRec clients;
        clients.id = 20;
        clients.name = "Clients";
        clients.elements = {element(5, ekText, "Name")};
        clients.elementCount = 1;
        FormsTable[2] = clients;
        Head.formCount = 2;
        // Makes the lookups treat the tables filled here as an open database; TearDown() resets
        // the hook.
        lookupHooks().databaseReady = [] { return true; };
        wzInstallWizards();
    }
    void TearDown() override {
        // Fails the test when a window or message that was scripted never appeared.
        modals.verifyAllConsumed();
        wzUnloadForms();
        FormsTable = savedForms;
        Head.formCount = savedCount;
        lookupHooksReset();
        // Drops the editor that a test may have put into dialogTargets(), so it cannot answer in
        // the next test.
        dialogTargetsReset();
    }
    // Opens r for the form slot; action works on the page (and presses
    // Finish or Cancel). Returns the rule suEditRule hands back.
    Rule edit(const Rule& r, int32_t slot, std::function<void(RulePage&, WizardForm&)> action) {
        // The script must be in place before suEditRule opens the window, because that call
        // returns only once the window is closed. An action that presses neither Finish nor Cancel
        // would leave it open. The action is captured by copy, as it runs later.
        modals.expect(kWizardObjectName, [action](QWidget& w) {
            auto& form = static_cast<WizardForm&>(w);
            action(*static_cast<RulePage*>(form.Page()), form);
        });
        return suEditRule(r, slot, 0);
    }
    kzmtest::ScriptedModals modals;
    std::vector<FormRec> savedForms;
    int32_t savedCount = 0;
};

TEST_F(RulePageTest, OpenedRulesShowOnThePageAndComeBackFromFinish) {
    // A formula is stored encoded, both as the left text and after the mode digit in a value, so
    // the expected strings need the same encoding.
    const std::string formula = txtEncode("1+2");
    // A rule's value starts with its mode digit and the rest depends on the mode: "1abc" is mode 1
    // with the text abc, "420&5" is mode 4 with form 20 and field 5, and "31" is mode 3 with field
    // 1. The sign of op is the negation and its size the operator, so -4 shows as list index 3
    // with the box ticked. Finished rules of modes 0 to 2 carry a skip mark, while those of modes
    // 3 to 6 have none.
    const struct Case {
        const char* name;
        Rule opened;
        int32_t slot;
        // What the page shows.
        int32_t left;
        // The operators are numbered from 1, so the index is one less than the size of op. For -50
        // there is no such operator, and the page falls back to index 0 and drops the sign.
        int op;            // the operator list's index
        int notTicked;
        int mode;
        // The button beside the left side shows only for the pseudo-fields, formula and variable,
        // not for a field of the form.
        bool leftButton;
        // The user's change before Finish (may be empty).
        std::function<void(RulePage&)> change;
        Rule finished;
    } cases[] = {
        {"fresh rule: first field, first operator, mode 0", rule(0, -1, "", ""), kOrdersSlot, 1, 0, 0, 0, false, {},
         rule(1, 1, "", "0", "0")},
        {"operator -4: the fourth operator, negated", rule(-4, 3, "", "1abc"), kOrdersSlot, 3, 3, 1, 1, false, {},
         rule(-4, 3, "", "1abc", "0")},
        {"an old operator opens as 1 without the negation", rule(-50, 3, "", "1x"), kOrdersSlot, 3, 0, 0, 1, false,
         {}, rule(1, 3, "", "1x", "0")},
        {"formula switched to a variable: the left text empties", rule(2, kRuleFormulaLeft, formula, "15"),
         kOrdersSlot, kRuleFormulaLeft, 1, 0, 1, true,
         [](RulePage& p) { p.RuleField[0].SetListIndex(p.RuleField[0].ListCount() - 1); },
         rule(2, kRuleVariableLeft, "", "15", "0")},
        {"mode 4 without '&': the first form and its first field", rule(3, 1, "", "420"), kOrdersSlot, 1, 2, 0, 4,
         false, {}, rule(3, 1, "", "410&1")},
        {"mode 4: the stored form and field", rule(3, 1, "", "420&5"), kOrdersSlot, 1, 2, 0, 4, false, {},
         rule(3, 1, "", "420&5")},
        {"mode 3 of a field the form lacks: the first field", rule(3, 1, "", "399"), kOrdersSlot, 1, 2, 0, 3, false,
         {}, rule(3, 1, "", "31")},
        {"mode 5 of an unreadable record: form part -1", rule(3, 1, "", "5123&10&3"), kOrdersSlot, 1, 2, 0, 5,
         false, {}, rule(3, 1, "", "5-1&-1&0")},
        {"mode 6: the stored formula", rule(1, 3, "", "6" + formula), kOrdersSlot, 3, 0, 0, 6, false, {},
         rule(1, 3, "", "6" + formula)},
        {"mode 2 keeps its skip mark", rule(4, 1, "", "2Which item?", "1"), kOrdersSlot, 1, 3, 0, 2,
         false, {}, rule(4, 1, "", "2Which item?", "1")},
        {"no record type: the pseudo-fields only, no mode 3", rule(1, 1, "", "3"), -1, kRuleFormulaLeft, 0, 0, 0,
         true, {}, rule(1, kRuleFormulaLeft, "", "0", "0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rule back = edit(c.opened, c.slot, [&c](RulePage& p, WizardForm& f) {
            EXPECT_TRUE(p.RuleFrame.isVisible());
            EXPECT_EQ(f.windowTitle().toStdString(), txtGet(1910, 10));
            EXPECT_TRUE(f.FinButt.isEnabled());
            // The rule page is the wizard's only step here, so Finish is ready at once and there
            // is nothing to go on to.
            EXPECT_FALSE(f.NextButt.isEnabled());
            EXPECT_TRUE(f.GetHelpButt.isVisible());
            EXPECT_EQ(chosen(p.RuleField[0]), c.left);
            EXPECT_EQ(p.RuleField[1].ListIndex(), c.op);
            EXPECT_EQ(p.RuleNotCheck.Value(), c.notTicked);
            EXPECT_EQ(chosen(p.RuleField[2]), c.mode);
            EXPECT_EQ(p.Rule1FormulaButt.isVisible(), c.leftButton);
            // An empty std::function must not be called, and most cases leave it empty.
            if (c.change) c.change(p);
            f.FinButt.Press();
        });
        // The returned rule alone does not tell Finish from Cancel. This flag does.
        EXPECT_TRUE(RuleEditOk);
        EXPECT_EQ(back.op, c.finished.op);
        EXPECT_EQ(back.leftId, c.finished.leftId);
        EXPECT_EQ(back.leftText, c.finished.leftText);
        EXPECT_EQ(back.value, c.finished.value);
        EXPECT_EQ(ParGet(back.props, "skip_if_empty"), ParGet(c.finished.props, "skip_if_empty"));
        // Slot -1 is handed on as it is: the page must not take another form in its place.
        EXPECT_EQ(WizardRuleArea.formSlot, c.slot < 0 ? -1 : c.slot);
    }
}

TEST_F(RulePageTest, TheListsOfTheFieldsModesAndRecordsAreFilledFromTheForms) {
    edit(rule(1, 1, "", "5"), kOrdersSlot, [](RulePage& p, WizardForm& f) {
        // The fields come first and the two pseudo-fields last. Other tests rely on this order
        // when they choose by index.
        EXPECT_EQ(itemData(p.RuleField[0]), (std::vector<int32_t>{1, 3, kRuleFormulaLeft, kRuleVariableLeft}));
        EXPECT_EQ(itemData(p.RuleField[1]), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(p.RuleField[1].List(3), txtGet(1210, 3));
        // All seven modes are there, since a record type is given. Without one there are six.
        EXPECT_EQ(p.RuleField[2].ListCount(), 7);
        // Mode 5 of no record: the button says so and the field list waits.
        EXPECT_TRUE(p.Rule2RecordButt.isVisible());
        EXPECT_EQ(p.Rule2RecordButt.Caption(), txtGet(1262, 0));
        EXPECT_FALSE(p.Rule2FieldCombo[3].isEnabled());
        EXPECT_FALSE(p.Rule2Text.isVisible());
        // A record type lists its fields.
        p.RuleField[2].SetListIndex(5);
        EXPECT_EQ(chosen(p.RuleField[2]), 4);
        EXPECT_EQ(itemData(p.Rule2FieldCombo[1]), (std::vector<int32_t>{10, 20}));
        // Choosing the second form, Clients, must refill the field list next to it: its only field
        // has the id 5.
        p.Rule2FieldCombo[1].SetListIndex(1);
        EXPECT_EQ(itemData(p.Rule2FieldCombo[2]), (std::vector<int32_t>{5}));
        f.CancelButt.Press();
    });
    edit(rule(1, 1, "", ""), -1, [](RulePage& p, WizardForm& f) {
        EXPECT_EQ(itemData(p.RuleField[0]), (std::vector<int32_t>{kRuleFormulaLeft, kRuleVariableLeft}));
        std::vector<int32_t> modes = itemData(p.RuleField[2]);
        EXPECT_EQ(modes.size(), 6u);
        // Mode 3 compares with another field of the same form, so it cannot be offered when there
        // is no form.
        EXPECT_EQ(std::count(modes.begin(), modes.end(), 3), 0) << "another field of the same record needs one";
        f.CancelButt.Press();
    });
}

TEST_F(RulePageTest, ChangesOnThePageRebuildTheRuleAndTheSentence) {
    // The steps build on each other, so their order matters: each sentence checked below contains
    // what the earlier changes left behind.
    const Rule back = edit(rule(-4, 1, "", "1abc"), kOrdersSlot, [](RulePage& p, WizardForm& f) {
        const Label& sentence = p.RuleLab[5];
        EXPECT_EQ(sentence.Caption(), "[Item] not contains \"abc\".");
        // A value with letters the database lacks (refused at Finish) shows
        // in the sentence as typed.
        const QString typed = QString::fromUtf8("\u6771\u4eac\u90fd \u5c71\u7530");
        // This uses the widget's own setText with a QString, and the sentence is read back through
        // text(), so that the letters do not pass through the database's character set on the way.
        p.Rule2Text.setText(typed);
        EXPECT_EQ(sentence.text(), QStringLiteral("[Item] not contains \"") + typed + QStringLiteral("\"."));
        p.Rule2Text.SetText("abc");
        // Another field keeps the operator and clears the negation.
        p.RuleField[0].SetListIndex(1);
        EXPECT_EQ(p.RuleField[1].ListIndex(), 3);
        EXPECT_EQ(p.RuleNotCheck.Value(), 0);
        EXPECT_EQ(sentence.Caption(), "[Amount] contains \"abc\".");
        // From a constant to a question: the text stays, the skip mark is written.
        p.RuleField[2].SetListIndex(2);
        EXPECT_EQ(chosen(p.RuleField[2]), 2);
        EXPECT_EQ(p.Rule2Text.Text(), "abc");
        EXPECT_TRUE(p.RuleEmptyFlag.isVisible());
        p.RuleEmptyFlag.SetValue(1);
        // The page keeps its WizRule up to date with each change and does not wait for Finish: the
        // mode digit went from 1 to 2 and the text stayed.
        EXPECT_EQ(p.WizRule.value, "2abc");
        EXPECT_EQ(ParGet(p.WizRule.props, "skip_if_empty"), "1");
        EXPECT_EQ(sentence.Caption(), "[Amount] contains the answer to \"abc\".");
        // Another field of the record.
        p.RuleField[2].SetListIndex(4);
        EXPECT_EQ(chosen(p.RuleField[2]), 3);
        // The right side's list contains the record's own fields, and index 1 is Amount again.
        // Comparing a field with itself is allowed here.
        p.Rule2FieldCombo[0].SetListIndex(1);
        p.RuleNotCheck.SetValue(1);
        // Unlike a change of the field, a change of the operator keeps the negation. Index 2 is
        // operator 3, so Finish later gives -3.
        p.RuleField[1].SetListIndex(2);
        EXPECT_EQ(sentence.Caption(), "[Amount] not equal to the field Amount.");
        // A formula starts as the formula 0.
        p.RuleField[2].SetListIndex(3);
        EXPECT_EQ(p.WizRule.value, "6" + txtEncode("0"));
        EXPECT_EQ(p.Rule2FormulaButt.Caption(), txtGet(1262, 1));
        f.FinButt.Press();
    });
    EXPECT_EQ(back.op, -3);
    EXPECT_EQ(back.leftId, 3);
    // The earlier text "abc" and the field chosen for mode 3 are gone: only the controls of the
    // last mode make up the value.
    EXPECT_EQ(back.value, "6" + txtEncode("0"));
}

TEST_F(RulePageTest, TheTextAndVariableEditorsFillTheirControls) {
    // Stands in for the text editor: it adds a field to the text it was given, so the result shows
    // that the old text went in and the new one came back. The request carries the form's id 10,
    // not its slot 1.
    dialogTargets().editTextFormula = [](const TextFormulaRequest& r) {
        EXPECT_EQ(r.formId, 10);
        return EditorAnswer{r.text + " [Item]", false};
    };
    const Rule back = edit(rule(1, kRuleVariableLeft, "old", "0Item is"), kOrdersSlot, [this](RulePage& p, WizardForm& f) {
        // The input window opens inside the press of Rule1FormulaButt further down, so its answer
        // has to be scripted before that. It joins the same script list, as the wizard's own entry
        // is already in use.
        modals.expect("InputForm", [](QWidget& w) {
            auto& input = static_cast<InputForm&>(w);
            EXPECT_EQ(input.Text1.Text(), "old");
            input.Text1.SetText("total");
            input.OkButt.Press();
        });
        EXPECT_TRUE(p.Rule2CustomStringButt.isVisible());
        p.Rule2CustomStringButt.Press();
        EXPECT_EQ(p.Rule2Text.Text(), "Item is [Item]");
        // For a variable the button's Tag holds its name, which the input window then offers as
        // its first text.
        EXPECT_EQ(p.Rule1FormulaButt.Tag, "old");
        p.Rule1FormulaButt.Press();
        // In the sentence a variable is marked with "$", but the mark is not part of the name:
        // leftText comes back as plain "total".
        EXPECT_EQ(p.RuleLab[5].Caption(), "[$total] greater than \"Item is [Item]\".");
        f.FinButt.Press();
    });
    EXPECT_EQ(back.leftText, "total");
    EXPECT_EQ(back.value, "0Item is [Item]");
}

TEST_F(RulePageTest, CancelLeavesTheCallersRule) {
    const Rule opened = rule(-3, 3, "", "1abc");
    const Rule back = edit(opened, kOrdersSlot, [](RulePage& p, WizardForm& f) {
        // Both changes reach the page before Cancel. The comparison at the end covers the whole
        // rule, so neither the field nor the text may show up in it.
        p.RuleField[0].SetListIndex(0);
        p.Rule2Text.SetText("changed");
        f.CancelButt.Press();
    });
    EXPECT_FALSE(RuleEditOk);
    EXPECT_EQ(back, opened);
}

TEST_F(RulePageTest, ANewOpeningStartsFromItsOwnRule) {
    // The shared window keeps its page: nothing of the first rule's value
    // controls may reach the second.
    edit(rule(1, 1, "", "2Which?", "1"), kOrdersSlot,
         [](RulePage&, WizardForm& f) { f.FinButt.Press(); });
    // The second rule is of mode 3, which has neither text nor skip mark. Going to mode 0 then
    // brings up the text controls, where "Which?" and the tick of the first rule would show if
    // they had been kept. The value is therefore the bare mode digit and the mark "0".
    const Rule back = edit(rule(1, 1, "", "3"), kOrdersSlot, [](RulePage& p, WizardForm& f) {
        p.RuleField[2].SetListIndex(0);
        f.FinButt.Press();
    });
    EXPECT_EQ(back.value, "0");
    EXPECT_EQ(ParGet(back.props, "skip_if_empty"), "0");
}

}  // namespace rulepage_test
