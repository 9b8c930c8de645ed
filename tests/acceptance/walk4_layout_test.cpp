// Acceptance: the main window's layouts and strips as a new user meets them:
// the form shown without the list moves through the records, the form
// beside the list starts wide enough to use, the window keeps a usable
// smallest size and paints every strip again when maximised, the record
// bar's state and counts stand clear of what is around them, the help
// window closes with Escape, and a tool bar's action raises a notification
// whose Log link opens the database log.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "core/textable.h"
#include "core/toolbar.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/toolbars.h"
#include "net/window/netform.h"
#include "persist/model.h"
#include "persist/folders.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/attachments.h"
#include "records/folderops.h"
#include "responder.h"
#include "steps.h"
#include "sheets/sheetgrid.h"
#include "sheets/sheethooks.h"
#include "ui/geometry.h"
#include "ui/htmlwindow.h"
#include "ui/imagelist.h"
#include "ui/uitext.h"
#include "views/notify.h"
#include "views/viewstate.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Picks an entry of the Folder menu's layout submenu as a user does:
// 0..2 list and form (2 side by side), 4 list only, 5 form only.
void chooseLayout(int entry) {
    MainForm& m = mainWindow();
    acc::prepareMenu(*m.mnuFolder);
    ASSERT_TRUE(m.mnuFolderLayout2.Exists(entry));
    QAction& item = m.mnuFolderLayout2.Item(entry);
    ASSERT_TRUE(ACC_EVENTUALLY(item.isEnabled())) << "layout entry " << entry << " is disabled";
    item.trigger();
    idle();
}

// The key goes where the keyboard is, as a user's key press does.
void pressKey(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = &mainWindow();
    QTest::keyClick(target, key);
    idle();
}

std::string recordBarState() { return mainWindow().RecInfoLab.Caption(); }

// A right click on the current row of the list opens the record menu; the
// visible item whose caption begins with start is chosen. False when none.
bool chooseOnCurrentRow(const std::string& start) {
    Grid& grid = mainWindow().MainGrid;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    bool chosen = false;
    answers.onMenu = [&](QMenu& menu) {
        for (QAction* a : menu.actions()) {
            if (!a->isVisible() || a->isSeparator() || !a->isEnabled()) continue;
            if (acc::plainCaption(a->text()).toStdString().rfind(start, 0) != 0) continue;
            menu.hide();
            a->trigger();
            chosen = true;
            break;
        }
        if (menu.isVisible()) menu.hide();
    };
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, grid.CellRect(grid.RowIndex(), kGridFirstSheetCol).center());
    idle();
    answers.onMenu = nullptr;
    return chosen;
}

}  // namespace

// ---- The form shown without the list moves through the records.

