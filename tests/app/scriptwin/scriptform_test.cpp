// The script editor window offscreen: the script-action and user-function
// uses and what OK and Cancel hand back, the predefined variable names,
// scripts that open empty, the published name lists, the debugger view
// (variables, current row, close box), the splitter's limits and the list
// at the left edge when the tree pane is hidden.
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "actions/dispatcher.h"
#include "actions/scriptrun.h"
#include "actions/sharednames.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "core/textable.h"
#include "persist/model.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/scriptlist.h"
#include "scriptwin/selectact.h"
#include "scriptwin/swinstall.h"
#include "scriptwin_fixture.h"

namespace kzmtest {
namespace {

// Drives the editor window that swScriptForm() returns: Init loads an action line, a function id
// and predefined names, then the test clicks the window's own buttons. Results are read from what
// the window writes: CurrentAction for the answer, CancelButt.Tag for how it was left,
// SharedVarNameLists for the published names. Given the word "debug" instead of an action line,
// Init fills the rows from DebugLines and the variable frames. Several tests call Init again on
// the same window, so they also pin which state a second load replaces and which it keeps.
class ScriptFormTest : public ScriptWinTest {
protected:
    // A "script" action line holding lines, with predefined names vars.
    std::string scriptAction(const ScriptLines& lines, const std::string& vars) {
        // The names become p1 of the line. An empty list still gives a script action, which is how
        // names are loaded without rows.
        return act("script", bbScriptToText(static_cast<int32_t>(lines.size()), lines), vars);
    }
    // The varname property makes "res" a local name of the script; the comment line adds a second
    // row that sets nothing.
    ScriptLines twoLines() {
        return {line(stAction, act("setfield", "a"), {{"varname", "res"}}), line(stComment, "note")};
    }
};

TEST_F(ScriptFormTest, EmptyUserFunctionBodyGivesTheTextOfZeroLines) {
    UserFunctionRec f;
    // Init finds the function by this id, not by its position, which is 0 here.
    f.id = 7;
    f.name = "Sum";
    // parn holds the number of parameters and parname0 onwards their names; the caption checked
    // below is built from them.
    ParSet(f.props, "parn", "2");
    ParSet(f.props, "parname0", "a");
    ParSet(f.props, "parname1", "b");
    UserFunctionList.items = {f};
    // The count is a field of its own beside the vector, so a test that fills the list has to set
    // both.
    UserFunctionList.count = 1;
    ScriptForm& form = swScriptForm();
    form.Init("", 7, "");
    EXPECT_EQ(form.ScriptLineCount, 0);
    // isHidden() reads the widget's own hide state and works although Init does not show the
    // window; isVisible() would be false for a child of an unshown window.
    EXPECT_FALSE(form.EmptyScriptPic.isHidden());
    EXPECT_TRUE(form.mnuUFProps->isVisible());
    EXPECT_TRUE(form.mnuUFDelete->isVisible());
    EXPECT_TRUE(form.ruleBar.ButtonVisible("ufprops"));
    EXPECT_EQ(form.windowTitle().toStdString(), "Sum ([$a], [$b])");
    EXPECT_TRUE(form.OkButt.Enabled());
    form.OkButt.click();
    // OK leaves the Tag empty, where Cancel puts "1".
    EXPECT_EQ(form.CancelButt.Tag, "");
    EXPECT_EQ(CurrentAction.key, "script");
    // The text of no lines is not an empty string but this one character.
    EXPECT_EQ(CurrentAction.p[0], "2");
}

TEST_F(ScriptFormTest, CaptionsOfTheUses) {
    ScriptForm& form = swScriptForm();
    form.Init(scriptAction(twoLines(), ""), 0, "");
    EXPECT_EQ(form.windowTitle().toStdString(), txtGet(1780, 0));
    // No function stands behind a plain script action, so the function commands are switched off.
    EXPECT_FALSE(form.ruleBar.ButtonVisible("ufprops"));
    EXPECT_FALSE(form.mnuUFDelete->isVisible());
    UserFunctionRec f;
    f.id = 3;
    f.name = "Nothing";
    UserFunctionList.items = {f};
    UserFunctionList.count = 1;
    form.Init("", 3, "");
    // A function without a parn property keeps its parentheses, with nothing between them.
    EXPECT_EQ(form.windowTitle().toStdString(), "Nothing ()");
    form.Init("debug", 0, "");
    EXPECT_EQ(form.windowTitle().toStdString(), txtGet(2390, 0));
}

TEST_F(ScriptFormTest, NewPredefinedNamesOverrideTheLoadedOnes) {
    ScriptForm& form = swScriptForm();
    const std::string loaded = scriptAction(twoLines(), "x y");
    form.Init(loaded, 0, "a b");
    EXPECT_EQ(form.ScriptLineCount, 2);
    EXPECT_EQ(form.PredefinedVars, "a b");
    // Two copies of the names exist: OpenedAction keeps "x y" for Cancel to hand back, while
    // PredefinedVars is the working copy that OK stores.
    EXPECT_EQ(form.OpenedAction.p[1], "x y");  // as loaded
    form.OkButt.click();
    EXPECT_EQ(CurrentAction.p[1], "a b");
    EXPECT_EQ(CurrentAction.p[0], bbScriptToText(2, twoLines()));
    // Without new names the loaded ones stay.
    form.Init(loaded, 0, "");
    form.OkButt.click();
    EXPECT_EQ(CurrentAction.p[1], "x y");
}

TEST_F(ScriptFormTest, CancelAfterEditsHandsBackTheActionAsLoaded) {
    ScriptForm& form = swScriptForm();
    const std::string loaded = scriptAction(twoLines(), "w");
    form.Init(loaded, 0, "");
    // The edit goes straight into the fields, so the count has to follow by hand: the window goes
    // by ScriptLineCount and not by the size of Lines.
    form.Lines.push_back(line(stLabel, "added"));
    form.ScriptLineCount = 3;
    form.PredefinedVars = "changed";
    // Emptied so that what is checked below can only have been put there by the click on Cancel.
    CurrentAction = {};
    form.CancelButt.click();
    EXPECT_EQ(form.CancelButt.Tag, "1");
    EXPECT_TRUE(form.isHidden());
    EXPECT_EQ(CurrentAction.key, "script");
    EXPECT_EQ(CurrentAction.p[0], bbScriptToText(2, twoLines()));
    EXPECT_EQ(CurrentAction.p[1], "w");
    EXPECT_EQ(CurrentAction, form.OpenedAction);
}

TEST_F(ScriptFormTest, ScriptsThatOpenEmpty) {
    struct Case {
        const char* what;
        std::string action;
    };
    // The third case carries a valid script text under another key, so there it is the key alone
    // that makes the script open empty.
    const std::vector<Case> cases = {
        {"text of one character", act("script", "2", "v")},
        {"text the reader refuses", act("script", "garbage", "v")},
        {"another action", act("setfield", bbScriptToText(2, twoLines()), "v")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptForm& form = swScriptForm();
        // Two good lines are loaded first; a refused text that left the old rows standing would
        // then show up in the counts below.
        form.Init(scriptAction(twoLines(), "before"), 0, "");
        ASSERT_EQ(form.ScriptLineCount, 2);
        form.Init(c.action, 0, "");
        EXPECT_EQ(form.ScriptLineCount, 0);
        EXPECT_EQ(form.sLineList.Model().DataRows(), 0);
        // The key is "script" even after a setfield line, so Cancel hands back a script action in
        // that case too.
        EXPECT_EQ(form.OpenedAction.key, "script");
        form.OkButt.click();
        EXPECT_EQ(CurrentAction.p[0], "2");  // the previous lines are not stored here
    }
    // p1 of another action is not taken as predefined names.
    ScriptForm& form = swScriptForm();
    form.Init(scriptAction({}, "kept"), 0, "");
    // "kept" outlives this second load, since neither the foreign line nor the empty third
    // argument replaces PredefinedVars.
    form.Init(act("setfield", "x", "not names"), 0, "");
    EXPECT_EQ(form.PredefinedVars, "kept");
}

TEST_F(ScriptFormTest, NameListsArePublishedWhileOpen) {
    ScriptForm& form = swScriptForm();
    form.Init(scriptAction(twoLines(), "wparam"), 0, "");
    // Stops the test here if nothing was published, because names[0] is read next.
    ASSERT_GE(SharedVarNameLists.local.count, 1);
    EXPECT_EQ(SharedVarNameLists.local.names[0], "res");
    EXPECT_EQ(SharedVarNameLists.userFunction.names.at(0), "wparam");
    form.OkButt.click();
    // The lists are shared with code outside the window, so leaving it has to take the script's
    // names out again, by OK here and by the close box below.
    EXPECT_EQ(SharedVarNameLists.local.count, 0);
    form.Init(scriptAction(twoLines(), ""), 0, "");
    EXPECT_EQ(SharedVarNameLists.local.count, 1);
    form.close();  // the close box acts as Cancel
    EXPECT_EQ(form.CancelButt.Tag, "1");
    EXPECT_EQ(SharedVarNameLists.local.count, 0);
}

TEST_F(ScriptFormTest, OkRefusedByTheCheckKeepsTheWindow) {
    ScriptForm& form = swScriptForm();
    // An If without End If fails the structure check that OK runs before it stores anything.
    form.Init(scriptAction({line(stIf), line(stAction, act("setfield", "a"))}, ""), 0, "");
    form.show();
    // With the key emptied first, a refused OK that stored the script all the same would be
    // noticed.
    CurrentAction = {};
    messages_->expect(txtGet(1781, 1), vbOK);
    form.OkButt.click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(CurrentAction.key, "");
    // The check moves the selection to the line at fault, the If at index 0.
    EXPECT_EQ(form.sLineNow(), 0);
    form.hide();
}

TEST_F(ScriptFormTest, DebugViewShowsVariablesAndTheCurrentLine) {
    DebugLines.lines = {line(stComment, "start"), line(stAction, act("setfield", "a")),
                        line(stAction, act("setfield", "b"))};
    DebugLines.count = 3;
    DebugLines.currentLine = 1;
    // Asks the window to read the lines anew; Init clears the flag once it has done so.
    DebugLines.changed = true;
    // The view lists the current frame first, then the globals, then the statics, so x, g and s
    // land in rows 1, 2 and 3.
    DebugVarFrame.entries = {VarEntry{"x", "", "", "1"}};
    GlobalVars.entries = {VarEntry{"g", "", "", "2"}};
    StaticVars.entries = {VarEntry{"s", "", "", "3"}};
    ScriptForm& form = swScriptForm();
    form.Init("debug", 0, "");
    EXPECT_FALSE(DebugLines.changed);
    EXPECT_TRUE(form.DebugView);
    EXPECT_FALSE(form.DebugBar.isHidden());
    EXPECT_TRUE(form.ruleBar.isHidden());
    EXPECT_TRUE(form.StandartPanelPic.isHidden());
    EXPECT_FALSE(form.mnuEditM.menuAction()->isEnabled());
    const GridStore& vars = form.DebugVarsList.Model();
    ASSERT_EQ(vars.DataRows(), 3);
    EXPECT_EQ(vars.CellText(1, 1), "[$x]");
    EXPECT_EQ(vars.CellText(2, 1), "[$g]");
    EXPECT_EQ(vars.CellText(3, 1), "[$s]");
    EXPECT_EQ(vars.CellText(3, 2), "3");
    // Held by reference, so the checks after the second Init read the same grid once it is
    // repainted.
    const GridStore& list = form.sLineList.Model();
    ASSERT_EQ(list.DataRows(), 3);
    EXPECT_EQ(form.sLineNow(), 1);
    EXPECT_EQ(list.CellStyle(2, 3).backColor, kDebugLineBack);
    // The stopped line's margin is marked, and the selection (the stopped
    // line is the selected one) takes the stop colour, not its own.
    EXPECT_EQ(list.CellStyle(2, 1).backColor, kDebugStopMarkBack);
    EXPECT_EQ(list.CellStyle(1, 1).backColor, kLineNumberBack);
    EXPECT_EQ(form.sLineList.Model().Style("Selection").backColor, kDebugLineBack);
    // A selection drawn over the margin column would cover the stop mark, as the stopped line is
    // also the selected one.
    EXPECT_EQ(form.sLineList.Model().Column(1).style.selection, gsSelectionNotShown);
    // Counted from 0, so this 1 is grid row 2.
    EXPECT_EQ(form.LastDebugRow, 1);
    // The same script stops again (flag clear): the lines stay, the old
    // row goes back to white and the new one is painted.
    DebugLines.currentLine = 2;
    DebugLines.lines.clear();  // not read again
    form.Init("debug", 0, "");
    EXPECT_EQ(list.DataRows(), 3);
    EXPECT_EQ(list.CellStyle(2, 3).backColor, kLineWhite);
    EXPECT_EQ(list.CellStyle(2, 1).backColor, kLineNumberBack) << "the old stop keeps its mark";
    EXPECT_EQ(list.CellStyle(3, 3).backColor, kDebugLineBack);
    EXPECT_EQ(list.CellStyle(3, 1).backColor, kDebugStopMarkBack);
    EXPECT_EQ(form.LastDebugRow, 2);
}

TEST_F(ScriptFormTest, DebugAnswersAndTheCloseBox) {
    DebugLines.lines = {line(stAction, act("setfield", "a"))};
    DebugLines.count = 1;
    DebugLines.changed = true;
    ScriptForm& form = swScriptForm();
    form.Init("debug", 0, "");
    form.show();
    form.close();  // the close box answers Continue and hides
    EXPECT_EQ(form.DebugCloseRes, 1);
    EXPECT_TRUE(form.isHidden());
    form.show();
    // The digit at the end of the button's key is the answer: "debug4" gives 4.
    form.DebugBar.Press("debug4");
    EXPECT_EQ(form.DebugCloseRes, 4);
    EXPECT_TRUE(form.isHidden());
    // A run started from a visible designer window waits inside it.
    form.DebugFromDesigner = true;
    // Cleared so that the close box below has to be what turns it on.
    form.DebugFromDesignerGo = false;
    form.show();
    form.close();
    // The answer before was 4, so a 1 here was set anew by the close box.
    EXPECT_EQ(form.DebugCloseRes, 1);
    EXPECT_TRUE(form.DebugFromDesignerGo);
    EXPECT_TRUE(form.isVisible());
    form.DebugFromDesigner = false;
    // With DebugFromDesigner off, the window hides again.
    form.DebugButt.click();
    EXPECT_TRUE(form.isHidden());
}

TEST_F(ScriptFormTest, SplitterLimitsAndTheListAtTheLeftEdge) {
    ScriptForm& form = swScriptForm();
    form.Init(scriptAction(twoLines(), ""), 0, "");
    form.resize(800, 500);
    form.show();
    // The geometry is read and dragged below, so the window has to be laid out on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The form's measures run at 15 units to the pixel, so the pixel width is scaled before it is
    // compared.
    const int clientW = form.Client.width() * 15;
    auto drag = [&](int dxPx) {
        QWidget& bar = form.VSepPic;
        const QPoint start(2, 5);
        QTest::mousePress(&bar, Qt::LeftButton, {}, start);
        // The move is built by hand so that it carries the left button as held, which marks it as
        // part of a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dxPx, 0)), bar.mapToGlobal(QPointF(start + QPoint(dxPx, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, start + QPoint(dxPx, 0));
    };
    drag(-1000);
    // Dragging far to the left stops at the lower limit, 2700 units or 180 pixels.
    EXPECT_EQ(form.TreeStrip.Width(), 2700);
    drag(3000);
    // To the right the limit leaves 1000 units of the client width; the tolerance of 15 is one
    // pixel.
    EXPECT_NEAR(form.TreeStrip.Width(), clientW - 1000, 15);
    // The list begins 120 units, or 8 pixels, after the strip's right edge.
    EXPECT_EQ(form.sLineList.Left(), form.TreeStrip.Left() + form.TreeStrip.Width() + 120);
    drag(-40);
    // 40 pixels to the left are 40 * 15 = 600 units off the upper limit just reached.
    EXPECT_NEAR(form.TreeStrip.Width(), clientW - 1000 - 600, 15);

    // Hiding the tree pane puts the list at the left edge.
    form.TreeCloseButt.click();
    EXPECT_FALSE(form.ShowScriptTree);
    EXPECT_EQ(form.sLineList.Left(), 0);
    EXPECT_EQ(form.sLineList.Width(), clientW);
    EXPECT_TRUE(form.VSepPic.isHidden());
    EXPECT_TRUE(form.TreeStrip.isHidden());
    EXPECT_TRUE(form.ScriptTree.isHidden());
    // The choice is kept as text in the properties of Head, so it does not depend on the window.
    EXPECT_EQ(ParGet(Head.props, "def_scripttree_show"), "False");
    form.SHTreeButt.click();
    EXPECT_TRUE(form.ShowScriptTree);
    EXPECT_FALSE(form.ScriptTree.isHidden());  // the tab "vars" is selected
    EXPECT_GT(form.sLineList.Left(), 2700);
    EXPECT_EQ(ParGet(Head.props, "def_scripttree_show"), "True");
    form.hide();
}

TEST_F(ScriptFormTest, ActionDialogSeesWhetherTheEditorIsShown) {
    swInstallScriptForms();
    EXPECT_FALSE(selectActHooks().scriptFormVisible());  // not made yet
    ScriptForm& form = swScriptForm();
    form.Init(scriptAction(twoLines(), ""), 0, "");
    // Init makes and fills the window without showing it, so the hook still answers no.
    EXPECT_FALSE(selectActHooks().scriptFormVisible());
    form.show();
    EXPECT_TRUE(selectActHooks().scriptFormVisible());
    form.CancelButt.click();
    EXPECT_FALSE(selectActHooks().scriptFormVisible());
    // The hooks are global and would otherwise stay installed for the tests that follow.
    selectActHooksReset();
}

TEST_F(ScriptFormTest, ScriptActionEditorThroughItsModalRun) {
    ScriptedModals modals;
    const std::string loaded = scriptAction(twoLines(), "");
    // Queued before the call, because swEditActionScript does not return until the window has been
    // answered; the callback plays the user meanwhile.
    modals.expect("ScriptForm", [](QWidget& w) { static_cast<ScriptForm&>(w).CancelButt.click(); });
    EXPECT_EQ(swEditActionScript(loaded, ""), loaded);
    modals.expect("ScriptForm", [](QWidget& w) {
        auto& form = static_cast<ScriptForm&>(w);
        form.ScriptLineCount = 1;  // the first line only
        form.OkButt.click();
    });
    // Both changes reach the returned line: one line instead of two in p0, and the new names in
    // p1.
    EXPECT_EQ(swEditActionScript(loaded, "p q"), act("script", bbScriptToText(1, twoLines()), "p q"));
    modals.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
