// Record grids of the main window on the offscreen platform, over the access
// tests' database (see access_fixture.h) with folder 3 "Main" (records 10
// to 14) shown: grids named as the main window names them, configured from
// a sheet of form Person and wired to the routines as the windows wire them
// (key, row-change, edit, focus and mouse events). Form Person gets three
// more elements for cell editing: 13 "Done" (a flag), 14 "At" (a time) and
// 15 "Pin" (a password); record 10 holds "1", "08:00:00" and "abc" in them.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "grids/gridview.h"
#include "persist/model.h"

namespace kzmtest {

class CellsGridTest : public AccessDbTest {
protected:
    static constexpr int32_t kDone = 13, kAt = 14, kPin = 15;

    void SetUp() override;
    void TearDown() override;

    // Shows folder 3 with these properties as RootNow.
    void showMain(const std::string& props);
    // A grid of that name in the test window showing form Person's records
    // with these columns, filled with ids, wired as the windows wire it.
    Grid& makeGrid(const char* name, const std::vector<int32_t>& columns, bool editable,
                   const std::vector<int32_t>& ids, const std::string& extraSheetKeys = {});
    // Shows the window; the grids fill their rows in view.
    void showWindow();
    // Lets the queued work of the grid events run.
    static void settle();
    // The id of the grid's current row's record.
    static int32_t currentId(const Grid& grid);
    // Opens the editor on the record's cell of the element by code.
    static bool openCell(Grid& grid, int32_t recordId, int32_t elementId);
    // The open editor's text box (nullptr when none or a list).
    static QLineEdit* editorBox(const Grid& grid);
    // Drops the record held for cell editing without saving it.
    static void dropHeld();

    QWidget window;
    QLineEdit other;
    std::vector<std::unique_ptr<Grid>> grids;
    std::vector<std::string> calls;
    std::set<int32_t> rights{8, 9, 29};
    RecordRec current;
};

}  // namespace kzmtest
