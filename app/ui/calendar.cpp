// The appointment calendar: layout of the five views, painting, hit tests,
// dragging, selection, printing; and the date picker that follows it.
#include "ui/calendar.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTextCharFormat>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/printer.h"
#include "ui/textfit.h"
#include "ui/uitext.h"

namespace {

// Lays out an appointment calendar afresh for each use: scene() turns the shown dates, the stored
// events and the event under the mouse into rectangles, and painting, hit tests, tool tips and the
// scroll bar read those, so what is seen and what is clicked agree. Mouse and keyboard both end in
// one selection and one cursor place. A drag works on a preview copy and reaches the store on
// release. A date change passes through viewChanged, whose signal keeps the date picker in step,
// and the picker's own choice comes back through SetDate.
constexpr int kEdgePx = 4;          // grip of an event's start and end edges
constexpr int kDragStartPx = 3;     // movement that starts a drag
const QColor kWorkHours(255, 246, 214);
const QColor kSelection(173, 204, 240);
const QColor kLines(210, 210, 210);
const QColor kHeadFill(238, 238, 238);
const QColor kOtherMonth(246, 246, 246);

// The index is the view type itself: a click on button i calls SetViewType(i), painting highlights
// the button where i equals view_, and Ctrl+1 to Ctrl+5 count the same way. Reordering the names
// means reordering the view constants.
const char* const kSwitchNames[5] = {"Day", "Work week", "Week", "Month", "Full week"};

// Turns a week day counted from Sunday as 1 into Qt's count from Monday as 1: 1 gives 7 (Sunday),
// 2 gives 1 (Monday), 7 gives 6 (Saturday).
int qtDayOfWeek(int firstDay) { return firstDay == 1 ? 7 : firstDay - 1; }

// Milliseconds on a scale where each day has the same length, the one calNaiveMs and
// calFromNaiveMs work on. Time of day is then plain arithmetic, and a clock change cannot shift a
// row.
int64_t dayStartMs(QDate d) { return d.toJulianDay() * kCalDayMs; }

QString eventText(const CalendarEvent& e, bool withTime) {
    QString t = uiToWidget(e.Subject);
    if (withTime && !e.AllDay) t = e.Start.time().toString(QStringLiteral("hh:mm ")) + t;
    return t;
}

}  // namespace

// Columns a pixel apart in width never mix the forms.
QStringList calDayHeadings(const QLocale& locale, QDate first, int days, const QFontMetrics& fm, int width) {
    // Tries the long form first and takes a shorter one as soon as a single day does not fit, so
    // that all headings share one form. The 4 leaves two pixels free at either side.
    const int room = width - 4;
    for (const char* format : {"ddd d MMM", "ddd d", "d"}) {
        QStringList texts;
        bool fit = true;
        for (int d = 0; d < days; ++d) {
            texts << locale.toString(first.addDays(d), QString::fromLatin1(format));
            fit = fit && fm.horizontalAdvance(texts.back()) <= room;
        }
        if (fit || format[1] == '\0') return texts;  // "14" whether it fits or not
    }
    return {};
}

// One finished layout in widget or page pixels. Nothing in it outlives the call that asked for it,
// so it cannot go stale when events, size or scroll position change.
struct CalendarControl::Scene {
    struct Item {
        CalendarEvent ev;
        QRect rect;
        bool hasStart = true;   // the piece holds the event's start edge
        bool hasEnd = true;
        bool vertical = true;   // a timed piece of a day view: edges top and bottom
        // A timed piece can reach above or below the grid when the view is scrolled; painting and
        // hit tests must then cut its rectangle to the grid, or it would cover the headings.
        bool clipToGrid = false;
    };
    QRect area;
    QRect header;
    QRect strip;
    std::array<QRect, 5> buttons{};
    QDate first;
    int days = 1;
    // day views
    QRect dayHead, band, grid;
    int axisW = 0;
    double colW = 1;
    int rows = 48;
    double rowH = 1;
    int firstRow = 0;
    int laneH = 16;
    // week and month views: one cell per shown day
    QRect weekHead;
    std::vector<QRect> cells;
    std::vector<Item> items;

    // Takes the left and right edges from the grid and the top and height from the given band.
    // Both edges are rounded from the same product, so a column ends where the next begins: with
    // colW 33.4 the edges fall at 0, 33, 67 and 100, with no gap. axisW, colW and the grid's left
    // must be set before the call.
    QRect column(int day, const QRect& band) const {
        const int x0 = grid.left() + axisW + static_cast<int>(std::lround(day * colW));
        const int x1 = grid.left() + axisW + static_cast<int>(std::lround((day + 1) * colW));
        return QRect(x0, band.top(), x1 - x0, band.height());
    }
};

CalendarControl::CalendarControl(QWidget* parent)
    : QWidget(parent),
      Control(*this, uiRGB(255, 255, 255), QPalette::Base, uiRGB(0, 0, 0), QPalette::Text),
      vbar_(Qt::Vertical, this),
      date_(QDate::currentDate()) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    vbar_.setSingleStep(1);
    connect(&vbar_, &QScrollBar::valueChanged, this, [this] { update(); });
    connect(&store_, &CalendarStore::EventChanged, this, [this](const CalendarEvent& e) {
        update();
        emit EventChanged(e);
    });
    connect(&store_, &CalendarStore::Populated, this, [this] {
        // New events can change the number of lanes in the all-day band, which moves the top of
        // the grid and so the scroll bar's place and range.
        layoutScrollBar();
        update();
    });
    layoutScrollBar();
    // Starts the day views at eight o'clock: with 30-minute rows that is row 16. It has to follow
    // layoutScrollBar, since a scroll bar cuts its value to the range it has.
    vbar_.setValue(8 * 60 / scale_);
}

CalendarControl::~CalendarControl() = default;

bool CalendarControl::isDayView() const {
    return view_ == kCalDayView || view_ == kCalWorkWeekView || view_ == kCalFullWeekView;
}

// Rounded up, so a scale that does not divide the day still covers it: 50-minute rows give 29, the
// last one cut short at midnight by slotEnd.
int CalendarControl::rowCount() const { return (1440 + scale_ - 1) / scale_; }

int CalendarControl::dayCount() const {
    switch (view_) {
        case kCalDayView: return 1;
        case kCalWorkWeekView: return 5;
        case kCalMonthView: return 42;
        default: return 7;
    }
}

// The remainder counts the days back to the start of the week. With weeks from Sunday (7), a
// Wednesday (3) gives (3 - 7 + 7) % 7 = 3 days back. The work week starts on Monday whatever the
// first day setting, and the month view starts with the week that holds the 1st.
QDate CalendarControl::FirstShownDay() const {
    const int first = qtDayOfWeek(firstDay_);
    auto weekStart = [first](QDate d) { return d.addDays(-((d.dayOfWeek() - first + 7) % 7)); };
    switch (view_) {
        case kCalDayView: return date_;
        case kCalWorkWeekView: return date_.addDays(-(date_.dayOfWeek() - 1));
        case kCalMonthView: return weekStart(QDate(date_.year(), date_.month(), 1));
        default: return weekStart(date_);
    }
}

QDate CalendarControl::LastShownDay() const { return FirstShownDay().addDays(dayCount() - 1); }

void CalendarControl::viewChanged() {
    // A drag remembers its slot as a day number counted from the first shown day, which means
    // another date once the view has moved, so it is dropped here.
    drag_.reset();
    preview_.reset();
    layoutScrollBar();
    update();
    emit ViewChanged();
}

