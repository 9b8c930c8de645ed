// The folder views' test database: the records layer's access database
// (see records_db.h and access_fixture.h) with these folders added, the
// user being index 0 (group Staff, read access):
//
//   3 "Main"
//   +-- 5 "Work" (sheet: form 1's first sheet): records 15 Dan, 16 Eve,
//   |   |                                       17 Fay (form 1)
//   |   +-- 6 "Empty": no records
//   +-- 7 "Page" (content type 1): record 18 Gus
//   +-- 8 "Locked" (Staff may not read it): record 19 Hal
//       +-- 9 "Below": no records
//
// Sheets: 1001 and 1002 (no form), 2001 (form 1: Name and Born, with a
// heading row). The main window is a TestHost with a real Grid and real
// menus and strips on the main surface; every routine the folder views
// call upward is recorded in calls, in order.
#pragma once

#include <QMenu>

#include <memory>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "grids/gridview.h"
#include "testhost.h"
#include "ui/controls.h"
#include "ui/picbox.h"

namespace kzmtest {

class FolderViewTest : public AccessDbTest {
protected:
    static constexpr int32_t kWork = 5, kEmpty = 6, kPage = 7, kLocked = 8, kBelow = 9;
    static constexpr int32_t kFormSheet = 2001;

    void SetUp() override;
    void TearDown() override;

    // Rewrites a folder element with its properties and lists; its records
    // keep their own folder ids.
    void writeFolder(int32_t id, int32_t parent, const std::string& name, const std::string& props,
                     const std::vector<int32_t>& subfolders, const std::vector<int32_t>& records);
    // Sets key of folder id's stored properties (past every cache).
    void setFolderKey(int32_t id, const std::string& key, const std::string& value);
    // The data rows' record ids of the grid, in row order.
    std::vector<int32_t> gridIds() const;
    // An action line of the test action that records "action <p0>".
    static std::string markAction(const std::string& p0);

    std::unique_ptr<TestHost> main;
    Grid grid;
    PicBox rootsPic, recLinkPic, recordBarPic, ubPic1, ubPic2;
    Label recNLab, debug0, debug1, debug2;
    CheckBox debugCheck0, debugCheck1;
    QMenu recordMenu, sheetMenu, rootActMenu, userOpHostMenu;
    QAction* mnuSort = nullptr;
    QAction* mnuAddFiles = nullptr;
    QAction* mnuAddLink = nullptr;
    std::unique_ptr<MenuArray> mnuLV_TS, mnuRootAct, mnuRecUserOp;
    QWidget window;
    std::vector<std::string> calls;
};

}  // namespace kzmtest
