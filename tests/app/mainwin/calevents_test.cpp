// The main window's calendar handlers through its real calendar control,
// offscreen, on the access tests' database.
//
// Forms: 3 "Event": 1 Title, 2 Day (date), 3 At (time), 4 Until (date),
// 5 To (time); 4 "Due": 1 Title, 2 Day (start date only); 5 "Span": 1 Title,
// 2 Day, 4 Until (dates only). Records A and B (ids from the store) lie in
// the main folder, which is the calendar folder (RootNow, record set "02");
// new records go into its subfolder "Hidden".
// The current user is an administrator unless a test says otherwise.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "access_fixture.h"
#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "core/partext.h"
#include "dialogs/recwindows.h"
#include "dialogs/targets.h"
#include "forms/formhooks.h"
#include "mainwin/calevents.h"
#include "mainwin/mainform.h"
#include "persist/dbsession.h"
#include "persist/folders.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "records_fixture.h"
#include "sheets/mainsurface.h"
#include "ui/calendar.h"
#include "views/rootcalendar.h"
#include "views/specialviews.h"
#include "views/viewhooks.h"

namespace kzmtest {
namespace {

constexpr int32_t kEvent = 3, kDue = 4, kSpan = 5;
// Field ids shared by the three forms: Day is 2 in each of them, and Until is 4 both in "Event"
// and in "Span". That lets open() write the same calendar keys for different forms.
constexpr int32_t kTitle = 1, kDay = 2, kAt = 3, kUntil = 4, kTo = 5;
using Fields = std::vector<std::pair<int32_t, std::string>>;

// Opens the record window: records what it was asked and runs a step while
// "shown".
class ScriptedRecordWindow final : public RecordWindowApi {
public:
    // The log is kept by reference and belongs to the test, so it has to outlive the window.
    ScriptedRecordWindow(std::vector<std::string>& log, std::function<void()> whileShown)
        : log_(log), whileShown_(std::move(whileShown)) {}
    // Notes the first id and the count, as in "edit 7/1". at() throws on an empty list, so a call
    // without records shows up as a failure. True tells the caller that the window is ready to be
    // shown.
    bool InitRecsEdit(const std::vector<int32_t>& ids, int32_t count, int32_t) override {
        log_.push_back("edit " + std::to_string(ids.at(0)) + "/" + std::to_string(count));
        return true;
    }
    bool InitNewRec(int32_t) override { return true; }
    void SetFormInited(bool) override {}
    void SetIsStatic(bool) override {}
    void SetWidth(int32_t) override {}
    void SetHeight(int32_t) override {}
    // Returns as soon as the step has run, in the place where a real modal window would wait for
    // the user. An empty step is skipped.
    void ShowModal() override {
        if (whileShown_) whileShown_();
    }
    HostForm* Host() override { return nullptr; }

private:
    std::vector<std::string>& log_;
    std::function<void()> whileShown_;
};

class CalendarEventsTest : public AccessDbTest {
protected:
    void SetUp() override {
        AccessDbTest::SetUp();
        becomeUser(2);
        // The "ttype" property tells the kinds of text field apart: 0 for plain text, 3 for a
        // date, 4 for a time.
        addForm(kEvent, "Event",
                {makeElement(kTitle, ekText, "Title", {{"ttype", "0"}}),
                 makeElement(kDay, ekText, "Day", {{"ttype", "3"}}), makeElement(kAt, ekText, "At", {{"ttype", "4"}}),
                 makeElement(kUntil, ekText, "Until", {{"ttype", "3"}}),
                 makeElement(kTo, ekText, "To", {{"ttype", "4"}})});
        addForm(kDue, "Due",
                {makeElement(kTitle, ekText, "Title", {{"ttype", "0"}}),
                 makeElement(kDay, ekText, "Day", {{"ttype", "3"}})});
        addForm(kSpan, "Span",
                {makeElement(kTitle, ekText, "Title", {{"ttype", "0"}}),
                 makeElement(kDay, ekText, "Day", {{"ttype", "3"}}),
                 makeElement(kUntil, ekText, "Until", {{"ttype", "3"}})});
        // Two bare records whose ids stay the same for the whole test. open() gives them a form
        // and values, and may do so several times.
        for (int n = 0; n < 2; ++n) ids_.push_back(createEl(Bytes{}.i4(0x60000001).i4(0).b));
        setText(kCalNoDateText, {"Not a date: [*]"});
        MainForm& m = mwMainForm();
        cal_ = &m.xCal;
        m.RootsPic.setGeometry(0, 0, 900, 700);
        m.RootsPic.show();
        // The size is fixed because slotAt() searches this area and the tests click into it.
        cal_->setGeometry(0, 0, 800, 600);
        cal_->show();
        m.show();
        // Must come before open(), which takes its view builder with at() and so would throw if
        // none were registered.
        frInstallSpecialViews();
        dbSessionHooks().resetEngines();
        CalendarLabels.clear();
    }
    void TearDown() override {
        // Deletes the window first, and with it the calendar cal_ points to, while the hooks and
        // the database are still there. The base class comes last.
        mwUnloadMainForm();
        dialogTargetsReset();
        suResetRecordWindows();
        mainSurfaceReset();
        folderViewHooksReset();
        formHooksReset();
        CalendarMap = CalendarMapRec{};
        RootNow = FolderRec{};
        RootNow.id = -1;
        AccessDbTest::TearDown();
    }

