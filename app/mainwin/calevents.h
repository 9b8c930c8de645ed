// What the user does in the main window's calendar (xCal), turned into
// record changes. The calendar folder view fills the calendar with one event
// per record (the event id is the record id); these handlers move the
// record's date and time fields with a drag, run the folder's action or open
// the record on a double or right click, and make a new record from the
// selected time on a click into an empty part.
//
// Folder keys of RootNow read: xcal_dragmove and xcal_dragresize (non-zero:
// moving and resizing by dragging allowed), xcal_actdrag 1 with the action
// line xcal_actdrag_s (after a drag), xcal_actdouble and xcal_actright (1:
// run the action line of the key + "_s", 2: open the record window),
// xcal_create 1 with the folder xcal_create_root (new records).
#pragma once

#include <string>

struct CalendarEvent;
class MainForm;

// Whether the calendar may start an edit of kind (2 move, 3 resize the
// start, 4 resize the end): sets cancel to refuse. A move needs
// xcal_dragmove, a resize xcal_dragresize and an event with an end of its
// own (a separate end date or end time element); every other kind is
// refused.
void xcalOnEditRequest(int kind, bool& cancel);

// An event was moved or resized. Nothing while the calendar is being filled
// (EventFillFlag). Without change rights on the record the event is refilled
// from the record and nothing else happens. Otherwise the record's date
// fields (in the month view only they: an end exactly at midnight writes the
// day before when the form has an end-time element) and then its time fields
// take the event's start and end, the xcal_actdrag action runs when asked,
// the record is saved and its event refilled (leaving the calendar when
// xcal_actdrag is 1 and the record no longer belongs to the calendar).
void xcalOnEventDropped(const CalendarEvent& event);

// A double click (any button) or a mouse button released (button 2 only)
// at x, y (twips in the calendar): over an event its action runs
// (xcalRunEventAction with "double" or "right"), over an empty part a new
// record is made (xcalCreateRecord).
void xcalOnDoubleClick(int x, int y);
void xcalOnMouseButton(int button, int shift, int x, int y);

// The folder key "xcal_act" + kind: 1 loads the event's record, runs the
// action line of "xcal_act" + kind + "_s" on it with the main window as
// host, saves it and refills the event; 2 opens the record modally in the
// record window, then reloads it and refills the event (checking that it
// still belongs to the calendar); other values do nothing.
// The highlight follows the event to where the change left it.
void xcalRunEventAction(const CalendarEvent& event, const std::string& kind);

// Opens the event's record modally in the record window, then reloads it
// and refills the event (checking that it still belongs to the calendar);
// the highlight follows the event.
void xcalOpenEventRecord(const CalendarEvent& event);

// Whether the main window shows a calendar folder now.
bool xcalShown();
// Return or the menu key in the calendar: on its current entry the
// double-click or right-click action (xcalRunEventAction), else a new
// record from the selected slot (xcalCreateRecord), as the mouse does.
void xcalOnKeyActivated(bool context);

// With xcal_create 1: a record of the calendar's form in the folder
// xcal_create_root, its end date, start date, end time and start time
// fields (where the form has them, in that order) set from the calendar's
// selection, and a new event for it when it was made. A selection of whole
// days ends on its last day.
void xcalCreateRecord();

// Connects the calendar's edit request, changed-event, double-click,
// mouse-up and key signals of the main window to the handlers above. Called once
// when the window's panes are attached.
void mwWireCalendarEvents(MainForm& m);
