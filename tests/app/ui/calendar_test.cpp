// The calendar control offscreen: hit tests per view, dragging with edit
// requests, selection, first day of the week, working hours, printing and
// the date picker.
#include "ui/calendar.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/services.h"
#include "core/textable.h"
#include "fake_services.h"
#include "ui/geometry.h"
#include "ui/printer.h"
#include "ui_harness.h"

namespace {

const QDate kWednesday(2024, 5, 15);

QDateTime at(QDate d, int h, int m = 0) { return QDateTime(d, QTime(h, m)); }

// A left-button drag from one point to another, in two moves (QTest keeps
// the button held during the moves).
void drag(QWidget& w, QPoint from, QPoint to) {
    QTest::mousePress(&w, Qt::LeftButton, {}, from);
    QTest::mouseMove(&w, from + (to - from) / 2 + QPoint(0, 4));
    QTest::mouseMove(&w, to);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, to);
}

struct Calendar : ::testing::Test {
    void SetUp() override {
        cal.resize(700, 620);
        cal.SetDate(kWednesday);
        cal.SetFirstDayOfWeek(2);  // Monday
        cal.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cal));
        QObject::connect(&cal, &CalendarControl::EditRequest, [this](int kind, bool& cancel) {
            requests.push_back(kind);
            cancel = refuse;
        });
        QObject::connect(&cal, &CalendarControl::EventChanged,
                         [this](const CalendarEvent& e) { changed.push_back(e); });
    }

    CalendarEvent add(int32_t id, QDateTime start, QDateTime end, bool allDay = false) {
        CalendarEvent e = cal.DataProvider().CreateEvent(id);
        e.Subject = "Meeting";
        e.Start = start;
        e.End = end;
        e.AllDay = allDay;
        cal.DataProvider().AddEvent(e);
        cal.DataProvider().Populate();
        return e;
    }
    CalendarEvent stored(const CalendarEvent& e) { return *cal.DataProvider().EventByHandle(e.Handle); }
    QRect rectOf(const CalendarEvent& e) {
        auto r = cal.EventRect(e.Handle);
        EXPECT_TRUE(r.has_value());
        return r.value_or(QRect());
    }
    CalendarHit hit(QPoint px) { return cal.HitTest(uiPxToTwips(px.x()), uiPxToTwips(px.y())); }
    // The middle of the slot of time t in the column at x (day views).
    QPoint slotPoint(int x, QTime t) {
        int first = -1, last = -1;
        for (int y = 0; y < cal.height(); ++y) {
            const CalendarHit h = hit(QPoint(x, y));
            if (h.kind == CalendarHit::Kind::Slot && !h.AllDay && h.Time.time() == t) {
                if (first < 0) first = y;
                last = y;
            }
        }
        EXPECT_GE(first, 0) << t.toString().toStdString();
        return QPoint(x, (first + last) / 2);
    }

    CalendarControl cal;
    std::vector<int> requests;
    std::vector<CalendarEvent> changed;
    bool refuse = false;
};

TEST_F(Calendar, HitTestFindsDrawnEventsAndEmptySlotsInEveryView) {
    const CalendarEvent e = add(31, at(kWednesday, 10), at(kWednesday, 11));
    add(32, at(kWednesday, 10, 30), at(kWednesday, 12));  // overlaps: shares the column
    add(33, at(kWednesday.addDays(-1), 0), at(kWednesday, 0), true);
    for (int view : {kCalDayView, kCalWorkWeekView, kCalWeekView, kCalMonthView, kCalFullWeekView}) {
        SCOPED_TRACE(view);
        cal.SetViewType(view);
        kzmtest::saveWidgetPicture(cal, QStringLiteral("calendar-view-%1").arg(view));
        const QRect r = rectOf(e);
        const CalendarHit onEvent = hit(r.center());
        EXPECT_EQ(onEvent.kind, CalendarHit::Kind::Event);
        EXPECT_EQ(onEvent.Handle, e.Handle);
        EXPECT_EQ(onEvent.Id, 31);
        if (view == kCalWeekView || view == kCalMonthView) {
            // Below the event, still in its day's box: the whole day.
            const CalendarHit empty = hit(QPoint(r.center().x(), r.bottom() + 20));
            EXPECT_EQ(empty.kind, CalendarHit::Kind::Slot);
            EXPECT_TRUE(empty.AllDay);
            EXPECT_EQ(empty.Time, at(kWednesday, 0));
        } else {
            // The event covers two rows of 30 minutes: the slots beside it.
            const int row = r.height() / 2;
            const CalendarHit below = hit(QPoint(r.center().x(), r.bottom() + row / 2 + 1));
            EXPECT_EQ(below.kind, CalendarHit::Kind::Slot);
            EXPECT_FALSE(below.AllDay);
            EXPECT_EQ(below.Time, at(kWednesday, 11));
            EXPECT_EQ(hit(QPoint(r.center().x(), r.top() - row / 2)).Time, at(kWednesday, 9, 30));
        }
    }
    EXPECT_EQ(hit(QPoint(-5, -5)).kind, CalendarHit::Kind::None);
}