TEST(Accept, W4LayoutFormOnlyNavigation) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const GridStore& list = m.MainGrid.Model();
    ASSERT_EQ(list.DataRows(), 3) << "the demo's Clients folder holds three clients";
    std::vector<int32_t> order;
    for (int32_t r = list.HeaderRows(); r < list.RowIndexCount(); ++r)
        order.push_back(std::atoi(list.CellText(list.RowNumberAt(r), kGridIdCol).c_str()));
    ASSERT_EQ(order.size(), 3u);

    chooseLayout(5);
    shot("w4-form-only");
    EXPECT_TRUE(ACC_EVENTUALLY(!m.MainGrid.isVisible())) << "the list still shows in the form-only layout";
    ASSERT_TRUE(ACC_EVENTUALLY(m.BackPic.isVisible())) << "the form is not shown";
    QWidget* nav = m.findChild<QWidget*>(QStringLiteral("RecNavBar"));
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->isVisible()) << "the record bar offers no navigation without the list";
    auto* counter = nav->findChild<Label*>(QStringLiteral("RecNavLab"));
    auto* prev = nav->findChild<QWidget*>(QStringLiteral("RecNavPrev"));
    auto* next = nav->findChild<QWidget*>(QStringLiteral("RecNavNext"));
    ASSERT_TRUE(counter && prev && next);
    const auto faults = acc::layoutFaults(m);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("form only", faults);

    // Each way of moving: the record shown, the counter and which arrows
    // can be used afterwards.
    struct Move {
        const char* how;
        Qt::Key key;        // Qt::Key_unknown: the arrow button
        QWidget* button;
        size_t shown;       // index in the list's order
        bool prevOn, nextOn;
    };
    const Move moves[] = {
        {"as opened", Qt::Key_unknown, nullptr, 0, false, true},
        {"Page Down", Qt::Key_PageDown, nullptr, 1, true, true},
        {"Page Down to the last", Qt::Key_PageDown, nullptr, 2, true, false},
        {"Page Down past the last", Qt::Key_PageDown, nullptr, 2, true, false},
        {"Page Up", Qt::Key_PageUp, nullptr, 1, true, true},
        {"the < button", Qt::Key_unknown, prev, 0, false, true},
        {"the > button", Qt::Key_unknown, next, 1, true, true},
    };
    for (const Move& mv : moves) {
        if (mv.key != Qt::Key_unknown) pressKey(mv.key);
        if (mv.button) {
            QTest::mouseClick(mv.button, Qt::LeftButton);
            idle();
        }
        EXPECT_EQ(RecordNow.id, order[mv.shown]) << mv.how;
        EXPECT_EQ(counter->Caption(), std::to_string(mv.shown + 1) + "/3") << mv.how;
        EXPECT_EQ(prev->isEnabled(), mv.prevOn) << mv.how;
        EXPECT_EQ(next->isEnabled(), mv.nextOn) << mv.how;
    }
    shot("w4-form-only-moved");

    // An edit is kept when Page Down leaves the record, as a move in the
    // list keeps it.
    const int32_t edited = RecordNow.id;
    QWidget* box = nullptr;
    for (QWidget* w : m.BackPic.findChildren<QWidget*>())
        if (w->isVisible() && w->inherits("QLineEdit") && w->isEnabled()) {
            box = w;
            break;
        }
    ASSERT_NE(box, nullptr) << "the Clients form shows no text box";
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral(" Nord"));
    idle();
    const std::string typed = uiFromWidget(static_cast<QLineEdit*>(box)->text());
    pressKey(Qt::Key_PageDown);
    EXPECT_NE(RecordNow.id, edited) << "Page Down did not leave the edited record";
    bool kept = false;
    RecordRec stored;
    neLoadAdRec(edited, stored, true, false);
    for (const std::string& value : stored.texts)
        if (value == typed) kept = true;
    EXPECT_TRUE(kept) << "the edit \"" << typed << "\" was not stored on leaving the record";

    // Back to list and form: the navigation goes, the list is back.
    chooseLayout(0);
    EXPECT_TRUE(ACC_EVENTUALLY(m.MainGrid.isVisible()));
    EXPECT_FALSE(nav->isVisible()) << "the record bar keeps the navigation beside the list";
}

// ---- The form beside the list starts wide enough to use.

TEST(Accept, W4LayoutFormBesideTheList) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    chooseLayout(2);
    shot("w4-form-beside");
    ASSERT_TRUE(ACC_EVENTUALLY(m.MainGrid.isVisible()));
    ASSERT_TRUE(ACC_EVENTUALLY(m.BackPic.isVisible()));
    EXPECT_GT(m.BackPic.x(), m.MainGrid.x()) << "the form does not stand beside the list";
    // Half the space or the form's width: at least the record bar whole.
    EXPECT_GE(m.BackPic.width(), 320) << "the form pane is " << m.BackPic.width() << " px";
    const Label& state = m.RecInfoLab;
    EXPECT_EQ(state.Caption(), txtGet(92, 1));
    const QRect there(state.mapTo(&m.BackPic, QPoint(0, 0)), state.size());
    EXPECT_TRUE(m.BackPic.rect().contains(there)) << "the record's state is cut by the form pane";
    EXPECT_GE(state.x(), 0);
    EXPECT_GE(m.MainGrid.width(), 120) << "the list beside the form is too narrow to use";
    const auto faults = acc::layoutFaults(m);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("form beside the list", faults);
    chooseLayout(0);
}

