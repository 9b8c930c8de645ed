// The script walker and its modes (see walker.h).
#include "import/walker.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <exception>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/describe.h"
#include "actions/dispatcher.h"
#include "actions/scriptlines.h"
#include "actions/scriptwalk.h"
#include "actions/varnames.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/toolbar.h"
#include "core/vbnum.h"
#include "import/valuefix.h"
#include "persist/folders.h"
#include "persist/headhooks.h"
#include "persist/importmaps.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/walks.h"
#include "records/rulesets.h"
#include "sheets/mainsurface.h"
#include "ui/uitext.h"
#include "views/mymenu.h"

namespace {

// Goes through the places of the open database that hold actions and applies one mode to each,
// such as listing, fetching, replacing, deleting or converting. ieWalkScriptsAll chooses where to
// start, ieWalkScriptsRange visits the places in a fixed order, and a Walk object passes each
// action with its place name to ieWalkScriptsIn and stores the answer if it differs. The listing
// modes and get_script leave their result in ScriptWalkBuffer, and set_script takes its text from
// there, so the caller has to prepare the buffer first. Changed folders are saved during the walk;
// other changes are made in the loaded data.
constexpr char kListSep = '\x05';
constexpr int16_t kParRuleSet = 161;
// The folder keys holding actions, in the order of their names (text 3955).
constexpr const char* kFolderScriptKeys[] = {"root_script", "xcal_actright_s", "xcal_actdouble_s",
                                             "xcal_actdrag_s", "root_script_reorder_sc"};

// When this returns true, key and p hold the parsed line, and getScript and convertRulesTo6 go on
// working with them.
bool parseScript(const std::string& action, std::string& key, ActionParams& p) {
    return bbParseActionLine(action, key, p) && key == "script";
}

bool isScript(const std::string& action) {
    std::string key;
    ActionParams p;
    return !action.empty() && parseScript(action, key, p);
}

// "get_script": the action handed out, with the place's variables in p1 of
// a script; an empty place hands out an empty script that knows them.
void getScript(const std::string& action, const std::string& predefined) {
    std::string key;
    ActionParams p;
    // For an empty action p is still blank, so the new script carries nothing but p1. For a
    // script, parseScript has just filled p and only p1 is replaced. A single action that is no
    // script is handed out as stored.
    if (!predefined.empty() && (action.empty() || parseScript(action, key, p))) {
        p[1] = predefined;
        ScriptWalkBuffer = bbBuildActionLine("script", p);
        return;
    }
    ScriptWalkBuffer = action;
}

// Changes no text: it passes the name in p0 of each "var_" action to bbMakeGlobalVarName and calls
// itself for the action lines of a script, so scripts inside scripts are covered too.
void varsToGlobal(const std::string& action) {
    std::string key;
    ActionParams p;
    bbParseActionLine(action, key, p);
    if (key != "script") {
        // Searching backwards from position 0 can match only at the start: "var_x" passes,
        // "my_var_x" does not.
        if (key.rfind("var_", 0) == 0) bbMakeGlobalVarName(p[0]);
        return;
    }
    ScriptLines lines;
    if (!bbScriptFromText(p[0], lines)) return;
    for (const ScriptLine& line : lines)
        if (line.type == stAction) varsToGlobal(line.text);
}

void findWrongIds(const std::string& action, const std::string& place) {
    std::string key;
    ActionParams p;
    bbParseActionLine(action, key, p);
    if (key != "script") {
        // Ids of 0 or less are not looked up.
        if (key == "exportto" && ccVal(p[0]) > 0 && !neTextOutExists(p[0]))
            suMsgBox("Bad custom export ID=" + p[0] + " in: " + place, vbExclamation);
        return;
    }
    ScriptLines lines;
    if (!bbScriptFromText(p[0], lines)) return;
    for (size_t n = 0; n < lines.size(); ++n)
        if (lines[n].type == stAction) findWrongIds(lines[n].text, place + ", script line: " + std::to_string(n + 1));
}

// No field of the set is altered; reading the text and writing it again is the whole conversion,
// since frRuleSetToText decides the form of the result. Text that cannot be read stays as it is.
std::string rewriteRuleSet(const std::string& text) {
    if (std::optional<RuleSet> set = frRuleSetFromText(text)) return frRuleSetToText(*set);
    return text;
}

std::string convertRulesTo6(const std::string& action, const std::string& place) {
    ieUpgradeProgress("Converting script: " + place + ". Please wait...");
    std::string key;
    ActionParams p;
    ScriptLines lines;
    // The order of the tests matters: p0 is used only after parseScript has filled it, and lines
    // only after the split. A single action, or a script without readable lines, is returned
    // unchanged.
    if (!parseScript(action, key, p) || !bbScriptFromText(p[0], lines) || lines.empty()) return action;
    for (ScriptLine& line : lines) {
        if (line.type == stIf || line.type == stElseIf) {
            line.text = rewriteRuleSet(line.text);
        } else if (line.type == stAction) {
            std::string lineKey;
            ActionParams lp;
            bbParseActionLine(line.text, lineKey, lp);
            // Only an action the catalog lists by exactly this key is
            // converted; any other line stays as it is.
            const int16_t at = bbActionIndex(lineKey);
            // The range has to be tested first, because the key comparison indexes the catalog
            // with the same number.
            if (at < 0 || static_cast<size_t>(at) >= ActionCatalog.size() ||
                ActionCatalog[static_cast<size_t>(at)].key != lineKey)
                continue;
            const ActionDef& def = ActionCatalog[static_cast<size_t>(at)];
            for (size_t i = 0; i < lp.size(); ++i)
                if (def.paramKind[i] == kParRuleSet) lp[i] = rewriteRuleSet(lp[i]);
            line.text = bbBuildActionLine(lineKey, lp);
        }
    }
    // Only p0 is replaced, so p1 to p3 go back into the script as they were, unlike in the
    // import's script fixer.
    p[0] = bbScriptToText(static_cast<int32_t>(lines.size()), lines);
    return bbBuildActionLine(key, p);
}

// One walk: the mode, the target and the relation-change keys seen.
class Walk {
public:
    // Both strings are kept as references, so they must outlive the walk.
    Walk(const std::string& mode, const std::string& target) : mode_(mode), target_(target) {}