    // Valid only after SetUp() has made the records.
    int32_t A() const { return ids_[0]; }
    int32_t B() const { return ids_[1]; }

    // Writes the records of form and shows the main folder as a calendar
    // with the keys (dates from Day and Until, times from At and To where
    // the form has them) in view (0 day, 3 month) at date.
    void open(int32_t form, const std::vector<std::pair<std::string, std::string>>& keys,
              const std::vector<std::pair<int32_t, Fields>>& records, int view = kCalDayView,
              const char* date = "2024-03-05") {
        // The records are written before the calendar is built, and the caches are dropped after
        // it, so that the build reads these values and not those of an earlier open().
        for (const auto& [id, fields] : records) putRecord(id, form, kMain, fields);
        forgetCaches();
        // Starts from an empty folder record, so keys of an earlier open() in the same test can't
        // carry over into this one.
        RootNow = FolderRec{};
        RootNow.id = kMain;
        for (const auto& [id, fields] : records) RootNow.recordIds.push_back(id);
        RootNow.recordCount = static_cast<int32_t>(records.size());
        ParSet(RootNow.props, "xcal_recs", "02");
        ParSet(RootNow.props, "xcal_form", std::to_string(form));
        ParSet(RootNow.props, "xcal_date1", std::to_string(kDay));
        // "Due" has no end date, so its key is left out; the time keys below are set for "Event"
        // alone. The drag tests rely on these differences.
        if (form != kDue) ParSet(RootNow.props, "xcal_date2", std::to_string(kUntil));
        if (form == kEvent) {
            ParSet(RootNow.props, "xcal_time1", std::to_string(kAt));
            ParSet(RootNow.props, "xcal_time2", std::to_string(kTo));
        }
        // The test's own keys come last and so win over those set above.
        for (const auto& [k, v] : keys) ParSet(RootNow.props, k, v);
        VarFrame vars;
        // The builder gets no folder passed in and works from RootNow, which therefore has to be
        // complete by now.
        folderViewHooks().viewBuilders.at(3)(vars);
        // View and date are set after the build, so the test's choice holds whatever the build
        // picked.
        cal_->SetViewType(view);
        cal_->SetDate(QDate::fromString(QString::fromLatin1(date), Qt::ISODate));
    }

