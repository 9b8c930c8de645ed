// The property panel: the scaling tables and buttons, loading and storing
// the common properties (round trips, kept positions, the loading guard),
// the pages shown for a key, kind and greyed entry, the element commands of
// the Edit menu, the sheet lists, applying a change to the canvas, and the
// event and access rows with scripted dialogs.
#include <QApplication>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "core/partext.h"
#include "core/textable.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/panel.h"
#include "designer/panelapply.h"
#include "designer/paneldialogs.h"
#include "designer/panelpages.h"
#include "designer/selection.h"
#include "designer_fixture.h"
#include "forms/elsetup.h"
#include "persist/model.h"
#include "records/rulesets.h"
#include "testpaths.h"

namespace {

using kzmtest::DesignerTest;

// ---- Scaling: pure tables.

TEST(ScalingModes, CodeOfTheThreeStatesGivesTheMode) {
    struct Case {
        int a, b, c;
        int16_t mode;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 2}, {0, 1, 0, 6}, {1, 1, 0, 4}, {0, 0, 1, 3},
                          {1, 0, 1, 1}, {0, 1, 1, 5}, {1, 1, 1, 0},
                          // a negative code is taken absolute; beyond 6 gives 0
                          {-1, 0, 0, 2}, {0, -1, 0, 6}, {2, 2, 1, 0}, {0, 0, 2, 0}};
    for (const Case& c : cases) EXPECT_EQ(edScaleModeOf(c.a, c.b, c.c), c.mode) << c.a << c.b << c.c;
}

TEST(ScalingModes, ModeGivesTagsThatDecodeBack) {
    // The element default 4 shows "1", "1", "0".
    const ScaleTags def = edScaleTags(4);
    EXPECT_STREQ(def.first, "1");
    EXPECT_STREQ(def.second, "1");
    EXPECT_STREQ(def.third, "0");
    for (int mode = 0; mode <= 6; ++mode) {
        const ScaleTags t = edScaleTags(mode);
        EXPECT_EQ(edScaleModeOf(std::stoi(t.first), std::stoi(t.second), std::stoi(t.third)), mode) << mode;
    }
    for (int other : {-4, 7, 99}) EXPECT_STREQ(edScaleTags(other).first, "0") << other;
}

// ---- The panel on a designer window.

class PanelTest : public DesignerTest {
protected:
    void SetUp() override {
        DesignerTest::SetUp();
        // The panel compares captions with texts: the real ones.
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    }
    void TearDown() override {
        edResetPanelDialogs();
        edResetPanelBranches();
        DesignerTest::TearDown();
    }
    // A form with a text field (id 1), a label (id 2) and a link field
    // (id 3), on the canvas with the form selected.
    DesignerForm& onCanvas() {
        std::vector<ElementRec> els = kzmtest::stackedTexts(1);
        els.push_back(kzmtest::element(2, 1, "Caption", 300, 700, 1500, 300));
        els.push_back(kzmtest::element(3, 3, "E-mail", 300, 1100, 2000, 300));
        form = kzmtest::addSizedForm(21, "Clients", 6000, 4000, std::move(els));
        DesignerForm& d = designer(true);
        clickFormNode(d, form);
        return d;
    }
    ElementRec& el(int32_t id) { return FormsTable[static_cast<size_t>(form)].elements[static_cast<size_t>(id - 1)]; }
    // Selects element id as a click on it does.
    void select(DesignerForm& d, int32_t id) {
        const ElementRec& e = el(id);
        edSelectElement(e.kind, frCtlIndex(d.FormFormI, e.kind, static_cast<int16_t>(id - 1)));
    }
    void addSheets(int n, int32_t firstId = 50) {
        FormRec& f = FormsTable[static_cast<size_t>(form)];
        f.sheets.clear();
        for (int i = 0; i < n; ++i) f.sheets.push_back(SheetRec{firstId + i, "Sheet " + std::to_string(i + 1), ""});
        f.sheetCount = static_cast<int16_t>(n);
    }
    int32_t form = 0;
};

// Every key one store writes into an element.
const char* const kCommonKeys[] = {"tip",         "onchange",     "is_system",     "sys_mandatory", "sys_unique",
                                   "onchange_use", "onevent1",    "onevent_use1",  "onevent2",      "onevent_use2",
                                   "onevent3",     "onevent_use3", "onevent4",     "onevent_use4",  "visible_i",
                                   "visible_rule", "visible_groups", "edit_i",     "edit_rule",     "edit_groups"};