TEST_F(Calendar, DragMovesByOneRowInTheDayViewAndOneDayInTheMonthView) {
    const CalendarEvent e = add(1, at(kWednesday, 10), at(kWednesday, 11));
    const QRect r = rectOf(e);
    const int row = r.height() / 2;
    drag(cal, r.center(), r.center() + QPoint(0, row));
    EXPECT_EQ(requests, std::vector<int>{kCalEditMove});
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].Handle, e.Handle);
    EXPECT_EQ(stored(e).Start, at(kWednesday, 10, 30));
    EXPECT_EQ(stored(e).End, at(kWednesday, 11, 30));

    cal.SetViewType(kCalMonthView);
    const QRect m = rectOf(e);
    drag(cal, m.center(), m.center() + QPoint(cal.width() / 7, 0));
    EXPECT_EQ(requests, (std::vector<int>{kCalEditMove, kCalEditMove}));
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_EQ(stored(e).Start, at(kWednesday.addDays(1), 10, 30));  // the time of day stays
    EXPECT_EQ(stored(e).End, at(kWednesday.addDays(1), 11, 30));
}

TEST_F(Calendar, DayViewsSnapMovedEdgesToTheTimeScale) {
    const CalendarEvent e = add(1, at(kWednesday, 10, 10), at(kWednesday, 10, 50));
    const CalendarEvent aligned = add(2, at(kWednesday, 12), at(kWednesday, 13));
    const int row = rectOf(aligned).height() / 2;
    QRect r = rectOf(e);
    drag(cal, r.center(), r.center() + QPoint(0, row));
    EXPECT_EQ(stored(e).Start, at(kWednesday, 10, 30));  // 10:40 snapped down, length kept
    EXPECT_EQ(stored(e).End, at(kWednesday, 11, 10));
    r = rectOf(e);
    drag(cal, QPoint(r.center().x(), r.bottom() - 1), QPoint(r.center().x(), r.bottom() - 1 + row));
    EXPECT_EQ(stored(e).End, at(kWednesday, 12));  // 11:40 snapped up
}

TEST_F(Calendar, RefusedRequestLeavesTheEvent) {
    const CalendarEvent e = add(1, at(kWednesday, 10), at(kWednesday, 11));
    refuse = true;
    const QRect r = rectOf(e);
    drag(cal, r.center(), r.center() + QPoint(0, r.height()));
    EXPECT_EQ(requests, std::vector<int>{kCalEditMove});
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(stored(e).Start, at(kWednesday, 10));
    EXPECT_EQ(stored(e).End, at(kWednesday, 11));
}

TEST_F(Calendar, EdgesResizeStartAndEnd) {
    const CalendarEvent e = add(1, at(kWednesday, 10), at(kWednesday, 11));
    QRect r = rectOf(e);
    const int row = r.height() / 2;
    drag(cal, QPoint(r.center().x(), r.bottom() - 1), QPoint(r.center().x(), r.bottom() - 1 + row));
    EXPECT_EQ(requests, std::vector<int>{kCalEditResizeEnd});
    EXPECT_EQ(stored(e).Start, at(kWednesday, 10));
    EXPECT_EQ(stored(e).End, at(kWednesday, 11, 30));

    r = rectOf(e);
    drag(cal, QPoint(r.center().x(), r.top() + 1), QPoint(r.center().x(), r.top() + 1 - row));
    EXPECT_EQ(requests, (std::vector<int>{kCalEditResizeEnd, kCalEditResizeStart}));
    EXPECT_EQ(stored(e).Start, at(kWednesday, 9, 30));
    EXPECT_EQ(stored(e).End, at(kWednesday, 11, 30));
    EXPECT_EQ(changed.size(), 2u);

    // Month view: the right edge moves the end by whole days.
    cal.SetViewType(kCalMonthView);
    r = rectOf(e);
    drag(cal, QPoint(r.right() - 1, r.center().y()), QPoint(r.right() - 1 + cal.width() / 7, r.center().y()));
    EXPECT_EQ(requests.back(), kCalEditResizeEnd);
    EXPECT_EQ(stored(e).Start, at(kWednesday, 9, 30));
    EXPECT_EQ(stored(e).End, at(kWednesday.addDays(1), 11, 30));
}

