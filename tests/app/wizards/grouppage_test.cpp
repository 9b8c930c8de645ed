// The group-totals wizard through the launcher and its real widgets: the
// rows read from the opener's sheet text, each change written at once under
// the group's keys (a sheet group and the query totals' group 77), an
// unknown field id, Finish and Cancel as the opener sees them.
#include <gtest/gtest.h>

#include <QTest>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/launchers.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "testpaths.h"
#include "ui_harness.h"
#include "wizards/grouppage.h"
#include "wizards/install.h"
#include "wizards/wizform.h"

namespace {

// Drives the wizard against a one-form database built in memory. The fixture swaps the global form
// table for its own and puts the old one back afterwards. A test passes parameter text to the
// fixture's opener, which stores it in the global GroupTotalsParSS, queues an action for the modal
// window and starts the launcher. That action works the page's widgets and closes the window, and
// only then does the launcher return its answer. The tests then read the outcome from the same
// global, so nothing else may assign it between opening and checking.
ElementRec element(int32_t id, int16_t kind, const char* name) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    return e;
}

// Form 10 "Orders": Item (text, 1), a caption (label, 2), Amount (text, 3).
class GroupTotalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A function-local static, so the texts are loaded once per process, while the result is
        // asserted for every test.
        static const bool loaded =
            txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false);
        ASSERT_TRUE(loaded);
        savedForms = FormsTable;
        savedCount = Head.formCount;
        FormsTable.assign(kFormSlots, FormRec{});
        FormRec f;
        f.id = 10;
        f.name = "Orders";
        f.elements = {element(1, ekText, "Item"), element(2, ekLabel, "Caption"), element(3, ekText, "Amount")};
        f.elementCount = 3;
        // The form goes in slot 1, not 0, and the count of 1 matches that. elementCount has to
        // agree with the elements list above.
        FormsTable[1] = f;
        Head.formCount = 1;
        lookupHooks().databaseReady = [] { return true; };
        wzInstallWizards();
    }
    void TearDown() override {
        modals.verifyAllConsumed();
        // The wizard forms are unloaded while the test's form table is still in place; the saved
        // globals return only after that.
        wzUnloadForms();
        FormsTable = savedForms;
        Head.formCount = savedCount;
        lookupHooksReset();
        dialogTargetsReset();
    }
    // Opens type 15 for group on text; action works on the page.
    bool open(const std::string& group, const std::string& text, std::function<void(GroupTotalsPage&)> action) {
        GroupTotalsParSS = text;
        // Queued before the launcher is called, because the launcher returns only when the window
        // has closed. The action is captured by copy.
        modals.expect(kWizardObjectName, [action](QWidget& w) {
            auto& form = static_cast<WizardForm&>(w);
            action(*static_cast<GroupTotalsPage*>(form.Page()));
        });
        return suShowWizard(kGroupTotalsWizard, group, "");
    }
    kzmtest::ScriptedModals modals;
    std::vector<FormRec> savedForms;
    int32_t savedCount = 0;
};

// A parameter string of the pairs given.
std::string pars(std::initializer_list<std::pair<std::string, std::string>> pairs) {
    // ParSet changes the string in place, so each pair adds to the text built so far.
    std::string s;
    for (const auto& [k, v] : pairs) ParSet(s, k, v);
    return s;
}

std::vector<std::string> items(const ComboBox& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.ListCount(); ++i) out.push_back(c.List(i));
    return out;
}

TEST_F(GroupTotalsTest, ASheetWithoutTotalsShowsEmptyRowsAndFinishAddsNoField) {
    const bool done = open("0", pars({{"ts_form_id", "10"}}), [](GroupTotalsPage& p) {
        auto& f = *static_cast<WizardForm*>(p.GroupFrame.window());
        EXPECT_TRUE(p.GroupFrame.isVisible());
        EXPECT_TRUE(f.FinButt.isEnabled());
        EXPECT_FALSE(f.NextButt.isEnabled());
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(1910, 15));
        for (int i = 0; i < kGroupTotalRows; ++i) {
            // The label "Caption" is left out, so a list position is not an element id: Amount
            // sits at position 2 but has id 3.
            EXPECT_EQ(items(p.GroupFieldCombo[i]), (std::vector<std::string>{"", "Item", "Amount"}));
            EXPECT_EQ(p.GroupOpCombo[i].ListIndex(), 0);
            EXPECT_EQ(p.GroupOpCombo[i].List(4), txtGet(880, 4));
            EXPECT_EQ(p.GroupTitleText[i].Text(), "");
        }
        EXPECT_TRUE(p.GroupCheck.isVisible());
        EXPECT_EQ(p.GroupCheck.Value(), 0);
        f.FinButt.Press();
    });
    EXPECT_TRUE(done);
    for (int i = 0; i < kGroupTotalRows; ++i)
        EXPECT_EQ(ParGetNum(GroupTotalsParSS, "ts_grcalc0f" + std::to_string(i)), 0);
}

