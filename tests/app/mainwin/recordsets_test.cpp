// The record sets the actions, the print window and the export read from
// the main window's grids, in the program started on a copy of the build's
// demo database: the selected rows of the grid used last, the records the
// last query found, and the record-set list offering what the grids hold.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>

#include <string>
#include <vector>

#include "actions/recordsets.h"
#include "core/varframe.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/dbclose.h"
#include "sheets/gridlists.h"
#include "startup/globals.h"
#include "ui/controls.h"
#include "ui/picklists.h"
#include "ui/timers.h"
#include "demowin_fixture.h"
#include "views/foldermenu.h"

namespace recordsets_test {

class MainRecordSets : public kzmtest::DemoWindowTest {
protected:
    void SetUp() override {
        copyDemo("Sets.zqd");
        frInstallFolderMenu();
        MainForm& m = start();
        ASSERT_FALSE(NoDatabaseOpen);
        ASSERT_TRUE(openFolder("Clients"));
        ASSERT_EQ(m.MainGrid.Model().DataRows(), 3);
    }
    static std::vector<int32_t> resolved(const char* set) {
        return bbResolveRecordSetIds(set, RecordNow, VarFrame{});
    }
    static std::vector<int32_t> offered() {
        ComboBox combo;
        glFillRecordSetList(combo, RecordNow.id, "", "");
        std::vector<int32_t> kinds;
        for (int i = 0; i < combo.ListCount(); ++i) kinds.push_back(combo.ItemData(i));
        return kinds;
    }
    static bool has(const std::vector<int32_t>& kinds, int32_t kind) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    }
};

TEST_F(MainRecordSets, SelectedRowsAndQueryResultsComeFromTheGrids) {
    MainForm& m = mwMainForm();
    const std::vector<int32_t> clients = grListedRecordIds(m.MainGrid, false);
    ASSERT_EQ(clients.size(), 3u);

    // Rows 3 and 1 of the folder's list selected there (row indexes count
    // the header row): "selected rows", in the order selected.
    m.MainGrid.Model().ClearSelection();
    m.MainGrid.Model().AddSelection(3, 3);
    m.MainGrid.Model().AddSelection(1, 1);
    EXPECT_EQ(resolved("3"), (std::vector<int32_t>{clients[2], clients[0]}));
    EXPECT_TRUE(has(offered(), kSetGridSelection));
    // Nothing found yet: no query results on offer, none resolved.
    EXPECT_FALSE(has(offered(), kSetQueryResults));
    EXPECT_TRUE(resolved("4").empty());

    // Reports > All records: the clients in the results pane.
    m.mnuRep2.Item(0).trigger();
    uiTimersAdvance(50);
    QApplication::processEvents();
    ASSERT_EQ(m.ReportList.Model().DataRows(), 3);
    const std::vector<int32_t> found = grListedRecordIds(m.ReportList, false);
    struct Case {
        const char* set;
        std::vector<int32_t> ids;
    } cases[] = {
        {"4", found},  // the last query's results
        {"6", found},  // the results pane's list
        {"7", {}},     // result mode's list, empty
    };
    for (const Case& c : cases) EXPECT_EQ(resolved(c.set), c.ids) << "record set " << c.set;
    const std::vector<int32_t> kinds = offered();
    EXPECT_TRUE(has(kinds, kSetQueryResults));
    EXPECT_TRUE(has(kinds, kSetCurrentFolder));

    // The results pane's list used last: its selection is "selected rows".
    m.ReportList.Model().ClearSelection();
    m.ReportList.Model().AddSelection(2, 2);
    for (QWidget* w = &m.ReportList; w != nullptr && w != &m; w = w->parentWidget()) w->show();
    QApplication::setActiveWindow(&m);
    m.ReportList.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(resolved("3"), (std::vector<int32_t>{found[1]}));
}

TEST_F(MainRecordSets, AFolderOrQueryRecordSetIsDescribedByName) {
    // A print or export on one folder's records offers that folder by name
    // (it offered the raw text "9 F <id>").
    ComboBox combo;
    glFillRecordSetList(combo, 0, "F " + std::to_string(RootNow.id), "");
    ASSERT_EQ(combo.ListCount(), 1);
    const std::string text = combo.List(0);
    EXPECT_NE(text.find("Clients"), std::string::npos) << text;
    EXPECT_EQ(text.find("9 F"), std::string::npos) << text;
}

}  // namespace recordsets_test
