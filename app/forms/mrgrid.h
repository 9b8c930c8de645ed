// Multi-relational grid elements (element kind 9, the SomeMR2 array): a
// record grid of the records linked to the host's record through one
// relation. Filling the grid, the commands that change the relation (link
// existing records, unlink, add a new related record, delete related
// records, move links to another such element) and the states of the
// element popup for a grid.
//
// The element is found from the grid's control index in the form of the
// record (the form the host shows for a record it shows). The commands
// other than moving take an override flag: without it the element must be
// editable for the record (silently refused otherwise). A command that
// changed a link runs the element's change handling and shows the grid
// again when the host shows the record.
#pragma once

#include <cstdint>
#include <vector>

#include "persist/model.h"

class HostForm;

// True while elMRFillGrid fills any multi-relational grid: the row changes
// that filling causes fire no row-change script.
extern bool MRFilling;

// Fills grid controlIndex of host with the records linked to record through
// element elementIndex of the form at formIndex ("rel_rectype", "link_id"),
// in the order of "ts_sort". Without rows the bound lookup fields are
// cleared at once; with rows the first becomes current (its row change
// refreshes them).
void elMRFillGrid(HostForm& host, const RecordRec& record, int32_t formIndex, int controlIndex,
                  int16_t elementIndex);

// Lets the user choose records of "rel_rectype" in "rel_root" (the
// element's options as the chooser's input settings) and links them.
void elMRLinkRecords(int controlIndex, HostForm& host, RecordRec& record, bool override);
// Unlinks the records of the grid's selected rows (no question).
void elMRUnlinkRecords(int controlIndex, HostForm& host, RecordRec& record, bool override);
// Adds a new record of "rel_rectype" to folder "rel_root" quietly and links
// it; a "rel_root" that is the main folder or no folder: text 1456.
void elMRAddNewRecord(int controlIndex, HostForm& host, RecordRec& record, bool override);
// Deletes the records of the grid's selected rows through their folder's
// record-delete command (no question).
void elMRDeleteRecords(int controlIndex, HostForm& host, RecordRec& record, bool override);
// Moves the selected rows' links to the multi-relational element with id
// targetElementId of the same form; the same relation: text 1457. Always
// needs the edit right.
void elMRMoveRecords(int controlIndex, HostForm& host, RecordRec& record, int32_t targetElementId);

// The element ids of the other multi-relational elements of the form at formIndex
// that a grid of element elementIndex may move links to: kind 9, not the
// element itself, "ts_form_id" equal to sheetFormId; in element order.
std::vector<int32_t> elMRMoveTargets(int32_t formIndex, int16_t elementIndex, int32_t sheetFormId);

// The states of the element popup's relation items for grid controlIndex
// (link, unlink, delete, new related record, the move submenu and its
// items) by the element's edit right, the grid's current row and
// "onevent_use2" / "inputrec_blocknew".
void elMRMenuStates(int controlIndex, HostForm& host, RecordRec& record);
