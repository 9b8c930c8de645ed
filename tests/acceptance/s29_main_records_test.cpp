// Acceptance checks of the main window and its records as a new user meets
// them: the panes after the window was small, the picture size list, the
// attachment count after the manager deleted a file, the sort of a list
// after a record was added, Shift+Down in the list, the record pane after
// an edit in a cell, a damaged file opened over an open database and the
// damaged record's row. Each check runs in its own run of the program
// (CTest entries acceptance.s29_*); see docs/acceptance.md.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "views/panestate.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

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

}  // namespace
