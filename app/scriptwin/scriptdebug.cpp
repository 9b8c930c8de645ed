// The script editor's side of the step debugger: breakpoints, the switch
// that makes runs stop on them, runs started from the designer and the
// answer handed back to the action engine at each stop.
#include <QAction>

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "forms/formglobals.h"
#include "persist/model.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/scriptlist.h"
#include "ui/modal.h"
#include "ui/timers.h"

namespace {

// How long one round of the wait for an answer lets events run.
constexpr int kAnswerPollMs = 50;

// Lets events run in this window until the stop is answered (or the window
// is gone from the screen, which answers Continue).
void waitForAnswer(ScriptForm& form) {
    form.DebugFromDesignerGo = false;
    while (!form.DebugFromDesignerGo) {
        if (!form.isVisible()) {
            form.DebugCloseRes = 1;
            break;
        }
        uiWait(kAnswerPollMs);
    }
}

}  // namespace

void ScriptForm::DebugStart(bool stepMode) {
    if (!ScriptClose()) return;
    SaveScript();
    DebugFromDesigner = true;
    DebugStepMode = stepMode ? int16_t{-1} : int16_t{0};
    const CurrentActionRec action = CurrentAction;
    ActionParams params{action.p[0], action.p[1], action.p[2], action.p[3]};
    VarFrame vars;
    bbExecAction(action.key, params, RecordNow, actionHooks().mainHost(), vars, 0, 0);
    DebugFromDesigner = false;
    Init("script_designer", 0, "");
}

void ScriptForm::ToggleBreakpoint() {
    const int16_t i = sLineNow();
    if (i < 0 || i >= ScriptLineCount || static_cast<size_t>(i) >= Lines.size()) return;
    ScriptLine& line = Lines[static_cast<size_t>(i)];
    if (line.type != stAction) {
        suMsgBox(txtGet(2392, 0), vbInformation);
        return;
    }
    const int set = 1 - static_cast<int>(ccVal(ParGet(line.props, "break")));
    ParSet(line.props, "break", std::to_string(set));
    ShowLine(sLineList, Lines, ScriptLineCount, i);
    SetDebugMode(1);
}

void ScriptForm::ToggleStopOnBreakpoints() {
    SetDebugMode(static_cast<int16_t>(1 - ParGetNum(Head.props, "script_debug_mode")));
}

int16_t swDebuggerAnswer() {
    ScriptForm& form = swScriptForm();
    // A stop while the designer is on screen is answered inside it, as a
    // run started from there is.
    const bool inside = form.DebugFromDesigner || (form.isVisible() && form.IsScriptDesigner);
    form.Init("debug", 0, "");
    if (inside) {
        const bool designerRun = form.DebugFromDesigner;
        if (!form.isVisible()) form.show();
        waitForAnswer(form);
        // A run of another origin gives the designer its view back after
        // each stop; a designer run does so when it ends.
        if (!designerRun) form.Init("script_designer", 0, "");
    } else {
        uiShowModal(form);
    }
    return form.DebugCloseRes;
}
