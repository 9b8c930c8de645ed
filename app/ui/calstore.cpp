// The calendar's event store: events by handle, an ordered index by start,
// labels.
#include "ui/calstore.h"

#include <algorithm>

#include "ui/geometry.h"

namespace {
// Label 0 when nothing replaced it: a light blue.
constexpr int32_t kDefaultLabelColour = uiRGB(198, 218, 246);

// Rounds toward negative infinity, where plain C++ division rounds toward zero: for -1 ms and a
// day's length it gives -1, not 0, so times before day 0 fall in the right day.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int64_t calNaiveMs(const QDateTime& t) {
    if (!t.isValid() || !t.date().isValid()) return 0;
    return t.date().toJulianDay() * kCalDayMs + t.time().msecsSinceStartOfDay();
}

QDateTime calFromNaiveMs(int64_t ms) {
    const int64_t day = floorDiv(ms, kCalDayMs);
    // The floored day keeps this in 0 to 86399999, the range QTime takes: ms = -1 gives day -1 and
    // rest 86399999, the last millisecond of that day.
    const int64_t rest = ms - day * kCalDayMs;
    return QDateTime(QDate::fromJulianDay(day),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest)));
}

std::pair<int64_t, int64_t> calEventSpan(const CalendarEvent& e) {
    const int64_t start = calNaiveMs(e.Start);
    const int64_t end = calNaiveMs(e.End);
    if (e.AllDay) {
        const int64_t first = floorDiv(start, kCalDayMs);
        // The end day is included even when End is its midnight: Start on day 10 and End at 00:00
        // of day 11 give the span from day 10 up to day 12.
        const int64_t last = std::max(first, floorDiv(end, kCalDayMs));
        return {first * kCalDayMs, (last + 1) * kCalDayMs};
    }
    return {start, std::max(start, end)};
}

bool calEventInRange(const CalendarEvent& e, int64_t from, int64_t to) {
    const auto [b, en] = calEventSpan(e);
    // The overlap test below would miss an event of no length lying exactly on from, as its end is
    // not greater than from.
    if (b == en) return b >= from && b < to;
    return b < to && en > from;
}

CalendarStore::CalendarStore(QObject* parent) : QObject(parent) {
    // LabelColour falls back on this entry without checking that it exists, so label 0 must never
    // be erased.
    labels_[0] = CalendarLabel{0, kDefaultLabelColour, {}};
}

CalendarStore::Key CalendarStore::keyOf(const CalendarEvent& e) const {
    // The handle keeps events with equal starts apart in the set and orders them by age.
    return {calEventSpan(e).first, e.Handle};
}

void CalendarStore::RemoveAllEvents() {
    events_.clear();
    order_.clear();
    // The only place longest_ shrinks; nextHandle_ keeps counting, so old handles don't come to
    // mean new events.
    longest_ = 0;
}

CalendarEvent CalendarStore::CreateEvent(int32_t id) const {
    CalendarEvent e;
    e.Id = id;
    return e;
}

int32_t CalendarStore::AddEvent(CalendarEvent& event) {
    event.Handle = nextHandle_++;
    const auto [b, en] = calEventSpan(event);
    longest_ = std::max(longest_, en - b);
    order_.insert(keyOf(event));
    events_[event.Handle] = event;
    return event.Handle;
}

bool CalendarStore::ChangeEvent(const CalendarEvent& event) {
    auto it = events_.find(event.Handle);
    if (it == events_.end()) return false;
    // The key is derived from the stored start, so it must be erased before the event is
    // overwritten, or the old entry would stay in the index.
    order_.erase(keyOf(it->second));
    it->second = event;
    const auto [b, en] = calEventSpan(event);
    // A value too large only lengthens the scan in EventsInRange; one too small would lose events.
    longest_ = std::max(longest_, en - b);
    order_.insert(keyOf(event));
    const CalendarEvent copy = it->second;  // a handler may change the store
    emit EventChanged(copy);
    return true;
}

bool CalendarStore::DeleteEvent(int32_t handle) {
    auto it = events_.find(handle);
    if (it == events_.end()) return false;
    order_.erase(keyOf(it->second));
    events_.erase(it);
    return true;
}

std::optional<CalendarEvent> CalendarStore::EventAt(int index) const {
    if (index < 0 || index >= EventCount()) return std::nullopt;
    auto it = order_.begin();
    std::advance(it, index);
    return events_.at(it->second);
}

std::vector<CalendarEvent> CalendarStore::Events() const {
    std::vector<CalendarEvent> out;
    out.reserve(order_.size());
    for (const Key& k : order_) out.push_back(events_.at(k.second));
    return out;
}

std::optional<CalendarEvent> CalendarStore::EventByHandle(int32_t handle) const {
    auto it = events_.find(handle);
    if (it == events_.end()) return std::nullopt;
    return it->second;
}

std::optional<CalendarEvent> CalendarStore::EventById(int32_t id) const {
    for (const Key& k : order_) {
        const CalendarEvent& e = events_.at(k.second);
        if (e.Id == id) return e;
    }
    return std::nullopt;
}

std::vector<CalendarEvent> CalendarStore::EventsInRange(const QDateTime& from,
                                                        const QDateTime& to) const {
    const int64_t f = calNaiveMs(from);
    const int64_t t = calNaiveMs(to);
    std::vector<CalendarEvent> out;
    if (t <= f) return out;
    // No event that begins before f - longest_ can reach f.
    auto it = order_.lower_bound(Key{f - longest_, 0});
    // With a range from day 10 and longest_ of three days, the scan begins at day 7; a one-hour
    // event on day 8 is skipped, a three-day one is kept.
    for (; it != order_.end() && it->first < t; ++it) {
        const CalendarEvent& e = events_.at(it->second);
        if (calEventInRange(e, f, t)) out.push_back(e);
    }
    return out;
}

void CalendarStore::AddLabel(int32_t id, int32_t colour, std::string name) {
    labels_[id] = CalendarLabel{id, colour, std::move(name)};
}

QColor CalendarStore::LabelColour(int32_t id) const {
    auto it = labels_.find(id);
    if (it == labels_.end()) it = labels_.find(0);
    return uiColor(it->second.Colour);
}

// Adding or deleting events emits nothing by itself, so callers finish their changes and then call
// this once.
void CalendarStore::Populate() { emit Populated(); }
