// Acceptance checks of date fields, calendar folders and HTML page folders
// as a user meets them: a table of dates typed into the orders' Deadline
// field, each stored as the day it names and shown again after reopening,
// and texts that name no day refused with the field named and the value
// kept; a calendar asked for on a form without a date field makes nothing;
// the calendar's settings offer only date and time fields and grey resizing
// without an end field; a new record made by a double click in the calendar
// opens in the record window over the calendar; the highlight follows a
// dragged event; a page command inserted through the text dialog's HTML
// action and clicked, a folder named by its path in a page command, and an
// expression naming no field marked in the page. See docs/acceptance.md.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/datetext.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "designer/tfform.h"
#include "dialogs/selectfield.h"
#include "forms/hostform.h"
#include "forms/recform.h"
#include "forms/selectroot.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "props/optionsform.h"
#include "records/fieldvalues.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "specialfolders.h"
#include "steps.h"
#include "ui/calendar.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/htmlview.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

// The FormsTable position of the form named name, -1 when none.
int formNamed(const std::string& name) {
    for (size_t i = 1; i < FormsTable.size(); ++i)
        if (FormsTable[i].name == name) return static_cast<int>(i);
    return -1;
}

// The index of the element named name in the form at position form.
int elementNamed(int form, const std::string& name) {
    if (form < 0) return -1;
    const FormRec& f = FormsTable[static_cast<size_t>(form)];
    for (size_t i = 0; i < f.elements.size() && i < static_cast<size_t>(f.elementCount); ++i)
        if (f.elements[i].name == name) return static_cast<int>(i);
    return -1;
}

int32_t elementId(int form, const std::string& name) {
    const int i = elementNamed(form, name);
    return i < 0 ? 0 : FormsTable[static_cast<size_t>(form)].elements[static_cast<size_t>(i)].id;
}

// The stored value of a record's field, read past every copy in memory.
std::string storedValue(int32_t recordId, int32_t fieldId) {
    RecordRec r;
    neClearRecordCache();
    neLoadAdRec(recordId, r, true, true);
    return adGetData(r, fieldId);
}

// The listed record whose field fieldId holds value, made current with a
// click on its row; its id, 0 when it is not listed.
int32_t clickRecord(int32_t fieldId, const std::string& value) {
    MainForm& m = acc::mainWindow();
    const std::vector<int32_t> ids = grListedRecordIds(m.MainGrid, false);
    for (size_t k = 0; k < ids.size(); ++k) {
        RecordRec r;
        neLoadAdRec(ids[k], r, false, false);
        if (adGetData(r, fieldId) != value) continue;
        if (!acc::clickRow(m.MainGrid.Model().HeaderRows() + static_cast<int32_t>(k))) return 0;
        idle();
        return ids[k];
    }
    return 0;
}

// The text box of element name of form on the main window.
TextBox* mainBox(int form, const std::string& name) {
    Control* c = frElObj(acc::mainWindow(), elementNamed(form, name));
    return dynamic_cast<TextBox*>(c);
}

// Types text over the whole content of a box, as a user does (a click
// into it, Ctrl+A, the keys).
void typeOver(QWidget& box, const QString& text) {
    box.activateWindow();
    box.setFocus(Qt::MouseFocusReason);
    idle();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(&box, Qt::Key_Delete);
    else QTest::keyClicks(&box, text);
    idle();
}

// Queues the answer of a message box: its labels noted into told, OK.
void noteAndOk(acc::PathResponder& path, std::string& told) {
    path.expect("kzmMessageBox", [&told](QWidget& w) {
        for (QLabel* l : w.findChildren<QLabel*>()) told += l->text().toStdString();
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == QStringLiteral("OK")) {
                click(*b);
                return;
            }
        ADD_FAILURE() << "the message box has no OK";
    });
}

}  // namespace

// ---- Dates typed into a date field.

