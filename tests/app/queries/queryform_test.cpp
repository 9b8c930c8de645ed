// The query editor offscreen on a query table built in code:
//
//   index 0  id 5  "All clients"  Clients (10), rule set 1
//   index 1  id 7  "Big orders"   Orders (20),  rule set 2
//   index 2  id 9  "Hidden"       Clients (10), rule set 3, "nomenu" 1
//
// Opening (unknown id, a filter, "nomenu" without right 33), new at 1023
// and 1024 queries, copy, delete with its refusal and renumbered keys,
// rename, pick-mode OK; the properties page's controls and the keys they
// store, the tool bar's slot kept, the totals wizard cancelled and
// finished.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/toolbar.h"
#include "dialogs/launchers.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "persist/defaults.h"
#include "queries/qrinstall.h"
#include "queries/queryform.h"
#include "queries_fixture.h"
#include "records/rulesets.h"
#include "sheets/gridlists.h"
#include "ui_harness.h"
#include "views/cmdhooks.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

class QueryFormTest : public QueriesTest {
protected:
    void SetUp() override {
        QueriesTest::SetUp();
        suInitRights();
        addQuery(5, "All clients", 10, 1);
        addQuery(7, "Big orders", 20, 2);
        addQuery(9, "Hidden", 10, 3);
        ParSet(Head.queries[2].props, "nomenu", "1");
        Head.nextQueryId = 10;
        RuleSetList.nextId = 4;
        commandHooksReset();
    }
    void TearDown() override {
        suInitRights();
        commandHooksReset();
        QueriesTest::TearDown();
    }
    void addQuery(int32_t id, const char* name, int32_t formId, int32_t ruleSetId) {
        QueryRec& q = Head.queries[static_cast<size_t>(Head.queryCount++)];
        q = QueryRec{name, -1, formId, ruleSetId, id, ""};
        RuleSet set;
        set.id = ruleSetId;
        set.formId = formId;
        if (RuleSetList.items.size() < static_cast<size_t>(RuleSetList.count) + 1)
            RuleSetList.items.resize(static_cast<size_t>(RuleSetList.count) + 1);
        RuleSetList.items[static_cast<size_t>(RuleSetList.count++)] = set;
    }
    QueryForm& open(int32_t id, int32_t filter = -1) {
        form = std::make_unique<QueryForm>();
        form->FilterFormID = filter;
        form->DefaultQueryID = id;
        form->Open();
        return *form;
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (int i = 1; i <= form->RepList.NodeCount(); ++i) out.push_back(form->RepList.NodeAt(i).Key());
        return out;
    }
    void choose(const std::string& key) {
        form->RepList.SetSelectedItem(form->RepList.Node(key));
        form->LoadQueryPage();
    }
    std::string prop(const char* key) const { return ParGet(Head.queries[form->QueryIndex].props, key); }

    std::unique_ptr<QueryForm> form;
};

TEST_F(QueryFormTest, OpeningListsByRecordType) {
    // The first query looks in the whole tree: its Folder button says so in
    // a user's words, not by the top folder's inner name.
    ParSet(Head.queries[0].props, "folder", "3");
    // An id no query has: the query at index 0.
    open(999);
    EXPECT_NE(form->FolderButt.Caption().find("All folders"), std::string::npos) << form->FolderButt.Caption();
    // Nodes in the order they were added (each query under its type).
    EXPECT_EQ(keys(), (std::vector<std::string>{"form10", "repr0", "form20", "repr1", "repr2"}));
    EXPECT_EQ(form->RepList.Node("repr2").Parent().Key(), "form10");
    EXPECT_EQ(form->QueryIndex, 0);
    EXPECT_EQ(form->NameText.Text(), "All clients");
    EXPECT_EQ(form->RepIDLab.Caption(), "ID=5");
    EXPECT_EQ(form->RepList.Node("form10").Text(), txtGet(1601, 0) + " Clients");
    EXPECT_EQ(form->RepList.Node("repr1").Image(), "query");
    EXPECT_EQ(form->CancelButt.Tag, "1");
    EXPECT_EQ(form->TabStrip1.SelectedKey(), "general");
    EXPECT_FALSE(form->RepFrame.isHidden());
    EXPECT_TRUE(form->AddFrame.isHidden());
    EXPECT_FALSE(form->NoMenuCheck.isHidden());
    // A known id; a click on a record-type node leaves the page.
    open(7);
    EXPECT_EQ(form->QueryIndex, 1);
    choose("form10");
    EXPECT_EQ(form->QueryIndex, 1);

    // A filter lists one record type; index 0 is not listed, so the first
    // listed query is shown, and the last listed one cannot be deleted.
    open(999, 20);
    EXPECT_EQ(keys(), (std::vector<std::string>{"form20", "repr1"}));
    EXPECT_EQ(form->QueryIndex, 1);
    messages_->expect(txtGet(1212, 2), vbOK);
    form->qButt2.Press();
    EXPECT_EQ(Head.queryCount, 3);

    // Without right 33 the hidden query and the menu box are not shown.
    RightsEnabled[33] = 0;
    open(9);
    EXPECT_EQ(keys(), (std::vector<std::string>{"form10", "repr0", "form20", "repr1"}));
    EXPECT_EQ(form->QueryIndex, 0);
    EXPECT_TRUE(form->NoMenuCheck.isHidden());
}

