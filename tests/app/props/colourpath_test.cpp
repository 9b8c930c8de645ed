// The colour rules as a user meets them, offscreen, on a copy of the
// build's demo database with every service registered as the program
// registers them: a new table sheet of the Clients form opens the sheet
// editor, the current column's colour rules open on the properties dialog,
// a rule is added through the rules wizard, a click on its label opens the
// rule-set page on the second instance over the first, a bracket is added
// there, and all three windows are confirmed. After the database is closed
// and opened again the sheet holds the rule with its bracket.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "dialogs/codeedit.h"
#include "dialogs/optpages.h"
#include "dialogs/targets.h"
#include "demowin_fixture.h"
#include "fake_services.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_special.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "records/rulesets.h"
#include "sheets/tseditor.h"
#include "ui/geometry.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

class ColourPathTest : public DemoWindowTest {};

TEST_F(ColourPathTest, AColourRuleMadeInTheSheetEditorIsStoredWithItsSheet) {
    copyDemo("colourpath");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t clients = FormsTable[1].id;
    const int32_t name = FormsTable[1].elements[0].id;
    dialogTargets().showWizard = [name](const WizardRequest& r) {
        EXPECT_EQ(r.type, 10);
        WizardRuleArea.rule.op = 4;
        WizardRuleArea.rule.leftId = name;
        WizardRuleArea.rule.value = "1Nord";
        return WizardAnswer{false};
    };
    FakeInputBox inputs;
    inputs.answer("Coloured");
    ScriptedModals modals;
    std::string column;
    QPoint firstPos, secondPos;
    modals.expect("tsForm", [&](QWidget& w) {
        auto& ts = static_cast<tsForm&>(w);
        column = std::to_string(ts.CurColID);
        modals.expect("OptionsForm", [&](QWidget& w18) {
            auto& page18 = static_cast<OptionsForm&>(w18);
            EXPECT_EQ(page18.OptTypeNow, 18);
            firstPos = page18.pos();
            page18.ColRuleAddButt.Press();
            ASSERT_FALSE(page18.ColRuleRLab[0]->isHidden());
            modals.expect("OptionsForm", [&](QWidget& w7) {
                auto& page7 = static_cast<OptionsForm&>(w7);
                EXPECT_EQ(page7.OptTypeNow, 7);
                secondPos = page7.pos();
                EXPECT_EQ(page7.WorkRuleSet.formId, clients);
                // An opening bracket after the comment rule.
                page7.RulesGrid.MoveFirst();
                page7.ruleButt[5]->Press();
                page7.OkButt.Press();
            });
            emit page18.ColRuleRLab[0]->Click();
            page18.OkButt.Press();
        });
        emit ts.TS_Butt[3].Click();
        ts.OkButt.Press();
    });
    mwSheetConfigClick(m, 1);
    modals.verifyAllConsumed();
    EXPECT_EQ(secondPos, firstPos + QPoint(uiTwipsToPx(600), uiTwipsToPx(600)));

    m.CloseSoftware();
    ASSERT_TRUE(NoDatabaseOpen);
    resetPersistModel();
    start();
    std::string sheet;
    for (int32_t i = 0; i < TableSheetList.count; ++i)
        if (ParGet(TableSheetList.texts[static_cast<size_t>(i)], "ts_name") == "Coloured")
            sheet = TableSheetList.texts[static_cast<size_t>(i)];
    ASSERT_FALSE(sheet.empty());
    const std::string cr = "cr_" + column;
    EXPECT_EQ(ParGet(sheet, cr + "_n"), "1");
    const auto set = frRuleSetFromText(ParGet(sheet, cr + "_rule0"));
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->formId, clients);
    ASSERT_EQ(set->ruleCount, 2);
    EXPECT_EQ(set->rules[1].value, "1Nord");
    EXPECT_EQ(ParGet(set->rules[0].props, "br_o"), "1");
    EXPECT_EQ(ParGet(sheet, cr + "_cola0"), std::to_string(255 + 255 * 256 + 180 * 65536));
}

}  // namespace
}  // namespace kzmtest
