// Registration of the script windows.
#include "scriptwin/swinstall.h"

#include <QCoreApplication>

#include "actions/actionhooks.h"
#include "dialogs/targets.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/selectact.h"
#include "scriptwin/timerform.h"

namespace {
void swUnloadScriptForms() {
    swUnloadTimerForm();
    swUnloadScriptForm();
}
}  // namespace

void swInstallScriptForms() {
    dialogTargets().showTimers = swShowTimers;
    // The action dialog shows its result row only while the script editor
    // is shown.
    selectActHooks().scriptFormVisible = [] { return swScriptFormLoaded() && swScriptForm().isVisible(); };
    // This window is the action engine's debugger.
    actionHooks().debuggerAnswer = swDebuggerAnswer;
    qAddPostRoutine(swUnloadScriptForms);
}