TEST_F(Calendar, SelectionOverTwoSlots) {
    const int x = cal.width() / 2;
    const QPoint one = slotPoint(x, QTime(13, 0));
    const QPoint two = slotPoint(x, QTime(13, 30));
    drag(cal, one, two);
    EXPECT_TRUE(requests.empty());
    CalendarSelection sel = cal.Selection();
    EXPECT_EQ(sel.Begin, at(kWednesday, 13));
    EXPECT_EQ(sel.End, at(kWednesday, 14));
    EXPECT_FALSE(sel.AllDay);

    // Backwards over two days of the month view: whole days.
    cal.SetViewType(kCalMonthView);
    const CalendarEvent e = add(1, at(kWednesday, 10), at(kWednesday, 11));
    const QRect r = rectOf(e);
    const QPoint wed(r.center().x(), r.bottom() + 20);
    drag(cal, wed, wed - QPoint(cal.width() / 7, 0));
    sel = cal.Selection();
    EXPECT_EQ(sel.Begin, at(kWednesday.addDays(-1), 0));
    EXPECT_EQ(sel.End, at(kWednesday.addDays(1), 0));
    EXPECT_TRUE(sel.AllDay);
}

// The day highlighted before a drag does not stay behind: the highlight
// follows the event to its new day, or to its old one when the change is
// refused and the event snaps back.
TEST_F(Calendar, HighlightFollowsTheDraggedEvent) {
    cal.SetViewType(kCalMonthView);
    const CalendarEvent e = add(1, at(kWednesday, 10), at(kWednesday, 11));
    const QRect r = rectOf(e);
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(r.center().x(), r.bottom() + 20));
    ASSERT_EQ(cal.Selection().Begin, at(kWednesday, 0));
    const int day = cal.width() / 7;
    drag(cal, r.center(), r.center() + QPoint(2 * day, 0));
    ASSERT_EQ(stored(e).Start, at(kWednesday.addDays(2), 10));
    CalendarSelection sel = cal.Selection();
    EXPECT_EQ(sel.Begin, at(kWednesday.addDays(2), 0));
    EXPECT_EQ(sel.End, at(kWednesday.addDays(3), 0));
    EXPECT_TRUE(sel.AllDay);

    // A handler that puts the event back: the highlight goes back with it.
    const QMetaObject::Connection back =
        QObject::connect(&cal.DataProvider(), &CalendarStore::EventChanged, [this](const CalendarEvent& moved) {
            if (moved.Start == at(kWednesday, 10)) return;  // the put-back itself
            CalendarEvent put = moved;
            put.Start = at(kWednesday, 10);
            put.End = at(kWednesday, 11);
            cal.DataProvider().ChangeEvent(put);
        });
    const QRect m = rectOf(e);
    drag(cal, m.center(), m.center() - QPoint(day, 0));
    QObject::disconnect(back);
    EXPECT_EQ(stored(e).Start, at(kWednesday, 10));
    EXPECT_EQ(cal.Selection().Begin, at(kWednesday, 0));
    EXPECT_EQ(cal.Selection().End, at(kWednesday.addDays(1), 0));
}

