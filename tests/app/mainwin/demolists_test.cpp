// The record lists of the demo database as a user meets them, offscreen:
// the program starts on a copy of the build's demo database with every
// service registered as the program registers them, and each folder is
// chosen in the tree in turn:
//
//   Clients      3 records of form Clients
//   Translators  3 records of form Translators
//   Orders       no records, subfolders:
//     Open       2 records of form Orders
//     Done       1 record of form Orders
//
// Each folder lists its records in a sheet of their own form, and every
// cell in view holds what the records layer gives for that record and
// column. A double click and Return on a row open its record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <variant>
#include <vector>

#include "core/partext.h"
#include "dialogs/options.h"
#include "dialogs/recwindows.h"
#include "dialogs/targets.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "mainwin/treeevents.h"
#include "persist/dbclose.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/storedfiles.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "demowin_fixture.h"
#include "persist_fixture.h"
#include "records/fieldvalues.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"
#include "startup/globals.h"
#include "startup/install.h"
#include "startup/sequence.h"
#include "ui/geometry.h"
#include "ui/timers.h"
#include "ui/treeview.h"
#include "views/foldertree.h"
#include "views/viewstate.h"

namespace {

// A record window that only notes what it was opened on.
class NotingRecordWindow final : public RecordWindowApi {
public:
    explicit NotingRecordWindow(std::vector<int32_t>& log) : log_(log) {}
    bool InitRecsEdit(const std::vector<int32_t>&, int32_t, int32_t defId) override {
        log_.push_back(defId);
        return true;
    }
    bool InitNewRec(int32_t) override { return false; }
    void SetFormInited(bool) override {}
    void SetIsStatic(bool) override {}
    void SetWidth(int32_t) override {}
    void SetHeight(int32_t) override {}
    void ShowModal() override {}
    HostForm* Host() override { return &mwMainForm(); }

private:
    std::vector<int32_t>& log_;
};

int32_t chooseFolder(const std::string& name, const std::string& parent = {});

// Chooses the folder named name with a press on its label in the tree; a
// subfolder's parent is chosen first and its subfolders' nodes made.
int32_t chooseFolder(const std::string& name, const std::string& parent) {
    MainForm& m = mwMainForm();
    if (!parent.empty()) {
        if (chooseFolder(parent) <= 0) return 0;
        for (int32_t i = 0; i < RootNow.subfolderCount; ++i)
            adTreeEnsureNode(RootNow.subfolderIds[static_cast<size_t>(i)]);
    }
    TreeNode node = kzmtest::demoFolderNode(name);
    if (!node.Key().starts_with("root")) return 0;
    node.EnsureVisible();
    QApplication::processEvents();
    const QRect r = m.MainList.NodeRectPx(node);
    emit m.MainList.MouseDown(1, 0, uiPxToTwips(r.center().x()), uiPxToTwips(r.center().y()));
    for (int i = 0; i < kFolderOpenTicks; ++i) uiTimersAdvance(50);
    QApplication::processEvents();
    return std::stoi(node.Key().substr(4));
}

// A double click as the user makes it: the first click selects the row.
void doubleClick(Grid& grid, QPoint at) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    uiTimersAdvance(10);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// The value the row fill gives a record's cell in a column of type
// valueType for column id colId (an element, or -2 the title).
GridValue expectedCell(const RecordRec& record, int32_t colId, int valueType) {
    if (valueType == gtPicture) return neFieldFileData(adGetData(record, colId));
    return adGetFieldValue(record, colId, 0, valueType == gtDouble ? -1 : 0, {});
}

class DemoRecordLists : public kzmtest::DemoWindowTest {
protected:
    void SetUp() override {
        copyDemo("Bureau.zqd");
        suResetRecordWindows();
        dialogTargets().createRecordWindow = [this]() -> std::unique_ptr<RecordWindowApi> {
            return std::make_unique<NotingRecordWindow>(opened_);
        };
        MainForm& m = start();
        ASSERT_FALSE(NoDatabaseOpen);
        ASSERT_TRUE(m.isVisible());
    }
    void TearDown() override {
        DemoWindowTest::TearDown();
        suResetRecordWindows();
        dialogTargetsReset();
        FormAreaHidden = 0;
    }

