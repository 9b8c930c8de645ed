// The calendar's event store without any widget: handles, order, range
// fetches, change notices and labels.
#include "ui/calstore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Fixes the month to May 2024, so a case names only day and time: at(16, 0) is the midnight that
// ends the 15th.
QDateTime at(int d, int h, int m = 0) { return QDateTime(QDate(2024, 5, d), QTime(h, m)); }

// The returned copy can be looked up later only because AddEvent writes the new handle into e; a
// record straight from CreateEvent still has handle 0.
CalendarEvent event(CalendarStore& store, int32_t id, QDateTime start, QDateTime end,
                    bool allDay = false) {
    CalendarEvent e = store.CreateEvent(id);
    e.Subject = "event " + std::to_string(id);
    e.Start = start;
    e.End = end;
    e.AllDay = allDay;
    store.AddEvent(e);
    return e;
}

// Keeps the order it is given, so comparing two lists checks order as well as membership. Ids
// would not do here, since several events may share one.
std::vector<int32_t> handles(const std::vector<CalendarEvent>& events) {
    std::vector<int32_t> out;
    for (const CalendarEvent& e : events) out.push_back(e.Handle);
    return out;
}

TEST(CalendarStore, AddsChangesAndDeletesByHandleWithSharedIds) {
    CalendarStore store;
    const CalendarEvent fresh = store.CreateEvent(7);
    EXPECT_EQ(fresh.Id, 7);
    EXPECT_EQ(fresh.Handle, 0);
    EXPECT_EQ(store.EventCount(), 0);  // created, not yet added

    CalendarEvent late = event(store, 7, at(15, 14), at(15, 15));
    CalendarEvent early = event(store, 7, at(15, 9), at(15, 10));
    CalendarEvent other = event(store, 8, at(14, 9), at(14, 10));
    EXPECT_NE(late.Handle, early.Handle);
    EXPECT_EQ(store.EventCount(), 3);
    // Ordered by start, whatever the order of adding.
    EXPECT_EQ(handles(store.Events()), (std::vector{other.Handle, early.Handle, late.Handle}));
    // Index 1 is the 9:00 event of the 15th, behind the one of the 14th. With three events the
    // valid indexes are 0 to 2; anything outside gives an empty result instead of the nearest
    // event.
    EXPECT_EQ(store.EventAt(1)->Handle, early.Handle);
    EXPECT_FALSE(store.EventAt(3));
    EXPECT_FALSE(store.EventAt(-1));
    // Two events with one id: the first in order answers.
    EXPECT_EQ(store.EventById(7)->Handle, early.Handle);
    EXPECT_FALSE(store.EventById(9));

    int fired = 0;
    CalendarEvent seen;
    // The connection stays for the rest of the test, so any later change that fires the notice
    // must also carry the subject "moved" or the check inside the handler fails.
    QObject::connect(&store, &CalendarStore::EventChanged, [&](const CalendarEvent& e) {
        ++fired;
        seen = e;
        // The store holds the new values when the notice comes.
        EXPECT_EQ(store.EventByHandle(e.Handle)->Subject, "moved");
    });
    // Editing the local copy leaves the store alone until ChangeEvent, which finds the stored
    // event by the copy's handle. The new start on the 13th takes it from last place to first.
    late.Start = at(13, 8);
    late.End = at(13, 9);
    late.Subject = "moved";
    ASSERT_TRUE(store.ChangeEvent(late));
    EXPECT_EQ(fired, 1);  // once, before ChangeEvent returned
    EXPECT_EQ(seen.Handle, late.Handle);
    EXPECT_EQ(seen.Start, at(13, 8));
    EXPECT_EQ(store.EventAt(0)->Handle, late.Handle);  // reordered
    EXPECT_EQ(store.EventByHandle(early.Handle)->Subject, "event 7");  // its twin is untouched

    // Id 7 is in the store but handle 999 is not: a matching id is not enough for a change, and a
    // refused change sends no notice.
    CalendarEvent stranger = store.CreateEvent(7);
    stranger.Handle = 999;
    EXPECT_FALSE(store.ChangeEvent(stranger));
    EXPECT_EQ(fired, 1);

    EXPECT_TRUE(store.DeleteEvent(late.Handle));
    EXPECT_FALSE(store.DeleteEvent(late.Handle));
    EXPECT_EQ(store.EventCount(), 2);
    // While the moved event stood first, it would have answered for id 7; with it deleted, the
    // remaining twin answers again.
    EXPECT_EQ(store.EventById(7)->Handle, early.Handle);
    store.RemoveAllEvents();
    EXPECT_EQ(store.EventCount(), 0);
    EXPECT_TRUE(store.Events().empty());
}

