// The appointment calendar control and its date picker.
//
// CalendarControl draws itself from its event store (DataProvider(), see
// ui/calstore.h) in one of five views: 0 day, 1 work week (Monday to
// Friday), 2 week (the seven days as boxes listing their events), 3 month
// (six weeks of whole days), 4 full week (seven day columns). The day views
// (0, 1, 4) have a time axis of DayViewTimeScale minutes per row and an
// all-day band above it.
//
// The user edits events only by dragging: an event's body moves it, its
// start or end edge (top and bottom in the day views, left and right in the
// week and month views) resizes it. Day views move in steps of the time
// scale and put the moved edge on a row boundary; week and month views move
// by whole days keeping the times of day. Before
// a drag changes anything, EditRequest(kind, cancel) asks: 2 move, 3 resize
// the start, 4 resize the end; with cancel set the drag does nothing. A
// finished drag hands the changed event to the store, which fires
// EventChanged. Clicking or dragging over empty slots makes the selection.
//
// The keyboard does what the mouse does. The arrow keys move the selected
// slot (a day, a row of the day views' time axis, a week in the month),
// Page Up and Page Down a whole period, Home to today; the view follows the
// slot. Tab and Shift+Tab go from entry to entry of the days shown, in
// order of their start, and on past the last (or before the first) to the
// next control. Ctrl+1 to Ctrl+5 switch to the views in the order of the
// switch strip. Return asks for the entry or the slot to be opened
// (KeyActivated), the menu key and Shift+F10 for its context action. The
// entry chosen last, by a click or by Tab, is CurrentEvent().
//
// DatePicker is a month calendar that, attached to a calendar, shows the
// period of the calendar's view holding the picked date and marks the days
// the calendar shows. It is never taller than its month needs: placed in a
// taller area (the calendar folder gives it the page's height) it keeps its
// natural height at the area's top instead of stretching its day rows.
//
// Positions of the control's interface (HitTest, MouseUp) are twips from the
// control's top-left corner. User-interface thread only.
#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "ui/calstore.h"
#include "ui/controls.h"

class QFontMetrics;
class QLocale;
class QPainter;

// Object name of the calendar's print dialog (tests script it by this name).
inline constexpr char kCalendarPrintDialogObjectName[] = "kzmCalendarPrintDialog";

enum CalendarViewType : int {
    kCalDayView = 0,
    kCalWorkWeekView = 1,
    kCalWeekView = 2,
    kCalMonthView = 3,
    kCalFullWeekView = 4,
};

// The headings of days day columns from first, all in one form: the
// longest of "Mon 14 Dec", "Mon 14" and "14" that every heading fits in
// width pixels (the narrowest column) less a margin; "14" when none fits.
QStringList calDayHeadings(const QLocale& locale, QDate first, int days, const QFontMetrics& fm, int width);

// Edit operations EditRequest asks about.
enum CalendarEditKind : int {
    kCalEditMove = 2,
    kCalEditResizeStart = 3,
    kCalEditResizeEnd = 4,
};

struct CalendarHit {
    enum class Kind { None, Event, Slot };
    Kind kind = Kind::None;
    int32_t Handle = 0;   // an event: its handle and id
    int32_t Id = 0;
    QDateTime Time;       // a slot: its beginning (midnight for whole days)
    bool AllDay = false;  // a slot of whole days (all-day band, week, month)
};

struct CalendarSelection {
    QDateTime Begin;      // invalid while nothing is selected
    QDateTime End;        // the end of the last selected slot
    bool AllDay = false;  // whole days
};

struct CalendarPrintOptions {
    std::string HeaderText;  // stored bytes; printed at the top of every page
    int HeaderFontSize = 12; // points
};

class CalendarControl : public QWidget, public Control {
    Q_OBJECT
public:
    explicit CalendarControl(QWidget* parent = nullptr);
    ~CalendarControl() override;

    CalendarStore& DataProvider() { return store_; }
    const CalendarStore& DataProvider() const { return store_; }

    int ViewType() const { return view_; }
    // 0 to 4; other values are ignored. Setting the current type repaints.
    void SetViewType(int type);
    int DayViewTimeScale() const { return scale_; }
    // Minutes per row of the day views: 0 or less keeps 30, above 1440 is
    // taken as 1440.
    void SetDayViewTimeScale(int minutes);
    bool ViewSwitchVisible() const { return showSwitch_; }
    // Shows or hides the strip of buttons that switch views.
    void ShowViewSwitch(bool show);
    // 1 Sunday .. 7 Saturday; other values are ignored.
    int FirstDayOfWeek() const { return firstDay_; }
    void SetFirstDayOfWeek(int day);
    // Working hours of Monday to Friday are shaded in the day views; equal
    // times give no band.
    void SetWorkDayTimes(QTime start, QTime end);
    QTime WorkDayStart() const { return workStart_; }
    QTime WorkDayEnd() const { return workEnd_; }

    // The date the view is about: the view shows the period holding it.
    QDate Date() const { return date_; }
    void SetDate(QDate date);
    // The day taken in the date picker (Return there): shown, its slot
    // chosen for the keyboard, and the focus in the calendar.
    void GoToDay(QDate day);
    // First and last day the current view shows.
    QDate FirstShownDay() const;
    QDate LastShownDay() const;

