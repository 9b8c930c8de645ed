// The folder tree's tests: the folder views' test database (see
// views_fixture.h) with a real tree view as the main window's MainList, the
// folder views' answers to the records layer registered, a progress panel
// and the database log recorded. More folders are made per test with
// addFolder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fake_services.h"
#include "ui/imagelist.h"
#include "ui/treeview.h"
#include "views/recordviews.h"
#include "views_fixture.h"

namespace kzmtest {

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

    TreeViewCtl tree;
    FolderViewsService service;
    ImageList menuImages;
    FakeProgress progress;
};

}  // namespace kzmtest