// ---- The smallest window and the strips after maximising.

TEST(Accept, W4LayoutSmallestWindowAndMaximised) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    acc::resizeMain(420, 300);
    idle();
    shot("w4-smallest");
    EXPECT_GE(m.width(), 640) << "the main window can be made " << m.width() << " px wide";
    EXPECT_GE(m.height(), 480) << "the main window can be made " << m.height() << " px high";
    const auto small = acc::layoutFaults(m);
    EXPECT_TRUE(small.empty()) << acc::describeFaults("smallest window", small);
    const int paintedBefore = m.ubPic[0].width();

    acc::maximiseMain();
    idle();
    shot("w4-maximised");
    ASSERT_GT(m.ubPic[0].width(), paintedBefore) << "maximising did not widen the tool bar";
    // The strips show their drawing to their right ends: the tool bar's row
    // as its back picture holds it, the folder strip as its left part.
    struct Strip {
        const char* name;
        PicBox& pic;
        QRgb expected;
    };
    const int barY = 3, stripY = 2;
    const Strip strips[] = {
        {"tool bar", m.ubPic[0], m.ubBackPic[0].Image().pixel(m.ubPic[0].width() - 3, barY)},
        {"folder strip", m.RootInfPic, m.RootInfPic.grab().toImage().pixel(paintedBefore - 20, stripY)},
    };
    for (const Strip& s : strips) {
        const QImage seen = s.pic.grab().toImage();
        const int y = &s.pic == &m.RootInfPic ? stripY : barY;
        EXPECT_EQ(seen.pixel(seen.width() - 3, y), s.expected) << "the " << s.name << " is not painted to its end";
    }
    // The tree keeps its readable width: the layout check reads the names.
    EXPECT_GE(m.MainList.width(), 200) << "the folder tree stays " << m.MainList.width() << " px after maximising";
    const auto big = acc::layoutFaults(m);
    EXPECT_TRUE(big.empty()) << acc::describeFaults("maximised after the smallest window", big);
}

// ---- The record bar: its state on the band, its counts beside the icons.

