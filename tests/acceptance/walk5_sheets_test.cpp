// Acceptance checks of the table sheets as a user changes them: Folder >
// Table sheets > Columns... asks only which columns the sheet shows (it has
// no means to reorder them, so it promises no order); a column ticked there
// is added after the sheet's columns, shown in the record list and kept
// after the database is closed and opened again. See docs/acceptance.md.
#include <QAction>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/textable.h"
#include "dialogs/selectfield.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "steps.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// The captions of the record list's shown sheet columns, in order.
std::vector<std::string> listCaptions() {
    const GridStore& model = std::as_const(mainWindow().MainGrid.Model());
    std::vector<std::string> out;
    for (int c = kGridFirstSheetCol; c <= model.Cols(); ++c)
        if (!model.Column(c).hidden && !model.Column(c).caption.empty()) out.push_back(model.Column(c).caption);
    return out;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// The row index of the check list's row showing text, -1 when none.
int32_t checklistRow(const Grid& grid, const std::string& text) {
    const GridStore& model = std::as_const(grid.Model());
    const int textCol = model.ColumnNumber("text");
    for (int32_t index = model.HeaderRows(); index < model.RowIndexCount(); ++index)
        if (model.CellText(model.RowNumberAt(index), textCol) == text) return index;
    return -1;
}

}  // namespace

// ---- Folder > Table sheets > Columns...: no promise of an order it cannot
// keep; a ticked column is added at the end and kept.

TEST(Accept, W5SheetsColumnsDialog) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const std::vector<std::string> before = listCaptions();
    ASSERT_FALSE(before.empty());
    ASSERT_NE(before.back(), "Title") << joined(before);

    std::string label;
    bool ticked = false;
    {
        acc::PathResponder path({"SelectFieldForm"});
        path.expect("SelectFieldForm", [&](QWidget& window) {
            auto& list = static_cast<SelectFieldForm&>(window);
            idle();
            shot("w5-sheets-columns");
            label = list.Label1.Caption();
            // The special column "Title" is offered unticked; a click on its
            // check cell ticks it.
            const int32_t row = checklistRow(list.ListGrid, "Title");
            if (row < 0) return;
            const int checkCol = list.ListGrid.Model().ColumnNumber("chec");
            QTest::mouseClick(list.ListGrid.viewport(), Qt::LeftButton, {},
                              list.ListGrid.CellRect(row, checkCol).center());
            idle();
            ticked = std::as_const(list.ListGrid.Model())
                         .CellText(list.ListGrid.Model().RowNumberAt(row), checkCol) == "1";
            shot("w5-sheets-columns-ticked");
            acc::click(list.OkButt);
        });
        QAction* columns = acc::menuItem(
            {QStringLiteral("Folder"), QStringLiteral("Table sheets"), QStringLiteral("Columns...")});
        ASSERT_NE(columns, nullptr);
        columns->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    // The dialog can tick and untick, not reorder: its question says so.
    EXPECT_EQ(label, txtGet(850, 2));
    EXPECT_FALSE(label.empty());
    EXPECT_EQ(label.find("order"), std::string::npos) << label;
    EXPECT_TRUE(ticked) << "a click on the check cell of Title did not tick it";

    std::vector<std::string> expected = before;
    expected.push_back("Title");
    shot("w5-sheets-columns-list");
    EXPECT_EQ(joined(listCaptions()), joined(expected));

    ASSERT_TRUE(acc::reopenDatabase());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    shot("w5-sheets-columns-reopened");
    EXPECT_EQ(joined(listCaptions()), joined(expected)) << "after reopening";
}