    CalendarSelection Selection() const { return selection_; }
    // The entry chosen last by a click or by the keyboard, while it is still
    // in the store and no slot was chosen since; nullopt when none.
    std::optional<CalendarEvent> CurrentEvent() const;
    // Makes the entry with this handle current and selected, its days and
    // row in sight (the highlight follows an entry the program changed);
    // false when the store has no such entry.
    bool SelectEvent(int32_t handle);
    // Tab's step (Shift+Tab's with next false) from the current entry, or
    // from the selected slot, to the next entry of the days shown; false,
    // and nothing changes, when it would leave them.
    bool StepEntry(bool next);
    // What lies at (x, y), twips from the control's top-left corner.
    CalendarHit HitTest(int x, int y) const;
    // Where the event with this handle is drawn now, in pixels of the control
    // (its first visible piece); nullopt when it is not in sight.
    std::optional<QRect> EventRect(int32_t handle) const;

    CalendarPrintOptions& PrintOptions() { return print_; }
    // Prints the current view on the program's printer (prnCurrentPrinter),
    // one page with the header band, after the print dialog when withDialog
    // (object name kCalendarPrintDialogObjectName; cancelling prints
    // nothing). True when a page was printed.
    bool PrintView(bool withDialog);
    // Draws the current view into rect, the whole day (no scrolling) and,
    // when the print options hold a header text, the header band on top.
    void Render(QPainter& painter, const QRect& rect) const;

signals:
    // An edit operation is about to start; set cancel to refuse it.
    void EditRequest(int kind, bool& cancel);
    // An event changed (a drag by the user, or ChangeEvent by the program);
    // fired before the call that caused it returns.
    void EventChanged(const CalendarEvent& event);
    void DblClick();
    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt;
    // x, y in twips.
    void MouseUp(int button, int shift, int x, int y);
    // The view type or the shown period changed.
    void ViewChanged();
    // Return (context false) or the menu key / Shift+F10 (context true)
    // pressed on the current entry, or on the selected slot when no entry
    // is current.
    void KeyActivated(bool context);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    struct Scene;
    struct Slot {
        int day = 0;      // days after the first shown day
        int row = -1;     // time row of the day views; -1 whole days
    };
    struct Drag {
        int32_t handle = 0;
        int kind = 0;
        QPoint pressPos;
        Slot pressSlot;
        CalendarEvent original;
        bool started = false;
        bool cancelled = false;
    };

    Scene scene(const QRect& area, bool print) const;
    void paintScene(QPainter& p, const Scene& s) const;
    std::optional<Slot> slotAt(const Scene& s, QPoint pos) const;
    CalendarHit hitAt(const Scene& s, QPoint pos) const;
    CalendarEvent dragged(const Drag& d, const Slot& now) const;
    void setSelection(const Slot& a, const Slot& b);
    // Selects the days (month view, all-day events) or the time of an event.
    void selectEvent(const CalendarEvent& e);
    QDateTime slotBegin(const Slot& s) const;
    QDateTime slotEnd(const Slot& s) const;
    bool isDayView() const;
    int rowCount() const;
    int dayCount() const;
    void layoutScrollBar();
    void viewChanged();
    // The keyboard's slot: selects the slot of day and row (row -1: the
    // whole day; kept inside the view's rows), shows the period holding it
    // and scrolls its row into sight. No entry is current after it.
    void moveCursor(QDate day, int row);
    // Makes the event current and selected, its period and row in sight.
    void chooseEvent(const CalendarEvent& e);
    // The row of the day views holding the time, -1 outside them.
    int rowOf(const QDateTime& t) const;
    void scrollRowIntoSight(int row);

    CalendarStore store_;
    QScrollBar vbar_;
    int view_ = kCalDayView;
    int scale_ = 30;
    bool showSwitch_ = true;
    int firstDay_ = 1;
    QTime workStart_{8, 0};
    QTime workEnd_{17, 0};
    QDate date_;
    CalendarSelection selection_;
    CalendarPrintOptions print_;
    std::optional<Drag> drag_;
    std::optional<CalendarEvent> preview_;
    std::optional<Slot> selAnchor_;
    int32_t currentHandle_ = 0;   // the current entry, 0 none
    QDate cursorDay_;             // the keyboard's slot (invalid: none yet)
    int cursorRow_ = -1;
};

class DatePicker : public QCalendarWidget, public Control {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);
    // Follows calendar from now on (nullptr: none): picking a date (a click,
    // the arrow keys) shows the calendar's period holding it, and the days
    // the calendar shows are marked here. Return, or a double click on a
    // day, takes the day: the calendar gets the focus on it.
    void AttachToCalendar(CalendarControl* calendar);
    // Whether the day is marked as shown by the attached calendar.
    bool IsMarked(QDate day) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void markShownDays();
    // Limits the height to the month's natural height for the font and
    // style in use.
    void keepNaturalHeight();

    QPointer<CalendarControl> calendar_;
    QDate markedFirst_;
    QDate markedLast_;
};