void CalendarControl::SetViewType(int type) {
    if (type < kCalDayView || type > kCalFullWeekView) return;
    // Choosing the current view again only repaints; the selection and a running drag survive. A
    // type outside the range is ignored.
    if (type == view_) {
        update();
        return;
    }
    view_ = type;
    selection_ = {};
    viewChanged();
}

void CalendarControl::SetDayViewTimeScale(int minutes) {
    // Zero or less falls back to 30 minutes, and the cap of 1440 makes the whole day one row.
    const int value = minutes <= 0 ? 30 : std::min(minutes, 1440);
    if (value == scale_) return;
    scale_ = value;
    selection_ = {};
    // The range must be renewed before the value is set: going from 30 to 15 minutes moves eight
    // o'clock from row 16 to row 32, which the old range might not reach.
    layoutScrollBar();
    vbar_.setValue(8 * 60 / scale_);
    update();
}

void CalendarControl::ShowViewSwitch(bool show) {
    if (show == showSwitch_) return;
    showSwitch_ = show;
    layoutScrollBar();
    update();
}

void CalendarControl::SetFirstDayOfWeek(int day) {
    if (day < 1 || day > 7 || day == firstDay_) return;
    firstDay_ = day;
    viewChanged();
}

void CalendarControl::SetWorkDayTimes(QTime start, QTime end) {
    workStart_ = start;
    workEnd_ = end;
    update();
}

void CalendarControl::SetDate(QDate date) {
    // Returning on an equal date also ends the round trip with the date picker, which answers
    // ViewChanged by selecting the date and so calls back here.
    if (!date.isValid() || date == date_) return;
    date_ = date;
    viewChanged();
}

// ---- layout -----------------------------------------------------------------

