// The folder commands (see foldercmds.h).
#include "views/foldercmds.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/datepick.h"
#include "dialogs/dlgutil.h"
#include "dialogs/inputdlg.h"
#include "dialogs/launchers.h"
#include "persist/folders.h"
#include "records/folderops.h"
#include "records/onechange.h"
#include "records/recaccess.h"
#include "views/foldertree.h"
#include "views/panels.h"

namespace {

// Carries out the user's commands on the current folder, RootNow, and keeps the folder tree in
// step. The editing commands share one path: check change access, ask the user, alter RootNow in
// memory, then store it through saveRootNow, which also refreshes the node. Cloning hands its work
// to adNewFolder, and sorting reorders RootNow's subfolder ids and rebuilds their nodes. The last
// two functions write the tree's expanded nodes into a database head and open them again from
// Head. Prompts that repeat rely on LastDialogCancel, which must be read before another dialog
// opens.
constexpr const char* kDescriptionPrompt = "Enter description for the folder:";
constexpr const char* kCloneIcon = "<ico>root";

// The access gate of every editing command: change access on RootNow, the
// refusal told by the access check.
bool mayEditRootNow() { return adFolderAccessLevel(RootNow, -1, kAccessChange) >= kAccessChange; }

// Stores RootNow as one change. One the disk refused is told in one plain
// sentence and RootNow read back as the store holds it (false); either way
// its node shows what is stored.
bool saveRootNow() {
    // The change object has to exist before the save it reports on. Its outcome is asked for
    // before the node is refreshed, so after a refusal the node is drawn from the restored
    // RootNow.
    OneStoreChange change(StoreChangeKind::ChangeFolder);
    neSaveFolder(RootNow.id, RootNow, false);
    const bool stored = change.stored();
    cmdUpdateFolderNode(RootNow);
    return stored;
}

// A name's sort key: its number key when names are compared as numbers.
std::string subfolderKey(const std::string& name, bool asNumbers) {
    return codecLower(asNumbers ? glSortKey(name, 1) : name);
}

// Byte-wise order of two keys, each byte as a character code 0..255.
bool keyBefore(const std::string& a, const std::string& b) {
    // Where char is signed, byte 0xE4 would compare as -28 and sort before "a" (97); the casts
    // keep it at 228.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

}  // namespace

bool cmdRenameFolder(bool emptyAllowed) {
    if (!mayEditRootNow()) return false;
    const std::string prompt = txtGet(kRenameFolderText, 0);
    std::string name = suInputBox(prompt, RootNow.name);
    // Cancel is tested before the name, so a cancelled box is neither checked for emptiness nor
    // shown again.
    while (!emptyAllowed && LastDialogCancel != "1" && adRefuseEmptyFolderName(name))
        name = suInputBox(prompt, RootNow.name);
    RootNow.name = name;
    return saveRootNow();
}

bool cmdEditFolderDescription() {
    if (!mayEditRootNow()) return false;
    const std::string info = suInputBox(kDescriptionPrompt, ParGet(RootNow.props, "info"), false, {}, true);
    ParSet(RootNow.props, "info", info);
    return saveRootNow();
}

void cmdChangeFolderIcon() {
    if (!mayEditRootNow()) return;
    RootNow.icon = suPickIcon(RootNow.icon, false);
    saveRootNow();
}

void cmdChangeFolderColour() {
    if (!mayEditRootNow()) return;
    RootNow.backColour = suPickColor(RootNow.backColour);
    // Drawn before the save so that the chosen colour shows even when the folder has no node in
    // the tree, in which case cmdUpdateFolderNode draws nothing.
    frDrawInfoPanel();
    // Refused by the disk: the panel shows the stored colour again.
    if (!saveRootNow()) frDrawInfoPanel();
}

std::string cmdCloneRefusal(bool isBin, const std::string& name) {
    return glMsgArg(txtGet(kFolderCommandTexts, isBin ? kBinCloneLine : kInBinCloneLine), name);
}

std::string cmdCloneName(const std::string& name) {
    return glReplaceAll(txtGet(kCloneNameText, 0), "[*]", name);
}

// Returns 0 on every path, so the result does not tell whether a clone was made.
int16_t cmdCloneFolder() {
    // Tested ahead of the access check, so a folder in the bin gets its own message whatever the
    // user's rights.
    if (adFolderInRecycleBin(RootNow.id)) {
        suMsgBox(cmdCloneRefusal(RootNow.id == Head.recycleBinId, RootNow.name), vbOKOnly + vbInformation);
        return 0;
    }
    if (!mayEditRootNow()) return 0;
    std::string name = suInputBox(txtGet(3950, 0), cmdCloneName(RootNow.name));
    while (LastDialogCancel != "1" && adRefuseEmptyFolderName(name))
        name = suInputBox(txtGet(3950, 0), cmdCloneName(RootNow.name));
    if (LastDialogCancel == "1") return 0;
    // The clone gets RootNow's parent and so becomes its sibling; RootNow.id names the folder to
    // copy.
    adNewFolder(RootNow.parentId, -1, RootNow.id, name, 0, kCloneIcon);
    return 0;
}

bool cmdSortSubfolders(bool ascending) {
    if (!netLocalOnly(false)) return false;
    const int32_t n = std::min<int32_t>(RootNow.subfolderCount, static_cast<int32_t>(RootNow.subfolderIds.size()));
    if (n < 2) return false;
    std::vector<std::string> names;
    int32_t numeric = 0;
    for (int32_t i = 0; i < n; ++i) {
        FolderRec sub;
        neLoadFolder(RootNow.subfolderIds[static_cast<size_t>(i)], sub, false, false);
        names.push_back(sub.name);
        // A name whose value is 0 counts as text.
        if (ccVal(sub.name) != 0) ++numeric;
    }
    // Needs more than half, with n / 2 rounded down: 3 numeric names out of 4 or 5 are enough, 2
    // out of 4 are not.
    const bool asNumbers = numeric > n / 2;
    std::vector<std::string> keys;
    for (const std::string& name : names) keys.push_back(subfolderKey(name, asNumbers));

    // The number of passes is fixed on purpose of the comparison: ascending, two equal keys count
    // as out of order and swap on every pass, so a loop that ran until nothing moved would never
    // end. Ascending, "b" before "a" swaps; descending, "a" before "b" does.
    for (int32_t pass = 0; pass < n; ++pass)
        for (size_t j = 0; j + 1 < static_cast<size_t>(n); ++j)
            if (keyBefore(keys[j], keys[j + 1]) != ascending) {
                // Keys and ids move together, or later comparisons would use another folder's key.
                std::swap(keys[j], keys[j + 1]);
                std::swap(RootNow.subfolderIds[j], RootNow.subfolderIds[j + 1]);
            }

    // With such a node selected the ids are sorted but the tree nodes are left as they are.
    if (adTreeSelectedKey().starts_with("subr")) return true;
    // A copy, so the loops do not depend on RootNow's list while nodes go and come.
    const std::vector<int32_t> order(RootNow.subfolderIds.begin(), RootNow.subfolderIds.begin() + n);
    for (int32_t id : order) adTreeRemoveNode(id);
    for (int32_t id : order) lstAddRoot(id, 0);
    return true;
}

void cmdUpdateFolderNode(const FolderRec& folder) {
    if (adFolderTreeHasNode(adFolderNodeKey(folder.id)) == 0) return;
    adTreeSetFolderNode(folder.id, folder.name, folder.icon);
    if (folder.id == RootNow.id) frDrawInfoPanel();
    adAfterFolderChange(RootNow);
}

void cmdSaveExpandedFolders(DbHead& head) {
    if (head.expanded.size() < static_cast<size_t>(kExpandedFoldersMax)) head.expanded.resize(kExpandedSlots);
    int16_t count = 0;
    const int32_t nodes = adTreeNodeCount();
    // Nodes are numbered from 1 and taken in tree order; expanded ones beyond kExpandedFoldersMax
    // are not remembered.
    for (int32_t i = 1; i <= nodes && count < kExpandedFoldersMax; ++i) {
        if (!adTreeNodeExpanded(i)) continue;
        head.expanded[static_cast<size_t>(count)] = suKeyNumber(adTreeNodeKey(i));
        ++count;
    }
    // Older ids may remain past this count; restoring ignores them.
    head.expandedCount = count;
}

void cmdRestoreExpandedFolders() {
    // Bounded by both the limit and the list's real size, so a stored count that is too large or
    // negative cannot lead outside the list.
    const int32_t remembered =
        std::min<int32_t>(std::clamp<int32_t>(Head.expandedCount, 0, kExpandedFoldersMax),
                          static_cast<int32_t>(Head.expanded.size()));
    bool changed = true;
    // Nodes are counted anew on each pass, so those that appear once a parent opens are found on
    // the next. It ends when a pass opens nothing; the pass limit covers a node that does not stay
    // open.
    for (int pass = 0; changed && pass < kExpandedRestorePasses; ++pass) {
        changed = false;
        const int32_t nodes = adTreeNodeCount();
        for (int32_t i = 1; i <= nodes; ++i)
            for (int32_t k = 0; k < remembered; ++k) {
                if (adTreeNodeKey(i) != adFolderNodeKey(Head.expanded[static_cast<size_t>(k)]) ||
                    adTreeNodeExpanded(i))
                    continue;
                adTreeSetNodeExpanded(i, true);
                changed = true;
            }
    }
}
