// The grid view offscreen: rows in view after resizing and scrolling, lazy
// filling, the order of the row-change events with Cancel, editing with
// Validate keeping the focus, and the drop-down editor.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "core/codec.h"
#include "fake_services.h"
#include "grids/gridview.h"
#include "ui/geometry.h"

namespace {

// A record grid: hidden id column, a text column; rows 20 pixels, heading 20.
struct View : ::testing::Test {
    void SetUp() override {
        grid.setFrameShape(QFrame::NoFrame);
        GridStore& m = grid.Model();
        m.SetDefaultRowHeight(300);
        m.SetHeaderHeight(300);
        m.AddColumn("-1");
        m.SetValueType(1, gtInt32);
        m.Column(1).hidden = true;
        m.AddColumn("7");
        m.Column(2).width = 1500;
        m.Column(2).caption = "Name";
        connect();
    }
    void connect() {
        QObject::connect(&grid, &Grid::KeyDown, [this](int& code, int) {
            log += "KeyDown(" + std::to_string(code) + ") ";
            if (swallowKeys) code = 0;
        });
        QObject::connect(&grid, &Grid::KeyPress, [this](int& a) { log += "KeyPress(" + std::string(1, char(a)) + ") "; });
        QObject::connect(&grid, &Grid::BeforeRowChange, [this](int32_t o, int32_t n, bool& cancel) {
            log += "Before(" + std::to_string(o) + ">" + std::to_string(n) + " row " + std::to_string(grid.Row()) + ") ";
            cancel = cancelRowChange;
        });
        QObject::connect(&grid, &Grid::RowChanged, [this] { log += "RowChanged(" + std::to_string(grid.RowIndex()) + ") "; });
        QObject::connect(&grid, &Grid::MouseDown, [this](int b, int, int, int) { log += "MouseDown(" + std::to_string(b) + ") "; });
        QObject::connect(&grid, &Grid::MouseUp, [this](int b, int, int, int) { log += "MouseUp(" + std::to_string(b) + ") "; });
        QObject::connect(&grid, &Grid::BeforeEdit, [this](int32_t i, int c, bool& cancel) {
            log += "BeforeEdit(" + std::to_string(i) + "," + std::to_string(c) + ") ";
            cancel = cancelEdit;
        });
        QObject::connect(&grid, &Grid::AfterEdit, [this](int32_t i, int c) {
            log += "AfterEdit(" + std::to_string(i) + "," + std::to_string(c) + ") ";
        });
        QObject::connect(&grid, &Grid::Validate, [this](bool& keep) {
            log += "Validate ";
            keep = keepFocus;
        });
        QObject::connect(&grid, &Grid::LostFocus, [this] { log += "LostFocus "; });
        QObject::connect(&grid, &Grid::CellButtonClick, [this](int32_t i, int c) {
            log += "CellButton(" + std::to_string(i) + "," + std::to_string(c) + ") ";
        });
        QObject::connect(&grid, &Grid::VisibleRowsChanged, [this](int32_t f, int32_t l) { visible.emplace_back(f, l); });
    }
    void addRows(int n) {
        for (int i = 1; i <= n; ++i) grid.Model().AddIdRow(i);
    }
    void show(int w, int h) {
        grid.resize(w, h);
        grid.show();
        QCoreApplication::processEvents();
    }
    Grid grid;
    std::string log;
    bool cancelRowChange = false;
    bool cancelEdit = false;
    bool keepFocus = false;
    bool swallowKeys = false;
    std::vector<std::pair<int32_t, int32_t>> visible;
};

TEST_F(View, VisibleRowsFollowResizeAndScrollAndFillLazily) {
    // The visible-rows event fills the rows in view, as the record lists do.
    std::vector<int32_t> filled;
    QObject::connect(&grid, &Grid::VisibleRowsChanged, [&](int32_t first, int32_t last) {
        for (int32_t i = first; i <= last && i >= 0; ++i) {
            int32_t n = grid.Model().RowNumberAt(i);
            if (grid.Model().CellText(n, 2).empty()) {
                grid.Model().SetCell(n, 2, "name" + std::to_string(n));
                filled.push_back(n);
            }
        }
    });
    addRows(1000);
    show(200, 220);  // heading 20 + ten rows of 20
    EXPECT_EQ(grid.FirstVisibleRow(), 1);
    EXPECT_EQ(grid.LastVisibleRow(), 10);
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back(), std::make_pair(1, 10));
    EXPECT_EQ(filled.size(), 10u);

