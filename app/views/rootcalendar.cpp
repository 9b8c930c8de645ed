// The calendar view of a folder (see rootcalendar.h).
#include "views/rootcalendar.h"

#include <vector>

#include "actions/recordsets.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "forms/formglobals.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/textexpand.h"
#include "sheets/colourrules.h"
#include "sheets/mainsurface.h"
#include "ui/calendar.h"
#include "views/captions.h"

// Turns the records of the shown folder's record set into calendar events. frSetRootCalendar reads
// the folder's keys into CalendarMap, then loads each record, has frSetCalendarEvent fill an event
// from it and adds that event to the store. frSetCalendarEvent can also refresh or delete a single
// event, but it relies on CalendarMap and RootNow still describing the same calendar folder. The
// helpers find the form through CalendarMap as well, so its form index must be set before they are
// used.
CalendarMapRec CalendarMap;
std::string CalendarLabels;
int16_t EventFillFlag = 0;
bool xCalDefViewSet = false;

namespace {

// The column id of the calendar's colour rules.
constexpr int32_t kCalendarRuleColumn = 1;

// Gives nullptr when the surface has no calendar or xCal is another kind of control, so callers
// test the result.
CalendarControl* calendar() { return dynamic_cast<CalendarControl*>(mainSurface().xCal); }

// The result points into FormsTable, so it holds only as long as that table is not resized or
// rebuilt.
const FormRec* calendarForm() {
    const int32_t i = CalendarMap.formIndex;
    if (i < 0 || static_cast<size_t>(i) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(i)];
}

int16_t elementIndex(const FormRec* form, const char* key) {
    if (!form) return -1;
    // ParFound reports on the latest lookup and must be read before another one runs. It tells an
    // absent key, which gives -1, from a key whose number is 0.
    const int32_t id = ParGetNum(RootNow.props, key);
    return ParFound ? frElIndex(id, *form) : -1;
}

// The value as shown of the field at element index i of the calendar form
// ("" for an absent field).
std::string shownValue(const RecordRec& record, int16_t i) {
    // An index of -1 is a normal argument here: it stands for a field the folder does not map and
    // yields an empty text.
    const FormRec* form = calendarForm();
    if (!form || i < 0 || static_cast<size_t>(i) >= form->elements.size()) return {};
    return adGetFieldValue(record, form->elements[static_cast<size_t>(i)].id, 0, 0, std::string());
}

bool isDate(const std::string& text) { return glReadDate(text).has_value(); }

// Lowers EventFillFlag however the routine ends.
class FillFlag {
public:
    // A plain flag, not a count: if two of these were nested, the end of the inner one would
    // already lower it.
    FillFlag() { EventFillFlag = -1; }
    ~FillFlag() { EventFillFlag = 0; }
    FillFlag(const FillFlag&) = delete;
    FillFlag& operator=(const FillFlag&) = delete;
};

void addLabelOnce(CalendarControl* cal, int32_t colour) {
    // -1 means the rules gave no colour. Any other colour serves as both label id and label
    // colour, so 255 becomes label 255 and is remembered under the key "255".
    if (colour == -1) return;
    const std::string key = std::to_string(colour);
    if (ParGet(CalendarLabels, key) == "1") return;
    if (cal) cal->DataProvider().AddLabel(colour, colour, std::string());
    ParSet(CalendarLabels, key, "1");
}

// The calendar's view type for a default view 0 to 4; -1 for other values.
int viewTypeOf(int32_t defaultView) {
    switch (defaultView) {
    case 0: return kCalDayView;
    case 1: return kCalFullWeekView;
    case 2: return kCalMonthView;
    case 3: return kCalWeekView;
    case 4: return kCalWorkWeekView;
    default: return -1;
    }
}

}  // namespace

QDateTime frDateTimeValue(const std::string& dateText, const std::string& timeText) {
    const std::optional<QDate> date = glReadDate(dateText.empty() ? std::string("1960-01-01") : dateText);
    if (!date) return {};
    const std::optional<QTime> time =
        timeText.empty() || !glIsTimeText(timeText) ? std::optional<QTime>(QTime(0, 0)) : glReadTime(timeText);
    // A time text that passes glIsTimeText but still cannot be read also falls back to midnight.
    return QDateTime(*date, time.value_or(QTime(0, 0)));
}

