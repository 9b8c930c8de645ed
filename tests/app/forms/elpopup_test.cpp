// The element popup and the element events that lead into it: preparing
// without showing, a record of an unknown form, the column kind, adding a
// value to a combo's list with Enter, the image element's double-click and
// Enter, and the multi-relational grid's double-click (cell, header, by
// onevent_use3), Enter and the Insert and Delete keys.
#include <QAction>

#include <string>
#include <vector>

#include "core/partext.h"
#include "elmenus_fixture.h"
#include "forms/elmenuhooks.h"
#include "forms/elmenus.h"
#include "forms/elpopup.h"
#include "forms/elsetup.h"
#include "forms/linkfield.h"
#include "forms/mrgrid.h"
#include "grids/gridview.h"
#include "persist/recvalues.h"
#include "sheets/gridlists.h"
#include "ui/geometry.h"

namespace kzmtest {
namespace {

class ElPopupTest : public ElMenusTest {
protected:
    void SetUp() override {
        ElMenusTest::SetUp();
        // The grid's sheet shows the items' titles.
        setOption(kItems, "ts_col_n", "1");
        setOption(kItems, "ts_col_id0", "1");
        setOption(kItems, "ts_col_width1", "1500");
        FormsTable[1].elements[static_cast<size_t>(indexOf(kItems))].height = 2000;
        showOn(HostKind::Record);
        host->show();
    }
    Grid& grid() { return host->SomeMR2[kItemsCtl]; }
    void fill() { elMRFillGrid(*host, rec, 1, kItemsCtl, indexOf(kItems)); }
    // Releases the mouse at a point of the grid (pixels) and double-clicks.
    void doubleClickAt(QPoint px) {
        elMRGridMouse(*host, rec, kItemsCtl, 1, 0, uiPxToTwips(px.x()), uiPxToTwips(px.y()));
        elMRGridDblClick(*host, rec, kItemsCtl);
    }
    QPoint cellPoint(int32_t dataRow) {
        const int32_t index = grid().Model().HeaderRows() + dataRow;
        return grid().CellRect(index, 4).center();
    }
    static QAction& combo(int i) { return elementMenus().mnuCombo.Item(i); }
};

TEST_F(ElPopupTest, PrepareOnlySetsTheStatesAndShowsNothing) {
    elPopupMenu(indexOf(kFriend), *host, rec, "butt", true, "");
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(elementMenus().mnuButt.Item(kLinkUse).isVisible());
    for (int i = 0; i <= 11; ++i) EXPECT_FALSE(combo(i).isVisible()) << i;
    EXPECT_FALSE(elementMenus().mnuComboN.Item(0).isVisible());
    EXPECT_EQ(combo(4).text().toStdString(), "6442/0");
    EXPECT_EQ(combo(5).text().toStdString(), "6442/1");
    EXPECT_TRUE(calls.empty());
}

TEST_F(ElPopupTest, RecordOfAFormMissingFromTheTableShowsNothing) {
    elPopupMenu(indexOf(kFriend), *host, rec, "butt", true, "");
    RecordRec stranger = rec;
    stranger.formId = 77;
    elPopupMenu(kItemsCtl, *host, stranger, "mr", false, "");
    EXPECT_TRUE(popups.empty());
    // The states of the last preparation stand.
    EXPECT_TRUE(elementMenus().mnuButt.Item(kLinkUse).isVisible());
    EXPECT_FALSE(combo(2).isVisible());
}

TEST_F(ElPopupTest, ColumnKindShowsTheColumnItemsAndRunsTheirCommands) {
    // A special column (key not above 0): sorting only.
    elPopupMenu(-1, *host, rec, "sort", true, "");
    EXPECT_TRUE(combo(4).isVisible() && combo(5).isVisible());
    for (int i : {6, 7, 8, 9, 11}) EXPECT_FALSE(combo(i).isVisible()) << i;
    // An element's column: the filter and totals items too, the quick
    // filter's own items as the column menu says.
    int32_t asked = 0;
    elementMenuHooks().columnMenuStates = [&](ElementMenus& m, int32_t key) {
        asked = key;
        m.mnuCombo.Item(8).setVisible(true);
        m.mnuCombo.Item(9).setVisible(false);
    };
    choose = [](QMenu&) { elementMenus().mnuCombo.Item(11).trigger(); };
    elPopupMenu(5, *host, rec, "sort", false, "");
    EXPECT_EQ(asked, 5);
    for (int i : {4, 5, 6, 7, 8, 11}) EXPECT_TRUE(combo(i).isVisible()) << i;
    EXPECT_FALSE(combo(9).isVisible());
    EXPECT_EQ(calls, std::vector<std::string>{"column 11 5"});
    // The separator and a dismissed menu run nothing.
    choose = [](QMenu&) { elementMenus().mnuCombo.Item(6).trigger(); };
    elPopupMenu(5, *host, rec, "sort", false, "");
    choose = nullptr;
    elPopupMenu(5, *host, rec, "sort", false, "");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(popups.size(), 3u);
    EXPECT_TRUE(elementMenus().mnuElPopupTag.empty());
}

TEST_F(ElPopupTest, EnterInAComboAddsAValueToItsList) {
    const int16_t at = indexOf(kCombo);
    const auto liststr = [&] { return ParGet(FormsTable[1].elements[static_cast<size_t>(at)].props, "liststr"); };
    frFillCombo(*host, 1, at, rec);
    ComboBox& box = host->SomeCombo[kEditComboCtl];
    const int items = box.ListCount();

    struct Case {
        const char* what;
        const char* canEdit;
        const char* answer;  // nullptr: no box expected
        int key;
        const char* list;
        const char* value;
    } cases[] = {
        {"other key", "1", nullptr, 65, "red\r\nblue", ""},
        {"not typable", "0", nullptr, 13, "red\r\nblue", ""},
        {"empty answer", "1", "", 13, "red\r\nblue", ""},
        {"answer already listed", "1", "red", 13, "red\r\nblue", ""},
        {"new answer", "1", "green", 13, "red\r\nblue\r\ngreen", "green"},
    };
    for (const Case& c : cases) {
        setOption(kCombo, "canedit", c.canEdit);
        if (c.answer) input.answer(c.answer);
        const size_t asked = input.asked().size();
        elComboKeyPress(*host, rec, kEditComboCtl, c.key);
        EXPECT_EQ(input.asked().size(), asked + (c.answer ? 1 : 0)) << c.what;
        EXPECT_EQ(liststr(), c.list) << c.what;
        EXPECT_EQ(adGetData(rec, kCombo), c.value) << c.what;
    }
    EXPECT_EQ(input.asked().back().prompt, "207/2");
    EXPECT_EQ(input.asked().back().defaultText, "");
    ASSERT_EQ(box.ListCount(), items + 1);
    EXPECT_EQ(box.List(box.ListIndex()), "green");

    // An empty list gets a line break before the value; the item selected
    // is the first equal once both are trimmed.
    setOption(kCombo, "liststr", "");
    input.answer(" teal ");
    elComboKeyPress(*host, rec, kEditComboCtl, 13);
    EXPECT_EQ(liststr(), "\r\n teal ");
    EXPECT_EQ(adGetData(rec, kCombo), " teal ");
}

TEST_F(ElPopupTest, ImageDoubleClickAndEnter) {
    // Without scripts: the double-click is a right-button release, which
    // opens the image menu at the mouse; Enter opens it under the element.
    elImageDblClick(0, *host, rec);
    elImageKeyPress(0, *host, rec, 13);
    elImageKeyPress(0, *host, rec, 65);
    elImageMouseUp(0, *host, rec, 1, 0, 5, 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"image 0 10 mouse", "image 0 10 image"}));
    // A double-click script runs alone.
    setOption(kImage, "onevent_use3", "1");
    setOption(kImage, "onevent3", "\x08" "ACTdbl");
    elImageDblClick(0, *host, rec);
    EXPECT_EQ(calls.size(), 2u);
    ASSERT_EQ(scripts.runs.size(), 1u);
    EXPECT_EQ(scripts.runs[0].action, "\x08" "ACTdbl");
    // A right-button script keeps the menu away.
    setOption(kImage, "onevent_use2", "1");
    setOption(kImage, "onevent2", "\x08" "ACTright");
    elImageMouseUp(0, *host, rec, 2, 0, 5, 5);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(scripts.runs.back().action, "\x08" "ACTright");
}