CalendarControl::Scene CalendarControl::scene(const QRect& area, bool print) const {
    // The remaining rectangle r loses its top part to each element in turn: header or switch
    // strip, headings, all-day band, and what is left becomes the grid or the cells. A printed
    // scene has the header in place of the strip, gives no room to the scroll bar and starts at
    // the first row.
    Scene s;
    s.area = area;
    s.first = FirstShownDay();
    s.days = dayCount();
    QRect r = area;
    const QFontMetrics fm(font());
    s.laneH = fm.height() + 4;

    if (print && !print_.HeaderText.empty()) {
        QFont hf = font();
        hf.setPointSize(std::max(1, print_.HeaderFontSize));
        // One and a half text heights plus 8 pixels: a font 20 pixels high gets a header of 38.
        const int h = QFontMetrics(hf).height() * 3 / 2 + 8;
        s.header = QRect(r.left(), r.top(), r.width(), h);
        r.setTop(r.top() + h);
    }
    if (!print && showSwitch_) {
        const int h = fm.height() + 8;
        s.strip = QRect(r.left(), r.top(), r.width(), h);
        // Each button as wide as its name needs, the room left shared out
        // evenly; a strip too narrow for all names shrinks them alike (the
        // painting then elides a name at its end, never cuts both ends).
        std::array<int, 5> need{};
        int total = 0;
        for (int i = 0; i < 5; ++i) total += need[i] = fm.horizontalAdvance(QString::fromLatin1(kSwitchNames[i])) + 12;
        const int spare = r.width() - total;
        int x0 = r.left();
        for (int i = 0; i < 5; ++i) {
            // Taking the difference of two running shares hands out each spare pixel once: 7 spare
            // pixels become 1, 1, 2, 1 and 2. With too little room the widths shrink in proportion
            // instead.
            const int w = spare >= 0 ? need[i] + spare * (i + 1) / 5 - spare * i / 5
                                     : static_cast<int>(int64_t(need[i]) * r.width() / std::max(1, total));
            // The last button ends at the strip's right edge, taking up what the shrinking lost to
            // rounding.
            const int x1 = i == 4 ? r.left() + r.width() : x0 + w;
            s.buttons[i] = QRect(x0, r.top(), x1 - x0, h);
            x0 = x1;
        }
        r.setTop(r.top() + h);
    }

    // The events of the shown days, the one being dragged at its new place.
    const QDateTime from(s.first, QTime(0, 0));
    // The end is exclusive: midnight after the last shown day.
    const QDateTime to(s.first.addDays(s.days), QTime(0, 0));
    std::vector<CalendarEvent> events = store_.EventsInRange(from, to);
    if (preview_) {
        // The stored copy gives way to the preview, so a dragged event appears once, at its new
        // place. A preview that has left the shown days is not put back.
        std::erase_if(events, [this](const CalendarEvent& e) { return e.Handle == preview_->Handle; });
        if (calEventInRange(*preview_, calNaiveMs(from), calNaiveMs(to))) {
            events.push_back(*preview_);
            // The lanes below are filled in order of start, so the preview must take its sorted
            // place; the stable sort leaves events with equal starts in their order.
            std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
                return calEventSpan(a).first < calEventSpan(b).first;
            });
        }
    }
    const int64_t firstMs = dayStartMs(s.first);

    if (isDayView()) {
        if (!print) r.setRight(r.right() - vbar_.sizeHint().width());
        s.axisW = fm.horizontalAdvance(QStringLiteral("00:00")) + 12;
        s.dayHead = QRect(r.left(), r.top(), r.width(), fm.height() + 6);
        r.setTop(s.dayHead.bottom() + 1);
        s.grid = r;  // columns need the grid's left and width first
        s.colW = std::max(1.0, double(r.width() - s.axisW) / s.days);

        // All-day events in lanes across the band.
        std::vector<int> laneEnd;
        std::vector<std::pair<CalendarEvent, int>> allDay;
        for (const CalendarEvent& e : events) {
            if (!e.AllDay) continue;
            const auto [b, en] = calEventSpan(e);
            // An event that began before the shown days is laid out from day 0.
            const int d0 = static_cast<int>(std::max<int64_t>(0, (b - firstMs) / kCalDayMs));
            size_t lane = 0;
            while (lane < laneEnd.size() && laneEnd[lane] >= d0) ++lane;
            // The end is exclusive, so one millisecond is taken off: an all-day event that ends at
            // midnight does not spill into the following day.
            const int d1 = static_cast<int>(std::min<int64_t>(s.days - 1, (en - 1 - firstMs) / kCalDayMs));
            if (lane == laneEnd.size()) laneEnd.push_back(d1);
            else laneEnd[lane] = d1;
            allDay.emplace_back(e, static_cast<int>(lane));
        }
        // Without all-day events one empty lane remains, which keeps a place to click or select a
        // whole day.
        const int lanes = std::max<int>(1, static_cast<int>(laneEnd.size()));
        s.band = QRect(r.left(), r.top(), r.width(), lanes * s.laneH + 4);
        r.setTop(s.band.bottom() + 1);
        // Set again now that the band's height is known. The first value served the columns' left
        // edge and width; rows are measured from this one.
        s.grid = r;
        for (const auto& [e, lane] : allDay) {
            const auto [b, en] = calEventSpan(e);
            const int d0 = static_cast<int>(std::max<int64_t>(0, (b - firstMs) / kCalDayMs));
            const int d1 = static_cast<int>(std::min<int64_t>(s.days - 1, (en - 1 - firstMs) / kCalDayMs));
            const QRect c0 = s.column(d0, s.band);
            const QRect c1 = s.column(d1, s.band);
            Scene::Item it;
            it.ev = e;
            it.vertical = false;
            it.rect = QRect(QPoint(c0.left() + 2, s.band.top() + 2 + lane * s.laneH),
                            QPoint(c1.right() - 2, s.band.top() + (lane + 1) * s.laneH));
            // False where the event runs on past the shown days. mousePressEvent offers a resize
            // grip only at an edge that is really there.
            it.hasStart = b >= firstMs;
            it.hasEnd = en <= firstMs + s.days * kCalDayMs;
            s.items.push_back(it);
        }

        s.rows = rowCount();
        if (print) {
            // On paper the whole day is squeezed into the grid, down to one pixel a row.
            s.rowH = std::max(1.0, double(s.grid.height()) / s.rows);
            s.firstRow = 0;
        } else {
            // On screen a row is at least one text lane high and grows when the day would leave
            // room over. A grid of 480 pixels with 48 rows and a lane of 20 gets rows of 20, so 24
            // are in sight and the rest is scrolled to.
            s.rowH = std::max<double>(s.laneH, double(s.grid.height()) / s.rows);
            s.firstRow = std::clamp(vbar_.value(), 0, s.rows - 1);
        }
        const double msPerRow = double(scale_) * 60000.0;
        for (int d = 0; d < s.days; ++d) {
            const int64_t dayMs = firstMs + d * kCalDayMs;
            // Pieces of timed events on this day, in clusters of overlapping
            // pieces that share the column's width.
            struct Piece {
                CalendarEvent ev;
                int64_t b, e;
                int lane;
            };
            std::vector<Piece> pieces;
            for (const CalendarEvent& e : events) {
                if (e.AllDay || !calEventInRange(e, dayMs, dayMs + kCalDayMs)) continue;
                const auto [b, en] = calEventSpan(e);
                // An event over midnight is cut into one piece per day, each with its share of the
                // time.
                pieces.push_back({e, std::max(b, dayMs), std::min(en, dayMs + kCalDayMs), 0});
            }
            size_t clusterBegin = 0;
            std::vector<int64_t> laneEndMs;
            int64_t clusterEnd = 0;
            // The width of a piece depends on how many lanes its cluster needs in the end, so
            // rectangles are made only when the cluster is complete. It covers the pieces from
            // clusterBegin up to endIndex and then starts the next cluster there.
            auto closeCluster = [&](size_t endIndex) {
                const int n = std::max<int>(1, static_cast<int>(laneEndMs.size()));
                const QRect col = s.column(d, s.grid);
                for (size_t i = clusterBegin; i < endIndex; ++i) {
                    const Piece& p = pieces[i];
                    // The time since midnight is turned into rows, and the rows scrolled away are
                    // taken off. A piece starting above the sight gets a top above the grid.
                    const double y0 = s.grid.top() + ((p.b - dayMs) / msPerRow - s.firstRow) * s.rowH;
                    double h = (p.e - p.b) / msPerRow * s.rowH;
                    // A very short event still gets a height that can be read and clicked: one row
                    // or one text lane, whichever is less.
                    h = std::max(h, std::min<double>(s.rowH, s.laneH));
                    // Lane p.lane of n, from one shared set of edges, two pixels inside the
                    // column; the pixel taken off the width below separates neighbours.
                    const int x0 = col.left() + 2 + (col.width() - 4) * p.lane / n;
                    const int x1 = col.left() + 2 + (col.width() - 4) * (p.lane + 1) / n;
                    Scene::Item it;
                    it.ev = p.ev;
                    it.rect = QRect(x0, static_cast<int>(std::lround(y0)), std::max(1, x1 - x0 - 1),
                                    std::max(1, static_cast<int>(std::lround(h))));
                    const auto [b, en] = calEventSpan(p.ev);
                    it.hasStart = b >= dayMs;
                    it.hasEnd = en <= dayMs + kCalDayMs;
                    it.clipToGrid = true;
                    if (it.rect.intersects(s.grid)) s.items.push_back(it);
                }
                clusterBegin = endIndex;
                laneEndMs.clear();
            };
            for (size_t i = 0; i < pieces.size(); ++i) {
                Piece& p = pieces[i];
                const int64_t pe = std::max(p.e, p.b + 1);  // a moment still takes a place
                // A piece that starts at or after the latest end so far overlaps none of the
                // earlier ones, so it opens a new cluster. Pieces 9:00-10:00, 9:30-11:00 and
                // 10:00-10:30 stay together: the third begins before 11:00 and reuses lane 0,
                // which is free from 10:00, so all three are half a column wide.
                if (i > clusterBegin && p.b >= clusterEnd) closeCluster(i);
                if (i == clusterBegin) clusterEnd = pe;
                size_t lane = 0;
                while (lane < laneEndMs.size() && laneEndMs[lane] > p.b) ++lane;
                if (lane == laneEndMs.size()) laneEndMs.push_back(pe);
                else laneEndMs[lane] = pe;
                p.lane = static_cast<int>(lane);
                clusterEnd = std::max(clusterEnd, pe);
            }
            // The last cluster has no successor to close it. On a day without pieces the loop
            // inside runs over nothing.
            closeCluster(pieces.size());
        }
        return s;
    }

    // Week and month views: one cell per day.
    const int titleH = fm.height() + 4;
    if (view_ == kCalMonthView) {
        s.weekHead = QRect(r.left(), r.top(), r.width(), fm.height() + 6);
        r.setTop(s.weekHead.bottom() + 1);
        for (int i = 0; i < 42; ++i) {
            // Column and row of the cell. Edges come from multiplying before dividing, so the
            // cells fill the area without gaps even when its size is not a multiple of 7 or 6.
            const int c = i % 7, w = i / 7;
            const int x0 = r.left() + r.width() * c / 7, x1 = r.left() + r.width() * (c + 1) / 7;
            const int y0 = r.top() + r.height() * w / 6, y1 = r.top() + r.height() * (w + 1) / 6;
            s.cells.emplace_back(x0, y0, x1 - x0, y1 - y0);
        }
    } else {
        // The week as boxes: the first four days down the left half, the
        // other three down the right.
        for (int i = 0; i < 7; ++i) {
            // Days 0 to 3 get column 0 and days 4 to 6 column 1, rows 0 to 2. The fourth box on
            // the right stays empty and belongs to no day, so slotAt finds nothing there.
            const int c = i / 4, w = i % 4;
            const int x0 = r.left() + r.width() * c / 2, x1 = r.left() + r.width() * (c + 1) / 2;
            const int y0 = r.top() + r.height() * w / 4, y1 = r.top() + r.height() * (w + 1) / 4;
            s.cells.emplace_back(x0, y0, x1 - x0, y1 - y0);
        }
    }
    for (int d = 0; d < s.days; ++d) {
        const int64_t dayMs = firstMs + d * kCalDayMs;
        const QRect& cell = s.cells[d];
        int line = 0;
        for (const CalendarEvent& e : events) {
            // An event over several days gets a full-width line in each day's cell, not one bar
            // across them.
            if (!calEventInRange(e, dayMs, dayMs + kCalDayMs)) continue;
            const int top = cell.top() + titleH + line * s.laneH;
            // Events that no longer fit into the cell are left out of this day, so they are
            // neither painted nor hit here.
            if (top + s.laneH - 2 > cell.bottom()) break;
            Scene::Item it;
            it.ev = e;
            it.vertical = false;
            it.rect = QRect(cell.left() + 3, top, cell.width() - 6, s.laneH - 2);
            const auto [b, en] = calEventSpan(e);
            it.hasStart = b >= dayMs;
            it.hasEnd = en <= dayMs + kCalDayMs;
            s.items.push_back(it);
            ++line;
        }
    }
    return s;
}