TEST(CalendarStore, SpansOfTimedAllDayAndBackwardEvents) {
    CalendarStore store;
    // Ranges are half-open: an event from 23:00 to midnight misses the range that begins at that
    // midnight. An event whose end is not after its start counts as a moment at its start, so
    // 10:00 back to 8:00 is found in 9:00 to 11:00 but not in 8:00 to 9:00. All-day events run
    // through the whole of their end day.
    struct Case {
        const char* what;
        QDateTime start, end;
        bool allDay;
        QDateTime from, to;  // the range asked
        bool inRange;
    } cases[] = {
        {"inside", at(15, 10), at(15, 11), false, at(15, 0), at(16, 0), true},
        {"ends where the range begins", at(14, 23), at(15, 0), false, at(15, 0), at(16, 0), false},
        {"begins where the range ends", at(16, 0), at(16, 1), false, at(15, 0), at(16, 0), false},
        {"reaches in from the day before", at(14, 23), at(15, 1), false, at(15, 0), at(16, 0), true},
        {"a moment at the range's start", at(15, 0), at(15, 0), false, at(15, 0), at(16, 0), true},
        {"a moment at the range's end", at(16, 0), at(16, 0), false, at(15, 0), at(16, 0), false},
        {"end before start lasts nothing", at(15, 10), at(15, 8), false, at(15, 9), at(15, 11), true},
        {"end before start not before its start", at(15, 10), at(15, 8), false, at(15, 8), at(15, 9), false},
        {"all-day covers its end day", at(13, 0), at(15, 0), true, at(15, 12), at(15, 13), true},
        {"all-day one day", at(15, 0), at(15, 0), true, at(15, 23), at(16, 0), true},
        {"all-day not the day after", at(15, 0), at(15, 0), true, at(16, 0), at(17, 0), false},
    };
    for (const Case& c : cases) {
        // The store is shared by all cases, so it is emptied each time; otherwise an event of an
        // earlier case could be counted.
        store.RemoveAllEvents();
        const CalendarEvent e = event(store, 1, c.start, c.end, c.allDay);
        EXPECT_EQ(store.EventsInRange(c.from, c.to).size(), c.inRange ? 1u : 0u) << c.what;
        // The stored event keeps its values, whatever is drawn.
        EXPECT_EQ(store.EventByHandle(e.Handle)->End, c.end) << c.what;
    }
}

TEST(CalendarStore, RangeFetchOverThousandsGivesExactlyTheRange) {
    CalendarStore store;
    // The fixed seed gives the same events and ranges on every run, so a failure can be repeated.
    // Adding or reordering calls to next changes all data drawn after that point.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        // Unsigned arithmetic wraps at 32 bits by definition. The shift drops the low bits, which
        // repeat with short periods in this kind of generator; the result is 0 to bound - 1.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < 5000; ++i) {
        // Starts lie on quarter hours: 365 * 24 * 4 slots of 900 seconds each.
        const QDateTime start = base.addSecs(int64_t(next(365 * 24 * 4)) * 900);
        // Mostly short, some across days, a few backwards and all-day.
        int64_t minutes = next(20) == 0 ? int64_t(next(6 * 1440)) : int64_t(next(240));
        // Replaces the length drawn above with 0 to -599 minutes, so this branch also yields some
        // events of no length.
        if (next(50) == 0) minutes = -int64_t(next(600));
        // Only 97 different ids for 5000 events, so each id is shared by more than fifty of them.
        event(store, i % 97, start, start.addSecs(minutes * 60), next(10) == 0);
    }
    ASSERT_EQ(store.EventCount(), 5000);
    const std::vector<CalendarEvent> all = store.Events();
    for (int k = 0; k < 40; ++k) {
        const QDateTime from = base.addSecs(int64_t(next(365 * 24)) * 3600);
        // Ranges last 1 to 336 whole hours; the added 1 keeps them from being empty.
        const QDateTime to = from.addSecs(int64_t(1 + next(14 * 24)) * 3600);
        // The expected list comes from testing every event in store order, so the fetch must
        // return the same events in that same order. This compares the fetch with calEventInRange;
        // the edges themselves are covered by the case table of the previous test.
        std::vector<int32_t> expected;
        for (const CalendarEvent& e : all)
            if (calEventInRange(e, calNaiveMs(from), calNaiveMs(to))) expected.push_back(e.Handle);
        EXPECT_EQ(handles(store.EventsInRange(from, to)), expected) << from.toString().toStdString();
    }
    EXPECT_TRUE(store.EventsInRange(base.addDays(3), base.addDays(2)).empty());  // backwards
}

TEST(CalendarStore, LabelsNeverAddedPaintAsLabelZero) {
    CalendarStore store;
    const QColor zero = store.LabelColour(0);
    // An unknown number is answered with the colour of label 0 both before any label is added and,
    // for -1 below, afterwards.
    EXPECT_EQ(store.LabelColour(42), zero);
    store.AddLabel(42, 255, "red");  // model colour 255 is pure red
    EXPECT_EQ(store.LabelColour(42), QColor(255, 0, 0));
    EXPECT_EQ(store.Labels().at(42).Name, "red");
    EXPECT_EQ(store.LabelColour(-1), zero);
}

TEST(CalendarStore, NaiveTimeIgnoresZonesAndRoundTrips) {
    // 2:30 on 31 March 2024 falls in the hour that Central European clocks skip, and 1960 lies
    // before 1970, so both an hour shift and a mishandled negative count would show up here.
    for (const QDateTime& t : {at(15, 10, 30), QDateTime(QDate(2024, 3, 31), QTime(2, 30)),
                               QDateTime(QDate(1960, 1, 1), QTime(0, 0))}) {
        EXPECT_EQ(calFromNaiveMs(calNaiveMs(t)), t) << t.toString().toStdString();
    }
    // Days on the naive scale all have the same length, which lets day arithmetic use the
    // constant.
    EXPECT_EQ(calNaiveMs(at(16, 0)) - calNaiveMs(at(15, 0)), kCalDayMs);
}

}  // namespace
