// The step debugger from the editor's side: breakpoints and the switch
// that makes runs stop on them, the answer handed to the engine from the
// modal debugger view and from a window that waits for it, and runs
// started from the editor that stop before their action lines.
#include <QTimer>

#include <gtest/gtest.h>

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "actions/scriptinstall.h"
#include "actions/scriptrun.h"
#include "core/partext.h"
#include "core/textable.h"
#include "persist/model.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/swinstall.h"
#include "scriptwin_fixture.h"

namespace kzmtest {
namespace {

class ScriptDebugTest : public ScriptWinTest {
protected:
    void SetUp() override {
        ScriptWinTest::SetUp();
        swInstallScriptForms();
        bbInstallScripts();  // the real interpreter runs the scripts
        DebugStepMode = 0;
        DebugStopFlag = 0;
        DebugSkipFlag = 0;
    }
    void TearDown() override {
        actionHooksReset();
        DebugStepMode = 0;
        DebugStopFlag = 0;
        DebugSkipFlag = 0;
        ScriptWinTest::TearDown();
    }
    // Comment, comment, two action lines (the first with a breakpoint when
    // asked), opened in the editor.
    ScriptForm& openScript(bool breakOnFirst) {
        ScriptLines lines = {line(stComment, "one"), line(stComment, "two"),
                             line(stAction, act("nothing", "a")), line(stAction, act("nothing", "b"))};
        if (breakOnFirst) ParSet(lines[2].props, "break", "1");
        ScriptForm& form = swScriptForm();
        form.Init(act("script", bbScriptToText(4, lines), ""), 0, "");
        return form;
    }
    // Answers each stop while the window waits, in order, recording the
    // stopped line.
    void answerStops(ScriptForm& form, std::vector<std::string> answers) {
        answers_ = std::move(answers);
        poll_.setInterval(0);
        QObject::connect(&poll_, &QTimer::timeout, [this, &form] {
            if (answers_.empty() || !form.DebugView || form.DebugFromDesignerGo || !form.isVisible()) return;
            stops_.push_back(DebugLines.currentLine);
            const std::string key = answers_.front();
            answers_.erase(answers_.begin());
            form.DebugBar.Press(key);
        });
        poll_.start();
    }
    std::vector<std::string> answers_;
    std::vector<int32_t> stops_;
    QTimer poll_;
};

TEST_F(ScriptDebugTest, BreakpointsAndTheStopSwitch) {
    ParSet(Head.props, "script_debug_mode", "0");
    ScriptForm& form = openScript(false);
    // An If-free comment line: the message, nothing changes.
    form.SelectLine(0);
    messages_->expect(txtGet(2392, 0), vbOK);
    form.ToggleBreakpoint();
    EXPECT_EQ(form.Lines[0].props, "");
    EXPECT_EQ(ParGet(Head.props, "script_debug_mode"), "0");
    // An action line: set, shown as "B" after the number, stopping on.
    form.SelectLine(2);
    form.mnuDebug2.Item(3).trigger();
    EXPECT_EQ(ParGet(form.Lines[2].props, "break"), "1");
    EXPECT_NE(form.sLineList.Model().CellText(3, 1).find('B'), std::string::npos);
    EXPECT_EQ(ParGet(Head.props, "script_debug_mode"), "1");
    EXPECT_TRUE(form.mnuDebug2.Item(5).isChecked());
    // Cleared: stopping stays on.
    form.ToggleBreakpoint();
    EXPECT_EQ(ParGet(form.Lines[2].props, "break"), "0");
    EXPECT_EQ(form.sLineList.Model().CellText(3, 1).find('B'), std::string::npos);
    EXPECT_EQ(ParGet(Head.props, "script_debug_mode"), "1");
    // The switch itself goes both ways with its tick.
    form.mnuDebug2.Item(5).trigger();
    EXPECT_EQ(ParGet(Head.props, "script_debug_mode"), "0");
    EXPECT_FALSE(form.mnuDebug2.Item(5).isChecked());
    form.ToggleStopOnBreakpoints();
    EXPECT_EQ(ParGet(Head.props, "script_debug_mode"), "1");
    EXPECT_TRUE(form.mnuDebug2.Item(5).isChecked());
    messages_->verifyAllConsumed();
}

TEST_F(ScriptDebugTest, ModalStopAnswersTheEngine) {
    DebugLines.lines = {line(stAction, act("nothing", "a"))};
    DebugLines.count = 1;
    DebugLines.changed = true;
    ScriptedModals modals;
    modals.expect("ScriptForm", [](QWidget& w) { static_cast<ScriptForm&>(w).DebugBar.Press("debug4"); });
    EXPECT_EQ(actionHooks().debuggerAnswer(), 4);
    EXPECT_TRUE(swScriptForm().DebugView);
    // The engine's flags follow the answer.
    modals.expect("ScriptForm", [](QWidget& w) { static_cast<ScriptForm&>(w).DebugBar.Press("debug5"); });
    VarFrame frame;
    EXPECT_EQ(bbDebugStop(frame), 5);
    EXPECT_EQ(DebugStopFlag, -1);
    modals.verifyAllConsumed();
}

TEST_F(ScriptDebugTest, StartDebugStopsBeforeEachActionLine) {
    ScriptForm& form = openScript(false);
    form.show();
    answerStops(form, {"debug2", "debug1"});
    form.mnuDebug2.Item(1).trigger();
    EXPECT_EQ(stops_, (std::vector<int32_t>{2, 3}));
    EXPECT_FALSE(form.DebugFromDesigner);
    EXPECT_FALSE(form.DebugView);
    EXPECT_TRUE(form.isVisible());  // the window stayed through the stops
}

TEST_F(ScriptDebugTest, StopEndsTheRun) {
    ScriptForm& form = openScript(false);
    form.show();
    answerStops(form, {"debug5", "debug1"});
    form.DebugStart(true);
    EXPECT_EQ(stops_, (std::vector<int32_t>{2}));
    EXPECT_FALSE(form.DebugFromDesigner);
}

TEST_F(ScriptDebugTest, StartStopsOnlyAtBreakpointsWhileSwitchedOn) {
    ScriptForm& form = openScript(true);
    form.show();
    ParSet(Head.props, "script_debug_mode", "0");
    answerStops(form, {"debug1", "debug1"});
    form.DebugStart(false);
    EXPECT_TRUE(stops_.empty());

    openScript(true);  // the run left the designer view behind
    ParSet(Head.props, "script_debug_mode", "1");
    form.DebugStart(false);
    EXPECT_EQ(stops_, (std::vector<int32_t>{2}));
}

}  // namespace
}  // namespace kzmtest
