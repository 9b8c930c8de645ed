// Commands on the records of the current folder, behind the main window's
// record-operation menu (mnuRecOp: 0 delete, 1 clone, 2 change form, 4 the
// record as the form's defaults, 5 equalize, 6 access rights, 7 restore)
// and its Sort entry: sorting the folder's records, setting one field of
// several records to the shown record's value, moving records to another
// form, cloning, restoring records from the Recycle Bin to the folders they
// came from and editing records' own access rights; and the titles of the
// menu's entries for the selection. They act on the selected rows of the
// last used record grid, or on RecordNow alone in the menu's onlyone mode
// (cmdLastRecordGrid, cmdOnlyOneMode of delcmds.h). Deleting is delcmds.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sort text last used and the id of the form it was made for; kept in
// memory only.
struct LastSortSpecRec {
    std::string text;
    int32_t formId = 0;
};
extern LastSortSpecRec LastSortSpec;

// The records a record command works on: RecordNow alone in onlyone mode;
// otherwise the last used grid's selected rows in selection order. Empty
// (and no message) when one of them gives the current user less than
// change access; empty after text 1801/0 when they are not all of the
// first one's form.
std::vector<int32_t> cmdRecordOpTargets();

// Sorts the current folder's records by text; an empty text opens the sort
// dialog on the folder's current sort (kFolderSortedBy: a heading click's or
// the dialog's) when it is of the shown form, else on the last sort text
// when that was made for the shown form (else on an empty text), and stops
// when it was cancelled. The text used
// becomes LastSortSpec. Nothing while the folder shows its content panel.
void cmdSortRecords(std::string text);

// Equalize: sets a field, picked from the shown record's form, of every
// target record but RecordNow to RecordNow's stored value after the user
// confirms text 1805/1 ("[*1]" the field's name, "[*2]" its shown value, a
// formula text field's formula); fields without a plain value are refused
// (text 1805/2). A field with a change script asks text 1807/0 whether the
// script runs for each changed record (Cancel stops). Each record is saved;
// the progress panel shows i / count x 100 for position i.
void cmdEqualizeField();

// Moves the target records (local databases only, no long operation
// running) from the shown form to a form the user picks (itself when the
// database has one form), their values carried through the field mapping
// the user confirms; records the user may not change (text 1851), records
// of other forms and, in onlyone mode, records other than RecordNow are
// skipped. A record keeps its id, folder and every other field.
void cmdChangeRecordsForm();

// Clones the main grid's selected records (RecordNow alone in onlyone mode
// when a row is selected) into the current folder; adCloneRecords' result,
// 0 with no selection.
int16_t cmdCloneSelectedRecords();

// Moves the main grid's selected records back to the folders they were
// moved from (field -27), in runs of consecutive records of one previous
// folder; a run whose folder no longer exists beeps. Always false.
bool cmdRestoreRecords();

// Edits the own access rights of the last used grid's selected records: all
// need full rights (text 2535/0 otherwise), the change must be allowed to
// begin, the access-rights page opens on the first record's rights and,
// when confirmed, every record gets the result and is saved. Always 0.
int16_t cmdEditRecordAccess();

// Titles the record-operation entries for RecordNow (forCurrent, or fewer
// than two rows of the last used grid selected: text 62/0, 63/0, 63/3 each
// followed by " " and its title) or for the selection (the same texts
// followed by " " and text 65/0); entry 5 shows only for a selection of two
// or more rows without forCurrent; entry 7 reads 63/6 and entry 4 63/2
// with " " and the name of RecordNow's form for "[*]" (nothing for a record
// of no known form). True when fewer than two rows are selected.
bool OnlyOneRecSelected(bool forCurrent);