TEST(Accept, W8DateFieldKeepsTypedDates) {
    MainForm& m = acc::mainWindow();
    const int orders = formNamed("Orders");
    ASSERT_GT(orders, 0) << "the demo has no Orders form";
    const int32_t deadline = elementId(orders, "Deadline");
    const int32_t number = elementId(orders, "Order");
    ASSERT_GT(deadline, 0) << "the Orders form has no Deadline";
    ASSERT_TRUE(acc::selectOrdersFolder(QStringLiteral("Open")));
    idle();
    const int32_t order = clickRecord(number, "2026-041");
    ASSERT_GT(order, 0) << "order 2026-041 is not listed in Open";
    TextBox* box = mainBox(orders, "Deadline");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());

    // The program's own display form of a day, whatever the locale.
    const std::string shown19 = glShortDateText(QDate(2026, 12, 19));
    struct Case {
        QString typed;
        const char* stored;  // nullptr: refused, the field keeps its value
    };
    const Case cases[] = {
        {QString::fromStdString(shown19), "2026-12-19"},
        {QStringLiteral("22.12.2026"), "2026-12-22"},
        {QStringLiteral(""), ""},
        {QStringLiteral("16.12.2026"), "2026-12-16"},  // into the empty field
        {QStringLiteral("2026-12-23"), "2026-12-23"},
        {QStringLiteral("24-12-2026"), "2026-12-24"},
        {QStringLiteral("5.1.27"), "2027-01-05"},
        {QStringLiteral("7.3.98"), "1998-03-07"},
        {QStringLiteral("2027/02/28"), "2027-02-28"},
        {QStringLiteral("31.02.2027"), nullptr},
        {QStringLiteral("next friday"), nullptr},
        {QStringLiteral("22.12"), nullptr},
        {QStringLiteral("22.12.2026"), "2026-12-22"},
    };
    std::string failures;
    std::string held = storedValue(order, deadline);
    for (const Case& c : cases) {
        const std::string what = "\n\"" + c.typed.toStdString() + "\": ";
        std::string told;
        {
            acc::PathResponder path;
            if (!c.stored) noteAndOk(path, told);
            typeOver(*box, c.typed);
            // Tab to the next field, then the record saved.
            QTest::keyClick(box, Qt::Key_Tab);
            idle();
            QWidget* now = QApplication::focusWidget();
            QTest::keyClick(now ? now : static_cast<QWidget*>(&m), Qt::Key_S, Qt::ControlModifier);
            idle();
            if (!path.problems().empty()) failures += what + path.problems();
        }
        const std::string expected = c.stored ? std::string(c.stored) : held;
        const std::string got = storedValue(order, deadline);
        if (got != expected) failures += what + "stored \"" + got + "\", not \"" + expected + "\"";
        if (!c.stored && (told.find("Deadline") == std::string::npos || told.find("keeps its value") == std::string::npos))
            failures += what + "the refusal reads \"" + told + "\"";
        const std::optional<QDate> day = glReadDate(expected);
        const std::string wantShown = day ? glShortDateText(*day) : expected;
        if (box->Text() != wantShown) failures += what + "the box shows \"" + box->Text() + "\", not \"" + wantShown + "\"";
        held = got;
    }
    shot("w8-date-typed");
    EXPECT_EQ(failures, "");

    // The last date is there after the database is opened again.
    ASSERT_TRUE(acc::reopenDatabase());
    ASSERT_TRUE(acc::selectOrdersFolder(QStringLiteral("Open")));
    idle();
    ASSERT_EQ(clickRecord(number, "2026-041"), order);
    shot("w8-date-reopened");
    EXPECT_EQ(storedValue(order, deadline), "2026-12-22");
    box = mainBox(orders, "Deadline");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text(), glShortDateText(QDate(2026, 12, 22)));
}

// ---- Calendars and date fields.

namespace {

QAction* newCalendarItem() {
    return acc::menuItem({QStringLiteral("Add"), QStringLiteral("Special folder"), QStringLiteral("Calendar")});
}

size_t folderCount() { return acc::folderNames().size(); }

// The names listed by a combo box.
std::vector<std::string> listed(const ComboBox& combo) {
    std::vector<std::string> out;
    for (int i = 0; i < combo.ListCount(); ++i) out.push_back(combo.List(i));
    return out;
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ", ") + ("\"" + s + "\"");
    return out;
}

}  // namespace