bool frSetCalendarEvent(const RecordRec& record, CalendarEvent& event, const VarFrame& vars, bool commit,
                        bool checkMember) {
    // Raised before the first change to the store, so the flag covers the deletion as well as
    // ChangeEvent, and the destructor lowers it on each return.
    const FillFlag raised;
    CalendarControl* cal = calendar();
    if (checkMember && !bbRecordInSpec(ParGet(RootNow.props, "xcal_recs"), RecordNow, vars, record)) {
        if (cal) cal->DataProvider().DeleteEvent(event.Handle);
        return false;
    }
    const CalendarMapRec& map = CalendarMap;
    const std::string startDate = shownValue(record, map.startDate);
    const std::string startTime = map.startTime == -1 ? std::string("00:00:00") : shownValue(record, map.startTime);
    const QDateTime start = frDateTimeValue(startDate, startTime);
    // Nothing in event has been written up to here, so a refused record leaves it unchanged.
    if (!start.isValid()) return false;
    std::string endDate = startDate;
    // Equal indexes mean that the folder has no end date of its own, and the start text already
    // read is used again.
    if (map.endDate != map.startDate) {
        endDate = shownValue(record, map.endDate);
        if (endDate.empty() || !isDate(endDate)) endDate = startDate;
    }
    const std::string endTime = map.endTime == -1 ? std::string("00:00:00") : shownValue(record, map.endTime);

    // This depends on the folder's mapping, not on the record: with a mapped but empty start time
    // the event starts at midnight and is not all-day.
    event.AllDay = map.startTime == -1;
    event.Start = start;
    event.End = frDateTimeValue(endDate, endTime);
    event.Subject = map.subject >= 0 ? shownValue(record, map.subject) : frRecordTitle(record);
    event.Body = toExpandText(map.body, record, vars);
    event.Body2 = toExpandText(map.body2, record, vars);

    int32_t first = -1, second = -1;
    int16_t ruleCount = 0;
    grRuleColors(record, RootNow.props, kCalendarRuleColumn, first, second, ruleCount);
    if (first == -1 && second == -1) {
        event.Label = 0;
    } else {
        // Both rule colours are registered as labels, but the event itself carries only the first.
        addLabelOnce(cal, first);
        addLabelOnce(cal, second);
        event.Label = first;
    }
    if (commit && cal) cal->DataProvider().ChangeEvent(event);
    return true;
}

void frSetRootCalendar(const VarFrame& vars) {
    CalendarControl* cal = calendar();
    if (!cal) return;
    CalendarStore& store = cal->DataProvider();
    // Old events go before the new folder's settings are read, so a folder whose form is missing
    // ends with an empty calendar.
    store.RemoveAllEvents();
    cal->ShowViewSwitch(ParGetNum(RootNow.props, "xcal_hideviewswitch") == 0);

    CalendarMapRec map;
    const int32_t formId = ParGetNum(RootNow.props, "xcal_form");
    map.formIndex = frFormIndex(formId);
    CalendarMap = map;  // calendarForm() reads the index
    const FormRec* form = calendarForm();
    map.startDate = elementIndex(form, "xcal_date1");
    map.startTime = elementIndex(form, "xcal_time1");
    map.endDate = elementIndex(form, "xcal_date2");
    map.endTime = elementIndex(form, "xcal_time2");
    map.subject = elementIndex(form, "xcal_subject");
    // These fallbacks come after all lookups. With only a start date and a start time mapped, a
    // record at 09:00 gets an end equal to its start; with an end date but no end time, it ends on
    // that date at 09:00.
    if (map.endDate == -1) map.endDate = map.startDate;
    if (map.endTime == -1) map.endTime = map.startTime;
    map.body = ParGet(RootNow.props, "xcal_body");
    map.body2 = ParGet(RootNow.props, "xcal_body2");
    CalendarMap = map;

    const std::vector<int32_t> ids = bbResolveRecordSetIds(ParGet(RootNow.props, "xcal_recs"), RecordNow, vars);
    cal->SetDayViewTimeScale(ParGetNum(RootNow.props, "xcal_timescale"));
    if (!xCalDefViewSet) {
        const int type = viewTypeOf(ParGetNum(RootNow.props, "xcal_defview"));
        if (type >= 0) cal->SetViewType(type);
        // Set even when xcal_defview named no known view, so later folders do not apply theirs
        // until the flag is cleared.
        xCalDefViewSet = true;
    }

    for (const int32_t id : ids) {
        if (!form) break;  // no record can have the calendar's form
        RecordRec record;
        neLoadAdRec(id, record, false, false);
        // RecordLoadFailed describes the load just made, so it is tested before anything else can
        // load a record.
        if (RecordLoadFailed || record.formId != form->id) continue;
        if (map.startDate == -1) continue;
        const std::string start = shownValue(record, map.startDate);
        if (start.empty()) continue;
        if (!isDate(start)) {
            // The index is in range here: shownValue returns a non-empty text only after checking
            // it against the form's elements.
            const std::string name = form->elements[static_cast<size_t>(map.startDate)].name;
            suMsgBox(glMsgArg(txtGet(kCalNoDateText, 0), name), vbExclamation, std::string(), false);
            // Events added so far stay and are still populated below.
            break;
        }
        CalendarEvent event = store.CreateEvent(id);
        // The ids come from the set itself, so membership is not checked again, and commit is off
        // because AddEvent hands the event over.
        if (frSetCalendarEvent(record, event, vars, false, false)) store.AddEvent(event);
    }
    store.Populate();
    if (store.EventCount() == 0) cal->SetViewType(cal->ViewType());
}
