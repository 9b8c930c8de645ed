// The main window's side of cell edits, record drags and the Add menu: the
// surface members it fills, a record drag over its own MainGrid reordering
// the folder, drags of other data refused, and the Add menu built when a
// database opens; over the folder views' test database.
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <string>
#include <vector>

#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "sheets/gridmouse.h"
#include "sheets/mainsurface.h"
#include "sheets/rowfill.h"
#include "views/resultpanes.h"
#include "views/rootopen.h"
#include "views_fixture.h"

namespace kzmtest {
namespace {

class GridCellsWindowTest : public FolderViewTest {
protected:
    void SetUp() override {
        FolderViewTest::SetUp();
        NoDatabaseOpen = false;
        MainForm& m = mwMainForm();
        views_.host = &m;
        m.resize(900, 600);
        m.show();
    }
    void TearDown() override {
        mwUnloadMainForm();
        NoDatabaseOpen = true;
        DragGridHandle = 0;
        FolderViewTest::TearDown();
    }
    // Sends a drag move and, with drop, a drop of text onto the record's row
    // of the grid (its lower half); whether the move was accepted.
    static bool dragOnto(Grid& grid, const QString& text, int32_t recordId, bool drop) {
        QMimeData mime;
        mime.setText(text);
        const int32_t index = grid.Model().RowIndexOfNumber(grRowOfRecord(grid, recordId));
        const QRect cell = grid.CellRect(index, grid.Model().ColumnNumber("1"));
        const QPointF at(cell.center().x(), cell.top() + cell.height() * 3 / 4);
        // A drag enters before it moves: Qt delivers moves and drops to the
        // widget the drag entered.
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
        const bool accepted = move.isAccepted();
        if (drop) {
            QDropEvent dropEvent(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid.viewport(), &dropEvent);
        }
        return accepted;
    }
    static std::vector<int32_t> rootIds() {
        return std::vector<int32_t>(RootNow.recordIds.begin(), RootNow.recordIds.begin() + RootNow.recordCount);
    }
};

TEST_F(GridCellsWindowTest, TheWindowFillsItsMenusAndInsertionLine) {
    MainForm& m = mwMainForm();
    const MainSurface& s = mainSurface();
    EXPECT_EQ(s.mnuListView1, m.mnuListView1);
    EXPECT_EQ(s.mnuFolderLayout, m.mnuFolderLayout);
    EXPECT_EQ(s.mnuFolderLayout2, &m.mnuFolderLayout2);
    EXPECT_EQ(s.mnuSubRoot, &m.mnuSubRoot);
    EXPECT_EQ(s.mnuAdd, m.mnuAdd);
    EXPECT_EQ(s.mnuAddFolder, &m.mnuAddFolder);
    EXPECT_EQ(s.mnuLine4273, m.mnuLine4273);
    EXPECT_EQ(s.mnuAddRec2, &m.mnuAddRec2);
    ASSERT_NE(s.LinePic, nullptr);
    EXPECT_TRUE(m.MainClient->isAncestorOf(s.LinePic));
    EXPECT_FALSE(s.LinePic->isVisibleTo(&m));
    // A database opened: the Add menu lists its forms.
    mwPrepareWorkMode(false);
    EXPECT_EQ(m.mnuAddRec2.Caption(0), "Person");
    EXPECT_EQ(m.mnuAddRec2.Caption(1), "Item");
}

TEST_F(GridCellsWindowTest, ARecordDragOverTheWindowsGridReordersTheFolder) {
    MainForm& m = mwMainForm();
    becomeUser(2);  // an Admin: change access to the folder
    frSetRoot(kWork, 0, 0);
    ASSERT_EQ(rootIds(), (std::vector<int32_t>{15, 16, 17}));
    int16_t skip = 0;
    frArrangeMain(skip);
    QApplication::processEvents();
    ASSERT_TRUE(m.MainGrid.SetRow(grRowOfRecord(m.MainGrid, 15)));
    DragStartRow = 0;
    // Another drag is refused and changes nothing.
    EXPECT_FALSE(dragOnto(m.MainGrid, QStringLiteral("file:///tmp/a.txt"), 17, true));
    EXPECT_EQ(rootIds(), (std::vector<int32_t>{15, 16, 17}));
    // A record drag below the last row moves the selected record there.
    EXPECT_TRUE(dragOnto(m.MainGrid, QStringLiteral("txr_records"), 17, true));
    EXPECT_EQ(rootIds(), (std::vector<int32_t>{16, 17, 15}));
    EXPECT_FALSE(mainSurface().LinePic->isVisibleTo(&m)) << "the line goes with the drop";
}

}  // namespace
}  // namespace kzmtest