TEST(Accept, W8CalendarNeedsADateField) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* item = newCalendarItem();
    ASSERT_TRUE(item && item->isEnabled()) << "Add > Special folder shows no Calendar item";
    std::string failures;

    // The records of a form without a date field: said once, nothing made.
    {
        const size_t before = folderCount();
        std::string told;
        acc::PathResponder path;
        acc::pickFolderRecords(path, "Clients");
        noteAndOk(path, told);
        item->trigger();
        idle();
        shot("w8-cal-clients");
        if (!path.problems().empty()) failures += "\nclients: " + path.problems();
        if (told.find("Clients") == std::string::npos || told.find("date field") == std::string::npos)
            failures += "\nclients: the message reads \"" + told + "\"";
        if (folderCount() != before) failures += "\nclients: a folder was made";
        if (ParGet(RootNow.props, "root_content_type") == "3") failures += "\nclients: a calendar is shown";
    }
    // No form with a date field at all (the deadline made a text field for
    // the while): said before anything is asked, nothing made.
    {
        const int orders = formNamed("Orders");
        ASSERT_GT(orders, 0);
        ElementRec& deadline = FormsTable[static_cast<size_t>(orders)].elements[static_cast<size_t>(
            elementNamed(orders, "Deadline"))];
        const std::string kept = deadline.props;
        ParSet(deadline.props, "ttype", "0");
        const size_t before = folderCount();
        std::string told;
        acc::PathResponder path;
        noteAndOk(path, told);
        item->trigger();
        idle();
        deadline.props = kept;
        if (!path.problems().empty()) failures += "\nno date field: " + path.problems();
        if (told.find("date field") == std::string::npos)
            failures += "\nno date field: the message reads \"" + told + "\"";
        if (folderCount() != before) failures += "\nno date field: a folder was made";
    }
    EXPECT_EQ(failures, "");
}

TEST(Accept, W8CalendarSettingsOfferDateFieldsOnly) {
    ASSERT_TRUE(acc::selectOrdersFolder(QStringLiteral("Open")));
    idle();
    std::string failures;
    const int32_t folder = acc::makeOrdersCalendar([&](OptionsForm& f) {
        shot("w8-cal-settings");
        // Start and end dates: the date field; times: no field but the
        // empty entry.
        for (size_t i : {1u, 3u})
            if (listed(*f.CalCombo[i]) != std::vector<std::string>{"Deadline"} &&
                listed(*f.CalCombo[i]) != std::vector<std::string>{"Deadline", ""})
                failures += "\ndate list " + std::to_string(i) + " offers " + joined(listed(*f.CalCombo[i]));
        for (size_t i : {2u, 4u})
            if (listed(*f.CalCombo[i]) != std::vector<std::string>{""})
                failures += "\ntime list " + std::to_string(i) + " offers " + joined(listed(*f.CalCombo[i]));
        if (f.CalCombo[1]->Text() != "Deadline") failures += "\nthe start is \"" + f.CalCombo[1]->Text() + "\"";
        // No end of its own: resizing is greyed and says why.
        if (f.CalCheck[2]->isEnabled()) failures += "\n\"Events may be resized\" is enabled without an end field";
        if (f.CalCheck[2]->toolTip().isEmpty()) failures += "\n\"Events may be resized\" has no tooltip";
    });
    ASSERT_GT(folder, 0) << "no calendar was made";
    EXPECT_EQ(failures, "");
    EXPECT_EQ(ParGetNum(RootNow.props, "xcal_date1"), elementId(formNamed("Orders"), "Deadline"));
    shot("w8-cal-made");
}