    // The action under key of a parameter string; a place holding nothing
    // is visited only when visitEmpty. True when the stored text changed.
    bool key(std::string& props, const std::string& name, const std::string& place, bool visitEmpty,
             const std::string& predefined = {}) {
        const std::string old = ParGet(props, name);
        if (old.empty() && !visitEmpty) return false;
        const std::string now = apply(old, place, predefined);
        // Modes that only read return the action they were given, so they end here and the
        // parameter string is not written.
        if (now == old) return false;
        ParSet(props, name, now);
        return true;
    }
    // An action kept in a field of its own (always visited).
    bool field(std::string& value, const std::string& place) {
        std::string now = apply(value, place, {});
        // Has to be worked out before the move below, after which the content of now can no longer
        // be relied on.
        const bool changed = now != value;
        value = std::move(now);
        return changed;
    }
    // Whether the relation-change key is met for the first time.
    bool firstRelationKey(const std::string& name) const {
        // The stars keep a key from being found inside a longer one: a key ending in 1 does not
        // match one ending in 12.
        return relationKeys_.find("*" + name + "*") == std::string::npos;
    }
    void noteRelationKey(const std::string& name) { relationKeys_ += "*" + name + "*"; }

private:
    std::string apply(const std::string& action, const std::string& place, const std::string& predefined) {
        return ieWalkScriptsIn(mode_, action, place, target_, predefined);
    }
    const std::string& mode_;
    const std::string& target_;
    // Lives as long as the walk, so a key noted in one form counts as seen in the forms after it.
    std::string relationKeys_;
};

template <typename T>
size_t usedCount(int32_t count, const std::vector<T>& items) {
    // Takes the smaller of the stored count and the real size, with a negative count as 0: a count
    // of 5 over 3 items gives 3, and -1 gives 0.
    return std::min(static_cast<size_t>(std::max<int32_t>(count, 0)), items.size());
}

// The negative case is removed before the cast, which would otherwise turn -1 into a huge index.
size_t firstOf(int32_t first) { return static_cast<size_t>(std::max(first, 0)); }

// Rows 2 to 9 for one form (f its 0-based index).
void walkForm(Walk& walk, FormRec& form, size_t f) {
    // Place names end in a kind, this form index and a position. Element index 2 of form index 0
    // ends in "::form_el::0::2"; negative positions mark scripts of the form itself.
    const std::string fi = std::to_string(f);
    const int32_t menus = ParGetNum(form.props, "pmenu_n");
    for (int32_t j = 0; j < menus; ++j) {
        const std::string js = std::to_string(j);
        // Menu entries are visited even when empty, so that list_empty can name them and
        // set_script can fill them.
        walk.key(form.props, "pmenu_" + js + "_script",
                 form.name + "::Menu " + ParGet(form.props, "pmenu_" + js + "_name") + "::pmenu::" + js + "::-1",
                 true);
    }
    walk.key(form.props, "onsel", form.name + "::" + txtGet(3957, 0) + "::form_el::" + fi + "::-1", false);
    walk.key(form.props, "onconfirm", form.name + "::" + txtGet(3957, 1) + "::form_el::" + fi + "::-2", false);
    for (size_t s = 0; s < usedCount(form.sheetCount, form.sheets); ++s) {
        const std::string ss = std::to_string(s);
        // The sheet index follows -3 without a separator: index 0 gives "-30" and index 12 gives
        // "-312".
        walk.key(form.props, "sheet_script" + ss,
                 form.name + "::" + txtGet(6020, 2) + form.sheets[s].name + "::form_el::" + fi + "::-3" + ss, false);
    }
    for (size_t e = 0; e < usedCount(form.elementCount, form.elements); ++e) {
        ElementRec& el = form.elements[e];
        const std::string tail = "::form_el::" + fi + "::" + std::to_string(e);
        const std::string place = form.name + "::" + el.name + tail;
        walk.key(el.props, "action", place, false);
        // The change script has a name of its own, so that storing or
        // deleting one of the element's two scripts leaves the other alone.
        walk.key(el.props, "onchange", form.name + "::" + el.name + " - " + txtGet(6472, 0) + tail, false);
        for (int k = 1; k <= 3; ++k) {
            const std::string ks = std::to_string(k);
            walk.key(el.props, "onevent" + ks, form.name + "::" + el.name + ": Event " + ks + tail, false);
        }
        const std::string link = ParGet(el.props, "link_id");
        if (link.empty()) continue;
        const std::string relKey = "mmr_relset_onchange" + link;
        // Elements with the same link_id share one script, stored in the form's parameters. It is
        // visited once, under the place name of the first such element.
        if (!walk.firstRelationKey(relKey)) continue;
        // Tested before the key is noted, so a form without this script does not use up the key
        // and a later form that has it is still visited.
        if (ParGet(form.props, relKey).empty()) continue;
        walk.noteRelationKey(relKey);
        walk.key(form.props, relKey, place + " (rel change)", false);
    }
}

// Rows 19 and 20 for one folder; saved when one of its actions changed.
void walkFolder(Walk& walk, FolderRec& folder) {
    bool changed = false;
    const std::string id = std::to_string(folder.id);
    for (int16_t k = 0; k < 5; ++k) {
        const std::string place = txtGet(1799, 6) + "::" + folder.name + " - " + txtGet(3955, k) + "::" + id;
        // The call stands left of the || so that it runs for each key; the other way round, the
        // first change would skip the remaining scripts. The same index k picks the key and its
        // name in text 3955.
        changed = walk.key(folder.props, kFolderScriptKeys[k], place, true) || changed;
    }
    const std::string barText = ParGet(folder.props, "root_toolbar");
    if (!barText.empty()) {
        ToolbarRec bar = glTextToToolbar(barText);
        const size_t count = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(bar.count, 0)), bar.buttons.size());
        for (size_t m = 0; m < count; ++m) {
            ToolbarButton& button = bar.buttons[m];
            const std::string place = txtGet(1799, 6) + "::" + folder.name + ": " + std::to_string(m) + " - " +
                                      button.caption + "::" + id;
            changed = walk.field(button.action, place) || changed;
        }
        // The buttons were changed in a parsed copy, so the bar has to be turned back into text
        // before the folder is saved.
        ParSet(folder.props, "root_toolbar", glToolbarToText(bar));
    }
    // Modes that only read stop here, so a listing saves no folder.
    if (!changed) return;
    try {
        neSaveFolder(folder.id, folder, false);
    } catch (const std::exception& e) {
        // A failed save is logged and the walk goes on with the next folder.
        txtDbLog("The script walker could not save folder " + id + ": " + e.what(), "error");
    }
}

}  // namespace

