// The access states of the folder and record commands (see cmdstates.h).
#include "mainwin/cmdstates.h"

#include <QAction>
#include <QMenu>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "dialogs/rights.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "records/folderops.h"
#include "records/recaccess.h"
#include "ui/uitext.h"
#include "views/foldercmds.h"

namespace {

// The reason of the record commands: the folder or the record is read only.
constexpr int16_t kReadOnlyRecordsText = 8486;
// "Only administrators can do this."
constexpr int16_t kAdminOnlyText = 2548;
// Line 2: the database is shared or connected.
constexpr int16_t kShareTexts = 1850;
// The database does not let users change their own passwords.
constexpr int16_t kOwnPasswordRefusedText = 8485;
// Line 1: the group may not import or export.
constexpr int16_t kGroupMayNotText = 9852;
// No database is open: open or create one first.
constexpr int16_t kNoDatabaseText = 8488;

// The operation right to import and export.
constexpr int32_t kRightImportExport = 1;

CmdState refusal(int16_t text, int16_t line) { return {false, txtGet(text, line)}; }

// The name is filled into the message, so the user reads which folder the refusal is about.
CmdState accessRefusal(int16_t text, int16_t line, const std::string& name) {
    return {false, glMsgArg(txtGet(text, line), name)};
}

// The Folder menu's entries this decides (mnuRootAct items).
constexpr int kRootActRename = 1, kRootActAccess = 2, kRootActProperties = 4, kRootActClone = 6;

}  // namespace

