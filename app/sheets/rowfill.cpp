// Lazy filling, dependency refreshes and row bookkeeping of record grids.
#include "sheets/rowfill.h"

#include <QLocale>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/datetext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "grids/gridview.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "records/calcfields.h"
#include "records/fieldvalues.h"
#include "records/runstate.h"
#include "records/services.h"
#include "sheets/colourrules.h"
#include "sheets/fillplan.h"
#include "sheets/sheetgrid.h"

int32_t GridRowIndexCache = -1;
int32_t RowFilterGridHandle = 0;
CompiledRuleSet RowFilterRules;

namespace {

// The icon of a damaged record's row.
constexpr const char* kDamagedRecordIcon = "<ico>record";

int32_t asInt(const GridValue& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return vbCLng(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return vbCLng(ccVal(*s));
    return 0;
}

int32_t columnElementId(const GridStore& m, int col) { return grColumnElementId(m.Column(col).key); }

// Dependency recording for record's row: on while the object lives, the
// noted text starting from text; the traced field is set per cell.
class Recording {
public:
    Recording(int32_t recordId, std::string text) {
        DependencyTrace.on = -1;
        DependencyTrace.recordId = recordId;
        DependencyTrace.fieldId = 0;
        DependencyTrace.text = std::move(text);
    }
    ~Recording() { DependencyTrace.on = 0; }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    const std::string& text() const { return DependencyTrace.text; }
};

// The cell's colours from the column's colour rules: a matching rule's
// colours, the column's own again when the column has rules but none
// matched (undoing an earlier fill), nothing without rules.
void ruleColours(Grid& grid, const RecordRec& record, int32_t number, int col, int32_t elementId) {
    GridStore& m = grid.Model();
    int32_t back = -1;
    int32_t fore = -1;
    int16_t count = 0;
    grRuleColors(record, grid.Tag, elementId, back, fore, count);
    if (back != -1 || fore != -1) {
        GridStyle& style = m.CellStyleRef(number, col);
        style.backColor = back;
        style.foreColor = fore;
    } else if (count > 0 && m.HasCellStyle(number, col)) {
        // Read through the store's const side, which leaves the columns'
        // stamp (and so the fill plan) as it is.
        const GridColumn& column = std::as_const(m).Column(col);
        GridStyle& style = m.CellStyleRef(number, col);
        style.backColor = column.style.backColor;
        style.foreColor = column.style.foreColor;
    }
}

// grFillCell with the grid's sheet form and its no-rules flag already
// looked up.
void fillCell(Grid& grid, const RecordRec& record, int32_t number, int col, int32_t sheetFormId,
              bool noRules) {
    GridStore& m = grid.Model();
    if (!m.RowExists(number)) return;
    const GridColumn& column = std::as_const(m).Column(col);
    const int32_t elementId = columnElementId(m, col);
    if (elementId > 0 && record.formId != sheetFormId) {
        m.SetCell(number, col, GridValue{std::string()});
        return;
    }
    const int type = column.valueType;
    if (type == gtPicture) {
        m.SetCell(number, col, GridValue{neFieldFileData(adGetData(record, elementId))});
        return;
    }
    DependencyTrace.fieldId = elementId;
    if (type == gtDouble) {
        m.SetCell(number, col, GridValue{adGetFieldValue(record, elementId, 0, -1, {})});
    } else {
        // Only this value is masked: the switch never outlives the call.
        FlagGuard mask(RunNow.passwordMaskOnce, -1);
        m.SetCell(number, col, GridValue{adGetFieldValue(record, elementId, 0, 0, {})});
    }
    if (!noRules) ruleColours(grid, record, number, col, elementId);
}

// How a row's planned values are made: with the default locale as the row
// fetched it, or, for a direct plan's row, with that locale's short date
// format and the fields' places in the record (grFieldPlaces).
struct RowValues {
    const QLocale* locale = nullptr;
    const ShortDateFormat* dates = nullptr;
    const std::vector<int16_t>* places = nullptr;
    // The record's values are made without the per-value checks
    // (adPlannedRecordDirect held for the row; a direct plan's row only).
    bool direct = false;
};

// The value of a planned column's cell (column k of the plan), made in value
// (a text, which the grid takes over). True when it is the field's shown
// value, which the column's colour rules then colour; false for the empty
// cell of a record of another form and for a picture.
bool makePlannedValue(GridValue& value, const RecordRec& record, const SheetFillPlan& plan, size_t k,
                      const RowValues& row) {
    const SheetFillColumn& column = plan.columns[k];
    const int32_t elementId = column.elementId;
    if (elementId > 0 && record.formId != plan.sheetForm) {
        value.emplace<std::string>();
        return false;
    }
    if (column.valueType == gtPicture) {
        value = neFieldFileData(adGetData(record, elementId));
        return false;
    }
    DependencyTrace.fieldId = elementId;
    // A text the value held (moved from by the row before) is written over.
    std::string* held = std::get_if<std::string>(&value);
    std::string& text = held ? *held : value.emplace<std::string>();
    if (plan.form == nullptr) {
        // A sheet that names no form (the Recycle Bin's lists records of
        // every form): nothing is planned, each record's value comes
        // through its own form.
        text = adGetFieldValue(record, elementId, 0, column.valueType == gtDouble ? -1 : 0, {});
        adScreenFileName(record, elementId, text);
        return true;
    }
    const auto make = [&] {
        if (row.direct)
            adDirectFieldValue(record, column.value, text, row.dates, (*row.places)[k]);
        else if (row.places)
            adPlannedFieldValue(record, column.value, text, row.dates, (*row.places)[k]);
        else
            adPlannedFieldValue(record, column.value, text, row.locale);
    };
    if (column.valueType == gtDouble) {
        make();
    } else {
        FlagGuard mask(RunNow.passwordMaskOnce, -1);
        make();
    }
    // A file's name keeps its letters on the screen in any code page.
    if (column.fileName) adScreenFileName(record, elementId, text);
    return true;
}

// fillCell for a planned column (column k of the plan): the same cell
// through the column's plan.
void fillPlannedCell(Grid& grid, const RecordRec& record, int32_t number, int col,
                     const SheetFillPlan& plan, size_t k, const QLocale* locale) {
    GridStore& m = grid.Model();
    GridValue value;
    const bool field = makePlannedValue(value, record, plan, k, RowValues{locale});
    m.SetCell(number, col, std::move(value));
    if (!plan.noRules && field) ruleColours(grid, record, number, col, plan.columns[k].elementId);
}

// Whether a value is nothing or an empty text.
bool emptyValue(const GridValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return true;
    const auto* s = std::get_if<std::string>(&v);
    return s && s->empty();
}

// Whether the cell holds nothing or an empty text.
bool emptyCell(const GridStore& m, int32_t number, int col) { return emptyValue(m.Cell(number, col)); }

// The whole of grFillRecordRow for a direct plan's row (the row exists, the
// row's dependency recording is on): the values are made first, which
// changes nothing in the grid, and written in one call together with the
// fill state and the dependency cell (columns 2 and 3 precede the sheet's).
void fillPlannedRow(GridStore& m, const RecordRec& record, int32_t number, const SheetFillPlan& plan,
                    const QLocale* locale) {
    static_assert(kGridDepCol == kGridFillCol + 1 && kGridFirstSheetCol == kGridDepCol + 1);
    // The values' array is kept for the next row; a row filled while another
    // is being made (never, for a direct plan) would take a new one.
    thread_local std::vector<GridValue> spare;
    std::vector<GridValue> values = std::move(spare);
    values.resize(plan.columns.size() + 2);
    // Making a direct plan's values changes nothing the record's check reads:
    // it holds for the whole row once it holds for its first value.
    const RowValues row{locale, locale ? &glShortDateFormat(*locale) : nullptr,
                        &grFieldPlaces(plan, record), adPlannedRecordDirect(record, plan.sheetForm)};
    for (size_t k = 0; k < plan.columns.size(); ++k) makePlannedValue(values[k + 2], record, plan, k, row);
    values[0] = int32_t{kRowFilled};
    // What the row noted; a row that read nothing else leaves an empty
    // dependency cell as it is (written back unchanged).
    std::string& noted = DependencyTrace.text;
    GridValue dependencies = m.Cell(number, kGridDepCol);
    if (!noted.empty() || !emptyValue(dependencies))
        values[1] = std::move(noted);
    else
        values[1] = std::move(dependencies);
    m.SetCells(number, kGridFillCol, values);
    spare = std::move(values);
}

bool noRules(const Grid& grid) { return txtIdMapGet(GridNoRules, grid.hWnd()) == 1; }

}  // namespace

void grRefreshRows(Grid& grid, bool scrollToTop) {
    const bool redraw = grid.Redraw();
    grid.SetRedraw(false);
    int32_t first = grid.FirstVisibleRow();
    int32_t last = grid.LastVisibleRow();
    // Each pass fills rows that were unfilled; the bound only guards against
    // a view that never settles.
    for (int32_t pass = 0; (first != -1 || last != -1) && pass <= grid.Model().RowIndexCount(); ++pass) {
        {
            CalcSession session;
            for (int32_t i = std::max(first, 0); i <= last; ++i) grFillRowIfNeeded(grid, i);
        }
        const int32_t again = grid.LastVisibleRow();
        if (again == last) {
            if (scrollToTop) grid.ScrollToTop();
            break;
        }
        first = grid.FirstVisibleRow();
        last = again;
    }
    grid.SetRedraw(redraw);
}

void grFillRowIfNeeded(Grid& grid, int32_t index) {
    GridStore& m = grid.Model();
    if (index < 0 || index >= m.RowIndexCount() || m.RowKind(index) != grkData) return;
    const int32_t number = m.RowNumberAt(index);
    const int32_t id = asInt(m.Cell(number, kGridIdCol));
    if (asInt(m.Cell(number, kGridFillCol)) != kRowUnfilled || id <= 0) return;
    if (!neIsRecordReadable(id)) {
        grHideRowAt(grid, index);
        return;
    }
    RecordRec record;
    neLoadAdRec(id, record, false, false);
    if (RecordLoadDamaged) {
        // A damaged record's row says so in its first text column, beside
        // the record icon (its form is not known: without one the icon
        // column would show the image list's first picture, a folder).
        grFillRecordRow(grid, number, record);
        for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col)
            if (grColumnElementId(std::as_const(m).Column(col).key) == kSpecialMenuIcon)
                m.SetCell(number, col, GridValue{viewsMenuIconIndex(kDamagedRecordIcon)});
        for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col) {
            // The title's or a field's column (not the icon's).
            const GridColumn& column = std::as_const(m).Column(col);
            const int32_t shows = grColumnElementId(column.key);
            if (column.hidden || column.listPictures || column.valueType == gtPicture || (shows <= 0 && shows != -2))
                continue;
            m.SetCell(number, col, GridValue{glMsgArg(txtGet(2995, 4), std::to_string(id))});
            break;
        }
        return;
    }
    const bool passes = RowFilterGridHandle == 0 || grid.hWnd() != RowFilterGridHandle ||
                        adMatchRules(record, RowFilterRules, VarFrame{});
    if (adRecordUnavailable(record) != -1 && passes)
        grFillRecordRow(grid, number, record);
    else
        grHideRowAt(grid, index);
}

