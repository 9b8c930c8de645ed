// Type-ahead and element commands of record grid cells.
#include "sheets/cellaction.h"

#include <string>

#include "core/partext.h"
#include "core/vbnum.h"
#include "grids/gridview.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "sheets/gridhooks.h"
#include "sheets/gridlists.h"

namespace {

// Special column that shows a record's title.
constexpr int32_t kTitleColumnId = -2;

bool currentCellReadOnly(const Grid& grid) {
    const GridStore& m = grid.Model();
    const GridColumn& column = m.Column(grid.Col());
    return !grid.EditAllowed() || column.locked || m.CellReadOnly(grid.Row(), grid.Col());
}

// The key of the column that shows the title, "" when none does.
std::string titleColumnKey(const Grid& grid, int32_t formIndex) {
    const int32_t titleId =
        formIndex >= 1 && static_cast<size_t>(formIndex) < FormsTable.size()
            ? FormsTable[static_cast<size_t>(formIndex)].titleElementId
            : 0;
    const GridStore& m = grid.Model();
    for (int c = 1; c <= m.Cols(); ++c) {
        const std::string& key = m.Column(c).key;
        const double id = ccVal(key);
        if ((titleId > 0 && id == titleId) || id == kTitleColumnId) return key;
    }
    return {};
}

// Makes the next row whose title starts with the character current,
// wrapping to the top.
void typeAhead(Grid& grid, const std::string& titleKey, char typed) {
    const GridStore& m = grid.Model();
    const GridValue pattern{std::string("^") + typed};
    try {
        const int32_t current = grid.RowIndex();
        int32_t start = current + 1;
        if (current >= 0 && current >= m.RowIndexCount() - 1) start = current;
        int32_t found = m.Search(start, titleKey, gsPattern, pattern);
        if (found < 0) found = m.Search(0, titleKey, gsPattern, pattern);
        if (found >= 0) grid.SetRow(m.RowNumberAt(found));
    } catch (const GridError&) {
        // A failing grid call leaves the grid where it is.
    }
}

}  // namespace

void grCellAction(HostForm* host, Grid& grid, int16_t key) {
    const int32_t id = grCurrentRecordId(grid);
    if (id <= 0) return;
    const GridStore& m = grid.Model();
    if (grid.Col() < 1 || grid.Col() > m.Cols() || grid.Row() <= 0) return;
    const int32_t formIndex = frFormIndex(ParGetNum(grid.Tag, "ts_form_id"));
    if (currentCellReadOnly(grid)) {
        if (key <= 0 || key == '/' || key == '\\') return;
        const std::string titleKey = titleColumnKey(grid, formIndex);
        if (titleKey.empty()) return;
        typeAhead(grid, titleKey, static_cast<char>(static_cast<unsigned char>(key)));
        return;
    }
    const int32_t k = ccValLng(m.Column(grid.Col()).key);
    if (k > 0) gridEventHooks().elementCommand(host, grid, key, id, formIndex, k);
}
