// The user, group, folder and record choosers.
#include "dialogs/choosers.h"

#include <vector>

#include "core/idlist.h"
#include "core/partext.h"
#include "core/recorder.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/listdlg.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"

// Lets the user choose users, groups, folders and records through two shared windows. Users and
// groups become parallel key, text and icon arrays for the list dialog, whose form keeps the
// chosen keys in its Tag. Folders and records go as a RootChooserRequest to the root chooser
// registered in dialogTargets(). After a folder or record choice SelectRootCancelTag is "1" when
// it was cancelled, and callers must read it before another chooser overwrites it. Record choosers
// can nest, each with its own context slot.
std::string SelectRootCancelTag;
// Keeps its value between calls: suSelectFolderOrVariable replaces it, while the other folder and
// record requests pass it along as it stands.
std::string VarFolderText;
// One slot for each open record chooser. The request carries only the slot number, so the record
// must stay here while the window is open.
std::array<RecordRec, kChooserLevels> ChooserContexts;
// Counts the open record choosers and so names the next free slot: the first takes slot 0, one
// opened from within it slot 1.
int32_t ChooserDepth = 0;

namespace {

constexpr int32_t kMainFolder = 3;
constexpr int32_t kFolderChooserWidth = 5000;
constexpr int32_t kRecordChooserWidth = 7620;

// Turns the list dialog's answer into an id list: the lines ffff4 and ffff9 become "4 9". Empty
// lines are skipped, so a closing line break adds no stray space.
std::string withoutKeys(const std::string& answer) {
    std::string out;
    for (const std::string& line : txtSplit(answer, "\r\n")) {
        if (line.empty()) continue;
        if (!out.empty()) out += ' ';
        out += line.rfind("ffff", 0) == 0 ? line.substr(4) : line;
    }
    return out;
}

int32_t number(const std::string& text) { return static_cast<int32_t>(ccVal(text)); }

}  // namespace

int32_t suPickUser(int32_t currentId) {
    std::vector<std::string> keys, texts, icons;
    // The count and the vector's size may differ; the smaller one bounds the loop, so a count of 5
    // with 3 items lists 3.
    const int32_t n = std::min<int32_t>(UserList.count, static_cast<int32_t>(UserList.items.size()));
    // Has to come before the loop, which writes the three arrays by index up to n.
    suPrepareChoiceArrays(keys, texts, icons, n, false);
    for (int32_t i = 0; i < n; ++i) {
        const UserRec& u = UserList.items[static_cast<size_t>(i)];
        keys[static_cast<size_t>(i)] = "ffff" + std::to_string(u.id);
        texts[static_cast<size_t>(i)] = u.login;
        icons[static_cast<size_t>(i)] = "fmuser";
    }
    suSelectFromList(texts, keys, icons, n, false, "ffff" + std::to_string(currentId), txtGet(2515, 0), "");
    // The choice is read from the shared form's Tag, so no other list dialog may run in between.
    return suKeyNumber(suSelectFieldForm().Tag);
}

std::string suPickGroups(const std::string& ids) {
    std::vector<std::string> keys, texts, icons;
    const int32_t n = std::min<int32_t>(GroupList.count, static_cast<int32_t>(GroupList.items.size()));
    suPrepareChoiceArrays(keys, texts, icons, n, false);
    for (int32_t i = 0; i < n; ++i) {
        const GroupRec& g = GroupList.items[static_cast<size_t>(i)];
        keys[static_cast<size_t>(i)] = "ffff" + std::to_string(g.id);
        // The digit after the mark is the starting tick, 1 for a group already in ids and 0
        // otherwise. That is why no current key is passed below.
        texts[static_cast<size_t>(i)] = kCheckItemMark + (bbIdListHas(ids, g.id) ? "1" : "0") + g.name;
        icons[static_cast<size_t>(i)] = "fmgroup";
    }
    suSelectFromList(texts, keys, icons, n, false, "", txtGet(2515, 1), "");
    SelectFieldForm& form = suSelectFieldForm();
    // A cancel keeps the old list, whereas a confirmed empty Tag gives an empty one.
    if (form.CancelButt.Tag == "1") return ids;
    return withoutKeys(form.Tag);
}