void CalendarControl::layoutScrollBar() {
    if (!isDayView()) {
        vbar_.hide();
        return;
    }
    // The scene reads the scroll bar's value for its first row, but the grid and row height used
    // here do not depend on it, so there is no circle.
    const Scene s = scene(rect(), false);
    const int visible = std::max(1, static_cast<int>(s.grid.height() / s.rowH));
    // The largest value puts the last row at the bottom: 48 rows with 24 in sight scroll from 0 to
    // 24. scrollRowIntoSight relies on the page step being the number of visible rows.
    vbar_.setRange(0, std::max(0, s.rows - visible));
    vbar_.setPageStep(visible);
    const int w = vbar_.sizeHint().width();
    vbar_.setGeometry(width() - w, s.grid.top(), w, std::max(0, s.grid.height()));
    vbar_.show();
}

// ---- painting ---------------------------------------------------------------

void CalendarControl::paintScene(QPainter& p, const Scene& s) const {
    // Paints from the back to the front: backgrounds and slots, lines and headings, then the
    // events. hitAt searches the events in reverse, so the two orders must stay matched.
    const QFontMetrics fm(font());
    const QLocale locale;
    p.fillRect(s.area, Qt::white);
    p.setPen(Qt::black);

    if (!s.header.isEmpty()) {
        p.fillRect(s.header, QColor(220, 220, 220));
        QFont hf = font();
        hf.setPointSize(std::max(1, print_.HeaderFontSize));
        hf.setBold(true);
        p.setFont(hf);
        p.drawText(s.header, Qt::AlignCenter, uiToWidget(print_.HeaderText));
        p.setFont(font());
    }
    if (!s.strip.isEmpty()) {
        for (int i = 0; i < 5; ++i) {
            const QRect b = s.buttons[i].adjusted(1, 1, -1, -1);
            p.fillRect(b, i == view_ ? kSelection : kHeadFill);
            p.setPen(kLines);
            p.drawRect(b.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            p.drawText(b, Qt::AlignCenter, fm.elidedText(QString::fromLatin1(kSwitchNames[i]), Qt::ElideRight, b.width() - 4));
        }
    }

    const auto inSelection = [this](int64_t b, int64_t e) {
        if (!selection_.Begin.isValid()) return false;
        // Two half-open spans overlap when each begins before the other ends. A selection from
        // 9:00 to 10:00 colours the 9:00 and 9:30 rows but not the 10:00 one.
        return b < calNaiveMs(selection_.End) && e > calNaiveMs(selection_.Begin);
    };

    if (isDayView()) {
        p.fillRect(s.dayHead, kHeadFill);
        p.fillRect(s.band, QColor(228, 228, 228));
        const double msPerRow = double(scale_) * 60000.0;
        // A missing start counts as midnight. A missing end becomes 0, which fails the test
        // workFrom < workTo below, so no hours are shaded.
        const int workFrom = workStart_.isValid() ? workStart_.msecsSinceStartOfDay() : 0;
        const int workTo = workEnd_.isValid() ? workEnd_.msecsSinceStartOfDay() : 0;
        p.save();
        p.setClipRect(s.grid);
        for (int d = 0; d < s.days; ++d) {
            const QDate day = s.first.addDays(d);
            const QRect col = s.column(d, s.grid);
            const int64_t dayMs = dayStartMs(day);
            // Monday to Friday, whichever day the week is set to begin with.
            const bool workDay = day.dayOfWeek() <= 5;
            for (int row = s.firstRow; row < s.rows; ++row) {
                const int y0 = s.grid.top() + static_cast<int>(std::lround((row - s.firstRow) * s.rowH));
                if (y0 > s.grid.bottom()) break;
                const int y1 = s.grid.top() + static_cast<int>(std::lround((row + 1 - s.firstRow) * s.rowH));
                const QRect cell(col.left(), y0, col.width(), y1 - y0);
                const int64_t b = dayMs + static_cast<int64_t>(row * msPerRow);
                const int64_t e = std::min<int64_t>(b + static_cast<int64_t>(msPerRow), dayMs + kCalDayMs);
                const int ms = static_cast<int>(b - dayMs);
                if (inSelection(b, e)) p.fillRect(cell, kSelection);
                else if (workDay && workFrom < workTo && ms >= workFrom && ms < workTo)
                    p.fillRect(cell, kWorkHours);
                p.setPen(kLines);
                p.drawLine(cell.left(), cell.top(), cell.right(), cell.top());
            }
            p.drawLine(col.left(), s.grid.top(), col.left(), s.grid.bottom());
        }
        // The time axis: a label at every whole hour.
        p.setPen(Qt::black);
        for (int row = s.firstRow; row < s.rows; ++row) {
            const int minute = row * scale_;
            // Below an hour, rows that do not begin on a whole hour go without a label. From an
            // hour up each visible row is labelled: 90-minute rows read 00:00, 01:30, 03:00.
            if (minute % 60 != 0 && scale_ < 60) continue;
            const int y0 = s.grid.top() + static_cast<int>(std::lround((row - s.firstRow) * s.rowH));
            if (y0 > s.grid.bottom()) break;
            p.drawText(QRect(s.grid.left(), y0, s.axisW - 4, fm.height()), Qt::AlignRight | Qt::AlignTop,
                       QTime(minute / 60 % 24, minute % 60).toString(QStringLiteral("hh:mm")));
        }
        p.restore();
        // Rounding can make columns differ by a pixel. Measuring against the narrowest gives one
        // heading form that suits them all.
        int narrowest = s.dayHead.width();
        for (int d = 0; d < s.days; ++d) narrowest = std::min(narrowest, s.column(d, s.dayHead).width());
        const QStringList headings = calDayHeadings(locale, s.first, s.days, fm, narrowest);
        for (int d = 0; d < s.days; ++d) {
            const QDate day = s.first.addDays(d);
            const QRect head = s.column(d, s.dayHead);
            p.setPen(Qt::black);
            p.drawText(head, Qt::AlignCenter, headings.value(d));
            const QRect band = s.column(d, s.band);
            // A selection of hours also overlaps the day, so the AllDay test is needed to keep the
            // band untinted while rows are selected.
            if (inSelection(dayStartMs(day), dayStartMs(day) + kCalDayMs) && selection_.AllDay)
                p.fillRect(band.adjusted(1, 1, 0, 0), kSelection);
            p.setPen(kLines);
            p.drawLine(band.left(), s.dayHead.top(), band.left(), s.band.bottom());
        }
    } else {
        if (!s.weekHead.isEmpty()) {
            p.fillRect(s.weekHead, kHeadFill);
            for (int c = 0; c < 7; ++c) {
                // The first row of cells supplies the horizontal edges, which keeps the day names
                // exactly above their columns.
                const QRect cell = s.cells[c];
                p.setPen(Qt::black);
                p.drawText(QRect(cell.left(), s.weekHead.top(), cell.width(), s.weekHead.height()),
                           Qt::AlignCenter, locale.dayName(s.first.addDays(c).dayOfWeek(), QLocale::ShortFormat));
            }
        }
        for (int d = 0; d < s.days; ++d) {
            const QDate day = s.first.addDays(d);
            const QRect& cell = s.cells[d];
            // The selection wins over the grey of days outside the month.
            if (inSelection(dayStartMs(day), dayStartMs(day) + kCalDayMs)) p.fillRect(cell, kSelection);
            else if (view_ == kCalMonthView && day.month() != date_.month()) p.fillRect(cell, kOtherMonth);
            p.setPen(kLines);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            const QString title = view_ == kCalMonthView
                                      ? (day.day() == 1 ? locale.toString(day, QStringLiteral("d MMM"))
                                                        : QString::number(day.day()))
                                      : locale.toString(day, QStringLiteral("dddd d MMMM"));
            p.drawText(cell.adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignTop, title);
        }
    }

    // Events over everything else.
    for (const Scene::Item& it : s.items) {
        p.save();
        if (it.clipToGrid) p.setClipRect(s.grid);
        const QColor fill = store_.LabelColour(it.ev.Label);
        p.fillRect(it.rect, fill);
        p.setPen(fill.darker(160));
        p.drawRect(it.rect.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        const QRect box = it.rect.adjusted(3, 1, -2, -1);
        const QFontMetrics fm = p.fontMetrics();
        const int step = std::max(1, fm.lineSpacing());
        const int room = std::max(1, box.height() / step);
        // The week and month views show the time in the text, since position inside a cell says
        // nothing about it; in the day views the row does.
        QString text = eventText(it.ev, !isDayView());
        // A box of one line too narrow for the time and the subject shows
        // the subject: the time is the box's place in the day.
        if (room == 1 && fm.horizontalAdvance(text) > box.width()) text = eventText(it.ev, false);
        if (it.vertical && !it.ev.Body.empty()) text += QLatin1Char('\n') + uiToWidget(it.ev.Body);
        // Broken to the box, a long word too; what is cut ends in an
        // ellipsis (the tip shows the whole text).
        p.setClipRect(it.rect, Qt::IntersectClip);
        int y = box.top();
        for (const QString& line : uiFitLines(text, p.font(), box.width(), room, p.device())) {
            p.drawText(QRect(box.left(), y, box.width(), step), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       line);
            y += step;
        }
        p.restore();
    }
}

void CalendarControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    const Scene s = scene(rect(), false);
    paintScene(p, s);
    // The frame marks where the keys act, so it is shown only while the calendar has the focus.
    if (!hasFocus()) return;
    // The keyboard's place: a frame round the current entry, else round the
    // selected slot.
    QRect frame;
    for (const Scene::Item& it : s.items)
        if (currentHandle_ != 0 && it.ev.Handle == currentHandle_) {
            frame = it.clipToGrid ? it.rect & s.grid : it.rect;
            break;
        }
    // The slot is framed when no entry is current. A current entry that has no rectangle in sight
    // gets no frame, rather than one round its slot.
    if (frame.isEmpty() && currentHandle_ == 0 && cursorDay_.isValid()) {
        const int day = static_cast<int>(s.first.daysTo(cursorDay_));
        if (day >= 0 && day < s.days) {
            if (!isDayView()) frame = s.cells[static_cast<size_t>(day)];
            else if (cursorRow_ < 0) frame = s.column(day, s.band);
            else {
                const QRect col = s.column(day, s.grid);
                const int y0 = s.grid.top() + static_cast<int>(std::lround((cursorRow_ - s.firstRow) * s.rowH));
                const int y1 = s.grid.top() + static_cast<int>(std::lround((cursorRow_ + 1 - s.firstRow) * s.rowH));
                frame = QRect(col.left(), y0, col.width(), y1 - y0) & s.grid;
            }
        }
    }
    if (frame.isEmpty()) return;
    QPen pen(palette().color(QPalette::Highlight).darker(150), 2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame.adjusted(1, 1, -1, -1));
}

void CalendarControl::Render(QPainter& painter, const QRect& rect) const {
    // The painter belongs to the caller, so font and clip are put back afterwards.
    painter.save();
    painter.setFont(font());
    painter.setClipRect(rect);
    paintScene(painter, scene(rect, true));
    painter.restore();
}

bool CalendarControl::PrintView(bool withDialog) {
    // False comes back when no printer is ready, when the dialog is given up, or when painting
    // cannot begin or end; a page is laid out only after the first three have passed.
    if (!prnReadyToPrint()) return false;
    if (withDialog && !prnRunPrintDialog(this, kCalendarPrintDialogObjectName)) return false;
    QPrinter& printer = prnCurrentPrinter();
    QPainter p;
    if (!p.begin(&printer)) return false;
    // Lay the page out at screen resolution so that lines and fonts keep
    // their proportions.
    const double factor = printer.resolution() / 96.0;
    // The painter is scaled up and the page size divided by the same factor. At 600 dots an inch
    // the factor is 6.25, so a page 4800 dots wide is laid out as 768 units.
    p.scale(factor, factor);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    Render(p, QRect(0, 0, static_cast<int>(page.width() / factor), static_cast<int>(page.height() / factor)));
    return p.end();
}

void CalendarControl::resizeEvent(QResizeEvent*) { layoutScrollBar(); }

// ---- hit tests --------------------------------------------------------------

std::optional<CalendarControl::Slot> CalendarControl::slotAt(const Scene& s, QPoint pos) const {
    // A slot is a day counted from the first shown one and a row, with row -1 for the whole day.
    // The time axis, the day headings and the space beyond the grid yield no slot.
    if (isDayView()) {
        const int rel = pos.x() - s.grid.left() - s.axisW;
        if (rel < 0 || pos.x() > s.grid.right()) return std::nullopt;
        const int day = std::clamp(static_cast<int>(rel / s.colW), 0, s.days - 1);
        if (s.band.contains(pos)) return Slot{day, -1};
        if (!s.grid.contains(pos)) return std::nullopt;
        const int row = std::clamp(static_cast<int>((pos.y() - s.grid.top()) / s.rowH) + s.firstRow, 0,
                                   s.rows - 1);
        return Slot{day, row};
    }
    for (int d = 0; d < s.days; ++d)
        if (s.cells[d].contains(pos)) return Slot{d, -1};
    return std::nullopt;
}

CalendarHit CalendarControl::hitAt(const Scene& s, QPoint pos) const {
    CalendarHit hit;
    // Backwards, because a later event is painted over an earlier one and the topmost must be
    // found.
    for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
        QRect r = it->rect;
        if (it->clipToGrid) r &= s.grid;
        if (!r.contains(pos)) continue;
        hit.kind = CalendarHit::Kind::Event;
        hit.Handle = it->ev.Handle;
        hit.Id = it->ev.Id;
        return hit;
    }
    if (auto slot = slotAt(s, pos)) {
        hit.kind = CalendarHit::Kind::Slot;
        hit.Time = slotBegin(*slot);
        hit.AllDay = slot->row < 0;
    }
    return hit;
}

