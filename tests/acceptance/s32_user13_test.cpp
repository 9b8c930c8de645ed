// Acceptance checks of windows as new users met them: the notes of the
// database properties' Advanced page shown whole at any font size, a
// calendar folder used by the keyboard alone, a page link followed with
// Return, the list alone with no scroll bar of the hidden form over it, the
// rich text's tool bar only while the text is edited, and no blank record
// left by the new-database and new-form wizards.
// See docs/acceptance.md.
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/partext.h"
#include "dbadmin/dbprops.h"
#include "designer/tfform.h"
#include "forms/recform.h"
#include "forms/rtfbar.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/panefocus.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "responder.h"
#include "specialfolders.h"
#include "steps.h"
#include "ui/calendar.h"
#include "ui/htmlview.h"
#include "ui/menukeys.h"
#include "ui/richtextbox.h"

namespace {

using acc::click;
using acc::idle;
using acc::mainWindow;
using acc::shot;

// The rows of the Advanced page: each button and the note beside it.
std::vector<std::pair<QWidget*, Label*>> advancedRows(DBProps& w) {
    return {{&w.CheckButt, &w.AdvLab0}, {&w.RestoreButt, &w.AdvLab1}, {&w.RescueButt, &w.AdvLab3},
            {&w.UnicodeButt, &w.AdvLab4}};
}

}  // namespace

namespace acc {
namespace {
// The object or class name of the widget holding the focus.
std::string focusName() {
    const QWidget* w = QApplication::focusWidget();
    if (!w) return "nothing";
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()).toStdString();
}
}  // namespace
}  // namespace acc

namespace {

std::string ringNames(MainForm& m) {
    std::string out;
    for (QWidget* w : mwPaneFocusRing(m)) out += w->objectName().toStdString() + " ";
    return out;
}

// A key pressed where the focus is, as a user presses it.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr) << "nothing has the focus";
    QTest::keyPress(at, static_cast<Qt::Key>(key), mods);
    // The release goes where the focus is then, as a keyboard's does.
    QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : at, static_cast<Qt::Key>(key), mods);
    idle();
}

// The record window that opens next: its record's id into shown, then OK.
void readRecordWindow(acc::PathResponder& path, int32_t& shown, const std::string& shotName) {
    path.expect("RecordForm", [&shown, shotName](QWidget& w) {
        auto& window = static_cast<RecordForm&>(w);
        idle();
        shot(shotName);
        shown = window.FormRecordID;
        click(window.OkButt);
    });
}

}  // namespace

// File > Security and backup... > Advanced: every note beside a button is
// shown whole (its place as tall as its broken lines need) and ends above
// the next row, whatever the font size (run at 96 and at 144 dpi).
TEST(Accept, S32AdvancedPageNotesShownWhole) {
    MainForm& m = mainWindow();
    std::string failures;
    acc::PathResponder path({"DBProps"});
    path.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        w.TabStrip1.SetSelectedKey("advanced");
        idle();
        shot("s32-advanced-notes");
        const auto rows = advancedRows(w);
        int lastBottom = -1;
        std::string lastName;
        for (const auto& [button, note] : rows) {
            if (note->isHidden()) continue;
            const QRect place = note->geometry();
            const std::string name = note->text().left(30).toStdString();
            if (note->heightForWidth(place.width()) > place.height())
                failures += "\nthe note \"" + name + "...\" needs " +
                            std::to_string(note->heightForWidth(place.width())) + " px, has " +
                            std::to_string(place.height());
            const int top = std::min(place.top(), button->geometry().top());
            if (top <= lastBottom) failures += "\nthe row of \"" + name + "...\" runs over the note \"" + lastName + "...\"";
            if (place.bottom() >= w.AdvFrame.height())
                failures += "\nthe note \"" + name + "...\" reaches below the page (" +
                            std::to_string(place.bottom()) + " of " + std::to_string(w.AdvFrame.height()) + ")";
            lastBottom = std::max(place.bottom(), button->geometry().bottom());
            lastName = name;
        }
        w.OkButt.Press();
    });
    acc::prepareMenu(*m.mnuFile);
    ASSERT_TRUE(ACC_EVENTUALLY(m.mnuDBOpt.Item(1).isEnabled())) << "File > Security and backup... is disabled";
    m.mnuDBOpt.Item(1).trigger();
    idle();
    EXPECT_EQ(path.problems().find("never opened"), std::string::npos) << path.problems();
    EXPECT_TRUE(failures.empty()) << failures;
}

