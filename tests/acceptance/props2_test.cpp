// Acceptance check of the folder properties, the folder access rights and
// the advanced view settings as a user reaches them from the menus: the
// Clients folder renamed to Customers with its deletions blocked (the tree
// shows the new name), a group given "change" rights in the access page, and
// the popup-cancel option ticked in the view settings. Each window gets the
// layout check. See docs/acceptance.md.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "grids/gridview.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "responder.h"
#include "steps.h"
#include "ui/geometry.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

// A click on a check box's box, where a user clicks it.
void tick(QAbstractButton& box) {
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
    idle();
}

TEST(Accept, FolderPropertiesPath) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    std::string problems;
    acc::PathResponder path({"OptionsForm"});
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        shot("props2-folder-general");
        if (f.OptTypeNow != 4) problems += "\nthe folder properties did not open on page 4";
        f.RootNamText.setFocus();
        f.RootNamText.selectAll();
        QTest::keyClicks(&f.RootNamText, QStringLiteral("Customers"));
        f.MainTab.SetSelectedKey("rootp3");
        idle();
        shot("props2-folder-content");
        tick(*f.RootRecCheck[1]);
        if (f.RootRecCheck[1]->Value() != 1) problems += "\nthe block-delete box did not tick";
        click(f.OkButt);
    });
    QAction* properties = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Properties...")});
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(properties->isEnabled());
    properties->trigger();
    idle();
    shot("props2-folder-renamed");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(problems, "");
    FolderRec stored;
    neLoadFolder(clients, stored, false, true);
    EXPECT_EQ(stored.name, "Customers");
    EXPECT_EQ(ParGet(stored.props, "root_block_delete"), "1");
    EXPECT_NE(std::find(acc::folderNames().begin(), acc::folderNames().end(), QStringLiteral("Customers")),
              acc::folderNames().end());

    // The access rights: custom levels, the first group below full rights
    // may change the records.
    int32_t group = -1;
    for (int32_t i = 0; i < GroupList.count && group < 0; ++i)
        if (GroupList.items[static_cast<size_t>(i)].access < 3) group = i;
    ASSERT_GE(group, 0);
    acc::PathResponder access({"OptionsForm"});
    access.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        tick(f.NoParentAccessCheck);
        idle();
        shot("props2-access");
        GridStore& grid = f.aGrid.Model();
        const QRect cell = f.aGrid.CellRect(grid.RowIndexOfNumber(group + 1), grid.ColumnNumber("write"));
        QTest::mouseClick(f.aGrid.viewport(), Qt::LeftButton, {}, cell.center());
        idle();
        shot("props2-access-change");
        click(f.OkButt);
    });
    QAction* rights = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Access rights...")});
    ASSERT_NE(rights, nullptr);
    ASSERT_TRUE(rights->isEnabled());
    rights->trigger();
    idle();
    EXPECT_EQ(access.problems(), "");
    neLoadFolder(clients, stored, false, true);
    EXPECT_EQ(ParGet(stored.props, "!c"), "1");
    EXPECT_EQ(ParGet(stored.props, "!g" + std::to_string(GroupList.items[static_cast<size_t>(group)].id)), "2");

    // The advanced view settings: popup record windows may be cancelled.
    acc::PathResponder view({"OptionsForm"});
    view.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        shot("props2-view-fonts");
        f.MainTab.SetSelectedKey("advv");
        idle();
        tick(*f.avCheck[1]);
        shot("props2-view-advanced");
        click(f.OkButt);
    });
    QAction* advanced = m.mnuViewAdv.Exists(1) ? &m.mnuViewAdv.Item(1) : nullptr;
    ASSERT_NE(advanced, nullptr);
    ASSERT_TRUE(advanced->isEnabled());
    advanced->trigger();
    idle();
    EXPECT_EQ(view.problems(), "");
    EXPECT_EQ(ParGet(Head.props, "popup_allow_cancel"), "1");
}

}  // namespace
