// The calendar view of a folder on the records layer's test database with a
// real calendar control.
//
// Form 3 "Event": 1 Title, 2 Day (date), 3 At (time), 4 Until (date),
// 5 To (time). Records 21 to 30 of form 3 lie in the main folder; RootNow
// is the calendar folder, its record set "02" (the folder's own records).
// (Record n is element R(n): the store hands out the ids.)
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/partext.h"
#include "core/textroutines.h"
#include "fake_services.h"
#include "forms/formglobals.h"
#include "persist/dbsession.h"
#include "persist/folders.h"
#include "records/rulesets.h"
#include "records/textexpand.h"
#include "records_db.h"
#include "records_fixture.h"
#include "sheets/colourrules.h"
#include "sheets/mainsurface.h"
#include "ui/calendar.h"
#include "views/rootcalendar.h"
#include "views/specialviews.h"
#include "views/viewhooks.h"

namespace kzmtest {
namespace {

// Checks how records become calendar events: a test writes records and folder settings with
// folder(), runs the view builder with open() and compares the events, labels and view type the
// control then holds. The settings travel as properties of the global RootNow, so folder() has to
// come before open(). Some state, such as CalendarLabels and xCalDefViewSet, outlives one opening,
// and several tests depend on when it is cleared. The last two tests call the single-event refill
// and the date conversion directly.
constexpr int32_t kEventForm = 3;
// These ids are also what the folder settings name: xcal_date1 = "2" makes Day the start date, and
// xcal_time2 = "5" makes To the end time.
constexpr int32_t kTitle = 1, kDay = 2, kAt = 3, kUntil = 4, kTo = 5;

// Field == value on form 3, as a colour rule's condition.
std::string equalsText(int32_t field, const std::string& value) {
    RuleSet set;
    set.formId = kEventForm;
    // The set begins with an entry marked as a comment, and ruleCount counts it too, so one
    // condition gives a count of 2.
    Rule comment;
    ParSet(comment.props, "comment", "1");
    Rule r;
    r.leftId = field;
    r.op = 3;
    // The stored value has a "0" in front of the text: "red" is kept as "0red".
    r.value = "0" + value;
    set.rules = {comment, r};
    set.ruleCount = 2;
    return frRuleSetToText(set);
}

// Owns the calendar under test and the ids of its ten records. RootNow is filled in memory only;
// the records themselves are written to the store.
class CalendarView : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        const int32_t at = addForm(kEventForm, "Event",
                {makeElement(kTitle, ekText, "Title", {{"ttype", "0"}}),
                 makeElement(kDay, ekText, "Day", {{"ttype", "3"}}),
                 makeElement(kAt, ekText, "At", {{"ttype", "4"}}),
                 makeElement(kUntil, ekText, "Until", {{"ttype", "3"}}),
                 makeElement(kTo, ekText, "To", {{"ttype", "4"}})});
        // addForm returns the form's index in FormsTable, not its id. The title element supplies
        // an event's subject when xcal_subject is not set.
        FormsTable[static_cast<size_t>(at)].titleElementId = kTitle;
        // R(n) finds an id by its distance from first_, so the ten ids must be consecutive: R(21)
        // is first_ and R(30) is first_ + 9. The assertion stops the test if the store hands them
        // out otherwise.
        first_ = createEl(Bytes{}.i4(0x60000001).i4(0).b);
        for (int32_t n = 1; n < 10; ++n) ASSERT_EQ(createEl(Bytes{}.i4(0x60000001).i4(0).b), first_ + n);
        setText(kCalNoDateText, {"Not a date: [*]"});
        // Replaces only [id], enough to show which record a body text was expanded for.
        textExpandHooks().expand = [](const std::string& text, const RecordRec& r, const VarFrame&, bool) {
            std::string s = text;
            glReplace(s, "[id]", std::to_string(r.id), false);
            return s;
        };
        mainSurface().xCal = &cal;
        frInstallSpecialViews();
        dbSessionHooks().resetEngines();  // the default view applies again
        // The list of colours already added is global; an entry left by an earlier test would keep
        // that colour out of this test's new calendar.
        CalendarLabels.clear();
        grClearColorRuleCache();
    }
    void TearDown() override {
        // The hooks and globals are put back first and the base class comes last, mirroring SetUp.
        mainSurfaceReset();
        folderViewHooksReset();
        dbSessionHooksReset();
        textExpandHooksReset();
        grClearColorRuleCache();
        CalendarMap = CalendarMapRec{};
        RootNow = FolderRec{};
        RootNow.id = -1;
        RecordsDbTest::TearDown();
    }
    // Writes the records and makes RootNow the calendar folder listing them.
    void folder(const std::vector<std::pair<std::string, std::string>>& keys,
                const std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, std::string>>>>& records) {
        // The order matters: forgetting the caches also empties RootNow, so its id, record list
        // and properties can only be set afterwards. Each call therefore starts from a clean
        // folder.
        for (const auto& [id, fields] : records) putRecord(id, kEventForm, kMain, fields);
        forgetCaches();  // RootNow too
        RootNow.id = kMain;
        for (const auto& [id, fields] : records) RootNow.recordIds.push_back(id);
        RootNow.recordCount = static_cast<int32_t>(records.size());
        ParSet(RootNow.props, "xcal_recs", "02");
        ParSet(RootNow.props, "xcal_form", std::to_string(kEventForm));
        // Written last, so a test's own keys override the two defaults above.
        for (const auto& [k, v] : keys) ParSet(RootNow.props, k, v);
    }
    // Runs the builder registered under 3 and checks that it has lowered EventFillFlag again,
    // whatever the records held.
    void open() {
        VarFrame vars;
        folderViewHooks().viewBuilders.at(3)(vars);
        EXPECT_EQ(EventFillFlag, 0);
    }
    std::vector<CalendarEvent> events() { return cal.DataProvider().Events(); }
    static QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