    // Asks as the calendar does before a drag. The handler answers through the reference, so its
    // answer is there once emit returns; false means that the operation is allowed.
    bool refused(int kind) {
        bool cancel = false;
        emit cal_->EditRequest(kind, cancel);
        return cancel;
    }

    // The user's finished drag: the calendar hands the moved event to its
    // store.
    void drop(int32_t id, const char* start, const char* end) {
        // This is a copy of the event. Changing it has no effect until ChangeEvent() hands it
        // back. A missing event ends only this helper, not the calling test.
        std::optional<CalendarEvent> e = cal_->DataProvider().EventById(id);
        ASSERT_TRUE(e.has_value());
        e->Start = at(start);
        e->End = at(end);
        cal_->DataProvider().ChangeEvent(*e);
    }

    static QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }
    // Loads the record anew on each call, so the tests compare what was saved and not what the
    // calendar shows.
    static std::string field(int32_t id, int32_t f) { return adGetData(load(id), f); }

    // A point of the calendar (pixels) over an empty slot beginning at time
    // (a slot of whole days, or a timed one).
    QPoint slotAt(const QDateTime& time, bool allDay = false) const {
        // Tries points 2 pixels apart downwards and 20 across until one hits an empty slot with
        // the wanted time and kind. The result is in pixels, as QTest expects. Without a hit it is
        // (-1, -1), so callers check x before they click.
        for (int y = 0; y < cal_->height(); y += 2)
            for (int x = 60; x < cal_->width(); x += 20) {
                // HitTest() counts 15 units to the pixel, hence the factor.
                const CalendarHit h = cal_->HitTest(x * 15, y * 15);
                if (h.kind == CalendarHit::Kind::Slot && h.AllDay == allDay && h.Time == time) return {x, y};
            }
        return {-1, -1};
    }

