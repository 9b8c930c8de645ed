// The launchers of the action dialog, the script editor and the user-function
// dialogs (scriptlaunch.h).
#include "dialogs/scriptlaunch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <vector>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/currentaction.h"
#include "actions/describe.h"
#include "actions/dispatcher.h"
#include "actions/scriptlines.h"
#include "actions/sharednames.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dialogs/dlgutil.h"
#include "dialogs/inputdlg.h"
#include "dialogs/listdlg.h"
#include "dialogs/optpages.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "ui/geometry.h"

// Starts the editors of actions and user functions and turns what they leave in shared state into
// return values. The action dialog and the script editor both hand back their result in
// CurrentAction, from which bbActionRecLine builds the new line after a confirmed edit. Choices
// from a list go through the one SelectFieldForm, whose Tag carries the chosen key and whose
// CancelButt.Tag is "1" after Cancel. ActionLaunchCancelTag belongs to the latest launch, so a
// caller has to read it before starting another.
std::string ActionLaunchCancelTag;

namespace {

// More actions than this open the list window enlarged.
constexpr size_t kPickActionManyItems = 20;
constexpr int kPickActionWidth = 9000;   // twips
constexpr int kPickActionHeight = 8400;  // twips
// The size remembered for a list window that is maximised or minimised.
constexpr int kPickActionRestoreWidth = 4000;
constexpr int kPickActionRestoreHeight = 6000;
// The options key that keeps the action list's Sort tick.
constexpr char kPickActionSortOption[] = "actlist_sort";
constexpr int kUserFunctionPage = 13;
constexpr int kUserFunctionParams = 3;

std::string userFunctionKey(int32_t id) { return "ffff" + std::to_string(id); }

// The variable name a "var_" action asks for before its dialog opens;
// LastDialogCancel tells whether it was cancelled.
std::string askVariableName(const std::string& key) {
    if (PendingInputAnswer.count > 0) {
        // The pending answer names the variable once, however many answers
        // were announced.
        PendingInputAnswer.count = 0;
        return PendingInputAnswer.text;
    }
    if (key == "var_form") return suInputBox(txtGet(2150, 3), "");
    return suInputTextFormula("", "");
}

constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

bool isNormalState(const QWidget& window) { return (window.windowState() & kNotNormal) == 0; }

// The window state made normal without showing the window.
void makeNormal(QWidget& window) {
    if (!isNormalState(window)) window.setWindowState(window.windowState() & ~kNotNormal);
}

// The available area need not start at 0,0 (a task bar on the left, say), so its own left and top
// are added: an area from 60, 1860 wide, puts a window of 600 at 690.
void centreOnScreen(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window.move(area.left() + (area.width() - window.width()) / 2,
                area.top() + (area.height() - window.height()) / 2);
}

}  // namespace

std::string suEditActionLine(const std::string& line, const VarNameLists& lists,
                             const std::string& listCode, std::string& varName) {
    SharedVarNameLists = lists;
    std::string edited = line;
    if (edited.empty()) {
        // suPickAction writes the list it settled on back into its argument, so it gets a copy and
        // the caller's listCode stays as it was.
        std::string code = listCode;
        const std::string key = suPickAction("", code);
        if (key.empty()) {
            ActionLaunchCancelTag = "1";
            return {};
        }
        edited = suActionLine(key);
        const int32_t entry = bbFindAction(key);
        // A key that the catalog lacks gives a negative entry and goes on to the dialog. The early
        // return for an action without parameters leaves CurrentAction untouched, so callers must
        // use the returned line.
        if (entry >= 0 && ActionCatalog[static_cast<size_t>(entry)].paramCount == 0) {
            ActionLaunchCancelTag.clear();
            return edited;
        }
    }
    // The dialog is not given the line: it works on CurrentAction, which must be filled before it
    // opens and is turned back into a line at the end.
    bbActionRecFromLine(edited, CurrentAction);
    if (CurrentAction.key.rfind("var_", 0) == 0 && CurrentAction.p[0].empty()) {
        CurrentAction.p[0] = askVariableName(CurrentAction.key);
        // A pending answer leaves LastDialogCancel as the previous dialog
        // left it.
        if (LastDialogCancel == "1") {
            ActionLaunchCancelTag = "1";
            // For a line that came in empty this is the line of the action just picked, not "", so
            // the signal and not the text tells of the cancel.
            return edited;
        }
    }
    const ActionDialogAnswer answer = dialogTargets().editActionDialog(varName);
    varName = answer.varName;
    ActionLaunchCancelTag = answer.cancelTag;
    // The dialog's changes went to CurrentAction and not to edited, which therefore still holds
    // the line from before the dialog.
    if (ActionLaunchCancelTag == "1") return edited;
    return bbActionRecLine(CurrentAction);
}