    grid.verticalScrollBar()->setValue(250);  // half a row into row index 13
    EXPECT_EQ(visible.back(), std::make_pair(13, 23));
    grid.resize(200, 320);
    QCoreApplication::processEvents();
    EXPECT_EQ(visible.back(), std::make_pair(13, 28));
    EXPECT_EQ(grid.Model().CellText(28, 2), "name28");
    EXPECT_EQ(grid.Model().CellText(29, 2), "");
    size_t before = filled.size();
    grid.ScrollToTop();  // rows 1 to 15: only 11 and 12 are new
    EXPECT_EQ(filled.size(), before + 2);
    grid.verticalScrollBar()->setValue(250);  // rows filled once are not filled again
    EXPECT_EQ(filled.size(), before + 2);

    // Hidden rows take no room: the last row in view moves on.
    grid.Model().SetRowHidden(2, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.LastVisibleRow(), 29);
}

TEST_F(View, ScrollsThroughTwoMillionRows) {
    for (int32_t i = 1; i <= 2'000'000; ++i) grid.Model().AddIdRow(i);
    show(200, 220);
    QScrollBar* bar = grid.verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 2'000'000 * 20 - 200);
    bar->setValue(bar->maximum());
    EXPECT_EQ(grid.LastVisibleRow(), 2'000'000);
    EXPECT_EQ(grid.FirstVisibleRow(), 2'000'000 - 9);
    EXPECT_TRUE(grid.MoveFirst());
    EXPECT_EQ(grid.FirstVisibleRow(), 1);
    EXPECT_TRUE(grid.MoveLast());
    EXPECT_EQ(grid.Row(), 2'000'000);
    EXPECT_EQ(grid.LastVisibleRow(), 2'000'000);
}

TEST_F(View, RowChangeEventsComeInOrderAndCancelKeepsTheRow) {
    addRows(50);
    show(200, 220);
    grid.setFocus();
    ASSERT_TRUE(grid.SetRow(1));
    log.clear();
    QTest::keyClick(&grid, Qt::Key_Down);
    // During BeforeRowChange the grid already reports the new row.
    EXPECT_EQ(log, "KeyDown(40) Before(1>2 row 2) RowChanged(2) ");
    EXPECT_EQ(grid.Row(), 2);

    log.clear();
    cancelRowChange = true;
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(log, "KeyDown(40) Before(2>3 row 3) ");
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.RowIndex(), 2);

    // A click on row index 5: mouse down, the row change, mouse up.
    cancelRowChange = false;
    log.clear();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(50, 20 + 4 * 20 + 5));
    EXPECT_EQ(log, "MouseDown(1) Before(2>5 row 5) RowChanged(5) MouseUp(1) ");

    // Paging and End keys stay inside the rows.
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_EQ(grid.RowIndex(), 5 + 9);  // a page less one row
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 50);
    EXPECT_EQ(grid.LastVisibleRow(), 50);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 50);

    // A KeyDown handler that clears the code swallows the key.
    swallowKeys = true;
    log.clear();
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(log, "KeyDown(38) ");
    EXPECT_EQ(grid.Row(), 50);
}

TEST_F(View, ShiftAndCtrlMakeSelectionRangesInOrder) {
    addRows(20);
    grid.SetMultiSelect(true);
    show(200, 220);
    grid.setFocus();
    grid.SetRow(2);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(50, 20 + 7 * 20 + 5));
    const auto& sel = grid.Model().Selection();
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(sel[0], (GridRange{2, 4}));
    EXPECT_EQ(sel[1], (GridRange{8, 8}));
    grid.SetRow(10);  // a plain move selects only the new row
    ASSERT_EQ(grid.Model().Selection().size(), 1u);
}

