// The pickers on the list dialog, driven through the real pick-list window,
// and the query and export-template editor launchers against recording
// targets.
//
// Forms: 4 "Person" (templates 1 "Letter", 2 "Card"), 5 "Firm" (hidden
// from lists), 6 "Task". Queries: 10 "All people" (form 4), 11 "Old" (form
// 4, nomenu), 12 "Open tasks" (form 6).
#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/editors.h"
#include "dialogs/pickers.h"
#include "dialogs/rights.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "ui/uitext.h"
#include "ui_harness.h"

namespace {

SelectFieldForm& pickForm(QWidget& w) { return static_cast<SelectFieldForm&>(w); }

// Presses OK on the item with this key (none: OK with the current key).
std::function<void(QWidget&)> chooseKey(std::string key, std::vector<std::string>* shown = nullptr) {
    return [key, shown](QWidget& w) {
        SelectFieldForm& f = pickForm(w);
        if (shown)
            for (int i = 0; i < f.lv1.Count(); ++i) shown->push_back(f.lv1.Key(i) + " " + f.lv1.Text(i));
        if (!key.empty()) f.lv1.Select(f.lv1.IndexOfKey(key));
        f.OkButt.Press();
    };
}
void cancelList(QWidget& w) { pickForm(w).CancelButt.Press(); }

class PickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        dialogTargetsReset();
        suInitRights();
        FormsTable.assign(kFormSlots, FormRec{});
        Head.formCount = 3;
        auto form = [](int i, int32_t id, const char* name, int32_t hidden) {
            FormsTable[i].id = id;
            FormsTable[i].name = name;
            FormsTable[i].icon = std::string("ic") + name;
            FormsTable[i].hidden = hidden;
        };
        form(1, 4, "Person", 0);
        form(2, 5, "Firm", 1);
        form(3, 6, "Task", 0);
        FormsTable[1].templates = {TextOutTemplate{"Letter", 1}, TextOutTemplate{"Card", 2}};
        FormsTable[1].templateCount = 2;
        auto query = [](int i, int32_t id, const char* name, int32_t formId, const char* props) {
            Head.queries[i].id = id;
            Head.queries[i].name = name;
            Head.queries[i].formId = formId;
            Head.queries[i].props = props;
        };
        query(0, 10, "All people", 4, "");
        query(1, 11, "Old", 4, "");
        ParSet(Head.queries[1].props, "nomenu", "1");
        query(2, 12, "Open tasks", 6, "");
        Head.queryCount = 3;
    }
    void TearDown() override {
        suUnloadSelectFieldForm();
        dialogTargetsReset();
        netHooksReset();
        kzmtest::resetPersistModel();
    }
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
};

TEST_F(PickersTest, QueryPicker) {
    struct Case {
        const char* name;
        int32_t formId;
        bool skip;
        const char* choose;
        int32_t result;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"every form", -1, false, "ffff12", 12, {"ffff10 All people", "ffff11 Old", "ffff12 Open tasks"}},
        {"one form, nomenu skipped", 4, true, "ffff10", 10, {"ffff10 All people"}},
        {"OK without a choice keeps the current", 4, false, "", 11, {"ffff10 All people", "ffff11 Old"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shown;
        modals.expect("SelectFieldForm", chooseKey(c.choose, &shown));
        EXPECT_EQ(suPickQuery(11, "", "", c.formId, c.skip), c.result) << c.name;
        EXPECT_EQ(shown, c.listed) << c.name;
    }
    // A cancel gives the current id back.
    modals.expect("SelectFieldForm", cancelList);
    EXPECT_EQ(suPickQuery(10, "Q", "", -1, false), 10);
    // None of the form: 1231/0 with its name.
    box.expect("no query of the form Firm", vbOK);
    EXPECT_EQ(suPickQuery(7, "", "", 5, false), 7);
    box.verifyAllConsumed();
    modals.verifyAllConsumed();
}

TEST_F(PickersTest, QueryPickerOpensTheEditorWhenAsked) {
    std::vector<QueryEditorRequest> requests;
    dialogTargets().queryEditor = [&](const QueryEditorRequest& r) {
        requests.push_back(r);
        return QueryEditorAnswer{12, ""};
    };
    // "edit" with no other editor shown: the query editor picks.
    EXPECT_EQ(suPickQuery(10, "Choose", "edit", 4, false), 12);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].pick);
    EXPECT_EQ(requests[0].caption, "Choose");
    EXPECT_EQ(requests[0].filterFormId, 4);
    EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, "");
    // Without "edit" while the code editor is shown: the editor too.
    dialogTargets().windowShown = [](const std::string& w) { return w == "CodeForm"; };
    EXPECT_EQ(suPickQuery(10, "", "", 4, false), 12);
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].caption, txtGet(1201, 0));  // pick mode with no caption
    // The query editor already shown: always the list.
    dialogTargets().windowShown = [](const std::string& w) { return w == "ReportForm"; };
    modals.expect("SelectFieldForm", chooseKey("ffff11"));
    EXPECT_EQ(suPickQuery(10, "", "edit", 4, false), 11);
    EXPECT_EQ(requests.size(), 2u);
    modals.verifyAllConsumed();
}