    // Record n (21 to 30) of the description above: its element id.
    int32_t R(int32_t n) const { return first_ + n - 21; }

    CalendarControl cal;
    int32_t first_ = 0;
};

TEST_F(CalendarView, AFormThatDoesNotExistShowsAnEmptyCalendar) {
    folder({{"xcal_date1", "2"}}, {{R(21), {{kDay, "2024-03-05"}}}});
    ParSet(RootNow.props, "xcal_form", "77");
    // Puts an event in beforehand, so that an empty list proves the builder cleared the store and
    // did not merely add nothing.
    CalendarEvent stale = cal.DataProvider().CreateEvent(99);
    cal.DataProvider().AddEvent(stale);
    open();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(CalendarMap.formIndex, -1);
}

TEST_F(CalendarView, StartAndEndFromTheFields) {
    folder({{"xcal_date1", "2"}, {"xcal_time1", "3"}},
           {{R(21), {{kTitle, "Start only"}, {kDay, "2024-03-05"}, {kAt, "09:30:00"}}}});
    open();
    ASSERT_EQ(events().size(), 1u);
    // Only a start date and time: the event starts and ends at one moment.
    EXPECT_EQ(events()[0].Id, R(21));
    // Naming a start time field in xcal_time1 is what makes the event a timed one.
    EXPECT_FALSE(events()[0].AllDay);
    EXPECT_EQ(events()[0].Start, at("2024-03-05T09:30:00"));
    EXPECT_EQ(events()[0].End, events()[0].Start);
    EXPECT_EQ(events()[0].Subject, "Start only");  // the record title

    struct EndCase {
        const char* what;
        std::string until, to;
        QDateTime start, end;
    };
    const std::vector<EndCase> cases = {
        {"an end date and time", "2024-03-07", "11:00:00", at("2024-03-05T09:30:00"), at("2024-03-07T11:00:00")},
        {"an empty end date is the start date", "", "11:00:00", at("2024-03-05T09:30:00"),
         at("2024-03-05T11:00:00")},
        {"an end date that is no date is the start date", "soon", "11:00:00", at("2024-03-05T09:30:00"),
         at("2024-03-05T11:00:00")},
        {"an end time that is no time is midnight", "2024-03-06", "late", at("2024-03-05T09:30:00"),
         at("2024-03-06T00:00:00")},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case rewrites the same record and opens again; the count of one below also shows
        // that the previous case's event was removed.
        folder({{"xcal_date1", "2"}, {"xcal_time1", "3"}, {"xcal_date2", "4"}, {"xcal_time2", "5"}},
               {{R(22), {{kDay, "2024-03-05"}, {kAt, "09:30:00"}, {kUntil, c.until}, {kTo, c.to}}}});
        open();
        ASSERT_EQ(events().size(), 1u);
        EXPECT_EQ(events()[0].Start, c.start);
        EXPECT_EQ(events()[0].End, c.end);
    }
}

