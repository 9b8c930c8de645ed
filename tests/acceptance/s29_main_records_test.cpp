// Acceptance checks of the main window and its records as a new user meets
// them: the panes after the window was small, the picture size list, the
// attachment count after the manager deleted a file, the sort of a list
// after a record was added, Shift+Down in the list, the record pane after
// an edit in a cell, a damaged file opened over an open database and the
// damaged record's row. Each check runs in its own run of the program
// (CTest entries acceptance.s29_*); see docs/acceptance.md.
#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "core/codec.h"
#include "damagesteps.h"
#include "dbadmin/dbprops.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "responder.h"
#include "startup/damaged.h"
#include "steps.h"
#include "views/panestate.h"
#include "xinput.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

// Notes what the screen holds when a window opens, then lets the run's
// responders answer it.
class WarningWatch final : public acc::ScopedResponder {
public:
    explicit WarningWatch(std::function<void()> seen) : seen_(std::move(seen)) {}
    void modalOpened(QWidget& window) override {
        seen_();
        passOn(window);
    }

private:
    std::function<void()> seen_;
};

// ---- The panes keep their proportions through a small window.

TEST(Accept, S29PanesComeBackAfterASmallWindow) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    acc::maximiseMain();
    const int32_t formPane = LowerPaneHeightShown;
    const int listHeight = m.MainGrid.height();
    shot("s29-panes-maximised");
    ASSERT_GT(formPane, 0);

    acc::resizeMain(640, 480);
    shot("s29-panes-small");
    acc::maximiseMain();
    shot("s29-panes-maximised-again");
    EXPECT_EQ(LowerPaneHeightShown, formPane) << "the form pane did not get its former height back";
    EXPECT_EQ(m.MainGrid.height(), listHeight) << "the list kept the extra height";
}

// ---- Shift+Down in the list extends the selection, as Shift+click does.

TEST(Accept, S29ShiftDownExtendsTheSelection) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t first = m.MainGrid.Model().HeaderRows();
    ASSERT_TRUE(acc::clickRow(first));
    m.MainGrid.setFocus();
    idle();
    acc::xKeys({QStringLiteral("shift+Down")});
    acc::xKeys({QStringLiteral("shift+Down")});
    shot("s29-shift-down");
    EXPECT_EQ(m.MainGrid.RowIndex(), first + 2) << "Shift+Down did not move the current row";
    for (int32_t row = first; row <= first + 2; ++row)
        EXPECT_TRUE(m.MainGrid.Model().IsSelected(row)) << "row " << row << " left out of the selection";
    // A plain Down then selects the one row it moves to.
    acc::xKeys({QStringLiteral("Up")});
    EXPECT_TRUE(m.MainGrid.Model().IsSelected(first + 1));
    EXPECT_FALSE(m.MainGrid.Model().IsSelected(first));
    EXPECT_FALSE(m.MainGrid.Model().IsSelected(first + 2));
}

// ---- A damaged file opened over an open database, the damage window
// cancelled: the database open before stays open.

TEST(Accept, S29DamagedFileCancelledKeepsTheOpenDatabase) {
    acc::damagesDatabaseOnPurpose("a copy of the database with its forms overwritten");
    MainForm& m = mainWindow();
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    const QByteArray sound = acc::fileBytes(good);
    const QString damaged = QFileInfo(good).absolutePath() + "/Noforms.zqd";
    QByteArray bytes = sound;
    const qsizetype at = acc::elementContentOffset(sound, 2, 2000);
    ASSERT_GT(at, 0);
    ASSERT_EQ(acc::elementContentOffset(sound, 2, 2000 + 1023), at + 1023);
    bytes.replace(at, 1024, QByteArray(1024, '\xA5'));
    ASSERT_TRUE(acc::writeFileBytes(damaged, bytes));

    acc::PathResponder path({"DamagedForm"});
    acc::typeFileName(path, damaged, "s29-damaged-open-dialog");
    bool shown = false;
    path.expect("DamagedForm", [&](QWidget& w) {
        auto* form = qobject_cast<DamagedForm*>(&w);
        ASSERT_NE(form, nullptr);
        shown = true;
        shot("s29-damaged-window");
        form->CancelButt->click();
    });
    acc::prepareMenu(*m.mnuFile);
    m.mnuFile2.Item(1).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen)) << "nothing is open after the cancel; " << path.problems();
    shot("s29-damaged-cancelled");
    EXPECT_TRUE(shown) << "the Damaged database window did not come";
    EXPECT_EQ(DbPath, good) << "the database open before is not the one open now";
    EXPECT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    EXPECT_GT(RootNow.recordCount, 0);
    EXPECT_TRUE(path.faults.empty()) << path.problems();
}

// ---- Security and backup, Advanced: the page is drawn before its
// warning, and Check is described as its question and help describe it.

TEST(Accept, S29AdvancedPageSaysWhatCheckDoes) {
    acc::PathResponder path({"DBProps"});
    std::string text;
    bool pageShownUnderWarning = false;
    path.expect("DBProps", [&](QWidget& w) {
        auto* p = dynamic_cast<DBProps*>(&w);
        ASSERT_NE(p, nullptr);
        // The warning comes while the Advanced page is on the screen and
        // the page left is not.
        WarningWatch watch([&] { pageShownUnderWarning = p->AdvFrame.isVisible() && !p->StatFrame.isVisible(); });
        p->TabStrip1.SetSelectedKey("stat");
        idle();
        p->TabStrip1.SetSelectedKey("advanced");
        idle();
        shot("s29-advanced-page");
        text = p->AdvLab0.Caption();
        p->hide();
    });
    QAction* props = acc::menuItem({QStringLiteral("File"), QStringLiteral("Security and backup...")});
    ASSERT_NE(props, nullptr);
    props->trigger();
    idle();
    EXPECT_TRUE(pageShownUnderWarning) << "the Advanced page's warning stood over another page";
    EXPECT_EQ(text.find("damage your data"), std::string::npos) << text;
    EXPECT_NE(text.find("records that no folder lists are deleted"), std::string::npos) << text;
}

}  // namespace