// Ctrl+End and Ctrl+Home go to the last and the first row and select that
// row alone (Shift with them still extends); a heading click is a heading
// click whatever the MouseDown handler asked of the selection, after any mix
// of clicks, keys and scroll-bar moves.
TEST_F(View, CtrlEndAndHomeMoveAloneAndAHeadingClickAlwaysComesThrough) {
    addRows(200);
    grid.SetMultiSelect(true);
    show(200, 220);
    bool keepOnPress = false;
    QObject::connect(&grid, &Grid::MouseDown, [&](int, int, int, int) {
        if (keepOnPress) grid.KeepSelectionOnPress();
    });
    std::vector<int> headings;
    QObject::connect(&grid, &Grid::HeaderClick, [&](int col, int, int, int, int) { headings.push_back(col); });
    const QPoint heading(50, 10);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(50, 20 + 2 * 20 + 5));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 200);
    ASSERT_EQ(grid.Model().Selection().size(), 1u);
    EXPECT_EQ(grid.Model().Selection()[0], (GridRange{200, 200}));
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 1);
    ASSERT_EQ(grid.Model().Selection().size(), 1u);
    EXPECT_EQ(grid.Model().Selection()[0], (GridRange{1, 1}));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(grid.Model().Selection().size(), 1u);
    EXPECT_EQ(grid.Model().Selection()[0], (GridRange{1, 200}));

    // Several rows selected, the handler keeps them on a press (as the
    // record list does for a drag), the bar dragged to the middle: the
    // heading's click still arrives, each time.
    keepOnPress = true;
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum() / 2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, heading);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(headings, (std::vector<int>{2, 2}));
    // A press on a row still keeps the selection.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, QPoint(50, 20 + 3 * 20 + 5));
    EXPECT_EQ(grid.Model().Selection()[0], (GridRange{1, 200}));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, QPoint(50, 20 + 3 * 20 + 5));
}

TEST_F(View, ValidateCanKeepTheFocusAfterAnEdit) {
    QWidget window;
    grid.setParent(&window);
    TextBox other(&window);
    other.move(0, 250);
    addRows(5);
    grid.SetEditAllowed(true);
    window.resize(300, 300);
    grid.resize(200, 220);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid.setFocus();
    grid.SetRow(3);
    grid.SetCol(2);
    log.clear();
    QTest::keyClick(&grid, Qt::Key_A);  // typing opens the editor with the key
    ASSERT_TRUE(grid.EditMode());
    QTest::keyClicks(grid.Editor(), "bc");
    EXPECT_EQ(QApplication::focusWidget(), grid.Editor());

    keepFocus = true;
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(log, "KeyDown(65) KeyPress(a) BeforeEdit(3,2) AfterEdit(3,2) Validate ");
    EXPECT_EQ(grid.Model().CellText(3, 2), "abc");
    EXPECT_FALSE(grid.EditMode());
    EXPECT_EQ(QApplication::focusWidget(), &grid);

    // Escape leaves the cell as it was; without keep-focus the grid lets go.
    log.clear();
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditMode());
    QTest::keyClicks(grid.Editor(), "zz");
    QTest::keyClick(grid.Editor(), Qt::Key_Escape);
    EXPECT_EQ(grid.Model().CellText(3, 2), "abc");
    keepFocus = false;
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(log, "KeyDown(113) BeforeEdit(3,2) Validate LostFocus ");
    EXPECT_EQ(QApplication::focusWidget(), &other);
    grid.setParent(nullptr);
}

// A letter beyond ASCII typed on a cell opens the editor with that very
// letter, in a database of Unicode text and in one of a code page that
// lacks it (which refuses it only when the cell is stored).
TEST_F(View, TypingALetterBeyondAsciiOpensTheEditorWithIt) {
    addRows(3);
    grid.SetEditAllowed(true);
    show(200, 220);
    const QString letters[] = {QString::fromUtf8("\u0141"), QString::fromUtf8("\u00E9"), QString::fromUtf8("\u6771"),
                               QString::fromUtf8("\U0001F600")};
    for (const bool unicode : {false, true}) {
        codecSetUnicode(unicode);
        for (const QString& letter : letters) {
            SCOPED_TRACE(letter.toStdString() + (unicode ? " in UTF-8" : " in code page 1252"));
            grid.setFocus();
            grid.SetRow(2);
            grid.SetCol(2);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
            QApplication::sendEvent(&grid, &press);
            ASSERT_TRUE(grid.EditMode());
            auto* box = qobject_cast<QLineEdit*>(grid.Editor());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), letter);
            QTest::keyClick(grid.Editor(), Qt::Key_Escape);
        }
    }
    codecSetUnicode(false);
}

