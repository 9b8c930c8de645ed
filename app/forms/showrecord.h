// Showing a record: making a record the main window's current record (its
// leave and save first, the read and access checks, its form placed or its
// folder opened, the browse history, the selection script, the debug
// panel), showing a record in a host (page tabs, the first allowed page,
// element visibility, the page's values, the access state, the record
// menus), filling and locking a page once per showing, and the access text.
#pragma once

#include <cstdint>

#include "persist/model.h"

class HostForm;

// Model colours of the access text.
inline constexpr int32_t kAccessRed = 0x0000FF;
inline constexpr int32_t kAccessBlue = 0xFF0000;

// Makes record recordId the main window's current record. 0 for ids below
// 4 (nothing changes) and when leaving the current record is refused; -1
// otherwise, also after the "not readable" (text 555 line 1 and the id) or
// "no access" (text 258 line 0) messages, which open the shown folder
// again, and when a record of another folder opens that folder instead
// (showHere 0). The same id is neither left, reloaded nor added to the
// history, but grid, menus and values are refreshed and the selection
// script runs again. keepGridRow -1: the caller has put the grid on the
// record; noShow -1: the form area is not filled; showHere -1: show the
// record in the shown folder view wherever it lies.
int16_t frSetRecord(int32_t& recordId, int16_t keepGridRow, int16_t noShow, int16_t showHere);

// Adds id to the browse history (RecordHistory): nothing when it is the id
// at the current position; at position 63 the ids shift down one place
// (the oldest dropped) and id takes 63; otherwise id goes after the
// current position, which moves there, and the forward entries are
// dropped.
void frAddToHistory(int32_t id);

// Shows record in host: unless host is the list-only main window, the page
// flags are emptied, the page tabs drawn, a page its rule forbids left for
// the first allowed one (none allowed: FormFormPart becomes the page count
// and only every-page elements show), visibility applied, the page filled
// and the access state shown. The main window also gets its links strip
// and record counter.
void frShowRecordInHost(HostForm& host, RecordRec& record);

// Fills the values of page's elements (and those on every page) in one
// calculation session, unless the page is flagged filled; flags it. Nothing
// in the designer.
void frFillSheetValues(HostForm& host, RecordRec& record, int16_t page);

// Locks page's elements (and those on every page) for the access level,
// unless the page is flagged locked: below level 2 everything but buttons
// is locked, else what the element's edit right refuses. level -1 is
// worked out and written back. Flags the page and notes the level ("al").
// Nothing in the designer.
void frApplySheetEditState(HostForm& host, RecordRec& record, int16_t page, int16_t& level);

// Shows the record's access state on host: the page tabs redrawn; level 0
// moves the main grid off the record (main window) or closes any other
// host; the access text (text 92) and its colour on the main window's
// RecInfoLab for RecordNow; the locks applied again when the level differs
// from the one they were applied for.
void frShowRecAccess(RecordRec& record, HostForm& host);

// When another user of the shared database holds the record's lock: a
// beep, and the status line names that user (text 7750); true then. A
// record that is read-only for any other reason gives false.
bool frTellRecordHeld(const RecordRec& record);