// The returned text is what the caller stores at the place. Modes that only read or report
// therefore hand back the action itself, and the caller sees no change.
std::string ieWalkScriptsIn(const std::string& mode, const std::string& action, const std::string& place,
                            const std::string& target, const std::string& predefined) {
    // An empty target matches every place; otherwise the whole place name has to be equal. This
    // must come before the two modes below, since it is what confines a deletion or replacement to
    // the named place.
    if (!target.empty() && target != place) return action;
    if (mode == "delete_script") return {};
    if (mode == "set_script") return ScriptWalkBuffer;
    if (mode == "generate_list") {
        // Each name is followed by the separator, so a list also ends with one. Names are appended
        // to whatever the buffer already holds.
        if (isScript(action)) ScriptWalkBuffer += place + kListSep;
    } else if (mode == "list_empty") {
        if (action.empty()) ScriptWalkBuffer += place + kListSep;
    } else if (mode == "get_script") {
        getScript(action, predefined);
    } else if (mode == "restore_relations") {
        return txrImportRestoreAction(action);
    } else if (mode == "vars_to_global") {
        varsToGlobal(action);
    } else if (mode == "find_wrong_ids") {
        findWrongIds(action, place);
    } else if (mode == "convert_rules_to_6") {
        return convertRulesTo6(action, place);
    }
    // A mode not named above also ends here and changes nothing.
    return action;
}