// Decides from the facts handed in and does not look at the current folder or user itself, so the
// caller must have filled the facts the command needs. Where several conditions fail, the first
// one tested gives the reason shown.
CmdState mwCommandState(AccessCmd cmd, const AccessFacts& f) {
    // Levels are compared by order, so a higher level includes the lower ones. A default CmdState
    // means allowed and carries no reason.
    const auto needs = [&](int have, int level, int16_t line, const std::string& name) {
        return have >= level ? CmdState{} : accessRefusal(kFolderCommandTexts, line, name);
    };
    // The commands over the database need one open.
    const bool overDatabase = cmd == AccessCmd::ChangeOwnPassword || cmd == AccessCmd::SecurityBackup ||
                              cmd == AccessCmd::ShareDatabase || cmd == AccessCmd::UpdateDatabase ||
                              cmd == AccessCmd::ImportDatabase;
    // This stands before the switch so that without a database the user is told to open one,
    // rather than being refused for a missing right or for sharing.
    if (overDatabase && !f.databaseOpen) return refusal(kNoDatabaseText, 0);
    switch (cmd) {
        case AccessCmd::AddFolderBeside:
        case AccessCmd::CloneFolder:
            // The recycle bin is tested before the rights, so even a user with full access cannot
            // clone the bin or a folder in it.
            if (cmd == AccessCmd::CloneFolder && (f.isBin || f.inBin)) return {false, cmdCloneRefusal(f.isBin, f.folderName)};
            // The new folder goes beside the current one, so the level on the parent decides, not
            // the level on the folder itself. The message names the parent, except for a clone
            // under an ordinary parent, where it names the folder to be cloned.
            if (f.parentIsMain) return needs(f.parent, kAccessChange, 1, f.parentName);
            return needs(f.parent, kAccessChange, cmd == AccessCmd::CloneFolder ? 5 : 0,
                         cmd == AccessCmd::CloneFolder ? f.folderName : f.parentName);
        case AccessCmd::AddSubfolder:
            return needs(f.folder, kAccessChange, 0, f.folderName);
        case AccessCmd::AddTopFolder:
            // The level given is the main folder's (as parent of the top level).
            return needs(f.parent, kAccessChange, 1, f.parentName);
        case AccessCmd::RenameFolder:
            return needs(f.folder, kAccessChange, 2, f.folderName);
        case AccessCmd::FolderAccess:
            return needs(f.folder, kAccessFull, 3, f.folderName);
        case AccessCmd::FolderProperties:
            return needs(f.folder, kAccessFull, 4, f.folderName);
        case AccessCmd::DeleteFolder:
            // Deleting needs the change level on the folder and on the recycle bin. The message
            // names the folder even when the bin is what fails.
            return f.folder >= kAccessChange && f.bin >= kAccessChange ? CmdState{}
                                                                        : accessRefusal(kFolderCommandTexts, 6, f.folderName);
        case AccessCmd::AddRecordHere:
            return f.folder >= kAccessChange ? CmdState{} : accessRefusal(kReadOnlyRecordsText, 0, f.folderName);
        case AccessCmd::SaveRecord:
        case AccessCmd::ChangeRecord:
            // Both levels must suffice: a record the user may change stays locked in a read-only
            // folder, and the other way round.
            return f.folder >= kAccessChange && f.record >= kAccessChange
                       ? CmdState{}
                       : accessRefusal(kReadOnlyRecordsText, 0, f.folderName);
        case AccessCmd::ChangeOwnPassword:
            // Full group access is enough by itself; the database's setting matters only to the
            // groups below it.
            return f.groupLevel >= kAccessFull || f.ownPasswordAllowed ? CmdState{}
                                                                       : refusal(kOwnPasswordRefusedText, 0);
        case AccessCmd::SecurityBackup:
            // Someone who is no administrator gets that reason even when the database is shared as
            // well.
            if (!f.admin) return refusal(kAdminOnlyText, 0);
            return f.netMode == 0 ? CmdState{} : refusal(kShareTexts, 2);
        case AccessCmd::ShareDatabase:
            // Sharing already, the entry stops it.
            if (f.netMode == 2) return refusal(kShareTexts, 2);
            // Mode 2 has been refused above for everybody. In mode 1 any user passes and so may
            // stop the sharing, while starting it from mode 0 takes an administrator.
            return f.admin || f.netMode == 1 ? CmdState{} : refusal(kAdminOnlyText, 0);
        case AccessCmd::UpdateDatabase:
            return f.admin ? CmdState{} : refusal(kAdminOnlyText, 0);
        case AccessCmd::ImportDatabase:
            // The group's right is tested first, so a user without it is not told about sharing,
            // which would not help them.
            if (!f.mayImport) return refusal(kGroupMayNotText, 1);
            return f.netMode == 0 ? CmdState{} : refusal(kShareTexts, 2);
    }
    // A command without a case of its own ends here as allowed, so a new command that needs a
    // check must get a case.
    return {};
}

// Fills only the facts about the user and the database; the folder and record fields are left as
// the caller has them.
void mwUserFactsNow(AccessFacts& f) {
    f.admin = neIsAdmin(false);
    f.netMode = neNetMode();
    // A signed-in user without a group gets level 0, unlike nobody signed in, who gets full
    // access.
    const GroupRec* group = neCurrentGroup();
    // Nobody signed in counts as full access, as for neIsAdmin.
    f.groupLevel = neCurrentUser() == nullptr ? kAccessFull : group ? group->access : 0;
    f.mayImport = suHasRight(kRightImportExport);
    // Only the value 1 allows it; another number counts as no.
    f.ownPasswordAllowed = ParGetNum(Head.props, "login_allow_change_password") == 1;
    f.databaseOpen = !NoDatabaseOpen;
}