int32_t suSelectFolder(int32_t currentId, const std::string& caption, bool allowMain,
                       bool onlyRecordFolders, const std::string& inputSettings) {
    for (;;) {
        // During a replay the recorded answer stands in for the window. The words canc and sele
        // are four characters long like the ffff prefix, so suKeyNumber reads sele17 as 17.
        if (ieUpdateReplay("root")) {
            const bool cancelled = ReplayAnswer.rfind("canc", 0) == 0;
            SelectRootCancelTag = cancelled ? "1" : "";
            // Callers that test the list form's cancel tag instead of SelectRootCancelTag get the
            // same answer.
            suSelectFieldForm().CancelButt.Tag = SelectRootCancelTag;
            return suKeyNumber(ReplayAnswer);
        }
        RootChooserRequest request;
        request.onlyRecordFolder = onlyRecordFolders;
        request.widthTwips = kFolderChooserWidth;
        request.caption = caption.empty() ? txtGet(1070, 0) : caption;
        request.defRootId = currentId;
        request.inputSettings = inputSettings;
        request.varFolderText = VarFolderText;
        const RootChooserAnswer answer = dialogTargets().rootChooser(request);
        const int32_t result = number(answer.rootTag);
        // The main folder is refused with a message and the chooser opens again from currentId;
        // the refused answer is neither recorded nor put in the cancel tag.
        if (result == kMainFolder && !allowMain) {
            suMsgBox(txtGet(552, 0), vbExclamation);
            continue;
        }
        SelectRootCancelTag = answer.cancelTag;
        ieUpdateRecord("root", answer.caption, (answer.cancelTag == "1" ? "canc" : "sele") + answer.rootTag);
        // A cancelled choice still returns the number in rootTag, so the result alone does not
        // tell a cancel.
        return result;
    }
}

std::string suSelectFolderOrVariable(const std::string& current) {
    RootChooserRequest request;
    request.widthTwips = kFolderChooserWidth;
    request.caption = txtGet(1070, 0);
    VarFolderText = current;
    request.varFolderText = VarFolderText;
    // Set only for this chooser, whose answer may be a variable's text instead of a folder.
    ParSet(request.inputSettings, "allow_var", "1");
    request.defRootId = number(current);
    const RootChooserAnswer answer = dialogTargets().rootChooser(request);
    VarFolderText = answer.varFolderText;
    const int32_t folder = number(answer.rootTag);
    // VarFolderText must already hold the answer here: it is the result whenever rootTag is no
    // folder id.
    std::string result = neIsFolderId(folder) ? std::to_string(folder) : VarFolderText;
    SelectRootCancelTag = answer.cancelTag;
    if (SelectRootCancelTag == "1") result = current;
    return result;
}

std::string suInputRecords(const RecordRec& record, int32_t formFilterId, const std::string& captionText,
                           int32_t defaultFolderId, bool showNew, const std::string& inputSettings,
                           const std::string& recordsText) {
    const bool multi = ParGetNum(inputSettings, "inputrec_one_only") != 1;
    const std::string answer = suSelectRecords(0, record, formFilterId, captionText, defaultFolderId, multi,
                                               showNew, inputSettings, recordsText);
    // A single choice reports no record as "0"; mapping it to empty text gives both modes the same
    // empty answer.
    return answer == "0" ? std::string() : answer;
}

std::string suSelectRecords(int32_t defaultRecordId, const RecordRec& record, int32_t formFilterId,
                            const std::string& captionText, int32_t defaultFolderId, bool multi,
                            bool showNew, const std::string& inputSettings, const std::string& recordsText) {
    if (ChooserDepth < 0 || ChooserDepth >= kChooserLevels) {
        // Only 17 levels of nested choosers have a context.
        suMsgBox(txtGet(1070, 3), vbExclamation);
        // Reported like a cancel, with the empty answer of the mode asked for. ChooserDepth is
        // untouched, since no slot was taken.
        SelectRootCancelTag = "1";
        return multi ? std::string() : "0";
    }
    RootChooserRequest request;
    ChooserContexts[static_cast<size_t>(ChooserDepth)] = record;
    // Taken before the increment, so it names the slot just filled. Each increment needs the
    // decrement at the end, or a level stays occupied.
    request.contextLevel = ChooserDepth;
    ++ChooserDepth;
    if (formFilterId == -1) {
        request.commentsTag = txtGet(1070, 1);
    } else {
        // An unknown form leaves the name in the message empty instead of indexing FormsTable.
        const int32_t index = frFormIndex(formFilterId);
        request.commentsTag =
            glMsgArg(txtGet(1070, 2), index > 0 ? FormsTable[static_cast<size_t>(index)].name : std::string());
    }
    int32_t folder = defaultFolderId;
    // A readable default record overrides defaultFolderId: the chooser starts in the folder that
    // holds it.
    if (neIsRecordReadable(defaultRecordId)) {
        RecordRec shown;
        neLoadAdRec(defaultRecordId, shown, false, false);
        folder = adRecordFolderId(shown);
    }
    request.widthTwips = kRecordChooserWidth;
    request.defRootId = folder;
    request.defRecId = defaultRecordId;
    request.isRecordInput = true;
    request.multi = multi;
    request.formFilterId = formFilterId;
    request.showNewRecord = showNew;
    request.inputSettings = inputSettings;
    request.recordsText = recordsText;
    request.varFolderText = VarFolderText;
    const RootChooserAnswer answer = dialogTargets().rootChooser(request);
    // Several records pass through as the chooser's text; a single one is reduced to a decimal
    // number, which suInputRecords relies on when it tests for "0".
    const std::string result = multi ? answer.selectedRecord : std::to_string(number(answer.selectedRecord));
    SelectRootCancelTag = answer.cancelTag;
    --ChooserDepth;
    return result;
}
