// Registration of the script and input-record launchers.
#include "startup/scriptlaunchers.h"

#include "dialogs/scriptlaunch.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/scripthooks.h"
#include "scriptwin/timerform.h"
#include "sheets/mainsurface.h"
#include "ui/modal.h"
#include "views/viewstate.h"

namespace {

std::string editActionScriptInEditor(const std::string& line, const std::string& predefined) {
    ScriptForm& form = swScriptForm();
    form.Init(line, 0, predefined);
    uiShowModal(form);
    return form.CancelButt.Tag;
}

void openScriptDesigner() {
    const bool shownBefore = swScriptFormLoaded() && swScriptForm().isVisible();
    swOpenScriptDesigner();
    if (shownBefore || !swScriptFormLoaded() || swScriptForm().BrowseTree.NodeCount() == 0) return;
    // The designer may have changed the database's tool bar scripts: the
    // main window's working copy is taken again from the stored one.
    if (NoDatabaseOpen) return;
    UserToolbars[kUserToolbarMain] = Head.toolbar;
    if (mainSurface().mwDrawUserToolbar) mainSurface().mwDrawUserToolbar(kUserToolbarMain);
}

ActionLineAnswer editActionLine(const std::string& line, const VarNameLists& lists, const std::string& group,
                                const std::string& varName) {
    ActionLineAnswer answer;
    answer.varName = varName;
    answer.line = suEditActionLine(line, lists, group, answer.varName);
    answer.cancelled = ActionLaunchCancelTag == "1";
    return answer;
}

int32_t pickUserFunction(int32_t preselect, const std::string& title) {
    const int32_t id = suPickUserFunction(preselect, title);
    if (id == -1 || suSelectFieldForm().CancelButt.Tag == "1") return -1;
    return id;
}

}  // namespace

void suInstallScriptLaunchers() {
    DialogTargets& targets = dialogTargets();
    targets.editActionScript = editActionScriptInEditor;
    targets.openScriptDesigner = openScriptDesigner;
    targets.editUserFunction = swEditUserFunction;

    ScriptEditHooks& script = scriptEditHooks();
    script.editActionLine = editActionLine;
    script.pickUserFunction = pickUserFunction;
    script.editUserFunctionProps = suEditUserFunctionProps;
    script.editUserFunction = suEditUserFunction;

    // The script editor cancelled on a new timer's empty action answers ""
    // (not the empty script it opened on), so that no timer is made.
    timerFormHooks().editActionScript = [](const std::string& action, const std::string& vars) {
        std::string edited = suEditActionScript(action, vars);
        if (action.empty() && ActionLaunchCancelTag == "1") edited.clear();
        return edited;
    };
}
