// Grid presets of the small lists and the check list's toggles.
#include "sheets/presets.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/textable.h"
#include "core/vbnum.h"
#include "grids/gridview.h"
#include "persist/headhooks.h"
#include "ui/geometry.h"

namespace {

std::optional<FontRec>& measureFont() {
    static std::optional<FontRec> font;
    return font;
}

// Empties the grid and gives it the settings every preset shares.
void resetGrid(Grid& grid) {
    GridStore& m = grid.Model();
    m.RemoveAllRows();
    m.ClearGrouping();
    m.RemoveAllColumns();
    m.ClearSelection();
    grid.SetMultiSelect(false);
    grid.SetStretchLastColumn(true);
}

void gradientSelection(Grid& grid) {
    GridStyle& sel = grid.Model().Style("Selection");
    sel.backColor = kPresetSelBack;
    sel.fill = gfGradient;
    sel.backColor2 = kPresetSelBack2;
}

int addColumn(GridStore& m, const char* key, const std::string& caption, int width, bool locked,
              bool hidden) {
    const int n = m.AddColumn(key);
    GridColumn& c = m.Column(n);
    c.caption = caption;
    if (width > 0) c.width = width;
    c.locked = locked;
    c.hidden = hidden;
    return n;
}

int addCheckColumn(GridStore& m, const char* key, const std::string& caption, int width) {
    const int n = addColumn(m, key, caption, width, false, false);
    m.SetValueType(n, gtInt32);
    m.Column(n).editor.kind = geCheckBox;
    return n;
}

// 1 minus the check value of the cell (an empty or unreadable cell counts
// as 0).
GridValue toggled(const GridValue& v) {
    double x = 0;
    if (const auto* i = std::get_if<int32_t>(&v)) x = *i;
    else if (const auto* d = std::get_if<double>(&v)) x = *d;
    else if (const auto* s = std::get_if<std::string>(&v)) x = ccVal(*s);
    return GridValue{vbCLng(1 - x)};
}

}  // namespace

FontRec grMeasureFont() {
    if (measureFont()) return *measureFont();
    return headHooks().defaultFont();
}

void grSetMeasureFont(const FontRec& font) { measureFont() = font; }

int grTextHeightTwips(const std::string& text) { return grFontTextHeightTwips(grMeasureFont(), text); }

int grFontTextHeightTwips(const FontRec& font, const std::string& text) {
    const QFontMetrics fm(uiFont(font));
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    return uiPxToTwips(fm.height() * lines);
}

void grSetupRightsGrid(Grid& grid) {
    resetGrid(grid);
    GridStore& m = grid.Model();
    m.SetHeaderRows(1);
    grid.SetEditAllowed(true);
    m.SetDefaultRowHeight(kPresetRowHeight);
    grid.SetGridLines(0);
    gradientSelection(grid);
    addCheckColumn(m, "read", txtGet(2510, 1), 600);
    addCheckColumn(m, "write", txtGet(2510, 2), 600);
    addColumn(m, "name", txtGet(2510, 3), 0, true, false);
    grid.ScrollToTop();
}

void grSetupChecklist(Grid& grid) {
    resetGrid(grid);
    GridStore& m = grid.Model();
    m.SetHeaderRows(0);
    grid.SetEditAllowed(true);
    m.SetDefaultRowHeight(kPresetRowHeight);
    grid.SetGridLines(0);
    gradientSelection(grid);
    m.Style("Selection").foreColor = kPresetSelFore;
    addCheckColumn(m, "chec", {}, 320);
    addColumn(m, "text", {}, 0, true, false);
    addColumn(m, "key", {}, 0, true, true);
    addColumn(m, "index", {}, 0, true, true);
    grid.ScrollToTop();
}

void grSetupPlainList(Grid& grid, float factor) {
    resetGrid(grid);
    GridStore& m = grid.Model();
    m.SetHeaderRows(0);
    grid.SetEditAllowed(false);
    m.SetDefaultRowHeight(static_cast<int>(
        std::lround(grTextHeightTwips("Aaqwjgdaert") * static_cast<double>(factor))));
}

bool grChecklistKeyToggle(Grid& grid, int keyAscii) {
    if (keyAscii != 13 && keyAscii != 32) return false;
    try {
        GridStore& m = grid.Model();
        const int32_t row = grid.Row();
        m.SetCell(row, 1, toggled(m.Cell(row, 1)));
    } catch (const GridError&) {
        // No current data row: nothing to toggle, the key is still taken.
    }
    return true;
}

void grChecklistClickToggle(Grid& grid) {
    try {
        GridStore& m = grid.Model();
        const int col = grid.MouseCol();
        if (col < 1 || col > m.Cols() || m.Column(col).key != "chec") return;
        const int32_t number = m.RowNumberAt(grid.MouseRow());
        m.SetCell(number, col, toggled(m.Cell(number, col)));
    } catch (const GridError&) {
        // Not over a data row.
    }
}
