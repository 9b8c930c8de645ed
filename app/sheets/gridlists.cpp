// Record ids of grid rows, the saved column layout and sheet lookups.
#include "sheets/gridlists.h"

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
    for (int32_t i = m.HeaderRows(); i < n; ++i) addId(ids, grRowRecordId(grid, i), accessFilter);
    return ids;
}

int32_t grSelectedCount(const Grid& grid) {
    int32_t n = 0;
    for (const GridRange& r : grid.Model().Selection()) n += r.last - r.first + 1;
    return n;
}

void grSaveColumnWidths(const Grid& grid, std::string& sheet) {
    const GridStore& m = grid.Model();
    int32_t n = 0;
    for (int p = kGridFirstSheetCol; p <= m.Cols(); ++p) {
        const GridColumn& c = m.Column(p);
        if (c.hidden) continue;
        const std::string id = std::to_string(vbCLng(ccVal(c.key)));
        ParSet(sheet, "ts_col_id" + std::to_string(n), id);
        ParSet(sheet, "ts_col_width" + id, std::to_string(std::max(c.width, kMinSavedWidth)));
        ++n;
    }
    ParSet(sheet, "ts_col_n", std::to_string(n));
}

int32_t grSheetIndexByForm(const TextList& list, int32_t formId) {
    for (size_t i = 0; i < list.texts.size(); ++i) {
        const std::string& s = list.texts[i];
        if (s.empty()) break;
        if (ccVal(ParGet(s, "ts_form_id")) == formId) return static_cast<int32_t>(i);
    }
    return 0;
}

void grCopySheet(std::string& dest, const std::string& source, bool keepIdentity) {
    std::vector<std::string> names;
    std::vector<std::string> values;
    const int n = ParParse(source, names, values);
    for (int i = 0; i < n; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        if (name.rfind("ts_", 0) != 0 && name.rfind("cr_", 0) != 0) continue;
        if (keepIdentity && (name == "ts_id" || name == "ts_form_id")) continue;
        ParSet(dest, name, values[static_cast<size_t>(i)]);
    }
}