TEST_F(PanelTest, AnElementWithoutKeysLoadsEmptyAndOneStoreWritesEveryKey) {
    DesignerForm& d = onCanvas();
    const std::string placed = el(3).props;  // the canvas numbers its tab order
    select(d, 3);
    EXPECT_EQ(d.NameTxt.Text(), "E-mail");
    EXPECT_EQ((*d.LText1)[0].Text(), "");
    EXPECT_EQ(d.BorderCombo.ListIndex(), 0);
    EXPECT_EQ(d.AlignCombo.ListIndex(), 0);
    EXPECT_EQ(d.TranspCheck.Value(), 0);
    EXPECT_EQ(d.evSystemCheck->Value(), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.ocCombo[i].ListIndex(), 0) << i;
        EXPECT_EQ(d.ocButt[i].Tag, "") << i;
    }
    for (int r = 0; r < 2; ++r) EXPECT_EQ(d.evCombo[r].ListIndex(), 0) << r;
    for (int s = 0; s < 2; ++s) EXPECT_EQ((*d.SysCombo)[s].ListIndex(), 0) << s;
    EXPECT_EQ(d.tabList[1].SelectedItem().Key(), "atab");
    // The load itself stored nothing.
    EXPECT_EQ(el(3).props, placed);

    edStorePanel();
    const std::string& p = el(3).props;
    for (const char* key : kCommonKeys) {
        ParGet(p, key);
        EXPECT_TRUE(ParFound) << key;
    }
    EXPECT_EQ(ParGet(p, "tip"), "");
    for (const char* key : {"is_system", "sys_mandatory", "sys_unique", "onchange_use", "onevent_use4", "visible_i",
                            "edit_i"})
        EXPECT_EQ(ParGet(p, key), "0") << key;
    // The element's own order: the tip first, the access rows last.
    EXPECT_LT(p.find("tip"), p.find("onchange"));
    EXPECT_LT(p.find("onevent_use4"), p.find("visible_i"));
    EXPECT_LT(p.find("visible_groups"), p.find("edit_i"));
}

TEST_F(PanelTest, LoadAndStoreWithoutChangeWritesTheSameValuesBack) {
    DesignerForm& d = onCanvas();
    addSheets(2);
    ElementRec& e = el(3);
    e.borderStyle = 2;
    e.alignment = 1;
    e.backColour = 0x123456;
    e.foreColour = 0x00FF00;
    e.hScaling = 5;
    e.vScaling = 3;
    e.sheetId = 51;
    std::string p;
    const std::pair<const char*, const char*> stored[] = {
        {"tip", "Write the address"}, {"onchange", "script\x01x"}, {"is_system", "1"},   {"sys_mandatory", "2"},
        {"sys_unique", "1"},          {"onchange_use", "1"},       {"onevent1", "a"},    {"onevent_use1", "0"},
        {"onevent2", ""},             {"onevent_use2", "0"},       {"onevent3", ""},     {"onevent_use3", "0"},
        {"onevent4", ""},             {"onevent_use4", "0"},       {"visible_i", "3"},   {"visible_rule", ""},
        {"visible_groups", "4 7"},    {"edit_i", "1"},             {"edit_rule", ""},    {"edit_groups", ""}};
    for (const auto& [k, v] : stored) ParSet(p, k, v);
    e.props = p;
    const ElementRec before = e;
    select(d, 3);
    EXPECT_EQ(d.tabList[1].SelectedItem().Key(), "tabi1");
    EXPECT_EQ(d.evCombo[0].ListIndex(), 3);
    edStorePanel();
    EXPECT_EQ(e.borderStyle, 2);
    EXPECT_EQ(e.alignment, 1);
    EXPECT_EQ(e.backColour, 0x123456);
    EXPECT_EQ(e.foreColour, 0x00FF00);
    EXPECT_EQ(e.hScaling, 5);
    EXPECT_EQ(e.vScaling, 3);
    EXPECT_EQ(e.sheetId, 51);
    for (const auto& [k, v] : stored) EXPECT_EQ(ParGet(e.props, k), v) << k;
    EXPECT_EQ(e.name, before.name);
}