// A cell's text with a letter the database's code page lacks is refused
// with the letter named; the editor stays on its cell with the text as
// typed, and the grid does not move on until it is corrected or dropped.
TEST_F(View, ARefusedCellKeepsItsEditorAndTheTypedText) {
    ASSERT_FALSE(codecIsUnicode());
    addRows(5);
    grid.SetEditAllowed(true);
    show(200, 220);
    grid.setFocus();
    grid.SetRow(2);
    grid.SetCol(2);
    const std::string before = grid.Model().CellText(2, 2);
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditMode());
    auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_NE(editor, nullptr);
    const QString typed = QString::fromUtf8("\u0141\u00F3dka");
    editor->setText(typed);
    const struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"Return", [&] { QTest::keyClick(grid.Editor(), Qt::Key_Return); }},
        {"Down", [&] { QTest::keyClick(grid.Editor(), Qt::Key_Down); }},
        {"another row", [&] { EXPECT_FALSE(grid.SetRow(4)); }},
        {"another column", [&] { grid.SetCol(1); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const size_t told = box.messages().size();
        way.leave();
        EXPECT_TRUE(grid.EditMode()) << "the editor closed";
        ASSERT_NE(grid.Editor(), nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit*>(grid.Editor())->text(), typed) << "the typed text was lost";
        EXPECT_EQ(grid.Row(), 2) << "the grid moved on";
        EXPECT_EQ(grid.Col(), 2) << "the grid moved on";
        EXPECT_EQ(grid.Model().CellText(2, 2), before) << "the refused text was written";
        ASSERT_EQ(box.messages().size(), told + 1);
        EXPECT_NE(box.messages().back().text.find("\xC5\x81"), std::string::npos) << box.messages().back().text;
    }
    // Corrected, it is taken.
    qobject_cast<QLineEdit*>(grid.Editor())->setText(QStringLiteral("Lodka"));
    QTest::keyClick(grid.Editor(), Qt::Key_Return);
    EXPECT_FALSE(grid.EditMode());
    EXPECT_EQ(grid.Model().CellText(2, 2), "Lodka");
}

TEST_F(View, EditingIsRefusedWhereTheColumnOrTheHandlerSaysSo) {
    addRows(3);
    show(200, 220);
    grid.SetRow(1);
    grid.SetCol(2);
    log.clear();
    EXPECT_FALSE(grid.SetEditMode(true));  // editing not allowed
    grid.SetEditAllowed(true);
    cancelEdit = true;
    EXPECT_FALSE(grid.SetEditMode(true));
    cancelEdit = false;
    grid.Model().Column(2).locked = true;
    EXPECT_FALSE(grid.SetEditMode(true));
    grid.Model().Column(2).locked = false;
    grid.Model().SetCellReadOnly(1, 2, true);
    EXPECT_FALSE(grid.SetEditMode(true));
    EXPECT_EQ(log, "BeforeEdit(1,2) ");
    grid.SetRow(2);
    EXPECT_TRUE(grid.SetEditMode(true));
    EXPECT_FALSE(grid.SetEditMode(false));
    EXPECT_EQ(log, "BeforeEdit(1,2) Before(1>2 row 2) RowChanged(2) BeforeEdit(2,2) AfterEdit(2,2) ");
}

TEST_F(View, DropDownEditorStoresTheChosenItemsValue) {
    addRows(3);
    GridEditor& editor = grid.Model().Column(2).editor;
    editor.kind = geDropDown;
    editor.refuseTyping = true;
    editor.items = {{"1", "One"}, {"2", "Two"}, {"3", "Three"}};
    grid.Model().SetCell(2, 2, std::string("1"));
    grid.SetEditAllowed(true);
    show(200, 220);
    grid.setFocus();
    grid.SetRow(2);
    grid.SetCol(2);
    log.clear();
    // Typing in a refuse-typing column opens nothing; the key goes on as KeyPress.
    QTest::keyClick(&grid, Qt::Key_X);
    EXPECT_FALSE(grid.EditMode());
    EXPECT_EQ(log, "KeyDown(88) KeyPress(x) ");

    ASSERT_TRUE(grid.SetEditMode(true));
    auto* combo = qobject_cast<QComboBox*>(grid.Editor());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "Three");
    EXPECT_EQ(combo->currentIndex(), 0);  // the cell's value
    combo->setCurrentIndex(2);
    emit combo->activated(2);  // the user's choice ends the edit
    EXPECT_FALSE(grid.EditMode());
    EXPECT_EQ(grid.Model().Cell(2, 2), GridValue(std::string("3")));
    EXPECT_EQ(log, "KeyDown(88) KeyPress(x) BeforeEdit(2,2) AfterEdit(2,2) ");
}

