// Which commands on the shown folder and record the current user's access
// allows, and why not: the one place that decides each such command's state,
// so that the menus grey what the user may not do (the reason as tooltip)
// and the commands, reached another way (a key, the tree), refuse with the
// same reason, naming the folder and the right it needs.
#pragma once

#include <cstdint>
#include <string>

class MainForm;
class QAction;

enum class AccessCmd {
    AddFolderBeside,   // Add > Add a folder: beside the shown folder
    AddSubfolder,      // the folder's own Add: inside the shown folder
    AddTopFolder,      // the tree's empty area: at the top level
    RenameFolder,
    FolderAccess,      // the folder's access rights
    FolderProperties,
    CloneFolder,       // a copy beside the shown folder
    DeleteFolder,      // moved into the Recycle Bin
    SaveRecord,
    ChangeRecord,      // attach files or links, delete, change the form
    AddRecordHere,     // a clone or a new record in the shown folder
};

// What the decision reads: the user's levels (0 none .. 3 full) on the
// shown folder, the folder that holds it, the Recycle Bin and the shown
// record, and the names the reasons give.
struct AccessFacts {
    int folder = 3, parent = 3, bin = 3, record = 3;
    bool parentIsMain = false;
    // The shown folder is the Recycle Bin, or lies inside it.
    bool isBin = false, inBin = false;
    std::string folderName, parentName;
};

struct CmdState {
    bool allowed = true;
    std::string why;  // empty when allowed
};

// The state of cmd for these facts; reads nothing else.
CmdState mwCommandState(AccessCmd cmd, const AccessFacts& facts);
// The facts of the current user, folder and record.
AccessFacts mwAccessFactsNow();
CmdState mwCommandStateNow(AccessCmd cmd);

// Enables item by the command's state, the reason as its tooltip, and lets
// the item's menus show tooltips.
void mwGreyByAccess(QAction& item, AccessCmd cmd);
// True when the command may run now; otherwise its reason is shown in a
// message box and false.
bool mwMayRun(AccessCmd cmd);

// The folder commands of the Folder menu (also the tree's folder menu), its
// Add submenu and the Add menu's folder item, greyed by the access now.
void mwGreyFolderCommands(MainForm& m);