TEST_F(PickersTest, QueryEditorLauncher) {
    std::vector<QueryEditorRequest> requests;
    dialogTargets().queryEditor = [&](const QueryEditorRequest& r) {
        requests.push_back(r);
        return QueryEditorAnswer{r.queryId, "1"};
    };
    EXPECT_EQ(suOpenQueryEditor(3, true, "Choose", 4), 3);
    EXPECT_EQ(suOpenQueryEditor(3, false, "Choose", 4), 3);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].caption, "Choose");
    EXPECT_TRUE(requests[0].pick);
    EXPECT_EQ(requests[1].caption, txtGet(1201, 0));
    EXPECT_FALSE(requests[1].pick);
    EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, "1");  // the editor's cancel handed on
    // Operation 0 switched off: 0, no message, no editor.
    RightsEnabled[0] = 0;
    EXPECT_EQ(suOpenQueryEditor(3, true, "", 4), 0);
    RightsEnabled[0] = 1;
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(PickersTest, FormPicker) {
    // Two listed forms (Firm is hidden): the list.
    std::vector<std::string> shown;
    modals.expect("SelectFieldForm", chooseKey("ffff6", &shown));
    EXPECT_EQ(suPickForm(4, "", ""), 6);
    EXPECT_EQ(shown, (std::vector<std::string>{"ffff4 Person", "ffff6 Task"}));
    // One listed form: its id at once with an empty cancel signal.
    FormsTable[3].hidden = 1;
    suSelectFieldForm().CancelButt.Tag = "1";
    EXPECT_EQ(suPickForm(0, "", ""), 4);
    EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, "");
    modals.verifyAllConsumed();
}

TEST_F(PickersTest, ListPickers) {
    // ";" list: "b" preselects position 1 (OK without a choice answers it).
    modals.expect("SelectFieldForm", chooseKey(""));
    EXPECT_EQ(suPickFromSemicolonList("a;B;c", "b", "", "", true), "1");
    modals.expect("SelectFieldForm", chooseKey("ffff2"));
    EXPECT_EQ(suPickFromSemicolonList("a;B;c", "b", "", "", false), "c");
    // An empty ";" list: the list service's message, the current position.
    box.expect("", vbOK);
    EXPECT_EQ(suPickFromSemicolonList("", "x", "Pick", "", true), "0");
    // "*" list: codes of three characters, the text from the sixth on.
    std::vector<std::string> shown;
    modals.expect("SelectFieldForm", chooseKey("ffffbbb", &shown));
    EXPECT_EQ(suPickStarListItem("aaa: Apple*bbb: Banana*cc", "aaa: Apple", "", ""), "bbb: Banana");
    EXPECT_EQ(shown, (std::vector<std::string>{"ffffaaa Apple", "ffffbbb Banana", "ffffcc "}));
    modals.expect("SelectFieldForm", cancelList);
    EXPECT_EQ(suPickStarListItem("aaa: Apple*bbb: Banana", "zzz: Gone", "", ""), "zzz: Gone");
    // Timers with their icon.
    TimerList.items = {TimerDef{7, "Nightly"}, TimerDef{9, "Hourly"}};
    TimerList.count = 2;
    modals.expect("SelectFieldForm", chooseKey("ffff9"));
    EXPECT_EQ(suPickTimer("7", ""), "9");
    // Reports.
    ReportTemplate r;
    r.id = 30;
    r.name = "Staff";
    r.props = "";
    ParSet(r.props, "formid", "4");
    ReportTemplateList.items = {r};
    ReportTemplateList.count = 1;
    modals.expect("SelectFieldForm", chooseKey("ffff30"));
    EXPECT_EQ(suPickReport(0, "", ""), 30);
    // Export style parts through the catalogue target.
    dialogTargets().exportStyleParts = [](int16_t style) {
        return style == 2 ? std::vector<std::string>{"Head", "Body", "Foot"} : std::vector<std::string>{};
    };
    modals.expect("SelectFieldForm", chooseKey("ffff2"));
    EXPECT_EQ(suPickExportStylePart(2, 0, ""), 2);
    box.verifyAllConsumed();
    modals.verifyAllConsumed();
}