    CalendarControl* cal_ = nullptr;
    std::vector<int32_t> ids_;
};

TEST_F(CalendarEventsTest, DragsNeedTheirKeysAndAnEndOfTheirOwn) {
    struct Case {
        const char* what;
        int32_t form;
        std::vector<std::pair<std::string, std::string>> keys;
        bool move, resizeStart, resizeEnd;   // refused?
    };
    // Each row lists the keys and then whether move, start resize and end resize are refused.
    // "Due" shows that the resize key alone isn't enough: without an end field of its own the
    // event can't be resized, though it can be moved.
    const Case cases[] = {
        {"no keys", kEvent, {}, true, true, true},
        {"move only", kEvent, {{"xcal_dragmove", "1"}}, false, true, true},
        {"resize only", kEvent, {{"xcal_dragresize", "1"}}, true, false, false},
        {"both, start date only", kDue, {{"xcal_dragmove", "1"}, {"xcal_dragresize", "1"}}, false, true, true},
        {"both, dates only", kSpan, {{"xcal_dragmove", "1"}, {"xcal_dragresize", "1"}}, false, false, false},
    };
    for (const Case& c : cases) {
        // Record A is written again under the form of each case, so the cases don't depend on one
        // another.
        open(c.form, c.keys, {{A(), {{kDay, "2024-03-05"}}}});
        EXPECT_EQ(refused(kCalEditMove), c.move) << c.what;
        EXPECT_EQ(refused(kCalEditResizeStart), c.resizeStart) << c.what;
        EXPECT_EQ(refused(kCalEditResizeEnd), c.resizeEnd) << c.what;
        // Copying and any other operation: always refused.
        EXPECT_TRUE(refused(1)) << c.what;
        EXPECT_TRUE(refused(5)) << c.what;
    }
}

TEST_F(CalendarEventsTest, AMoveWritesDatesThenTimes) {
    open(kEvent, {{"xcal_dragmove", "1"}},
         {{A(), {{kDay, "2024-03-05"}, {kAt, "09:00:00"}, {kUntil, "2024-03-05"}, {kTo, "10:00:00"}}}});
    // Start and end each split into a date and a time: 2024-03-06T11:30 goes to Day and At,
    // 2024-03-07T12:45 to Until and To.
    drop(A(), "2024-03-06T11:30:00", "2024-03-07T12:45:00");
    EXPECT_EQ(field(A(), kDay), "2024-03-06");
    EXPECT_EQ(field(A(), kUntil), "2024-03-07");
    EXPECT_EQ(field(A(), kAt), "11:30:00");
    EXPECT_EQ(field(A(), kTo), "12:45:00");
    EXPECT_EQ(cal_->DataProvider().EventById(A())->Start, at("2024-03-06T11:30:00"));

    // A form with a start date only: the end's date is written last and stays.
    open(kDue, {{"xcal_dragmove", "1"}}, {{B(), {{kDay, "2024-03-05"}}}});
    drop(B(), "2024-03-07T00:00:00", "2024-03-08T00:00:00");
    EXPECT_EQ(field(B(), kDay), "2024-03-08");
}

TEST_F(CalendarEventsTest, TheMonthViewWritesDatesAndTheMidnightRule) {
    // With an end-time field, an end at midnight writes the day before; the
    // times stay.
    open(kEvent, {{"xcal_dragmove", "1"}},
         {{A(), {{kDay, "2024-03-04"}, {kAt, "22:00:00"}, {kUntil, "2024-03-05"}, {kTo, "00:00:00"}}}},
         kCalMonthView);
    // The new end is 00:00 on the 12th, which as a last day means the 11th, so Until gets
    // 2024-03-11.
    drop(A(), "2024-03-11T22:00:00", "2024-03-12T00:00:00");
    EXPECT_EQ(field(A(), kDay), "2024-03-11");
    EXPECT_EQ(field(A(), kUntil), "2024-03-11");
    // At and To keep their texts, because the month view moves whole days.
    EXPECT_EQ(field(A(), kAt), "22:00:00");
    EXPECT_EQ(field(A(), kTo), "00:00:00");

    // Without one, the end's own date.
    open(kSpan, {{"xcal_dragmove", "1"}}, {{B(), {{kDay, "2024-03-04"}, {kUntil, "2024-03-05"}}}}, kCalMonthView);
    drop(B(), "2024-03-11T00:00:00", "2024-03-12T00:00:00");
    EXPECT_EQ(field(B(), kDay), "2024-03-11");
    // The same end of 00:00 on the 12th is written as the 12th here, since "Span" has no end time
    // to which midnight could belong.
    EXPECT_EQ(field(B(), kUntil), "2024-03-12");
}

TEST_F(CalendarEventsTest, AReadOnlyUsersDragSnapsBack) {
    // Comes before open(), so the calendar is already built for this user.
    becomeUser(0);
    open(kSpan, {{"xcal_dragmove", "1"}}, {{A(), {{kDay, "2024-03-05"}, {kUntil, "2024-03-05"}}}});
    // Secures the premise of the test: the move key is set, so only an access level below 2 is
    // left to stop the change.
    ASSERT_LT(adRecordAccessById(A(), 0, CurrentUserIndex), 2);
    drop(A(), "2024-03-09T00:00:00", "2024-03-09T00:00:00");
    EXPECT_EQ(field(A(), kDay), "2024-03-05");
    // The event must return to the day in the record as well, or the calendar would show a move
    // that was never saved.
    EXPECT_EQ(cal_->DataProvider().EventById(A())->Start, at("2024-03-05T00:00:00"));
}

TEST_F(CalendarEventsTest, ARightClickOnAnEmptySlotCreatesTheRecordAndItsEvent) {
    open(kEvent, {{"xcal_create", "1"}, {"xcal_create_root", std::to_string(kHidden)}},
         {{A(), {{kDay, "2024-03-05"}, {kAt, "09:00:00"}, {kUntil, "2024-03-05"}, {kTo, "10:00:00"}}}});
    // Record A covers 09:00 to 10:00 only, so the slot at 14:00 is free.
    const QPoint p = slotAt(at("2024-03-05T14:00:00"));
    ASSERT_GE(p.x(), 0);
    const int before = cal_->DataProvider().EventCount();
    QTest::mouseClick(cal_, Qt::RightButton, Qt::NoModifier, p);
    ASSERT_EQ(cal_->DataProvider().EventCount(), before + 1);
    int32_t made = 0;
    // The new id isn't known in advance. As exactly one event was added, the one that isn't A must
    // be it.
    for (const CalendarEvent& e : cal_->DataProvider().Events())
        if (e.Id != A()) made = e.Id;
    ASSERT_GT(made, 0);
    // The record goes into the folder named by "xcal_create_root", not into the one shown, and
    // still gets its event in the calendar.
    EXPECT_EQ(load(made).folderId, kHidden);
    EXPECT_EQ(field(made, kDay), "2024-03-05");
    EXPECT_EQ(field(made, kUntil), "2024-03-05");
    EXPECT_EQ(field(made, kAt), "14:00:00");
    // A slot lasts half an hour, so a click at 14:00 gives an end of 14:30.
    EXPECT_EQ(field(made, kTo), "14:30:00");
    EXPECT_EQ(cal_->DataProvider().EventById(made)->Start, at("2024-03-05T14:00:00"));

    // Without the key nothing is made.
    ParSet(RootNow.props, "xcal_create", "0");
    QTest::mouseClick(cal_, Qt::RightButton, Qt::NoModifier, p);
    EXPECT_EQ(cal_->DataProvider().EventCount(), before + 1);
}

// The new record opens in the record window while the calendar's folder
// stays shown (no folder is opened for it); a cancelled window takes the
// record away and leaves no event.
TEST_F(CalendarEventsTest, ANewRecordOpensInTheRecordWindowAndACancelLeavesNothing) {
    open(kEvent, {{"xcal_create", "1"}, {"xcal_create_root", std::to_string(kHidden)}},
         {{A(), {{kDay, "2024-03-05"}, {kAt, "09:00:00"}, {kUntil, "2024-03-05"}, {kTo, "10:00:00"}}}});
    const QPoint p = slotAt(at("2024-03-05T14:00:00"));
    ASSERT_GE(p.x(), 0);
    const int before = cal_->DataProvider().EventCount();
    const int32_t shown = RootNow.id;
    // The kept record comes first and its event stays for the second pass. One event added and
    // then none gives before + 1 both times.
    for (const bool cancel : {false, true}) {
        views_.calls.clear();
        // Emptied for each pass, so that a folder opened in either one is noticed.
        views_.rootsSet.clear();
        views_.cancelWindow = cancel;
        QTest::mouseClick(cal_, Qt::RightButton, Qt::NoModifier, p);
        // The kept record has its event, the cancelled one none.
        EXPECT_EQ(cal_->DataProvider().EventCount(), before + 1) << "cancel " << cancel;
        EXPECT_TRUE(views_.rootsSet.empty()) << "cancel " << cancel;
        EXPECT_EQ(RootNow.id, shown) << "cancel " << cancel;
    }
    views_.cancelWindow = false;
}

TEST_F(CalendarEventsTest, ANewRecordOfWholeDaysEndsOnItsLastDay) {
    // Opened without records, so the new event is the only one and EventAt(0) below must be it.
    open(kSpan, {{"xcal_create", "1"}, {"xcal_create_root", std::to_string(kHidden)}}, {}, kCalMonthView);
    // Slots of the month view are whole days that begin at midnight, hence the true.
    const QPoint p = slotAt(at("2024-03-13T00:00:00"), true);
    ASSERT_GE(p.x(), 0);
    QTest::mouseClick(cal_, Qt::RightButton, Qt::NoModifier, p);
    ASSERT_EQ(cal_->DataProvider().EventCount(), 1);
    const CalendarEvent e = *cal_->DataProvider().EventAt(0);
    EXPECT_EQ(field(e.Id, kDay), "2024-03-13");
    EXPECT_EQ(field(e.Id, kUntil), "2024-03-13");
    // The event ends at the start of its last day, the 13th, and not at midnight of the 14th.
    EXPECT_EQ(e.End, at("2024-03-13T00:00:00"));
}

TEST_F(CalendarEventsTest, ADoubleClickRunsTheActionLineOnTheRecord) {
    ActionDef probe;
    probe.key = "probe";
    probe.name = "REC: probe";
    ActionCatalog = {probe};
    int32_t seenId = 0;
    // The action changes only the record handed to it and saves nothing itself. The new end time
    // in the store therefore proves that the double click saves the record after the action.
    bbRegisterAction("probe", [&](ActionCall& call) {
        seenId = call.record.id;
        adSetData(call.record, kTo, "12:00:00");
    });
    // The value "1" makes the double click run the line in "xcal_actdouble_s"; the next test uses
    // "2", which opens the record instead.
    open(kEvent, {{"xcal_actdouble", "1"}, {"xcal_actdouble_s", bbBuildActionLine("probe", ActionParams{})}},
         {{A(), {{kDay, "2024-03-05"}, {kAt, "09:00:00"}, {kUntil, "2024-03-05"}, {kTo, "11:00:00"}}}});
    // The rectangle is looked up by the event's handle, not by the record id, and is in pixels, so
    // its centre can be clicked directly.
    const std::optional<QRect> r = cal_->EventRect(cal_->DataProvider().EventById(A())->Handle);
    ASSERT_TRUE(r.has_value());
    QTest::mouseDClick(cal_, Qt::LeftButton, Qt::NoModifier, r->center());
    // The handler refers to seenId, so it must be gone before this test ends.
    bbUnregisterAction("probe");
    ActionCatalog.clear();
    EXPECT_EQ(seenId, A());
    EXPECT_EQ(field(A(), kTo), "12:00:00");   // saved
    EXPECT_EQ(cal_->DataProvider().EventById(A())->End, at("2024-03-05T12:00:00"));   // refilled
}

TEST_F(CalendarEventsTest, ADoubleClickOpensTheRecordAndAnEventThatNoLongerFitsGoes) {
    open(kEvent, {{"xcal_actdouble", "2"}},
         {{A(), {{kDay, "2024-03-05"}, {kAt, "09:00:00"}, {kUntil, "2024-03-05"}, {kTo, "11:00:00"}}}});
    std::vector<std::string> log;
    // Replaces the maker of record windows, so the double click gets the scripted window and no
    // real one waits for input.
    dialogTargets().createRecordWindow = [&]() -> std::unique_ptr<RecordWindowApi> {
        return std::make_unique<ScriptedRecordWindow>(log, [&] {
            // The record is edited out of the calendar's records.
            RootNow.recordIds.clear();
            // The count has to match the emptied id list, as open() sets the two together.
            RootNow.recordCount = 0;
        });
    };
    const std::optional<CalendarEvent> e = cal_->DataProvider().EventById(A());
    ASSERT_TRUE(e.has_value());
    const std::optional<QRect> r = cal_->EventRect(e->Handle);
    ASSERT_TRUE(r.has_value());
    QTest::mouseDClick(cal_, Qt::LeftButton, Qt::NoModifier, r->center());
    // One entry only: the window was opened once, for this record alone.
    EXPECT_EQ(log, std::vector<std::string>{"edit " + std::to_string(A()) + "/1"});
    // The record itself still exists. Its event goes because the record is no longer among those
    // of RootNow when the window closes.
    EXPECT_FALSE(cal_->DataProvider().EventById(A()).has_value());
}

}  // namespace
}  // namespace kzmtest
