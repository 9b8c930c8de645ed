// The events around the main window's form area, through real mouse events
// on the window's strips: the folder strip's zones and the folder edits its
// double clicks start (folder 3 "Main" of the element menu tests' database,
// an administrator logged in), the Reports button, the links strip's
// pressed state, and the image menu's command words.
#include <QApplication>
#include <QColor>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/partext.h"
#include "dialogs/datepick.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "elmenus_fixture.h"
#include "forms/elmenus.h"
#include "forms/formglobals.h"
#include "mainwin/linkstrip.h"
#include "mainwin/mainform.h"
#include "mainwin/stripevents.h"
#include "mainwin/treeevents.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "ui_harness.h"
#include "views/foldercmds.h"
#include "views/panestate.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

constexpr int kStripPx = 15;  // twips per pixel

TEST(FolderStripZone, ByLineIconAndNameWidth) {
    struct Case {
        double x, y, nameWidth;
        const char* zone;
    } cases[] = {
        // The second line, wherever x lies.
        {0, 20 * kStripPx, 600, "info"},
        {5000, 25 * kStripPx, 600, "info"},
        // The first line: icon below 20 pixels.
        {0, 0, 600, "ico"},
        {20 * kStripPx - 1, 19 * kStripPx, 600, "ico"},
        // The name up to 25 pixels plus its drawn width, the colour beyond.
        {20 * kStripPx, 0, 600, "name"},
        {25 * kStripPx + 600 - 1, 0, 600, "name"},
        {25 * kStripPx + 600, 0, 600, "col"},
        {25 * kStripPx, 0, 0, "col"},  // an empty name
    };
    for (const Case& c : cases)
        EXPECT_EQ(mwFolderStripZone(c.x, c.y, c.nameWidth), c.zone) << c.x << "," << c.y << " w " << c.nameWidth;
}

class StripEventsTest : public ElMenusTest {
protected:
    void SetUp() override {
        ElMenusTest::SetUp();
        MainForm& m = mwMainForm();
        m.RootInfPic.resize(800, 40);
        RootNow = FolderRec{};
        neLoadFolder(3, RootNow, false, true);
        InfoTitleWidth = 100 * kStripPx;  // the name ends 125 pixels from the left
        GroupMayEditFolders = -1;
        setText(kRenameFolderText, {"6452/0"});
    }
    void TearDown() override {
        mwUnloadMainForm();
        dialogTargetsReset();
        RootNow = FolderRec{};
        InfoTitleWidth = 0;
        modals.verifyAllConsumed();
        ElMenusTest::TearDown();
    }
    static FolderRec stored() {
        FolderRec f;
        neLoadFolderRaw(3, f);
        return f;
    }
    // A double click at pixel (x, y) of the folder strip: the first click's
    // release, then the double click.
    static void doubleClick(int x, int y) {
        QWidget& strip = mwMainForm().RootInfPic;
        QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseDClick(&strip, Qt::LeftButton, {}, QPoint(x, y));
    }

    ScriptedModals modals;
};

