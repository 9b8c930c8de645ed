// The script launchers as the program registers them, through the real
// script editor and action dialog on the offscreen platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/currentaction.h"
#include "actions/scriptlines.h"
#include "core/services.h"
#include "dialogs/scriptlaunch.h"
#include "dialogs/targets.h"
#include "persist/model.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/scripthooks.h"
#include "scriptwin/selectact.h"
#include "scriptwin/timerform.h"
#include "scriptwin_fixture.h"
#include "startup/scriptlaunchers.h"

namespace kzmtest {
namespace {

// Follows script launches from the installed hooks into the real script editor and action dialog,
// and checks what the hooks hand back. Each test queues a handler for the modal window, calls a
// hook from scriptEditHooks or timerFormHooks, and then inspects the returned line or the function
// table. SetUp resets the targets and hooks before installing the launchers, because a later reset
// would undo the installation. TearDown resets them again and unloads both windows.
class ScriptLaunchWindowsTest : public ScriptWinTest {
protected:
    void SetUp() override {
        ScriptWinTest::SetUp();
        dialogTargetsReset();
        scriptEditHooksReset();
        timerFormHooksReset();
        scwInstallSelectAct();
        suInstallScriptLaunchers();
        CurrentAction = {};
        PendingInputAnswer = {};
    }
    void TearDown() override {
        PendingInputAnswer = {};
        scriptEditHooksReset();
        timerFormHooksReset();
        dialogTargetsReset();
        suUnloadSelectActForm();
        swUnloadScriptForm();
        ScriptWinTest::TearDown();
    }
    // Reads as many entries as the count says, not the vector's size, so it shows the table as
    // code relying on the count sees it.
    static std::vector<int32_t> functionIds() {
        std::vector<int32_t> ids;
        for (int i = 0; i < UserFunctionList.count; ++i) ids.push_back(UserFunctionList.items[static_cast<size_t>(i)].id);
        return ids;
    }
    ScriptedModals modals;
};

TEST_F(ScriptLaunchWindowsTest, DeletingAFunctionInItsEditorClosesUpTheTable) {
    for (int32_t id : {12, 15, 18}) {
        UserFunctionRec f;
        f.id = id;
        f.name = "F" + std::to_string(id);
        f.action = act("script", "2");
        UserFunctionList.items.push_back(f);
    }
    UserFunctionList.count = 3;
    modals.expect("ScriptForm", [](QWidget& w) {
        auto& editor = static_cast<ScriptForm&>(w);
        EXPECT_EQ(editor.UserFunctionID, 15);
        // "del" in the Cancel button's tag is how the editor reports a deletion. Hiding the window
        // then ends the modal call, as a button press would.
        editor.CancelButt.Tag = "del";
        editor.hide();
    });
    scriptEditHooks().editUserFunction(15);
    modals.verifyAllConsumed();
    // The middle function is deleted, so 18 has to move up a place and the count has to drop to 2.
    EXPECT_EQ(functionIds(), (std::vector<int32_t>{12, 18}));
}

TEST_F(ScriptLaunchWindowsTest, TimerScriptIsWrappedAndKeepsP2WhenCancelled) {
    const std::string plain = act("setfield", "a", "", "x");
    modals.expect("ScriptForm", [](QWidget& w) {
        auto& editor = static_cast<ScriptForm&>(w);
        EXPECT_EQ(editor.ScriptLineCount, 1) << "the action became a one-line script";
        editor.CancelButt.Press();
    });
    const std::string result = timerFormHooks().editActionScript(plain, "");
    modals.verifyAllConsumed();
    std::string key;
    ActionParams p;
    ASSERT_TRUE(bbParseActionLine(result, key, p));
    EXPECT_EQ(key, "script");
    // The "x" from p2 of the plain action now stands in p2 of the script line wrapped round it,
    // even though the editor was cancelled.
    EXPECT_EQ(p[2], "x");
    EXPECT_EQ(ActionLaunchCancelTag, "1");
}

TEST_F(ScriptLaunchWindowsTest, NewTimerScriptCancelledAnswersNothing) {
    // The timers dialog makes no timer for an empty answer; a confirmed
    // empty script is still an answer.
    for (const bool cancel : {true, false}) {
        modals.expect("ScriptForm", [cancel](QWidget& w) {
            auto& editor = static_cast<ScriptForm&>(w);
            EXPECT_EQ(editor.ScriptLineCount, 0);
            if (cancel)
                editor.CancelButt.Press();
            else
                editor.OkButt.Press();
        });
        const std::string result = timerFormHooks().editActionScript("", "");
        modals.verifyAllConsumed();
        if (cancel) {
            EXPECT_EQ(result, "");
            // There is no line to parse after a cancel. The OK pass goes on and must yield a
            // script line, although the editor had no lines in either pass.
            continue;
        }
        std::string key;
        ActionParams p;
        ASSERT_TRUE(bbParseActionLine(result, key, p));
        EXPECT_EQ(key, "script");
    }
}

TEST_F(ScriptLaunchWindowsTest, VariableLineTakesThePendingAnswerInTheActionDialog) {
    PendingInputAnswer = {2, "total"};
    modals.expect("SelectActForm", [](QWidget& w) {
        auto& dialog = static_cast<SelectActForm&>(w);
        // The pending name is already in p0 when the dialog opens, so no question comes before it.
        EXPECT_EQ(dialog.workingAction().p[0], "total");
        dialog.CancelButt.Press();
    });
    VarNameLists lists;
    const std::string original = act("var_str");
    const ActionLineAnswer answer = scriptEditHooks().editActionLine(original, lists, "", "");
    modals.verifyAllConsumed();
    EXPECT_TRUE(answer.cancelled);
    // The name put into the working action is dropped on cancel and the caller's line comes back
    // unchanged, but the pending answer is used up all the same: its count goes from 2 to 0.
    EXPECT_EQ(answer.line, original);
    EXPECT_EQ(PendingInputAnswer.count, 0);
}

}  // namespace
}  // namespace kzmtest
