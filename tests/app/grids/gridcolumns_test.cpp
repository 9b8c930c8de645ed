// Column order and headings: moving columns in the store (cells, cell styles
// and read-only flags go along), and in the view the heading click, the
// heading drag that moves a column (with its cancel), the border drag that
// resizes one, moving by code, and underlined text.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "grids/gridview.h"

namespace {

std::string columnKeys(const GridStore& m) {
    std::string out;
    for (int c = 1; c <= m.Cols(); ++c) out += (out.empty() ? "" : " ") + m.Column(c).key;
    return out;
}

// Columns a..e; row 1 holds the column's key as its text; column "b" has a
// read-only cell and column "d" a cell style of its own in row 1.
void fiveColumns(GridStore& m) {
    for (const char* k : {"a", "b", "c", "d", "e"}) m.AddColumn(k);
    m.AddRow("a;b;c;d;e");
    m.SetCellReadOnly(1, 2, true);
    m.CellStyleRef(1, 4).backColor = 0x00FF00;
}

TEST(GridColumns, MovingAColumnTakesItsCellsStylesAndFlags) {
    struct Case {
        const char* name;
        int number;
        int position;
        const char* expected;
    };
    const Case cases[] = {
        {"forward", 2, 3, "a c d b e"},
        {"backward to the front", 4, 0, "d a b c e"},
        {"to the end", 1, 4, "b c d e a"},
        {"to its own place", 3, 2, "a b c d e"},
    };
    for (const auto& c : cases) {
        GridStore m;
        fiveColumns(m);
        m.MoveColumn(c.number, c.position);
        EXPECT_EQ(columnKeys(m), c.expected) << c.name;
        for (int col = 1; col <= 5; ++col) {
            const std::string& key = m.Column(col).key;
            EXPECT_EQ(m.CellText(1, col), key) << c.name << " column " << col;
            EXPECT_EQ(m.ColumnNumber(key), col) << c.name;
            EXPECT_EQ(m.CellReadOnly(1, col), key == "b") << c.name << " " << key;
            EXPECT_EQ(m.HasCellStyle(1, col), key == "d") << c.name << " " << key;
        }
        EXPECT_EQ(m.CellStyle(1, m.ColumnNumber("d")).backColor, 0x00FF00) << c.name;
    }
    GridStore m;
    fiveColumns(m);
    EXPECT_THROW(m.MoveColumn(0, 1), GridError);
    EXPECT_THROW(m.MoveColumn(6, 1), GridError);
    EXPECT_THROW(m.MoveColumn(2, 5), GridError);
    EXPECT_THROW(m.MoveColumn(2, -1), GridError);
    EXPECT_EQ(columnKeys(m), "a b c d e");
}

TEST(GridColumns, GroupingFollowsItsColumnByKeyAfterAMove) {
    GridStore m;
    m.AddColumn("city");
    m.AddColumn("n");
    m.SetValueType(2, gtInt32);
    for (const char* r : {"Oslo;1", "Bergen;2", "Oslo;3"}) m.AddRow(r);
    auto& level = m.AddGroup("city");
    level.calcs.push_back({gcSum, "n"});
    m.MoveColumn(1, 1);
    ASSERT_EQ(m.Groups().size(), 2u);
    EXPECT_EQ(gridText(m.Groups()[0].value), "Bergen");
    EXPECT_EQ(gridText(m.GroupCalc(1, 1)), "4");  // Oslo: 1 + 3
}

// A preview-like grid: hidden column 1, then four visible columns of 100
// pixels with the keys 11 .. 14; heading 20 pixels.
struct Headings : ::testing::Test {
    void SetUp() override {
        grid.setFrameShape(QFrame::NoFrame);
        GridStore& m = grid.Model();
        m.SetHeaderHeight(300);
        m.SetDefaultRowHeight(300);
        SetUpColumns();
        m.AddRow(";a;b;c;d");
        m.AddRow(";e;f;g;h");
        QObject::connect(&grid, &Grid::MouseUp, [this](int b, int, int, int) { log += "MouseUp(" + std::to_string(b) + ") "; });
        QObject::connect(&grid, &Grid::HeaderClick, [this](int col, int b, int shift, int x, int y) {
            log += "HeaderClick(" + std::to_string(col) + "," + std::to_string(b) + "," + std::to_string(shift) + ") ";
            clickX = x;
            clickY = y;
        });
        QObject::connect(&grid, &Grid::BeforeColumnMove, [this](int col, int position, bool& cancel) {
            log += "BeforeColumnMove(" + std::to_string(col) + "," + std::to_string(position) + ") ";
            cancel = cancelMove;
        });
        QObject::connect(&grid, &Grid::AfterColumnResize, [this](int col) { log += "AfterColumnResize(" + std::to_string(col) + ") "; });
        QObject::connect(&grid, &Grid::RowChanged, [this] { log += "RowChanged "; });
        grid.resize(500, 200);
        grid.show();
        QCoreApplication::processEvents();
    }
    void SetUpColumns() {
        GridStore& m = grid.Model();
        m.AddColumn("-1");
        m.Column(1).hidden = true;
        for (int k = 11; k <= 14; ++k) {
            int n = m.AddColumn(std::to_string(k));
            m.Column(n).width = 1500;
            m.Column(n).caption = "C" + std::to_string(k);
        }
    }
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, pos, grid.viewport()->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &e);
    }
    // A left-button drag from one viewport point to another, in steps.
    void drag(QPoint from, QPoint to) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    Grid grid;
    std::string log;
    bool cancelMove = false;
    int clickX = -1, clickY = -1;
};

