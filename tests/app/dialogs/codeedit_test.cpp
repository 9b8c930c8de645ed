// The code editor, rule dialog and report area editor launchers against
// recording windows: refusals, the plain-number round trip, constants
// coming back as numbers, the two ways of editing a rule and the area
// chosen for the report editor.
#include <gtest/gtest.h>

#include <memory>

#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/codeedit.h"
#include "dialogs/optpages.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "formula/compiler.h"
#include "persist/dbclose.h"
#include "persist/mathvalue.h"
#include "persist/nethooks.h"
#include "persist_fixture.h"
#include "records/ruleedit.h"
#include "records/rulesets.h"
#include "testpaths.h"

namespace {

// Builds a formula value from its text and compiled form. Expected results are made the same way,
// so they can be compared as plain strings.
std::string formulaValue(const std::string& text) {
    CompiledFormula compiled;
    ccCompile(text, compiled);
    return neMakeMathValue(text, compiled);
}

// One properties-dialog instance whose rule-set page renames the set
// unless told to cancel.
class RuleSetPage final : public OptionsDialogApi {
public:
    explicit RuleSetPage(bool cancel) : cancel_(cancel) {}
    bool Visible() const override { return false; }
    void Setup(int16_t) override {}
    // Returns at once, without a window. The edit travels through data: the rule set text is read
    // from RuleSetNowSS and written back there, and a cancel sets only cancelTag.
    void ShowModal() override {
        if (cancel_) {
            data.cancelTag = "1";
            return;
        }
        RuleSet set = frRuleSetFromText(data.RuleSetNowSS).value_or(RuleSet{});
        set.name = "Edited";
        data.RuleSetNowSS = frRuleSetToText(set);
    }

private:
    bool cancel_;
};

// The editor, wizard and area editor are replaced by lambdas that note what they were asked and
// reply at once, so a test checks both what a launcher passes on and what it makes of the answer.
// Tests steer the replies through edit and wizardAnswer.
class CodeEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        dialogTargetsReset();
        ruleEditHooksReset();
        for (auto& d : OptionsDialogs) d.reset();
        suInitRights();
        // With no database open suEditCode returns an empty text, so the other checks need this
        // off.
        NoDatabaseOpen = false;
        dialogTargets().codeEditor = [this](const CodeEditorRequest& r) {
            requests.push_back(r);
            // With no edit function set the value comes back as it went in, like a user who
            // changes nothing.
            return EditorAnswer{edit ? edit(r.value) : r.value, false};
        };
        dialogTargets().showWizard = [this](const WizardRequest& r) {
            wizards.push_back(r.type);
            return wizardAnswer(r);
        };
        dialogTargets().areaEditor = [this](int32_t id) { areas.push_back(id); };
    }
    void TearDown() override {
        // The targets hold lambdas that refer to this fixture or to a test's local variables, so
        // they must not outlive the test.
        dialogTargetsReset();
        ruleEditHooksReset();
        netHooksReset();
        for (auto& d : OptionsDialogs) d.reset();
        NoDatabaseOpen = true;
        kzmtest::resetPersistModel();
    }
    std::vector<CodeEditorRequest> requests;
    std::function<std::string(const std::string&)> edit;
    std::vector<int16_t> wizards;
    std::vector<int32_t> areas;
    // Cancelled unless a test says otherwise.
    std::function<WizardAnswer(const WizardRequest&)> wizardAnswer = [](const WizardRequest&) {
        return WizardAnswer{};
    };
    kzmtest::FakeMessageBox box;
};

