// The database log as the user reads it: the lines the run keeps (what the
// database log hands on, how many are kept) and the log window opened by
// suShowLogWindow (its rows, newest last, red errors, lines arriving while it
// is open, one window however often it is asked for, Escape and Close).
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "core/dblog.h"
#include "core/services.h"
#include "dialogs/logwindow.h"
#include "dialogs/msgservice.h"
#include "dialogs/targets.h"
#include "ui_harness.h"

namespace {

class LogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        suDbLogClear();
        suInstallLogWindow();
    }
    void TearDown() override {
        if (LogWindow* w = suLogWindowIfMade()) w->hide();
        suUninstallLogWindow();
        suDbLogClear();
        dialogTargetsReset();
    }
    static LogWindow& opened() {
        suShowLogWindow();
        LogWindow* w = suLogWindowIfMade();
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(w && w->isVisible());
        return *w;
    }
    static std::string cell(LogWindow& w, int row, int column) {
        return w.List.topLevelItem(row)->text(column).toStdString();
    }
};

TEST_F(LogWindowTest, TheLogsLinesAreKeptAndListedNewestLast) {
    txtDbLog("dropped", "debug");
    txtDbLog("Database opened", "Info");
    txtDbLog("The backup copy could not be made", "error", true);
    ASSERT_EQ(suDbLogLines().size(), 2u) << "\"debug\" lines are not kept";
    EXPECT_EQ(suDbLogLines().back().text, "The backup copy could not be made");

    LogWindow& w = opened();
    ASSERT_EQ(w.List.topLevelItemCount(), 2);
    EXPECT_EQ(cell(w, 0, 1), "info") << "the kind in lower case";
    EXPECT_EQ(cell(w, 0, 2), "Database opened");
    EXPECT_EQ(cell(w, 1, 2), "The backup copy could not be made") << "newest last";
    EXPECT_EQ(cell(w, 1, 0).size(), 8u) << "hh:mm:ss";
    EXPECT_FALSE(w.EmptyLab.isVisible());
    // Errors stand out in red; other lines keep the list's colour.
    EXPECT_GT(w.List.topLevelItem(1)->foreground(2).color().red(), 150);
    EXPECT_EQ(w.List.topLevelItem(1)->foreground(2).color().green(), 0);
    EXPECT_EQ(w.List.topLevelItem(0)->foreground(2).style(), Qt::NoBrush);

    // A line written while the window is open joins it at the end; a text
    // of several lines is one row.
    txtDbLog("Script error on line 3\r\nAction: set", "Error");
    ASSERT_EQ(w.List.topLevelItemCount(), 3);
    EXPECT_EQ(cell(w, 2, 2), "Script error on line 3 Action: set");
    EXPECT_EQ(cell(w, 2, 1), "error");
}

TEST_F(LogWindowTest, OneWindowWhateverOpensItAndEscapeOrCloseHidesIt) {
    LogWindow& w = opened();
    EXPECT_TRUE(w.EmptyLab.isVisible()) << "an empty log says so";
    EXPECT_EQ(w.List.topLevelItemCount(), 0);
    // Asked again while shown: the same window, not a second one.
    suShowLogWindow();
    EXPECT_EQ(suLogWindowIfMade(), &w);

    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible()) << "Escape closes the window";
    txtDbLog("while closed", "warning", true);
    LogWindow& again = opened();
    ASSERT_EQ(again.List.topLevelItemCount(), 1) << "reopened with the lines written meanwhile";
    QTest::mouseClick(&again.CloseButt, Qt::LeftButton);
    EXPECT_FALSE(again.isVisible()) << "Close closes the window";
}

TEST_F(LogWindowTest, TheOldestLinesGoBeyondTheLimit) {
    for (size_t i = 0; i < kDbLogKeepLines + 3; ++i) suDbLogAdd("line " + std::to_string(i), "info");
    ASSERT_EQ(suDbLogLines().size(), kDbLogKeepLines);
    EXPECT_EQ(suDbLogLines().front().text, "line 3");
    LogWindow& w = opened();
    suDbLogAdd("one more", "info");
    EXPECT_EQ(static_cast<size_t>(w.List.topLevelItemCount()), kDbLogKeepLines);
    EXPECT_EQ(cell(w, 0, 2), "line 4");
    EXPECT_EQ(cell(w, w.List.topLevelItemCount() - 1, 2), "one more");
}

}  // namespace