TEST_F(View, ACellButtonOfARefuseTypingColumnFiresItsEvent) {
    addRows(3);
    grid.Model().Column(2).editor.refuseTyping = true;
    grid.SetEditAllowed(true);
    show(200, 220);
    grid.SetRow(1);
    grid.SetCol(2);
    QRect cell = grid.CellRect(1, 2);
    GridHit hit = grid.HitTestPx(QPoint(cell.right() - 4, cell.center().y()));
    EXPECT_EQ(hit.area, garCellButton);
    EXPECT_EQ(grid.HitTestPx(QPoint(cell.left() + 4, cell.center().y())).area, garCell);
    EXPECT_EQ(grid.HitTestPx(QPoint(10, 5)).area, garHeading);
    EXPECT_EQ(grid.HitTestPx(QPoint(10, 150)).area, garNone);  // below the rows
    log.clear();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    EXPECT_EQ(log, "MouseDown(1) CellButton(1,2) MouseUp(1) ");
}

TEST_F(View, GroupRowsPaintTheirCaptionAndToggle) {
    addRows(4);
    for (int n = 1; n <= 4; ++n) grid.Model().SetCell(n, 2, std::string(n % 2 ? "odd" : "even"));
    GridGroupLevel& level = grid.Model().AddGroup("7");
    level.headerCaption = "GroupColCaption & ': ' & GroupingValue & ' (' & GroupCount & ')'";
    show(200, 220);
    EXPECT_EQ(grid.Model().GroupRowText(1), "Name: even (2)");
    EXPECT_EQ(grid.LastVisibleRow(), 6);
    // A click on the box of a group header collapses the group.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(6, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.LastVisibleRow(), 4);
    // The keyboard expands it again on its header.
    grid.setFocus();
    grid.SetRowIndex(1);
    QTest::keyClick(&grid, Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.LastVisibleRow(), 6);
    GridHit onBox = grid.HitTest(6 * TwipsPerPixel, 30 * TwipsPerPixel);
    EXPECT_EQ(onBox.area, garGroupToggle);
    EXPECT_EQ(onBox.rowIndex, 1);
    EXPECT_EQ(grid.HitTest(100 * TwipsPerPixel, 30 * TwipsPerPixel).area, garGroupRow);
    // The selection style colours the current row's cells.
    grid.Model().Style("Selection").backColor = uiRGB(255, 0, 0);
    grid.SetRowIndex(3);
    QImage shot = grid.Snapshot();
    EXPECT_EQ(shot.pixelColor(50, 20 + 2 * 20 + 10), QColor(255, 0, 0));
    EXPECT_NE(shot.pixelColor(50, 20 + 3 * 20 + 10), QColor(255, 0, 0));
    // Headings follow "Heading" unless the column has its own heading style.
    grid.Model().Style("Heading").backColor = uiRGB(0, 255, 0);
    EXPECT_EQ(grid.Snapshot().pixelColor(10, 8), QColor(0, 255, 0));
    grid.Model().HeadingStyleRef(2).backColor = uiRGB(0, 0, 255);
    grid.Model().Style("Heading").backColor = uiRGB(0, 255, 0);
    EXPECT_EQ(grid.Snapshot().pixelColor(10, 8), QColor(0, 0, 255));
}

TEST_F(View, TheSortMarkFollowsItsColumn) {
    addRows(2);
    GridStore& m = grid.Model();
    m.AddColumn("9");
    m.Column(3).width = 1500;
    m.Column(3).caption = "Country";
    show(300, 120);
    const int32_t first = m.HeaderRows();

    // The sort mark: the heading of the marked column changes, up and down
    // differ, the other heading stays; moving the column takes the mark along.
    const auto heading = [&](int col) {
        const QRect r = grid.CellRect(first, col);
        return grid.Snapshot().copy(QRect(r.left(), 0, r.width(), uiTwipsToPx(m.HeaderHeight())));
    };
    const QImage plainName = heading(2), plainCountry = heading(3);
    grid.SetSortMark("9", false);
    const QImage up = heading(3);
    EXPECT_NE(up, plainCountry);
    EXPECT_EQ(heading(2), plainName);
    grid.SetSortMark("9", true);
    EXPECT_NE(heading(3), up);
    EXPECT_NE(heading(3), plainCountry);
    grid.MoveColumn(3, 1);  // Country before Name
    EXPECT_EQ(m.Column(2).key, "9");
    EXPECT_NE(heading(2), heading(3));
    grid.SetSortMark("", false);
    EXPECT_EQ(heading(3), plainName);
}