std::string suEditActionScript(const std::string& line, const std::string& predefined) {
    DialogTargets& targets = dialogTargets();
    if (targets.windowShown("SelectActForm")) {
        suMsgBox(txtGet(612, 0), vbInformation);
        return line;
    }
    std::string key;
    ActionParams params;
    bbParseActionLine(line, key, params);
    std::string script = line;
    // Only the first two parameters are replaced, so the others parsed from the line survive the
    // wrapping. An empty line becomes a script of zero lines.
    if (key != "script") {
        ScriptLines lines;
        if (!line.empty()) lines.push_back(ScriptLine{stAction, line, {}});
        params[0] = bbScriptToText(static_cast<int32_t>(lines.size()), lines);
        params[1] = predefined;
        script = bbBuildActionLine("script", params);
    }
    ActionLaunchCancelTag = targets.editActionScript(script, predefined);
    // Just "1" counts as cancelled here; another tag, such as "del", still returns the line built
    // from CurrentAction, and the caller has to look at the tag.
    if (ActionLaunchCancelTag == "1") return script;
    return bbActionRecLine(CurrentAction);
}

void suOpenScriptDesigner() { dialogTargets().openScriptDesigner(); }

void suEditUserFunction(int32_t id) { dialogTargets().editUserFunction(id); }

int32_t suPickUserFunction(int32_t currentId, const std::string& caption) {
    // A negative count is raised to 0 before the cast, as -1 would become a huge size_t; the
    // minimum with the vector's size then keeps the loop inside the items.
    const auto count = static_cast<size_t>(std::max<int16_t>(UserFunctionList.count, 0));
    const size_t n = std::min(count, UserFunctionList.items.size());
    if (n == 0) {
        suMsgBox(txtGet(2202, 2), vbExclamation);
        return -1;
    }
    std::vector<std::string> texts, keys, icons;
    for (size_t i = 0; i < n; ++i) {
        const UserFunctionRec& f = UserFunctionList.items[i];
        texts.push_back(f.name);
        keys.push_back(userFunctionKey(f.id));
        icons.emplace_back("dbnext");
    }
    suSelectFromList(texts, keys, icons, static_cast<int32_t>(n), false, userFunctionKey(currentId),
                     caption.empty() ? txtGet(2202, 3) : caption, "");
    // The key holds the id behind its four-letter prefix, so "ffff12" stands for function 12.
    return suKeyNumber(suSelectFieldForm().Tag);
}