void grFillRecordRow(Grid& grid, int32_t number, const RecordRec& record) {
    GridStore& m = grid.Model();
    std::string noted;
    {
        Recording recording(record.id, {});
        const std::shared_ptr<SheetFillPlan>& entry = grSheetFillPlanEntry(grid);
        // The default locale of the row's dates, fetched once for the row.
        std::optional<QLocale> locale;
        if (entry->showsDates) locale.emplace();
        if (entry->direct && m.RowExists(number)) {
            // Nothing fills rows of the grid meanwhile: the entry stays.
            fillPlannedRow(m, record, number, *entry, locale ? &*locale : nullptr);
            return;
        }
        // A cell's value may fill rows of this grid and so replace the
        // entry: the row keeps its plan whole.
        const std::shared_ptr<const SheetFillPlan> plan = entry;
        int col = kGridFirstSheetCol;
        for (size_t k = 0; k < plan->columns.size(); ++k) {
            if (col > m.Cols() || !m.RowExists(number)) break;
            fillPlannedCell(grid, record, number, col++, *plan, k, locale ? &*locale : nullptr);
        }
        noted = recording.text();
    }
    m.SetCell(number, kGridFillCol, GridValue{int32_t{kRowFilled}});
    // A row that read nothing else leaves an empty dependency cell as it is.
    if (!noted.empty() || !emptyCell(m, number, kGridDepCol))
        m.SetCell(number, kGridDepCol, GridValue{std::move(noted)});
}