TEST_F(Headings, AHeadingClickFiresAfterMouseUpAndMovesNoRow) {
    grid.SetRow(2);
    log.clear();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(150, 10));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(350, 10));
    EXPECT_EQ(log, "MouseUp(1) HeaderClick(3,1,0) MouseUp(2) HeaderClick(5,2,1) ");
    EXPECT_EQ(clickX, 350 * 15);
    EXPECT_EQ(clickY, 10 * 15);
    EXPECT_EQ(grid.Row(), 2);
    // Pressed on one heading and released over another: no click.
    log.clear();
    send(QEvent::MouseButtonPress, QPoint(150, 10), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, QPoint(250, 10), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(log, "MouseUp(2) ");
}

TEST_F(Headings, DraggingAHeadingReportsTheNewPositionAndMovesUnlessCancelled) {
    struct Case {
        const char* name;
        QPoint from, to;
        bool cancel;
        const char* events;
        const char* keys;  // column order afterwards
    };
    // Headings: 11 at 0..99, 12 at 100..199, 13 at 200..299, 14 at 300..399.
    const Case cases[] = {
        {"third column to the front", {250, 10}, {20, 10}, false, "MouseUp(1) BeforeColumnMove(4,1) ", "-1 13 11 12 14"},
        {"cancelled: nothing moves", {250, 10}, {20, 10}, true, "MouseUp(1) BeforeColumnMove(4,1) ", "-1 11 12 13 14"},
        {"first column past the last", {50, 10}, {450, 10}, false, "MouseUp(1) BeforeColumnMove(2,4) ", "-1 12 13 14 11"},
        {"one place right", {50, 10}, {210, 10}, false, "MouseUp(1) BeforeColumnMove(2,2) ", "-1 12 11 13 14"},
        {"dropped on its own place: no move, no click", {150, 10}, {130, 10}, false, "MouseUp(1) ", "-1 11 12 13 14"},
    };
    for (const auto& c : cases) {
        grid.Model().RemoveAllColumns();
        SetUpColumns();
        cancelMove = c.cancel;
        log.clear();
        drag(c.from, c.to);
        EXPECT_EQ(log, c.events) << c.name;
        EXPECT_EQ(columnKeys(grid.Model()), c.keys) << c.name;
    }
}