TEST_F(QueryFormTest, NoListedQueryGivesAnEmptyPage) {
    open(5, 30);
    EXPECT_EQ(form->RepList.NodeCount(), 0);
    EXPECT_EQ(form->QueryIndex, -1);
    EXPECT_FALSE(form->RepFrame.isEnabled());
    EXPECT_TRUE(form->qButt0.isEnabled());
    EXPECT_TRUE(form->CancelButt.isEnabled());
}

TEST_F(QueryFormTest, NewQueriesUpToTheLimit) {
    int wizards = 0;
    dialogTargets().showWizard = [&wizards](const WizardRequest& r) {
        ++wizards;
        EXPECT_EQ(r.type, 16);
        int16_t at = Head.queryCount;
        neInitNewQuery(Head, at, 20);
        ++Head.queryCount;
        return WizardAnswer{false};
    };
    open(5);
    for (int16_t i = Head.queryCount; i < 1023; ++i) Head.queries[i] = Head.queries[0];
    Head.queryCount = 1023;
    form->qButt0.Press();
    EXPECT_EQ(wizards, 1);
    ASSERT_EQ(Head.queryCount, 1024);
    EXPECT_EQ(form->QueryIndex, 1023);
    EXPECT_EQ(form->RepList.SelectedItem().Key(), "repr1023");
    // The 1025th: the message; neither the wizard nor the name prompt.
    messages_->expect(txtGet(1212, 0), vbOK);
    form->qButt0.Press();
    messages_->expect(txtGet(1212, 0), vbOK);
    form->qButt1.ChooseItem("2");
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(Head.queryCount, 1024);
    EXPECT_TRUE(inputs_->asked().empty());
}

TEST_F(QueryFormTest, ACopyHasItsOwnIdAndRules) {
    RuleSetList.items[0].rules = {Rule{}, Rule{3, 1, "", "0x", ""}};
    RuleSetList.items[0].ruleCount = 2;
    ParSet(Head.queries[0].props, "limitrec", "1");
    open(5);
    inputs_->answer("Copied");
    form->qButt1.ChooseItem("2");
    ASSERT_EQ(inputs_->asked().size(), 1u);
    EXPECT_EQ(inputs_->asked()[0].prompt, txtGet(1212, 1));
    EXPECT_EQ(inputs_->asked()[0].defaultText, "All clients" + txtGet(13, 0));
    ASSERT_EQ(Head.queryCount, 4);
    const QueryRec& copy = Head.queries[3];
    EXPECT_EQ(copy.name, "Copied");
    EXPECT_EQ(copy.id, 10);
    EXPECT_EQ(copy.formId, 10);
    EXPECT_EQ(ParGet(copy.props, "limitrec"), "1");
    EXPECT_NE(copy.ruleSetId, 1);
    const int16_t own = frRuleSetIndex(copy.ruleSetId);
    ASSERT_GE(own, 0);
    EXPECT_EQ(RuleSetList.items[own].ruleCount, 2);
    EXPECT_EQ(form->QueryIndex, 3);
    // Changing the copy's rules leaves the original's alone.
    form->RulesGrid.MoveLast();
    form->ruleButt[5]->Press();
    EXPECT_EQ(ParGet(RuleSetList.items[own].rules[1].props, "br_o"), "1");
    EXPECT_EQ(ParGet(RuleSetList.items[0].rules[1].props, "br_o"), "");

    // A cancelled name prompt makes nothing.
    inputs_->cancel();
    form->qButt1.ChooseItem("2");
    EXPECT_EQ(Head.queryCount, 4);
}

