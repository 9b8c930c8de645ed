// The main window's calendar handlers.
#include "mainwin/calevents.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>

#include <vector>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "core/datetext.h"
#include "core/partext.h"
#include "core/txtutil.h"
#include "dialogs/recwindows.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_special.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "ui/calendar.h"
#include "ui/geometry.h"
#include "views/rootcalendar.h"

namespace {

constexpr int32_t kChangeLevel = 2;   // access level needed to change a record

// The element id of a calendar field (an index into the calendar form's
// elements), -1 when the form has no such field.
int32_t calFieldId(int16_t index) {
    // Form index 0 counts as no form, so entry 0 of FormsTable is not used here.
    if (index < 0 || CalendarMap.formIndex < 1 || static_cast<size_t>(CalendarMap.formIndex) >= FormsTable.size())
        return -1;
    const FormRec& form = FormsTable[static_cast<size_t>(CalendarMap.formIndex)];
    if (static_cast<size_t>(index) >= form.elements.size()) return -1;
    return form.elements[static_cast<size_t>(index)].id;
}

std::string dateOf(const QDateTime& t) {
    const QDate d = t.date();
    return ieDateText(d.year(), d.month(), d.day());
}
// Seconds are dropped: an event at 14:35:20 is written as 14:35:00.
std::string timeOf(const QDateTime& t) {
    const QTime tm = t.time();
    return ieTimeText(tm.hour(), tm.minute(), 0);
}

// A field the form lacks is skipped silently. Only the record in memory changes; the caller has to
// save it.
void writeField(RecordRec& record, int16_t index, const std::string& value) {
    const int32_t id = calFieldId(index);
    if (id > 0) adSetData(record, id, value);
}

RecordRec loadRecord(int32_t id) {
    RecordRec record;
    neLoadAdRec(id, record, false, false);
    return record;
}

// The hook may still be empty before mwInstallActionHosts has run; the action then gets a null
// host.
ActionHost* mainActionHost() {
    const auto& host = actionHooks().mainHost;
    return host ? host() : nullptr;
}

// Refills the stored event of record from the record.
void refill(const RecordRec& record, const CalendarEvent& event, bool checkMember) {
    // The event arrives const, so a copy that still carries its id and handle is handed over for
    // filling.
    CalendarEvent copy = event;
    const VarFrame vars;
    frSetCalendarEvent(record, copy, vars, true, checkMember);
}

// Remembers where the last button went down on the calendar: the double
// click carries no position of its own.
class CalendarPointer final : public QObject {
public:
    using QObject::QObject;
    // In widget pixels; mwWireCalendarEvents converts to twips before the hit test.
    QPoint last;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        // Qt sends the second press of a double click as its own event type, so both types are
        // noted. The event is then passed on, because the calendar must still handle it.
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick)
            last = static_cast<QMouseEvent*>(event)->position().toPoint();
        return QObject::eventFilter(watched, event);
    }
};

// The calendar's highlight on the event where its record now puts it (a
// record that left the calendar leaves nothing to follow).
void followEvent(const CalendarEvent& event) { mwMainForm().xCal.SelectEvent(event.Handle); }

// Over an event: its action; over an empty part: a new record.
void clickAt(int x, int y, const std::string& kind) {
    CalendarControl& cal = mwMainForm().xCal;
    const CalendarHit hit = cal.HitTest(x, y);
    if (hit.kind == CalendarHit::Kind::Event) {
        if (auto event = cal.DataProvider().EventByHandle(hit.Handle)) xcalRunEventAction(*event, kind);
        return;
    }
    // A hit that is neither an event nor a slot does nothing.
    if (hit.kind == CalendarHit::Kind::Slot) xcalCreateRecord();
}

}  // namespace

