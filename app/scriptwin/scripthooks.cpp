// The script editor's hooks and their defaults.
#include "scriptwin/scripthooks.h"

#include <QApplication>

#include "actions/currentaction.h"
#include "dialogs/targets.h"
#include "scriptwin/scriptform.h"

namespace {

// For an empty line the answer keeps the struct's default cancelled = true, because no chooser
// exists here. The variable lists and the group are ignored.
ActionLineAnswer defaultEditActionLine(const std::string& line, const VarNameLists&, const std::string&,
                                       const std::string& varName) {
    ActionLineAnswer answer;
    answer.line = line;
    answer.varName = varName;
    if (line.empty()) return answer;
    // The line is loaded into the shared CurrentAction, which the dialog works on and line
    // building below reads back. A cancelled edit therefore still replaces CurrentAction, though
    // the caller gets its own line back.
    bbActionRecFromLine(line, CurrentAction);
    const ActionDialogAnswer dialog = dialogTargets().editActionDialog(varName);
    answer.varName = dialog.varName;
    answer.cancelled = dialog.cancelTag == "1";
    if (!answer.cancelled) answer.line = bbActionRecLine(CurrentAction);
    return answer;
}

ScriptEditHooks defaultScriptEditHooks() {
    ScriptEditHooks h;
    h.editActionLine = defaultEditActionLine;
    h.pickUserFunction = [](int32_t, const std::string&) { return int32_t{-1}; };
    h.editUserFunctionProps = [](int16_t) {};
    h.editUserFunction = swEditUserFunction;
    h.beep = [] { QApplication::beep(); };
    return h;
}

}  // namespace

ScriptEditHooks& scriptEditHooks() {
    // Built on the first call, so a registration works however early it runs.
    static ScriptEditHooks hooks = defaultScriptEditHooks();
    return hooks;
}

void scriptEditHooksReset() { scriptEditHooks() = defaultScriptEditHooks(); }
