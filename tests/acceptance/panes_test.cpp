// Acceptance: the query results pane, the pane layout and the status line
// as a user meets them: a query's results named in readable rows, the pane
// hidden and shown again from the Reports menu with the tree taking its
// room, deleted records left out of a query, a small window whose panes
// still share the space, and status messages not hidden behind the labels.
#include <QAction>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/services.h"
#include "grids/gridstore.h"
#include "harness.h"
#include "responder.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"

using acc::mainWindow;
using acc::idle;
using acc::shot;

namespace {

// Runs the first stored query from the Reports menu, as a user picks it.
void runAllRecords() {
    MainForm& m = mainWindow();
    acc::prepareMenu(*m.mnuREp);
    QAction* item = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("All records")});
    ASSERT_NE(item, nullptr) << "the Reports menu has no \"All records\"";
    item->trigger();
    idle();
}

// The Reports menu's switch of the results pane.
void toggleResultsPane() {
    QAction* item = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Query results")});
    ASSERT_NE(item, nullptr) << "the Reports menu has no switch of the results pane";
    item->trigger();
    idle();
}

// The texts of the title column of the results pane's rows.
std::vector<std::string> resultTitles() {
    GridStore& model = mainWindow().ReportList.Model();
    std::vector<std::string> out;
    const int col = model.ColumnNumber("-2");
    if (col <= 0) return out;
    for (int32_t r = model.HeaderRows(); r < model.RowIndexCount(); ++r)
        out.push_back(std::as_const(model).CellText(model.RowNumberAt(r), col));
    return out;
}

}  // namespace

TEST(Accept, Panes) {
    MainForm& m = mainWindow();
    std::string failures;

    // A query's results: named rows under the query's name.
    runAllRecords();
    shot("panes-all-records");
    const std::vector<std::string> titles = resultTitles();
    if (titles.empty()) failures += "\n\"All records\" lists no rows with a title column";
    for (const std::string& t : titles)
        if (t.empty()) failures += "\na result row shows no title";
    if (!m.ReportList.isVisible()) failures += "\nthe results pane is not shown after the query ran";

    // The pane's switch hides it: the tree takes the whole column and no bar
    // is left across it; switched on again, the pane is back.
    toggleResultsPane();
    shot("panes-results-hidden");
    if (m.ReportList.isVisible() || m.ReportPic.isVisible()) failures += "\nthe results pane still shows when switched off";
    if (m.DragPic[0].isVisible()) failures += "\nthe bar between tree and results stays over the tree";
    if (m.MainList.geometry().bottom() < m.MainStatus.geometry().top() - 3)
        failures += "\nthe tree does not reach down to the status bar with the results pane hidden";
    for (const std::string& f : acc::layoutFaults(m)) failures += "\n(hidden) " + f;
    toggleResultsPane();
    shot("panes-results-shown");
    if (!m.ReportList.isVisible() || !m.ReportPic.isVisible()) failures += "\nthe results pane does not come back";

    // A record moved to the Recycle Bin is no longer a result.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    GridStore& list = m.MainGrid.Model();
    ASSERT_GT(list.RowIndexCount(), list.HeaderRows()) << "the Clients folder lists no records";
    const int32_t deleted = std::atoi(std::as_const(list).CellText(list.RowNumberAt(list.HeaderRows()), kGridIdCol).c_str());
    // The question before the move is answered Yes.
    acc::AnswerEverything::current().messageAnswer = vbYes;
    m.MainGrid.setFocus();
    QTest::keyClick(&m.MainGrid, Qt::Key_Delete);
    idle();
    acc::AnswerEverything::current().messageAnswer = 0;
    // The results shown before leave it at once, and a new run finds it no more.
    const std::vector<int32_t> before = grListedRecordIds(m.ReportList, false);
    if (std::find(before.begin(), before.end(), deleted) != before.end())
        failures += "\nthe record moved to the Recycle Bin stays in the results shown";
    runAllRecords();
    shot("panes-after-delete");
    const std::vector<int32_t> shown = grListedRecordIds(m.ReportList, false);
    if (std::find(shown.begin(), shown.end(), deleted) != shown.end())
        failures += "\nthe record moved to the Recycle Bin is still in the query's results";

    // Ctrl+S: the status message stands clear of the labels at the right.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    m.MainGrid.setFocus();
    QTest::keyClick(&m.MainGrid, Qt::Key_S, Qt::ControlModifier);
    idle();
    shot("panes-status-message");
    const int messageRight = 20 + m.MainStatus.fontMetrics().horizontalAdvance(QStringLiteral("M")) * 30;
    for (int i = 0; i < 3; ++i) {
        const Label& label = m.StatusLab[i];
        if (label.isVisible() && label.x() < messageRight)
            failures += "\nstatus label " + std::to_string(i) + " stands where the status messages are drawn";
    }
    for (int i = 0; i < 2; ++i)
        if (m.StatusLab[i].isVisible() && m.StatusLab[i].geometry().intersects(m.StatusLab[2].geometry()))
            failures += "\nstatus label " + std::to_string(i) + " overlaps the notification counter";

    // A small window: the list keeps rows to see and shares the width with
    // the tree.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    acc::resizeMain(760, 480);
    idle();
    shot("panes-small-window");
    const int rowsHigh = m.MainGrid.height() - 20;
    if (!m.MainGrid.isVisible() || rowsHigh < 3 * 18)
        failures += "\nat 760x480 the record list has no room for rows (" + std::to_string(m.MainGrid.height()) + " px)";
    if (m.MainList.width() > m.MainGrid.width())
        failures += "\nat 760x480 the tree is wider than the record list";

    EXPECT_TRUE(failures.empty()) << failures;
}