TEST_F(Calendar, FirstDayOfWeekDecidesTheShownDays) {
    struct Case {
        int firstDay;  // 1 Sunday .. 7 Saturday
        int view;
        QDate first, last;
    } cases[] = {
        {1, kCalWeekView, {2024, 5, 12}, {2024, 5, 18}},
        {2, kCalFullWeekView, {2024, 5, 13}, {2024, 5, 19}},
        {7, kCalWeekView, {2024, 5, 11}, {2024, 5, 17}},
        {4, kCalFullWeekView, {2024, 5, 15}, {2024, 5, 21}},
        {2, kCalMonthView, {2024, 4, 29}, {2024, 6, 9}},
        {1, kCalMonthView, {2024, 4, 28}, {2024, 6, 8}},
        {1, kCalWorkWeekView, {2024, 5, 13}, {2024, 5, 17}},  // always Monday to Friday
        {1, kCalDayView, kWednesday, kWednesday},
    };
    for (const Case& c : cases) {
        cal.SetFirstDayOfWeek(c.firstDay);
        cal.SetViewType(c.view);
        EXPECT_EQ(cal.FirstShownDay(), c.first) << c.firstDay << " view " << c.view;
        EXPECT_EQ(cal.LastShownDay(), c.last) << c.firstDay << " view " << c.view;
    }
    cal.SetFirstDayOfWeek(0);
    cal.SetFirstDayOfWeek(8);
    EXPECT_EQ(cal.FirstDayOfWeek(), 1);
}

TEST_F(Calendar, WorkingHoursAreShadedUnlessTheTimesAreEqual) {
    const int x = cal.width() / 2;
    const QPoint nine = slotPoint(x, QTime(9, 0)) + QPoint(0, 3);
    const QPoint eighteen = slotPoint(x, QTime(18, 0)) + QPoint(0, 3);
    auto colourAt = [this](QPoint p) { return cal.grab().toImage().pixelColor(p); };

    cal.SetWorkDayTimes(QTime(8, 0), QTime(17, 0));
    EXPECT_NE(colourAt(nine), colourAt(eighteen));
    EXPECT_EQ(colourAt(eighteen), QColor(Qt::white));

    cal.SetWorkDayTimes(QTime(0, 0), QTime(0, 0));
    EXPECT_EQ(colourAt(nine), QColor(Qt::white));
    EXPECT_EQ(colourAt(eighteen), QColor(Qt::white));
}

TEST_F(Calendar, TimeScaleLimitsAndViewTypes) {
    struct Case {
        int given, kept;
    } cases[] = {{15, 15}, {0, 30}, {-5, 30}, {60, 60}, {2000, 1440}, {1440, 1440}};
    for (const Case& c : cases) {
        cal.SetDayViewTimeScale(c.given);
        EXPECT_EQ(cal.DayViewTimeScale(), c.kept) << c.given;
    }
    cal.SetViewType(kCalMonthView);
    for (int bad : {-1, 5}) {
        cal.SetViewType(bad);
        EXPECT_EQ(cal.ViewType(), kCalMonthView);
    }
}

TEST_F(Calendar, ProgramChangesFireEventChangedAtOnce) {
    CalendarEvent e = add(5, at(kWednesday, 10), at(kWednesday, 11));
    e.Subject = "Renamed";
    e.Label = 77;  // never added: paints as label 0
    ASSERT_TRUE(cal.DataProvider().ChangeEvent(e));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].Subject, "Renamed");
    const QRect r = rectOf(e);
    const QImage shot = cal.grab().toImage();
    EXPECT_EQ(shot.pixelColor(r.right() - 3, r.bottom() - 3), cal.DataProvider().LabelColour(0));
}

TEST_F(Calendar, TooltipShowsSubjectBodyAndSecondBody) {
    CalendarEvent e = add(1, at(kWednesday, 10), at(kWednesday, 11));
    e.Body = "Room 4";
    e.Body2 = "Bring the plans";
    cal.DataProvider().ChangeEvent(e);
    const QPoint p = rectOf(e).center();
    QHelpEvent help(QEvent::ToolTip, p, cal.mapToGlobal(p));
    QApplication::sendEvent(&cal, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Meeting\nRoom 4\nBring the plans"));
    QToolTip::hideText();
}

TEST_F(Calendar, BackwardEventIsDrawnAsAMomentAtItsStart) {
    const CalendarEvent ok = add(1, at(kWednesday, 10), at(kWednesday, 10, 30));
    const CalendarEvent back = add(2, at(kWednesday.addDays(0), 10), at(kWednesday, 8));
    cal.SetViewType(kCalWorkWeekView);
    const QRect a = rectOf(ok);
    const QRect b = rectOf(back);
    EXPECT_EQ(a.top(), b.top());
    EXPECT_LE(b.height(), a.height());
    EXPECT_EQ(stored(back).End, at(kWednesday, 8));  // the event keeps its values
}

TEST_F(Calendar, ViewSwitchStripChangesTheView) {
    cal.ShowViewSwitch(true);
    // The strip's five buttons share the width in view order; month is the
    // fourth.
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(cal.width() * 7 / 10, 5));
    EXPECT_EQ(cal.ViewType(), kCalMonthView);
    cal.ShowViewSwitch(false);
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(cal.width() / 10, 5));
    EXPECT_EQ(cal.ViewType(), kCalMonthView);
}

