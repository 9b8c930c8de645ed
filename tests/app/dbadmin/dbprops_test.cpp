// The database properties window itself: its modes and tabs by rights, the
// set-up's writes, the backup page, the advanced page's status labels, OK
// and the user's close, and every page laid out inside the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QFileInfo>

#include <cerrno>

#include "core/joboutcome.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dbadmin/dboptim.h"
#include "dbadmin/dbstats.h"
#include "dbadmin_fixture.h"
#include "fulldisk.h"
#include "persist/storewatch.h"
#include "dialogs/rights.h"
#include "persist/access.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/f2dll.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "placement.h"
#include "ui/dialogs.h"
#include "ui/folderdialog.h"
#include "ui/geometry.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

// Adds nothing to DbAdminTest, whose open(), tabs(), shownPage(), window_ and messages_ the tests
// below use. A test that opens several windows in a row resets window_ before it changes
// Head.props or the rights for the next one, because the window reads them as it is set up.
class DbPropsTest : public DbAdminTest {};

// ---- Modes and rights -------------------------------------------------

struct ModeCase {
    const char* tag;
    int rightOff;  // an operation switched off for the database, 0 none
    // Passed to open() and also used as the index into UserToolbars, so it must name an existing
    // bar even in the rows whose mode has no tool bar page.
    int16_t toolbar;
    // The expected tab keys in their order. The first one must also be the page shown after
    // opening, so the list may not be empty.
    std::vector<std::string> tabs;
    int16_t captionText;
    bool apply;
    bool strip;
    // Differs from tag only where the window replaces an unknown tag: "0", "7" and "" all end as
    // "1".
    const char* tagAfter;
};

// Each row is opened in a fresh window. In the row {"2", 42, ...} the security tab drops out while
// stat and advanced stay, and stat is still the page shown; in {"1", 40, ...} only users is left
// of three tabs.
const ModeCase kModes[] = {
    // Users: the login and group pages need right 40.
    {"1", 0, 0, {"users", "login", "group"}, 400, true, true, "1"},
    {"1", 40, 0, {"users"}, 400, true, true, "1"},
    // Anything but 1, 2 and 3 opens the users mode.
    {"0", 0, 0, {"users", "login", "group"}, 400, true, true, "1"},
    {"7", 0, 0, {"users", "login", "group"}, 400, true, true, "1"},
    {"", 0, 0, {"users", "login", "group"}, 400, true, true, "1"},
    // Database: the backup page needs right 42; Apply has nothing to do.
    {"2", 0, 0, {"stat", "security", "advanced"}, 400, false, true, "2"},
    {"2", 42, 0, {"stat", "advanced"}, 400, false, true, "2"},
    // Tool bar: no tab strip; Apply redraws only the main tool bar.
    {"3", 0, 0, {"ub"}, 1400, true, false, "3"},
    {"3", 0, 1, {"ub"}, 1400, false, false, "3"},
    {"3", 0, 2, {"ub"}, 1400, false, false, "3"},
};

TEST_F(DbPropsTest, ModesOfferTheirTabsByRights) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(std::string("tag \"") + c.tag + "\" right off " + std::to_string(c.rightOff) + " toolbar " +
                     std::to_string(c.toolbar));
        // The rights are global and outlive a window. Without this reset the operation switched
        // off for one row, such as 40 in the second, would still be off in the next rows, which
        // expect the login and group tabs again.
        suInitRights();
        if (c.rightOff != 0) RightsEnabled[static_cast<size_t>(c.rightOff)] = 0;
        UserToolbars[static_cast<size_t>(c.toolbar)].count = 1;
        DBProps& w = open(c.tag, c.toolbar);
        EXPECT_EQ(tabs(), c.tabs);
        EXPECT_EQ(w.Tag, c.tagAfter);
        EXPECT_EQ(codecFromQString(w.windowTitle()), txtGet(c.captionText, 0));
        EXPECT_EQ(w.ApplyButt.isEnabled(), c.apply);
        EXPECT_EQ(!w.TabStrip1.isHidden(), c.strip);
        EXPECT_EQ(shownPage(), c.tabs.front());
        window_.reset();
    }
}

TEST_F(DbPropsTest, EveryPageLiesInsideTheWindowWithItsCaptions) {
    struct Page {
        const char* tag;
        const char* tab;
    };
    const Page pages[] = {{"1", "users"}, {"1", "login"}, {"1", "group"}, {"2", "stat"}, {"2", "security"},
                          {"2", "advanced"}, {"3", "ub"}};
    UserToolbars[0].count = 2;
    UserToolbars[0].buttons[0].caption = "One";
    UserToolbars[0].buttons[1].caption = "Two";
    for (const Page& p : pages) {
        SCOPED_TRACE(std::string(p.tag) + " " + p.tab);
        DBProps& w = open(p.tag);
        // The advanced tab shows its warning from inside SetSelectedKey, so the answer has to be
        // queued before the tab is chosen.
        if (std::string(p.tab) == "advanced") messages_->expect(txtGet(437, 1), vbOK);
        w.TabStrip1.SetSelectedKey(p.tab);
        EXPECT_EQ(shownPage(), p.tab);
        // Compared with an empty list rather than by its size, so that a failure prints the faults
        // themselves.
        EXPECT_EQ(placementFaults(w), std::vector<std::string>{});
        EXPECT_EQ(captionFaults(w), std::vector<std::string>{});
        window_.reset();
    }
}