void grFillCell(Grid& grid, const RecordRec& record, int32_t number, int col) {
    fillCell(grid, record, number, col, txtIdMapGet(GridFormIds, grid.hWnd()), noRules(grid));
}

void grAddRecordRow(Grid& grid, int32_t recordId) {
    grid.Model().AddRow(std::to_string(recordId), ';');
    grUpdateHeaderVisibility(grid);
}

bool grRefreshRecordRow(Grid& grid, const RecordRec& record, int32_t elementId) {
    const int32_t number = grRowOfRecord(grid, record.id);
    if (number == 0) return false;
    GridStore& m = grid.Model();
    const int32_t fi = frFormIndex(record.formId);
    const int32_t titleId = fi >= 1 && static_cast<size_t>(fi) < FormsTable.size()
                                ? FormsTable[static_cast<size_t>(fi)].titleElementId
                                : 0;
    if (elementId == -1) {
        grFillRecordRow(grid, number, record);
    } else {
        for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col) {
            const int32_t cid = columnElementId(m, col);
            if (cid != elementId && !(cid == -2 && titleId != 0 && elementId == titleId)) continue;
            grFillCell(grid, record, number, col);
            const std::string key = std::as_const(m).Column(col).key;
            const std::string marker = "&" + key + ":";
            const std::string deps = m.CellText(number, kGridDepCol);
            for (size_t at = deps.find(marker); at != std::string::npos; at = deps.find(marker, at + 1)) {
                const size_t from = at + marker.size();
                const size_t end = deps.find('&', from);
                if (end == std::string::npos) break;
                const std::string dependent = deps.substr(from, end - from);
                const int dcol = m.ColumnNumber(dependent);
                if (dcol < kGridFirstSheetCol) continue;
                std::string noted;
                {
                    Recording recording(record.id, m.CellText(number, kGridDepCol));
                    grFillCell(grid, record, number, dcol);
                    noted = recording.text();
                }
                m.SetCell(number, kGridDepCol, GridValue{std::move(noted)});
            }
        }
    }
    grid.RefreshRow(number);
    return true;
}

