// The record menu of the main window: what it needs of the folder-view
// commands (replaceable, so the menu is tested and runs before those
// commands are registered).
#pragma once

#include <cstdint>
#include <functional>

class HostForm;
class MainForm;

// The texts of the record menu's Save item: line 0 its caption, line 1 the
// status line's word after a save.
inline constexpr int kRecordSaveTexts = 9731;
// The captions of the record menu's first items: line 0 Open, line 1 New
// record.
inline constexpr int16_t kRecordOpenNewTexts = 6440;

struct RecordMenuHooks {
    // Titles the record operations for the current record (forOneRec) or the
    // grid selection; true when two or more rows of the focused grid are
    // selected. Default: false.
    std::function<bool(bool forOneRec)> onlyOneRecSelected;
    // Loads the user operations of the current record's form into the
    // record menu. Default: item 0 hidden.
    std::function<void(HostForm& host)> setUserOpMenu;
    // True when the focused record grid is the main window's MainGrid.
    // Default: the record grid that had the focus last is MainGrid, or none
    // had it yet (mwLastGridIsMain).
    std::function<bool()> focusedGridIsMain;
};
RecordMenuHooks& recordMenuHooks();
void recordMenuHooksReset();
// Registers the folder views' frSetUserOpMenu (the main window's items,
// the current record) as setUserOpMenu and their record-operation titles
// (OnlyOneRecSelected) as onlyOneRecSelected. The program calls it at
// start-up.
void mwInstallFolderViewHooks();

// Saves the record the main window shows, as leaving it would, but keeps it
// shown: a new row being typed in the list is committed first, the form's
// pending edits are taken over, the confirm script and the field checks run
// (a refusal shows its own message and keeps the edits), then the record is
// written and the lists show its new values. The status line says so.
// True when saved or there was nothing to save; false when no record is
// shown or the save was refused.
bool mwSaveShownRecord();

// Adds a record of the shown record's form (with none shown, the form of
// the list's sheet) to the shown folder, as the Add menu does (the form's
// add script runs instead when it has one). Nothing in the Recycle Bin, in
// a folder that takes no new records ("root_block_add") or without the
// right to add. The new record's id; 0 when none was added here.
int32_t mwNewRecordHere(MainForm& m);

// Puts Open (mwOpenRecordNow, enabled while a record is shown) and New
// record (mwNewRecordHere, shown where a record may be added) at the head of
// the record menu, before Save. Each time the menu opens, the record
// operations are titled afresh (onlyOneRecSelected, for the current record
// while the tag is "onlyone"), so they name the record by its title now.
void mwAttachRecordOpenNew(MainForm& m);

// Connects the record menu's Save item (with its key, Ctrl+S, for the whole
// main window) and enables it only while a record is shown; first makes the
// Open and New record items (mwAttachRecordOpenNew).
void mwAttachRecordSave(MainForm& m);
