// The folder tree's tests: the folder views' test database (see
// views_fixture.h) with a real tree view as the main window's MainList, the
// folder views' answers to the records layer registered, a progress panel
// and the database log recorded. More folders are made per test with
// addFolder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QMenu>

#include <memory>

#include "fake_services.h"
#include "ui/imagelist.h"
#include "ui/treeview.h"
#include "views/recordviews.h"
#include "views_fixture.h"

namespace kzmtest {

// The folder views' service with the main window's own answers scripted:
// the record menu's "onlyone" mode and the busy flag.
class TreeViews final : public FolderViewsService {
public:
    bool recordMenuOnlyOne() override { return onlyOne; }
    bool busy() override { return isBusy; }
    bool onlyOne = false, isBusy = false;
};

class TreeTest : public FolderViewTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a folder under parent (inserted into the parent's stored list
    // at position at, -1 last), with its own subfolders and records; its id.
    int32_t addFolder(int32_t parent, const std::string& name, const std::vector<int32_t>& subfolders = {},
                   const std::vector<int32_t>& records = {}, int at = -1, const std::string& props = "");
    // The keys of a node's children in order ("" for the top level).
    std::vector<std::string> childKeys(const std::string& key) const;
    // The folder as stored (past every cache).
    static FolderRec stored(int32_t id);
    // Makes n records of form 1 ("R0".."R<n-1>") in folder, appended to its
    // stored list; their ids.
    std::vector<int32_t> addRecords(int32_t folder, int n);
    // The record ids of a grid's data rows in row order.
    static std::vector<int32_t> rowIds(const Grid& grid);
    // Selects the grid rows of these records (each its own range).
    static void selectRows(Grid& grid, const std::vector<int32_t>& ids);

    TreeViewCtl tree;
    TreeViews service;
    // The query result lists and their strips, the Reports and View menus.
    Grid reportList{&window}, mReportList{&window};
    PicBox reportPic{&window}, mReportPic{&window};
    CommandButton refreshButt{&mReportPic};
    Label totals{&window};
    QMenu repMenu, rep2Menu, view2Menu;
    std::unique_ptr<MenuArray> mnuRepM, mnuRep2, mnuView2;
    ImageList menuImages;
    FakeProgress progress;
};

}  // namespace kzmtest