TEST_F(DbPropsTest, TheUsersPageShowsTheFirstGroup) {
    DBProps& w = open("1");
    ASSERT_TRUE(w.ugList.SelectedItem());
    // The window selects a node without any click, and it is a group, so the group panel gPic is
    // shown and the user panel uPic is hidden.
    EXPECT_EQ(w.ugList.SelectedItem().Key(), "grou1");
    EXPECT_FALSE(w.gPic.isHidden());
    EXPECT_TRUE(w.uPic.isHidden());
    EXPECT_EQ(w.gNameText.Text(), "Administrators");
}

// ---- Set-up writes ----------------------------------------------------

TEST_F(DbPropsTest, SetupWritesTheBackupDefaultsOnlyWithoutAPeriod) {
    // With no period stored, opening the window is enough to write both defaults into Head.props:
    // 60 for the period and the folder from sysSpecialFolder(5). No control is touched and OK is
    // not pressed.
    Head.props.clear();
    open("2");
    EXPECT_EQ(ParGet(Head.props, "rbackup_time"), "60");
    EXPECT_EQ(ParGet(Head.props, "rbackup_folder"), codecFromQString(sysSpecialFolder(5)));
    window_.reset();

    // A period without a folder keeps the empty folder.
    Head.props.clear();
    // The stored period alone decides whether the defaults are written. With 30 present the folder
    // is left empty, and the folder button then shows "..." instead of a path.
    ParSet(Head.props, "rbackup_time", "30");
    DBProps& w = open("2");
    EXPECT_EQ(ParGet(Head.props, "rbackup_time"), "30");
    EXPECT_EQ(ParGet(Head.props, "rbackup_folder"), "");
    EXPECT_EQ(w.BackupButt0.Caption(), "...");
}

// The Backup page names the last copy that was made, never the time of a
// planned try that failed; a failed try since is said on its own line.
TEST_F(DbPropsTest, TheBackupPageNamesTheLastCopyMadeAndAFailedTryApart) {
    // The label has one or two lines. The first is text 4160,1 followed by the time in
    // rbackup_last, or by text 4160,2 when that is empty. The second appears only when
    // rbackup_failed is not empty and puts that time into text 4160,3, so a failed try never
    // changes the first line.
    struct Case {
        const char* what;
        const char* last;
        const char* failed;
        std::string caption;
    } cases[] = {
        {"never tried", "", "", txtGet(4160, 1) + " " + txtGet(4160, 2)},
        {"made", "17.12.2026 23:31:00", "", txtGet(4160, 1) + " 17.12.2026 23:31:00"},
        {"made, then a try failed", "17.12.2026 23:31:00", "17.12.2026 23:33:00",
         txtGet(4160, 1) + " 17.12.2026 23:31:00\r\n" + glMsgArg(txtGet(4160, 3), "17.12.2026 23:33:00")},
        {"only failed tries", "", "17.12.2026 23:33:00",
         txtGet(4160, 1) + " " + txtGet(4160, 2) + "\r\n" + glMsgArg(txtGet(4160, 3), "17.12.2026 23:33:00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Head.props.clear();
        ParSet(Head.props, "rbackup_last", c.last);
        ParSet(Head.props, "rbackup_failed", c.failed);
        DBProps& w = open("2");
        EXPECT_EQ(w.BackupLab2.Caption(), c.caption);
        window_.reset();
    }
}

TEST_F(DbPropsTest, AStoredPeriodOutOfRangeIsStoredClampedAsTheWindowOpens) {
    // The value 1 is below the least period of 2. Set-up corrects Head.props to "2" but fills the
    // field from the value as it was stored, so for a while the two differ.
    ParSet(Head.props, "rbackup_time", "1");
    DBProps& w = open("2");
    EXPECT_EQ(ParGet(Head.props, "rbackup_time"), "2");
    EXPECT_EQ(w.BackupText0.Text(), "1");  // until the field loses the focus
}

// ---- Backup page ------------------------------------------------------

TEST_F(DbPropsTest, ThePeriodIsReadClampedAndWrittenOnEveryChange) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    // The stored period stays within 2 and 100000. The text "1" is raised to 2, "200000" is cut to
    // 100000, and "abc", which is no number, also ends at the lower limit; 45 and the limit 2
    // itself pass unchanged.
    const Case cases[] = {{"1", "2"}, {"abc", "2"}, {"200000", "100000"}, {"45", "45"}, {"2", "2"}};
    DBProps& w = open("2");
    w.TabStrip1.SetSelectedKey("security");
    // The period field is enabled only while periodic copies are on, as
    // TheBackupBoxesEnableTheirControls shows, and a disabled Qt widget ignores key events. The
    // box is therefore ticked before anything is typed.
    w.BackupCheck1.SetValue(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied first, or the keys would be added to the text of the case before. Nothing moves
        // the focus to another control in this loop, so the value checked is the one written while
        // typing, not one written on leaving the field.
        w.BackupText0.clear();
        QTest::keyClicks(&w.BackupText0, c.typed);
        EXPECT_EQ(ParGet(Head.props, "rbackup_time"), c.stored);
        EXPECT_EQ(w.BackupText0.Text(), c.typed);  // the field keeps what was typed
    }
}

TEST_F(DbPropsTest, LeavingThePeriodFieldShowsTheStoredValue) {
    DBProps& w = open("2");
    w.TabStrip1.SetSelectedKey("security");
    w.BackupCheck1.SetValue(1);
    w.activateWindow();
    // The correction of the text hangs on the field losing the focus, and Qt gives a widget the
    // real focus only in an active window. Without this wait the setFocus calls below might cause
    // no focus change at all.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.BackupText0.setFocus();
    // Selecting the old text makes the first key replace it. Otherwise the digits would join the
    // period already shown.
    w.BackupText0.selectAll();
    QTest::keyClicks(&w.BackupText0, "200000");
    // Moving the focus to another control is what replaces the typed 200000 by the stored 100000.
    // The target must be enabled to take the focus, which it is because the periodic box was
    // ticked above.
    w.BackupCheck2.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.BackupText0.Text(), "100000");
}