// Collects what mwCommandState needs from the current folder, the current record and the open
// database. Where there is no folder, bin or record, the matching fields keep their starting
// values.
AccessFacts mwAccessFactsNow() {
    AccessFacts f;
    const auto level = [](int32_t id) { return adFolderAccessCached(id, -1, 0); };
    if (RootNow.id > 0) {
        f.folder = level(RootNow.id);
        f.folderName = RootNow.name;
        // A parent id that is not a folder's means the folder lies at the top level, so the main
        // folder stands in as its parent and its level is the one that counts.
        const int32_t parentId = neIsFolderId(RootNow.parentId) ? RootNow.parentId : kMainFolderId;
        f.parent = level(parentId);
        f.parentIsMain = parentId == kMainFolderId;
        if (neIsFolderId(parentId)) {
            FolderRec parent;
            // The parent is loaded only for its name, which the refusal messages show.
            neLoadFolderHeadRaw(parentId, parent);
            f.parentName = parent.name;
        }
    }
    if (neIsFolderId(Head.recycleBinId)) {
        f.bin = level(Head.recycleBinId);
        f.isBin = RootNow.id == Head.recycleBinId;
        // The bin itself is left out, so isBin and inBin are never both true. The id test keeps
        // the lookup from running without a current folder.
        f.inBin = RootNow.id > 0 && !f.isBin && adFolderInRecycleBin(RootNow.id);
    }
    // Nobody logged in (a database without users): every right.
    const bool someone = adUserExists(adResolvedUser(-1));
    // Without a current record, or with no user to resolve, the record level is not looked up and
    // f.record keeps its starting value.
    if (RecordNow.id > 0 && someone) f.record = adRecordAccessLevel(RecordNow, 0, -1, -1);
    mwUserFactsNow(f);
    return f;
}

CmdState mwCommandStateNow(AccessCmd cmd) {
    AccessFacts f = mwAccessFactsNow();
    // The tree's empty area adds beside the top-level folders.
    if (cmd == AccessCmd::AddTopFolder) {
        // The gathered facts describe the current folder's parent, which may lie deep in the tree.
        // A new top-level folder depends on the main folder instead, so its level replaces the
        // parent's.
        f.parent = adFolderAccessCached(kMainFolderId, -1, 0);
        f.parentIsMain = true;
    }
    return mwCommandState(cmd, f);
}

// Works the state out for this moment only. Nothing here keeps the item up to date, so it has to
// be called again when the folder, the record or the user changes.
void mwGreyByAccess(QAction& item, AccessCmd cmd) {
    const CmdState s = mwCommandStateNow(cmd);
    item.setEnabled(s.allowed);
    // An allowed item gets an empty tip, so that the reason of an earlier refusal does not linger.
    item.setToolTip(s.allowed ? QString() : uiToWidget(s.why));
    // A QMenu does not show its actions' tips unless told to, so each menu holding the item is
    // switched on; otherwise the reason would stay unseen.
    for (QObject* o : item.associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) menu->setToolTipsVisible(true);
}

// Asks again at the moment of running, as the greyed state may be out of date or the command may
// come by a way other than the menu. On false the user has already been told why, and the caller
// has only to stop.
bool mwMayRun(AccessCmd cmd) {
    const CmdState s = mwCommandStateNow(cmd);
    if (!s.allowed) suMsgBox(s.why, vbOKOnly | vbInformation);
    return s.allowed;
}

void mwGreyFolderCommands(MainForm& m) {
    mwGreyByAccess(m.mnuRootAct.Item(kRootActRename), AccessCmd::RenameFolder);
    mwGreyByAccess(m.mnuRootAct.Item(kRootActAccess), AccessCmd::FolderAccess);
    mwGreyByAccess(m.mnuRootAct.Item(kRootActProperties), AccessCmd::FolderProperties);
    mwGreyByAccess(m.mnuRootAct.Item(kRootActClone), AccessCmd::CloneFolder);
    // The three kinds of new folder are created in the same place, so they share one condition.
    for (int i = 0; i < 3; ++i) mwGreyByAccess(m.mnuAddFolder.Item(i), AccessCmd::AddFolderBeside);
    // Item 0 is not taken for granted in this menu, so it is asked for before it is used.
    if (m.mnuFolderAdd2.Exists(0)) mwGreyByAccess(m.mnuFolderAdd2.Item(0), AccessCmd::AddSubfolder);
}
