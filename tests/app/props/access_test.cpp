// The access rights page (16) through its launcher: the rights grid's
// clicks and the levels they write, the hidden rows of administrator
// groups, the second tab, Cancel, and a user who may not change the owner.
#include "core/partext.h"
#include "core/textable.h"
#include "props_fixture.h"

namespace kzmtest {
namespace {

class AccessPageTest : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        // Groups in table order: Editors (12), Admins (5, full rights),
        // Readers (7).
        GroupList.items.assign(3, GroupRec{});
        GroupList.items[0] = GroupRec{12, "Editors", 1, "", ""};
        GroupList.items[1] = GroupRec{5, "Admins", 3, "", ""};
        GroupList.items[2] = GroupRec{7, "Readers", 1, "", ""};
        GroupList.count = 3;
        UserList.items.assign(2, UserRec{});
        UserList.items[0].id = 1;
        UserList.items[0].login = "admin";
        UserList.items[0].groupId = 5;
        UserList.items[1].id = 2;
        UserList.items[1].login = "mia";
        UserList.items[1].groupId = 12;
        UserList.count = 2;
        CurrentUserIndex = 0;
        CurrentGroupIndex = 1;
    }
    // Clicks the cell of group position g in the column key.
    static void click(OptionsForm& f, int32_t g, const char* key) {
        GridStore& m = f.aGrid.Model();
        f.aGridClick(m.RowIndexOfNumber(g + 1), m.ColumnNumber(key));
    }
};

TEST_F(AccessPageTest, GridClicksWriteTheGroupsLevelAndChangeImpliesRead) {
    struct Case {
        const char* start;   // stored level of Readers
        const char* column;  // clicked
        const char* level;   // written
        int read, write;     // the row afterwards
    };
    const Case cases[] = {
        {"", "write", "2", 1, 1},   // change implies read
        {"2", "read", "", 0, 0},    // no read, no change
        {"2", "write", "1", 1, 0},  // read stays
        {"", "read", "1", 1, 0},
        {"1", "name", "1", 1, 0},   // the name column changes nothing
        {"x", "write", "2", 1, 1},  // an unreadable level starts as none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.column);
        std::string access;
        ParSet(access, "!c", "1");
        ParSet(access, "!g7", c.start);
        std::string extra;
        modals_->expect("OptionsForm", [&](QWidget& w) {
            auto& f = static_cast<OptionsForm&>(w);
            click(f, 2, c.column);
            const GridStore& m = f.aGrid.Model();
            EXPECT_EQ(m.CellText(3, m.ColumnNumber("read")), std::to_string(c.read));
            EXPECT_EQ(m.CellText(3, m.ColumnNumber("write")), std::to_string(c.write));
            f.OkButt.Press();
        });
        ASSERT_TRUE(suEditAccessRights(access, "", "Folder", extra));
        EXPECT_EQ(ParGet(access, "!g7"), c.level);
    }
}

TEST_F(AccessPageTest, AdministratorRowsAreHiddenAndTheGroupAfterThemKeepsItsOwnId) {
    std::string access;
    ParSet(access, "!g5", "2");
    ParSet(access, "!g7", "1");
    std::string extra = "additional settings";
    modals_->expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        const GridStore& m = f.aGrid.Model();
        ASSERT_EQ(m.DataRows(), 3);
        EXPECT_FALSE(m.RowHidden(1));
        EXPECT_TRUE(m.RowHidden(2));
        EXPECT_EQ(m.CellText(3, m.ColumnNumber("name")), "Readers");
        EXPECT_EQ(m.CellText(3, m.ColumnNumber("read")), "1");
        // "!c" absent: the grid is hidden with its rows filled; the box
        // shows it.
        EXPECT_FALSE(f.aGrid.isVisibleTo(&f.AccessFrame));
        f.NoParentAccessCheck.SetValue(1);
        EXPECT_TRUE(f.aGrid.isVisibleTo(&f.AccessFrame));
        click(f, 2, "write");
        EXPECT_EQ(f.MainTab.TabCount(), 2);
        EXPECT_EQ(f.MainTab.TabKey(1), "accessadd");
        EXPECT_EQ(f.windowTitle().toStdString(), "Orders");
        // The owner from the launcher: user 1.
        EXPECT_EQ(f.aInfoLab[0]->Caption(), "admin");
        EXPECT_TRUE(f.aButt[0]->isEnabled());
        EXPECT_FALSE(f.ApplyButt.isEnabled());
        f.RootHideSDK.SetValue(1);
        f.OkButt.Press();
    });
    ASSERT_TRUE(suEditAccessRights(access, "", "Orders", extra));
    EXPECT_EQ(ParGet(access, "!o"), "1");
    EXPECT_EQ(ParGet(access, "!c"), "1");
    EXPECT_EQ(ParGet(access, "!g7"), "2");
    EXPECT_EQ(ParGet(access, "!g5"), "2");  // untouched
    EXPECT_EQ(ParGet(access, "root_hide_sdk"), "1");
}

TEST_F(AccessPageTest, CancelKeepsTheStringAndAUserBelowFullRightsCannotChangeTheOwner) {
    CurrentUserIndex = 1;
    CurrentGroupIndex = 0;
    std::string access;
    ParSet(access, "!o", "99");  // names no user
    ParSet(access, "!c", "1");
    const std::string before = access;
    std::string extra;
    modals_->expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        EXPECT_EQ(f.MainTab.TabCount(), 1);
        EXPECT_EQ(f.aInfoLab[0]->Caption(), "");
        EXPECT_FALSE(f.aButt[0]->isEnabled());
        click(f, 0, "write");
        EXPECT_EQ(ParGet(f.data.AccessParSS, "!g12"), "2");
        f.CancelButt.Press();
    });
    EXPECT_FALSE(suEditAccessRights(access, "", "Orders", extra));
    EXPECT_EQ(access, before);
}

}  // namespace
}  // namespace kzmtest
