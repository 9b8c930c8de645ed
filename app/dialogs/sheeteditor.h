// The opener of the table-sheet editor window (sheets/tseditor.h) and the
// registration of the shared dialogs that window opens: colour and font
// pickers, the column list, colour rules, sort keys, the group-totals
// wizard, the picture picker and help.
#pragma once

#include <cstdint>
#include <string>

// True when the last suEditTableSheet ended without a confirmed edit
// (refused or cancelled); false after OK or a delete.
extern bool SheetEditCancelFlag;

// Opens the table-sheet editor modally on a copy of sheet. A user without
// full rights gets text 2548 and the sheet back at once (cancelled).
// showSort and showGroup add the sort tab (enabling the sort keys and the
// grouping controls); forPrint hides the screen-only options and clears
// the sheet's screen background keys; mayDelete enables the delete button;
// tab (1-based position among the tabs added; below 1 or past the last:
// the first) is the page shown first. Returns the edited sheet after OK,
// "delete" after the sheet was deleted, and sheet itself after Cancel or
// the close box; SheetEditCancelFlag tells which.
std::string suEditTableSheet(const std::string& sheet, bool showSort, bool showGroup, bool forPrint,
                             bool mayDelete, int16_t tab);

// Registers the shared dialogs in the editor's hooks (tsEditorHooks). The
// program calls it once at start-up.
void dlgInstallSheetEditor();
