// Which commands the current user may run, and why not: the one place that
// decides each command's state by the user's access to the shown folder and
// record and by the group's rights over the database (the administrators'
// commands, importing, changing one's own password), so that the menus, the
// tree's and the list's menus grey what the user may not do (the reason as
// tooltip) and the commands, reached another way (a key, the tool bar, a
// menu item's click), refuse with the same reason in a plain sentence.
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
    // Commands over the database, by the group's rights.
    ChangeOwnPassword,  // File > Change my password...
    SecurityBackup,     // File > Security and backup...
    ShareDatabase,      // File > Share the database
    UpdateDatabase,     // File > Update...
    ImportDatabase,     // File > Import > From another database / an old one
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
    // The user's standing in the database: full access (an administrator, or
    // nobody signed in), the group's access level (3 full), the network mode
    // (0 local, 1 sharing it, 2 a client of another computer's), whether the
    // group may import and export (operation right 1), and whether the
    // database lets users below full access change their own passwords.
    bool admin = true;
    int groupLevel = 3;
    int netMode = 0;
    bool mayImport = true;
    bool ownPasswordAllowed = false;
    // The commands over the database need one open.
    bool databaseOpen = true;
};

struct CmdState {
    bool allowed = true;
    std::string why;  // empty when allowed
};

// The state of cmd for these facts; reads nothing else.
CmdState mwCommandState(AccessCmd cmd, const AccessFacts& facts);
// The facts of the current user, folder and record.
AccessFacts mwAccessFactsNow();
// The user's standing alone (the fields after folderName), now.
void mwUserFactsNow(AccessFacts& f);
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
