// The calendar view of a folder (content type 3): the records of a record
// set shown as events of the main window's calendar (xCal of the main
// surface), one event per record, the record id as the event id.
//
// Folder keys read: xcal_recs (the record set), xcal_form (only records of
// this form), xcal_date1, xcal_time1, xcal_date2, xcal_time2 (element ids
// of the start and end fields; an absent end field is the start's),
// xcal_subject (absent: the record title), xcal_body and xcal_body2
// (bracket-expression templates), xcal_hideviewswitch, xcal_timescale,
// xcal_defview, and the colour rules of column 1 ("cr_1_...").
#pragma once

#include <QDateTime>

#include <cstdint>
#include <string>

#include "core/varframe.h"
#include "persist/model.h"

struct CalendarEvent;

// The calendar folder last opened: the form's position in FormsTable (-1:
// no such form), the element indexes of its fields in that form (-1:
// absent) and the two body templates.
struct CalendarMapRec {
    int32_t formIndex = -1;
    int16_t startDate = -1, endDate = -1, startTime = -1, endTime = -1, subject = -1;
    std::string body, body2;
};
// Set by frSetRootCalendar, kept until the next calendar folder opens.
extern CalendarMapRec CalendarMap;
// The colours already added to the calendar as labels (key: the colour in
// decimal, value "1"). Kept for the whole run, never cleared.
extern std::string CalendarLabels;
// -1 while frSetCalendarEvent runs: the calendar's change handler ignores
// the changes the program makes.
extern int16_t EventFillFlag;
// The main window's flag: true once the calendar's default view was
// applied. Closing or opening a database and the properties dialog clear
// it; while it is set, opening a calendar folder keeps the user's view.
extern bool xCalDefViewSet;

// Text of the message shown when a start date is not a date ("[*]": the
// start date element's name).
inline constexpr int16_t kCalNoDateText = 3080;

// The date plus the time of day. An empty date counts as "1960-01-01"; an
// empty time, or one glIsTimeText refuses, as "00:00:00". A date text that
// is no date gives an invalid value.
QDateTime frDateTimeValue(const std::string& dateText, const std::string& timeText);

// Rebuilds the calendar of RootNow with vars: removes every event, shows or
// hides the view switch, fills CalendarMap, applies the time scale and
// (once per clearing of xCalDefViewSet) the default view (xcal_defview 0
// day, 1 full week, 2 month, 3 week, 4 work week; other values keep the
// view), then adds one event per record of the set, in set order: records
// that cannot be loaded, have another form or an empty start value are
// skipped; a start value that is no date shows text 3080 (exclamation) and
// stops the filling. Ends by populating; an empty calendar is redrawn. A
// surface without a calendar does nothing.
void frSetRootCalendar(const VarFrame& vars);

// Fills event from record after CalendarMap: all-day without a start time
// field, start and end (an end date that is empty or no date is the start
// date; an absent time is midnight), subject, the two bodies expanded for
// the record, and the label of the colour rules' first colour (label 0
// when no rule applies; each new colour added once to the calendar's
// labels). With checkMember, a record no longer in the set has its event
// deleted from the calendar instead; with commit, the filled event is
// handed to the calendar's store (ChangeEvent). EventFillFlag is raised
// while it runs and lowered on every exit. False when the record is not in
// the set or its start is no date (the event then unchanged).
bool frSetCalendarEvent(const RecordRec& record, CalendarEvent& event, const VarFrame& vars, bool commit,
                        bool checkMember);