void grRefreshLinkedRows(Grid& grid, int32_t recordId) {
    GridStore& m = grid.Model();
    // A grid that was never set up from a sheet notes no dependencies.
    if (m.ColumnNumber("-200") == 0) return;
    const std::string pattern = "*" + std::to_string(recordId) + ":";
    int32_t start = 0;
    while (start < m.RowIndexCount()) {
        const int32_t index = m.SearchContains(start, "-200", pattern);
        if (index < 0) break;
        const int32_t number = m.RowNumberAt(index);
        RecordRec record;
        neLoadAdRec(asInt(m.Cell(number, kGridIdCol)), record, false, false);
        const std::string deps = m.CellText(number, kGridDepCol);
        for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col)
            if (deps.find(pattern + std::as_const(m).Column(col).key + "*") != std::string::npos)
                grFillCell(grid, record, number, col);
        grid.RefreshRow(number);
        start = index + 1;
    }
}

int32_t grRowOfRecord(Grid& grid, int32_t recordId) {
    const GridStore& m = grid.Model();
    if (m.DataRows() == 0 || recordId <= 0 || m.ColumnNumber("-1") == 0) return 0;
    if (GridRowIndexCache != -1) {
        for (int32_t q : {GridRowIndexCache + 1, GridRowIndexCache, GridRowIndexCache - 1})
            if (grRowRecordId(grid, q) == recordId) {
                GridRowIndexCache = q;
                return m.RowNumberAt(q);
            }
    }
    const int32_t index = m.Search(0, "-1", gsEqual, GridValue{recordId});
    GridRowIndexCache = index;
    return index < 0 ? 0 : m.RowNumberAt(index);
}

int32_t grRowRecordId(const Grid& grid, int32_t index) {
    const GridStore& m = grid.Model();
    if (m.DataRows() == 0 || index < 0 || index >= m.RowIndexCount()) return 0;
    try {
        if (m.RowKind(index) != grkData) return 0;
        return asInt(m.Cell(m.RowNumberAt(index), kGridIdCol));
    } catch (const GridError&) {
        return 0;
    }
}

bool grDeleteRecordRow(Grid& grid, int32_t recordId) {
    const int32_t number = grRowOfRecord(grid, recordId);
    if (number == 0) return false;
    grid.Model().RemoveRow(number);
    grUpdateHeaderVisibility(grid);
    return true;
}

void grHideRecordRow(Grid& grid, int32_t recordId) {
    const int32_t number = grRowOfRecord(grid, recordId);
    if (number > 0) grHideRowAt(grid, grid.Model().RowIndexOfNumber(number));
}

void grHideRowAt(Grid& grid, int32_t index) {
    GridStore& m = grid.Model();
    const int32_t number = m.RowNumberAt(index);
    if (index == 0 || index == 1)
        m.SetRowHeight(number, 0);
    else
        m.SetRowHidden(number, true);
    m.SetCell(number, kGridFillCol, GridValue{int32_t{kRowHiddenState}});
}

void grUpdateHeaderVisibility(Grid& grid) {
    if (ParGetNum(grid.Tag, "ts_header_hide") != 1 || ParGetNum(grid.Tag, "ts_header") != 1) return;
    GridStore& m = grid.Model();
    m.SetHeaderRows(m.DataRows() > 0 ? 1 : 0);
}

bool grRowExists(const Grid& grid, int32_t number) { return grid.Model().RowExists(number); }

bool grHasColumn(const Grid& grid, std::string_view key) { return grid.Model().HasColumn(key); }

bool grColumnExists(const Grid& grid, std::string_view key) { return grid.Model().HasColumn(key); }