// ---- Size -------------------------------------------------------------

TEST(DbPropsLayout, AnchoredControlsFollowTheGrowth) {
    struct Case {
        int anchors;
        int growX, growY;
        QRect expected;
    };
    // A grow flag adds the growth to the width or height, a move flag adds it to the left or top,
    // and the two axes are independent. For kDpGrowW | kDpMoveY with a growth of 30 by 40 the
    // width goes from 100 to 130 and the top from 20 to 60, while the left edge and the height
    // stay.
    const QRect base(10, 20, 100, 50);
    const Case cases[] = {
        {0, 30, 40, base},
        {kDpGrowW, 30, 40, QRect(10, 20, 130, 50)},
        {kDpGrowH, 30, 40, QRect(10, 20, 100, 90)},
        {kDpGrowW | kDpGrowH, 30, 40, QRect(10, 20, 130, 90)},
        {kDpMoveX | kDpMoveY, 30, 40, QRect(40, 60, 100, 50)},
        {kDpGrowW | kDpMoveY, 30, 40, QRect(10, 60, 130, 50)},
        // Smaller than the least size (never by the user): nothing moves.
        {kDpGrowW | kDpMoveY, -30, -40, base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.anchors) + " " + std::to_string(c.growX));
        EXPECT_EQ(dpAnchoredRect(base, c.anchors, c.growX, c.growY), c.expected);
    }
}

TEST_F(DbPropsTest, EveryPageLiesInsideTheLargerWindowAndItsBoxesGrow) {
    const char* tags[] = {"1", "2", "3"};
    for (const char* tag : tags) {
        DBProps& w = open(tag);
        // The window opens at its minimum size, so the growth the anchors see is exactly what the
        // resize below adds: 300 across and 200 down.
        const QSize least = w.size();
        EXPECT_EQ(w.minimumSize(), least);
        const QSize desc = w.uDescText.size();
        const QSize report = w.StatText.size();
        const int listHeight = w.ubbList.height();
        // QRect::bottomRight() lies one pixel inside the true corner. The same expression is used
        // before and after the resize, so that pixel cancels out and only a change of the distance
        // shows.
        const QPoint okFromCorner = QPoint(w.width(), w.height()) - w.OkButt.geometry().bottomRight();
        w.resize(least.width() + 300, least.height() + 200);
        QApplication::processEvents();
        for (const std::string& tab : tabs()) {
            SCOPED_TRACE(std::string(tag) + " " + tab);
            if (tab == "advanced") messages_->expect(txtGet(437, 1), vbOK);
            w.TabStrip1.SetSelectedKey(tab);
            EXPECT_EQ(placementFaults(w), std::vector<std::string>{});
        }
        // These boxes are measured under each of the three tags, also where the tabs do not offer
        // their page. The layout must therefore follow the window's size for hidden pages too. The
        // list ubbList is checked only for its height.
        EXPECT_EQ(w.uDescText.size(), desc + QSize(300, 200));
        EXPECT_EQ(w.StatText.size(), report + QSize(300, 200));
        EXPECT_EQ(w.ubbList.height(), listHeight + 200);
        EXPECT_EQ(QPoint(w.width(), w.height()) - w.OkButt.geometry().bottomRight(), okFromCorner);
        window_.reset();
    }
}

TEST_F(DbPropsTest, TheStatisticsReportFitsItsBox) {
    DBProps& w = open("2");
    w.show();
    w.StatButt1.Press();
    QApplication::processEvents();
    EXPECT_FALSE(w.StatText.Text().empty());
    // A scroll bar whose maximum is 0 has nothing to scroll, which means that the whole report is
    // visible in the box.
    EXPECT_EQ(w.StatText.verticalScrollBar()->maximum(), 0) << w.StatText.Text();
    EXPECT_GE(w.height(), w.minimumHeight());
}

