// The grid presets on offscreen grids: what each leaves in a grid that
// already had rows and columns, the plain list's row height, and the check
// list's toggling by key and by click.
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include "grids/gridview.h"
#include "sheets/presets.h"
#include "sheets_fixture.h"
#include "ui/geometry.h"

namespace kzmtest {
namespace {

// Applies the check list, rights grid and plain list presets to a Grid and checks the columns,
// rows, heights and styles they leave. The fixture first gives the grid two columns, two rows and
// a group, so a preset has old content to clear away. The toggle tests then add their own rows to
// a check list, send keys or mouse clicks, and read the check column back through check().
struct Presets : SheetsTest {
    void SetUp() override {
        SheetsTest::SetUp();
        grid.resize(400, 300);
        GridStore& m = grid.Model();
        m.AddColumn("old");
        m.AddColumn("older");
        // AddRow splits at semicolons unless told otherwise; the check list rows below pass '\b'
        // instead.
        m.AddRow("a;b");
        m.AddRow("c;d");
        m.AddGroup("old");
    }
    void TearDown() override {
        // The measuring font outlives the grid, and the plain list test changes it, so it is put
        // back for the next test.
        grSetMeasureFont(FontRec{"Arial", 10, false, false});
        SheetsTest::TearDown();
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> k;
        for (int i = 1; i <= grid.Model().Cols(); ++i) k.push_back(grid.Model().Column(i).key);
        return k;
    }
    // std::get throws unless the cell holds an int32_t, so each call also proves that the check is
    // stored as a number.
    int32_t check(int32_t row) const { return std::get<int32_t>(grid.Model().Cell(row, 1)); }
    Grid grid;
};

TEST_F(Presets, ChecklistReplacesRowsAndColumns) {
    grSetupChecklist(grid);
    const GridStore& m = grid.Model();
    EXPECT_EQ(keys(), (std::vector<std::string>{"chec", "text", "key", "index"}));
    EXPECT_EQ(m.DataRows(), 0);
    EXPECT_EQ(m.GroupLevels(), 0);
    // With no header row, row index 0 is data row 1, which the click test relies on.
    EXPECT_EQ(m.HeaderRows(), 0);
    EXPECT_EQ(m.DefaultRowHeight(), 300);
    EXPECT_TRUE(grid.EditAllowed());
    EXPECT_TRUE(grid.StretchLastColumn());
    EXPECT_EQ(grid.GridLines(), 0);
    EXPECT_EQ(m.Column(1).editor.kind, geCheckBox);
    EXPECT_EQ(m.Column(1).width, 320);
    EXPECT_FALSE(m.Column(1).locked);
    EXPECT_TRUE(m.Column(2).locked);
    EXPECT_FALSE(m.Column(2).hidden);
    EXPECT_TRUE(m.Column(3).hidden);
    EXPECT_TRUE(m.Column(4).hidden);
    const GridStyle& sel = m.Style("Selection");
    // Colours are packed as red + green * 256 + blue * 65536, so this is pure blue, the second
    // colour a darker blue and the text a light yellow.
    EXPECT_EQ(sel.backColor, 255 * 65536);
    EXPECT_EQ(sel.fill, gfGradient);
    EXPECT_EQ(sel.backColor2, 100 * 65536);
    EXPECT_EQ(sel.foreColor, 255 + 255 * 256 + 100 * 65536);

    // Rows as the callers add them: four fields joined by Chr(8).
    grid.Model().AddRow("1\bAbility\bkey1\b0", '\b');
    // The "1" in the joined text has become a number on its way into the check column.
    EXPECT_EQ(check(1), 1);
    EXPECT_EQ(grid.Model().CellText(1, 2), "Ability");
    EXPECT_EQ(grid.Model().CellText(1, 4), "0");
}

TEST_F(Presets, RightsGrid) {
    grSetupRightsGrid(grid);
    const GridStore& m = grid.Model();
    EXPECT_EQ(keys(), (std::vector<std::string>{"read", "write", "name"}));
    EXPECT_EQ(m.DataRows(), 0);
    EXPECT_EQ(m.HeaderRows(), 1);
    EXPECT_EQ(m.DefaultRowHeight(), 300);
    EXPECT_EQ(m.Column(1).caption, "Read");
    EXPECT_EQ(m.Column(2).caption, "Write");
    EXPECT_EQ(m.Column(3).caption, "Group");
    EXPECT_EQ(m.Column(1).width, 600);
    EXPECT_EQ(m.Column(2).editor.kind, geCheckBox);
    EXPECT_FALSE(m.Column(2).locked);
    EXPECT_TRUE(m.Column(3).locked);
    EXPECT_EQ(m.Style("Selection").backColor2, 100 * 65536);
}

TEST_F(Presets, PlainListRowsFollowTheMeasuringFont) {
    // Grid lines and selection colour get unusual values first, to show that this preset leaves
    // both alone.
    grid.SetGridLines(2);
    grid.Model().Style("Selection").backColor = 123;
    const FontRec font{"Arial", 14, true, false};
    grSetMeasureFont(font);
    // The expected text height is measured with the same font the preset uses, so the test does
    // not depend on the fonts installed.
    const int text = uiPxToTwips(QFontMetrics(uiFont(font)).height());
    grSetupPlainList(grid, 2.0F);
    EXPECT_EQ(grid.Model().DefaultRowHeight(), 2 * text);
    EXPECT_EQ(grid.Model().Cols(), 0);
    EXPECT_EQ(grid.Model().DataRows(), 0);
    EXPECT_FALSE(grid.EditAllowed());
    // Left as they were.
    EXPECT_EQ(grid.GridLines(), 2);
    EXPECT_EQ(grid.Model().Style("Selection").backColor, 123);
    grSetupPlainList(grid, 1.3F);
    // The height is a whole number and the product need not be: a text height of 345 gives 448.5,
    // hence the tolerance of one twip.
    EXPECT_NEAR(grid.Model().DefaultRowHeight(), 1.3 * text, 1.0);
}

TEST_F(Presets, KeyToggles) {
    grSetupChecklist(grid);
    grid.Model().AddRow("1\bOne\bk1\b0", '\b');
    grid.Model().AddRow("0\bTwo\bk2\b1", '\b');
    // No current row: the key is taken, nothing changes.
    EXPECT_TRUE(grChecklistKeyToggle(grid, 32));
    EXPECT_EQ(check(1), 1);
    ASSERT_TRUE(grid.SetRow(1));
    EXPECT_TRUE(grChecklistKeyToggle(grid, 32));
    EXPECT_EQ(check(1), 0);
    EXPECT_TRUE(grChecklistKeyToggle(grid, 32));
    EXPECT_EQ(check(1), 1);
    // Enter (13) toggles just as space (32) does.
    EXPECT_TRUE(grChecklistKeyToggle(grid, 13));
    EXPECT_EQ(check(1), 0);
    // Other keys, Tab (9) among them, are refused and change nothing.
    EXPECT_FALSE(grChecklistKeyToggle(grid, 'a'));
    EXPECT_FALSE(grChecklistKeyToggle(grid, 9));
    EXPECT_EQ(check(1), 0);
    EXPECT_EQ(check(2), 0);
}

TEST_F(Presets, ClickTogglesOnlyInTheCheckColumn) {
    grSetupChecklist(grid);
    grid.Model().AddRow("0\bOne\bk1\b0", '\b');
    grid.Model().AddRow("1\bTwo\bk2\b1", '\b');
    // Clicks need real cell rectangles, so the grid is shown first.
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    auto clickAt = [&](int32_t index, int col) {
        // CellRect counts row indexes from 0 while check() takes row numbers from 1: index 1 is
        // read back as check(2).
        const QRect r = grid.CellRect(index, col);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
        // The toggle is given no position, so it has to follow the mouse click it answers.
        grChecklistClickToggle(grid);
    };
    clickAt(1, 1);  // row index 1: the second row (no header row)
    EXPECT_EQ(check(2), 0);
    EXPECT_EQ(check(1), 0);
    clickAt(0, 2);  // the "text" column
    EXPECT_EQ(check(1), 0);
    clickAt(0, 1);
    EXPECT_EQ(check(1), 1);
    // Below the last row: nothing.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(5, 290));
    // Two rows of 300 twips end about 40 pixels down at 15 twips per pixel, far above y = 290.
    grChecklistClickToggle(grid);
    EXPECT_EQ(check(1), 1);
    EXPECT_EQ(check(2), 0);
}

}  // namespace
}  // namespace kzmtest
