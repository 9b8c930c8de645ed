// tsSet on an offscreen grid: the key columns, accepted and refused
// columns, cell types by element, widths and stretching, row height and
// transparency, header, grid lines and selection, the per-grid maps, and
// that the caller's sheet is never changed.
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "fake_services.h"
#include "grids/gridview.h"
#include "records_fixture.h"
#include "sheets/presets.h"
#include "sheets/sheetgrid.h"
#include "sheets/tablesheet.h"
#include "sheets_fixture.h"
#include "ui/geometry.h"

namespace kzmtest {
namespace {

std::string crlf(const std::vector<std::string>& items) {
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) s += (i ? "\r\n" : "") + items[i];
    return s;
}

// Form 12 "Orders": 57 text "Name", 58 password text, 59 formula text, 60
// combo of three items, 61 image, 62 link doing 4, 63 link doing 3, 64 flag,
// 65 a system element, 66 combo of 500 items.
struct SheetGrid : SheetsTest {
    void SetUp() override {
        SheetsTest::SetUp();
        std::vector<std::string> many;
        for (int i = 0; i < 500; ++i) many.push_back("i" + std::to_string(i));
        addForm(12, "Orders",
                {makeElement(57, ekText, "Name"), makeElement(58, ekText, "Secret", {{"ttype", "1"}}),
                 makeElement(59, ekText, "Sum", {{"ttype", "2"}}),
                 makeElement(60, ekCombo, "Kind", {{"liststr", crlf({"a", "b", "c"})}, {"combo_sort", "2"}}),
                 makeElement(61, ekImage, "Photo"), makeElement(62, ekLink, "Lookup", {{"doing", "4"}}),
                 makeElement(63, ekLink, "Ref", {{"doing", "3"}}), makeElement(64, ekFlag, "Done"),
                 makeElement(65, ekText, "Sys", {{"is_system", "1"}}),
                 makeElement(66, ekCombo, "Many", {{"liststr", crlf(many)}})});
        addForm(13, "Other", {makeElement(70, ekText, "X")});
        GridDefaultBackColor = 0;
        grid.resize(600, 300);
    }
    void TearDown() override {
        GridDefaultBackColor = 0;
        txtIdMapClear(GridFormIds);
        txtIdMapClear(GridNoRules);
        grSetMeasureFont(FontRec{"Arial", 10, false, false});
        SheetsTest::TearDown();
    }
    // A sheet of form 12 with the given columns and defaults.
    static std::string sheet(std::vector<int32_t> cols, int32_t form = 12) {
        std::string s;
        std::string name = "S";
        tsSetDefaults(s, form, 2001, 1, name);
        ParSet(s, "ts_col_n", std::to_string(cols.size()));
        for (size_t i = 0; i < cols.size(); ++i)
            ParSet(s, "ts_col_id" + std::to_string(i), std::to_string(cols[i]));
        return s;
    }
    std::vector<std::string> keys() const {
        std::vector<std::string> k;
        for (int i = 1; i <= grid.Model().Cols(); ++i) k.push_back(grid.Model().Column(i).key);
        return k;
    }
    const GridColumn& col(const std::string& key) { return grid.Model().ColumnByKey(key); }
    Grid grid;
};

TEST_F(SheetGrid, ColumnsAndKeyColumns) {
    grid.Model().AddColumn("old");
    grid.Model().AddRow("x");
    std::string s = sheet({-3, 57, -2, 65, 99});
    ParSet(s, "ts_col_title57", "Client");
    tsSet(grid, s);
    const GridStore& m = grid.Model();
    EXPECT_EQ(keys(), (std::vector<std::string>{"-1", "-100", "-200", "-3", "57", "-2"}));
    EXPECT_EQ(m.DataRows(), 0);
    EXPECT_TRUE(grid.Redraw());
    EXPECT_EQ(m.Column(1).valueType, gtInt32);
    EXPECT_EQ(m.Column(2).valueType, gtInt16);
    EXPECT_EQ(m.Column(3).valueType, gtText);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(m.Column(i).hidden) << i;
    EXPECT_EQ(col("-3").valueType, gtInt32);
    EXPECT_TRUE(col("-3").listPictures);
    EXPECT_EQ(col("-3").caption, "");
    EXPECT_EQ(col("-3").width, 500);
    EXPECT_EQ(col("57").caption, "Client");
    EXPECT_EQ(col("-2").caption, "Title");
    EXPECT_EQ(col("57").style.font.name, "Arial");
    EXPECT_EQ(col("57").style.spacing, TwipsPerPixelX);
    // The tag holds the repaired copy (99 dropped); the caller's text not.
    EXPECT_EQ(sheetColumns(grid.Tag), (std::vector<int32_t>{-3, 57, -2, 65}));
    EXPECT_EQ(sheetColumns(s), (std::vector<int32_t>{-3, 57, -2, 65, 99}));
    EXPECT_TRUE(grid.MultiSelect());
}

// A sheet that repeats a column or names a missing form is faulty data: the
// log names the fault, the user gets the plain notification, no box.
TEST_F(SheetGrid, RepeatedColumnIsRefused) {
    FakeMessageBox box;  // fails the test on any box
    kzmtest::FakeDbLog log;
    kzmtest::FakeNotifications notes;
    tsSet(grid, sheet({57, 57}));
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(keys(), (std::vector<std::string>{"-1", "-100", "-200", "57"}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "tsSet failed: field 57 already has column 4 of 4");
    EXPECT_EQ(log.lines()[0].category, "error");
    ASSERT_EQ(notes.notes().size(), 1u);
    EXPECT_EQ(notes.notes()[0].linkAction, "log");
}

TEST_F(SheetGrid, UnknownFormKeepsOnlySpecialColumns) {
    FakeMessageBox box;  // fails the test on any box
    kzmtest::FakeDbLog log;
    tsSet(grid, sheet({-3, 57, -2}, 77));
    EXPECT_TRUE(box.messages().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "tsSet failed: the sheet names form 77, which does not exist");
    EXPECT_EQ(keys(), (std::vector<std::string>{"-1", "-100", "-200", "-3", "-2"}));
    // Form -1 (the general sheets) is no error.
    tsSet(grid, sheet({-3, -2, -5}, -1));
    EXPECT_EQ(grid.Model().Cols(), 6);
}

TEST_F(SheetGrid, CellTypesWithEditingAllowed) {
    std::string s = sheet({-3, 57, 58, 59, 60, 61, 62, 63, 64, 66});
    ParSet(s, "ts_edit_allow", "1");
    tsSet(grid, s);
    EXPECT_TRUE(grid.EditAllowed());
    EXPECT_TRUE(col("-3").locked);
    EXPECT_FALSE(col("57").locked);
    EXPECT_FALSE(col("57").editor.refuseTyping);
    EXPECT_FALSE(col("58").locked);
    EXPECT_EQ(col("58").style.font.name, "Password");
    EXPECT_TRUE(col("59").locked);
    EXPECT_TRUE(col("62").locked);
    EXPECT_FALSE(col("63").locked);
    EXPECT_TRUE(col("63").editor.refuseTyping);
    EXPECT_FALSE(col("64").locked);
    // Image of file kind: picture cells, stretched keeping the aspect, typing refused.
    EXPECT_EQ(col("61").valueType, gtPicture);
    EXPECT_EQ(col("61").style.picturePlacement, 9);
    EXPECT_EQ(col("61").style.spacing, 0);
    EXPECT_TRUE(col("61").editor.refuseTyping);
    EXPECT_NE(col("61").style.font.name, "Arial");  // picture columns take no font
    // Combo: a drop-down list of the items, as high as the items and two
    // more lines of "Hello World!" (x 1.1), within 200..3000 twips.
    const GridColumn& combo = col("60");
    EXPECT_FALSE(combo.locked);
    EXPECT_EQ(combo.editor.kind, geDropDown);
    ASSERT_EQ(combo.editor.items.size(), 3U);
    EXPECT_EQ(combo.editor.items[1].value, "b");
    EXPECT_EQ(combo.editor.items[1].shown, "b");
    const int line = uiPxToTwips(QFontMetrics(uiFont(combo.style.font)).height());
    EXPECT_NEAR(combo.editor.listHeight, 5 * line * 1.1, 1.0);
    EXPECT_EQ(col("66").editor.listHeight, 3000);
}

TEST_F(SheetGrid, EditingOffLocksEveryColumn) {
    tsSet(grid, sheet({57, 58, 60, 64}));
    EXPECT_FALSE(grid.EditAllowed());
    for (const char* k : {"57", "58", "60", "64"}) {
        EXPECT_TRUE(col(k).locked) << k;
        EXPECT_EQ(col(k).editor.kind, geText) << k;
    }
    EXPECT_EQ(col("58").style.font.name, "Arial");
}

TEST_F(SheetGrid, WidthsAlignmentAndColours) {
    std::string s = sheet({57, 64, -2});
    ParSet(s, "ts_col_width57", "2000");
    ParSet(s, "ts_col_width-2", "2400");
    ParSet(s, "ts_col_align57", "1");
    ParSet(s, "ts_col_align64", "2");
    ParSet(s, "ts_col_align-2", "7");
    ParSet(s, "ts_col_colb57", "255");
    ParSet(s, "ts_grid_col", std::to_string(100 + 200 * 256 + 20 * 65536));
    tsSet(grid, s);
    EXPECT_TRUE(grid.StretchLastColumn());
    EXPECT_EQ(col("57").width, 2000);
    EXPECT_NE(col("-2").width, 2400);  // the last column fills the grid
    EXPECT_EQ(col("57").style.align, gaRight);
    EXPECT_EQ(col("64").style.align, gaCenter);
    EXPECT_EQ(col("-2").style.align, gaGeneral);  // other values leave it
    EXPECT_EQ(col("57").style.backColor, 255);
    EXPECT_EQ(col("57").style.edgeDark, 70 + 170 * 256 + 0 * 65536);
    EXPECT_EQ(col("57").style.edgeLight, 130 + 230 * 256 + 50 * 65536);
    EXPECT_EQ(grid.GridLines(), 1);

    ParSet(s, "ts_nofitlastcol", "1");
    ParSet(s, "ts_grid3d", "1");
    ParSet(s, "ts_col_align57", "");
    tsSet(grid, s);
    EXPECT_FALSE(grid.StretchLastColumn());
    EXPECT_EQ(col("-2").width, 2400);
    EXPECT_EQ(col("57").style.align, gaLeft);
    EXPECT_EQ(grid.GridLines(), 2);
}

TEST_F(SheetGrid, RowsTransparencyAndBackColour) {
    grid.SetBackColor(0x123456);
    std::string s = sheet({57});
    ParSet(s, "ts_row_height", "2");
    ParSet(s, "ts_back_rows_transp", "50");
    tsSet(grid, s);
    EXPECT_EQ(grid.Model().DefaultRowHeight(), 40 * TwipsPerPixelY);
    EXPECT_TRUE(grid.TransparentRows());
    EXPECT_EQ(grid.Model().Style("Normal").opacity, 128);
    EXPECT_EQ(grid.Model().Style("Heading").opacity, 255);
    EXPECT_EQ(GridDefaultBackColor, 0x123456);

    // The default back colour is taken once; a sheet's own colour applies.
    ParSet(s, "ts_back_col_u", "1");
    ParSet(s, "ts_back_col", "255");
    ParSet(s, "ts_back_rows_transp", "0");
    tsSet(grid, s);
    EXPECT_EQ(grid.BackColor(), 255);
    EXPECT_FALSE(grid.TransparentRows());
    Grid other;
    other.SetBackColor(0x777777);
    tsSet(other, sheet({57}));
    EXPECT_EQ(GridDefaultBackColor, 0x123456);
    EXPECT_EQ(other.BackColor(), 0x123456);
}

TEST_F(SheetGrid, HeaderSelectionAndGridLines) {
    std::string s = sheet({57});
    ParSet(s, "ts_header_font", "True\rFalse\rArial\r14");
    ParSet(s, "ts_sel_gradient", "1");
    tsSet(grid, s);
    const GridStore& m = grid.Model();
    EXPECT_EQ(m.HeaderRows(), 1);
    const GridStyle& h = m.Style("Heading");
    EXPECT_EQ(h.backColor, kTsHeaderBackDefault);
    EXPECT_EQ(h.foreColor, kTsHeaderForeDefault);
    EXPECT_EQ(h.edgeDark, 200 + 200 * 256 + 200 * 65536);
    EXPECT_EQ(h.align, gaHeading);
    EXPECT_TRUE(h.font.bold);
    EXPECT_EQ(grMeasureFont().size, 14);
    const FontRec font{"Arial", 14, true, false};
    EXPECT_EQ(m.HeaderHeight(), uiPxToTwips(QFontMetrics(uiFont(font)).height()) + 3 * TwipsPerPixelY);
    const GridStyle& sel = m.Style("Selection");
    EXPECT_EQ(sel.fill, gfGradient);
    EXPECT_EQ(sel.backColor, kTsSelBackDefault);
    EXPECT_EQ(sel.backColor2, kTsSelBack2Default);
    EXPECT_EQ(sel.foreColor, kTsSelForeDefault);
    const int headerHeight = m.HeaderHeight();

    // Header off: no header row; its colours, font and height stay. Absent
    // keys read 0: no grid lines, black selection.
    std::string bare = sheetOf({{"ts_form_id", "12"}, {"ts_col_n", "1"}, {"ts_col_id0", "57"},
                                {"ts_header_colb", "5"}, {"ts_header_font", "False\rFalse\rArial\r30"}});
    tsSet(grid, bare);
    EXPECT_EQ(m.HeaderRows(), 0);
    EXPECT_EQ(m.Style("Heading").backColor, kTsHeaderBackDefault);
    EXPECT_EQ(m.HeaderHeight(), headerHeight);
    EXPECT_EQ(grMeasureFont().size, 14);
    EXPECT_EQ(grid.GridLines(), 0);
    EXPECT_EQ(m.Style("Selection").backColor, 0);
    EXPECT_EQ(m.Style("Selection").fill, gfSolid);
}

TEST_F(SheetGrid, PerGridFormAndRuleMaps) {
    std::string a = sheet({57, 64});
    ParSet(a, "cr_64_n", "2");
    tsSet(grid, a);
    EXPECT_EQ(txtIdMapGet(GridFormIds, grid.hWnd()), 12);
    EXPECT_EQ(txtIdMapGet(GridNoRules, grid.hWnd()), 0);
    EXPECT_EQ(col("64").style.selection, 0);
    ParSet(a, "ts_sel_hide", "1");
    tsSet(grid, a);
    EXPECT_EQ(col("64").style.selection, gsSelectionNotShown);
    EXPECT_EQ(col("57").style.selection, 0);

    tsSet(grid, sheet({70}, 13));
    EXPECT_EQ(txtIdMapGet(GridFormIds, grid.hWnd()), 13);
    EXPECT_EQ(txtIdMapGet(GridNoRules, grid.hWnd()), 1);
    EXPECT_EQ(keys().back(), "70");
}

}  // namespace
}  // namespace kzmtest
