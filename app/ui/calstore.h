// The event store of the appointment calendar (its data provider).
//
// Events live here, not in the widget: the store works without any widget
// (the calendar's views paint from it) and keeps its events ordered by the
// start of the time they occupy, so a view fetches the events of its days
// without scanning the whole list. Texts are the model's stored bytes.
//
// Every added event gets its own handle (1, 2, ...; never reused while the
// store lives); the event id is the program's (a record id) and need not be
// unique. EventChanged fires synchronously, before ChangeEvent returns.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct CalendarEvent {
    int32_t Id = 0;          // the program's id (a record id); not unique
    int32_t Handle = 0;      // given by AddEvent; 0 while not in a store
    std::string Subject;     // stored bytes
    std::string Body;
    std::string Body2;       // shown in the tooltip under the body
    QDateTime Start;
    QDateTime End;
    bool AllDay = false;
    int32_t Label = 0;       // label id; 0 the default colour
};

struct CalendarLabel {
    int32_t Id = 0;
    int32_t Colour = 0;      // model colour
    std::string Name;
};

// Naive milliseconds of a date-time: the day number and the time of day as
// written, with no time zone or daylight-saving shift (an invalid date-time
// counts as the start of day 0). The calendar's own arithmetic is done in it.
int64_t calNaiveMs(const QDateTime& t);
QDateTime calFromNaiveMs(int64_t ms);
inline constexpr int64_t kCalDayMs = 86400000;

// The time an event occupies, [begin, end) in naive milliseconds. A timed
// event runs from its start to its end; an end before the start counts as the
// start (it lasts nothing). An all-day event covers its start day through its
// end day, whole days (an end day before the start day counts as the start
// day).
std::pair<int64_t, int64_t> calEventSpan(const CalendarEvent& event);
// True when the event occupies part of [from, to); an event lasting nothing
// belongs to the range that holds its moment.
bool calEventInRange(const CalendarEvent& event, int64_t from, int64_t to);

class CalendarStore : public QObject {
    Q_OBJECT
public:
    explicit CalendarStore(QObject* parent = nullptr);

    void RemoveAllEvents();
    // A new event with this id, not yet in the store (handle 0).
    CalendarEvent CreateEvent(int32_t id) const;
    // Adds a copy of event under a new handle; returns the handle (also set
    // in event).
    int32_t AddEvent(CalendarEvent& event);
    // Replaces the stored event with the handle event.Handle and fires
    // EventChanged with the stored values. False (nothing fires) when no
    // event has that handle.
    bool ChangeEvent(const CalendarEvent& event);
    // Removes the event with this handle; false when there is none.
    bool DeleteEvent(int32_t handle);

    int EventCount() const { return static_cast<int>(events_.size()); }
    // The events in order (start of their time, then handle); index 0 ..
    // EventCount() - 1. Out of range: nullopt.
    std::optional<CalendarEvent> EventAt(int index) const;
    std::vector<CalendarEvent> Events() const;
    std::optional<CalendarEvent> EventByHandle(int32_t handle) const;
    // The first event in order with this id.
    std::optional<CalendarEvent> EventById(int32_t id) const;
    // The events occupying part of [from, to), in order.
    std::vector<CalendarEvent> EventsInRange(const QDateTime& from, const QDateTime& to) const;

    // Adds or replaces a label. Label 0 exists from the start (the default
    // colour) and may be replaced too.
    void AddLabel(int32_t id, int32_t colour, std::string name);
    // The colour events of a label paint with; an id never added gives
    // label 0's.
    QColor LabelColour(int32_t id) const;
    const std::map<int32_t, CalendarLabel>& Labels() const { return labels_; }

    // Asks the views to repaint.
    void Populate();

signals:
    void EventChanged(const CalendarEvent& event);
    // Events were added, removed or changed and the views should repaint.
    void Populated();

private:
    using Key = std::pair<int64_t, int32_t>;  // span begin, handle
    Key keyOf(const CalendarEvent& e) const;

    std::unordered_map<int32_t, CalendarEvent> events_;
    std::set<Key> order_;
    // The longest span any stored event had since the store was last emptied:
    // a range fetch looks that far back before its start.
    int64_t longest_ = 0;
    int32_t nextHandle_ = 1;
    std::map<int32_t, CalendarLabel> labels_;
};