CalendarHit CalendarControl::HitTest(int x, int y) const {
    // The arguments are in twips, while scenes are in pixels.
    return hitAt(scene(rect(), false), QPoint(uiTwipsToPx(x), uiTwipsToPx(y)));
}

std::optional<QRect> CalendarControl::EventRect(int32_t handle) const {
    const Scene s = scene(rect(), false);
    // Gives the first piece that is at least partly in sight; for an event over several days that
    // is its earliest visible one.
    for (const Scene::Item& it : s.items) {
        if (it.ev.Handle != handle) continue;
        QRect r = it.rect;
        if (it.clipToGrid) r &= s.grid;
        if (!r.isEmpty()) return r;
    }
    return std::nullopt;
}

QDateTime CalendarControl::slotBegin(const Slot& s) const {
    const QDate day = FirstShownDay().addDays(s.day);
    if (s.row < 0) return QDateTime(day, QTime(0, 0));
    return calFromNaiveMs(dayStartMs(day) + int64_t(s.row) * scale_ * 60000);
}

QDateTime CalendarControl::slotEnd(const Slot& s) const {
    const QDate day = FirstShownDay().addDays(s.day);
    if (s.row < 0) return QDateTime(day.addDays(1), QTime(0, 0));
    // The end is exclusive and stops at midnight: with 50-minute rows, row 28 would run to 24:10
    // and is cut to 24:00.
    return calFromNaiveMs(
        std::min(dayStartMs(day) + int64_t(s.row + 1) * scale_ * 60000, dayStartMs(day) + kCalDayMs));
}