// The keyboard does what the mouse does: the arrows move the selected day
// (a week up or down in the month), Page Down a whole period; Tab steps
// through the entries of the days shown and then lets the focus go; Ctrl+4
// shows the month keeping the entry; Return and the menu key ask for the
// entry or the slot to be opened.
TEST_F(Calendar, KeyboardMovesTheDayStepsThroughEntriesAndSwitchesViews) {
    const QDate monday = kWednesday.addDays(-2);
    const CalendarEvent first = add(1, QDateTime(monday, QTime(9, 0)), QDateTime(monday, QTime(10, 0)));
    const CalendarEvent second = add(2, QDateTime(kWednesday, QTime(0, 0)), QDateTime(kWednesday, QTime(0, 0)), true);
    std::vector<bool> asked;
    QObject::connect(&cal, &CalendarControl::KeyActivated, [&](bool context) { asked.push_back(context); });
    cal.SetViewType(kCalMonthView);
    QApplication::setActiveWindow(&cal);
    cal.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(cal.hasFocus());

    // The keyboard's place is the date shown (Wednesday): Tab goes on to
    // the entry at or after it, Shift+Tab back to the one before; past the
    // last there is nothing more to step to.
    ASSERT_TRUE(cal.StepEntry(true));
    ASSERT_TRUE(cal.CurrentEvent().has_value());
    EXPECT_EQ(cal.CurrentEvent()->Handle, second.Handle);
    EXPECT_FALSE(cal.StepEntry(true)) << "Tab stepped past the last entry";
    EXPECT_EQ(cal.CurrentEvent()->Handle, second.Handle) << "a step refused changed the entry";
    ASSERT_TRUE(cal.StepEntry(false));
    EXPECT_EQ(cal.CurrentEvent()->Handle, first.Handle);
    EXPECT_FALSE(cal.StepEntry(false)) << "Shift+Tab stepped before the first entry";

    // Ctrl+4 on the month keeps the entry; Return asks for it.
    QTest::keyClick(&cal, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(cal.ViewType(), kCalMonthView);
    EXPECT_EQ(cal.CurrentEvent()->Handle, first.Handle);
    QTest::keyClick(&cal, Qt::Key_Return);
    QTest::keyClick(&cal, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));

    // The arrows: a day on, a week down; no entry is current then.
    QTest::keyClick(&cal, Qt::Key_Right);
    EXPECT_FALSE(cal.CurrentEvent().has_value());
    EXPECT_EQ(cal.Selection().Begin.date(), monday.addDays(1));
    QTest::keyClick(&cal, Qt::Key_Down);
    EXPECT_EQ(cal.Selection().Begin.date(), monday.addDays(8));
    EXPECT_TRUE(cal.Selection().AllDay);
    // Page Down: the next month, the view with it.
    QTest::keyClick(&cal, Qt::Key_PageDown);
    EXPECT_EQ(cal.Selection().Begin.date(), monday.addDays(8).addMonths(1));
    EXPECT_EQ(cal.Date(), monday.addDays(8).addMonths(1));

    // Ctrl+1: the day of the selected slot, an hour row; Up goes a row up.
    QTest::keyClick(&cal, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(cal.ViewType(), kCalDayView);
    EXPECT_EQ(cal.Date(), monday.addDays(8).addMonths(1));
    EXPECT_FALSE(cal.Selection().AllDay);
    const QDateTime at = cal.Selection().Begin;
    QTest::keyClick(&cal, Qt::Key_Down);
    EXPECT_EQ(cal.Selection().Begin, at.addSecs(int64_t(cal.DayViewTimeScale()) * 60));
}

TEST_F(Calendar, MouseUpAndDoubleClickReport) {
    std::vector<std::vector<int>> ups;
    int doubles = 0;
    QObject::connect(&cal, &CalendarControl::MouseUp,
                     [&](int b, int s, int x, int y) { ups.push_back({b, s, x, y}); });
    QObject::connect(&cal, &CalendarControl::DblClick, [&] { ++doubles; });
    QTest::mouseClick(&cal, Qt::RightButton, Qt::ShiftModifier, QPoint(100, 200));
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0], (std::vector<int>{2, 1, 1500, 3000}));
    QTest::mouseDClick(&cal, Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_EQ(doubles, 1);
}