// The start indexes limit queries, forms, parsers, timers and user functions, and a flag covers
// the tool bar. Message scripts, presets, the user menu and folders are walked in full whatever
// the range says.
void ieWalkScriptsRange(const std::string& mode, const std::string& target, const WalkRange& range) {
    Walk walk(mode, target);
    // 1: query actions.
    for (size_t q = firstOf(range.query); q < usedCount(Head.queryCount, Head.queries); ++q) {
        QueryRec& query = Head.queries[q];
        walk.key(query.props, "actionss", txtGet(1799, 0) + "::" + query.name, false);
    }
    // 2-9: forms (FormsTable is 1-based).
    const size_t forms = std::min(static_cast<size_t>(std::max<int32_t>(Head.formCount, 0)) + 1, FormsTable.size());
    // range.form counts from 0 and the table from 1: a start of 3 begins at slot 4, and walkForm
    // receives 3 again as the form's index.
    for (size_t slot = firstOf(range.form) + 1; slot < forms; ++slot) walkForm(walk, FormsTable[slot], slot - 1);
    // 10: the user tool bar.
    if (range.toolbar) {
        ToolbarRec& bar = Head.toolbar;
        const size_t count = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(bar.count, 0)), bar.buttons.size());
        for (size_t b = 0; b < count; ++b) {
            ToolbarButton& button = bar.buttons[b];
            // Buttons are counted from 1 here but from 0 in the place names of folder bars, which
            // matters when a target is put together.
            std::string place = txtGet(1799, 1) + "::" + std::to_string(b + 1);
            if (!button.caption.empty()) place += " - " + button.caption;
            walk.field(button.action, place);
        }
    }
    // 11-13: the database's message scripts.
    walk.key(Head.props, "notify_script", txtGet(4930, 0) + "::" + txtGet(4930, 1), true, "text btext pars");
    // The last argument lists the variables that get_script puts into p1; the other modes ignore
    // it.
    walk.key(Head.props, "ipcmsg_script", txtGet(5200, 0) + "::" + txtGet(5200, 1), true,
             "wparam lparam dwdata lpdata");
    walk.key(Head.props, "netmsg_script", txtGet(5200, 0) + "::" + txtGet(5200, 2), true, "text from cancel");
    // 14-16: parsers, timers, user functions.
    for (size_t p = firstOf(range.parser); p < usedCount(ParserList.count, ParserList.texts); ++p) {
        std::string& parser = ParserList.texts[p];
        walk.key(parser, "act_value", txtGet(1799, 2) + "::" + ParGet(parser, "name"), true);
    }
    for (size_t t = firstOf(range.timer); t < usedCount(TimerList.count, TimerList.items); ++t) {
        TimerDef& timer = TimerList.items[t];
        walk.field(timer.action, txtGet(1799, 3) + "::" + timer.name);
    }
    for (size_t u = firstOf(range.userFunction); u < usedCount(UserFunctionList.count, UserFunctionList.items);
         ++u) {
        UserFunctionRec& function = UserFunctionList.items[u];
        // The place ends in the function's own id, not its position in the list.
        walk.field(function.action, txtGet(1799, 4) + "::" + function.name + "::uf::" + std::to_string(function.id));
    }
    // 17: outside-database presets.
    for (size_t p = 0; p < usedCount(Head.presetCount, Head.presets); ++p) {
        std::string& preset = Head.presets[p];
        walk.key(preset, "script", txtGet(1799, 5) + "::" + ParGet(preset, "name"), true);
    }
    // 18: the user menu.
    if (!MyMenuParSS.empty()) {
        const int32_t entries = ParGetNum(MyMenuParSS, "mymenu_n");
        for (int32_t i = 0; i < entries; ++i) {
            const std::string is = std::to_string(i);
            // The key counts from 0 and the place name from 1, so "mymenu_script0" is shown as "My
            // Menu::1. " and the entry's name.
            walk.key(MyMenuParSS, "mymenu_script" + is,
                     "My Menu::" + std::to_string(i + 1) + ". " + ParGet(MyMenuParSS, "mymenu_name" + is), true);
        }
    }
    // 19-20: folders and their tool bars.
    FolderWalker walker;
    // Gives the walker its starting folder. The loop then asks for one folder after another and
    // stops when the id is no longer above 0.
    glNextFolderWalk(walker, kMainFolderId);
    for (glNextFolderWalk(walker, 0); walker.folder.id > 0; glNextFolderWalk(walker, 0))
        walkFolder(walk, walker.folder);
}