TEST_F(PanelTest, TheListedValuesComeBackInTheirStoredForm) {
    DesignerForm& d = onCanvas();
    addSheets(1);
    ElementRec& e = el(3);
    e.sheetId = 99;        // names no sheet: all sheets, stored as 0
    e.transparent = 5;     // non-zero: ticked, stored as -1
    ParSet(e.props, "onchange_use", "-1");  // the absolute value: item 1
    select(d, 3);
    EXPECT_EQ(d.tabList[1].SelectedItem().Key(), "atab");
    EXPECT_EQ(d.TranspCheck.Value(), 1);
    EXPECT_EQ(d.ocCombo[0].ListIndex(), 1);
    EXPECT_TRUE(d.ocButt[0].isEnabled());
    edStorePanel();
    EXPECT_EQ(e.sheetId, 0);
    EXPECT_EQ(e.transparent, -1);
    EXPECT_EQ(ParGet(e.props, "onchange_use"), "1");
}

TEST_F(PanelTest, APositionItsListCannotShowSurvivesUntilTheUserPicks) {
    DesignerForm& d = onCanvas();
    ElementRec& e = el(3);
    e.borderStyle = 7;
    e.alignment = -2;
    ParSet(e.props, "sys_unique", "9");
    ParSet(e.props, "onevent_use2", "5");
    ParSet(e.props, "visible_i", "12");
    select(d, 3);
    EXPECT_EQ(d.BorderCombo.ListIndex(), -1);
    EXPECT_EQ((*d.SysCombo)[1].ListIndex(), -1);
    EXPECT_EQ(d.evCombo[0].ListIndex(), -1);
    edStorePanel();
    EXPECT_EQ(e.borderStyle, 7);
    EXPECT_EQ(e.alignment, -2);
    EXPECT_EQ(ParGet(e.props, "sys_unique"), "9");
    EXPECT_EQ(ParGet(e.props, "onevent_use2"), "5");
    EXPECT_EQ(ParGet(e.props, "visible_i"), "12");
    // Another element and back: still kept.
    select(d, 1);
    select(d, 3);
    edStorePanel();
    EXPECT_EQ(e.borderStyle, 7);
    EXPECT_EQ(ParGet(e.props, "visible_i"), "12");
    // A pick by the user is written.
    d.BorderCombo.SetListIndex(1);
    EXPECT_EQ(e.borderStyle, 1);
}

TEST_F(PanelTest, LoadingStoresNothingAndAFailingBranchLeavesTheGuardClear) {
    DesignerForm& d = onCanvas();
    const std::string placed = el(3).props;
    select(d, 3);
    // The loaded name reaches the box without a store: the element keeps
    // its property string.
    EXPECT_EQ(d.NameTxt.Text(), "E-mail");
    EXPECT_EQ(el(3).props, placed);
    // A branch that fails part-way.
    edSetPanelBranch(3, PanelBranch{[] { throw std::runtime_error("branch"); }, {}});
    EXPECT_THROW(edLoadPanel(), std::runtime_error);
    EXPECT_EQ(DesState.PanelLoading, 0);
    // The panel still takes the user's changes.
    d.NameTxt.SetText("Mail");
    EXPECT_EQ(el(3).name, "Mail");
}

TEST_F(PanelTest, AStoreIntoAnElementThatIsGoneWritesNothing) {
    DesignerForm& d = onCanvas();
    select(d, 3);
    // The bound element is removed; the next one moves into its slot.
    FormRec& f = FormsTable[static_cast<size_t>(form)];
    f.elements.erase(f.elements.begin() + 2);
    f.elements.push_back(kzmtest::element(4, 2, "Other", 0, 0, 100, 100));
    d.NameTxt.SetText("Renamed");
    edStorePanel();
    EXPECT_EQ(f.elements[2].name, "Other");
    EXPECT_EQ(f.elements[2].props, "");
}

// ---- Pages.

struct PageCase {
    const char* key;
    int16_t kind;
    bool greyed;
    std::set<std::string> shown;  // frames shown
};