TEST_F(CalendarView, WithoutTimeFieldsEventsLastAllDayFromMidnight) {
    folder({{"xcal_date1", "2"}, {"xcal_date2", "4"}, {"xcal_subject", "1"}, {"xcal_body", "B[id]"},
            {"xcal_body2", "C[id]"}, {"xcal_timescale", "15"}, {"xcal_hideviewswitch", "1"}},
           {{R(21), {{kTitle, "Trip"}, {kDay, "2024-03-05"}, {kUntil, "2024-03-08"}}},
            {R(22), {{kTitle, "Empty start"}}}});
    open();
    ASSERT_EQ(events().size(), 1u);  // an empty start skips its record
    const CalendarEvent e = events()[0];
    EXPECT_TRUE(e.AllDay);
    EXPECT_EQ(e.Start, at("2024-03-05T00:00:00"));
    // The end is midnight at the start of the end date as entered; no day is added for an all-day
    // event.
    EXPECT_EQ(e.End, at("2024-03-08T00:00:00"));
    EXPECT_EQ(e.Subject, "Trip");
    EXPECT_EQ(e.Body, "B" + std::to_string(R(21)));
    EXPECT_EQ(e.Body2, "C" + std::to_string(R(21)));
    EXPECT_EQ(cal.DayViewTimeScale(), 15);
    EXPECT_FALSE(cal.ViewSwitchVisible());
}

TEST_F(CalendarView, TheDefaultViewIsAppliedOnceUntilTheFlagIsCleared) {
    struct ViewCase {
        int defview, type;
    };
    // Pairs a stored xcal_defview with the control's view type; the numbers differ, for example 1
    // gives type 4 and 4 gives type 1.
    for (const ViewCase c : {ViewCase{0, 0}, {1, 4}, {2, 3}, {3, 2}, {4, 1}}) {
        SCOPED_TRACE(c.defview);
        // Without this reset only the first pair would be applied, since the default view counts
        // as set from then on.
        dbSessionHooks().resetEngines();
        // Starts from a view other than the expected one, so that a match proves the builder
        // switched it.
        cal.SetViewType(kCalMonthView == c.type ? kCalDayView : kCalMonthView);
        folder({{"xcal_defview", std::to_string(c.defview)}}, {});
        open();
        EXPECT_EQ(cal.ViewType(), c.type);
        EXPECT_TRUE(xCalDefViewSet);
    }
    // The user switches; opening the folder again keeps the user's view.
    folder({{"xcal_defview", "1"}}, {});
    cal.SetViewType(kCalMonthView);
    open();
    EXPECT_EQ(cal.ViewType(), kCalMonthView);
    // Another value leaves the view, but counts as applied.
    dbSessionHooks().resetEngines();
    folder({{"xcal_defview", "9"}}, {});
    open();
    EXPECT_EQ(cal.ViewType(), kCalMonthView);
    EXPECT_TRUE(xCalDefViewSet);
}

TEST_F(CalendarView, ColoursShareLabelsAddedOncePerRun) {
    // Two rules, for the titles red and blue. No record is titled blue, so the second rule's
    // colours must not turn up among the labels.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"xcal_date1", "2"},    {"cr_1_n", "2"},
        {"cr_1_rule0", equalsText(kTitle, "red")},  {"cr_1_cola0", "255"}, {"cr_1_colb0", "65280"},
        {"cr_1_rule1", equalsText(kTitle, "blue")}, {"cr_1_cola1", "16711680"}, {"cr_1_colb1", "-1"}};
    folder(keys, {{R(21), {{kTitle, "red"}, {kDay, "2024-03-05"}}},
                  {R(22), {{kTitle, "red"}, {kDay, "2024-03-06"}}},
                  {R(23), {{kTitle, "plain"}, {kDay, "2024-03-07"}}}});
    open();
    ASSERT_EQ(events().size(), 3u);
    EXPECT_EQ(events()[0].Label, 255);
    EXPECT_EQ(events()[1].Label, 255);
    EXPECT_EQ(events()[2].Label, 0);  // no rule applies
    // Label 0 and the two colours of the matching rule, each once.
    EXPECT_EQ(cal.DataProvider().Labels().size(), 3u);
    // Red is in the lowest byte of a colour number: 65280 is 255 * 256, which is pure green.
    EXPECT_EQ(cal.DataProvider().LabelColour(65280), QColor(0, 255, 0));
    EXPECT_EQ(ParGet(CalendarLabels, "255"), "1");

    // A calendar made later in the run is not given the colour again.
    CalendarControl later;
    // CalendarLabels is deliberately not cleared here, so the second calendar meets a list that
    // already names 255.
    mainSurface().xCal = &later;
    open();
    EXPECT_EQ(later.DataProvider().Labels().count(255), 0u);
    EXPECT_EQ(later.DataProvider().EventByHandle(later.DataProvider().Events()[0].Handle)->Label, 255);
}

