// The script walker: every place of the database that keeps an action text,
// visited in one fixed order, each named by its walker id, and the
// designer's modes applied to the places a target names.
#include "scriptwin/scriptwalker.h"

#include <algorithm>
#include <functional>

#include "actions/currentaction.h"
#include "actions/scriptwalk.h"
#include "core/partext.h"
#include "core/textable.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/walks.h"

namespace {

constexpr char kListSep = '\x05';
// The main folder: the walk of folder scripts starts below it.
constexpr int32_t kMainFolderId = 3;
// The folder keys holding scripts, in the order of their names (text 3955).
constexpr const char* kFolderScriptKeys[] = {"root_script", "xcal_actright_s", "xcal_actdouble_s",
                                             "xcal_actdrag_s", "root_script_reorder_sc"};

bool isScriptAction(const std::string& action) {
    if (action.empty()) return false;
    CurrentActionRec rec;
    return bbActionRecFromLine(action, rec) && rec.key == "script";
}

// One visited place: applies the mode and answers the text to store back.
std::string walkOne(const std::string& mode, const std::string& action, const std::string& place,
                    const std::string& target, const std::string& vars) {
    if (!target.empty() && target != place) return action;
    if (mode == "delete_script") return {};
    if (mode == "set_script") return ScriptWalkBuffer;
    if (mode == "generate_list") {
        if (isScriptAction(action)) ScriptWalkBuffer += place + kListSep;
    } else if (mode == "list_empty") {
        if (action.empty()) ScriptWalkBuffer += place + kListSep;
    } else if (mode == "get_script") {
        CurrentActionRec rec;
        if (action.empty() && !vars.empty()) {
            // A new script at this place knows the variables the place hands it.
            rec.key = "script";
            rec.p[1] = vars;
            ScriptWalkBuffer = bbActionRecLine(rec);
        } else if (!vars.empty() && bbActionRecFromLine(action, rec) && rec.key == "script") {
            rec.p[1] = vars;
            ScriptWalkBuffer = bbActionRecLine(rec);
        } else {
            ScriptWalkBuffer = action;
        }
    }
    return action;
}

// Visits the action kept under key in a parameter string; a place that
// holds nothing is visited only when visitEmpty. True when it changed.
bool walkKey(const std::string& mode, std::string& props, const std::string& key, const std::string& place,
             const std::string& target, bool visitEmpty, const std::string& vars = {}) {
    const std::string old = ParGet(props, key);
    if (old.empty() && !visitEmpty) return false;
    const std::string now = walkOne(mode, old, place, target, vars);
    if (now == old) return false;
    ParSet(props, key, now);
    return true;
}

// Visits an action kept in a field of its own. True when it changed.
bool walkField(const std::string& mode, std::string& field, const std::string& place, const std::string& target) {
    std::string now = walkOne(mode, field, place, target, {});
    if (now == field) return false;
    field = std::move(now);
    return true;
}

template <typename T>
size_t usedCount(int32_t count, const std::vector<T>& items) {
    return std::min(static_cast<size_t>(std::max<int32_t>(count, 0)), items.size());
}

void walkForms(const std::string& mode, const std::string& target) {
    const size_t forms = std::min(static_cast<size_t>(std::max<int32_t>(Head.formCount, 0)) + 1, FormsTable.size());
    for (size_t fi = 1; fi < forms; ++fi) {
        FormRec& form = FormsTable[fi];
        const std::string f = std::to_string(fi - 1);
        walkKey(mode, form.props, "onsel", form.name + "::" + txtGet(3957, 0) + "::form_el::" + f + "::-1", target,
                false);
        walkKey(mode, form.props, "onconfirm", form.name + "::" + txtGet(3957, 1) + "::form_el::" + f + "::-2",
                target, false);
        const size_t elements = usedCount(form.elementCount, form.elements);
        for (size_t e = 0; e < elements; ++e) {
            ElementRec& el = form.elements[e];
            const std::string tail = "::form_el::" + f + "::" + std::to_string(e);
            walkKey(mode, el.props, "action", form.name + "::" + el.name + tail, target, false);
            // The change script gets a name of its own, so that storing one
            // of the element's two scripts never overwrites the other.
            walkKey(mode, el.props, "onchange", form.name + "::" + el.name + " - " + txtGet(6472, 0) + tail,
                    target, false);
        }
    }
}

void walkHead(const std::string& mode, const std::string& target) {
    for (int16_t q = 0; q < Head.queryCount && static_cast<size_t>(q) < Head.queries.size(); ++q) {
        QueryRec& query = Head.queries[static_cast<size_t>(q)];
        walkKey(mode, query.props, "actionss", txtGet(1799, 0) + "::" + query.name, target, false);
    }
    walkKey(mode, Head.props, "notify_script", txtGet(4930, 0) + "::" + txtGet(4930, 1), target, true,
            "text btext pars");
    walkKey(mode, Head.props, "ipcmsg_script", txtGet(5200, 0) + "::" + txtGet(5200, 1), target, true,
            "wparam lparam dwdata lpdata");
    walkKey(mode, Head.props, "netmsg_script", txtGet(5200, 0) + "::" + txtGet(5200, 2), target, true,
            "text from cancel");
    for (size_t p = 0; p < usedCount(ParserList.count, ParserList.texts); ++p) {
        std::string& parser = ParserList.texts[p];
        walkKey(mode, parser, "act_value", txtGet(1799, 2) + "::" + ParGet(parser, "name"), target, true);
    }
    for (size_t t = 0; t < usedCount(TimerList.count, TimerList.items); ++t) {
        TimerDef& timer = TimerList.items[t];
        walkField(mode, timer.action, txtGet(1799, 3) + "::" + timer.name, target);
    }
    for (size_t u = 0; u < usedCount(UserFunctionList.count, UserFunctionList.items); ++u) {
        UserFunctionRec& function = UserFunctionList.items[u];
        walkField(mode, function.action,
                  txtGet(1799, 4) + "::" + function.name + "::uf::" + std::to_string(function.id), target);
    }
}

void walkFolders(const std::string& mode, const std::string& target) {
    FolderWalker walker;
    glNextFolderWalk(walker, kMainFolderId);
    for (glNextFolderWalk(walker, 0); walker.folder.id > 0; glNextFolderWalk(walker, 0)) {
        FolderRec& folder = walker.folder;
        bool changed = false;
        for (int16_t k = 0; k < 5; ++k) {
            const std::string place = txtGet(1799, 6) + "::" + folder.name + " - " + txtGet(3955, k) +
                                      "::" + std::to_string(folder.id);
            changed = walkKey(mode, folder.props, kFolderScriptKeys[k], place, target, true) || changed;
        }
        if (changed) neSaveFolder(folder.id, folder, false);
    }
}

}  // namespace

void swWalkScripts(const std::string& mode, std::string& target) {
    walkForms(mode, target);
    walkHead(mode, target);
    walkFolders(mode, target);
}

void swInstallScriptWalker() { scriptWalkHooks().walk = swWalkScripts; }