TEST_F(GroupTotalsTest, EachChangeIsWrittenUnderTheGroupsKeys) {
    // The row check box is offered for a sheet group but hidden for the query totals, which
    // therefore get no ts_gr_no_footer key.
    const struct {
        const char* group;
        bool checkShown;
    } groups[] = {{"1", true}, {"77", false}};
    for (const auto& g : groups) {
        SCOPED_TRACE(g.group);
        const std::string G = g.group;
        const std::string k = "ts_grcalc" + G;
        // Row 1 is a valid total: field 3 is Amount, operation 4 is list position 4. Row 2 names
        // field 99, which form 10 does not have.
        const std::string stored =
            pars({{"ts_form_id", "10"}, {k + "f1", "3"}, {k + "o1", "4"}, {k + "t1", "Largest"}, {k + "f2", "99"}});
        // The lambda may capture by reference, since it runs before open returns.
        EXPECT_TRUE(open(G, stored, [&](GroupTotalsPage& p) {
            EXPECT_EQ(p.GroupFieldCombo[1].Text(), "Amount");
            EXPECT_EQ(p.GroupOpCombo[1].ListIndex(), 4);
            EXPECT_EQ(p.GroupTitleText[1].Text(), "Largest");
            EXPECT_EQ(p.GroupFieldCombo[2].ListIndex(), -1) << "a field the form lacks is not chosen";
            EXPECT_EQ(p.GroupCheck.isVisible(), g.checkShown);
            // Position 1 is Item, whose id is also 1, so "1" is expected under f0.
            p.GroupFieldCombo[0].SetListIndex(1);
            p.GroupOpCombo[0].SetListIndex(2);
            p.GroupTitleText[0].SetText("Orders");
            p.GroupFieldCombo[1].SetListIndex(0);
            if (g.checkShown) p.GroupCheck.SetValue(1);
            static_cast<WizardForm*>(p.GroupFrame.window())->FinButt.Press();
        }));
        EXPECT_EQ(ParGet(GroupTotalsParSS, "ts_grcalc" + G + "f0"), "1");
        EXPECT_EQ(ParGet(GroupTotalsParSS, "ts_grcalc" + G + "o0"), "2");
        EXPECT_EQ(ParGet(GroupTotalsParSS, "ts_grcalc" + G + "t0"), "Orders");
        EXPECT_EQ(ParGet(GroupTotalsParSS, "ts_grcalc" + G + "f1"), "0") << "the empty entry stores 0";
        EXPECT_EQ(ParGet(GroupTotalsParSS, "ts_grcalc" + G + "f2"), "99") << "untouched, the stale id stays";
        // For group 77 the empty string shows that the key was not written.
        EXPECT_EQ(ParGet(GroupTotalsParSS, "ts_gr_no_footer" + G), g.checkShown ? "1" : "");
    }
}

TEST_F(GroupTotalsTest, CancelAnswersFalseSoTheOpenerKeepsItsText) {
    // The sheet editor's hook: the text comes back only after Finish.
    const std::string original = pars({{"ts_form_id", "10"}});
    // A separate copy stands in for the opener's own text, since the wizard edits the global.
    std::string sheet = original;
    GroupTotalsParSS = sheet;
    modals.expect(kWizardObjectName, [](QWidget& w) {
        auto& f = static_cast<WizardForm&>(w);
        static_cast<GroupTotalsPage*>(f.Page())->GroupTitleText[0].SetText("changed");
        f.CancelButt.Press();
    });
    if (suShowWizard(kGroupTotalsWizard, "0", "")) sheet = GroupTotalsParSS;
    EXPECT_EQ(sheet, original);
}

}  // namespace
