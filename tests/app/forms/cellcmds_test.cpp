// Element commands in grid cells: the popup position below the cell, the
// image and link-field commands, the cell menu of a multi-relational
// element (its items by the related records, the edit right and
// inputrec_blocknew; view, add, new and remove), and the rich-text editor,
// reached through the grids' element-command hook.
#include <QAction>

#include <memory>
#include <string>
#include <vector>

#include "core/partext.h"
#include "elmenus_fixture.h"
#include "forms/cellcmds.h"
#include "forms/elmenuhooks.h"
#include "forms/elmenus.h"
#include "forms/formhooks.h"
#include "forms/linkfield.h"
#include "grids/gridview.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "sheets/gridhooks.h"
#include "sheets/grouprows.h"
#include "sheets/sheetgrid.h"
#include "ui/geometry.h"

namespace kzmtest {
namespace {

class CellCommandsTest : public ElMenusTest {
protected:
    void SetUp() override {
        ElMenusTest::SetUp();
        showOn(HostKind::Main);
        host->show();
        // A record grid of people on the host, its current cell in row 2.
        grid = std::make_unique<Grid>(host.get());
        std::string sheet;
        ParSet(sheet, "ts_form_id", "1");
        ParSet(sheet, "ts_col_n", "1");
        ParSet(sheet, "ts_col_id0", "1");
        ParSet(sheet, "ts_col_width1", "1500");
        tsSet(*grid, sheet);
        grid->SetLeft(600);
        grid->SetTop(900);
        grid->resize(300, 200);
        grid->show();
        grFillRecords(*grid, {kAnn, kBob}, true);
        grid->SetRowIndex(grid->Model().HeaderRows() + 1);
        grid->SetCol(4);
        formHooks().recordTitleById = [](int32_t id) { return "title" + std::to_string(id); };
    }
    void TearDown() override {
        grid.reset();
        ElMenusTest::TearDown();
    }
    // Runs the element command of element id for record id with key.
    void command(int32_t elementId, int16_t key, int32_t recordId = kAnn) {
        gridEventHooks().elementCommand(host.get(), *grid, key, recordId, 1, elementId);
    }
    std::vector<int32_t> linked(int32_t recordId) {
        RecordRec r = load(recordId);
        int32_t count = 0;
        std::vector<int32_t> ids;
        neGetRelatedIds(r, 2, count, ids, 1, false);
        ids.resize(static_cast<size_t>(count));
        return ids;
    }
    static ElementMenus& menus() { return elementMenus(); }
    std::unique_ptr<Grid> grid;
};

TEST_F(CellCommandsTest, PositionJustBelowTheCellForAKey) {
    const QRect cell = grid->CellRect(grid->RowIndex(), 4);
    ASSERT_FALSE(cell.isEmpty());
    const std::string below = std::to_string(600 + uiPxToTwips(cell.left())) + " " +
                              std::to_string(900 + uiPxToTwips(cell.top()) + uiPxToTwips(cell.height()));
    EXPECT_EQ(elCellPopupPosition(*grid, 65), below);
    EXPECT_EQ(elCellPopupPosition(*grid, -1), below);
    EXPECT_EQ(elCellPopupPosition(*grid, 0), "");
}

TEST_F(CellCommandsTest, ImageCellOpensTheImageCommands) {
    const std::string below = elCellPopupPosition(*grid, 65);
    command(kImage, 65);
    command(kImage, 0, kBob);
    EXPECT_EQ(calls, (std::vector<std::string>{"image 0 10 " + below, "image 0 11 "}));
    // A right-button script of the element takes precedence.
    setOption(kImage, "onevent_use2", "1");
    setOption(kImage, "onevent2", "\x08" "ACTimg");
    command(kImage, 65);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(scripts.runs.size(), 1u);
}

TEST_F(CellCommandsTest, LinkCellShowsTheLinkPopupAndSavesTheRecord) {
    choose = [](QMenu&) { elementMenus().mnuButt.Item(kLinkDelete).trigger(); };
    command(kFriend, 65);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].menu, "mnuElPopup");
    EXPECT_EQ(popups[0].position, elCellPopupPosition(*grid, 65));
    forgetCaches();
    EXPECT_EQ(adGetData(load(kAnn), kFriend), "");
}