void suEditUserFunctionProps(int16_t index) {
    if (index < 0 || index >= UserFunctionList.count ||
        static_cast<size_t>(index) >= UserFunctionList.items.size())
        return;
    OptionsDialogApi* dialog = suFreeOptionsDialog();
    if (!dialog) return;
    // A reference into the dialog's own data: the same fields that are filled here hold the user's
    // input once the dialog has returned.
    OptionsPageData& page = dialog->data;
    {
        const UserFunctionRec& f = UserFunctionList.items[static_cast<size_t>(index)];
        page.ufNameText = f.name;
        page.ufRetCheck = static_cast<int16_t>(ParGetNum(f.props, "retval"));
        page.ufRetText = ParGet(f.props, "retdesc");
        const int32_t n = ParGetNum(f.props, "parn");
        for (int i = 0; i < kUserFunctionParams; ++i) {
            const auto at = static_cast<size_t>(i);
            // Rows from parn on are blanked even if the properties still hold names for them: with
            // parn 1, only row 0 shows a parameter.
            const bool used = i < n;
            page.ufParText[at] = used ? ParGet(f.props, "parname" + std::to_string(i)) : std::string();
            page.ufParDescText[at] = used ? ParGet(f.props, "pardesc" + std::to_string(i)) : std::string();
        }
    }
    suShowOptionsDialog(*dialog, kUserFunctionPage);
    if (dialog->data.cancelTag == "1") return;
    // Looked up again: the table may have changed while the page was open.
    if (index >= UserFunctionList.count || static_cast<size_t>(index) >= UserFunctionList.items.size()) return;
    UserFunctionRec& f = UserFunctionList.items[static_cast<size_t>(index)];
    f.name = page.ufNameText;
    ParSet(f.props, "retval", page.ufRetCheck != 0 ? "1" : "0");
    ParSet(f.props, "retdesc", page.ufRetText);
    // k counts the rows kept, i the rows read: names "a", "" and "b" are stored as parname0 "a"
    // and parname1 "b" with parn 2. Entries left over from a longer list are not removed, but parn
    // keeps them from being read.
    int k = 0;
    for (int i = 0; i < kUserFunctionParams; ++i) {
        const auto at = static_cast<size_t>(i);
        const std::string name = txtTrimBlanks(page.ufParText[at]);
        if (name.empty()) continue;
        ParSet(f.props, "parname" + std::to_string(k), codecLower(name));
        ParSet(f.props, "pardesc" + std::to_string(k), txtTrimBlanks(page.ufParDescText[at]));
        ++k;
    }
    ParSet(f.props, "parn", std::to_string(k));
}

std::string suPickAction(const std::string& currentKey, std::string& listCode) {
    const int32_t current = bbFindAction(currentKey);
    if (listCode.empty())
        listCode = current >= 0 ? ActionCatalog[static_cast<size_t>(current)].group : std::string("b");
    const std::string caption = txtGet(504, listCode.rfind('v', 0) == 0 ? 3 : 0);
    std::vector<std::string> texts, keys, icons;
    for (const ActionDef& def : ActionCatalog) {
        if (def.group != listCode || def.hidden != 0) continue;
        // The first five characters of a catalog name are left out of the list; the icon is chosen
        // from the full name, so the cut must not be made earlier.
        texts.push_back(def.name.size() > 5 ? def.name.substr(5) : std::string());
        keys.push_back(def.key);
        icons.push_back(bbCategoryIcon(def.name));
    }

    SelectFieldForm& window = suSelectFieldForm();
    const bool normal = isNormalState(window);
    // The size of a maximised or minimised window is no use for restoring a normal one, so fixed
    // values stand in for it.
    const int oldWidth = normal ? uiPxToTwips(window.width()) : kPickActionRestoreWidth;
    const int oldHeight = normal ? uiPxToTwips(window.height()) : kPickActionRestoreHeight;
    if (keys.size() > kPickActionManyItems) {
        makeNormal(window);
        int width = kPickActionWidth;
        const int32_t screen = uiScreenWidthTwips();
        // On a screen 9600 twips wide the window gets 8640 instead of 9000. A screen width of 0 or
        // less leaves the full width.
        if (screen > 0 && 0.9 * screen < width) width = static_cast<int>(0.9 * screen);
        window.resize(uiTwipsToPx(width), uiTwipsToPx(kPickActionHeight));
        centreOnScreen(window);
    }
    if (keys.size() == 1) {
        // Leaves the window's tags as a confirmed choice would, so that the reading below works
        // the same with and without a dialog. A "1" from an earlier cancel has to be cleared.
        window.CancelButt.Tag.clear();
        window.Tag = keys[0];
    } else {
        suSelectFromList(texts, keys, icons, static_cast<int32_t>(texts.size()), false, currentKey, caption, "",
                         kPickActionSortOption);
    }
    const std::string chosen = window.CancelButt.Tag != "1" ? window.Tag : currentKey;
    // The user may have maximised the window while it was open. The state is reset and its pending
    // events are handled before the old size is set, so that the resize applies to a normal
    // window.
    makeNormal(window);
    QCoreApplication::processEvents();
    window.resize(uiTwipsToPx(oldWidth), uiTwipsToPx(oldHeight));
    return chosen;
}