TEST_F(StripEventsTest, AReleaseNotesTheZoneAndTheRightButtonOpensTheFolderMenu) {
    MainForm& m = mwMainForm();
    QTest::mouseRelease(&m.RootInfPic, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m.RootInfPic.Tag, "ico");
    QTest::mouseRelease(&m.RootInfPic, Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(m.RootInfPic.Tag, "name");
    const auto enabled = RightsEnabled;
    const auto granted = OperationRights;
    RightsEnabled[kRightFolderMenu] = 1;
    OperationRights[kRightFolderMenu] = 1;
    bool popped = false;
    modals.expect("mnuFolder", [&](QWidget& w) {
        popped = &w == m.mnuFolder;
        w.hide();
    });
    QTest::mouseRelease(&m.RootInfPic, Qt::RightButton, {}, QPoint(300, 30));
    EXPECT_TRUE(popped);
    EXPECT_EQ(m.RootInfPic.Tag, "info") << "noted before the menu";
    RightsEnabled = enabled;
    OperationRights = granted;
}

TEST_F(StripEventsTest, DoubleClicksEditThePartUnderThePointer) {
    // The name: the rename prompt.
    input.answer("Renamed");
    doubleClick(60, 5);
    ASSERT_FALSE(input.asked().empty());
    EXPECT_EQ(input.asked().back().prompt, "6452/0") << "the folder's own rename question";
    EXPECT_EQ(stored().name, "Renamed");

    // The second line: the description.
    input.answer("about main");
    doubleClick(300, 30);
    EXPECT_EQ(input.asked().back().prompt, "Enter description for the folder:");
    EXPECT_EQ(ParGet(stored().props, "info"), "about main");

    // The icon: the icon picker.
    std::string offered;
    dialogTargets().pickIcon = [&](const IconPickRequest& request) {
        offered = request.code;
        return EditorAnswer{"<ico>star", false};
    };
    doubleClick(5, 5);
    EXPECT_EQ(stored().icon, "<ico>star");

    // Just right of the name: the colour picker.
    modals.expect("ColorPickDialog", [](QWidget& w) {
        auto& d = static_cast<ColorPickDialog&>(w);
        d.setCurrentColor(QColor(0, 0, 255));
        d.accept();
    });
    doubleClick(126, 5);
    EXPECT_EQ(stored().backColour, 0xFF0000);
}

TEST_F(StripEventsTest, DoubleClicksDoNothingWhileFolderChangesAreBlocked) {
    GroupMayEditFolders = 0;
    dialogTargets().pickIcon = [](const IconPickRequest&) -> EditorAnswer {
        ADD_FAILURE() << "icon picker opened";
        return {};
    };
    // Any prompt, picker or message would fail the strict fakes.
    for (QPoint p : {QPoint(5, 5), QPoint(60, 5), QPoint(126, 5), QPoint(300, 30)}) doubleClick(p.x(), p.y());
    EXPECT_TRUE(input.asked().empty());
    EXPECT_EQ(stored().name, "Main");
}

TEST_F(StripEventsTest, TheReportsButtonPopsTheMenuOnlyWhileItIsVisible) {
    MainForm& m = mwMainForm();
    m.mnuREp->menuAction()->setVisible(false);
    emit m.ReportPic.Click();  // an unscripted popup would fail
    m.mnuREp->menuAction()->setVisible(true);
    bool popped = false;
    modals.expect("mnuREp", [&](QWidget& w) {
        popped = &w == m.mnuREp;
        w.hide();
    });
    QTest::mouseClick(&m.ReportPic, Qt::LeftButton);
    EXPECT_TRUE(popped);
}

TEST_F(StripEventsTest, TheLinksStripIsPressedOnlyWithTheLeftButtonAlone) {
    MainForm& m = mwMainForm();
    RecordNow = rec;
    struct Case {
        Qt::MouseButtons held;
        int16_t pressed;
    } cases[] = {
        {Qt::LeftButton, 1},
        {Qt::RightButton, 0},
        {Qt::LeftButton | Qt::RightButton, 0},
        {Qt::NoButton, 0},
        {Qt::LeftButton, 1},
    };
    for (const Case& c : cases) {
        // Nothing hovered or held before the move.
        RecLinksState = RecLinksStateRec{};
        const QPointF at(10, 10);
        QMouseEvent move(QEvent::MouseMove, at, m.RecLinkPic.mapToGlobal(at), Qt::NoButton, c.held, {});
        QApplication::sendEvent(&m.RecLinkPic, &move);
        EXPECT_EQ(RecLinksState.LastButton, c.pressed) << static_cast<int>(c.held);
    }
    RecordNow = RecordRec{};
}

TEST_F(StripEventsTest, ThePictureMenuLeavesItsCommandWordOrNothing) {
    ElementMenus& menus = elementMenus();
    struct Case {
        QAction* item;
        const char* tag;
    } cases[] = {
        {menus.mnuPicChange, "change"}, {menus.mnuPicScan, "scan"},   {menus.mnuPicClip, "clip"},
        {menus.mnuPicClipTo, "clip_to"}, {menus.mnuPicEdit, "edit"},  {menus.mnuPicDelete, "del"},
        {menus.mnuPicFullsize, "show"},  {menus.mnuPicJPG, "jpg"},
    };
    for (const Case& c : cases) {
        menus.mnPicTag.clear();
        c.item->trigger();
        EXPECT_EQ(menus.mnPicTag, c.tag);
    }
    // The main window names the same menu.
    EXPECT_EQ(mwMainForm().mnPic, &menus.mnPic);
}

}  // namespace
}  // namespace kzmtest
