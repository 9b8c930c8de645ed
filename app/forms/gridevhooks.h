// The form runtime's registrations for the record grids' events: making a
// record current, the confirm, check and add scripts on the main window,
// the user's rights, the record menu's titles and the main window's
// current record.
#pragma once

// Fills gridEventHooks() (setRecord frSetRecord; onConfirm, validateRecord
// frOnConfirm and frValidateRecord with the main window as host; onAdd
// frOnAdd; hasRight suHasRight; onlyOneRecSelected the form hooks'
// onlyOneRecSelected with 0) and
// sheetHooks().currentRecord (RecordNow); canEditElement frCanEditEl with
// the record checked first. The element command, deleting
// records, busy and beep keep their defaults; listOnly is the folder
// views' (frInstallFolderViews). The program calls it once at
// start-up.
void frInstallGridEventHooks();
