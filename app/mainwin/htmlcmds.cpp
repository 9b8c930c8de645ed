// The main window's HTML page commands (see htmlcmds.h).
#include "mainwin/htmlcmds.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "actions/variables.h"
#include "core/ccmath.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/varframe.h"
#include "core/vbnum.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "records/queries.h"
#include "views/rootopen.h"

namespace {

// The message of a page command naming no folder ("[*]" the name).
constexpr int kNoSuchFolderText = 8323;

// pars is shared by the panes of one poll: it is read and filled here, not reset.
void pollPane(HtmlView& pane, std::array<std::string, 3>& pars) {
    std::string command;
    if (std::optional<std::string> alt = pane.ElementAlt("txract")) command = codecLower(txtTrimBlanks(*alt));
    static constexpr const char* kParNames[3] = {"txrpar1", "txrpar2", "txrpar3"};
    for (size_t i = 0; i < pars.size(); ++i) {
        if (!pane.ElementPresent(kParNames[i])) continue;
        if (std::optional<std::string> alt = pane.ElementAlt(kParNames[i])) pars[i] = *alt;
    }
    // The parameters were read before this test, so a pane without a command still passes its own
    // on to the next pane.
    if (command.empty()) return;
    // A double click's second command, taken before the first may show
    // another page in the pane, is written once the first has run.
    const std::vector<HtmlChannelWrite> next = pane.TakeFollowUp();
    mwRunPageCommand(command, pars);
    // Each command runs once.
    pane.SetElementAlt("txract", "");
    // This must follow the clearing of txract, since it writes to the same channel; the other way
    // round the second command would be wiped before a poll saw it.
    pane.WriteCommand(next);
}

// The visible subfolders of a folder.
std::vector<FolderRec> subfoldersOf(int32_t id) {
    FolderRec folder;
    neLoadFolder(id, folder, false, false);
    std::vector<FolderRec> out;
    // The stored count is held between 0 and the length of the id list: a count of 5 with 3 ids
    // reads 3, and a negative one reads none.
    const int32_t n = std::min<int32_t>(std::max(folder.subfolderCount, 0),
                                        static_cast<int32_t>(folder.subfolderIds.size()));
    for (int32_t i = 0; i < n; ++i) {
        FolderRec sub;
        neLoadFolder(folder.subfolderIds[static_cast<size_t>(i)], sub, true, false);
        // Only positive ids get through, so callers can use 0 to mean that nothing matched.
        if (sub.hidden == 0 && sub.id > 0) out.push_back(std::move(sub));
    }
    return out;
}

bool sameName(const std::string& a, const std::string& b) {
    return codecLower(txtTrimBlanks(a)) == codecLower(txtTrimBlanks(b));
}

}  // namespace

int32_t mwPageFolderId(const std::string& reference) {
    const std::string text = txtTrimBlanks(reference);
    if (text.empty()) return 0;
    // Numbers are taken before names, so a folder whose name is a number cannot be reached by that
    // name. The id is returned without checking that such a folder exists.
    if (ccIsNumberText(text, false)) return ccValLng(text);
    std::vector<std::string> parts;
    size_t from = 0;
    // The loop runs one step past the last character, so the end of the text closes the last part
    // as a separator would. Empty parts are dropped: "Orders//Open/" gives "Orders" and "Open".
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '/' && text[i] != '\\') continue;
        if (i > from) parts.push_back(text.substr(from, i - from));
        from = i + 1;
    }
    // Text made of separators alone, such as "/", ends here.
    if (parts.empty()) return 0;
    // A path from the main folder down, one name a step.
    int32_t at = kMainFolderId;
    for (const std::string& part : parts) {
        // Among subfolders with the same name the first in the folder's order is taken; 0 left in
        // next means this step found none.
        int32_t next = 0;
        for (const FolderRec& sub : subfoldersOf(at))
            if (sameName(sub.name, part)) {
                next = sub.id;
                break;
            }
        at = next;
        if (at == 0) break;
    }
    // A path of two or more names that breaks off stays unfound. Only a single name goes on to the
    // wider search: "Open" may turn up further down, "Orders/Open" must match from the top.
    if (at != 0 || parts.size() > 1) return at;
    // One name: the first folder of that name, level by level.
    std::vector<int32_t> level{kMainFolderId};
    // The search keeps no list of folders already seen, so the limit of 64 levels is what ends it
    // if folders contain each other in a ring.
    for (int depth = 0; depth < 64 && !level.empty(); ++depth) {
        std::vector<int32_t> below;
        for (const int32_t id : level)
            for (const FolderRec& sub : subfoldersOf(id)) {
                // Returning at once lets a folder nearer the top win over one of the same name
                // deeper down.
                if (sameName(sub.name, parts.front())) return sub.id;
                below.push_back(sub.id);
            }
        level = std::move(below);
    }
    return 0;
}

void mwRunPageCommand(const std::string& command, const std::array<std::string, 3>& pars) {
    // The built-in words are tested first and return, so a user function called "run_query" or
    // "select_root" is not reached from a page.
    if (command == "run_query") {
        adRunQuery(ccValLng(pars[0]), RecordNow);
        return;
    }
    if (command == "select_root") {
        // A folder by its id, its path ("Orders/Open") or its name.
        const int32_t id = mwPageFolderId(pars[0]);
        // Leaving here keeps the folder now shown, as frSetRoot has not been called yet.
        if (id == 0) {
            suMsgBox(glMsgArg(txtGet(kNoSuchFolderText, 0), txtTrimBlanks(pars[0])), vbExclamation);
            return;
        }
        frSetRoot(id, 0, 0);
        return;
    }
    // Copied first: a function may change the table while it runs.
    const std::vector<UserFunctionRec> functions(
        UserFunctionList.items.begin(),
        UserFunctionList.items.begin() +
            std::min<size_t>(UserFunctionList.items.size(), static_cast<size_t>(std::max<int>(UserFunctionList.count, 0))));
    // The loop does not stop at a match, so functions sharing a name run one after another. A
    // negative count in the table leaves the copy empty.
    for (const UserFunctionRec& f : functions) {
        if (codecLower(txtTrimBlanks(f.name)) != command) continue;
        // The function's own settings name the variables: with parname0 set to "Customer" and a
        // first parameter of "12", its action line finds Customer holding 12.
        VarFrame vars;
        for (int i = 0; i < 3; ++i)
            bbSetVar(vars, ParGet(f.props, "parname" + std::to_string(i)), pars[static_cast<size_t>(i)]);
        bbRunActionLineWithVars(f.action, RecordNow, actionHooks().mainHost(), vars, 0, -1);
    }
}

void mwHtmlCommandTick() {
    // Nothing is read or cleared on this way out, so a command already in a page waits there for a
    // later tick.
    if (NoDatabaseOpen || ImportSourceOpen) return;
    MainForm& m = mwMainForm();
    // Made anew for each tick, so parameters never carry over from one poll to the next.
    std::array<std::string, 3> pars;
    // A command from RootWB has run to its end before TreeWB is read.
    pollPane(m.RootWB, pars);
    pollPane(m.TreeWB, pars);
}

// The lambda copies the pane pointer, because the loop variable is gone by the time a click comes.
void mwAttachHtmlPanes(MainForm& m) {
    for (HtmlView* pane : {&m.RootWB, &m.TreeWB})
        QObject::connect(pane, &HtmlView::PageContextMenu, &m, [pane] { pane->DoubleClickActiveLink(); });
}