TEST_F(PanelTest, ThePageShowsTheFramesOfItsKeyKindAndGreyedState) {
    DesignerForm& d = onCanvas();
    const PageCase cases[] = {
        {"spec", 2, false, {"PrivateFrame4", "NameTxt"}},
        {"spec", 2, true, {"PrivateFrame4", "NameTxt", "GhFrame"}},
        {"spec", -1, false, {"PrivateFrame1", "NameTxt"}},
        {"comm", 3, false, {"DefaultFrame"}},
        {"comm", 9, false, {"DefaultFrame", "BButt6"}},
        {"scal", 3, false, {"ScalingFrame"}},
        {"scal", -1, false, {"PosFrame"}},
        {"pos", 3, false, {"PosFrame"}},
        {"pos", -1, false, {"TabsFrame"}},
        {"tabs", 3, false, {"PrivateFrame0"}},
        {"tooltiptext", 3, false, {"PrivateFrame200"}},
        {"tooltiptext", 0, false, {}},
        {"tooltiptext", -1, false, {"PrivateFrame201"}},
        {"onchange", 3, false, {"OnChangeFrame"}},
        {"onchange", 3, true, {"GhFrame"}},
        {"rules", 3, false, {"RulesFrame"}},
        {"rules", 3, true, {"GhFrame"}},
        {"system", 3, false, {"PrivateFrame210"}},
    };
    std::vector<QWidget*> frames = {&d.GhFrame,       &d.PosFrame,   &d.DefaultFrame, &d.OnChangeFrame, &d.BButt[6],
                                    &d.RulesFrame,    &d.NameTxt,    &d.ScalingFrame, &d.TabsFrame,
                                    &d.PrivateFrame[200], &d.PrivateFrame[201], &d.PrivateFrame[210]};
    for (int i = 0; i <= 15; ++i) frames.push_back(&d.PrivateFrame[i]);
    for (const PageCase& c : cases) {
        DesState.PanelKind = c.kind;
        DesState.PanelObjectId = c.kind < 0 ? -21 : 3;
        ListItem entry = d.ElPropList.Item(c.key);
        ASSERT_TRUE(entry) << c.key;
        d.ElPropList.SetSelectedItem(entry);
        entry.SetGhosted(c.greyed);
        edShowPropertyPage();
        std::set<std::string> got;
        for (QWidget* w : frames)
            if (!w->isHidden()) got.insert(w->objectName().toStdString());
        EXPECT_EQ(got, c.shown) << c.key << " kind " << c.kind << (c.greyed ? " greyed" : "");
        entry.SetGhosted(false);
        // Frames of the page area stand at 480, 2535 high.
        EXPECT_EQ(d.DefaultFrame.Top(), 480);
        EXPECT_EQ(d.PrivateFrame[4].Height(), 2535);
    }
    // A multi-selection hides the name row and the title.
    DesState.PanelKind = 2;
    DesState.PanelObjectId = 1;
    d.ElPropList.SetSelectedItem(d.ElPropList.Item("spec"));
    d.MultiElFrame.SetVisible(true);
    edShowPropertyPage();
    EXPECT_TRUE(d.NameTxt.isHidden());
    EXPECT_TRUE(d.ElPropTabText.isHidden());
}

TEST_F(PanelTest, ThePageTitleNamesTheElementAndThePage) {
    DesignerForm& d = onCanvas();
    select(d, 3);
    d.ElPropList.SetSelectedItem(d.ElPropList.Item("comm"));
    edShowPropertyPage();
    EXPECT_EQ(d.ElPropTabLab.Caption(), "E-mail - " + d.ElPropList.Item("comm").Text());
    EXPECT_FALSE(d.ElPropTabText.isHidden());
}

// Each page entry names what its page shows: the form's "scal" page is its
// place in the window and its "pos" page its sheets; an element's are its
// scaling and its sheet; "tabs" is the tab order for both. Going from the
// form to an element and back renames them again.
TEST_F(PanelTest, ThePageEntriesNameWhatTheirPagesShow) {
    DesignerForm& d = onCanvas();
    struct Case {
        const char* what;
        int32_t element;  // 0: the form
        std::vector<std::pair<const char*, std::string>> captions;
    };
    const Case cases[] = {
        {"the form", 0, {{"scal", "Position"}, {"pos", "Sheets"}, {"tabs", "Tab order"}, {"tooltiptext", "Popup menu"}}},
        {"an element", 3, {{"scal", "Scaling"}, {"pos", "Position"}, {"tabs", "Tab order"}, {"tooltiptext", "Tooltip"}}},
        {"the form again", 0, {{"scal", "Position"}, {"pos", "Sheets"}, {"tabs", "Tab order"}, {"tooltiptext", "Popup menu"}}},
    };
    for (const Case& c : cases) {
        if (c.element == 0)
            clickFormNode(d, form);
        else
            select(d, c.element);
        for (const auto& [key, caption] : c.captions) EXPECT_EQ(d.ElPropList.Item(key).Text(), caption) << c.what << " " << key;
    }
}

