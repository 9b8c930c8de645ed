// Record ids of grid rows, the saved column layout and sheet lookups.
#include "sheets/gridlists.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "core/partext.h"
#include "core/vbnum.h"
#include "grids/gridview.h"
#include "records/recaccess.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"

namespace {

// Narrowest column width stored, twips.
constexpr int kMinSavedWidth = 120;

// The id test comes first, so rows without a record (id 0) never reach the access check.
void addId(std::vector<int32_t>& ids, int32_t id, bool accessFilter) {
    if (id <= 0) return;
    if (accessFilter && adRecordAccessById(id, 0, -1) <= 0) return;
    ids.push_back(id);
}

}  // namespace

int32_t grCurrentRecordId(const Grid& grid) {
    const GridStore& m = grid.Model();
    if (m.DataRows() == 0) return 0;
    return grRowRecordId(grid, grid.RowIndex());
}

std::vector<int32_t> grSelectedRecordIds(const Grid& grid, bool accessFilter) {
    const GridStore& m = grid.Model();
    std::vector<int32_t> ids;
    for (const GridRange& r : m.Selection())
        for (int32_t i = r.first; i <= r.last; ++i) addId(ids, grRowRecordId(grid, i), accessFilter);
    return ids;
}

std::vector<int32_t> grListedRecordIds(const Grid& grid, bool accessFilter) {
    const GridStore& m = grid.Model();
    std::vector<int32_t> ids;
    const int32_t n = m.RowIndexCount();
    ids.reserve(static_cast<size_t>(std::max(n, 0)));
    // Row indexes count the header rows too, so the data begins at HeaderRows(), not at 0.
    for (int32_t i = m.HeaderRows(); i < n; ++i) addId(ids, grRowRecordId(grid, i), accessFilter);
    return ids;
}

int32_t grSelectedCount(const Grid& grid) {
    int32_t n = 0;
    // Ranges include both ends: 3..5 counts 3 rows. A row lying in two ranges counts twice, so
    // 3..5 with 5..6 gives 5.
    for (const GridRange& r : grid.Model().Selection()) n += r.last - r.first + 1;
    return n;
}

void grSaveColumnWidths(const Grid& grid, std::string& sheet) {
    const GridStore& m = grid.Model();
    int32_t n = 0;
    for (int p = kGridFirstSheetCol; p <= m.Cols(); ++p) {
        const GridColumn& c = m.Column(p);
        // Skipped before n advances, so the ts_col_id numbers run without gaps.
        if (c.hidden) continue;
        const std::string id = std::to_string(vbCLng(ccVal(c.key)));
        ParSet(sheet, "ts_col_id" + std::to_string(n), id);
        // The width is filed under the column's id, not its position. A width of 80 is stored as
        // 120, one of 900 as it is.
        ParSet(sheet, "ts_col_width" + id, std::to_string(std::max(c.width, kMinSavedWidth)));
        ++n;
    }
    // When fewer columns are written than before, the higher ts_col_id keys remain in the sheet;
    // this count tells how many are current.
    ParSet(sheet, "ts_col_n", std::to_string(n));
}

int32_t grSheetIndexByForm(const TextList& list, int32_t formId) {
    for (size_t i = 0; i < list.texts.size(); ++i) {
        const std::string& s = list.texts[i];
        if (s.empty()) break;
        if (ccVal(ParGet(s, "ts_form_id")) == formId) return static_cast<int32_t>(i);
    }
    // 0 is also the first sheet's position, so the result alone does not tell a match there from
    // no match.
    return 0;
}

void grCopySheet(std::string& dest, const std::string& source, bool keepIdentity) {
    std::vector<std::string> names;
    std::vector<std::string> values;
    const int n = ParParse(source, names, values);
    for (int i = 0; i < n; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        // rfind with start 0 can match only at the beginning, which makes this a prefix test.
        if (name.rfind("ts_", 0) != 0 && name.rfind("cr_", 0) != 0) continue;
        if (keepIdentity && (name == "ts_id" || name == "ts_form_id")) continue;
        ParSet(dest, name, values[static_cast<size_t>(i)]);
    }
}

namespace {
// The text of a row's "key" cell; "" for a header, group row or a grid
// without that column.
std::string rowKeyAt(const Grid& grid, int32_t index) {
    const GridStore& s = grid.Model();
    const int col = s.ColumnNumber("key");
    if (col <= 0 || index < s.HeaderRows() || index >= s.RowIndexCount()) return {};
    // An index is the row's place in the grid as shown, a number identifies the stored row; cell
    // text is read by number, so the index is translated first.
    const int32_t number = s.RowNumberAt(index);
    if (!s.RowExists(number)) return {};
    return s.CellText(number, col);
}
}  // namespace

std::string grCurrentRowKey(const Grid& grid) { return rowKeyAt(grid, grid.RowIndex()); }

std::string grCurrentRowPos(const Grid& grid) {
    const int32_t index = grid.RowIndex();
    if (index < grid.Model().HeaderRows() || index >= grid.Model().RowIndexCount()) return {};
    return std::to_string(index);
}

int32_t grTopRow(const Grid& grid) { return grid.FirstVisibleRow(); }

void grSetTopRow(Grid& grid, int32_t index) {
    const GridStore& s = grid.Model();
    if (index < s.HeaderRows() || index >= s.RowIndexCount()) return;
    const int32_t first = grid.FirstVisibleRow();
    if (first < 0) return;
    // Both tops are measured in the same column, and their difference is how far to scroll: a row
    // at 140 with the first visible one at 20 moves the bar by 120. A row above the view gives a
    // negative delta.
    const int delta = grid.CellRect(index, 1).top() - grid.CellRect(first, 1).top();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->value() + delta);
}

bool grSelectRowByKey(Grid& grid, const std::string& key) {
    const GridStore& s = grid.Model();
    for (int32_t index = s.HeaderRows(); index < s.RowIndexCount(); ++index)
        if (rowKeyAt(grid, index) == key) return grid.SetRowIndex(index);
    return false;
}

bool grStepRow(Grid& grid, int16_t direction) {
    if (direction != 1 && direction != 2) return false;
    const GridStore& s = grid.Model();
    // The displayed rows occupy the last DisplayRows() indexes. With 12 indexes and 10 displayed
    // rows, first is 2 and last is 11, so stepping up from 2 gives 1 and is refused.
    const int32_t first = s.RowIndexCount() - s.DisplayRows();
    const int32_t last = s.RowIndexCount() - 1;
    const int32_t next = grid.RowIndex() + (direction == 2 ? 1 : -1);
    if (next < first || next > last) return false;
    return grid.SetRowIndex(next);
}