// A calendar of the open orders used by the keyboard alone: Tab reaches its
// entries one by one and then the month beside it, Return opens the entry
// in the record window, Ctrl+1 to Ctrl+5 switch the view, the arrows move
// the selected day and Return there adds a record on it; the Record menu
// offers the entry chosen.
TEST(Accept, S32CalendarByKeyboardAlone) {
    ASSERT_TRUE(acc::selectOrdersFolder(QStringLiteral("Open")));
    const int32_t open = RootNow.id;
    const int32_t folder = acc::makeOrdersCalendar([](OptionsForm& f) {
        if (f.CalCheck[3]->Value() != 1) click(*f.CalCheck[3]);
    });
    ASSERT_GT(folder, 0);
    // New records go into the open orders.
    FolderRec stored;
    neLoadFolder(folder, stored, false, true);
    ParSet(stored.props, "xcal_create", "1");
    ParSet(stored.props, "xcal_create_root", std::to_string(open));
    neSaveFolder(folder, stored, false);
    ASSERT_TRUE(acc::selectFolder(QString::fromStdString(stored.name)));
    MainForm& m = mainWindow();
    CalendarControl& cal = m.xCal;
    cal.SetDate(QDate(2026, 12, 14));
    idle();

    // From the tree, Tab goes to the calendar's first entry.
    m.MainList.setFocus(Qt::MouseFocusReason);
    idle();
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &cal)
        << "Tab from the tree did not reach the calendar but " << acc::focusName() << "; ring " << ringNames(m)
        << "; calendar visible " << cal.isVisible() << " enabled " << cal.isEnabled();
    ASSERT_TRUE(cal.CurrentEvent().has_value()) << "Tab reached no entry";
    EXPECT_EQ(cal.CurrentEvent()->Start.date(), QDate(2026, 12, 18));
    shot("s32-cal-keys-first-entry");

    // Ctrl+4 shows the month; Tab goes on to the next entry, then leaves
    // for the month beside; Shift+Tab comes back to the last entry.
    press(Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(cal.ViewType(), kCalMonthView) << "Ctrl+4 did not show the month";
    press(Qt::Key_Tab);
    ASSERT_TRUE(cal.CurrentEvent().has_value());
    EXPECT_EQ(cal.CurrentEvent()->Start.date(), QDate(2026, 12, 21)) << "Tab did not reach the second entry";
    press(Qt::Key_Tab);
    EXPECT_TRUE(m.xDatesMade() && m.xDates().isAncestorOf(QApplication::focusWidget()))
        << "Tab after the last entry did not go on to the month beside";
    press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), &cal) << "Shift+Tab did not come back to the calendar but " << acc::focusName();
    ASSERT_TRUE(cal.CurrentEvent().has_value());
    const int32_t entry = cal.CurrentEvent()->Id;

    // The Record menu offers the entry.
    acc::prepareMenu(*m.mnuRecord);
    EXPECT_TRUE(m.mnuRecord->menuAction()->isEnabled()) << "the Record menu is greyed in a calendar";
    QAction* openItem = acc::menuItem({QStringLiteral("Record"), QStringLiteral("Open")});
    EXPECT_TRUE(openItem && openItem->isVisible() && openItem->isEnabled()) << "Record > Open is not offered";
    emit m.mnuRecord->aboutToHide();

    // Return opens the entry in the record window.
    int32_t shown = 0;
    {
        acc::PathResponder path({"RecordForm"});
        readRecordWindow(path, shown, "s32-cal-keys-opened");
        press(Qt::Key_Return);
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(shown, entry) << "Return did not open the entry";
    EXPECT_EQ(QApplication::focusWidget(), &cal) << "the calendar lost the focus";

    // The arrow moves the selected day off the entry; Return there adds a
    // record on that day.
    press(Qt::Key_Right);
    EXPECT_FALSE(cal.CurrentEvent().has_value());
    ASSERT_EQ(cal.Selection().Begin.date(), QDate(2026, 12, 22)) << "Right did not select the next day";
    shown = 0;
    {
        acc::PathResponder path({"RecordForm"});
        readRecordWindow(path, shown, "s32-cal-keys-added");
        press(Qt::Key_Return);
        EXPECT_EQ(path.problems(), "");
    }
    ASSERT_GT(shown, 0) << "Return on an empty day added no record";
    const auto added = cal.DataProvider().EventById(shown);
    ASSERT_TRUE(added.has_value()) << "the new record has no entry";
    EXPECT_EQ(added->Start.date(), QDate(2026, 12, 22));

    // Ctrl+1 shows the day.
    press(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(cal.ViewType(), kCalDayView) << "Ctrl+1 did not show the day";
    EXPECT_EQ(cal.Date(), QDate(2026, 12, 22));
    shot("s32-cal-keys-day");
}

// An HTML page folder's link followed by the keyboard: Tab moves to the
// link, Return follows it as a click does.
TEST(Accept, S32PageLinkFollowedWithReturn) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    std::string problems;
    acc::makePageFolder(
        [](TFForm& f) { f.CodeText.SetText("Go on: <!select_root {Translators}!>Click here</a>"); }, problems);
    EXPECT_EQ(problems, "");
    ASSERT_EQ(ParGet(RootNow.props, "root_content_type"), "1");
    MainForm& m = mainWindow();
    ASSERT_TRUE(ACC_EVENTUALLY(m.RootWB.isVisible()));
    ASSERT_FALSE(acc::pageTextPoint(m.RootWB, QStringLiteral("Click here")).isNull()) << "the page shows no link";
    m.RootWB.setFocus(Qt::MouseFocusReason);
    idle();
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &m.RootWB) << "Tab left the page: " << acc::focusName();
    EXPECT_EQ(m.RootWB.textCursor().selectedText(), QStringLiteral("Click here")) << "Tab did not move to the link";
    shot("s32-page-link-focused");
    press(Qt::Key_Return);
    shot("s32-page-link-followed");
    EXPECT_TRUE(ACC_EVENTUALLY(RootNow.name == "Translators")) << "Return did not follow the link";
}