TEST_F(Headings, DraggingABorderResizesAndReportsIt) {
    log.clear();
    drag(QPoint(199, 10), QPoint(159, 10));  // the right border of column 3
    EXPECT_EQ(log, "MouseUp(1) AfterColumnResize(3) ");
    EXPECT_EQ(grid.Model().Column(3).width, 60 * 15);
    // A press on the border released where it began changes nothing.
    log.clear();
    send(QEvent::MouseButtonPress, QPoint(159, 10), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(159, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, "MouseUp(1) ");
}

TEST_F(Headings, MovingByCodeKeepsTheCurrentCellOnItsColumnAndFiresNothing) {
    grid.SetRow(1);
    grid.SetCol(4);  // key 13
    log.clear();
    grid.MoveColumn(4, 1);
    EXPECT_EQ(log, "");
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Model().Column(grid.Col()).key, "13");
    grid.MoveColumn(2, 4);  // the current column to the end
    EXPECT_EQ(grid.Col(), 5);
    grid.MoveColumn(2, 3);  // another column across: the current stays
    EXPECT_EQ(grid.Model().Column(grid.Col()).key, "13");
    EXPECT_THROW(grid.MoveColumn(2, 5), GridError);
    // An open edit ends, written, before the move.
    grid.SetEditAllowed(true);
    grid.SetCol(2);
    ASSERT_TRUE(grid.SetEditMode(true));
    static_cast<QLineEdit*>(grid.Editor())->setText("typed");
    std::string key = grid.Model().Column(2).key;
    grid.MoveColumn(2, 1);
    EXPECT_FALSE(grid.EditMode());
    EXPECT_EQ(grid.Model().CellText(1, grid.Model().ColumnNumber(key)), "typed");
}

TEST_F(Headings, TheUnderlineFlagUnderlinesTheText) {
    // The darkest row of a cell: underlined text has a long dark line.
    auto darkestRow = [this](int col) {
        QImage shot = grid.Snapshot();
        QRect cell = grid.CellRect(1, col);
        int best = 0;
        for (int y = cell.top(); y < cell.bottom() - 1; ++y) {
            int dark = 0;
            for (int x = cell.left() + 1; x < cell.right() - 1; ++x) dark += qGray(shot.pixel(x, y)) < 128;
            best = std::max(best, dark);
        }
        return best;
    };
    grid.Model().SetCell(1, 2, "Test");
    grid.Model().SetCell(1, 3, "Test");
    grid.Model().CellStyleRef(1, 3).underline = true;
    int plain = darkestRow(2);
    int underlined = darkestRow(3);
    int textWidth = grid.fontMetrics().horizontalAdvance("Test");
    EXPECT_GE(underlined, plain + textWidth / 2) << plain << " " << underlined;
    EXPECT_FALSE(grid.Model().Column(2).style.underline);  // off unless set
}

}  // namespace

namespace {

// Ten columns of 100 pixels in a view about 300 pixels wide.
TEST(GridColumnView, EnsureColumnVisibleScrollsSideways) {
    Grid grid;
    GridStore& m = grid.Model();
    for (int k = 1; k <= 10; ++k) m.Column(m.AddColumn(std::to_string(k))).width = 1500;
    m.AddRow("1;2;3;4;5;6;7;8;9;10");
    grid.resize(320, 200);
    grid.show();
    QCoreApplication::processEvents();
    QScrollBar* bar = grid.horizontalScrollBar();
    const int view = grid.viewport()->width();
    ASSERT_GT(view, 100);
    ASSERT_LT(view, 1000);

    grid.EnsureColumnVisible(8);  // right of the view: its right edge at the view's right
    EXPECT_EQ(bar->value(), 800 - view);
    grid.EnsureColumnVisible(7);  // already in view: nothing moves
    EXPECT_EQ(bar->value(), 800 - view);
    grid.EnsureColumnVisible(2);  // left of the view: its left edge at the view's left
    EXPECT_EQ(bar->value(), 100);
    grid.EnsureColumnVisible(99);  // unknown: nothing moves
    EXPECT_EQ(bar->value(), 100);
}

}  // namespace
