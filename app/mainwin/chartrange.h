// The date-range row above a chart folder's chart in the main window: the
// list of preset ranges, the "from" and "to" boxes, the button that applies
// the range, and the chart picture's right click (the folder's view
// settings). The chart's data live in RootChartData (views/chartservice.h);
// its range is kept there as "yyyy-mm-dd" texts while the boxes show the
// user's short date form.
#pragma once

#include <QDate>

#include <functional>
#include <optional>

class MainForm;

// Where "today" and the first day of the week come from. Defaults: the
// system date and the default locale's first day of the week.
struct ChartRangeClock {
    std::function<QDate()> today;
    std::function<Qt::DayOfWeek()> firstDayOfWeek;
};
ChartRangeClock& chartRangeClock();
void chartRangeClockReset();

// The chart's date intervals (the chart property "cd_date_interval").
inline constexpr int kChartIntervalMonth = 1;
inline constexpr int kChartIntervalYear = 2;

struct ChartDateRange {
    QDate from, to;
    bool operator==(const ChartDateRange&) const = default;
};

// The range of preset entry (lines 0 to 9 of text 3445) on today with
// weeks starting on firstDay:
//   1, 2, 3  the last 10, 30 or 50 days up to today;
//   4        the last complete week before today (scanning back from
//            yesterday at most 22 days: the first week end met, then the
//            first week start before it);
//   5, 6     the previous month, the previous year;
//   7, 8     the current month, the current year;
//   9        1000-01-01 to 2500-01-01.
// nullopt for entry 0 (the user types the range) and for any other entry.
std::optional<ChartDateRange> mwChartPresetRange(int entry, const QDate& today, Qt::DayOfWeek firstDay);

// The range widened to whole months (interval 1: from the first of the
// from-month to the last of the to-month) or whole years (interval 2: Jan 1
// to Dec 31); other intervals unchanged.
ChartDateRange mwChartRoundRange(const ChartDateRange& range, int interval);

// Preset list click: only while the chart picture is shown. The preset's
// dates go into the two boxes (each box's change handler stores them), the
// boxes are enabled for entry 0 only, and when the apply button is enabled
// it is pressed, so a preset applies at once.
void RootChartCombo_Click();
// A date box changed (0 from, 1 to): ignored while RootChartTextAuto is
// set; a valid date is stored into RootChartData and enables the apply
// button; a text that is no date changes nothing.
void RootChartText_Change(int index);
// A date box double-clicked: the date picker starts on the stored date and
// the chosen date, in the short date form, becomes the box's text.
void RootChartText_DblClick(int index);
// The apply button: a monthly or yearly chart's range is widened to whole
// months or years (through the boxes), the data are gathered again from
// stage 5 (only the range stage runs again), the chart is drawn again and
// the button is disabled.
void RootChartButt_Click(int index);
// A mouse button released on the chart: the right button (2) opens the
// folder's view settings (Folder menu action item 3); others nothing.
void RootChartPic_MouseUp(int button);

// Connects the range row's controls and the chart picture's right click.
// Called once by the window's constructor.
void mwAttachChartRange(MainForm& m);
