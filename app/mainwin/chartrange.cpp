// The chart folder's date-range row (see chartrange.h).
#include "mainwin/chartrange.h"

#include <QEvent>
#include <QLocale>
#include <QMouseEvent>

#include <string>

#include "core/datetext.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/varframe.h"
#include "dialogs/datepick.h"
#include "mainwin/mainform.h"
#include "forms/formglobals.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "views/chartservice.h"
#include "views/rootchart.h"

namespace {

// Number of preset entries and the "type the range" entry.
constexpr int kTypedRangeEntry = 0;
// How far back the last-week scan goes (days before today).
constexpr int kWeekScanDays = 22;
// The stage whose gathering picks the intervals of the user's range.
constexpr int16_t kChartRangeStage = 5;
// The mouse button code of a right click.
constexpr int kRightButton = 2;

// Both defaults are functions, not stored values, so each use asks again. A program left running
// past midnight gets the new date.
ChartRangeClock makeChartClockDefaults() {
    ChartRangeClock c;
    c.today = [] { return QDate::currentDate(); };
    c.firstDayOfWeek = [] { return QLocale().firstDayOfWeek(); };
    return c;
}

// Weekday of d counted from firstDay: 1 the week's first day .. 7 its last.
int weekdayFrom(const QDate& d, Qt::DayOfWeek firstDay) {
    // Adding 7 keeps the left side of % from going negative. With weeks starting on Sunday (7), a
    // Monday (1) gives (1 - 7 + 7) % 7 + 1 = 2; with weeks starting on Monday, a Sunday gives (7 -
    // 1 + 7) % 7 + 1 = 7.
    return (d.dayOfWeek() - static_cast<int>(firstDay) + 7) % 7 + 1;
}

QDate firstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }
QDate lastOfMonth(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// Walks back from yesterday to a week's last day, then on to that week's first day. On Wednesday
// 15 May 2024 with Monday weeks it meets Sunday the 12th, then Monday the 6th, and returns 6 to 12
// May. The longest walk, when today itself ends a week, is 13 days, so a valid date finds its week
// within the limit.
std::optional<ChartDateRange> lastCompleteWeek(const QDate& today, Qt::DayOfWeek firstDay) {
    QDate to;
    for (int back = 1; back <= kWeekScanDays; ++back) {
        const QDate d = today.addDays(-back);
        // The still invalid end date marks the first half of the search; week starts met before
        // the end is found are passed over, as they belong to the running week.
        if (!to.isValid()) {
            if (weekdayFrom(d, firstDay) == 7) to = d;
        } else if (weekdayFrom(d, firstDay) == 1) {
            return ChartDateRange{d, to};
        }
    }
    return std::nullopt;
}

std::string storedDate(const QDate& d) { return ieDateText(d.year(), d.month(), d.day()); }

// The stored range as dates; nullopt when either is no date.
std::optional<ChartDateRange> storedRange() {
    const std::optional<QDate> from = glReadDate(RootChartData.DateFrom);
    const std::optional<QDate> to = glReadDate(RootChartData.DateTo);
    // One unreadable end makes the whole range unusable, so callers never get half a range.
    if (!from || !to) return std::nullopt;
    return ChartDateRange{*from, *to};
}

// Writes both boxes; their change handlers store the dates.
void writeBoxes(MainForm& m, const ChartDateRange& range) {
    m.RootChartText[0].SetText(glShortDateText(range.from));
    m.RootChartText[1].SetText(glShortDateText(range.to));
}

// The chart picture's mouse releases, as the button codes 1 left, 2 right,
// 4 middle.
class ChartPicMouse final : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter only watches: it returns false so that the picture still gets the release.
    // Buttons without a code are passed on as 0, which RootChartPic_MouseUp ignores.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int button = mouse->button() == Qt::LeftButton    ? 1
                           : mouse->button() == Qt::RightButton ? kRightButton
                           : mouse->button() == Qt::MiddleButton ? 4
                                                                 : 0;
        RootChartPic_MouseUp(button);
        return false;
    }
};

// A date box's double click.
class ChartBoxDoubleClick final : public QObject {
public:
    ChartBoxDoubleClick(QObject* parent, int index) : QObject(parent), index_(index) {}

protected:
    // Returning true keeps the double click from the text box, so its own handling of it does not
    // run besides the picker.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return false;
        RootChartText_DblClick(index_);
        return true;
    }

private:
    int index_;
};

}  // namespace

// The one clock is handed out by reference, so functions put in its place serve later preset
// clicks until chartRangeClockReset restores the defaults.
ChartRangeClock& chartRangeClock() {
    static ChartRangeClock clock = makeChartClockDefaults();
    return clock;
}

void chartRangeClockReset() { chartRangeClock() = makeChartClockDefaults(); }

