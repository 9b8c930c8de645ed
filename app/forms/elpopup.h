// The element popup and the element events that lead into it: preparing
// the popup for a link field ("butt"), a multi-relational grid ("mr") or a
// column of the main window's record grid ("sort"), showing it, and running
// the command its tag names; the element menu commands (adding a value to
// a combo's list, the relation commands, the column commands); Enter in a
// combo; the mouse and keys of image elements; the mouse, keys and row
// changes of multi-relational grids.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

class HostForm;

// Where the mouse was last released on any multi-relational grid (twips,
// grid coordinates); the double-click's hit test reads it.
extern int32_t MRLastMouseX;
extern int32_t MRLastMouseY;

// Prepares the element popup for kind "butt" or "text" (index: element
// index; "text" is a text field's menu, textmenu.h), "mr" (index: the
// grid's control index) or "sort" (index: the column key) and, unless prepareOnly, shows it over host at position ("" at the
// mouse) and runs the chosen command. Nothing when the record's form is
// not in the forms table.
void elPopupMenu(int32_t index, HostForm& host, RecordRec& record, const std::string& kind, bool prepareOnly,
                 const std::string& position);

// Runs element menu command 0 (add a value to a combo's list), 2 link, 3
// unlink, 10 delete, 100 new related record (param: the control index), 4
// and 5 sort, 7 filter, 8 and 9 clear filters, 11 totals (param: the
// column key). The relation commands ask the change right first (refusal
// told). Other numbers do nothing.
void elMenuCommand(const std::string& param, HostForm& host, RecordRec& record, int command);

// Enter (13) in a combo whose element has "canedit" 1 adds a value to its
// list (command 0); other keys do nothing.
void elComboKeyPress(HostForm& host, RecordRec& record, int controlIndex, int key);

// Image elements: a released right button fires event 2 and, unless a
// script took it, opens the image menu at the mouse; the left fires event
// 1. A double-click fires event 3 and, unless a script took it, acts as a
// right-button release at (100, 100). Enter opens the image menu under the
// element.
void elImageMouseUp(int controlIndex, HostForm& host, RecordRec& record, int button, int shift, double x,
                    double y);
void elImageDblClick(int controlIndex, HostForm& host, RecordRec& record);
void elImageKeyPress(int controlIndex, HostForm& host, RecordRec& record, int key);

// Multi-relational grids, by control index. Row change: the bound lookups
// show the new row, event 1 fires unless the grid is being filled, the
// rows in view are filled. Mouse release: the position is kept; the right
// button fires event 2 and, unless a script took it, opens the popup.
// Double-click: event 3, else on a data cell with a current row the row's
// record opens by onevent_use3 (0 current in the main window, 2 a record
// window on every listed record); elsewhere the popup opens. Enter: the
// double-click on a record row, else the popup. Insert and Delete: by
// onevent_use4 (1 the onevent4 script with key "ins"/"del"; 0 link and
// unlink; 2 new and delete).
void elMRGridRowChange(HostForm& host, RecordRec& record, int controlIndex);
void elMRGridMouse(HostForm& host, RecordRec& record, int controlIndex, int button, int shift, double x,
                   double y);
void elMRGridDblClick(HostForm& host, RecordRec& record, int controlIndex);
void elMRGridKeyPress(HostForm& host, RecordRec& record, int controlIndex, int key);
void elMRGridKeyDown(HostForm& host, RecordRec& record, int controlIndex, int keyCode, int shift);