// The folder box shows the folder of the copies whether or not they go
// there: a folder that no longer exists is said as the page opens, in red
// while the copies go there, as a plain note while they do not; an empty
// folder is said only while it is used.
TEST_F(DbPropsTest, AMissingBackupFolderIsSaidInRedWhileItIsUsedAndPlainOtherwise) {
    QTemporaryDir dir;
    const std::string there = dir.path().toStdString() + "/";
    const std::string gone = "/nonexistent-kzm/earlier/";
    // The value serves twice below: as the line of text 7590 that is expected, and as the choice
    // between red and the plain colour.
    constexpr int kNone = -1, kRed = 0, kPlain = 2;  // the note's text line, none when not said
    struct Case {
        const char* periodic;
        const char* use;
        std::string folder;
        int said;
    };
    // The note is red only when both switches are "1", since only then do the copies go to this
    // folder. With either switch at "0" a missing folder still gets the plain note, but an empty
    // one gets none.
    const Case cases[] = {
        {"1", "1", gone, kRed},
        {"1", "1", there, kNone},
        {"1", "1", "", kRed},
        // Not used: the copies go beside the database, or there are none.
        {"1", "0", gone, kPlain},
        {"0", "1", gone, kPlain},
        {"0", "0", gone, kPlain},
        {"0", "0", there, kNone},
        {"1", "0", "", kNone},
    };
    // The plain colour is read from a neighbouring label in a window opened only for that, so the
    // test does not depend on a fixed colour value. That window is closed before the cases start.
    const int32_t plainColour = [&] {
        DBProps& w = open("2");
        const int32_t c = w.BackupLab0.ForeColor();
        window_.reset();
        return c;
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.periodic) + c.use + c.folder);
        ParSet(Head.props, "rbackup", c.periodic);
        // A period must be stored: opening with cleared properties writes a default folder, as the
        // set-up test shows, while with a period an empty folder stays empty. The two rows with an
        // empty folder rely on this.
        ParSet(Head.props, "rbackup_time", "60");
        ParSet(Head.props, "rbackup_folder_use", c.use);
        ParSet(Head.props, "rbackup_folder", c.folder);
        DBProps& w = open("2");
        // isVisible() is true only when the parents are visible as well. On a page that is not
        // shown the label would count as not visible, whatever its own state.
        w.TabStrip1.SetSelectedKey("security");
        EXPECT_EQ(w.BackupLab3.isVisible(), c.said != kNone);
        if (c.said == kNone) {
            // The continue skips the reset at the end of the loop, so the window has to be closed
            // here too before the next case changes the properties.
            window_.reset();
            continue;
        }
        EXPECT_EQ(w.BackupLab3.Caption(), txtGet(7590, c.said));
        EXPECT_EQ(w.BackupLab3.ForeColor(), c.said == kRed ? uiRGB(255, 0, 0) : plainColour);
        window_.reset();
    }
}

TEST_F(DbPropsTest, TheFolderDialogStartsInTheDatabasesFolderForAMissingOne) {
    QTemporaryDir dir;
    ParSet(Head.props, "rbackup", "1");
    ParSet(Head.props, "rbackup_folder_use", "1");
    ParSet(Head.props, "rbackup_folder", "/nonexistent-kzm/earlier/");
    DBProps& w = open("2");
    w.TabStrip1.SetSelectedKey("security");
    ASSERT_TRUE(w.BackupLab3.isVisible());
    ScriptedModals modals;
    QString started;
    modals.expect(kFolderDialogObjectName, [&](QWidget& d) {
        auto& dlg = static_cast<QFileDialog&>(d);
        // Read before selectFile(), which can move the dialog to another directory; the test is
        // after the folder the dialog opened in.
        started = dlg.directory().absolutePath();
        dlg.selectFile(dir.path());
        // QFileDialog::accept() is protected, but the same slot is public in QDialog. The call
        // through the base class is virtual and still runs the file dialog's own version.
        static_cast<QDialog&>(dlg).accept();
    });
    // The dialog is modal, so it runs and is answered inside this call. What it is to do must have
    // been queued above, and its results can be checked as soon as Press() returns.
    w.BackupButt0.Press();
    modals.verifyAllConsumed();
    EXPECT_EQ(started, QDir(glFolderPart(DbPath)).absolutePath());
    // The stored folder ends with a slash although the dialog returns the path without one.
    // Because the chosen folder exists, the note disappears at once, without the page being opened
    // again.
    EXPECT_EQ(ParGet(Head.props, "rbackup_folder"), dir.path().toStdString() + "/");
    EXPECT_FALSE(w.BackupLab3.isVisible());
}

