// The script designer: the browse tree of every script stored in the
// database (grouped by owner, filled from the script walker), switching to
// the clicked script, storing the shown script back when it is left, and
// the opener of the designer.
#include <QScreen>

#include "actions/actionline.h"
#include "actions/currentaction.h"
#include "actions/scriptwalk.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/help.h"
#include "dialogs/targets.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "scriptwin/scriptform.h"
#include "ui/modal.h"
#include "views/rootsettings.h"
#include "views/viewstate.h"

namespace {

// A walker id splits into at most this many parts; the rest stays joined
// in the last one.
constexpr size_t kIdParts = 10;
constexpr char kIdListSep = '\x05';
// The key of the group of places without a script (holds no "::", as every
// group key).
constexpr char kNewScriptGroup[] = "new_script_places";

// Splits a walker id at "::" into exactly kIdParts parts (missing ones
// empty, the tenth and later joined in the last).
std::vector<std::string> idParts(const std::string& id) {
    std::vector<std::string> parts = txtSplit(id, "::");
    if (parts.size() > kIdParts) {
        std::string rest = parts[kIdParts - 1];
        for (size_t i = kIdParts; i < parts.size(); ++i) rest += "::" + parts[i];
        parts.resize(kIdParts);
        parts[kIdParts - 1] = rest;
    }
    parts.resize(kIdParts);
    return parts;
}

// The group image of an id: a form's icon for form and element scripts,
// else "folder".
std::string groupImage(const std::vector<std::string>& parts) {
    if (parts[2] != "form_el") return "folder";
    const double index = ccVal(parts[3]) + 1;
    if (index >= 1 && index < static_cast<double>(FormsTable.size()))
        return FormsTable[static_cast<size_t>(index)].icon;
    return "folder";
}

}  // namespace

bool ScriptForm::ScriptClose() {
    if (!IsScriptDesigner || ScriptDesignerIDNow.empty()) return true;
    try {
        SaveScript();
        if (!CheckScript()) return false;
        // A place that held no script keeps holding none while nothing was
        // written for it.
        if (DesignerPlaceEmpty && ScriptLineCount == 0) return true;
        ScriptWalkBuffer = bbActionRecLine(CurrentAction);
        std::string target = ScriptDesignerIDNow;
        ieWalkScripts("set_script", target);
        // A script of the folder whose tool bar the main window applies:
        // the bar is built again so that edited buttons act at once. The
        // folder group is the walker's own text, so this holds in every
        // language.
        const std::vector<std::string> parts = txtSplit(ScriptDesignerIDNow, "::");
        if (parts.size() == 3 && parts[0] == txtGet(1799, 6) && FolderToolbarOwner > 0 &&
            ccVal(parts[2]) == FolderToolbarOwner) {
            FolderToolbarOwner = frRootToolbar(RootNow, UserToolbars[kUserToolbarFolder]);
            FolderToolbarShown = FolderToolbarOwner > 0 ? int16_t{-1} : int16_t{0};
        }
        return true;
    } catch (...) {
        return false;
    }
}

void ScriptForm::SetBrowseList() {
    ScriptWalkBuffer.clear();
    std::string all;
    ieWalkScripts("generate_list", all);
    std::vector<std::string> ids = txtSplit(ScriptWalkBuffer, std::string(1, kIdListSep));
    BrowseTree.ClearNodes();
    std::string first;
    bool haveFirst = false;
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        const std::string& id = ids[i];
        const std::vector<std::string> parts = idParts(id);
        const std::string image = groupImage(parts);
        if (!BrowseTree.HasNode(parts[0]))
            BrowseTree.AddNode({}, TreeViewCtl::tvwLast, parts[0], parts[0], image, image);
        BrowseTree.AddNode(parts[0], TreeViewCtl::tvwChild, id, parts[1], "script", "script");
        if (!haveFirst) {
            first = id;
            haveFirst = true;
        }
    }
    // The places that hold no script yet follow in a group of their own, so
    // that a first script can be written in one of them.
    ScriptWalkBuffer.clear();
    std::string none;
    ieWalkScripts("list_empty", none);
    const std::vector<std::string> empty = txtSplit(ScriptWalkBuffer, std::string(1, kIdListSep));
    ScriptWalkBuffer.clear();
    for (size_t i = 0; i + 1 < empty.size(); ++i) {
        const std::string& id = empty[i];
        if (BrowseTree.HasNode(id)) continue;
        const std::vector<std::string> parts = idParts(id);
        if (!BrowseTree.HasNode(kNewScriptGroup))
            BrowseTree.AddNode({}, TreeViewCtl::tvwLast, kNewScriptGroup, txtGet(6471, 0), "folder", "folder");
        BrowseTree.AddNode(kNewScriptGroup, TreeViewCtl::tvwChild, id, parts[0] + ": " + parts[1], "script",
                           "script");
        if (!haveFirst) {
            first = id;
            haveFirst = true;
        }
    }
    const std::string last = ParGet(Head.props, "last_edited_script");
    TreeNode selected;
    if (!last.empty() && BrowseTree.HasNode(last))
        selected = BrowseTree.Node(last);
    else if (haveFirst && BrowseTree.HasNode(first))
        selected = BrowseTree.Node(first);
    if (selected) {
        BrowseTree.SetSelectedItem(selected);
        BrowseNodeClick(selected);
    }
}

void ScriptForm::BrowseNodeClick(const TreeNode& node) {
    if (BrowseTree.NodeCount() == 0 || !node) return;
    const std::string key = node.Key();
    if (key.find("::") == std::string::npos) return;
    try {
        if (!ScriptClose()) return;
        ScriptDesignerIDNow = key;
        ParSet(Head.props, "last_edited_script", key);
        ScriptTitle = node.Text();
        ScriptWalkBuffer.clear();
        std::string target = key;
        ieWalkScripts("get_script", target);
        ScriptLineCount = 0;
        Lines.clear();
        CurrentActionRec stored;
        DesignerPlaceEmpty = !bbActionRecFromLine(ScriptWalkBuffer, stored) || stored.p[0].empty();
        PredefinedVars.clear();
        if (!ScriptWalkBuffer.empty()) {
            bbActionRecFromLine(ScriptWalkBuffer, OpenedAction);
            PredefinedVars = OpenedAction.p[1];
            ScriptLines read;
            if (bbScriptFromText(OpenedAction.p[0], read)) {
                Lines = std::move(read);
                ScriptLineCount = static_cast<int16_t>(std::min<size_t>(Lines.size(), INT16_MAX));
            }
        }
        SetFormCaption();
        SetScriptTree();
        RefreshLineList(-1);
    } catch (...) {
        // The switch ends quietly; the window shows what it could load.
    }
}

void swOpenScriptDesigner() {
    if (swScriptFormLoaded() && swScriptForm().isVisible()) {
        suMsgBox(txtGet(611, 2), vbInformation);
        return;
    }
    ScriptForm& form = swScriptForm();
    form.Init("script_designer", 0, "");
    if (form.BrowseTree.NodeCount() == 0) {
        if (suMsgBox(txtGet(2350, 1), vbYesNoCancel + vbQuestion) == vbYes) suShowHelp("scripts.htm");
        return;
    }
    const WindowPlace main = dialogTargets().mainWindowPlace();
    if (main.visible)
        form.move(main.left + (main.width - form.width()) / 2, main.top + (main.height - form.height()) / 2);
    uiShowModal(form);
}