TEST_F(PickersTest, AreaItemPicker) {
    ReportArea area;
    area.items = {ReportItem{1, 0, 0, 0, 0, 0}, ReportItem{2, 0, 0, 0, 0, 2}};
    area.itemCount = 2;
    ReportAreaList.items = {area};
    ReportAreaList.count = 1;
    dialogTargets().reportItemTip = [](const ReportItem& item) { return "item " + std::to_string(item.id); };
    std::vector<std::string> shown;
    modals.expect("SelectFieldForm", chooseKey("ffff2", &shown));
    EXPECT_EQ(suPickAreaItem(0, 0, "", true), 2);
    EXPECT_EQ(shown, (std::vector<std::string>{"ffff2 item 2"}));
    // No value items: 1653/3 and a cancel signal.
    ReportAreaList.items[0].items[1].kind = 5;
    box.expect(txtGet(1653, 3), vbOK);
    EXPECT_EQ(suPickAreaItem(8, 0, "", true), 8);
    EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, "1");
    box.expect(txtGet(1653, 2), vbOK);
    EXPECT_EQ(suPickAreaItem(8, 5, "", false), 8);
    box.verifyAllConsumed();
    modals.verifyAllConsumed();
}

TEST_F(PickersTest, ExportTemplates) {
    modals.expect("SelectFieldForm", chooseKey("ffff4*2"));
    EXPECT_EQ(suPickExportTemplate("4*1", "", "", true), "4*2");
    // None, creation refused: 1845/0 and "".
    FormsTable[1].templateCount = 0;
    box.expect(txtGet(1845, 0), vbOK);
    EXPECT_EQ(suPickExportTemplate("", "", "", true), "");
    // None, creation allowed: the group list, the editor, one repeat.
    std::vector<int16_t> groups;
    dialogTargets().textOutEditor = [&](const TextOutEditorRequest& r, bool show) {
        if (!show) groups.push_back(r.group);
        return 0;
    };
    modals.expect("SelectFieldForm", chooseKey("ffff2"));  // group 2
    box.expect("Web pages", vbNo);                          // make one? no
    EXPECT_EQ(suPickExportTemplate("", "", "", false), "");
    EXPECT_EQ(groups, (std::vector<int16_t>{2}));

    // None, and the wizard makes one: the editor opens on it and the
    // request is repeated once, now listing the new template.
    groups.clear();
    dialogTargets().textOutEditor = [&](const TextOutEditorRequest& r, bool show) {
        if (!show) groups.push_back(r.group);
        return FormsTable[1].templateCount;
    };
    dialogTargets().showWizard = [](const WizardRequest& r) {
        EXPECT_EQ(r.type, 8);
        FormsTable[1].templates = {TextOutTemplate{"New", 3}};
        FormsTable[1].templateCount = 1;
        return WizardAnswer{false};
    };
    modals.expect("SelectFieldForm", chooseKey("ffff1"));    // group 1
    box.expect(glMsgArg(txtGet(1752, 0), txtGet(3650, 1)), vbYes);
    modals.expect("SelectFieldForm", chooseKey("ffff4*3"));  // the repeat
    EXPECT_EQ(suPickExportTemplate("", "", "", false), "4*3");
    EXPECT_EQ(groups, (std::vector<int16_t>{1, 1}));
    box.verifyAllConsumed();
    modals.verifyAllConsumed();
}