TEST_F(CodeEditTest, RefusalsReturnTheValueUnchanged) {
    const std::string value = formulaValue("1+2");
    netHooks().netMode = [] { return kNetServer; };
    box.expect(txtGet(1850, 2), vbOK);
    EXPECT_EQ(suEditCode(value, 3, 0, 5, ""), value);
    // Each cause of refusal is removed before the next is set up, so that the next message can
    // only come from its own cause.
    netHooksReset();

    GroupList.items = {GroupRec{1, "g", 1, "", ""}};
    GroupList.count = 1;
    UserList.items = {UserRec{}};
    UserList.items[0].groupId = 1;
    UserList.count = 1;
    // Both are positions in the lists, not ids: user 0 belongs to the group with id 1, which sits
    // at position 0.
    CurrentUserIndex = 0;
    CurrentGroupIndex = 0;
    // A plain number is made a formula before the refusal, which returns
    // that formula.
    box.expect(txtGet(2548, 0), vbOK);
    EXPECT_EQ(suEditCalcCode("5", 3, 0, 5), formulaValue("5"));
    kzmtest::resetPersistModel();

    // The third refusal: the editor window is already shown, and its caption is put into the
    // message.
    dialogTargets().windowShown = [](const std::string& w) { return w == "CodeForm"; };
    dialogTargets().codeEditorCaption = [] { return std::string("Formula - Price"); };
    box.expect(glMsgArg(txtGet(585, 0), "Formula - Price"), vbOK);
    EXPECT_EQ(suEditCode(value, 3, 0, 5, ""), value);
    // Holds for all three refusals: none of them reached the editor.
    EXPECT_TRUE(requests.empty());
    box.verifyAllConsumed();
}

TEST_F(CodeEditTest, ConstantsComeBackAsNumbers) {
    // A plain number opens as its formula and, kept, comes back plain.
    EXPECT_EQ(suEditCalcCode("5", 3, 2, 17), "5");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(neIsMathValue(requests[0].value));
    EXPECT_EQ(neMathValueText(requests[0].value), "5");
    // The arguments 3, 2 and 17 arrive unchanged as insert kind, form index and element id.
    EXPECT_EQ(requests[0].insertKind, 3);
    EXPECT_EQ(requests[0].formIndex, 2);
    EXPECT_EQ(requests[0].elementId, 17);
    EXPECT_TRUE(requests[0].convertText.empty());

    // Edited to minus three: the number text.
    edit = [](const std::string&) { return formulaValue("-3"); };
    EXPECT_EQ(suEditCode(formulaValue("1+2"), 3, 0, 5, ""), "-3");
    // A real formula stays a formula value.
    edit = [](const std::string&) { return formulaValue("2*3"); };
    // Only a bare number, with or without a minus sign, is turned back into plain text. "2*3" is
    // constant too, but it is not worked out to 6.
    EXPECT_EQ(suEditCode(formulaValue("1"), 3, 0, 5, ""), formulaValue("2*3"));
    // A conversion hands its text on.
    edit = nullptr;
    suEditCode(formulaValue("1+2"), 1, 0, 5, "map");
    EXPECT_EQ(requests.back().convertText, "map");
    // Without a database nothing comes back.
    NoDatabaseOpen = true;
    // Unlike the refusals, this case does not give the old value back, so a caller that stores the
    // result would store an empty text.
    EXPECT_EQ(suEditCode(formulaValue("1+2"), 3, 0, 5, ""), "");
}

TEST_F(CodeEditTest, RuleSetRulesGoToTheRuleSetPage) {
    RuleSet inner;
    inner.id = 4;
    inner.formId = 2;
    inner.name = "Inner";
    Rule rule;
    // A rule with this leftId carries a whole rule set as text in leftText, and suEditRule opens
    // the properties page for it instead of the wizard.
    rule.leftId = -103;
    rule.leftText = frRuleSetToText(inner);
    rule.value = "1x";

    dialogTargets().createOptionsDialog = [] { return std::make_unique<RuleSetPage>(false); };
    Rule edited = suEditRule(rule, 1, 0);
    EXPECT_TRUE(RuleEditOk);
    EXPECT_EQ(frRuleSetFromText(edited.leftText)->name, "Edited");
    // Only the rule set text is replaced; the other rule fields pass through.
    EXPECT_EQ(edited.value, "1x");

    // OptionsDialogs keeps the created instances, so they are dropped to have the next call create
    // the cancelling page.
    for (auto& d : OptionsDialogs) d.reset();
    dialogTargets().createOptionsDialog = [] { return std::make_unique<RuleSetPage>(true); };
    edited = suEditRule(rule, 1, 0);
    EXPECT_FALSE(RuleEditOk);
    EXPECT_EQ(edited.leftText, frRuleSetToText(inner));  // written back unchanged
    EXPECT_TRUE(wizards.empty());
}