TEST(Accept, W4LayoutRecordBar) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    std::string failures;

    // No box behind the state: the label draws nothing of its own, so the
    // band shows right of its text as left of it.
    const Label& state = m.RecInfoLab;
    EXPECT_FALSE(state.autoFillBackground()) << "the record's state draws its own box";
    const QImage bar = m.RecordBarPic.grab().toImage();
    const QPoint labelAt = state.mapTo(&m.RecordBarPic, QPoint(0, 0));
    const int textW = state.fontMetrics().horizontalAdvance(state.text());
    const int y = labelAt.y() + 1;
    EXPECT_GE(labelAt.x() + state.width() - textW, labelAt.x()) << "the state's text does not end at its right";
    EXPECT_EQ(bar.pixel(labelAt.x() + 2, y), bar.pixel(labelAt.x() - 10, y))
        << "the band differs behind the state's label";
    shot("w4-record-bar-state");

    // What the state says after "Use this record's values as the defaults":
    // the truth about the record each time.
    struct Case {
        const char* before;
        std::string typed;      // typed into the first text box first
        bool save;              // then Ctrl+S
        std::string expected;
    };
    const Case cases[] = {
        {"an unchanged record", "", false, txtGet(92, 1)},
        {"a record edited and saved", "x", true, txtGet(92, 1)},
        {"a record with an unsaved edit", "y", false, txtGet(92, 2)},
    };
    for (const Case& c : cases) {
        if (!c.typed.empty()) {
            for (QWidget* w : m.BackPic.findChildren<QWidget*>())
                if (w->isVisible() && w->inherits("QLineEdit")) {
                    w->setFocus();
                    QTest::keyClick(w, Qt::Key_End);
                    QTest::keyClicks(w, QString::fromStdString(c.typed));
                    break;
                }
            idle();
        }
        if (c.save) {
            QTest::keyClick(&m, Qt::Key_S, Qt::ControlModifier);
            idle();
        }
        ASSERT_TRUE(chooseOnCurrentRow("Use this record's values")) << c.before << ": no such item";
        if (recordBarState() != c.expected)
            failures += std::string("\n") + c.before + ": the state reads \"" + recordBarState() + "\", not \"" +
                        c.expected + "\"";
    }
    QTest::keyClick(&m, Qt::Key_S, Qt::ControlModifier);
    idle();

    // Two attached files and one linked record: each count stands right of
    // its icon, on no pixel of it.
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("note.txt"));
    {
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("fourteen bytes");
    }
    ASSERT_EQ(adAddFileToRecord(RecordNow, small), -1);
    ASSERT_EQ(adAddFileToRecord(RecordNow, small), -1);
    const GridStore& list = m.MainGrid.Model();
    const int32_t other = std::atoi(list.CellText(list.RowNumberAt(list.RowIndexCount() - 1), kGridIdCol).c_str());
    ASSERT_EQ(adSetData(RecordNow, -20, std::to_string(other), false), -1);
    QTest::keyClick(&m, Qt::Key_S, Qt::ControlModifier);
    idle();
    // Shown again as a user comes back to it: another folder, then Clients.
    const int32_t holder = RecordNow.id;
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_EQ(RecordNow.id, holder) << "Clients opened on another record";
    shot("w4-record-bar-counts");
    PicBox& strip = m.RecLinkPic;
    ASSERT_TRUE(ACC_EVENTUALLY(strip.isVisible())) << "the record bar shows no attachments and links";
    const QImage drawn = strip.grab().toImage();
    const QImage plain = m.RecBarBkPic.Image().copy(0, 0, drawn.width(), drawn.height());
    const ImageList* icons = sheetHooks().columnHeaderImages();
    ASSERT_NE(icons, nullptr);
    struct Slot {
        const char* name;
        int left;        // the slot's left edge
        int iconLeft;    // where its icon is drawn
        const char* key;
    };
    const Slot cells[] = {{"attachments", 0, 3, "attach"}, {"links", 40, 44, "link"}};
    for (const Slot& s : cells) {
        const int iconRight = s.iconLeft + icons->Image(s.key).width();
        int countLeft = -1;
        for (int x = s.left; x < s.left + 40 && x < drawn.width() && countLeft < 0; ++x)
            for (int yy = 0; yy < drawn.height(); ++yy)
                if (drawn.pixel(x, yy) != plain.pixel(x, yy)) {
                    countLeft = x;
                    break;
                }
        if (countLeft < 0) failures += std::string("\nthe ") + s.name + " button shows no count";
        else if (countLeft < iconRight)
            failures += std::string("\nthe ") + s.name + " count is drawn over its icon (from x " +
                        std::to_string(countLeft) + ", the icon ends at " + std::to_string(iconRight) + ")";
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- The help window closes with Escape.

TEST(Accept, W4LayoutHelpClosesWithEscape) {
    MainForm& m = mainWindow();
    acc::prepareMenu(*m.mnuHelp);
    ASSERT_TRUE(m.mnuHelp2.Exists(0));
    QAction& topics = m.mnuHelp2.Item(0);
    ASSERT_TRUE(ACC_EVENTUALLY(topics.isVisible() && topics.isEnabled())) << "Help > Help topics cannot be chosen";
    topics.trigger();
    idle();
    QWidget* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kHtmlWindowObjectName) && w->isVisible()) help = w;
    ASSERT_NE(help, nullptr) << "Help topics showed no help window";
    shot("w4-help");
    help->activateWindow();
    idle();
    QTest::keyClick(help, Qt::Key_Escape);
    idle();
    bool still = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kHtmlWindowObjectName) && w->isVisible()) still = true;
    EXPECT_FALSE(still) << "Escape did not close the help window";
}