TEST_F(DbPropsTest, TheBackupBoxesEnableTheirControls) {
    struct Case {
        int periodic;
        int folder;
        bool periodEnabled;
        bool folderBoxEnabled;
        bool folderButtonEnabled;
    };
    // The periodic switch governs all three controls, and the folder button needs the second
    // switch as well. In the row 0, 1 the button stays disabled although the folder switch is on.
    const Case cases[] = {{0, 0, false, false, false},
                          {0, 1, false, false, false},
                          {1, 0, true, true, false},
                          {1, 1, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.periodic) + std::to_string(c.folder));
        ParSet(Head.props, "rbackup", std::to_string(c.periodic));
        ParSet(Head.props, "rbackup_folder_use", std::to_string(c.folder));
        DBProps& w = open("2");
        EXPECT_EQ(w.BackupText0.isEnabled(), c.periodEnabled);
        EXPECT_EQ(w.BackupCheck2.isEnabled(), c.folderBoxEnabled);
        EXPECT_EQ(w.BackupButt0.isEnabled(), c.folderButtonEnabled);
        window_.reset();
    }
}

TEST_F(DbPropsTest, TheFolderButtonChoosesAFolder) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    ParSet(Head.props, "rbackup", "1");
    ParSet(Head.props, "rbackup_folder_use", "1");
    ParSet(Head.props, "rbackup_folder", "/old/place/");
    DBProps& w = open("2");
    w.TabStrip1.SetSelectedKey("security");
    ScriptedModals modals;
    // Cancelled: nothing changes.
    modals.expect(kFolderDialogObjectName, [](QWidget& d) { static_cast<QDialog&>(d).reject(); });
    w.BackupButt0.Press();
    // A cancelled dialog must leave both the stored value and the caption alone. The folder need
    // not exist for this, as nothing is looked up in it.
    EXPECT_EQ(ParGet(Head.props, "rbackup_folder"), "/old/place/");
    EXPECT_EQ(w.BackupButt0.Caption(), "/old/place/");
    // A folder chosen in a dialog that lists and takes folders only; no
    // file name is proposed.
    bool foldersOnly = false;
    modals.expect(kFolderDialogObjectName, [&](QWidget& d) {
        auto& dlg = static_cast<QFileDialog&>(d);
        foldersOnly = dlg.fileMode() == QFileDialog::Directory && dlg.testOption(QFileDialog::ShowDirsOnly);
        dlg.selectFile(dir.path());
        static_cast<QDialog&>(dlg).accept();
    });
    w.BackupButt0.Press();
    modals.verifyAllConsumed();
    EXPECT_TRUE(foldersOnly);
    EXPECT_EQ(ParGet(Head.props, "rbackup_folder"), folder);
    // The caption goes through glShortPathText while Head.props keeps the folder itself, which is
    // why the two are compared with different strings.
    EXPECT_EQ(w.BackupButt0.Caption(), glShortPathText(folder, 100));
}

TEST_F(DbPropsTest, TheBackupOnOpenBoxSetsTheHeadsSwitch) {
    Head.backupOnOpen = 0;
    DBProps& w = open("2");
    // This box writes to a field of Head and not to the options text in Head.props, and it does so
    // at the change, before OK.
    w.BackupCheck0.SetValue(1);
    EXPECT_EQ(Head.backupOnOpen, 1);
    w.BackupCheck0.SetValue(0);
    EXPECT_EQ(Head.backupOnOpen, 0);
}

// ---- Advanced page ----------------------------------------------------

TimerDef timer(int16_t enabled, const char* per) {
    // Here -1 stands for enabled and 0 for disabled. The status label counts a timer only when it
    // is enabled and its "per" option is not "0", so of the four timers in the test below two are
    // counted.
    TimerDef t;
    t.enabled = enabled;
    ParSet(t.options, "per", per);
    return t;
}

TEST_F(DbPropsTest, TheAdvancedTabWarnsEachTimeItIsChosen) {
    DBProps& w = open("2");
    messages_->expect(txtGet(437, 1), vbOK);
    w.TabStrip1.SetSelectedKey("advanced");
    // Going to another tab in between makes the second choice a real change of tab. One queued
    // answer serves one message, so a second one is queued for it.
    w.TabStrip1.SetSelectedKey("stat");
    messages_->expect(txtGet(437, 1), vbOK);
    w.TabStrip1.SetSelectedKey("advanced");
    EXPECT_EQ(shownPage(), "advanced");
}