TEST(Accept, W8CalendarNewRecordOpensInTheRecordWindow) {
    ASSERT_TRUE(acc::selectOrdersFolder(QStringLiteral("Open")));
    idle();
    const int32_t open = RootNow.id;
    const int32_t folder = acc::makeOrdersCalendar([](OptionsForm& f) {
        // New records in the calendar, into the open orders.
        if (f.CalCheck[3]->Value() != 1) click(*f.CalCheck[3]);
        f.CalButt[5]->Tag = std::to_string(RootNow.id);
    });
    ASSERT_GT(folder, 0);
    // The settings stored the folder for new records.
    FolderRec cal;
    neLoadFolder(folder, cal, false, true);
    ParSet(cal.props, "xcal_create", "1");
    ParSet(cal.props, "xcal_create_root", std::to_string(open));
    neSaveFolder(folder, cal, false);
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QString::fromStdString(cal.name)));
    idle();
    m.xCal.SetViewType(kCalMonthView);
    m.xCal.SetDate(QDate(2026, 12, 10));
    idle();

    // A double click on an empty day far from the orders' deadlines.
    QPoint empty;
    for (int y = m.xCal.height() / 3; y < m.xCal.height() && empty.isNull(); y += 6)
        for (int x = 10; x < m.xCal.width() / 2; x += 6) {
            const CalendarHit h = m.xCal.HitTest(uiPxToTwips(x), uiPxToTwips(y));
            if (h.kind == CalendarHit::Kind::Slot && h.Time.date() == QDate(2026, 12, 8)) {
                empty = QPoint(x, y);
                break;
            }
        }
    ASSERT_FALSE(empty.isNull()) << "no empty slot of 8 December found";
    FolderRec before;
    neLoadFolder(open, before, false, true);
    int32_t shownId = 0;
    std::string shownDate;
    bool calendarShown = false;
    bool menuStrip = true;
    {
        acc::PathResponder path({"RecordForm"});
        path.expect("RecordForm", [&](QWidget& w) {
            auto& window = static_cast<RecordForm&>(w);
            idle();
            shot("w8-cal-new-window");
            shownId = window.FormRecordID;
            // A new record's window offers no menu: no empty menu strip.
            menuStrip = window.MenuBar->isVisible();
            calendarShown = m.xCal.isVisible() && RootNow.id == folder;
            RecordRec r;
            neLoadAdRec(shownId, r, false, false);
            shownDate = adGetData(r, elementId(formNamed("Orders"), "Deadline"));
            click(window.OkButt);
        });
        QTest::mouseClick(&m.xCal, Qt::LeftButton, {}, empty);
        QTest::mouseDClick(&m.xCal, Qt::LeftButton, {}, empty);
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    shot("w8-cal-new-after");
    ASSERT_GT(shownId, 0) << "no record window on the new record";
    EXPECT_TRUE(calendarShown) << "the calendar was left while the record window was open";
    EXPECT_FALSE(menuStrip) << "the new record's window shows an empty menu strip";
    EXPECT_EQ(shownDate, "2026-12-08");
    EXPECT_EQ(RootNow.id, folder) << "the calendar folder is no longer shown";
    EXPECT_TRUE(ACC_EVENTUALLY(m.xCal.isVisible()));
    EXPECT_TRUE(m.xCal.DataProvider().EventById(shownId).has_value()) << "the new record has no event";
}

