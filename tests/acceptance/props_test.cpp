// Acceptance check of the properties dialog's colour rules as a user
// reaches them: the record list's "New table sheet..." asks a name and opens
// the table-sheet editor; its colour-rules button opens the colour rules of
// the current column; Add builds a rule (the rules wizard, a window of a
// later version, is answered by a scripted stand-in); a click on the rule's
// label opens the rule-set page over the colour rules, 600 twips right of
// and below them; an opening bracket is added and all three windows are
// confirmed. The new sheet holds the rule. See docs/acceptance.md.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "dialogs/codeedit.h"
#include "dialogs/inputdlg.h"
#include "dialogs/targets.h"
#include "grids/gridview.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "records/rulesets.h"
#include "responder.h"
#include "sheets/tseditor.h"
#include "steps.h"
#include "ui/geometry.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

TEST(Accept, ColourRulesPath) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = FormsTable[1].id;
    dialogTargets().showWizard = [](const WizardRequest& r) {
        if (r.type != 10) return WizardAnswer{};
        WizardRuleArea.rule.op = 4;
        WizardRuleArea.rule.leftId = FormsTable[1].elements[0].id;
        WizardRuleArea.rule.value = "1Nord";
        return WizardAnswer{false};
    };
    std::string column;
    QPoint firstPos, secondPos;
    std::string problems;
    acc::PathResponder path({"OptionsForm"});
    path.expect("InputForm", [](QWidget& w) {
        auto& in = static_cast<InputForm&>(w);
        in.Text1.setFocus();
        in.Text1.selectAll();
        QTest::keyClicks(&in.Text1, QStringLiteral("Coloured"));
        click(in.OkButt);
    });
    path.expect("tsForm", [&](QWidget& w) {
        auto& ts = static_cast<tsForm&>(w);
        idle();
        // The Title column (shown in the preview), chosen in the column list.
        const GridStore& cols = ts.ts_Cols.Model();
        for (int32_t r = 1; r <= cols.DataRows(); ++r) {
            if (cols.CellText(r, 2) != "Title") continue;
            const int32_t index = cols.RowIndexOfNumber(r);
            QTest::mouseClick(ts.ts_Cols.viewport(), Qt::LeftButton, {}, ts.ts_Cols.CellRect(index, 2).center());
        }
        idle();
        column = std::to_string(ts.CurColID);
        shot("props-sheet-editor");
        if (!ts.TS_Butt[3].isVisible() || !ts.TS_Butt[3].isEnabled())
            problems += "\nthe colour-rules button of the sheet editor cannot be pressed (visible " +
                        std::to_string(ts.TS_Butt[3].isVisible()) + ", enabled " +
                        std::to_string(ts.TS_Butt[3].isEnabled()) + ")";
        click(ts.TS_Butt[3]);
        idle();
        click(ts.OkButt);
    });
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        shot("props-colour-rules-opened");
        if (f.OptTypeNow != 18) problems += "\nthe colour rules did not open on page 18";
        firstPos = f.pos();
        click(f.ColRuleAddButt);
        idle();
        shot("props-colour-rule-added");
        if (f.ColRuleRLab.empty() || !f.ColRuleRLab[0]->isVisible()) {
            problems += "\nthe added rule shows no row";
            click(f.CancelButt);
            return;
        }
        click(*f.ColRuleRLab[0]);
        idle();
        shot("props-colour-rule-edited");
        click(f.OkButt);
    });
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        shot("props-rule-set-page");
        if (f.OptTypeNow != 7) problems += "\nthe condition did not open the rule-set page";
        if (f.WorkRuleSet.formId != clients) problems += "\nthe rule set is not of the Clients form";
        secondPos = f.pos();
        f.RulesGrid.MoveFirst();
        click(*f.ruleButt[5]);
        idle();
        shot("props-rule-set-bracket");
        click(f.OkButt);
    });
    QAction& newSheet = m.mnuTS_Conf.Item(1);
    ASSERT_TRUE(ACC_EVENTUALLY(newSheet.isEnabled()));
    newSheet.trigger();
    idle();
    shot("props-sheet-made");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(problems, "");
    EXPECT_EQ(secondPos - firstPos, QPoint(uiTwipsToPx(600), uiTwipsToPx(600)));
    std::string sheet;
    for (int32_t i = 0; i < TableSheetList.count; ++i)
        if (ParGet(TableSheetList.texts[static_cast<size_t>(i)], "ts_name") == "Coloured")
            sheet = TableSheetList.texts[static_cast<size_t>(i)];
    ASSERT_FALSE(sheet.empty()) << "the new sheet is not in the sheet table";
    const std::string cr = "cr_" + column;
    EXPECT_EQ(ParGet(sheet, cr + "_n"), "1");
    const auto set = frRuleSetFromText(ParGet(sheet, cr + "_rule0"));
    ASSERT_TRUE(set.has_value());
    ASSERT_EQ(set->ruleCount, 2);
    EXPECT_EQ(set->rules[1].value, "1Nord");
    EXPECT_EQ(ParGet(set->rules[0].props, "br_o"), "1");
}

}  // namespace