TEST_F(DbPropsTest, TheTimersLabelCountsPeriodicTimersInItsColours) {
    // Two periodic timers and a disabled one, a start-up one: 2 in blue.
    TimerList.items = {timer(-1, "1"), timer(-1, "2"), timer(-1, "0"), timer(0, "1")};
    // The count is kept apart from the items vector and must be set along with it, here and where
    // the list is replaced below.
    TimerList.count = 4;
    DBProps& w = open("2");
    w.UpdateStatusLabs();
    EXPECT_EQ(w.StatusLab2.Caption(), txtGet(2802, 0) + "2");
    EXPECT_EQ(w.StatusLab2.ForeColor(), uiRGB(0, 0, 255));
    // Switched off: red whatever the count; a click switches them on again.
    QTest::mouseClick(&w.StatusLab2, Qt::LeftButton);
    // A click flips the "notimers" option between "1" and "0" and redraws the label by itself.
    // UpdateStatusLabs() is called by hand only where the test changes the timer list behind the
    // window's back.
    EXPECT_EQ(ParGet(Head.props, "notimers"), "1");
    EXPECT_EQ(w.StatusLab2.Caption(), txtGet(2802, 0) + txtGet(2802, 1));
    EXPECT_EQ(w.StatusLab2.ForeColor(), uiRGB(255, 0, 0));
    QTest::mouseClick(&w.StatusLab2, Qt::LeftButton);
    EXPECT_EQ(ParGet(Head.props, "notimers"), "0");
    // No timer that can fire: grey.
    TimerList.items = {timer(-1, "0")};
    TimerList.count = 1;
    w.UpdateStatusLabs();
    EXPECT_EQ(w.StatusLab2.Caption(), txtGet(2802, 0) + "0");
    EXPECT_EQ(w.StatusLab2.ForeColor(), uiRGB(150, 150, 150));
    // TimerList is global, so it is emptied again; otherwise the next tests would start with this
    // test's timer.
    TimerList = {};
}

TEST_F(DbPropsTest, ThreeClicksOnTheMessagesLabelComeBackToZero) {
    DBProps& w = open("2");
    ScriptedModals modals;
    modals.expectMessage(txtGet(2806, 0), vbOK);  // only after the first click
    struct Step {
        const char* stored;
        int16_t line;
        int32_t colour;
    };
    // The stored value runs 0, 1, 2 and back to 0, and it is also the line of text 2804 shown in
    // the label. Both values other than 0 are red. The one message queued above belongs to the
    // step from 0 to 1, so a message on a later click would have no answer waiting.
    const Step steps[] = {{"1", 1, uiRGB(255, 0, 0)}, {"2", 2, uiRGB(255, 0, 0)}, {"0", 0, uiRGB(0, 0, 255)}};
    for (const Step& s : steps) {
        QTest::mouseClick(&w.StatusLab3, Qt::LeftButton);
        EXPECT_EQ(ParGet(Head.props, "nomessages"), s.stored);
        EXPECT_EQ(w.StatusLab3.Caption(), txtGet(2804, s.line));
        EXPECT_EQ(w.StatusLab3.ForeColor(), s.colour);
    }
    modals.verifyAllConsumed();
}

TEST_F(DbPropsTest, TheMaintenanceButtonsAreAllThere) {
    DBProps& w = open("2");
    for (CommandButton* b : {&w.CheckButt, &w.RestoreButt, &w.StatButt1, &w.StatButt2, &w.StatExportButt}) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(b->toolTip().isEmpty());
    }
}

// The three captions under the statistics buttons explain the bar's
// colours: each has a key of its colour at its left, and its text fits.
TEST_F(DbPropsTest, TheStatisticsLegendShowsTheBarsColours) {
    DBProps& w = open("2");
    w.TabStrip1.SetSelectedKey("stat");
    const QImage page = w.StatFrame.grab().toImage();
    // The pairs do not follow the labels' numbers: StatL1 explains the last colour and StatL2 the
    // middle one.
    const struct {
        Label* label;
        int32_t colour;
    } legend[] = {{&w.StatL0, kStatFirstColour}, {&w.StatL1, kStatLastColour}, {&w.StatL2, kStatMiddleColour}};
    for (const auto& l : legend) {
        SCOPED_TRACE(l.label->Caption());
        const QRect at = l.label->geometry();
        // The colour is sampled at x = 6, at the height of the label's centre. A left edge beyond
        // 12 makes sure that this point lies in the margin where the key is drawn and not in the
        // label's text.
        ASSERT_GT(at.left(), 12);
        EXPECT_EQ(page.pixelColor(6, at.center().y()), uiColor(l.colour));
        EXPECT_LE(l.label->sizeHint().width(), at.width());
    }
    EXPECT_EQ(placementFaults(w), std::vector<std::string>{});
    EXPECT_EQ(captionFaults(w), std::vector<std::string>{});
}