TEST_F(CodeEditTest, OtherRulesGoThroughTheWizard) {
    Rule rule;
    rule.leftId = 12;
    rule.op = 3;
    rule.value = "1abc";
    // WizardRuleArea is the channel in both directions: suEditRule fills in the rule, form slot
    // and editor value before the wizard opens, the wizard changes the rule in place, and the
    // answer tells only whether it was cancelled.
    wizardAnswer = [](const WizardRequest&) {
        EXPECT_EQ(WizardRuleArea.formSlot, 4);
        EXPECT_EQ(WizardRuleArea.editorValue, 2);
        EXPECT_EQ(WizardRuleArea.rule.value, "1abc");
        WizardRuleArea.rule.value = "1xyz";
        return WizardAnswer{false};
    };
    EXPECT_EQ(suEditRule(rule, 4, 2).value, "1xyz");
    EXPECT_TRUE(RuleEditOk);
    EXPECT_EQ(wizards, std::vector<int16_t>{10});

    // Cancelled: the given rule comes back.
    wizardAnswer = [](const WizardRequest&) { return WizardAnswer{}; };
    EXPECT_EQ(suEditRule(rule, 4, 2), rule);
    // The returned rule alone cannot tell a cancel from an OK without changes; RuleEditOk does.
    EXPECT_FALSE(RuleEditOk);

    // The records layer's rule dialog is this one once installed.
    dlgInstallEditors();
    wizardAnswer = [](const WizardRequest&) {
        WizardRuleArea.rule.op = 7;
        return WizardAnswer{false};
    };
    RuleSet set;
    set.formId = 0;
    int16_t position = 0;
    EXPECT_EQ(adInsertRule(set, "2", -1, position, false), -1);
    ASSERT_EQ(set.ruleCount, 1);
    EXPECT_EQ(set.rules[0].op, 7);
    EXPECT_EQ(set.rules[0].leftId, -1);
}

TEST_F(CodeEditTest, ReportEditorChoosesTheArea) {
    // No styles or areas yet: asked first; No ends, a cancelled wizard ends.
    box.expect(txtGet(1551, 0), vbNo);
    suOpenReportEditor(5);
    wizardAnswer = [](const WizardRequest&) { return WizardAnswer{}; };
    box.expect(txtGet(1551, 0), vbYes);
    suOpenReportEditor(5);
    // One entry for two calls: the No ended the first before any wizard, and the Yes opened type
    // 3, whose cancel ended the second.
    EXPECT_EQ(wizards, std::vector<int16_t>{3});
    EXPECT_TRUE(areas.empty());

    ReportTemplateList.items = {ReportTemplate{}};
    ReportTemplateList.count = 1;
    // Two areas share form 7, so the test can tell that the first match is taken.
    ReportAreaList.items.resize(3);
    ReportAreaList.items[0].id = 10;
    ReportAreaList.items[0].formId = 3;
    ReportAreaList.items[1].id = 11;
    ReportAreaList.items[1].formId = 7;
    ReportAreaList.items[2].id = 12;
    ReportAreaList.items[2].formId = 7;
    ReportAreaList.count = 3;
    int32_t shownForm = 7;
    // Captured by reference, so each later change of shownForm changes the form reported as shown.
    dialogTargets().mainFormId = [&] { return shownForm; };
    suOpenReportEditor(-1);
    suOpenReportEditor(12);
    shownForm = 9;
    suOpenReportEditor(-1);
    shownForm = 0;
    suOpenReportEditor(-1);
    // With -1 the area is looked up by the shown form: form 7 gives 11, the first of its two
    // areas. An explicit 12 is used as it is. Form 9 has no area and 0 matches none, so both pass
    // -1 on to the editor.
    EXPECT_EQ(areas, (std::vector<int32_t>{11, 12, -1, -1}));

    // Switched off: nothing, no message.
    RightsEnabled[50] = 0;
    suOpenReportEditor(11);
    // Still the four calls from above, although area 11 exists.
    EXPECT_EQ(areas.size(), 4u);
    box.verifyAllConsumed();
}

}  // namespace