// The name row of the special page stands below the line under the page
// title that every page frame draws 5 pixels from its top.
TEST_F(PanelTest, TheNameRowStandsBelowThePageTitleLine) {
    DesignerForm& d = onCanvas();
    for (int32_t element : {0, 3}) {
        if (element == 0)
            clickFormNode(d, form);
        else
            select(d, element);
        d.ElPropList.SetSelectedItem(d.ElPropList.Item("spec"));
        edShowPropertyPage();
        const int lineY = d.DefaultFrame.Top() + 5 * 15;
        EXPECT_FALSE(d.NameTxt.isHidden()) << element;
        EXPECT_GT(d.NameTxt.Top(), lineY) << element;
        EXPECT_GT(d.NameLab.Top(), lineY) << element;
    }
}

TEST_F(PanelTest, TheElementMenusFollowTheKindInThePanel) {
    DesignerForm& d = onCanvas();
    // A label (kind 1) with right alignment and border 2.
    el(2).alignment = 1;
    el(2).borderStyle = 2;
    select(d, 2);
    EXPECT_FALSE(d.mnuAddLabel->Item(1).isEnabled());
    EXPECT_TRUE(d.mnuEpMisc->Item(0).isEnabled());
    EXPECT_TRUE(d.mnuEpMisc->Item(1).isEnabled());
    EXPECT_FALSE(d.mnuMR->isVisible());
    EXPECT_TRUE(d.mnuEpTextA2->Item(1).isChecked());
    EXPECT_FALSE(d.mnuEpTextA2->Item(0).isChecked());
    EXPECT_TRUE(d.mnuEpBorder2->Item(2).isChecked());
    EXPECT_TRUE(d.mnuEpSheet->Item(0).isChecked());
    // A text field offers a label.
    select(d, 1);
    EXPECT_TRUE(d.mnuAddLabel->Item(1).isEnabled());
    // A multi-relational grid: no colours, the grid's own item.
    DesState.PanelKind = 9;
    edUpdateContextMenus();
    EXPECT_FALSE(d.mnuEpMisc->Item(0).isEnabled());
    EXPECT_FALSE(d.mnuEpMisc->Item(1).isEnabled());
    EXPECT_TRUE(d.mnuMR->isVisible());
    // A multi-selection: every command on, no ticks.
    DesState.PanelKind = 2;
    d.FontLab.SetEnabled(false);
    d.AlignLab.SetEnabled(false);
    d.BorderLab.SetEnabled(false);
    d.msSelPic.SetVisible(true);
    edUpdateContextMenus();
    EXPECT_TRUE(d.mnuEpFont->isEnabled());
    EXPECT_TRUE(d.mnuEpMisc->Item(0).isEnabled());
    EXPECT_TRUE(d.mnuEpTextA->isEnabled());
    EXPECT_TRUE(d.mnuEpBorder->isEnabled());
    EXPECT_FALSE(d.mnuAddLabel->Item(1).isEnabled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(d.mnuEpTextA2->Item(i).isChecked()) << i;
        EXPECT_FALSE(d.mnuEpBorder2->Item(i).isChecked()) << i;
    }
    // Without it, the disabled labels disable their commands.
    d.msSelPic.SetVisible(false);
    edUpdateContextMenus();
    EXPECT_FALSE(d.mnuEpFont->isEnabled());
    EXPECT_FALSE(d.mnuEpTextA->isEnabled());
    EXPECT_FALSE(d.mnuEpBorder->isEnabled());
}

TEST_F(PanelTest, TheSheetListFollowsTheFormAndKeepsSurplusMenuItemsHidden) {
    DesignerForm& d = onCanvas();
    addSheets(5);
    edFillSheetList();
    EXPECT_EQ(d.tabList[0].ItemCount(), 5);
    addSheets(3);
    edFillSheetList();
    ListViewCtl& list = d.tabList[0];
    ASSERT_EQ(list.ItemCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.ItemAt(i + 1).Key(), "tabi" + std::to_string(i));
    EXPECT_EQ(list.SelectedItem().Key(), "tabi0");
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(d.mnuEpSheet->Item(i).isVisible()) << i;
    for (int i = 4; i <= 5; ++i) {
        EXPECT_TRUE(d.mnuEpSheet->Exists(i)) << i;
        EXPECT_FALSE(d.mnuEpSheet->Item(i).isVisible()) << i;
    }
    EXPECT_EQ(d.mnuEpSheet->Caption(2), "Sheet 2");
    // No sheets: nothing chosen, the sheet commands off.
    addSheets(0);
    edFillSheetList();
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_FALSE(list.SelectedItem());
    EXPECT_FALSE(d.tabDelButt.isEnabled());
    EXPECT_FALSE(d.tabMoveButt[0].isEnabled());
}