TEST_F(CalendarView, AStartThatIsNoDateStopsTheFilling) {
    std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, std::string>>>> records;
    // The fifth record, R(25), gets the bad date. The remainder keeps the day to one digit: i = 8
    // gives 09 and i = 9 starts again at 01.
    for (int32_t i = 0; i < 10; ++i)
        records.push_back({R(21 + i), {{kDay, i == 4 ? std::string("abc") : "2024-03-0" + std::to_string(i % 9 + 1)}}});
    folder({{"xcal_date1", "2"}}, records);
    FakeMessageBox box;
    // The message names the field's title, Day, not the value that failed.
    box.expect("Not a date: Day", vbOK);
    open();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
    std::vector<int32_t> ids;
    for (const CalendarEvent& e : events()) ids.push_back(e.Id);
    // Events made before the bad record stay; the five records after it have good dates but are
    // not reached.
    EXPECT_EQ(ids, (std::vector<int32_t>{R(21), R(22), R(23), R(24)}));
}

TEST_F(CalendarView, AnEventIsRefilledOrDeletedByTheMembershipCheck) {
    folder({{"xcal_date1", "2"}}, {{R(21), {{kTitle, "A"}, {kDay, "2024-03-05"}}}});
    open();
    ASSERT_EQ(events().size(), 1u);
    CalendarEvent e = events()[0];
    int changes = 0;
    QObject::connect(&cal.DataProvider(), &CalendarStore::EventChanged, [&](const CalendarEvent&) {
        EXPECT_EQ(EventFillFlag, -1);  // the handler sees the program's own change
        ++changes;
    });

    putRecord(R(21), kEventForm, kMain, {{kTitle, "A2"}, {kDay, "2024-04-01"}});
    // The caches must be forgotten for load() to see the rewritten record, but that would lose the
    // folder too, so RootNow is kept and put back.
    const FolderRec keep = RootNow;
    forgetCaches();
    RootNow = keep;
    const RecordRec moved = load(R(21));
    // The event passed in carries its handle, so the existing entry is changed in place and is
    // found under the same handle below.
    EXPECT_TRUE(frSetCalendarEvent(moved, e, VarFrame{}, true, true));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(cal.DataProvider().EventByHandle(e.Handle)->Start, at("2024-04-01T00:00:00"));
    EXPECT_EQ(EventFillFlag, 0);

    // Out of the set: the event goes, the flag is lowered all the same.
    RootNow.recordIds.clear();
    // The count is stored beside the list and has to be changed with it.
    RootNow.recordCount = 0;
    EXPECT_FALSE(frSetCalendarEvent(moved, e, VarFrame{}, true, true));
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(EventFillFlag, 0);
}

// An empty date and an unreadable one differ: empty gives 1960-01-01, while "abc" gives an invalid
// value. A time that is empty or out of range, such as 25:99, becomes midnight and leaves the date
// valid.
TEST(CalendarValues, DateTimeValue) {
    const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0));
    EXPECT_EQ(frDateTimeValue("2024-03-05", "12:00:00"), noon);
    EXPECT_EQ(frDateTimeValue("", ""), QDateTime(QDate(1960, 1, 1), QTime(0, 0)));
    EXPECT_EQ(frDateTimeValue("2024-03-05", "25:99"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_FALSE(frDateTimeValue("abc", "12:00:00").isValid());
}

}  // namespace
}  // namespace kzmtest
