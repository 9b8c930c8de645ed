// Commands that change the current folder (RootNow) in place: its name, its
// description (the "info" option), its icon and back colour, a clone of it
// beside it, and the order of its subfolders; the update of a folder's
// tree node after any change; and the expanded state of the folder tree
// kept in the database head from one opening to the next. The Folder menu,
// the folder strip's zones and actions call them; the network layer, the
// wizards, the properties dialog and the import call the node update.
//
// Every command that edits the folder first needs change access (level 2)
// on it; below that the access check tells the user (text 2530) and the
// command stops.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

// At most this many expanded folders are remembered, and this many passes
// restore them.
inline constexpr int16_t kExpandedFoldersMax = 32;
inline constexpr int kExpandedRestorePasses = 10;

// Asks for the folder's new name (text kRenameFolderText/0, the name
// offered; a cancel keeps the name) and stores the answer as it is; the
// node follows and the folder is saved with its notice to the network
// peers. An empty name (or blanks) is refused with adRefuseEmptyFolderName
// and asked for again, unless emptyAllowed (F2 on the tree keeps an empty
// name). False when the access check refused.
bool cmdRenameFolder(bool emptyAllowed = false);
inline constexpr int16_t kRenameFolderText = 6452;

// Edits the folder's description ("info") in the multi-line input box;
// then as the rename. False when the access check refused.
bool cmdEditFolderDescription();

// Picks the folder's icon (no "no icon" choice); the node follows and the
// folder is saved.
void cmdChangeFolderIcon();

// Picks the folder's back colour (a cancelled picker gives the colour
// back); the folder strip is drawn again and the folder saved.
void cmdChangeFolderColour();

// Asks for a name (text 3950/0, cmdCloneName of the folder's name offered;
// a cancel stops) and makes a folder of it beside the current one from it as template
// (colour, icon, table sheet and options; no subfolders or records), icon
// "<ico>root", which is then opened. The Recycle Bin and the folders in it
// are refused with cmdCloneRefusal. Always 0.
int16_t cmdCloneFolder();
// The reasons of the folder commands, one line each (the Folder menu's
// tooltips and refusals); the last two refuse a clone.
inline constexpr int16_t kFolderCommandTexts = 9781;
inline constexpr int16_t kBinCloneLine = 7, kInBinCloneLine = 8;
// Why the Recycle Bin (isBin) or the folder name inside it is not cloned.
std::string cmdCloneRefusal(bool isBin, const std::string& name);
// The name a copy of a folder named name is offered: text kCloneNameText/0
// with the name in its "[*]" ("Projects (copy)").
std::string cmdCloneName(const std::string& name);
inline constexpr int16_t kCloneNameText = 6451;

// Sorts RootNow's subfolders by name, ascending or descending (local
// databases only: text 1850/2). Names are compared lower-cased byte by
// byte; when more than half of them (more than Int(n / 2)) read as a
// non-zero number, by their number keys instead (a name that is no number
// counts as 0). n bubble passes; equal keys swap on every ascending pass.
// Unless the tree's selected node is a placeholder, the subfolders' nodes
// are made again in the new order. Only RootNow in memory changes; the
// order is stored with the folder's next save. True when the subfolders
// were sorted (false when refused or fewer than two).
bool cmdSortSubfolders(bool ascending);

// Brings folder's tree node up to date (text, image, selected image); when
// it is RootNow the folder strip is drawn again; then RootNow's view
// follows. Nothing when the folder has no node.
void cmdUpdateFolderNode(const FolderRec& folder);

// Writes the ids of the tree's expanded folder nodes, in tree order, into
// head's expanded-folder list (at most 32). Node errors are skipped.
void cmdSaveExpandedFolders(DbHead& head);

// Expands the nodes of the head's remembered folders, pass by pass (a
// nested folder's node appears when its parent opens), while a pass opened
// something, at most 10 passes.
void cmdRestoreExpandedFolders();