// ---- Applying changes.

TEST_F(PanelTest, RenamingAnElementRestylesItsControlAndLeavesTheTree) {
    DesignerForm& d = onCanvas();
    select(d, 2);
    const std::string node = d.FormsList.Node("form0").Text();
    // Another element's record changes behind the canvas's back: a rebuild
    // would show it.
    el(1).left = 2400;
    const int textLeft = frElObj(d, 0)->Left();
    d.NameTxt.SetText("Title");
    EXPECT_EQ(el(2).name, "Title");
    auto* label = dynamic_cast<Label*>(frElObj(d, 1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption().rfind("Title", 0), 0u);
    EXPECT_EQ(frElObj(d, 0)->Left(), textLeft);
    EXPECT_EQ(d.FormsList.Node("form0").Text(), node);
    EXPECT_EQ(d.ElPropTabLab.Caption().rfind("Title - ", 0), 0u);
}

TEST_F(PanelTest, RenamingTheFormRenamesItsNodeAndOtherChangesRebuild) {
    DesignerForm& d = onCanvas();
    const int textLeft = frElObj(d, 0)->Left();
    el(1).left = 2400;
    d.NameTxt.SetText("Customers");
    EXPECT_EQ(FormsTable[static_cast<size_t>(form)].name, "Customers");
    EXPECT_EQ(d.FormsList.Node("form0").Text(), "Customers");
    EXPECT_EQ(frElObj(d, 0)->Left(), textLeft);  // not rebuilt
    edPanelChanged("");
    EXPECT_NE(frElObj(d, 0)->Left(), textLeft);  // rebuilt from the records
    // While loading nothing happens at all.
    el(1).left = 300;
    DesState.PanelLoading = -1;
    edPanelChanged("");
    DesState.PanelLoading = 0;
    EXPECT_NE(frElObj(d, 0)->Left(), textLeft);
}

TEST_F(PanelTest, ThePositionChoiceStoresTheFormsModeAndRebuilds) {
    DesignerForm& d = onCanvas();
    EXPECT_EQ(d.posCombo[1].ListIndex(), 1);  // the form's stored mode
    const int textLeft = frElObj(d, 0)->Left();
    el(1).left = 2400;
    d.posCombo[1].SetListIndex(2);
    EXPECT_EQ(FormsTable[static_cast<size_t>(form)].positionMode, 2);
    EXPECT_NE(frElObj(d, 0)->Left(), textLeft);  // rebuilt
    // Loading the form again chooses without storing or rebuilding.
    FormsTable[static_cast<size_t>(form)].positionMode = 0;
    el(1).left = 300;
    const int rebuiltLeft = frElObj(d, 0)->Left();
    edLoadPanel();
    EXPECT_EQ(d.posCombo[1].ListIndex(), 0);
    EXPECT_EQ(frElObj(d, 0)->Left(), rebuiltLeft);
}

// ---- Scaling buttons on the panel.

TEST_F(PanelTest, AScalingButtonNeverMakesItsDirectionAllOnes) {
    DesignerForm& d = onCanvas();
    select(d, 3);  // mode 4 across and down: "1", "1", "0"
    EXPECT_EQ(d.ScButt[0].Tag, "1");
    EXPECT_EQ(d.ScButt[2].Tag, "0");
    EXPECT_EQ(d.ScButt[0].ForeColor(), 0xFF);  // red
    EXPECT_EQ(d.ScButt[2].ForeColor(), 0);
    // The third clicked with the other two on: the first goes off, mode 5.
    d.ScButt[2].Click();
    EXPECT_EQ(d.ScButt[0].Tag, "0");
    EXPECT_EQ(d.ScButt[1].Tag, "1");
    EXPECT_EQ(d.ScButt[2].Tag, "1");
    EXPECT_EQ(el(3).hScaling, 5);
    EXPECT_EQ(d.ScButt[0].Caption(), txtGet(182, 0));
    EXPECT_EQ(d.ScButt[2].Caption(), txtGet(182, 1));
    // The first clicked with the other two on: the second goes off, mode 1.
    d.ScButt[0].Click();
    EXPECT_EQ(d.ScButt[1].Tag, "0");
    EXPECT_EQ(el(3).hScaling, 1);
    // Down is its own direction.
    EXPECT_EQ(el(3).vScaling, 4);
}

// ---- Colours and font.

TEST_F(PanelTest, TheColourBoxesTakeThePickersColourAndStoreIt) {
    DesignerForm& d = onCanvas();
    el(3).backColour = 0x111111;
    select(d, 3);
    int32_t offered = -1;
    edPanelDialogs().pickColor = [&](int32_t c) {
        offered = c;
        return 0x0000C0;
    };
    d.ColPic1.Click();
    EXPECT_EQ(offered, 0x111111);
    EXPECT_EQ(el(3).backColour, 0x0000C0);
    d.ColPic2.Click();
    EXPECT_EQ(el(3).foreColour, 0x0000C0);
}

TEST_F(PanelTest, TheFontButtonWritesTheElementsFontAndDescribesIt) {
    DesignerForm& d = onCanvas();
    select(d, 3);
    edPanelDialogs().chooseFont = [](const FontRec& f) {
        FontRec out = f;
        out.name = "Courier";
        out.size = 14;
        return out;
    };
    d.FontButt.Press();
    EXPECT_EQ(el(3).font.name, "Courier");
    EXPECT_NE(d.FontLab.Caption().find("Courier"), std::string::npos);
}

// ---- Event and access rows.

TEST_F(PanelTest, TheRunChoiceEnablesItsScriptButton) {
    DesignerForm& d = onCanvas();
    select(d, 3);
    EXPECT_FALSE(d.ocButt[0].isEnabled());
    d.ocCombo[0].SetListIndex(1);
    EXPECT_TRUE(d.ocButt[0].isEnabled());
    EXPECT_EQ(ParGet(el(3).props, "onchange_use"), "1");
    d.ocCombo[0].SetListIndex(0);
    EXPECT_FALSE(d.ocButt[0].isEnabled());
}

TEST_F(PanelTest, TheScriptButtonsOfferTheirRowsVariables) {
    DesignerForm& d = onCanvas();
    std::vector<std::string> offered;
    edPanelDialogs().editActionScript = [&](const std::string& action, const std::string& names) {
        offered.push_back(names);
        return action + "+";
    };
    select(d, 3);
    d.ocCombo[0].SetListIndex(1);
    d.ocButt[0].Press();
    EXPECT_EQ(ParGet(el(3).props, "onchange"), "+");
    // The form's rows 0, 1, 2 and row 4.
    edSelectElement(-1, 0);
    for (int row : {0, 1, 2, 4}) {
        d.ocButt[row].SetEnabled(true);  // as the form's run choice does
        d.ocButt[row].Press();
    }
    const std::vector<std::string> want = {"old_value", "", "is_ok cancel", "type", "key"};
    EXPECT_EQ(offered, want);
}

TEST_F(PanelTest, ARuleWithoutTextStartsAFreshRuleSetAndACancelKeepsItEmpty) {
    DesignerForm& d = onCanvas();
    select(d, 3);
    int32_t ruleForm = 0;
    bool confirm = false;
    edPanelDialogs().editRuleSet = [&](RuleSet& set) {
        ruleForm = set.formId;
        return confirm;
    };
    d.evCombo[0].SetListIndex(2);
    EXPECT_TRUE(d.evButt[0].isEnabled());
    EXPECT_EQ(d.evButt[0].Caption(), txtGet(2640, 1));
    d.evButt[0].Press();
    EXPECT_EQ(ruleForm, 21);
    EXPECT_EQ(d.evButt[0].Tag, "");
    confirm = true;
    d.evButt[0].Press();
    EXPECT_NE(d.evButt[0].Tag, "");
    edStorePanel();
    EXPECT_EQ(ParGet(el(3).props, "visible_rule"), d.evButt[0].Tag);
}

TEST_F(PanelTest, GroupsStayKeptWhenTheRowLeavesGroupMode) {
    DesignerForm& d = onCanvas();
    select(d, 3);
    edPanelDialogs().pickGroups = [](const std::string&) { return std::string("3 5"); };
    d.evCombo[0].SetListIndex(3);
    EXPECT_FALSE(d.evLab[1].isHidden());
    d.evButt[0].Press();
    EXPECT_EQ(d.evCombo[0].Tag, "3 5");
    d.evCombo[0].SetListIndex(0);
    EXPECT_TRUE(d.evLab[1].isHidden());
    EXPECT_FALSE(d.evButt[0].isEnabled());
    EXPECT_EQ(d.evButt[0].Caption(), txtGet(2640, 0));
    edStorePanel();
    EXPECT_EQ(ParGet(el(3).props, "visible_i"), "0");
    EXPECT_EQ(ParGet(el(3).props, "visible_groups"), "3 5");
}

TEST_F(PanelTest, TheButtonPageEditsTheIconAndActions) {
    DesignerForm& d = onCanvas();
    // A button kind's branch that keeps "ico" and "action".
    edSetPanelBranch(3, PanelBranch{[] {
                                        DesignerForm& f = edDesignerForm();
                                        f.RBButt2[0].Tag = ParGet(edPanelElement()->props, "ico");
                                    },
                                    [] {
                                        DesignerForm& f = edDesignerForm();
                                        ParSet(edPanelElement()->props, "ico", f.RBButt2[0].Tag);
                                        ParSet(edPanelElement()->props, "action", f.RBButt2[2].Tag);
                                    }});
    ParSet(el(3).props, "ico", "star");
    select(d, 3);
    bool noIconOffered = true;
    std::vector<std::string> names;
    edPanelDialogs().pickIcon = [&](const std::string&, bool allowNoIcon) {
        noIconOffered = allowNoIcon;
        return std::string("mail");
    };
    edPanelDialogs().editActionScript = [&](const std::string&, const std::string& n) {
        names.push_back(n);
        return std::string("act");
    };
    d.RBButt2[0].Press();
    EXPECT_FALSE(noIconOffered);
    EXPECT_EQ(ParGet(el(3).props, "ico"), "mail");
    d.RBButt2[1].Press();
    EXPECT_EQ(ParGet(el(3).props, "ico"), "");
    ParFound = false;
    ParGet(el(3).props, "ico");
    EXPECT_TRUE(ParFound);
    d.RBButt2[2].Press();
    d.RBButt2[3].Press();
    EXPECT_EQ(names, (std::vector<std::string>{"", "input"}));
    EXPECT_EQ(ParGet(el(3).props, "action"), "act");
}

// ---- The loader's visibility rules.

TEST_F(PanelTest, RowsAKindLeavesOffDisappearWithTheirLabels) {
    edResetPanelBranches();  // no kind page: the common rows alone
    DesignerForm& d = onCanvas();
    select(d, 3);
    // No branch: only row 0 and the change page applies? The page stays
    // greyed, so combos and buttons are hidden and the hint shows.
    EXPECT_TRUE(d.ElPropList.Item("onchange").Ghosted());
    EXPECT_FALSE(d.ocLab[100].isHidden());
    EXPECT_FALSE(d.ocLab[0].isHidden());
    EXPECT_TRUE(d.ocCombo[0].isHidden());
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(d.ocLab[i].isHidden()) << i;
    // A branch that opens the page and row 2.
    edSetPanelBranch(3, PanelBranch{[] {
                                        DesignerForm& f = edDesignerForm();
                                        f.ElPropList.Item("onchange").SetGhosted(false);
                                        f.ocCombo[2].SetEnabled(true);
                                        edPanelForeColour() = false;
                                    },
                                    {}});
    edLoadPanel();
    EXPECT_TRUE(d.ocLab[100].isHidden());
    EXPECT_FALSE(d.ocCombo[0].isHidden());
    EXPECT_FALSE(d.ocCombo[2].isHidden());
    EXPECT_FALSE(d.ocLab[2].isHidden());
    EXPECT_TRUE(d.ocCombo[1].isHidden());
    EXPECT_TRUE(d.ocLab[1].isHidden());
    EXPECT_NEAR(d.ocLab[2].Top() - d.ocLab[0].Top(), 800, 15);
    // No fore colour: the back-colour box takes the room.
    EXPECT_TRUE(d.ColPic2.isHidden());
    EXPECT_EQ(d.ColPic1.Width(), kzmtest::shown(2775));
    // The edit row is hidden by default, the visible row shown.
    EXPECT_TRUE(d.evCombo[1].isHidden());
    EXPECT_FALSE(d.evCombo[0].isHidden());
}

}  // namespace
