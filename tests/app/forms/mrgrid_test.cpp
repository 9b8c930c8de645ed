// Multi-relational grids: filling (lookups, the row-change script), the
// relation commands (link, unlink, new, delete, move) and the popup's
// relation items by onevent_use2, inputrec_blocknew and the move targets.
//
// Record 10 (Ann) is linked to the items 13 (x) and 14 (y) through set 1,
// shown by grid Items (control 0); Items2 (control 1, set 2) and Items3
// (control 2, set 1) list the same form.
#include <QAction>

#include <string>
#include <vector>

#include "core/partext.h"
#include "elmenus_fixture.h"
#include "forms/elmenus.h"
#include "forms/elpopup.h"
#include "forms/mrgrid.h"
#include "grids/gridview.h"
#include "persist/relations.h"
#include "sheets/gridlists.h"

namespace kzmtest {
namespace {

class MRGridTest : public ElMenusTest {
protected:
    void SetUp() override {
        ElMenusTest::SetUp();
        showOn(HostKind::Record);
    }
    Grid& grid(int ctl = kItemsCtl) { return host->SomeMR2[ctl]; }
    void fill(int ctl = kItemsCtl) {
        const int32_t ids[] = {kItems, kItems2, kItems3};
        elMRFillGrid(*host, rec, 1, ctl, indexOf(ids[ctl]));
    }
    // The ids linked to the record through set n.
    std::vector<int32_t> linked(int32_t set) {
        int32_t count = 0;
        std::vector<int32_t> ids;
        neGetRelatedIds(rec, 2, count, ids, set, false);
        ids.resize(static_cast<size_t>(count));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Selects the row of record id (and makes it current).
    void select(int32_t id) {
        const std::vector<int32_t> rows = grListedRecordIds(grid(), false);
        const auto at = std::find(rows.begin(), rows.end(), id) - rows.begin();
        const int32_t index = grid().Model().HeaderRows() + static_cast<int32_t>(at);
        grid().SetRowIndex(index);
        grid().Model().ClearSelection();
        grid().Model().AddSelection(index, index);
    }
    void prepareMr(int ctl = kItemsCtl) { elPopupMenu(ctl, *host, rec, "mr", true, ""); }
    static QAction& combo(int i) { return elementMenus().mnuCombo.Item(i); }
};

TEST_F(MRGridTest, FillListsTheLinkedRecords) {
    fill();
    EXPECT_EQ(grListedRecordIds(grid(), false), (std::vector<int32_t>{13, 14}));
    EXPECT_EQ(grCurrentRecordId(grid()), 13);
    EXPECT_FALSE(MRFilling);
}

TEST_F(MRGridTest, EmptyFillClearsTheLookups) {
    host->SomeButt[kItemTitlesCtl].Tag = "stale";
    showOn(HostKind::Record, kBob);
    host->SomeButt[kItemTitlesCtl].Tag = "stale";
    fill();
    EXPECT_TRUE(grListedRecordIds(grid(), false).empty());
    EXPECT_EQ(host->SomeButt[kItemTitlesCtl].Tag, "");
}

TEST_F(MRGridTest, NoRowChangeScriptWhileFilling) {
    setOption(kItems, "onevent_use1", "1");
    setOption(kItems, "onevent1", "\x08" "ACTrow");
    // The host forwards the grid's row changes, as the windows do.
    QObject::connect(&grid(), &Grid::RowChanged, [this] { elMRGridRowChange(*host, rec, kItemsCtl); });
    fill();
    EXPECT_TRUE(scripts.runs.empty());
    // The row change refreshed the lookup bound to the grid: item x.
    EXPECT_EQ(host->SomeButt[kItemTitlesCtl].Tag, "x");
    // A row change by the user fires the script and follows the lookup.
    select(14);
    ASSERT_EQ(scripts.runs.size(), 1u);
    EXPECT_EQ(scripts.runs[0].action, "\x08" "ACTrow");
    EXPECT_EQ(host->SomeButt[kItemTitlesCtl].Tag, "y");
}

TEST_F(MRGridTest, LinkAndUnlink) {
    fill();
    select(14);
    elMRUnlinkRecords(kItemsCtl, *host, rec, false);
    EXPECT_EQ(linked(1), std::vector<int32_t>{13});
    EXPECT_TRUE(messages().empty());
    // The grid shows the change.
    EXPECT_EQ(grListedRecordIds(grid(), false), std::vector<int32_t>{13});

    inputRecordsAnswer = "14\r\n";
    elMRLinkRecords(kItemsCtl, *host, rec, false);
    EXPECT_EQ(calls.back(), "inputRecords 2 0");
    EXPECT_EQ(linked(1), (std::vector<int32_t>{13, 14}));

    // An empty answer links nothing; without the edit right nothing is asked.
    inputRecordsAnswer = "";
    elMRLinkRecords(kItemsCtl, *host, rec, false);
    becomeUser(0);
    const size_t asked = calls.size();
    elMRLinkRecords(kItemsCtl, *host, rec, false);
    EXPECT_EQ(calls.size(), asked);
    // The override skips the element's edit right.
    setOption(kItems, "edit_i", "1");
    becomeUser(2);
    elMRLinkRecords(kItemsCtl, *host, rec, false);
    EXPECT_EQ(calls.size(), asked);
    elMRLinkRecords(kItemsCtl, *host, rec, true);
    EXPECT_EQ(calls.size(), asked + 1);
}

TEST_F(MRGridTest, DeleteAsksNothingAndGoesThroughTheFoldersCommand) {
    fill();
    select(13);
    elMRDeleteRecords(kItemsCtl, *host, rec, false);
    EXPECT_EQ(calls, std::vector<std::string>{"delete 3 13"});
    EXPECT_TRUE(messages().empty());
    // A refused delete runs nothing more; an empty selection asks nothing.
    deleteSucceeds = false;
    elMRDeleteRecords(kItemsCtl, *host, rec, false);
    grid().Model().ClearSelection();
    elMRDeleteRecords(kItemsCtl, *host, rec, false);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(MRGridTest, NewRelatedRecordNeedsAFolderOtherThanTheMainOne) {
    for (const char* root : {"3", "999", ""}) {
        setOption(kItems, "rel_root", root);
        elMRAddNewRecord(kItemsCtl, *host, rec, false);
        const std::vector<std::string> shown = messages();
        ASSERT_EQ(shown.size(), 1u) << root;
        EXPECT_EQ(shown[0], "1456/0") << root;
    }
    EXPECT_EQ(linked(1), (std::vector<int32_t>{13, 14}));
}

TEST_F(MRGridTest, MoveLinksToAnotherRelation) {
    fill();
    select(14);
    // The same relation: refused with a message.
    elMRMoveRecords(kItemsCtl, *host, rec, kItems3);
    EXPECT_EQ(messages(), std::vector<std::string>{"1457/0"});
    EXPECT_EQ(linked(1), (std::vector<int32_t>{13, 14}));
    // Another relation: the link moves.
    elMRMoveRecords(kItemsCtl, *host, rec, kItems2);
    EXPECT_EQ(linked(1), std::vector<int32_t>{13});
    EXPECT_EQ(linked(2), std::vector<int32_t>{14});
}

TEST_F(MRGridTest, MenuItemsByOnEventUse2AndBlockNew) {
    fill();
    struct Case {
        const char* use2;
        const char* blockNew;
        bool link, unlink, del, added;
    } cases[] = {
        {"0", "0", true, true, true, true},
        {"2", "0", true, true, false, false},
        {"3", "0", false, false, true, true},
        {"0", "1", true, true, true, false},
        {"3", "1", false, false, true, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string("use2 ") + c.use2 + " blocknew " + c.blockNew;
        setOption(kItems, "onevent_use2", c.use2);
        setOption(kItems, "inputrec_blocknew", c.blockNew);
        prepareMr();
        EXPECT_EQ(combo(2).isVisible(), c.link) << what;
        EXPECT_EQ(combo(3).isVisible(), c.unlink) << what;
        EXPECT_EQ(combo(10).isVisible(), c.del) << what;
        EXPECT_EQ(elementMenus().mnuComboN.Item(0).isVisible(), c.added) << what;
        // Nothing of the other kinds shows.
        for (int i : {0, 1, 4, 5, 6, 7, 8, 9, 11}) EXPECT_FALSE(combo(i).isVisible()) << what << " item " << i;
        for (int i = 0; i <= 4; ++i) EXPECT_FALSE(elementMenus().mnuButt.Item(i).isVisible()) << what;
    }
    // Captions name the sheet's form.
    EXPECT_EQ(elementMenus().mnuCombo.Caption(2), "1455/0 Item");
    EXPECT_EQ(elementMenus().mnuComboN.Caption(0), "1455/3 Item");
}

TEST_F(MRGridTest, MenuStatesFollowTheRowAndTheEditRight) {
    showOn(HostKind::Record, kBob);  // no linked records: no current row
    fill();
    prepareMr();
    EXPECT_TRUE(combo(2).isEnabled());
    EXPECT_FALSE(combo(3).isEnabled());
    EXPECT_FALSE(combo(10).isEnabled());
    showOn(HostKind::Record, kAnn);
    fill();
    prepareMr();
    EXPECT_TRUE(combo(3).isEnabled());
    EXPECT_TRUE(elementMenus().mnuMrMove.menuAction()->isEnabled());
    becomeUser(0);  // may read, not change
    prepareMr();
    EXPECT_FALSE(combo(2).isEnabled());
    EXPECT_FALSE(combo(3).isEnabled());
    EXPECT_FALSE(elementMenus().mnuComboN.Item(0).isEnabled());
}

TEST_F(MRGridTest, MoveTargetsShrinkAndGrow) {
    fill();
    ElementMenus& m = elementMenus();
    prepareMr();
    ASSERT_TRUE(m.mnuMrMove.menuAction()->isVisible());
    EXPECT_EQ(m.mnuMrMove2.Caption(0), "Items2");
    EXPECT_EQ(m.mnuMrMove2.Caption(1), "Items3");
    EXPECT_EQ(m.mnuMrMove2.Item(1).data().toInt(), kItems3);
    EXPECT_TRUE(m.mnuMrMove2.Item(1).isVisible());

    setOption(kItems3, "ts_form_id", "5");
    prepareMr();
    EXPECT_TRUE(m.mnuMrMove2.Item(0).isVisible());
    EXPECT_FALSE(m.mnuMrMove2.Item(1).isVisible());

    setOption(kItems3, "ts_form_id", "2");
    prepareMr();
    EXPECT_TRUE(m.mnuMrMove2.Item(1).isVisible());

    // No target: the submenu goes, item 0 stays loaded.
    setOption(kItems2, "ts_form_id", "5");
    setOption(kItems3, "ts_form_id", "5");
    prepareMr();
    EXPECT_FALSE(m.mnuMrMove.menuAction()->isVisible());
    EXPECT_TRUE(m.mnuMrMove2.Exists(0));
}

TEST_F(MRGridTest, ChosenMoveItemMovesThroughThePopup) {
    fill();
    select(14);
    choose = [](QMenu&) { elementMenus().mnuMrMove2.Item(0).trigger(); };
    elPopupMenu(kItemsCtl, *host, rec, "mr", false, "");
    EXPECT_EQ(linked(2), std::vector<int32_t>{14});
    // The link commands through the popup ask the record's change right
    // first; the new-record item carries its own number.
    choose = [](QMenu&) { elementMenus().mnuComboN.Item(0).trigger(); };
    setOption(kItems, "rel_root", "3");
    elPopupMenu(kItemsCtl, *host, rec, "mr", false, "");
    EXPECT_EQ(messages(), std::vector<std::string>{"1456/0"});
}

}  // namespace
}  // namespace kzmtest