TEST_F(CellCommandsTest, RelationCellMenuItems) {
    // Bob has no related records: View disabled, the rest offered.
    command(kItems, 65, kBob);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].menu, "mnuGridMMR");
    EXPECT_FALSE(menus().mnuGridMMRView.menuAction()->isEnabled());
    for (int i = 0; i <= 2; ++i) {
        EXPECT_TRUE(menus().mnuGridMMR2.Item(i).isEnabled()) << i;
        EXPECT_TRUE(menus().mnuGridMMR2.Item(i).isVisible()) << i;
    }
    // New is hidden by inputrec_blocknew.
    setOption(kItems, "inputrec_blocknew", "1");
    command(kItems, 65, kBob);
    EXPECT_FALSE(menus().mnuGridMMR2.Item(1).isVisible());
    // Ann's two items are listed by title; a user who may not edit gets
    // the items disabled.
    becomeUser(0);
    command(kItems, 65, kAnn);
    EXPECT_TRUE(menus().mnuGridMMRView.menuAction()->isEnabled());
    EXPECT_EQ(menus().mnuGridMMRView2.Caption(0), "title13");
    EXPECT_EQ(menus().mnuGridMMRView2.Caption(1), "title14");
    EXPECT_FALSE(menus().mnuGridMMR2.Item(0).isEnabled());
    // Fewer related records hide the surplus items.
    becomeUser(2);
    RecordRec ann = load(kAnn);
    neRelLinkRecords(false, ann, 1, {14}, kItems);
    command(kItems, 65, kAnn);
    EXPECT_TRUE(menus().mnuGridMMRView2.Item(0).isVisible());
    EXPECT_FALSE(menus().mnuGridMMRView2.Item(1).isVisible());
}

TEST_F(CellCommandsTest, RelationCellCommands) {
    // View: the record window on the related records at the chosen one.
    choose = [](QMenu&) { elementMenus().mnuGridMMRView2.Item(1).trigger(); };
    command(kItems, 65);
    EXPECT_EQ(calls, std::vector<std::string>{"editRecords 13 14 @14"});
    // Remove: the ticked records are unlinked.
    calls.clear();
    pickAnswer = "14";
    choose = [](QMenu&) { elementMenus().mnuGridMMR2.Item(2).trigger(); };
    command(kItems, 65);
    EXPECT_EQ(calls, std::vector<std::string>{"pickRecords 4555/0 13 14"});
    forgetCaches();
    EXPECT_EQ(linked(kAnn), std::vector<int32_t>{13});
    // Add: the record-input chooser.
    calls.clear();
    choose = [](QMenu&) { elementMenus().mnuGridMMR2.Item(0).trigger(); };
    command(kItems, 65);
    EXPECT_EQ(calls, std::vector<std::string>{"inputRecords 2 0"});
    // New: a new related record (refused here: no folder for it).
    choose = [](QMenu&) { elementMenus().mnuGridMMR2.Item(1).trigger(); };
    command(kItems, 65);
    EXPECT_EQ(messages(), std::vector<std::string>{"1456/0"});
    // Dismissed: nothing.
    calls.clear();
    choose = nullptr;
    command(kItems, 65);
    EXPECT_TRUE(calls.empty());
    // A view script of the element replaces the record window.
    setOption(kItems, "onevent_use3", "1");
    setOption(kItems, "onevent3", "\x08" "ACTview");
    choose = [](QMenu&) { elementMenus().mnuGridMMRView2.Item(0).trigger(); };
    command(kItems, 65);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(scripts.runs.size(), 1u);
}

TEST_F(CellCommandsTest, RichTextEditorStoresOnlyAnEditedText) {
    RecordRec ann = load(kAnn);
    adSetData(ann, kRich, "old", -1, 0);
    neSaveRecord(ann, false, false);
    forgetCaches();
    struct Case {
        const char* what;
        bool cancel;
        const char* edited;
        const char* stored;
    } cases[] = {
        {"cancelled", true, "changed", "old"},
        {"unchanged", false, "old", "old"},
        {"edited", false, "new text", "new text"},
    };
    for (const Case& c : cases) {
        std::string seenCaption;
        elementMenuHooks().editRichText = [&](const std::string& value, const std::string& caption, bool& cancelled) {
            seenCaption = caption;
            EXPECT_EQ(value, adGetData(load(kAnn), kRich)) << c.what;
            cancelled = c.cancel;
            return std::string(c.edited);
        };
        command(kRich, 0);
        forgetCaches();
        EXPECT_EQ(adGetData(load(kAnn), kRich), c.stored) << c.what;
        EXPECT_EQ(seenCaption, "Notes") << c.what;
    }
}

}  // namespace
}  // namespace kzmtest