TEST_F(ElPopupTest, GridEnterWithoutRowsOpensThePopup) {
    showOn(HostKind::Record, kBob);
    fill();
    elMRGridKeyPress(*host, rec, kItemsCtl, 13);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].menu, "mnuElPopup");
    elMRGridKeyPress(*host, rec, kItemsCtl, 65);
    EXPECT_EQ(popups.size(), 1u);
}

TEST_F(ElPopupTest, GridDoubleClickOnACellOrElsewhere) {
    fill();
    ASSERT_FALSE(grid().CellRect(grid().Model().HeaderRows(), 4).isEmpty());
    // The empty area below the rows (this sheet shows no headings): the
    // popup.
    const QPoint below(5, grid().viewport()->height() - 2);
    ASSERT_EQ(grid().HitTestPx(below).area, garNone);
    doubleClickAt(below);
    EXPECT_EQ(popups.size(), 1u);
    // A cell with onevent_use3 0: its record becomes current in the main
    // window, whatever the host.
    grid().SetRowIndex(grid().Model().HeaderRows() + 1);
    doubleClickAt(cellPoint(1));
    EXPECT_EQ(setRecordId, 14);
    EXPECT_EQ(popups.size(), 1u);
    // onevent_use3 2: a record window on every listed row, at the current.
    setOption(kItems, "onevent_use3", "2");
    grid().Model().ClearSelection();
    doubleClickAt(cellPoint(1));
    EXPECT_EQ(calls, std::vector<std::string>{"editRecords 13 14 @14"});
    // Enter on a record row is the double-click at the last position.
    elMRGridKeyPress(*host, rec, kItemsCtl, 13);
    EXPECT_EQ(calls.size(), 2u);
    // Another value does nothing; a script replaces it all.
    setOption(kItems, "onevent_use3", "7");
    doubleClickAt(cellPoint(1));
    setOption(kItems, "onevent_use3", "1");
    setOption(kItems, "onevent3", "\x08" "ACTdbl");
    doubleClickAt(cellPoint(0));
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(setRecordCalls, 1);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(scripts.runs.size(), 1u);
}