// Folder > Layout > List only on the open orders, whose form needs a scroll
// bar: no scroll bar of the hidden form stays over the list; back to the
// list and the form, the form and its bar come back.
TEST(Accept, S32ListOnlyLeavesNoScrollBarOverTheList) {
    ASSERT_TRUE(acc::selectOrdersFolder(QStringLiteral("Open")));
    MainForm& m = mainWindow();
    ASSERT_TRUE(ACC_EVENTUALLY(m.VScroll1.isVisible())) << "the orders' form shows no scroll bar to begin with";
    acc::prepareMenu(*m.mnuFolder);
    QAction* listOnly = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Layout"), QStringLiteral("List only")});
    ASSERT_NE(listOnly, nullptr);
    listOnly->trigger();
    idle();
    shot("s32-list-only");
    EXPECT_FALSE(m.VScroll1.isVisible()) << "the hidden form's vertical scroll bar stands over the list";
    EXPECT_FALSE(m.HScroll1.isVisible()) << "the hidden form's horizontal scroll bar stands over the list";
    EXPECT_FALSE(m.CornerPic.isVisible());
    QAction* both = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Layout"),
                                   QStringLiteral("List and form: form below the list")});
    ASSERT_NE(both, nullptr);
    both->trigger();
    idle();
    ASSERT_TRUE(acc::clickRow(std::as_const(m.MainGrid.Model()).HeaderRows() + 1));
    idle();
    shot("s32-list-and-form-again");
    EXPECT_TRUE(ACC_EVENTUALLY(m.MainPic.isVisible())) << "the form did not come back";
    EXPECT_TRUE(ACC_EVENTUALLY(m.VScroll1.isVisible())) << "the form's scroll bar did not come back";
}

// The rich text's tool bar, placed next to its box, shows only while the
// box is edited: not while the user reads the form, shown once the box has
// the focus, gone again when the focus moves to another field.
TEST(Accept, S32RichTextBarOnlyWhileEditing) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    ASSERT_TRUE(acc::clickRow(std::as_const(m.MainGrid.Model()).HeaderRows()));
    idle();
    ASSERT_TRUE(m.RtfBar) << "the main window has no rich-text bar";
    ASSERT_EQ(ParGetNum(Head.props, "rtfbox_pos"), 0) << "the demo places the bar elsewhere";
    RichTextBox* box = nullptr;
    QWidget* other = nullptr;
    for (QWidget* w : m.MainPic.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* rtf = dynamic_cast<RichTextBox*>(w); rtf && !box) box = rtf;
        if (auto* text = dynamic_cast<TextBox*>(w); text && !other) other = text;
    }
    ASSERT_NE(box, nullptr) << "the Translators form shows no rich text";
    ASSERT_NE(other, nullptr) << "the Translators form shows no text box";
    other->setFocus(Qt::MouseFocusReason);
    idle();
    shot("s32-rtf-bar-reading");
    EXPECT_FALSE(m.RtfBar->RTBox.isVisible()) << "the bar shows while another field is edited";
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(6, 6));
    idle();
    shot("s32-rtf-bar-editing");
    EXPECT_TRUE(m.RtfBar->RTBox.isVisible()) << "the bar does not show while the rich text is edited";
    other->setFocus(Qt::MouseFocusReason);
    idle();
    EXPECT_FALSE(m.RtfBar->RTBox.isVisible()) << "the bar stays after the rich text is left";
}

