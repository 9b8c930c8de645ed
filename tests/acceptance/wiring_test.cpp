// Acceptance checks of the program's wiring: after the real start on the
// demo database every action of the catalog has its handler and every hook
// the libraries must fill is filled; and the actions served by the windows'
// own libraries work as a user sets them up, from a button of the
// database's tool bar: "find" opens the find window on the folder and text
// it names, "selall" shows a folder with all its records selected,
// "layout" hides and shows the folder list and empties the query results,
// "topmost" keeps the main window on top, and a record set of the rows
// selected in a multi-relational grid reaches the action that uses it. See
// docs/acceptance.md.
#include <QAction>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "queries/findform.h"
#include "records/services.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"
#include "startup/wiring.h"
#include "steps.h"
#include "ui/winservices.h"

namespace {

using acc::idle;
using acc::shot;

// The id of a folder of the demo, found by selecting it in the tree (the
// orders' subfolders appear once Orders is opened).
int32_t folderIdOf(const QString& name) {
    for (QTreeWidgetItem* orders : acc::mainWindow().MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly | Qt::MatchRecursive))
        orders->setExpanded(true);
    idle();
    if (!acc::selectFolder(name)) return 0;
    idle();
    return RootNow.id;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n" + l;
    return out;
}

TEST(Accept, WiringWholeAfterTheStart) {
    acc::mainWindow();
    ASSERT_GT(ActionCatalog.size(), 100u) << "the start loaded no action catalog";
    const std::vector<std::string> faults = suWiringFaults();
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Accept, WiringFindFromAToolbarButton) {
    const int32_t clients = folderIdOf(QStringLiteral("Clients"));
    ASSERT_GT(clients, 0);
    // Another folder is shown: the button names the one to search.
    ASSERT_GT(folderIdOf(QStringLiteral("Open")), 0);
    const QPoint centre =
        acc::addToolbarButton("Find manual", bbBuildActionLine("find", {std::to_string(clients), "manual", "", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";
    acc::clickToolbarButton(centre);
    shot("wiring-find");
    ASSERT_TRUE(qrFindFormShown()) << "the button opened no find window";
    FindForm& f = qrFindForm();
    EXPECT_TRUE(ACC_EVENTUALLY(f.isVisible()));
    EXPECT_EQ(f.WhatText.Text(), "manual");
    EXPECT_EQ(f.FolderButt.Tag, std::to_string(clients));
    f.hide();
}

TEST(Accept, WiringSelectAllFromAToolbarButton) {
    MainForm& m = acc::mainWindow();
    const int32_t clients = folderIdOf(QStringLiteral("Clients"));
    ASSERT_GT(clients, 0);
    ASSERT_GT(folderIdOf(QStringLiteral("Open")), 0);
    const QPoint centre = acc::addToolbarButton("All clients", bbBuildActionLine("selall", {std::to_string(clients), "", "", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";
    acc::clickToolbarButton(centre);
    shot("wiring-selall");
    EXPECT_EQ(RootNow.id, clients) << "the button did not show the folder it names";
    const std::vector<int32_t> listed = grListedRecordIds(m.MainGrid, false);
    ASSERT_GT(listed.size(), 1u) << "the Clients folder lists too few records";
    std::vector<int32_t> selected = grSelectedRecordIds(m.MainGrid, false);
    std::vector<int32_t> all = listed;
    std::sort(selected.begin(), selected.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(selected, all) << "not every record of the list is selected";
}

TEST(Accept, WiringLayoutFromAToolbarButton) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(ACC_EVENTUALLY(m.MainList.isVisible()));
    // A query's results in the pane, as the Reports menu runs it.
    acc::prepareMenu(*m.mnuREp);
    QAction* query = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("All records")});
    ASSERT_NE(query, nullptr);
    query->trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(!(grListedRecordIds(m.ReportList, false).empty()))) << "the query listed no results";

    const QPoint hide = acc::addToolbarButton("No folders", bbBuildActionLine("layout", {"hhh", "", "", ""}));
    const QPoint show = acc::addToolbarButton("Folders, clear", bbBuildActionLine("layout", {"sss", "ccc", "", ""}));
    ASSERT_FALSE(hide.isNull() || show.isNull()) << "the tool bar does not show the buttons";
    acc::clickToolbarButton(hide);
    shot("wiring-layout-hidden");
    EXPECT_TRUE(ACC_EVENTUALLY(!m.MainList.isVisible())) << "the folder list still shows";
    EXPECT_FALSE(m.mnuView2.Item(0).isChecked()) << "View > Folders is still ticked";
    EXPECT_FALSE(grListedRecordIds(m.ReportList, false).empty()) << "hiding the folders emptied the results";

    acc::clickToolbarButton(show);
    shot("wiring-layout-shown");
    EXPECT_TRUE(ACC_EVENTUALLY(m.MainList.isVisible())) << "the folder list does not come back";
    EXPECT_TRUE(m.mnuView2.Item(0).isChecked());
    EXPECT_TRUE(grListedRecordIds(m.ReportList, false).empty()) << "the query results were not emptied";
    EXPECT_TRUE(ACC_EVENTUALLY(m.ReportList.isVisible())) << "emptying the results hid their pane";
}

TEST(Accept, WiringTopmostFromAToolbarButton) {
    MainForm& m = acc::mainWindow();
    ASSERT_FALSE(sysTopmostState());
    const QPoint onTop = acc::addToolbarButton("On top", bbBuildActionLine("topmost", {"ac2", "", "", ""}));
    const QPoint normal = acc::addToolbarButton("Normal", bbBuildActionLine("topmost", {"ac3", "", "", ""}));
    ASSERT_FALSE(onTop.isNull() || normal.isNull()) << "the tool bar does not show the buttons";
    acc::clickToolbarButton(onTop);
    shot("wiring-topmost");
    EXPECT_TRUE(sysTopmostState());
    EXPECT_TRUE(m.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the main window is not kept on top";
    acc::clickToolbarButton(normal);
    EXPECT_FALSE(m.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the main window stays on top";
}

// The record set of the rows selected in a multi-relational grid: an
// order's grid of translators shows two linked translators, the user
// selects the second row and presses a button cloning "the selected
// records of the grid"; the translators' folder then holds that translator
// twice.
TEST(Accept, WiringGridSelectionFromAToolbarButton) {
    MainForm& m = acc::mainWindow();
    ASSERT_GT(folderIdOf(QStringLiteral("Translators")), 0);
    const int32_t translatorsFolder = RootNow.id;
    const std::vector<int32_t> translators = grListedRecordIds(m.MainGrid, false);
    ASSERT_GE(translators.size(), 2u) << "the demo lists fewer than two translators";

    ASSERT_GT(folderIdOf(QStringLiteral("Open")), 0);
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows())) << "no order to open";
    const int32_t formIndex = frFormIndex(RecordNow.formId);
    ASSERT_GT(formIndex, 0);
    int32_t gridElement = 0;
    for (const ElementRec& e : FormsTable[static_cast<size_t>(formIndex)].elements)
        if (e.kind == ekRelGrid) gridElement = e.id;
    ASSERT_GT(gridElement, 0) << "the order's form has no grid of related records";
    // The links the order starts with (what a user makes with the grid's
    // menu), then the order shown again.
    RecordRec order = RecordNow;
    ASSERT_TRUE(neRelLinkRecords(true, order, 2, {translators[0], translators[1]}, gridElement));
    const int32_t orderId = order.id;
    viewsSetRoot(RootNow.id, orderId);
    idle();
    ASSERT_EQ(RecordNow.id, orderId);

    HostForm* host = frMainHost();
    Grid* grid = host ? host->SomeMR2.find(0) : nullptr;
    ASSERT_TRUE(grid && grid->isVisible()) << "the order's form shows no grid";
    const std::vector<int32_t> rows = grListedRecordIds(*grid, false);
    ASSERT_EQ(rows.size(), 2u) << "the grid does not show the two translators";
    const QRect second = grid->CellRect(grid->Model().HeaderRows() + 1, kGridFirstSheetCol);
    ASSERT_FALSE(second.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    idle();
    ASSERT_EQ(grSelectedRecordIds(*grid, false), std::vector<int32_t>{rows[1]});
    shot("wiring-grid-selected");

    FolderRec before;
    neLoadFolder(translatorsFolder, before, false, false);
    const std::string set = "8 - REL_FORM" + std::to_string(RecordNow.formId) + " REL_FIELD" +
                            std::to_string(gridElement) + " REL_RECSsel";
    const QPoint centre = acc::addToolbarButton("Clone selected", bbBuildActionLine("clonerec", {set, "nop", "", ""}));
    ASSERT_FALSE(centre.isNull()) << "the tool bar does not show the button";
    acc::clickToolbarButton(centre);
    shot("wiring-grid-cloned");
    FolderRec after;
    neLoadFolder(translatorsFolder, after, false, false);
    ASSERT_EQ(after.recordCount, before.recordCount + 1) << "not one translator was cloned";
    // The clone is the selected translator, not the other one.
    int32_t cloneId = 0;
    for (int32_t i = 0; i < after.recordCount; ++i) {
        const int32_t id = after.recordIds[static_cast<size_t>(i)];
        const auto known = before.recordIds.begin() + before.recordCount;
        if (std::find(before.recordIds.begin(), known, id) == known) cloneId = id;
    }
    ASSERT_GT(cloneId, 0);
    RecordRec selected, clone;
    neLoadAdRec(rows[1], selected, true, true);
    neLoadAdRec(cloneId, clone, true, true);
    const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(selected.formId))];
    EXPECT_NE(cloneId, rows[1]);
    EXPECT_EQ(adGetData(clone, form.elements[0].id), adGetData(selected, form.elements[0].id));
}

}  // namespace
