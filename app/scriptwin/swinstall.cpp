// Registration of the script windows.
#include "scriptwin/swinstall.h"

#include <QCoreApplication>

#include "dialogs/targets.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/timerform.h"

namespace {
void swUnloadScriptForms() {
    swUnloadTimerForm();
    swUnloadScriptForm();
}
}  // namespace

void swInstallScriptForms() {
    dialogTargets().showTimers = swShowTimers;
    qAddPostRoutine(swUnloadScriptForms);
}