TEST_F(ElPopupTest, GridRightButtonOpensThePopupUnlessAScriptTakesIt) {
    fill();
    elMRGridMouse(*host, rec, kItemsCtl, 2, 0, 300, 400);
    EXPECT_EQ(MRLastMouseX, 300);
    EXPECT_EQ(MRLastMouseY, 400);
    EXPECT_EQ(popups.size(), 1u);
    setOption(kItems, "onevent_use2", "1");
    setOption(kItems, "onevent2", "\x08" "ACTright");
    elMRGridMouse(*host, rec, kItemsCtl, 2, 0, 300, 400);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(scripts.runs.size(), 1u);
}

TEST_F(ElPopupTest, InsertAndDeleteKeysByOnEventUse4) {
    fill();  // the first row is current and selected
    setOption(kItems, "onevent_use4", "1");
    setOption(kItems, "onevent4", "\x08" "ACTkeys");
    elMRGridKeyDown(*host, rec, kItemsCtl, 45, 0);
    elMRGridKeyDown(*host, rec, kItemsCtl, 46, 0);
    elMRGridKeyDown(*host, rec, kItemsCtl, 40, 0);
    ASSERT_EQ(scripts.runs.size(), 2u);
    EXPECT_EQ(scripts.runs[0].key, "ins");
    EXPECT_EQ(scripts.runs[1].key, "del");
    EXPECT_EQ(scripts.runs[1].action, "\x08" "ACTkeys");

    // 2: Insert adds a new related record, Delete deletes the selected.
    setOption(kItems, "onevent_use4", "2");
    setOption(kItems, "rel_root", "3");
    elMRGridKeyDown(*host, rec, kItemsCtl, 45, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"1456/0"});
    elMRGridKeyDown(*host, rec, kItemsCtl, 46, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"delete 3 13"});
    // 0: Insert links, Delete unlinks; other values do nothing.
    setOption(kItems, "onevent_use4", "0");
    elMRGridKeyDown(*host, rec, kItemsCtl, 45, 0);
    EXPECT_EQ(calls.back(), "inputRecords 2 3");
    setOption(kItems, "onevent_use4", "5");
    elMRGridKeyDown(*host, rec, kItemsCtl, 46, 0);
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace kzmtest
