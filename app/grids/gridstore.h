// The grid's model: columns, named and per-cell styles, the row store, the
// selection and the grouping with its calculations. No widget: the view
// (grids/gridview.h) paints and drives it, and tests use it alone.
//
// Rows. A data row has a row number (from 1, its place in the data array:
// data-array row = row number - 1) and a row index (its place in the grid's
// current order, from 0, the header row counted when it is shown). Without
// grouping the two differ only by the header; with grouping the order holds
// group header and footer rows between the data rows, and rows of collapsed
// groups have no row index. Hidden rows keep their row index.
//
// Storage. Values are plain: a column keeps its cells in one vector of 32-bit
// integers while every value written to it is one (a row holding only its
// record id costs four bytes there), and turns into a vector of general
// values at the first value of another kind. Columns never written take no
// memory. Hidden flags, heights, per-cell styles and read-only flags are
// sparse.
//
// Errors. Access to a row or column that does not exist throws GridError, as
// a failing call of the control does; the Has/Exists queries never throw.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/fontrec.h"
#include "grids/gridcaption.h"

// A failing grid call (a row or column that does not exist, a bad argument).
class GridError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A cell value: empty, a 32-bit integer, a double, or text (stored bytes;
// picture data travels as text too).
using GridValue = std::variant<std::monostate, int32_t, double, std::string>;

// Column value types.
enum GridValueType : int {
    gtInt16 = 2,
    gtInt32 = 3,
    gtDouble = 5,
    gtText = 8,
    gtPicture = 65,
};

// Group calculation kinds.
enum GridCalcKind : int {
    gcCount = 1,
    gcMaximum = 2,
    gcMinimum = 3,
    gcSum = 4,
    gcAverage = 5,
};

// Row searches.
enum GridSearchMode : int {
    gsEqual = 0,    // the cell equals the value (numbers by value, texts exactly)
    gsNotZero = 1,  // the cell is a number other than 0, or a non-empty text other than "0"
    gsPattern = 2,  // "^" + character: the cell's text starts with it (any case)
};

// Alignment codes of a style.
enum GridAlign : int {
    gaGeneral = 0,  // numbers right, texts left
    gaLeft = 1,
    gaCenter = 2,
    gaRight = 3,
    gaHeading = 5,  // centred both ways
};

// Fill codes of a style.
enum GridFill : int {
    gfNone = 0,
    gfSolid = 1,
    gfGradient = 8,  // vertical gradient from BackColor to BackColor2
};

// Selection code of a column style: selected rows keep the cell's own style.
inline constexpr int gsSelectionNotShown = 14;

// Row kinds.
enum GridRowKind : int {
    grkData = 0,
    grkGroupHeader = 1,
    grkGroupFooter = 2,
    grkHeader = 3,  // the heading row
};

// How a cell, a heading or a group row is drawn. Colours are model colours
// (red + 256 x green + 65536 x blue); lengths are twips.
struct GridStyle {
    FontRec font{"MS Sans Serif", 8, false, false};
    int32_t backColor = 0xFFFFFF;
    int32_t foreColor = 0;
    int align = gaGeneral;
    int fill = gfSolid;
    int32_t backColor2 = 0xFFFFFF;
    int32_t edgeDark = 0x808080;
    int32_t edgeLight = 0xFFFFFF;
    int spacing = 15;
    int picturePlacement = 0;  // 0 left of the text, 4 centred, 9 stretched
    int opacity = 255;         // background opacity 0..255
    int selection = 0;         // gsSelectionNotShown: selection not shown
    bool underline = false;    // the text is underlined (FontRec has no flag)
};

// Cell editor of a column.
enum GridEditorKind : int {
    geText = 0,      // a line editor
    geCheckBox = 1,  // a check box: 0 clear, other numbers ticked; no editor
                     // opens (the list's own handlers toggle the value)
    geDropDown = 4,  // a drop-down list of value items
};

struct GridValueItem {
    std::string value;  // stored into the cell
    std::string shown;  // shown in the list
};

struct GridEditor {
    int kind = geText;
    bool refuseTyping = false;  // typed characters do not open the editor
    std::vector<GridValueItem> items;
    int listHeight = 0;  // twips; 0 = as many items as fit 3000 twips
};

// The cells of one column: 32-bit integers while every value is one, general
// values afterwards. Rows past the stored length read as empty. General
// values are kept in blocks of a fixed number of rows (the last block of the
// column grows up to that size), so that a column filled row by row never
// moves the cells it holds and a long column never needs one large piece of
// fresh memory; the blocks come from the ordinary heap and are reused after
// a grid is dropped.
class GridCells {
public:
    GridValue get(int32_t row) const;
    void set(int32_t row, const GridValue& value);
    void set(int32_t row, GridValue&& value);
    // Integer fast path (the record id column).
    void setInt(int32_t row, int32_t value);
    // Makes room for integer cells up to rows (a fill of that many rows).
    void reserveInts(int32_t rows);
    void erase(int32_t row);
    // Moves the cell of row from to row to; the cells between shift by one
    // toward from's place. Blocks of empty cells are passed over whole.
    void move(int32_t from, int32_t to);
    void resize(int32_t rows);  // drops cells at rows >= rows
    void clear();
    size_t bytes() const;  // heap bytes held
    // Whether every cell is a 32-bit integer or empty (no general values).
    bool intsOnly() const { return !general_; }
    // While intsOnly: the first row in [from, to) holding the integer value,
    // -1 when none does. An integer column's search by number without a walk
    // over general values.
    int32_t findInt(int32_t value, int32_t from, int32_t to) const;

private:
    static constexpr int32_t kEmpty = INT32_MIN;
    static constexpr int kBlockShift = 10;  // 1,024 rows a block
    static constexpr int32_t kBlockRows = int32_t{1} << kBlockShift;
    // The general cell of row, nullptr past the stored rows.
    GridValue* find(int32_t row);
    const GridValue* find(int32_t row) const;
    // Stores value at row, extending the blocks as needed.
    void put(int32_t row, GridValue&& value);
    void makeGeneral();

    std::vector<int32_t> ints_;
    std::vector<std::vector<GridValue>> blocks_;
    int32_t stored_ = 0;  // general rows stored: every row from here reads empty
    bool general_ = false;
};

struct GridColumn {
    std::string key;
    std::string caption;
    bool hidden = false;
    int width = 1200;  // twips
    bool locked = false;
    int valueType = gtText;
    // Integer cells show the picture of that number (from 1) of the view's
    // image list instead of the number.
    bool listPictures = false;
    // The cells hold UTF-8 (file names as the system keeps them), not the
    // database's text: they are shown letter for letter in any code page.
    bool utf8 = false;
    std::string headingPicture;  // image bytes (any format Qt reads)
    GridStyle style;  // a copy of "Normal" when the column is added
    // The column's own heading style; none: the named style "Heading", so
    // that later changes of "Heading" show in every heading.
    std::optional<GridStyle> headingStyle;
    GridEditor editor;
    GridCells cells;
};

// One grouping level.
struct GridGroupLevel {
    std::string columnKey;
    bool footer = false;
    std::string headerCaption = "GroupColCaption & ': ' & GroupingValue";
    std::string footerCaption;
    bool calcLine = false;  // the footer shows a line above its calculations
    struct Calc {
        int kind = gcSum;
        std::string columnKey;
    };
    std::vector<Calc> calcs;
};

// One group of the current grouping.
struct GridGroup {
    int level = 0;
    GridValue value;         // the grouping value
    int32_t first = 0;       // range in the grouped order of data rows
    int32_t last = -1;       // inclusive
    int parent = -1;         // index of the enclosing group
    int subtreeEnd = 0;      // index after this group's last subgroup
    bool collapsed = false;
    std::vector<GridValue> calcs;  // one per calculation of the level
};

// A selection range of row indexes, first <= last.
struct GridRange {
    int32_t first = 0;
    int32_t last = 0;
    friend bool operator==(const GridRange&, const GridRange&) = default;
};

// Number of cells a value turns into for a column type: integers for types 2
// and 3 (16-bit values clipped), doubles for 5, text otherwise. Texts that do
// not read as numbers give empty cells in number columns.
GridValue gridConvert(const GridValue& value, int valueType);
// The text a value shows: integers in decimal, doubles with up to 10
// significant digits, texts as they are; empty gives "".
std::string gridText(const GridValue& value);
// The number of a value (texts read as decimal numbers, "" and other texts 0);
// ok tells whether the value was a number or a text reading as one.
double gridNumber(const GridValue& value, bool* ok = nullptr);
// Three-way order of values: empty first, then numbers by value, then texts
// without regard to case in the code page in use.
int gridCompare(const GridValue& a, const GridValue& b);

class GridStore {
public:
    GridStore();

    // ---- Styles by name: "Normal", "Heading", "Selection", "GroupHeader",
    // "GroupFooter" exist from the start; another name creates a style.
    GridStyle& Style(const std::string& name);
    // Reading a style: "Normal" for a name never made.
    const GridStyle& Style(const std::string& name) const;

    // ---- Columns: by number (from 1), by key, by position (from 0).
    int Cols() const { return int(columns_.size()); }
    // Adds a column at the end with that key; its styles start as copies of
    // "Normal" and "Heading". Returns its number.
    int AddColumn(std::string key);
    void RemoveAllColumns();
    GridColumn& Column(int number);
    const GridColumn& Column(int number) const;
    GridColumn& ColumnByKey(std::string_view key);
    GridColumn& ColumnAt(int position) { return Column(position + 1); }
    // Number of the column with that key, 0 when none.
    int ColumnNumber(std::string_view key) const;
    bool HasColumn(std::string_view key) const { return ColumnNumber(key) > 0; }
    // The column's own heading style, made from "Heading" on first use.
    GridStyle& HeadingStyleRef(int number);
    // The style its heading is drawn with.
    const GridStyle& HeadingStyle(int number) const;
    // Sets the value type of a column and converts its cells.
    void SetValueType(int number, int valueType);
    // Moves a column, with its cells, cell styles and read-only flags, to a
    // position (from 0); the columns between shift by one, so their numbers
    // change (keys do not). Throws GridError for a column or position that
    // does not exist. The view's Grid::MoveColumn also keeps its current
    // column; call that one while a view shows the store.
    void MoveColumn(int number, int position);

    // ---- Header row.
    int HeaderRows() const { return headerRows_; }
    void SetHeaderRows(int rows) { headerRows_ = rows > 0 ? 1 : 0; }

    // ---- Rows.
    int32_t DataRows() const { return dataRows_; }
    // Sets the number of data rows; new rows are empty, rows past n go.
    void SetDataRows(int32_t n);
    // Makes room in column col for n rows of whole numbers, about to be set
    // one after another (the record ids of a fill).
    void ReserveIntCells(int col, int32_t n);
    // Rows in the current order (group rows included, header excluded).
    int32_t DisplayRows() const;
    // Rows in the current order with the header row counted.
    int32_t RowIndexCount() const { return DisplayRows() + headerRows_; }
    // Appends a data row from delimited text: field k goes to column k + 1,
    // converted to its type; missing fields leave cells empty, surplus
    // fields are dropped. Returns the new row number.
    int32_t AddRow(std::string_view fields, char separator = ';');
    // Appends a row whose first column holds id (the fast path of AddRow).
    int32_t AddIdRow(int32_t id);
    void RemoveRow(int32_t number);
    // Moves data row number, with its cells, height, hidden flag, read-only
    // cells and cell styles, to row toNumber; the rows between shift by one
    // (a record put at its place in a sorted list). Throws GridError for a
    // row that does not exist.
    void MoveRow(int32_t number, int32_t toNumber);
    void RemoveAllRows();
    bool RowExists(int32_t number) const { return number >= 1 && number <= dataRows_; }

    // Row index of a row number; -1 while the row is in a collapsed group.
    int32_t RowIndexOfNumber(int32_t number) const;
    // Kind of the row at a row index.
    int RowKind(int32_t index) const;
    // Row number at a row index: 0 for the header and group rows; throws
    // for an index outside the rows.
    int32_t RowNumberAt(int32_t index) const;
    // The group shown by a group row at a row index, -1 for other rows.
    int GroupAt(int32_t index) const;
    // Text of a group row (its caption expression evaluated).
    std::string GroupRowText(int32_t index) const;

    // Data array: value at (data-array row, data column), both from 0.
    GridValue Data(int32_t dataRow, int dataCol) const;
    void SetData(int32_t dataRow, int dataCol, const GridValue& value);
    // The same, taking the value over (no copy of a text).
    void SetData(int32_t dataRow, int dataCol, GridValue&& value);
    // Cells by row number and column number (from 1).
    GridValue Cell(int32_t number, int col) const { return Data(checkRow(number), checkCol(col)); }
    void SetCell(int32_t number, int col, const GridValue& value) { SetData(checkRow(number), checkCol(col), value); }
    void SetCell(int32_t number, int col, GridValue&& value) {
        SetData(checkRow(number), checkCol(col), std::move(value));
    }
    // Sets the cells of row number from column firstCol on to values, taken
    // over, as SetCell would set them one after the other (values[0] into
    // firstCol); the row and the columns are checked once, before any cell
    // changes (GridError), and the change handler is called once.
    void SetCells(int32_t number, int firstCol, std::span<GridValue> values);
    std::string CellText(int32_t number, int col) const { return gridText(Cell(number, col)); }
    bool CellReadOnly(int32_t number, int col) const;
    void SetCellReadOnly(int32_t number, int col, bool readOnly);
    // The cell's own style: its column's style until written through
    // CellStyleRef, which gives the cell a copy of it.
    const GridStyle& CellStyle(int32_t number, int col) const;
    GridStyle& CellStyleRef(int32_t number, int col);
    bool HasCellStyle(int32_t number, int col) const;

    bool RowHidden(int32_t number) const;
    void SetRowHidden(int32_t number, bool hidden);
    // Row height in twips (the default unless set).
    int RowHeight(int32_t number) const;
    void SetRowHeight(int32_t number, int twips);
    int DefaultRowHeight() const { return defaultHeight_; }
    void SetDefaultRowHeight(int twips);
    int HeaderHeight() const { return headerHeight_; }
    void SetHeaderHeight(int twips) { headerHeight_ = twips > 0 ? twips : 0; }

    // First row index from `from` on whose cell in the column with that key
    // matches (see GridSearchMode); group rows are skipped; -1 when none.
    // For gsPattern the value is "^" followed by one character.
    int32_t Search(int32_t from, std::string_view key, int mode, const GridValue& value = {}) const;
    // First row index from `from` on whose text in that column contains the
    // text (exact bytes); -1 when none.
    int32_t SearchContains(int32_t from, std::string_view key, std::string_view text) const;

    // ---- Selection: ranges of row indexes in the order made. Changing the
    // grouping, collapsing or expanding, and removing rows clear it (the
    // indexes no longer mean the same rows).
    const std::vector<GridRange>& Selection() const { return selection_; }
    void AddSelection(int32_t first, int32_t last);
    void ClearSelection() { selection_.clear(); }
    bool IsSelected(int32_t index) const;

    // ---- Grouping.
    void ClearGrouping();
    // Adds a level grouping on the column with that key; returns it.
    GridGroupLevel& AddGroup(std::string key);
    int GroupLevels() const { return int(levels_.size()); }
    GridGroupLevel& GroupLevel(int level);
    const GridGroupLevel& GroupLevel(int level) const;
    // The groups, rebuilt when rows or grouping values changed.
    const std::vector<GridGroup>& Groups() const;
    void CollapseAll() { setAllCollapsed(true); }
    void ExpandAll() { setAllCollapsed(false); }
    void SetGroupCollapsed(int group, bool collapsed);
    // Result of calculation k (from 1) of a group; empty when none.
    GridValue GroupCalc(int group, int k) const;

    // ---- Layout (twips), for the view: top of the row at a row index below
    // the header, height of the rows before it, and the inverse.
    int64_t BodyHeight() const;
    int64_t RowTop(int32_t index) const;       // index >= HeaderRows()
    int RowIndexHeight(int32_t index) const;   // 0 for hidden rows
    // Body rows from the first one up to index (inclusive) that have a
    // height, that is, are neither hidden nor set to height 0; 0 for an index
    // in the header or past the rows. Counted from the layout's exceptions,
    // without walking the rows.
    int32_t ShownRowsThrough(int32_t index) const;
    // Row index of the body row covering offset y (y from the body's top);
    // -1 when there are no rows; the last row for y past the end.
    int32_t RowIndexAtOffset(int64_t y) const;

    // Bytes held by the rows (cells, order, sparse row data), for reports.
    size_t RowBytes() const;

    // Changes counter: grows with every change that alters what is shown.
    uint64_t Generation() const { return generation_; }
    // The columns' stamp: a value no other state of any store's columns had,
    // taken anew by every change of the number, order, keys or value types of
    // the columns, and whenever a column is handed out for change (Column,
    // ColumnAt, ColumnByKey, HeadingStyleRef). Equal stamps mean the same
    // column keys and types, so that a caller may keep what it worked out of
    // them.
    uint64_t ColumnsStamp() const { return columnsStamp_; }
    // Called after every such change (the view schedules a repaint).
    void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

    // ---- Removing one column (the table-sheet editor's preview).
    // Removes the column of that number with its cells; later columns move
    // one place to the left with their cell styles and read-only flags.
    // Throws GridError for a column that does not exist.
    void RemoveColumn(int number);

private:
    friend class GridView;
    int32_t checkRow(int32_t number) const;
    int checkCol(int col) const;
    // The column of a data cell; throws GridError for a cell outside the
    // data array.
    GridColumn& dataColumn(int32_t dataRow, int dataCol);
    // Stores a value already converted for its column at a checked cell.
    void storeData(int32_t dataRow, int dataCol, GridValue&& converted);
    // storeData's store without the change handler: adds what the change
    // needs (regrouping, recalculating) to grouping and calc.
    void storeCell(int32_t dataRow, int dataCol, GridValue&& converted, bool& grouping, bool& calc);
    void columnsChanged();
    void touch() {
        ++generation_;
        if (changed_) changed_();
    }
    void orderChanged() { groupsDirty_ = true; layoutDirty_ = true; touch(); }
    void setAllCollapsed(bool collapsed);
    void ensureGroups() const;
    void buildDisplay() const;
    void computeCalcs() const;
    void ensureLayout() const;
    // Display entry at a display position (>= 0 data row, < 0 group row).
    int32_t entryAt(int32_t pos) const;
    int entryHeight(int32_t entry) const;
    bool isCalcColumn(int col) const;
    bool isGroupColumn(int col) const;

    std::map<std::string, GridStyle> styles_;
    std::vector<GridColumn> columns_;
    std::unordered_map<std::string, int> columnIndex_;  // key -> position
    int headerRows_ = 1;
    int32_t dataRows_ = 0;
    int defaultHeight_ = 255;
    int headerHeight_ = 255;
    std::map<int32_t, int> heights_;  // data row -> twips
    std::set<int32_t> hidden_;        // data rows
    std::set<uint64_t> readOnly_;     // (data row << 16) | column position
    std::unordered_map<uint64_t, GridStyle> cellStyles_;
    std::vector<GridRange> selection_;
    std::vector<GridGroupLevel> levels_;
    uint64_t generation_ = 0;
    uint64_t columnsStamp_ = 0;  // set by the constructor
    std::function<void()> changed_;

    // Derived state, rebuilt on demand.
    mutable bool groupsDirty_ = true;
    mutable bool calcsDirty_ = true;
    mutable bool layoutDirty_ = true;
    mutable std::vector<GridGroup> groups_;
    mutable std::vector<int32_t> display_;    // grouped order; empty when ungrouped
    mutable std::vector<int32_t> posOfData_;  // data row -> display position, -1 collapsed
    mutable std::vector<int32_t> groupOrder_; // grouped order of data rows
    mutable std::vector<std::pair<int32_t, int32_t>> exceptions_;  // (pos, height delta)
    mutable std::vector<int64_t> exceptionSums_;  // delta sums before each exception
    mutable std::vector<int32_t> exceptionZeros_; // zero-height rows before each exception
    bool startCollapsed_ = false;  // groups made by the next rebuild
};