void xcalOnEditRequest(int kind, bool& cancel) {
    const std::string& keys = RootNow.props;
    if (kind == kCalEditMove) {
        cancel = ParGetNum(keys, "xcal_dragmove") == 0;
        return;
    }
    if (kind == kCalEditResizeStart || kind == kCalEditResizeEnd) {
        // Equal indexes mean that start and end share one element, or that both are missing. With
        // dates 2 and 2 and times 3 and 3 there is no end to drag; with times 3 and 4 there is.
        const bool noEnd = CalendarMap.startDate == CalendarMap.endDate && CalendarMap.startTime == CalendarMap.endTime;
        cancel = ParGetNum(keys, "xcal_dragresize") == 0 || noEnd;
        return;
    }
    cancel = true;
}

void xcalOnEventDropped(const CalendarEvent& event) {
    // A change made while filling comes from the records themselves and must not be written back
    // to them.
    if (EventFillFlag != 0) return;
    RecordRec record = loadRecord(event.Id);
    if (adRecordAccessById(event.Id, 0, CurrentUserIndex) < kChangeLevel) {
        refill(record, event, false);   // the calendar takes the change back
        return;
    }
    // The month view moves whole days, so the time fields keep what the record holds.
    if (mwMainForm().xCal.ViewType() == kCalMonthView) {
        if (CalendarMap.startDate >= 0) writeField(record, CalendarMap.startDate, dateOf(event.Start));
        if (CalendarMap.endDate >= 0) {
            QDateTime end = event.End;
            // An end of 11 May 00:00 is written as 10 May when the form has an end-time element,
            // and as 11 May when it has none.
            if (end.time() == QTime(0, 0) && calFieldId(CalendarMap.endTime) > 0) end = end.addDays(-1);
            writeField(record, CalendarMap.endDate, dateOf(end));
        }
    } else {
        // In this order, so that when two are one element the later wins.
        writeField(record, CalendarMap.startDate, dateOf(event.Start));
        // If start and end date are one element and the event runs from 3 to 4 May, the element
        // ends up holding 4 May.
        writeField(record, CalendarMap.endDate, dateOf(event.End));
        writeField(record, CalendarMap.startTime, timeOf(event.Start));
        writeField(record, CalendarMap.endTime, timeOf(event.End));
    }
    const bool actDrag = ParGetNum(RootNow.props, "xcal_actdrag") == 1;
    if (actDrag) {
        VarFrame vars;
        // The action runs on the record in memory before the save, so what it changes there is
        // stored together with the new dates.
        bbRunActionLineWithVars(ParGet(RootNow.props, "xcal_actdrag_s"), record, mainActionHost(), vars, 0, 0);
    }
    neSaveRecord(record, false, false);
    // Only the action can have changed more than dates and times, so membership is checked only
    // when it was asked for.
    refill(record, event, actDrag);
}

void xcalOnDoubleClick(int x, int y) { clickAt(x, y, "double"); }

void xcalOnMouseButton(int button, int shift, int x, int y) {
    (void)shift;
    // Button 2 is the right button. Double clicks arrive through their own signal.
    if (button == 2) clickAt(x, y, "right");
}

void xcalRunEventAction(const CalendarEvent& event, const std::string& kind) {
    const std::string key = "xcal_act" + kind;
    // With kind "right" the keys are xcal_actright and, for the action line, xcal_actright_s.
    const int32_t what = ParGetNum(RootNow.props, key);
    if (what == 1) {
        RecordRec record = loadRecord(event.Id);
        VarFrame vars;
        bbRunActionLineWithVars(ParGet(RootNow.props, key + "_s"), record, mainActionHost(), vars, 0, 0);
        neSaveRecord(record, false, false);
        refill(record, event, true);
        followEvent(event);
    } else if (what == 2) {
        xcalOpenEventRecord(event);
    }
}

void xcalOpenEventRecord(const CalendarEvent& event) {
    std::string size;
    suEditRecords(&mwMainForm(), std::vector<int32_t>{event.Id}, 1, event.Id, size);
    // The record is loaded afresh because the window edits it by id, not through a copy held here.
    refill(loadRecord(event.Id), event, true);
    followEvent(event);
}