struct CalendarPrinting : Calendar {
    void SetUp() override {
        Calendar::SetUp();
        QPrinter& printer = prnCurrentPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf());
    }
    void TearDown() override { prnCurrentPrinter().setOutputFileName(QString()); }
    QString pdf() const { return dir.filePath("calendar.pdf"); }
    QTemporaryDir dir;
};

TEST_F(CalendarPrinting, MonthViewWithHeaderPrintsToPdf) {
    add(1, at(kWednesday, 10), at(kWednesday, 11));
    cal.SetViewType(kCalMonthView);
    cal.PrintOptions().HeaderText = "May appointments";
    cal.PrintOptions().HeaderFontSize = 16;
    kzmtest::ScriptedModals modals;
    modals.expect(kCalendarPrintDialogObjectName, [](QWidget& w) { static_cast<QPrintDialog&>(w).accept(); });
    EXPECT_TRUE(cal.PrintView(true));
    modals.verifyAllConsumed();
    EXPECT_GT(QFileInfo(pdf()).size(), 0);

    QFile::remove(pdf());
    modals.expect(kCalendarPrintDialogObjectName, [](QWidget& w) { static_cast<QPrintDialog&>(w).reject(); });
    EXPECT_FALSE(cal.PrintView(true));
    modals.verifyAllConsumed();
    EXPECT_FALSE(QFileInfo::exists(pdf()));
}

TEST_F(CalendarPrinting, WithoutAPrinterItWarnsAndPrintsNothing) {
    prnSetPrinterListSource([] { return QStringList(); });
    prnCurrentPrinter().setOutputFileName(QString());
    prnCurrentPrinter().setOutputFormat(QPrinter::NativeFormat);
    kzmtest::FakeMessageBox box;
    box.expect(txtGet(1567, 1), vbOK);
    EXPECT_FALSE(cal.PrintView(true));  // no dialog is scripted: none may open
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].buttons, vbOKOnly | vbExclamation);
    prnSetPrinterListSource({});
}

TEST_F(CalendarPrinting, RenderShowsTheHeaderBand) {
    cal.SetViewType(kCalMonthView);
    auto render = [this] {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        cal.Render(p, image.rect());
        return image;
    };
    const QImage without = render();
    cal.PrintOptions().HeaderText = "Header";
    cal.PrintOptions().HeaderFontSize = 16;
    const QImage with = render();
    // The band spans the top across the whole width, in its own grey.
    EXPECT_EQ(with.pixelColor(3, 3), QColor(220, 220, 220));
    EXPECT_EQ(with.pixelColor(796, 3), QColor(220, 220, 220));
    EXPECT_NE(without.pixelColor(3, 3), QColor(220, 220, 220));
    kzmtest::saveWidgetPicture(cal, "calendar-month");
}

TEST_F(Calendar, DatePickerShowsThePeriodAndMarksTheShownDays) {
    cal.SetViewType(kCalMonthView);
    DatePicker picker;
    picker.AttachToCalendar(&cal);
    EXPECT_EQ(picker.selectedDate(), kWednesday);
    EXPECT_TRUE(picker.IsMarked(QDate(2024, 4, 29)));
    EXPECT_TRUE(picker.IsMarked(QDate(2024, 6, 9)));
    EXPECT_FALSE(picker.IsMarked(QDate(2024, 6, 10)));

    picker.setSelectedDate(QDate(2024, 7, 20));
    EXPECT_EQ(cal.Date(), QDate(2024, 7, 20));
    EXPECT_EQ(cal.FirstShownDay(), QDate(2024, 7, 1));  // July 1 is a Monday
    EXPECT_TRUE(picker.IsMarked(QDate(2024, 7, 31)));
    EXPECT_FALSE(picker.IsMarked(QDate(2024, 5, 15)));

    cal.SetViewType(kCalWorkWeekView);
    EXPECT_TRUE(picker.IsMarked(QDate(2024, 7, 15)));
    EXPECT_TRUE(picker.IsMarked(QDate(2024, 7, 19)));
    EXPECT_FALSE(picker.IsMarked(QDate(2024, 7, 20)));
    EXPECT_FALSE(picker.IsMarked(QDate(2024, 7, 14)));
}