    std::vector<int32_t> opened_;
};

TEST_F(DemoRecordLists, EachFolderListsItsRecordsInTheSheetOfTheirFormWithTheirValues) {
    struct Case {
        const char* folder;
        const char* parent;
        int records;
    };
    // "Done" is reached from "Open" with the Down key, as a user walks the
    // tree; the folder opens on the animation's eighth tick.
    const Case cases[] = {{"Clients", "", 3}, {"Translators", "", 3}, {"Orders", "", 0},
                          {"Open", "Orders", 2}, {"Done", "Down", 1}, {"Clients", "", 3}};
    Grid& grid = mwMainForm().MainGrid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        if (std::string(c.parent) == "Down") {
            TreeViewCtl& tree = mwMainForm().MainList;
            tree.setFocus();
            QTest::keyClick(&tree, Qt::Key_Down);
            for (int i = 0; i < kFolderOpenTicks; ++i) uiTimersAdvance(50);
            QApplication::processEvents();
            ASSERT_EQ(RootNow.name, c.folder);
        } else {
            const int32_t id = chooseFolder(c.folder, c.parent);
            ASSERT_GT(id, 0);
            ASSERT_EQ(RootNow.id, id);
        }
        const GridStore& g = std::as_const(grid).Model();
        ASSERT_EQ(g.DataRows(), c.records);
        if (c.records == 0) continue;
        const int32_t sheetForm = ParGetNum(grid.Tag, "ts_form_id");
        int checkedRows = 0;
        for (int32_t index = 0; index < g.RowIndexCount(); ++index) {
            const int32_t recordId = grRowRecordId(grid, index);
            if (recordId <= 0) continue;
            RecordRec record;
            neLoadAdRec(recordId, record, false, false);
            SCOPED_TRACE("record " + std::to_string(recordId));
            EXPECT_EQ(record.formId, sheetForm) << "the sheet is not of the records' form";
            const int32_t number = g.RowNumberAt(index);
            int elementColumns = 0, filled = 0;
            for (int col = 4; col <= g.Cols(); ++col) {
                const GridColumn& column = g.Column(col);
                const int32_t colId = std::stoi(column.key);
                if (colId <= 0 && colId != -2) continue;
                const GridValue expected = expectedCell(record, colId, column.valueType);
                EXPECT_EQ(gridText(g.Cell(number, col)), gridText(expected)) << "column " << column.key;
                if (colId > 0) {
                    ++elementColumns;
                    if (!gridText(g.Cell(number, col)).empty()) ++filled;
                }
            }
            EXPECT_GT(elementColumns, 0);
            EXPECT_GT(filled, 0) << "every element cell of the row is empty";
            ++checkedRows;
        }
        EXPECT_EQ(checkedRows, c.records);
    }
}

TEST_F(DemoRecordLists, ADoubleClickAndReturnOpenTheRowsRecord) {
    MainForm& m = mwMainForm();
    Grid& grid = m.MainGrid;
    ASSERT_GT(chooseFolder("Translators"), 0);
    std::vector<int32_t> rows;  // the rows' record ids in row order
    for (int32_t index = 0; index < grid.Model().RowIndexCount(); ++index)
        if (const int32_t id = grRowRecordId(grid, index); id > 0) rows.push_back(id);
    ASSERT_EQ(rows.size(), 3u);
    const int32_t second = rows[1], third = rows[2];
    const QRect cell = grid.CellRect(grid.Model().RowIndexOfNumber(grRowOfRecord(grid, second)), 5);
    ASSERT_FALSE(cell.isEmpty());

    // With the form area shown the row's record becomes current and the
    // user goes on in its form.
    FormAreaHidden = 0;
    doubleClick(grid, cell.center());
    EXPECT_EQ(RecordNow.id, second);
    EXPECT_TRUE(opened_.empty());
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus != nullptr && m.isAncestorOf(focus) && focus != &grid && !grid.isAncestorOf(focus))
        << "the focus stays in the list";

    // In the "list only" layout the record window opens on the row's record,
    // by a double click and by Return.
    FormAreaHidden = -1;
    doubleClick(grid, cell.center());
    EXPECT_EQ(opened_, (std::vector<int32_t>{second}));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    uiTimersAdvance(10);
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(opened_, (std::vector<int32_t>{second, third}));
}

}  // namespace
