// The right-click menu of the text fields (one-line text, multi-line text
// and rich text) on the main window and the record window. It is the
// element popup (elmenus.h) with the text items shown: the edit commands
// (undo, redo, cut, copy, paste, delete, select all) as the text control
// offers them, then the field's own command where its kind has one (a
// formula field edits its formula on the main window, a date field opens
// the date picker, a password field copies the password: what a double
// click does), then "Check spelling" on a multi-line or rich-text field
// that is checked on leaving, while a spell check is registered.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

class HostForm;
class QWidget;

// Item numbers of mnuText, and so of elTextMenuCommand.
enum TextMenuItem : int {
    kTextUndo = 0,
    kTextRedo = 1,
    kTextCut = 3,
    kTextCopy = 4,
    kTextPaste = 5,
    kTextDelete = 6,
    kTextSelectAll = 8,
    kTextOwnCommand = 10,
    kTextCheckSpelling = 11,
};

// Captions, states and visibility of the text items for element
// elementIndex of the form at formIndex, shown by host.
void elTextMenuStates(HostForm& host, RecordRec& record, int32_t formIndex, int16_t elementIndex);
// Runs text item command on that element's control.
void elTextMenuCommand(HostForm& host, RecordRec& record, int32_t formIndex, int16_t elementIndex, int command);
// The right click on a text field: the menu at (x, y), twips on the
// control, and the chosen command run.
void elTextContextMenu(HostForm& host, RecordRec& record, QWidget* control, double x, double y);