// A press on Optimise while the optimisation runs only asks it to stop:
// the copy is abandoned, the page is back in its normal layout and the
// statistics are collected again.
TEST_F(DbPropsTest, OptimiseTurnsIntoItsStopButtonWhileItRuns) {
    FakeFolders folders;
    // The optimisation works on the globals that describe the open database, so they are pointed
    // at the fixture's file. The value -1 in DbFile.open means open. All of this is undone at the
    // end of the test.
    DbPath = QString::fromStdString(path_);
    DbFile.open = -1;
    DbFile.path = DbPath;
    DBProps& w = open("2");
    w.TabStrip1.SetSelectedKey("stat");
    int runs = 0;
    optimizeHooks().freeBytes = [&runs](const QString&) {
        // Counts how often the free space is asked for. The value 1 checked below shows that the
        // second press did not start a second run. The answer, 2 to the power of 40 bytes, keeps
        // the run from being refused for lack of space.
        ++runs;
        return int64_t{1} << 40;
    };
    std::string caption;
    bool tabsHidden = false, okHidden = false, collectHidden = false;
    // Pressed from the window events the optimisation lets run before the copy.
    QTimer::singleShot(0, &w, [&] {
        // The state is copied into locals because the page is back to normal by the time the outer
        // Press() returns. It is read before the nested press, so it shows the page while the
        // optimisation is running.
        caption = w.StatButt2.Caption();
        tabsHidden = w.TabStrip1.isHidden();
        okHidden = w.OkButt.isHidden();
        collectHidden = w.StatButt1.isHidden();
        w.StatButt2.Press();
    });
    messages_->expect(glMsgArg(txtGet(8114, 1), jobName(JobName::Optimisation)), vbOK);
    // This call returns only after the run has ended. The timer set above fires from inside it,
    // which is why the timer and the expected closing message had to be prepared first.
    w.StatButt2.Press();
    messages_->verifyAllConsumed();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(caption, txtGet(434, 0));
    EXPECT_TRUE(tabsHidden);
    EXPECT_TRUE(okHidden);
    EXPECT_TRUE(collectHidden);
    EXPECT_EQ(w.StatButt2Tag, "1");
    EXPECT_EQ(w.StatButt2.Caption(), txtGet(430, 2));
    EXPECT_FALSE(w.TabStrip1.isHidden());
    EXPECT_FALSE(w.OkButt.isHidden());
    EXPECT_FALSE(w.HelpButt.isHidden());
    EXPECT_FALSE(w.StatButt1.isHidden());
    EXPECT_FALSE(w.StatText.isHidden());
    // rfind with position 0 can match only at the very start, so this is a test for a prefix: the
    // box holds a freshly collected report.
    EXPECT_EQ(w.StatText.Text().rfind(txtGet(433, 0) + ": ", 0), 0u);
    EXPECT_EQ(DbFile.open, -1);
    // The hook above holds a reference to the local counter, and DbFile and DbPath are global. All
    // three must be put back before the test ends.
    optimizeHooksReset();
    DbFile = DbFileState{};
    DbPath.clear();
}

// ---- Apply, OK, close, login page -------------------------------------

TEST_F(DbPropsTest, ApplyRefreshesTheMainWindowByMode) {
    struct Case {
        const char* tag;
        int16_t toolbar;
        std::vector<std::string> calls;
    };
    // The order of the calls counts: in users mode the work mode is prepared before the menu
    // rights are applied. In database mode the list is empty, so neither a direct Apply() nor OK
    // may refresh anything.
    const Case cases[] = {
        {"1", 0, {"work mode", "menu rights"}},
        {"3", 0, {"tool bar 0"}},
        {"2", 0, {}},
    };
    std::vector<std::string> calls;
    dbSessionHooks().prepareWorkMode = [&calls](bool) { calls.push_back("work mode"); };
    loginHooks().applyMenuRights = [&calls] { calls.push_back("menu rights"); };
    mainSurface().mwDrawUserToolbar = [&calls](int16_t bar) { calls.push_back("tool bar " + std::to_string(bar)); };
    UserToolbars[0].count = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        DBProps& w = open(c.tag, c.toolbar);
        // Opening the window may itself reach the hooks, so the list is emptied right before the
        // call under test.
        calls.clear();
        w.Apply();
        EXPECT_EQ(calls, c.calls);
        // OK applies too when Apply is enabled, after writing.
        calls.clear();
        w.OkButt.Press();
        EXPECT_EQ(calls, c.calls);
        window_.reset();
    }
    // Signed in, Apply reloads the rights from the user's group.
    CurrentUserIndex = 1;
    CurrentGroupIndex = 1;
    // Every right is first set to 1 and the group forbids ability 12. A 0 at index 12 afterwards
    // can therefore come only from the group's properties, while 13 shows that the other rights
    // are not swept away.
    ParSet(GroupList.items[1].props, "ability12", "0");
    OperationRights.fill(1);
    DBProps& w = open("1");
    w.Apply();
    EXPECT_EQ(OperationRights[12], 0);
    EXPECT_EQ(OperationRights[13], 1);
    // The hooks hold references to the local list of calls, which ends with this test. Left in
    // place, they would write to a destroyed object when a later test draws a tool bar or prepares
    // the work mode.
    mainSurface().mwDrawUserToolbar = nullptr;
    dbSessionHooks().prepareWorkMode = nullptr;
    loginHooks().applyMenuRights = nullptr;
}


TEST_F(DbPropsTest, OkWritesTheHeadAndTheFormsWithoutAnyChange) {
    // readEl() reads the element back from the store, so the comparison below is about what was
    // written and not about Head in memory. Nothing on any page is touched between opening and OK.
    const std::string headBefore = readEl(1);
    DBProps& w = open("2");
    w.OkButt.Press();
    EXPECT_TRUE(w.isHidden());
    EXPECT_NE(readEl(1), headBefore);
    EXPECT_FALSE(readEl(2).empty());
}