// The record window's menu bar: every menu, Attachments and Linked records
// included, has an access key of its own.
TEST(Accept, S32RecordWindowMenusHaveAccessKeys) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    ASSERT_TRUE(acc::clickRow(std::as_const(m.MainGrid.Model()).HeaderRows()));
    idle();
    std::string failures;
    bool opened = false;
    acc::PathResponder path({"RecordForm"});
    path.expect("RecordForm", [&](QWidget& w) {
        auto& window = static_cast<RecordForm&>(w);
        opened = true;
        idle();
        shot("s32-record-window-menus");
        std::vector<QChar> keys;
        for (QAction* a : window.MenuBar->actions()) {
            if (!a->isVisible() || a->isSeparator() || a->text().isEmpty()) continue;
            const QString text = a->text();
            const qsizetype at = uiAccessKeyAt(text);
            if (at < 0) {
                failures += "\n\"" + text.toStdString() + "\" has no access key";
                continue;
            }
            const QChar key = text.at(at + 1).toLower();
            if (std::find(keys.begin(), keys.end(), key) != keys.end())
                failures += "\n\"" + text.toStdString() + "\" shares its key";
            keys.push_back(key);
        }
        click(window.OkButt);
    });
    QAction* openItem = acc::menuItem({QStringLiteral("Record"), QStringLiteral("Open")});
    ASSERT_NE(openItem, nullptr);
    acc::prepareMenu(*m.mnuRecord);
    openItem->trigger();
    idle();
    emit m.mnuRecord->aboutToHide();
    EXPECT_TRUE(opened) << "no record window opened";
    EXPECT_EQ(failures, "");
}

// An HTML page folder shown, File > Security and backup... opened over it:
// the page keeps its text while the window is open, and moved aside as a
// user moves it, the window leaves the page painted where it stood (the
// tester saw the pane blank). Run with 96- and 144-dpi fonts.
TEST(Accept, S33PageStaysShownUnderDatabaseProperties) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    std::string problems;
    acc::makePageFolder([](TFForm& f) { f.CodeText.SetText("<h1>Hello page</h1><p>Some text here.</p>"); },
                        problems);
    EXPECT_EQ(problems, "");
    MainForm& m = mainWindow();
    ASSERT_TRUE(ACC_EVENTUALLY(m.RootWB.isVisible()));
    ASSERT_FALSE(acc::pageTextPoint(m.RootWB, QStringLiteral("Hello page")).isNull());
    // Dark pixels of the screen around the page's heading.
    auto inkAtHeading = [&m] {
        const QPoint at = m.RootWB.viewport()->mapToGlobal(acc::pageTextPoint(m.RootWB, QStringLiteral("Hello page")));
        const QImage screen = acc::grabScreen();
        const qreal scale = screen.width() / static_cast<qreal>(m.screen()->geometry().width());
        int ink = 0;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = 0; dx <= 60; ++dx) {
                const QPoint p((at.x() + dx) * scale, (at.y() + dy) * scale);
                if (screen.rect().contains(p) && qGray(screen.pixel(p)) < 100) ++ink;
            }
        return ink;
    };
    EXPECT_GT(inkAtHeading(), 10) << "the page's heading is not painted to begin with";
    bool seen = false;
    std::string text;
    int ink = 0;
    acc::PathResponder path;
    path.expect("DBProps", [&](QWidget& w) {
        seen = true;
        idle();
        text = m.RootWB.toPlainText().toStdString();
        // Moved to the screen's bottom right corner, clear of the heading.
        const QRect screen = w.screen()->availableGeometry();
        w.move(screen.right() - w.frameGeometry().width(), screen.bottom() - w.frameGeometry().height());
        idle();
        shot("s33-page-under-dbprops");
        if (!w.frameGeometry().contains(m.RootWB.viewport()->mapToGlobal(
                acc::pageTextPoint(m.RootWB, QStringLiteral("Hello page")))))
            ink = inkAtHeading();
        else
            ink = -1;
        w.close();
    });
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Security and backup...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(seen);
    EXPECT_NE(text.find("Hello page"), std::string::npos) << "the page lost its text: " << text;
    EXPECT_NE(ink, -1) << "the window could not be moved clear of the page's heading";
    EXPECT_GT(ink, 10) << "the page's heading is not painted while the window is open";
}