void ieWalkScriptsAll(const std::string& mode, std::string& target) {
    WalkRange range;
    // Only this mode is narrowed to what the import added. Ids in older scripts already belong to
    // the open database and must not be mapped.
    if (mode == "restore_relations") {
        const ImportIdMapsRec& maps = ImportIdMaps;
        // Filled by position, so the order has to follow the members of WalkRange: query, form,
        // parser, timer, user function, tool bar.
        range = {maps.FirstNewQuery, maps.FirstNewForm,         maps.FirstNewParser,
                 maps.FirstNewTimer, maps.FirstNewUserFunction, maps.ToolbarImported};
    }
    ieWalkScriptsRange(mode, target, range);
}

UpgradeProgressHooks& upgradeProgressHooks() {
    // Created on the first call, so hooks can be set without regard to the order in which static
    // objects are built.
    static UpgradeProgressHooks hooks;
    return hooks;
}

void ieUpgradeProgress(const std::string& text) {
    if (QWidget* main = mainSurface().mainWindow) main->setWindowTitle(uiToWidget(text));
    if (const auto& splash = upgradeProgressHooks().splashText) splash(text);
    // Lets the new text appear while a long conversion keeps this thread busy. Other waiting
    // events are handled too, so their handlers can run in the middle of a walk.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// Puts the walker into the two hook tables, through which other modules can start it; it has to
// run before they do. Calling it again just sets the same functions.
void ieInstallScriptWalker() {
    scriptWalkHooks().walk = ieWalkScriptsAll;
    headHooks().varsToGlobal = [] {
        // Left empty to reach every place; it is a variable because the walk takes its target by
        // non-const reference.
        std::string all;
        ieWalkScriptsAll("vars_to_global", all);
    };
}