// A value of megabytes shows in its cell exactly as its start does: cut
// to the cell and ended in the ellipsis (the cell measures only what it can
// show), in a one-line and in a multi-line grid.
TEST_F(View, AHugeValuePaintsAsItsStartDoes) {
    addRows(2);
    std::string huge = "Huge value\r\n";
    huge.append(size_t{10} << 20, 'x');
    grid.Model().SetCell(1, 2, huge);
    grid.Model().SetCell(2, 2, huge.substr(0, 2000));
    show(200, 220);
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multi-line" : "one line");
        grid.SetMultiLineText(multi);
        const QImage shot = grid.Snapshot();
        const QRect first = grid.CellRect(1, 2);
        const QRect second = grid.CellRect(2, 2);
        ASSERT_EQ(first.size(), second.size());
        EXPECT_EQ(shot.copy(first), shot.copy(second));
        // Something was drawn: the cell is not its background alone.
        const QImage cell = shot.copy(first);
        int dark = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x) dark += cell.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        EXPECT_GT(dark, 20);
    }
}

TEST_F(View, CheckBoxCellsDrawTheirValueAndOpenNoEditor) {
    addRows(2);
    grid.Model().SetValueType(2, gtInt16);
    grid.Model().Column(2).editor.kind = geCheckBox;
    grid.Model().SetCell(1, 2, 1);
    grid.Model().SetCell(2, 2, 0);
    grid.SetEditAllowed(true);
    show(200, 220);
    grid.SetRow(1);
    grid.SetCol(2);
    EXPECT_FALSE(grid.SetEditMode(true));
    QImage shot = grid.Snapshot();
    // Dark tick pixels inside the first row's box, none in the second's.
    auto darkIn = [&](QRect r) {
        int n = 0;
        for (int y = r.center().y() - 3; y <= r.center().y() + 3; ++y)
            for (int x = r.center().x() - 3; x <= r.center().x() + 3; ++x)
                if (shot.pixelColor(x, y).lightness() < 100) ++n;
        return n;
    };
    EXPECT_GT(darkIn(grid.CellRect(1, 2)), 5);
    EXPECT_EQ(darkIn(grid.CellRect(2, 2)), 0);
}

}  // namespace

// Moving by rows from outside the grid (the record bar's arrows): the same
// row-change events as the arrow keys, hidden rows skipped and counted out of
// the position, nothing beyond either end, a cancel keeping the row.
TEST_F(View, MoveByStepsOverShownRowsAndFiresTheRowChange) {
    addRows(5);
    show(200, 220);
    grid.Model().SetRowHidden(3, true);
    struct Step {
        const char* name;
        int delta;
        bool cancel;
        bool moved;
        int32_t row;        // the current row afterwards
        int32_t position;   // its place among the shown rows
    };
    const Step steps[] = {
        {"first row", 0, false, false, 1, 1},
        {"next", 1, false, true, 2, 2},
        {"next skips the hidden row", 1, false, true, 4, 3},
        {"two back", -2, false, true, 1, 1},
        {"before the first", -1, false, false, 1, 1},
        {"to the last", 3, false, true, 5, 4},
        {"past the last", 1, false, false, 5, 4},
        {"a cancelled move", -1, true, false, 5, 4},
    };
    ASSERT_TRUE(grid.SetRow(1));
    for (const Step& s : steps) {
        cancelRowChange = s.cancel;
        log.clear();
        EXPECT_EQ(grid.MoveBy(s.delta), s.moved) << s.name;
        EXPECT_EQ(grid.Row(), s.row) << s.name;
        EXPECT_EQ(grid.CurrentPosition(), s.position) << s.name;
        if (s.moved) EXPECT_NE(log.find("Before("), std::string::npos) << s.name;
    }
    cancelRowChange = false;
}