void CalendarControl::setSelection(const Slot& a, const Slot& b) {
    // A single whole-day end makes the entire selection one of whole days, since a span from a row
    // to no row has no meaning.
    const bool allDay = a.row < 0 || b.row < 0;
    CalendarSelection sel;
    sel.AllDay = allDay;
    if (allDay) {
        sel.Begin = slotBegin(Slot{std::min(a.day, b.day), -1});
        sel.End = slotEnd(Slot{std::max(a.day, b.day), -1});
    } else {
        // Days are compared before rows, so dragging upwards or to the left still gives a Begin
        // before the End.
        const bool aFirst = std::pair(a.day, a.row) <= std::pair(b.day, b.row);
        sel.Begin = slotBegin(aFirst ? a : b);
        sel.End = slotEnd(aFirst ? b : a);
    }
    selection_ = sel;
    update();
}

void CalendarControl::selectEvent(const CalendarEvent& e) {
    CalendarSelection sel;
    // Sets the highlight without repainting; chooseEvent and mouseReleaseEvent do that after the
    // call. The month view has no hours to show, so a timed event selects its days there.
    sel.AllDay = e.AllDay || ViewType() == kCalMonthView;
    if (sel.AllDay) {
        // Whole days, from the start's day to the end's (an end at midnight
        // belongs to the day before).
        QDate last = e.End.isValid() && e.End > e.Start ? e.End.date() : e.Start.date();
        // An event from 22:00 on the 1st to midnight on the 3rd has the 2nd as its last day, and
        // the selection then ends at 0:00 on the 3rd.
        if (last > e.Start.date() && e.End.time() == QTime(0, 0)) last = last.addDays(-1);
        sel.Begin = QDateTime(e.Start.date(), QTime(0, 0));
        sel.End = QDateTime(last.addDays(1), QTime(0, 0));
    } else {
        sel.Begin = e.Start;
        // An event without length selects one row's worth of time, since an empty span would
        // overlap no slot and leave nothing highlighted.
        sel.End = e.End > e.Start ? e.End : e.Start.addSecs(int64_t(scale_) * 60);
    }
    selection_ = sel;
}

// ---- mouse ------------------------------------------------------------------

CalendarEvent CalendarControl::dragged(const Drag& d, const Slot& now) const {
    CalendarEvent e = d.original;
    // The shift is the distance between the pressed slot and the present one, not the mouse's
    // pixels. Outside the day views rows are -1, so only whole days are added and the time of day
    // is kept.
    int64_t delta = int64_t(now.day - d.pressSlot.day) * kCalDayMs;
    if (isDayView() && !e.AllDay && d.pressSlot.row >= 0 && now.row >= 0)
        delta += int64_t(now.row - d.pressSlot.row) * scale_ * 60000;
    // Returning here keeps an event that has not left its slot from being snapped: one at 9:10
    // stays there, and does not jump to 9:00.
    if (delta == 0) return e;
    const int64_t start = calNaiveMs(e.Start);
    const int64_t end = calNaiveMs(e.End);
    // The day views put a moved edge on a row boundary of the time scale.
    const bool snap = isDayView() && !e.AllDay;
    const int64_t rowMs = int64_t(scale_) * 60000;
    // Rounds to the row boundary before t, counted from that day's midnight rather than across
    // days, since a scale such as 50 minutes does not divide a day.
    auto snapDown = [&](int64_t t) {
        if (!snap) return t;
        const int64_t day = t - (t % kCalDayMs);
        return day + (t - day) / rowMs * rowMs;
    };
    auto snapUp = [&](int64_t t) {
        if (!snap) return t;
        const int64_t day = t - (t % kCalDayMs);
        // Rounds to the boundary after t but not past midnight, where a last short row ends.
        return std::min(day + (t - day + rowMs - 1) / rowMs * rowMs, day + kCalDayMs);
    };
    switch (d.kind) {
        case kCalEditMove: {
            // Only the start is snapped, and the end follows by the same distance, so the length
            // is kept. With 30-minute rows, 9:10-10:10 moved one row down reaches 9:40, snaps to
            // 9:30, and ends at 10:30.
            const int64_t newStart = snapDown(start + delta);
            e.Start = calFromNaiveMs(newStart);
            e.End = calFromNaiveMs(end + (newStart - start));
            break;
        }
        case kCalEditResizeStart:
            // The start may be pulled as far as the end but not beyond it; the next case holds the
            // end at the start in the same way.
            e.Start = calFromNaiveMs(std::min(snapDown(start + delta), std::max(start, end)));
            break;
        case kCalEditResizeEnd:
            e.End = calFromNaiveMs(std::max(snapUp(end + delta), start));
            break;
        default: break;
    }
    return e;
}

namespace {
int vbButton(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}
int vbShift(Qt::KeyboardModifiers m) {
    // The values add up as flags: Shift with Ctrl gives 3.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
}  // namespace

void CalendarControl::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const Scene s = scene(rect(), false);
    // Leftovers of an earlier press, such as one whose release never arrived, must not steer the
    // new one.
    drag_.reset();
    preview_.reset();
    selAnchor_.reset();
    for (int i = 0; i < 5 && !s.strip.isEmpty(); ++i) {
        if (s.buttons[i].contains(pos)) {
            if (event->button() == Qt::LeftButton) SetViewType(i);
            // A press with another button on the strip also stops here, so it does not reach the
            // calendar beneath.
            return;
        }
    }
    const CalendarHit hit = hitAt(s, pos);
    // The slot is looked up under an event too: it becomes the cursor's place and the point a drag
    // is measured from.
    const auto slot = slotAt(s, pos);
    // What was clicked becomes the keyboard's place too.
    if (slot) {
        cursorDay_ = s.first.addDays(slot->day);
        cursorRow_ = slot->row;
    }
    currentHandle_ = hit.kind == CalendarHit::Kind::Event ? hit.Handle : 0;
    if (hit.kind == CalendarHit::Kind::Event && event->button() == Qt::LeftButton) {
        // Runs in hitAt's order with the same clipping, so it stops at the piece that was hit.
        for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
            QRect r = it->rect;
            if (it->clipToGrid) r &= s.grid;
            if (!r.contains(pos)) continue;
            Drag d;
            d.handle = it->ev.Handle;
            d.kind = kCalEditMove;
            // The edges work as grips only on a piece over 10 pixels long in that direction; on a
            // smaller one they would leave hardly any middle to move it by.
            if (r.height() > 2 * kEdgePx + 2 && it->vertical) {
                // Measured from the uncut rectangle, so the grip sits at the event's own edge and
                // not at the grid's border where a scrolled piece is cut.
                if (it->hasStart && pos.y() - it->rect.top() < kEdgePx) d.kind = kCalEditResizeStart;
                else if (it->hasEnd && it->rect.bottom() - pos.y() < kEdgePx) d.kind = kCalEditResizeEnd;
            } else if (!it->vertical && r.width() > 2 * kEdgePx + 2) {
                if (it->hasStart && pos.x() - it->rect.left() < kEdgePx) d.kind = kCalEditResizeStart;
                else if (it->hasEnd && it->rect.right() - pos.x() < kEdgePx) d.kind = kCalEditResizeEnd;
            }
            d.pressPos = pos;
            d.pressSlot = slot.value_or(Slot{});
            auto stored = store_.EventByHandle(d.handle);
            // Without a stored event or a slot there is nothing to measure a drag from, so the
            // press only makes the entry current.
            if (!stored || !slot) return;
            d.original = *stored;
            drag_ = d;
            return;
        }
    }
    if (hit.kind == CalendarHit::Kind::Slot && slot) {
        // A right click inside the selection keeps it (the click acts on it).
        const bool insideSelection = selection_.Begin.isValid() &&
                                     calNaiveMs(hit.Time) >= calNaiveMs(selection_.Begin) &&
                                     calNaiveMs(hit.Time) < calNaiveMs(selection_.End);
        if (event->button() == Qt::LeftButton || !insideSelection) {
            setSelection(*slot, *slot);
            // The anchor lets mouseMoveEvent stretch the selection; only the left button sets it.
            if (event->button() == Qt::LeftButton) selAnchor_ = slot;
        }
    }
}

void CalendarControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Mouse tracking also delivers moves without a button, which change nothing here.
    if (!(event->buttons() & Qt::LeftButton)) return;
    const Scene s = scene(rect(), false);
    if (drag_) {
        if (!drag_->started) {
            // A click with a slightly unsteady hand stays a click: below this distance no edit is
            // asked for and no preview is made.
            if ((pos - drag_->pressPos).manhattanLength() < kDragStartPx) return;
            drag_->started = true;
            bool cancel = false;
            // Asked once, when the drag begins. A receiver that sets cancel blocks this drag until
            // the button is released, and the mouse then moves nothing.
            emit EditRequest(drag_->kind, cancel);
            drag_->cancelled = cancel;
        }
        if (drag_->cancelled) return;
        // Outside the slots the last preview stays, and a release there still uses it.
        if (auto slot = slotAt(s, pos)) {
            preview_ = dragged(*drag_, *slot);
            update();
        }
        return;
    }
    if (selAnchor_) {
        if (auto slot = slotAt(s, pos)) {
            Slot now = *slot;
            // A selection that began among whole days stays there.
            if (selAnchor_->row < 0) now.row = -1;
            setSelection(*selAnchor_, now);
        }
    }
}

void CalendarControl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (drag_ && drag_->started && !drag_->cancelled && preview_) {
        // Copies are taken because the drag and the preview are cleared before the store is
        // changed. Otherwise anything laid out during the change would still show the preview in
        // place of the stored event.
        const CalendarEvent changed = *preview_;
        const CalendarEvent original = drag_->original;
        drag_.reset();
        preview_.reset();
        // An event brought back to where it was is not written to the store.
        if (changed.Start != original.Start || changed.End != original.End) {
            store_.ChangeEvent(changed);
            // The highlight follows the event to where the change left it
            // (a refused change puts it back).
            if (auto now = store_.EventByHandle(changed.Handle)) selectEvent(*now);
        }
        // Repaints even without a change, since the preview has just been removed.
        update();
    }
    drag_.reset();
    preview_.reset();
    selAnchor_.reset();
    emit MouseUp(vbButton(event->button()), vbShift(event->modifiers()), uiPxToTwips(pos.x()),
                 uiPxToTwips(pos.y()));
}

void CalendarControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit DblClick();
}

void CalendarControl::wheelEvent(QWheelEvent* event) {
    if (!isDayView()) return QWidget::wheelEvent(event);
    // One notch of a common wheel is 120 units, so it scrolls three rows; turning towards the user
    // is negative and moves later in the day.
    vbar_.setValue(vbar_.value() - event->angleDelta().y() / 40);
    event->accept();
}

// ---- keyboard ---------------------------------------------------------------

bool CalendarControl::SelectEvent(int32_t handle) {
    const auto e = store_.EventByHandle(handle);
    if (!e) return false;
    chooseEvent(*e);
    return true;
}

std::optional<CalendarEvent> CalendarControl::CurrentEvent() const {
    if (currentHandle_ == 0) return std::nullopt;
    // Looked up at each call, so an entry that the store no longer holds gives none, even while
    // its handle is still kept.
    return store_.EventByHandle(currentHandle_);
}

int CalendarControl::rowOf(const QDateTime& t) const {
    if (!isDayView()) return -1;
    // With 30-minute rows 9:40 falls in row 19. The other views have no rows and get -1.
    return std::clamp(t.time().msecsSinceStartOfDay() / (scale_ * 60000), 0, rowCount() - 1);
}

void CalendarControl::scrollRowIntoSight(int row) {
    if (!isDayView() || row < 0) return;
    // Scrolls no further than needed: with rows 16 to 39 in sight, row 40 moves the first row to
    // 17.
    if (row < vbar_.value()) vbar_.setValue(row);
    else if (row >= vbar_.value() + vbar_.pageStep()) vbar_.setValue(row - vbar_.pageStep() + 1);
}

void CalendarControl::moveCursor(QDate day, int row) {
    if (!day.isValid()) return;
    cursorDay_ = day;
    cursorRow_ = isDayView() ? std::clamp(row, -1, rowCount() - 1) : -1;
    currentHandle_ = 0;
    // The date comes before the slot, because the slot's day is counted from FirstShownDay, which
    // SetDate may move.
    SetDate(day);
    const Slot slot{static_cast<int>(FirstShownDay().daysTo(day)), cursorRow_};
    setSelection(slot, slot);
    scrollRowIntoSight(cursorRow_);
    update();
}

void CalendarControl::GoToDay(QDate day) {
    if (!day.isValid()) return;
    // Keeps the cursor's row when it has one, and otherwise takes the first row in sight, so the
    // jump does not scroll needlessly.
    moveCursor(day, isDayView() ? (cursorRow_ >= 0 ? cursorRow_ : vbar_.value()) : -1);
    setFocus(Qt::OtherFocusReason);
}

void CalendarControl::chooseEvent(const CalendarEvent& e) {
    // An entry moved out of the days shown takes the view with it.
    if (!calEventInRange(e, dayStartMs(FirstShownDay()), dayStartMs(LastShownDay().addDays(1))))
        SetDate(e.Start.date());
    // Computed after SetDate may have moved the view. An event that began earlier and runs into
    // the shown days puts the cursor on the first of them.
    const QDate day = std::clamp(e.Start.date(), FirstShownDay(), LastShownDay());
    cursorDay_ = day;
    // A start outside the cursor's day has no row there, so such an entry stands on the whole day,
    // like an all-day one.
    cursorRow_ = e.AllDay || day != e.Start.date() ? -1 : rowOf(e.Start);
    currentHandle_ = e.Handle;
    selectEvent(e);
    scrollRowIntoSight(cursorRow_);
    update();
}

bool CalendarControl::StepEntry(bool next) {
    const std::vector<CalendarEvent> shown = store_.EventsInRange(QDateTime(FirstShownDay(), QTime(0, 0)),
                                                                  QDateTime(LastShownDay().addDays(1), QTime(0, 0)));
    if (shown.empty()) return false;
    const auto at = std::find_if(shown.begin(), shown.end(),
                                 [this](const CalendarEvent& e) { return e.Handle == currentHandle_; });
    if (at == shown.end()) {
        // From a slot: the first entry at or after it going on, the last
        // before it going back.
        const int64_t from = cursorDay_.isValid() ? calNaiveMs(QDateTime(cursorDay_, QTime(0, 0))) : 0;
        const CalendarEvent* found = nullptr;
        // The cursor's day counts, not its row: from a slot at 14:00, going on finds that day's
        // first entry even if it starts at 9:00, and going back finds the last entry starting
        // before the day ends. With no cursor day the very first or last entry is taken.
        if (next) {
            for (const CalendarEvent& e : shown)
                if (!found && (calEventSpan(e).first >= from || !cursorDay_.isValid())) found = &e;
        } else {
            for (auto it = shown.rbegin(); it != shown.rend(); ++it)
                if (!found && (calEventSpan(*it).first < from + kCalDayMs || !cursorDay_.isValid())) found = &*it;
        }
        if (!found) return false;
        chooseEvent(*found);
        return true;
    }
    // False at either end is what lets focusNextPrevChild pass the focus on.
    if (next ? at + 1 == shown.end() : at == shown.begin()) return false;
    chooseEvent(next ? *(at + 1) : *(at - 1));
    return true;
}