TEST_F(QueryFormTest, DeleteRenumbersAndRenameFollows) {
    open(5);
    // No: nothing goes.
    messages_->expect(glMsgArg(txtGet(1212, 3), "All clients"), vbNo);
    form->qButt2.Press();
    EXPECT_EQ(Head.queryCount, 3);
    messages_->expect(glMsgArg(txtGet(1212, 3), "All clients"), vbYes);
    form->qButt2.Press();
    ASSERT_EQ(Head.queryCount, 2);
    EXPECT_EQ(keys(), (std::vector<std::string>{"form20", "repr0", "form10", "repr1"}));
    EXPECT_EQ(form->QueryIndex, 0);
    EXPECT_EQ(form->NameText.Text(), "Big orders");
    EXPECT_EQ(frRuleSetIndex(1), -1);  // its rule set went with it

    form->NameText.SetText("Large orders");
    EXPECT_EQ(Head.queries[0].name, "Large orders");
    EXPECT_EQ(form->RepList.Node("repr0").Text(), "Large orders");
}

TEST_F(QueryFormTest, PickModeOkAnswersTheChosenQuery) {
    qrInstallQueryWindows();
    ScriptedModals modals;
    modals.expect("ReportForm", [](QWidget& w) {
        auto& f = static_cast<QueryForm&>(w);
        EXPECT_TRUE(f.TestButt.isHidden());
        EXPECT_FALSE(f.OkButt.isHidden());
        EXPECT_EQ(f.windowTitle().toStdString(), "Pick one");
        f.RepList.SetSelectedItem(f.RepList.Node("repr1"));
        f.LoadQueryPage();
        f.OkButt.Press();
    });
    const QueryEditorAnswer answer = dialogTargets().queryEditor(QueryEditorRequest{5, true, "Pick one", -1});
    EXPECT_EQ(answer.queryId, 7);
    EXPECT_EQ(answer.cancelTag, "");
    modals.verifyAllConsumed();
}

TEST_F(QueryFormTest, ControlsStoreTheirKeys) {
    open(5);
    struct Case {
        const char* name;
        std::function<void(QueryForm&)> act;
        const char* key;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"result window unticked", [](QueryForm& f) { f.WndCheck.SetValue(0); }, "nownd", "1"},
        {"result window ticked", [](QueryForm& f) { f.WndCheck.SetValue(1); }, "nownd", "0"},
        {"limit 0", [](QueryForm& f) { f.LimitText.SetText("0"); }, "limitrecn", "1"},
        {"limit negative", [](QueryForm& f) { f.LimitText.SetText("-5"); }, "limitrecn", "1"},
        {"limit not a number", [](QueryForm& f) { f.LimitText.SetText("many"); }, "limitrecn", "1"},
        {"limit too big", [](QueryForm& f) { f.LimitText.SetText("2000000"); }, "limitrecn", "1000000"},
        {"limit", [](QueryForm& f) { f.LimitText.SetText("250"); }, "limitrecn", "250"},
        {"limit on", [](QueryForm& f) { f.LimitCheck.SetValue(1); }, "limitrec", "1"},
        {"list only", [](QueryForm& f) { f.ListOnlyCheck.SetValue(1); }, "listonly", "1"},
        {"window type", [](QueryForm& f) { f.WndCombo.SetListIndex(1); }, "wndtype", "1"},
        {"own tool bar", [](QueryForm& f) { f.ToolbarCheck.SetValue(1); }, "rep_toolbar_show", "1"},
        {"totals", [](QueryForm& f) { f.TotalsCheck.SetValue(1); }, "show_totals", "1"},
        {"refresh", [](QueryForm& f) { f.RefreshCheck.SetValue(1); }, "refresh_show", "1"},
        {"menus", [](QueryForm& f) { f.NoMenuCheck.SetValue(1); }, "nomenu", "1"},
        {"no message", [](QueryForm& f) { f.NoRecWarnCheck.SetValue(1); }, "norecwarn", "1"},
        {"select first", [](QueryForm& f) { f.ReportAddOp[1]->SetValue(1); }, "add_op1", "1"},
        {"run for each", [](QueryForm& f) { f.ReportAddOp[4]->SetValue(1); }, "actionq", "1"},
        {"distinct on", [](QueryForm& f) { f.DistinctCheck.SetValue(1); }, "distinct", "1"},
        {"distinct field", [](QueryForm& f) { f.DistinctCombo.SetListIndex(1); }, "distinct", "2"},
        {"distinct off", [](QueryForm& f) { f.DistinctCheck.SetValue(0); }, "distinct", "0"},
    };
    for (const Case& c : cases) {
        c.act(*form);
        EXPECT_EQ(prop(c.key), c.stored) << c.name;
    }
    // The limit box keeps what was typed.
    form->LimitText.SetText("many");
    EXPECT_EQ(form->LimitText.Text(), "many");
    // Subfolders live in the query record.
    form->SubCheck.SetValue(0);
    EXPECT_EQ(Head.queries[0].includeSubfolders, 0);
}