std::optional<ChartDateRange> mwChartPresetRange(int entry, const QDate& today, Qt::DayOfWeek firstDay) {
    switch (entry) {
    case 1:
        // Both ends count, so ten days means going back nine.
        return ChartDateRange{today.addDays(-9), today};
    case 2:
        return ChartDateRange{today.addDays(-29), today};
    case 3:
        return ChartDateRange{today.addDays(-49), today};
    case 4:
        return lastCompleteWeek(today, firstDay);
    case 5: {
        // The day before the first of this month is the end of the previous one, whatever its
        // length and across the year: 10 January 2024 gives 31 December 2023, and the range starts
        // on 1 December.
        const QDate to = firstOfMonth(today).addDays(-1);
        return ChartDateRange{firstOfMonth(to), to};
    }
    case 6: {
        const QDate to = QDate(today.year(), 1, 1).addDays(-1);
        return ChartDateRange{QDate(to.year(), 1, 1), to};
    }
    case 7: {
        const QDate from = firstOfMonth(today);
        // Going to the first of the next month and one day back finds the month's length, leap
        // years included: in February 2024 the range ends on the 29th.
        return ChartDateRange{from, from.addMonths(1).addDays(-1)};
    }
    case 8: {
        const QDate from(today.year(), 1, 1);
        return ChartDateRange{from, from.addYears(1).addDays(-1)};
    }
    case 9:
        return ChartDateRange{QDate(1000, 1, 1), QDate(2500, 1, 1)};
    default:
        return std::nullopt;
    }
}

// For a monthly chart, 15 January to 10 February 2024 becomes 1 January to 29 February. Rounding a
// rounded range changes nothing, which lets RootChartButt_Click compare the two and leave the
// boxes alone.
ChartDateRange mwChartRoundRange(const ChartDateRange& range, int interval) {
    if (interval == kChartIntervalMonth) return {firstOfMonth(range.from), lastOfMonth(range.to)};
    if (interval == kChartIntervalYear) return {QDate(range.from.year(), 1, 1), QDate(range.to.year(), 12, 31)};
    return range;
}

void RootChartCombo_Click() {
    MainForm& m = mwMainForm();
    // isVisibleTo asks about the picture within the window, so the answer does not depend on
    // whether the window itself is on screen.
    if (!m.RootChartPic.isVisibleTo(&m)) return;
    const int entry = m.RootChartCombo[0].ListIndex();
    const ChartRangeClock& clock = chartRangeClock();
    if (const auto range = mwChartPresetRange(entry, clock.today(), clock.firstDayOfWeek())) writeBoxes(m, *range);
    const bool typed = entry == kTypedRangeEntry;
    m.RootChartText[0].SetEnabled(typed);
    m.RootChartText[1].SetEnabled(typed);
    // Writing the boxes above has enabled the button through RootChartText_Change, so a preset
    // with new dates is applied here. Entry 0 writes no dates and applies only a change still
    // waiting.
    if (m.RootChartButt[0].isEnabled()) RootChartButt_Click(0);
}

void RootChartText_Change(int index) {
    if (RootChartTextAuto || (index != 0 && index != 1)) return;
    MainForm& m = mwMainForm();
    const std::optional<QDate> date = glReadDate(m.RootChartText[index].Text());
    // While a date is half typed the stored range and the button stay as they were.
    if (!date) return;
    (index == 0 ? RootChartData.DateFrom : RootChartData.DateTo) = storedDate(*date);
    m.RootChartButt[0].SetEnabled(true);
}

void RootChartText_DblClick(int index) {
    if (index != 0 && index != 1) return;
    MainForm& m = mwMainForm();
    const std::string& stored = index == 0 ? RootChartData.DateFrom : RootChartData.DateTo;
    const std::string picked = suPickDateText(stored);
    // A picker result that is no date leaves the box untouched. Otherwise setting the text runs
    // RootChartText_Change, which stores the date.
    if (const std::optional<QDate> date = glReadDate(picked))
        m.RootChartText[index].SetText(glShortDateText(*date));
}

// The order matters. Rounded dates reach RootChartData through the boxes' change handlers, so they
// must be written before cdPrepareData reads it. Without a readable stored range the rounding is
// skipped, but the chart is still gathered and drawn.
void RootChartButt_Click(int) {
    MainForm& m = mwMainForm();
    if (const auto range = storedRange()) {
        const ChartDateRange rounded =
            mwChartRoundRange(*range, static_cast<int>(ParGetNum(RootNow.props, "cd_date_interval")));
        if (!(rounded == *range)) writeBoxes(m, rounded);
    }
    VarFrame scratch;
    cdPrepareData(RootNow.props, RootChartData, scratch, RecordNow, kChartRangeStage);
    frDrawRootChart();
    // This comes last because writing the rounded dates enables the button again.
    m.RootChartButt[0].SetEnabled(false);
}

void RootChartPic_MouseUp(int button) {
    if (button != kRightButton) return;
    // Raising the menu item's own signal makes the right click take the same path as choosing the
    // item.
    emit mwMainForm().mnuRootAct.Click(3);
}

// A second call would connect the handlers twice and run each one twice. The window is the parent
// of the event filters and the context of the connections, so both end with it.
void mwAttachChartRange(MainForm& m) {
    QObject::connect(&m.RootChartCombo[0], &ComboBox::Click, &m, [] { RootChartCombo_Click(); });
    for (int i = 0; i < 2; ++i) {
        QObject::connect(&m.RootChartText[i], &TextBox::Change, &m, [i] { RootChartText_Change(i); });
        m.RootChartText[i].installEventFilter(new ChartBoxDoubleClick(&m, i));
    }
    QObject::connect(&m.RootChartButt[0], &CommandButton::Click, &m, [] { RootChartButt_Click(0); });
    m.RootChartPic.installEventFilter(new ChartPicMouse(&m));
}