bool CalendarControl::focusNextPrevChild(bool next) {
    // Tab walks through the shown entries first. When StepEntry has none left, Qt moves the focus
    // to the next control, so the keyboard is not caught here.
    if (hasFocus() && StepEntry(next)) return true;
    return QWidget::focusNextPrevChild(next);
}

void CalendarControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const Qt::FocusReason why = event->reason();
    // Coming in by Tab: the first entry (the last, going back), or the
    // slot of the date shown when there is none.
    if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) {
        // Forgetting both the entry and the day makes StepEntry begin at the first or last shown
        // entry instead of where the focus was left.
        currentHandle_ = 0;
        cursorDay_ = QDate();
        if (StepEntry(why == Qt::TabFocusReason)) return;
    }
    if (CurrentEvent()) return update();
    // A cursor place outside the shown days would have its frame out of sight, so it moves to the
    // current date, at the first visible row.
    if (!cursorDay_.isValid() || cursorDay_ < FirstShownDay() || cursorDay_ > LastShownDay())
        moveCursor(date_, isDayView() ? vbar_.value() : -1);
    else
        update();
}

void CalendarControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void CalendarControl::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is dropped so that keypad digits, arrows and Enter act like the main ones.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::ControlModifier && key >= Qt::Key_1 && key <= Qt::Key_5) {
        // The entry or the slot chosen stays chosen in the new view.
        const auto current = CurrentEvent();
        // SetViewType empties the selection when the view changes, so the entry or slot is chosen
        // again below. The current entry is fetched first to decide between the two.
        SetViewType(key - Qt::Key_1);
        if (current) chooseEvent(*current);
        else moveCursor(cursorDay_.isValid() ? cursorDay_ : date_, cursorRow_ >= 0 ? cursorRow_ : vbar_.value());
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The flag tells the receiver which key it was: false for Enter, true for the context menu
        // keys.
        emit KeyActivated(false);
        return;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        emit KeyActivated(true);
        return;
    }
    if (mods != Qt::NoModifier) return QWidget::keyPressEvent(event);
    QDate day = cursorDay_.isValid() ? cursorDay_ : date_;
    int row = cursorRow_;
    // From an entry the keys go on from the slot it starts in.
    switch (key) {
        case Qt::Key_Left: day = day.addDays(-1); break;
        case Qt::Key_Right: day = day.addDays(1); break;
        case Qt::Key_Up:
            // Going up from row 0 reaches -1, the all-day band, and stops there.
            if (isDayView()) row = std::max(-1, row - 1);
            else day = day.addDays(view_ == kCalMonthView ? -7 : -1);
            break;
        case Qt::Key_Down:
            if (isDayView()) row = std::min(rowCount() - 1, row + 1);
            else day = day.addDays(view_ == kCalMonthView ? 7 : 1);
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const int sign = key == Qt::Key_PageUp ? -1 : 1;
            // Qt keeps the day within the shorter month: one month after 31 January is the last
            // day of February.
            if (view_ == kCalMonthView) day = day.addMonths(sign);
            else day = day.addDays(sign * (view_ == kCalDayView ? 1 : 7));
            break;
        }
        case Qt::Key_Home: day = QDate::currentDate(); break;
        default: return QWidget::keyPressEvent(event);
    }
    // The keys meet here, so the date, selection, scrolling and repaint are handled in one place,
    // and a current entry gives way to the slot.
    moveCursor(day, row);
}

bool CalendarControl::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Scene s = scene(rect(), false);
        // The switch strip's buttons name their keys.
        for (int i = 0; i < 5 && !s.strip.isEmpty(); ++i)
            if (s.buttons[i].contains(help->pos())) {
                QToolTip::showText(help->globalPos(),
                                   QStringLiteral("%1 (Ctrl+%2)").arg(QString::fromLatin1(kSwitchNames[i])).arg(i + 1),
                                   this);
                return true;
            }
        const CalendarHit hit = hitAt(s, help->pos());
        // The full event is fetched from the store, as the hit carries only its handle and id.
        const auto e = hit.kind == CalendarHit::Kind::Event ? store_.EventByHandle(hit.Handle) : std::nullopt;
        if (!e) {
            QToolTip::hideText();
            // Over empty space an old tip is taken away, and ignoring the event tells Qt that no
            // tip was shown.
            event->ignore();
            return true;
        }
        QString tip = uiToWidget(e->Subject);
        if (!e->Body.empty()) tip += QLatin1Char('\n') + uiToWidget(e->Body);
        if (!e->Body2.empty()) tip += QLatin1Char('\n') + uiToWidget(e->Body2);
        QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

// ---- date picker ------------------------------------------------------------

DatePicker::DatePicker(QWidget* parent)
    : QCalendarWidget(parent),
      Control(*this, uiRGB(255, 255, 255), QPalette::Base, uiRGB(0, 0, 0), QPalette::Text) {
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    keepNaturalHeight();
    connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        // Moves the calendar to the date without taking the focus; activating a day goes through
        // GoToDay, which also places the cursor and takes the focus.
        if (calendar_) calendar_->SetDate(selectedDate());
    });
    connect(this, &QCalendarWidget::activated, this, [this](QDate day) {
        if (calendar_) calendar_->GoToDay(day);
    });
}

void DatePicker::changeEvent(QEvent* event) {
    QCalendarWidget::changeEvent(event);
    // The natural height follows from font and style, so the limit must be taken again when either
    // changes, or the rows could be cut.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) keepNaturalHeight();
}

void DatePicker::keepNaturalHeight() { setMaximumHeight(minimumSizeHint().height()); }

void DatePicker::AttachToCalendar(CalendarControl* calendar) {
    // The old calendar must no longer reach this picker, or its view changes would keep redrawing
    // the marks. A null calendar is accepted and leaves the picker on its own.
    if (calendar_) disconnect(calendar_, nullptr, this, nullptr);
    calendar_ = calendar;
    if (calendar_) {
        connect(calendar_, &CalendarControl::ViewChanged, this, [this] { markShownDays(); });
        setFirstDayOfWeek(static_cast<Qt::DayOfWeek>(qtDayOfWeek(calendar_->FirstDayOfWeek())));
        setSelectedDate(calendar_->Date());
    }
    markShownDays();
}

bool DatePicker::IsMarked(QDate day) const {
    // Both ends are included; an invalid first day means nothing is marked.
    return markedFirst_.isValid() && day >= markedFirst_ && day <= markedLast_;
}

void DatePicker::markShownDays() {
    setDateTextFormat(QDate(), QTextCharFormat());  // clears every mark
    markedFirst_ = markedLast_ = QDate();
    if (!calendar_) return;
    setFirstDayOfWeek(static_cast<Qt::DayOfWeek>(qtDayOfWeek(calendar_->FirstDayOfWeek())));
    markedFirst_ = calendar_->FirstShownDay();
    markedLast_ = calendar_->LastShownDay();
    QTextCharFormat marked;
    marked.setBackground(kSelection);
    marked.setFontWeight(QFont::Bold);
    for (QDate d = markedFirst_; d <= markedLast_; d = d.addDays(1)) setDateTextFormat(d, marked);
    // Selecting the date makes selectionChanged call SetDate with the date the calendar already
    // has, which returns at once, so the two do not call each other endlessly.
    if (selectedDate() != calendar_->Date()) setSelectedDate(calendar_->Date());
}