// OK whose head the disk refuses (full): one plain sentence, the window
// stays open and the stored head is as it was; with room again OK stores it
// and closes.
TEST_F(DbPropsTest, OkTheDiskRefusesIsToldAndKeepsTheWindowOpen) {
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    struct Room {
        // An ASSERT that fails returns from the test at once. The destructor lifts the full-disk
        // state in that case too, so that later tests can write.
        ~Room() { acc::setFullDiskFolder({}); }
    } room;
    DBProps& w = open("2");
    // An option long enough that the head needs room the disk does not have.
    ParSet(Head.props, "note", std::string(8000, 'h'));
    // Taken after the long option was set: ParSet() changes only the properties in memory, so this
    // is still the head as stored earlier and must be found unchanged after the refused OK.
    const std::string headBefore = readEl(1);
    messages_->answerAllWithDefault();
    // Messages are counted from here, so that any shown while the window opened do not matter: the
    // refused OK must add exactly one and the successful OK none.
    const size_t told = messages_->messages().size();
    acc::setFullDiskFolder(
        QFileInfo(QFileInfo(QString::fromStdString(path_)).canonicalFilePath()).absolutePath().toStdString());
    w.OkButt.Press();
    EXPECT_FALSE(w.isHidden()) << "the window closed on a head the disk refused";
    ASSERT_EQ(messages_->messages().size(), told + 1);
    EXPECT_EQ(messages_->messages().back().text, neChangeFailureText(StoreChangeKind::SaveHead, ENOSPC, Head.dbPath));
    EXPECT_EQ(readEl(1), headBefore);
    acc::setFullDiskFolder({});
    w.OkButt.Press();
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(messages_->messages().size(), told + 1) << "OK with room said something";
    // The 8000 characters must stand in the stored element in one piece, which shows that the
    // second OK wrote the whole head and not just a part that fitted.
    EXPECT_NE(readEl(1).find(std::string(8000, 'h')), std::string::npos);
}

TEST_F(DbPropsTest, TheLoginBoxesAndTheGreetingAreWrittenAtOnce) {
    DBProps& w = open("1");
    w.TabStrip1.SetSelectedKey("login");
    w.lCheck0.SetValue(1);
    w.lCheck1.SetValue(1);
    w.lCheck2.SetValue(1);
    w.lText0.SetText("Welcome back");
    EXPECT_EQ(ParGet(Head.props, "login_show_always"), "1");
    EXPECT_EQ(ParGet(Head.props, "login_hide_list"), "1");
    EXPECT_EQ(ParGet(Head.props, "login_allow_change_password"), "1");
    EXPECT_EQ(ParGet(Head.props, "login_greeting"), "Welcome back");
    // Unticking stores "0" and does not remove the option.
    w.lCheck1.SetValue(0);
    EXPECT_EQ(ParGet(Head.props, "login_hide_list"), "0");
}

TEST_F(DbPropsTest, ThePreviewShowsTheGreetingJustTypedAndSignsNobodyIn) {
    std::string shownGreeting;
    int shown = 0;
    loginHooks().showLoginDialog = [&](std::string&, std::string&) {
        ++shown;
        // The greeting is read at the moment the dialog would appear. This shows that the preview
        // finds the typed text already in Head.props, with no OK in between.
        shownGreeting = ParGet(Head.props, "login_greeting");
        return true;
    };
    DBProps& w = open("1");
    w.TabStrip1.SetSelectedKey("login");
    w.lText0.SetText("Good morning");
    w.lPreviewButt.Press();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownGreeting, "Good morning");
    // The hook answered true, as for an accepted login, yet no user may become the current one
    // through a preview.
    EXPECT_EQ(CurrentUserIndex, -1);
}

TEST_F(DbPropsTest, AClosedWindowIsWrittenWhenTheFileIsCurrent) {
    const std::string headBefore = readEl(1);
    DBProps& w = open("1");
    w.close();
    EXPECT_TRUE(w.isHidden());
    EXPECT_NE(readEl(1), headBefore);
    // Escape closes it the same way.
    window_.reset();
    ParSet(Head.props, "login_greeting", "Hello");
    // The new greeting is so far only in memory. It gives the second close something to write that
    // differs from the stored head, or the comparison after Escape could not tell a write from
    // none.
    const std::string headAfterClose = readEl(1);
    DBProps& again = open("1");
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_TRUE(again.isHidden());
    EXPECT_NE(readEl(1), headAfterClose);
}

TEST_F(DbPropsTest, AUsersCloseIsRefusedWhileAnOptimisationRuns) {
    DBProps& w = open("2");
    w.StatButt2.SetEnabled(true);
    // No optimisation runs in this test. The window is brought into that state by the caption
    // alone, which is the one the button carries during a run.
    w.StatButt2.SetCaption(txtGet(434, 0));
    int pressed = 0;
    QObject::connect(&w.StatButt2, &CommandButton::Click, [&pressed] { ++pressed; });
    const std::string headBefore = readEl(1);
    // Instead of closing, the window presses the button for the user, which asks the run to stop:
    // one click is counted, StatButt2Tag becomes "1", the window stays, and the head is not
    // written.
    w.close();
    EXPECT_FALSE(w.isHidden());
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(w.StatButt2Tag, "1");
    EXPECT_EQ(readEl(1), headBefore);
}

}  // namespace
}  // namespace kzmtest