TEST(Accept, W8CalendarHighlightFollowsADrag) {
    ASSERT_TRUE(acc::selectOrdersFolder(QStringLiteral("Open")));
    idle();
    const int32_t folder = acc::makeOrdersCalendar([](OptionsForm&) {});
    ASSERT_GT(folder, 0);
    MainForm& m = acc::mainWindow();
    CalendarControl& cal = m.xCal;
    cal.SetViewType(kCalMonthView);
    cal.SetDate(QDate(2026, 12, 10));
    idle();
    const int orders = formNamed("Orders");
    const int32_t order = [&] {
        for (const CalendarEvent& e : cal.DataProvider().Events())
            if (e.Start.date() == QDate(2026, 12, 18)) return e.Id;
        return 0;
    }();
    ASSERT_GT(order, 0) << "no event on 18 December";
    const CalendarEvent event = *cal.DataProvider().EventById(order);
    const auto r = cal.EventRect(event.Handle);
    ASSERT_TRUE(r.has_value());
    // The day clicked first is highlighted; the event dragged two days on.
    QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(r->center().x(), r->bottom() + 12));
    idle();
    ASSERT_EQ(cal.Selection().Begin.date(), QDate(2026, 12, 18));
    const QPoint from = r->center();
    const QPoint to = from + QPoint(2 * cal.width() / 7, 0);
    QTest::mousePress(&cal, Qt::LeftButton, {}, from);
    QTest::mouseMove(&cal, from + (to - from) / 2 + QPoint(0, 4));
    QTest::mouseMove(&cal, to);
    QTest::mouseRelease(&cal, Qt::LeftButton, {}, to);
    idle();
    shot("w8-cal-dragged");
    EXPECT_EQ(storedValue(order, elementId(orders, "Deadline")), "2026-12-20");
    EXPECT_EQ(cal.Selection().Begin.date(), QDate(2026, 12, 20)) << "the highlight stayed behind";
    EXPECT_EQ(cal.Selection().End.date(), QDate(2026, 12, 21));
}

// ---- HTML pages.

TEST(Accept, W8PageCommandFromTheHtmlAction) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    MainForm& m = acc::mainWindow();
    std::string problems;
    std::string inserted;
    acc::makePageFolder(
        [&](TFForm& f) {
            QTest::keyClicks(&f.CodeText, QStringLiteral("Go to "));
            acc::PathResponder inner;
            inner.expect("SelectFieldForm", [](QWidget& w) {
                auto& list = static_cast<SelectFieldForm&>(w);
                idle();
                shot("w8-page-commands");
                for (int i = 0; i < list.lv1.Count(); ++i)
                    if (list.lv1.Text(i) == "Show a folder") list.lv1.Select(i);
                click(list.OkButt);
            });
            inner.expect("SelectRootForm", [](QWidget& w) {
                auto& chooser = static_cast<SelectRootForm&>(w);
                for (int i = 1; i <= chooser.RootList.NodeCount(); ++i)
                    if (TreeNode node = chooser.RootList.NodeAt(i); node.Text().starts_with("Translators")) {
                        chooser.FolderClick(node);
                        break;
                    }
                idle();
                click(chooser.OkButt);
            });
            acc::pressButton(inner, QStringLiteral("No"));
            click(f.InsHTMLAct);
            inserted = f.CodeText.Text();
            shot("w8-page-inserted");
            if (!inner.problems().empty()) problems += inner.problems();
        },
        problems);
    EXPECT_EQ(problems, "");
    ASSERT_NE(inserted.find("<!select_root {"), std::string::npos) << "the dialog inserted \"" << inserted << "\"";
    ASSERT_EQ(ParGet(RootNow.props, "root_content_type"), "1");
    idle();
    shot("w8-page-shown");
    const QPoint link = acc::pageTextPoint(m.RootWB, QStringLiteral("Click here"));
    ASSERT_FALSE(link.isNull()) << "the page shows no link";
    QTest::mouseClick(m.RootWB.viewport(), Qt::LeftButton, {}, link);
    idle();
    shot("w8-page-clicked");
    EXPECT_EQ(RootNow.name, "Translators") << "the link did not show the Translators folder";
}