// ---- A tool bar's action raises a notification; Log opens the log.

namespace {

// Puts a button running the action line on the database's tool bar and
// clicks it as a user does.
void clickToolbarAction(const std::string& caption, const std::string& line) {
    const QPoint centre = acc::addToolbarButton(caption, line);
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button " << caption;
    acc::clickToolbarButton(centre);
}

// The rows of the log window with their type and text.
bool logHolds(NetForm& log, const std::string& type, const std::string& part) {
    const GridStore& rows = log.logList.Model();
    for (int32_t r = 1; r <= rows.DataRows(); ++r)
        if (rows.CellText(r, kNetColType) == type && rows.CellText(r, kNetColDesc).find(part) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(Accept, W4LayoutNotificationFromTheToolbar) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t before = NotifyList.count;
    const std::string text = "Price list sent to the clients";
    clickToolbarAction("Tell", bbBuildActionLine("notify", {text, "", ""}));
    shot("w4-notification");
    ASSERT_EQ(NotifyList.count, before + 1) << "the tool bar's notify action raised no notification";
    ASSERT_TRUE(ACC_EVENTUALLY(m.NotifyPic.isVisible())) << "the notification panel does not show";
    EXPECT_TRUE(m.NotifyText.toPlainText().contains(QString::fromStdString(text)))
        << m.NotifyText.toPlainText().toStdString();
    const auto faults = acc::layoutFaults(m);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("notification panel", faults);
    QTest::mouseClick(&m.NotifyLab[2], Qt::LeftButton, {}, QPoint(4, m.NotifyLab[2].height() / 2));
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(!m.NotifyPic.isVisible())) << "Hide left the panel";

    // An action of the tool bar that cannot run here (it needs a record, the
    // folder has none): its notification's Log link opens the log, which
    // holds the failure and the notification before it.
    std::string needing;
    for (const ActionDef& a : ActionCatalog)
        if (a.needsRecord > 0 && !a.key.empty() && a.hidden == 0) {
            needing = a.key;
            break;
        }
    ASSERT_FALSE(needing.empty()) << "no action of the catalog needs a record";
    // An empty folder of its own (the demo's folders all hold records).
    std::string emptyName = "Empty shelf";
    ASSERT_GT(adNewFolder(kMainFolderId, -1, 0, emptyName, -1, "<ico>root"), 0);
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Empty shelf")));
    idle();
    ASSERT_EQ(RootNow.recordCount, 0);
    clickToolbarAction("Needs a record", bbBuildActionLine(needing, {}));
    shot("w4-notification-log-link");
    ASSERT_TRUE(ACC_EVENTUALLY(m.NotifyPic.isVisible())) << "the failed action raised no notification";
    Label& logLink = m.NotifyLab[0];
    ASSERT_TRUE(ACC_EVENTUALLY(logLink.isVisible())) << "the notification has no Log link";
    EXPECT_EQ(logLink.Caption(), txtGet(4920, 0));
    QTest::mouseClick(&logLink, Qt::LeftButton, {}, QPoint(4, logLink.height() / 2));
    idle();
    NetForm* log = nwNetFormIfMade();
    ASSERT_NE(log, nullptr) << "Log opened no window";
    ASSERT_TRUE(log->isVisible());
    shot("w4-notification-log");
    EXPECT_TRUE(logHolds(*log, "error", "without record")) << "the log lacks the failed action";
    EXPECT_TRUE(logHolds(*log, "notify", text)) << "the log lacks the tool bar's notification";
    QTest::keyClick(log, Qt::Key_Escape);
    idle();
    QTest::mouseClick(&m.NotifyLab[1], Qt::LeftButton, {}, QPoint(4, m.NotifyLab[1].height() / 2));
    idle();
}