TEST_F(QueryFormTest, EnablingRules) {
    open(5);
    QueryForm& f = *form;
    // Result window type 0: the type 1 options are off, whatever they show.
    f.WndCombo.SetListIndex(0);
    f.ToolbarCheck.SetValue(1);
    f.TotalsCheck.SetValue(1);
    for (QWidget* w : {static_cast<QWidget*>(&f.ToolbarCheck), static_cast<QWidget*>(&f.TotalsCheck),
                       static_cast<QWidget*>(&f.RefreshCheck), static_cast<QWidget*>(&f.ListOnlyCheck),
                       static_cast<QWidget*>(&f.ToolBarButt), static_cast<QWidget*>(&f.TotalsButt)})
        EXPECT_FALSE(w->isEnabled());
    f.WndCombo.SetListIndex(1);
    EXPECT_TRUE(f.ToolBarButt.isEnabled());
    f.ToolbarCheck.SetValue(0);
    EXPECT_FALSE(f.ToolBarButt.isEnabled());
    EXPECT_TRUE(f.TotalsButt.isEnabled());

    // Box 3 ("action") unticks and disables the print question and box 0.
    f.PrintCheck.SetValue(1);
    f.ReportAddOp[0]->SetValue(1);
    f.ReportAddOp[3]->SetValue(1);
    EXPECT_EQ(prop("action"), "1");
    EXPECT_EQ(prop("auto_print"), "0");
    EXPECT_EQ(prop("add_op0"), "0");
    EXPECT_EQ(f.PrintCheck.Value(), 0);
    EXPECT_FALSE(f.PrintCheck.isEnabled());
    EXPECT_FALSE(f.ReportAddOp[0]->isEnabled());
    EXPECT_TRUE(f.ActionButt[0]->isEnabled());
    f.ReportAddOp[3]->SetValue(0);
    EXPECT_TRUE(f.PrintCheck.isEnabled());
    EXPECT_EQ(f.PrintCheck.Value(), 0);
    EXPECT_FALSE(f.ActionButt[0]->isEnabled());

    // A stored value outside a box's range stays until the box is changed.
    ParSet(Head.queries[0].props, "norecwarn", "2");
    ParSet(Head.queries[0].props, "wndtype", "2");
    f.LoadQueryPage();
    EXPECT_EQ(f.NoRecWarnCheck.Value(), 0);
    EXPECT_EQ(f.WndCombo.ListIndex(), -1);
    EXPECT_EQ(prop("norecwarn"), "2");
    EXPECT_EQ(prop("wndtype"), "2");
    // A new page without "nownd" shows the result window ticked.
    EXPECT_EQ(f.WndCheck.Value(), 1);

    // A query with "action" 1 is shown with the print question cleared.
    ParSet(Head.queries[0].props, "auto_print", "1");
    ParSet(Head.queries[0].props, "action", "1");
    f.LoadQueryPage();
    EXPECT_EQ(prop("auto_print"), "0");
    EXPECT_FALSE(f.PrintCheck.isEnabled());
}

TEST_F(QueryFormTest, ToolBarSlotAndTotals) {
    open(5);
    ToolbarRec before;
    before.count = 1;
    before.buttons[0].caption = "Main";
    UserToolbars[2] = before;
    commandHooks().showProperties = [](int16_t, const std::string&, int16_t toolbar, int16_t) {
        EXPECT_EQ(toolbar, 2);
        UserToolbars[2].count = 1;
        UserToolbars[2].buttons[0].caption = "Query bar";
    };
    form->ToolBarButtClick();
    EXPECT_EQ(UserToolbars[2], before);
    EXPECT_EQ(glTextToToolbar(prop("rep_toolbar")).buttons[0].caption, "Query bar");

    const std::string props = Head.queries[0].props;
    dialogTargets().showWizard = [](const WizardRequest& r) {
        EXPECT_EQ(r.type, 15);
        EXPECT_EQ(r.param, "77");
        GroupTotalsParSS = "changed=1;";
        return WizardAnswer{true};
    };
    form->TotalsButtClick();
    EXPECT_EQ(Head.queries[0].props, props);
    dialogTargets().showWizard = [](const WizardRequest&) {
        ParSet(GroupTotalsParSS, "ts_calc77", "x");
        return WizardAnswer{false};
    };
    form->TotalsButtClick();
    EXPECT_EQ(ParGet(Head.queries[0].props, "ts_calc77"), "x");
    EXPECT_EQ(ParGet(Head.queries[0].props, "rep_toolbar"), ParGet(props, "rep_toolbar"));
}

}  // namespace
}  // namespace kzmtest