TEST(Accept, W8PageNamesFoldersByPathAndMarksUnknownFields) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    MainForm& m = acc::mainWindow();
    std::string problems;
    acc::makePageFolder(
        [](TFForm& f) {
            // In a link tag the first "/" starts the double-click part, so
            // the path is written with "\".
            f.CodeText.SetText("Today: [Date] <br><!select_root {Orders\\Open}!>Open orders</a> "
                               "<!select_root {No such folder}!>Nowhere</a>");
        },
        problems);
    EXPECT_EQ(problems, "");
    ASSERT_EQ(ParGet(RootNow.props, "root_content_type"), "1");
    const int32_t page = RootNow.id;
    idle();
    shot("w8-page-marked");
    // The expression naming no field shows a mark with the name.
    const QString shown = m.RootWB.document()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("[Date]"))) << shown.toStdString();
    EXPECT_TRUE(m.RootWB.document()->toHtml().contains(QStringLiteral("#c00000"))) << "the mark is not red";

    // A folder named by its path.
    const QPoint open = acc::pageTextPoint(m.RootWB, QStringLiteral("Open orders"));
    ASSERT_FALSE(open.isNull());
    QTest::mouseClick(m.RootWB.viewport(), Qt::LeftButton, {}, open);
    idle();
    EXPECT_EQ(RootNow.name, "Open") << "the path did not show Orders\\Open";

    // A name no folder has is told, and the page stays.
    FolderRec back;
    neLoadFolder(page, back, false, true);
    ASSERT_TRUE(acc::selectFolder(QString::fromStdString(back.name)));
    idle();
    std::string told;
    {
        acc::PathResponder path;
        noteAndOk(path, told);
        const QPoint nowhere = acc::pageTextPoint(m.RootWB, QStringLiteral("Nowhere"));
        ASSERT_FALSE(nowhere.isNull());
        QTest::mouseClick(m.RootWB.viewport(), Qt::LeftButton, {}, nowhere);
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_NE(told.find("No such folder"), std::string::npos) << told;
    EXPECT_EQ(RootNow.id, page);
}

// At 144-dpi fonts (the check's own environment) the full week's day
// headings stay within their columns: no heading's ink crosses the border
// between two days, as "Mon 14 DeTue 15 Dec" did.
TEST(Accept, P10CalendarFullWeekHeadingsFitTheirColumns) {
    ASSERT_TRUE(acc::selectOrdersFolder(QStringLiteral("Open")));
    idle();
    const int32_t folder = acc::makeOrdersCalendar([](OptionsForm&) {});
    ASSERT_GT(folder, 0);
    MainForm& m = acc::mainWindow();
    m.xCal.ShowViewSwitch(false);
    m.xCal.SetViewType(kCalFullWeekView);
    m.xCal.SetDate(QDate(2027, 1, 13));  // a week without orders
    idle();
    shot("p10-cal-full-week");
    // The top of the day slots at a column's middle: the headings lie above.
    const int midX = m.xCal.width() / 2;
    int slotsTop = -1;
    for (int y = 0; y < m.xCal.height() && slotsTop < 0; ++y)
        if (m.xCal.HitTest(uiPxToTwips(midX), uiPxToTwips(y)).kind == CalendarHit::Kind::Slot) slotsTop = y;
    ASSERT_GT(slotsTop, 0);
    // The borders between the days, where the day under the mouse changes.
    const int probeY = m.xCal.height() * 2 / 3;
    std::vector<int> borders;
    QDate before;
    for (int x = 0; x < m.xCal.width(); ++x) {
        const CalendarHit h = m.xCal.HitTest(uiPxToTwips(x), uiPxToTwips(probeY));
        if (h.kind != CalendarHit::Kind::Slot) continue;
        if (before.isValid() && h.Time.date() != before) borders.push_back(x);
        before = h.Time.date();
    }
    ASSERT_EQ(borders.size(), 6u) << "the full week shows seven days";
    const QImage view = m.xCal.grab().toImage();
    const double ratio = view.width() / static_cast<double>(std::max(1, m.xCal.width()));
    std::string crossed;
    for (int b : borders)
        for (int y = 0; y < slotsTop; ++y)
            for (int x = b - 2; x <= b + 2; ++x) {
                const QPoint at(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
                if (view.valid(at) && qGray(view.pixel(at)) < 100) {
                    crossed += " " + std::to_string(b);
                    x = b + 3;
                    y = slotsTop;
                }
            }
    EXPECT_EQ(crossed, "") << "headings run over the day borders at x";
}