TEST_F(PickersTest, TextOutEditorFlow) {
    std::vector<std::string> calls;
    int32_t templates = 0;
    dialogTargets().textOutEditor = [&](const TextOutEditorRequest& r, bool show) {
        calls.push_back((show ? "show " : "init ") + std::to_string(r.group));
        if (show) templates = 0;  // the user deleted the last one
        return templates;
    };
    std::vector<WizardRequest> wizards;
    dialogTargets().showWizard = [&](const WizardRequest& r) {
        wizards.push_back(r);
        templates = 1;
        return WizardAnswer{false};
    };
    // Group list cancelled: nothing opens.
    modals.expect("SelectFieldForm", cancelList);
    suOpenTextOutEditor(-1, 0, 0);
    EXPECT_TRUE(calls.empty());
    // Group 2 without templates: asked, made by wizard 8, shown; emptied
    // in the editor, so asked again (refused).
    modals.expect("SelectFieldForm", chooseKey("ffff2"));
    box.expect("Web pages", vbYes);
    box.expect("Web pages", vbCancel);
    suOpenTextOutEditor(-1, 1, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"init 2", "init 2", "show 2", "init 2"}));
    ASSERT_EQ(wizards.size(), 1u);
    EXPECT_EQ(wizards[0].type, 8);
    EXPECT_EQ(wizards[0].param, "1");
    EXPECT_EQ(wizards[0].tag, "2");
    // Network mode: 1850/2 and nothing.
    netHooks().netMode = [] { return kNetServer; };
    box.expect(txtGet(1850, 2), vbOK);
    calls.clear();
    suOpenTextOutEditor(1, 0, 0);
    EXPECT_TRUE(calls.empty());
    box.verifyAllConsumed();
    modals.verifyAllConsumed();
}

TEST_F(PickersTest, ListTextAndSortKeys) {
    modals.expect("SelectFieldForm", [](QWidget& w) {
        SelectFieldForm& f = pickForm(w);
        EXPECT_EQ(f.actText.Tag, "text");
        EXPECT_EQ(uiFromWidget(f.ListText.toPlainText()), "one\r\ntwo");
        f.ListText.setPlainText("three");
        f.CancelButt.Press();
    });
    EXPECT_EQ(suEditListText("one\r\ntwo", "Lines"), "one\r\ntwo");
    modals.expect("SelectFieldForm", [](QWidget& w) {
        pickForm(w).ListText.setPlainText("three\nfour");
        pickForm(w).OkButt.Press();
    });
    EXPECT_EQ(suEditListText("one", "Lines"), "three\r\nfour");
    // Lines with a letter the database lacks are refused at OK, the letter
    // named; the window stays with the lines as typed.
    ASSERT_FALSE(codecIsUnicode());
    const QString unfit = QString::fromUtf8("\u0141\u00f3d\u017a\nKrak\u00f3w");
    bool stayed = false;
    QString kept;
    box.expect("\xC5\x81", vbOK);
    modals.expect("SelectFieldForm", [&](QWidget& w) {
        pickForm(w).ListText.setPlainText(unfit);
        pickForm(w).OkButt.Press();
        stayed = w.isVisible();
        kept = pickForm(w).ListText.toPlainText();
        pickForm(w).ListText.setPlainText("Lodz\nKrak\u00f3w");
        pickForm(w).OkButt.Press();
    });
    EXPECT_EQ(suEditListText("one", "Lines"), codecFromQString(QString::fromUtf8("Lodz\r\nKrak\u00f3w")));
    EXPECT_TRUE(stayed) << "the refused lines closed the window";
    EXPECT_EQ(kept, unfit) << "the lines typed were lost";
    box.verifyAllConsumed();

    std::vector<SortKeysRequest> requests;
    dialogTargets().mainFormId = [] { return 6; };
    dialogTargets().sortKeys = [&](const SortKeysRequest& r) {
        requests.push_back(r);
        return EditorAnswer{r.sortText + "x", requests.size() > 1};
    };
    EXPECT_EQ(suEditSortKeys("", -1, true), "6x");
    EXPECT_EQ(requests[0].formId, 6);
    EXPECT_TRUE(requests[0].noSystemFields);
    EXPECT_EQ(LastDialogCancel, "");
    suEditSortKeys("4", 4, false);
    EXPECT_EQ(LastDialogCancel, "1");
    modals.verifyAllConsumed();
}

}  // namespace