// The picker by keyboard: the arrow keys move its chosen day, into the next
// month too, and the calendar follows; Return takes the day: the calendar
// gets the focus with its slot on that day.
TEST_F(Calendar, DatePickerKeysMoveTheChosenDayAndReturnTakesIt) {
    for (const int view : {kCalDayView, kCalFullWeekView, kCalMonthView}) {
        SCOPED_TRACE(view);
        cal.SetViewType(view);
        cal.SetDate(QDate(2026, 12, 29));
        DatePicker picker;
        picker.AttachToCalendar(&cal);
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        picker.activateWindow();
        picker.setFocus(Qt::TabFocusReason);
        QWidget* keys = picker.focusProxy() ? picker.focusProxy() : &picker;
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}) QTest::keyClick(keys, key);
        EXPECT_EQ(picker.selectedDate(), QDate(2027, 1, 13));
        EXPECT_EQ(picker.monthShown(), 1);
        EXPECT_EQ(cal.Date(), QDate(2027, 1, 13));
        EXPECT_TRUE(picker.IsMarked(QDate(2027, 1, 13)));

        QTest::keyClick(keys, Qt::Key_Return);
        EXPECT_EQ(cal.focusWidget(), &cal);  // the calendar's window has it next
        EXPECT_EQ(cal.Date(), QDate(2027, 1, 13));
        // The slot chosen is on that day: Return there makes a record on it.
        EXPECT_EQ(cal.Selection().Begin.date(), QDate(2027, 1, 13));
    }
}

// Placed in an area taller than its month (the calendar folder gives it
// the page's height), the picker keeps its natural height: its day rows
// were stretched over the whole height. A larger font makes it taller.
TEST(DatePickerSize, KeepsItsNaturalHeightInATallArea) {
    QWidget page;
    page.resize(400, 900);
    DatePicker picker(&page);
    picker.setGeometry(0, 0, picker.minimumSizeHint().width(), 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const int natural = picker.minimumSizeHint().height();
    EXPECT_EQ(picker.height(), natural);
    EXPECT_LT(picker.height(), 400);
    EXPECT_EQ(picker.y(), 0);

    QFont larger = picker.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    picker.setFont(larger);
    picker.setGeometry(0, 0, picker.minimumSizeHint().width(), 900);
    EXPECT_GT(picker.height(), natural);
    EXPECT_EQ(picker.height(), picker.minimumSizeHint().height());
}

// The day headings take one form for every column: the longest that the
// narrowest column holds, so that columns a pixel apart in width (a week
// over a width not divisible by seven) never read "Fri 18 Dec" beside
// "Mon 14".
TEST(CalendarHeadings, OneFormForEveryColumn) {
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    const QFontMetrics fm(QApplication::font());
    const QDate monday(2026, 12, 14);
    const auto widest = [&](const char* format) {
        int w = 0;
        for (int d = 0; d < 7; ++d)
            w = std::max(w, fm.horizontalAdvance(locale.toString(monday.addDays(d), QString::fromLatin1(format))));
        return w;
    };
    const int longest = widest("ddd d MMM"), shortForm = widest("ddd d");
    struct Case {
        const char* what;
        int width;
        QString first, last;
    };
    const Case cases[] = {
        {"room for the month", longest + 40, "Mon 14 Dec", "Sun 20 Dec"},
        {"a pixel short of the month in one column", longest + 3, "Mon 14", "Sun 20"},
        {"room for the weekday", shortForm + 10, "Mon 14", "Sun 20"},
        {"room for nothing", 4, "14", "20"},
    };
    for (const Case& c : cases) {
        const QStringList h = calDayHeadings(locale, monday, 7, fm, c.width);
        ASSERT_EQ(h.size(), 7) << c.what;
        EXPECT_EQ(h.front(), c.first) << c.what;
        EXPECT_EQ(h.back(), c.last) << c.what;
    }
}

}  // namespace
