// The grid's record-drag start, a press that keeps the selection, the
// reason of an edit, and the focus staying in the grid when its editor
// closes.
#include <QApplication>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "grids/gridview.h"

namespace {

// Ten rows of 20 pixels under a heading of 20, an editable text column.
struct DragView : ::testing::Test {
    // Heights are given in units of which 300 make the 20 pixels of a row, so the heading covers y
    // 0 to 19 and row index 3 starts at y 60. The window must be on screen before a test asks for
    // cell rectangles or focus, and a failed wait ends the setup and skips the test body.
    void SetUp() override {
        grid.setFrameShape(QFrame::NoFrame);
        GridStore& m = grid.Model();
        m.SetDefaultRowHeight(300);
        m.SetHeaderHeight(300);
        m.AddColumn("-1");
        m.SetValueType(1, gtInt32);
        // With the key column hidden, column 2 is the one the tests click and edit.
        m.Column(1).hidden = true;
        m.AddColumn("7");
        m.Column(2).width = 1500;
        for (int i = 1; i <= 10; ++i) m.AddIdRow(i);
        grid.SetMultiSelect(true);
        grid.SetEditAllowed(true);
        // The row is read while the signal is being emitted, so starts holds what MouseRow reports
        // at that moment.
        QObject::connect(&grid, &Grid::DragStart, [this] { starts.push_back(grid.MouseRow()); });
        QObject::connect(&grid, &Grid::Validate, [this](bool&) { ++validates; });
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&grid);
        layout->addWidget(&other);
        window.resize(300, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The centre of row index i's cell, viewport pixels.
    QPoint rowPoint(int i) { return grid.CellRect(i, 2).center(); }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(grid.viewport(), b, mods, p);
    }
    // A move with the left button held.
    void drag(QPoint p) {
        // A move has no button of its own, so the held left button goes in the buttons argument.
        // sendEvent delivers at once, and starts can be checked right after.
        QMouseEvent move(QEvent::MouseMove, p, grid.viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
    }
    void release(QPoint p) { QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, p); }

    // The layout makes grid and other children of window. Declared after it, they are destroyed
    // first and detach themselves, so window does not delete them as children.
    QWidget window;
    Grid grid;
    QLineEdit other;
    std::vector<int32_t> starts;
    int validates = 0;
};

TEST_F(DragView, TheLeftButtonMovingFromASelectedRowStartsOneDrag) {
    press(rowPoint(3));
    // One pixel each way is a distance of 2, while row 5 is 40 pixels below the press.
    drag(rowPoint(3) + QPoint(1, 1));
    EXPECT_TRUE(starts.empty()) << "not before the drag distance";
    drag(rowPoint(5));
    drag(rowPoint(6));
    EXPECT_EQ(starts, std::vector<int32_t>{3}) << "once, from the pressed row";
    release(rowPoint(6));
    EXPECT_EQ(grid.RowIndex(), 3) << "the drag does not move the current row";
    // A press on a heading and a move without the button start nothing.
    starts.clear();
    // y 5 lies inside the heading.
    press(QPoint(rowPoint(1).x(), 5));
    drag(rowPoint(5));
    release(rowPoint(5));
    QTest::mouseMove(grid.viewport(), rowPoint(8));
    EXPECT_TRUE(starts.empty());
}

TEST_F(DragView, APressCanKeepTheSelectionForADrag) {
    grid.SetRowIndex(2);
    grid.Model().AddSelection(2, 4);
    bool keep = true;
    // The handler runs during the press, and keep is captured by reference, so clearing it later
    // brings back ordinary presses.
    QObject::connect(&grid, &Grid::MouseDown, [&](int, int, int, int) {
        if (keep) grid.KeepSelectionOnPress();
    });
    press(rowPoint(4));
    EXPECT_EQ(grid.RowIndex(), 2) << "the current row stays";
    EXPECT_TRUE(grid.Model().IsSelected(2) && grid.Model().IsSelected(3) && grid.Model().IsSelected(4));
    drag(rowPoint(7));
    // The drag reports the pressed row 4, although the current row is still 2.
    EXPECT_EQ(starts, std::vector<int32_t>{4});
    release(rowPoint(7));
    // An ordinary press selects the row alone.
    keep = false;
    press(rowPoint(5));
    release(rowPoint(5));
    EXPECT_EQ(grid.RowIndex(), 5);
    EXPECT_EQ(grid.Model().Selection(), (std::vector<GridRange>{{5, 5}}));
}

TEST_F(DragView, TheEditTellsWhetherCodeOrTheUserAskedForIt) {
    std::vector<int> triggers;
    QObject::connect(&grid, &Grid::BeforeEdit, [&](int32_t, int, bool& cancel) {
        triggers.push_back(grid.EditTrigger());
        // Cancelling keeps the editor closed, so each of the four attempts starts from the same
        // state.
        cancel = true;
    });
    grid.SetRowIndex(2);
    grid.SetCol(2);
    grid.SetEditMode(true);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClick(&grid, Qt::Key_A);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    // SetEditMode gives the 0; F2, the typed letter and the double click give 1 each.
    EXPECT_EQ(triggers, (std::vector<int>{0, 1, 1, 1}));
}

TEST_F(DragView, ClosingTheEditorKeepsTheFocusInTheGrid) {
    grid.SetRowIndex(2);
    grid.SetCol(2);
    grid.setFocus();
    // The editor must be open here, since the key below is sent to it.
    ASSERT_TRUE(grid.SetEditMode(true));
    QApplication::processEvents();
    QTest::keyClick(grid.Editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(grid.EditMode());
    EXPECT_TRUE(grid.hasFocus());
    // Focus passing between the editor and its grid must not count as leaving; only the move to
    // other raises Validate.
    EXPECT_EQ(validates, 0) << "the grid was not left";
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(validates, 1);
}

}  // namespace