bool xcalShown() {
    const MainForm& m = mwMainForm();
    // isVisibleTo asks only whether the calendar is hidden within the main window, so the answer
    // does not depend on the main window itself being on screen.
    return RootNow.id > 0 && ParGetNum(RootNow.props, "root_content_type") == kContentCalendar &&
           m.xCal.isVisibleTo(&m);
}

void xcalOnKeyActivated(bool context) {
    CalendarControl& cal = mwMainForm().xCal;
    if (const auto event = cal.CurrentEvent()) {
        xcalRunEventAction(*event, context ? "right" : "double");
        return;
    }
    xcalCreateRecord();
}

void xcalCreateRecord() {
    if (ParGetNum(RootNow.props, "xcal_create") != 1) return;
    CalendarControl& cal = mwMainForm().xCal;
    const CalendarSelection sel = cal.Selection();
    if (!sel.Begin.isValid() || !sel.End.isValid()) return;
    // Selecting 5 to 7 May as whole days gives an end of 8 May 00:00, which becomes 7 May. The
    // test against Begin keeps an empty selection from ending before it starts.
    QDateTime end = sel.End;
    // A selection of whole days ends at the midnight after its last day.
    if (sel.AllDay && end.time() == QTime(0, 0) && end > sel.Begin) end = end.addDays(-1);
    std::string values;
    auto put = [&](int16_t index, const std::string& value) {
        const int32_t id = calFieldId(index);
        // Element 12 gives the key "el12". The value is encoded before it joins the other keys in
        // the one string.
        if (id > 0) ParSet(values, "el" + std::to_string(id), txtEncode(value));
    };
    // The end goes in before the start, the reverse of the order after a drag, so for a shared
    // element the start is set last.
    put(CalendarMap.endDate, dateOf(end));
    put(CalendarMap.startDate, dateOf(sel.Begin));
    put(CalendarMap.endTime, timeOf(end));
    put(CalendarMap.startTime, timeOf(sel.Begin));
    // Without a form calFieldId has found no fields, so values is still empty; the test protects
    // the table access that follows.
    if (CalendarMap.formIndex < 1) return;
    const int32_t formId = FormsTable[static_cast<size_t>(CalendarMap.formIndex)].id;
    // The new record opens in the record window over the calendar, which
    // stays shown; a cancelled window takes the record away again.
    const RecordRec made =
        adAddRecord(ParGetNum(RootNow.props, "xcal_create_root"), formId, CurrentUserIndex, 0, -1, values, -1);
    if (made.id <= 0) return;
    CalendarEvent event = cal.DataProvider().CreateEvent(made.id);
    const VarFrame vars;
    // The event is filled before it joins the store, hence false where refill passes true for one
    // already stored. Populate comes last, once the event has been added.
    frSetCalendarEvent(loadRecord(made.id), event, vars, false, false);
    cal.DataProvider().AddEvent(event);
    cal.DataProvider().Populate();
}

// A second call would connect every handler again, and one drag would then run its action and save
// twice.
void mwWireCalendarEvents(MainForm& m) {
    CalendarControl& cal = m.xCal;
    auto* pointer = new CalendarPointer(&cal);   // owned by the calendar
    cal.installEventFilter(pointer);
    QObject::connect(&cal, &CalendarControl::EditRequest, &cal, [](int kind, bool& cancel) {
        xcalOnEditRequest(kind, cancel);
    });
    QObject::connect(&cal.DataProvider(), &CalendarStore::EventChanged, &cal,
                     [](const CalendarEvent& event) { xcalOnEventDropped(event); });
    QObject::connect(&cal, &CalendarControl::DblClick, &cal, [pointer] {
        // The hit test works in twips, while the noted position is in pixels; MouseUp already
        // delivers twips.
        xcalOnDoubleClick(uiPxToTwips(pointer->last.x()), uiPxToTwips(pointer->last.y()));
    });
    QObject::connect(&cal, &CalendarControl::MouseUp, &cal,
                     [](int button, int shift, int x, int y) { xcalOnMouseButton(button, shift, x, y); });
    QObject::connect(&cal, &CalendarControl::KeyActivated, &cal, [](bool context) { xcalOnKeyActivated(context); });
}
