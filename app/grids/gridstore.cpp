// The grid's model: columns, styles, row store, selection, grouping.
#include "grids/gridstore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "codepages.h"
#include "core/codec.h"

// ---------------------------------------------------------------- values

namespace {

// Reads a whole text as a number (blanks around allowed; a decimal comma is
// taken when the text has no point).
bool readNumber(std::string_view text, double& out) {
    // The copy gives strtod() the terminating zero that a string_view need not have, and lets the
    // comma be replaced.
    std::string t(text);
    size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos) return false;
    size_t e = t.find_last_not_of(" \t");
    t = t.substr(b, e - b + 1);
    // "1,5" becomes "1.5". "1,234.5" has a point, so its comma stays and the reading below stops
    // there and fails.
    if (t.find('.') == std::string::npos) std::replace(t.begin(), t.end(), ',', '.');
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(t.c_str(), &end);
    // The whole text must be used up, so "12 kg" is no number. strtod() also accepts words such as
    // "inf" and "nan", which isfinite() turns away.
    if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Rounds before clamping, halves to the even neighbour in the default rounding mode: 2.5 gives 2,
// 3.5 gives 4. The clamp must come before the cast, since casting a double outside the range of
// int32_t is undefined; 40000 for gtInt16 gives 32767. INT32_MIN is left out of the 32-bit range,
// as it is in takenOver().
int32_t clampInt(double v, int valueType) {
    double lo = valueType == gtInt16 ? -32768.0 : double(INT32_MIN + 1);
    double hi = valueType == gtInt16 ? 32767.0 : double(INT32_MAX);
    v = std::nearbyint(v);
    return int32_t(std::clamp(v, lo, hi));
}

// Sort rank by kind: empty, then numbers, then texts. Integers and doubles share rank 1, so
// gridCompare() orders them by value among each other.
int rankOf(const GridValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return 0;
    if (std::holds_alternative<std::string>(v)) return 2;
    return 1;
}

// Packs a 0-based row above a 0-based column of 16 bits: row 3, column 2 gives 3 * 65536 + 2 =
// 196610. Readers take it apart with k >> 16 and k & 0xFFFF, so a column must stay below 65536. In
// the ordered set readOnly_ the keys sort by row first.
uint64_t cellKey(int32_t dataRow, int col) { return (uint64_t(uint32_t(dataRow)) << 16) | uint32_t(col); }

// Stamps of the stores' columns: every value is given out once per process.
std::atomic<uint64_t> lastColumnsStamp{0};

// value as a cell of a column of valueType holds it, taken over where it
// needs no conversion (converting would give the same): an empty value, a
// text for a column of texts, an integer that an integer column holds as it
// is; anything else converted.
GridValue takenOver(GridValue&& value, int valueType) {
    const bool numbers = valueType == gtInt16 || valueType == gtInt32 || valueType == gtDouble;
    const int32_t* i = std::get_if<int32_t>(&value);
    if (std::holds_alternative<std::monostate>(value) || (!numbers && std::holds_alternative<std::string>(value)) ||
        (i && ((valueType == gtInt32 && *i != INT32_MIN) || (valueType == gtInt16 && *i >= -32768 && *i <= 32767))))
        return std::move(value);
    return gridConvert(value, valueType);
}

}  // namespace

// Brings a value into the kind a column of valueType holds. An empty value stays empty whatever
// the type, and a text that is no number becomes empty in a number column instead of 0: for
// gtInt16 "12,6" gives 13 and "abc" gives an empty cell. Types other than the three number types
// hold texts.
GridValue gridConvert(const GridValue& value, int valueType) {
    if (std::holds_alternative<std::monostate>(value)) return value;
    bool intType = valueType == gtInt16 || valueType == gtInt32;
    if (intType || valueType == gtDouble) {
        double v = 0;
        if (auto* s = std::get_if<std::string>(&value)) {
            if (!readNumber(*s, v)) return {};
        } else {
            v = gridNumber(value);
        }
        if (intType) return clampInt(v, valueType);
        return v;
    }
    if (std::holds_alternative<std::string>(value)) return value;
    return gridText(value);
}

// Doubles are written with ten significant digits, which hides binary noise: 0.1 + 0.2 gives
// "0.3". From 1e10 on the exponent form appears, so 12345678901 gives "1.23456789e+10". An empty
// value gives "".
std::string gridText(const GridValue& value) {
    if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&value)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.10g", *d);
        return buf;
    }
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    return {};
}

// Returns 0 both for a real zero and for a value that is no number. Callers that must tell the two
// apart, such as computeCalcs(), pass ok.
double gridNumber(const GridValue& value, bool* ok) {
    double v = 0;
    bool good = true;
    if (auto* i = std::get_if<int32_t>(&value)) v = *i;
    else if (auto* d = std::get_if<double>(&value)) v = *d;
    else if (auto* s = std::get_if<std::string>(&value)) good = readNumber(*s, v);
    else good = false;
    if (ok) *ok = good;
    return good ? v : 0;
}

// The order used for sorting and for splitting groups: a result of 0 puts two rows in the same
// group. Kinds are compared before values, so the number 100 comes before the text "9".
int gridCompare(const GridValue& a, const GridValue& b) {
    int ra = rankOf(a), rb = rankOf(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 1) {
        if (std::holds_alternative<int32_t>(a) && std::holds_alternative<int32_t>(b)) {
            int32_t x = std::get<int32_t>(a), y = std::get<int32_t>(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        // At least one side is a double here; an int32_t converts to double exactly, so nothing is
        // lost.
        double x = gridNumber(a), y = gridNumber(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Texts that compareNoCase() finds equal count as one value, so they fall into one group even
    // when their bytes differ.
    int c = cp::compareNoCase(codecCodePage(), std::get<std::string>(a), std::get<std::string>(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---------------------------------------------------------------- cells

GridValue* GridCells::find(int32_t row) {
    const size_t b = size_t(row >> kBlockShift);
    // A null result means that no cell is stored for the row, which callers treat as an empty
    // cell.
    if (row < 0 || row >= stored_ || b >= blocks_.size()) return nullptr;
    auto& block = blocks_[b];
    // The mask takes the place inside the block and the shift above takes the block number; the
    // two agree only while kBlockRows is 1 << kBlockShift.
    const size_t at = size_t(row & (kBlockRows - 1));
    // A block may be shorter than kBlockRows, as put() fills it only up to the last row stored
    // there. The pointer is good until the block grows or is cut.
    return at < block.size() ? &block[at] : nullptr;
}

// Casting away const is sound because the other find() changes nothing.
const GridValue* GridCells::find(int32_t row) const { return const_cast<GridCells*>(this)->find(row); }

// Stores a value in the blocks and makes the block and the cells before it as needed. The row must
// not be negative. Storing at place 5 of a block holding 2 cells first adds 3 empty ones.
void GridCells::put(int32_t row, GridValue&& value) {
    const size_t b = size_t(row >> kBlockShift);
    const size_t at = size_t(row & (kBlockRows - 1));
    if (blocks_.size() <= b) blocks_.resize(b + 1);
    auto& block = blocks_[b];
    if (block.size() <= at) {
        // The first block grows with the column; a column longer than one
        // block takes its blocks whole, so that they never move.
        if (block.capacity() <= at && (b > 0 || b + 1 < blocks_.size())) block.reserve(size_t(kBlockRows));
        // The next row of its block (a column filled row by row) is made
        // from the value itself; rows skipped before it stay empty.
        if (block.size() < at) block.resize(at);
        block.push_back(std::move(value));
    } else {
        block[at] = std::move(value);
    }
    // One past the highest row put so far; overwriting an earlier row must not lower it.
    stored_ = std::max(stored_, row + 1);
}

// Turns the compact integer form into blocks of general values. Later writes never turn it back;
// clear() resets the form.
void GridCells::makeGeneral() {
    // First value that is not a 32-bit integer: keep general values.
    const auto rows = int32_t(ints_.size());
    for (int32_t r = 0; r < rows; ++r)
        if (ints_[size_t(r)] != kEmpty) put(r, GridValue(ints_[size_t(r)]));
    // put() raised stored_ only as far as the last integer that was not empty. Empty cells at the
    // end count as well, so the length is set here.
    stored_ = rows;
    ints_.clear();
    ints_.shrink_to_fit();
    general_ = true;
}

GridValue GridCells::get(int32_t row) const {
    if (general_) {
        const GridValue* v = find(row);
        return v ? *v : GridValue{};
    }
    // As size_t a negative row becomes a huge number, so this one test covers both ends and gives
    // an empty value.
    if (size_t(row) >= ints_.size() || ints_[row] == kEmpty) return {};
    return ints_[row];
}

int32_t GridCells::findInt(int32_t value, int32_t from, int32_t to) const {
    // Empty cells hold kEmpty, which no stored integer equals.
    if (general_ || value == kEmpty) return -1;
    // The range is cut to what is stored and from is held at or below the end, so from > to
    // searches nothing. With 10 integers, from 4 and to 100 looks at rows 4 to 9.
    const auto end = ints_.begin() + std::min<ptrdiff_t>(std::max(to, 0), ptrdiff_t(ints_.size()));
    const auto begin = ints_.begin() + std::min<ptrdiff_t>(std::max(from, 0), end - ints_.begin());
    const auto it = std::find(begin, end, value);
    return it == end ? -1 : int32_t(it - ints_.begin());
}

void GridCells::setInt(int32_t row, int32_t value) {
    // kEmpty marks an empty cell in ints_, so as a real value it cannot be kept there. set() then
    // switches to general values and does not call back here for it, so the two methods cannot
    // recurse endlessly.
    if (general_ || value == kEmpty) {
        set(row, GridValue(value));
        return;
    }
    if (size_t(row) >= ints_.size()) {
        // Filling row by row takes the push_back() path, which grows the memory in steps. A jump
        // ahead marks the skipped rows empty, and the line below then writes the value.
        if (size_t(row) == ints_.size()) ints_.push_back(value);
        else ints_.resize(size_t(row) + 1, kEmpty);
    }
    ints_[row] = value;
}

void GridCells::reserveInts(int32_t rows) {
    if (!general_ && rows > 0) ints_.reserve(static_cast<size_t>(rows));
}

void GridCells::set(int32_t row, const GridValue& value) { set(row, GridValue(value)); }

// Keeps a column in the compact integer form as long as only integers and empty values arrive. The
// first double or text calls makeGeneral() and goes on below in the general form.
void GridCells::set(int32_t row, GridValue&& value) {
    if (!general_) {
        if (std::holds_alternative<std::monostate>(value)) {
            // An empty value beyond the end is not stored, since missing cells read as empty
            // anyway.
            if (size_t(row) < ints_.size()) ints_[row] = kEmpty;
            return;
        }
        if (auto* i = std::get_if<int32_t>(&value); i && *i != kEmpty) {
            setInt(row, *i);
            return;
        }
        makeGeneral();
    }
    if (row >= stored_) {
        // Clearing a row past the last stored one must not lengthen the column.
        if (std::holds_alternative<std::monostate>(value)) return;
        put(row, std::move(value));
        return;
    }
    if (GridValue* v = find(row)) {
        *v = std::move(value);
        return;
    }
    // A row of a block shorter than its place: empty already.
    if (!std::holds_alternative<std::monostate>(value)) put(row, std::move(value));
}

void GridCells::erase(int32_t row) {
    if (general_) {
        if (row < 0 || row >= stored_) return;
        // Every later row moves up by one.
        for (int32_t r = row; r + 1 < stored_; ++r) {
            // When here is missing but next is not, next is the first cell of the following block.
            // put() then grows only the block of r, so the pointer next stays good.
            GridValue* next = find(r + 1);
            if (GridValue* here = find(r))
                *here = next ? std::move(*next) : GridValue{};
            else if (next && !std::holds_alternative<std::monostate>(*next))
                put(r, std::move(*next));
        }
        // The last row has been moved up by one or was the one removed, so its old place is cut
        // off.
        resize(stored_ - 1);
    } else if (size_t(row) < ints_.size()) {
        ints_.erase(ints_.begin() + row);
    }
}

void GridCells::move(int32_t from, int32_t to) {
    if (from == to || from < 0 || to < 0) return;
    const int32_t lo = std::min(from, to), hi = std::max(from, to);
    if (!general_) {
        if (size_t(lo) >= ints_.size()) return;  // every cell of the range is empty
        // The rotation needs real cells over the whole range, so rows past the end are filled in
        // as empty first.
        if (size_t(hi) >= ints_.size()) ints_.resize(size_t(hi) + 1, kEmpty);
        const auto at = [this](int32_t r) { return ints_.begin() + r; };
        // Rotating by one shifts the rows between: from 1 to 3 turns a b c d into a c d b, and
        // from 3 to 1 gives a d b c.
        if (from < to)
            std::rotate(at(from), at(from + 1), at(to + 1));
        else
            std::rotate(at(to), at(from), at(from + 1));
        return;
    }
    if (lo >= stored_) return;
    // The cell of row r taken out (empty when none is stored), and a value
    // put at row r (nothing stored for an empty one where none was).
    const auto take = [this](int32_t r) {
        // exchange() leaves a real empty value behind. A value merely moved from would still hold
        // a text, although with unspecified content.
        GridValue* v = find(r);
        return v ? std::exchange(*v, GridValue{}) : GridValue{};
    };
    const auto place = [this](int32_t r, GridValue&& value) {
        if (GridValue* v = find(r))
            *v = std::move(value);
        else if (!std::holds_alternative<std::monostate>(value))
            put(r, std::move(value));
    };
    // The moving cell is lifted out first, because the first step of the shift writes over its
    // place.
    GridValue carry = take(from);
    // Each row between takes its neighbour's cell (toward from), block by
    // block. A block holding no cells gives nothing to its own rows: only
    // its row next to the neighbouring block takes a cell. A list filled
    // where it was shown holds few such blocks, so a move over a million
    // rows walks only those.
    const int32_t step = from > to ? -1 : 1;
    for (int32_t r = from; r != to;) {
        const int32_t b = r >> kBlockShift;
        const int32_t first = b << kBlockShift;
        // The last row to fill in this block: the border of the block or the row next to to,
        // whichever comes first in the direction of the walk.
        const int32_t edge = step < 0 ? std::max(to + 1, first) : std::min(to - 1, first + kBlockRows - 1);
        const bool empty = size_t(b) >= blocks_.size() || blocks_[size_t(b)].empty();
        if (empty) {
            // The neighbour may lie in the next block, which can hold cells even though this one
            // has none.
            place(edge, take(edge + step));
        } else {
            for (int32_t row = r;; row += step) {
                place(row, take(row + step));
                if (row == edge) break;
            }
        }
        r = edge + step;
        if (step < 0 ? r <= to : r >= to) break;
    }
    place(to, std::move(carry));
}

// Only cuts. A larger count changes nothing, since rows past the stored ones already read as
// empty.
void GridCells::resize(int32_t rows) {
    if (general_) {
        if (rows >= stored_) return;
        rows = std::max(rows, 0);
        // Rounded up to whole blocks, so a partly used last block is kept.
        blocks_.resize(size_t((rows + kBlockRows - 1) >> kBlockShift));
        if (!blocks_.empty()) {
            auto& last = blocks_.back();
            // Rows that remain in the last block: with kBlockRows + 3 rows there are two blocks
            // and 3 cells stay in the second.
            const size_t keep = size_t(rows - (int32_t(blocks_.size() - 1) << kBlockShift));
            if (last.size() > keep) last.resize(keep);
        }
        stored_ = rows;
    } else if (ints_.size() > size_t(rows)) {
        ints_.resize(size_t(rows));
    }
}

void GridCells::clear() {
    // Swapped with empty ones: `= {}` would keep their memory.
    std::vector<int32_t>().swap(ints_);
    // The blocks go as well, and general_ is reset below, so a column refilled with integers uses
    // the compact form again.
    std::vector<std::vector<GridValue>>().swap(blocks_);
    stored_ = 0;
    general_ = false;
}

size_t GridCells::bytes() const {
    // sizeof does not evaluate blocks_[0], so this holds for a column without blocks too.
    size_t b = ints_.capacity() * sizeof(int32_t) + blocks_.capacity() * sizeof(blocks_[0]);
    for (const auto& block : blocks_) {
        b += block.capacity() * sizeof(GridValue);
        // A capacity of 15 or less is taken as text kept inside the string object, which
        // sizeof(GridValue) already counts. Longer texts add their own memory plus the terminating
        // zero.
        for (const auto& v : block)
            if (auto* s = std::get_if<std::string>(&v); s && s->capacity() > 15) b += s->capacity() + 1;
    }
    return b;
}

// ---------------------------------------------------------------- store

GridStore::GridStore() {
    columnsChanged();
    // Naming a style creates it. "Normal" has to exist from here on, because the const Style()
    // falls back to it with at(), which throws when it is missing.
    for (const char* name : {"Normal", "Heading", "Selection", "GroupHeader", "GroupFooter"}) styles_[name];
    GridStyle& heading = styles_["Heading"];
    heading.backColor = 0xC0C0C0;
    heading.align = gaHeading;
    GridStyle& sel = styles_["Selection"];
    sel.backColor = 0x6A240A;  // dark blue
    sel.foreColor = 0xFFFFFF;
    styles_["GroupHeader"].backColor = 0xE6E6E6;
    styles_["GroupHeader"].font.bold = true;
    styles_["GroupFooter"].backColor = 0xDCFFFF;
}

// An unknown name creates a new default style, unlike the const version, which answers with
// "Normal". touch() comes first because the caller changes the style later, through the reference.
GridStyle& GridStore::Style(const std::string& name) {
    touch();
    return styles_[name];
}

const GridStyle& GridStore::Style(const std::string& name) const {
    auto it = styles_.find(name);
    return it == styles_.end() ? styles_.at("Normal") : it->second;
}

int GridStore::AddColumn(std::string key) {
    GridColumn col;
    // The column gets its own copy of "Normal", so later changes to that style do not reach
    // existing columns.
    col.style = styles_["Normal"];
    // Done before key is moved away below. emplace() keeps an existing entry, so with duplicate
    // keys a search by key finds the first column added.
    columnIndex_.emplace(key, int(columns_.size()));
    col.key = std::move(key);
    columns_.push_back(std::move(col));
    columnsChanged();
    orderChanged();
    return int(columns_.size());
}

// The data row count is kept, so columns added afterwards start with that many empty rows.
void GridStore::RemoveAllColumns() {
    columns_.clear();
    columnsChanged();
    columnIndex_.clear();
    readOnly_.clear();
    cellStyles_.clear();
    orderChanged();
}

// Turns a column number counted from 1 into a 0-based index, or throws. Callers rely on it before
// indexing columns_, which checks nothing itself.
int GridStore::checkCol(int col) const {
    if (col < 1 || col > int(columns_.size())) throw GridError("no column " + std::to_string(col));
    return col - 1;
}

// The same for rows: number 1 is data row 0. These numbers count data rows only, without header
// and group rows.
int32_t GridStore::checkRow(int32_t number) const {
    if (!RowExists(number)) throw GridError("no row " + std::to_string(number));
    return number - 1;
}

void GridStore::columnsChanged() { columnsStamp_ = ++lastColumnsStamp; }

GridColumn& GridStore::Column(int number) {
    // The caller may change the column's key or type through the reference.
    columnsChanged();
    touch();
    return columns_[size_t(checkCol(number))];
}

// number counts from 1 but position from 0, hence the + 1 below. Of A B C D, moving number 1 to
// position 2 gives B C A D. Cell styles and read-only marks are keyed by column index, so they
// have to be rekeyed along with the columns.
void GridStore::MoveColumn(int number, int position) {
    int from = checkCol(number);
    int to = checkCol(position + 1);
    if (from == to) return;
    // Where each old position goes.
    auto moved = [from, to](int c) {
        if (c == from) return to;
        // In the example above, from is 0 and to is 2: old columns 1 and 2 become 0 and 1, and
        // column 3 keeps its place.
        if (from < to && c > from && c <= to) return c - 1;
        if (to < from && c >= to && c < from) return c + 1;
        return c;
    };
    auto at = [this](int i) { return columns_.begin() + i; };
    if (from < to) std::rotate(at(from), at(from + 1), at(to + 1));
    else std::rotate(at(to), at(from), at(from + 1));
    columnsChanged();
    columnIndex_.clear();
    // Indexes have shifted, so the key index is rebuilt from scratch. As in AddColumn(), the first
    // of several equal keys wins.
    for (size_t i = 0; i < columns_.size(); ++i) columnIndex_.emplace(columns_[i].key, int(i));
    std::set<uint64_t> ro;
    // Built into a new set, because changing keys one by one in place could hit keys not yet
    // moved.
    for (uint64_t k : readOnly_) ro.insert(cellKey(int32_t(k >> 16), moved(int(k & 0xFFFF))));
    readOnly_.swap(ro);
    std::unordered_map<uint64_t, GridStyle> styles;
    for (auto& [k, st] : cellStyles_) styles.emplace(cellKey(int32_t(k >> 16), moved(int(k & 0xFFFF))), std::move(st));
    cellStyles_.swap(styles);
    groupsDirty_ = true;  // grouping and calculations find their columns anew
    calcsDirty_ = true;
    touch();
}

const GridColumn& GridStore::Column(int number) const { return columns_[size_t(checkCol(number))]; }

GridColumn& GridStore::ColumnByKey(std::string_view key) {
    int n = ColumnNumber(key);
    if (n == 0) throw GridError("no column with key " + std::string(key));
    return Column(n);
}

// Returns a number counted from 1, so that 0 can mean that there is no such key.
int GridStore::ColumnNumber(std::string_view key) const {
    auto it = columnIndex_.find(std::string(key));
    return it == columnIndex_.end() ? 0 : it->second + 1;
}

// The first call gives the column its own copy of "Heading". Until then HeadingStyle() follows the
// shared style; afterwards changes to the shared one no longer reach this column.
GridStyle& GridStore::HeadingStyleRef(int number) {
    GridColumn& col = Column(number);
    if (!col.headingStyle) col.headingStyle = styles_["Heading"];
    return *col.headingStyle;
}

const GridStyle& GridStore::HeadingStyle(int number) const {
    const GridColumn& col = Column(number);
    return col.headingStyle ? *col.headingStyle : Style("Heading");
}

void GridStore::SetValueType(int number, int valueType) {
    GridColumn& col = Column(number);
    if (col.valueType == valueType) return;
    col.valueType = valueType;
    // The cells go into a fresh GridCells, so a column whose converted values are all integers
    // returns to the compact form. Texts that are no number end up empty in a number column.
    GridCells converted;
    for (int32_t r = 0; r < dataRows_; ++r) {
        GridValue v = col.cells.get(r);
        if (!std::holds_alternative<std::monostate>(v)) converted.set(r, gridConvert(v, valueType));
    }
    col.cells = std::move(converted);
    // Column() gave out a stamp before the change; this one marks the column as it is now.
    columnsChanged();
    orderChanged();
    calcsDirty_ = true;
}

// ---- rows

void GridStore::SetDataRows(int32_t n) {
    if (n < 0) throw GridError("negative row count");
    if (n < dataRows_) {
        // Cells past the new end must really go: otherwise their old values would show up again if
        // the row count were raised later. Growing needs no work on cells, since missing ones read
        // as empty.
        for (auto& c : columns_) c.cells.resize(n);
        heights_.erase(heights_.lower_bound(n), heights_.end());
        hidden_.erase(hidden_.lower_bound(n), hidden_.end());
        // Read-only marks and cell styles are found by the row part of their key.
        std::erase_if(readOnly_, [n](uint64_t k) { return int64_t(k >> 16) >= n; });
        std::erase_if(cellStyles_, [n](const auto& e) { return int64_t(e.first >> 16) >= n; });
        selection_.clear();
    }
    dataRows_ = n;
    orderChanged();
}

void GridStore::ReserveIntCells(int col, int32_t n) { columns_[size_t(checkCol(col))].cells.reserveInts(n); }

int32_t GridStore::DisplayRows() const {
    if (levels_.empty()) return dataRows_;
    // Collapsing and group rows change how many rows are shown, so with grouping the count comes
    // from display_, which must be current.
    ensureGroups();
    return int32_t(display_.size());
}

// Splits fields at separator, one field per column. With ";", "5;;x" fills columns 1 and 3 and
// leaves column 2 empty. Missing fields leave their columns empty and surplus ones are dropped.
// Returns the new row's number, counted from 1.
int32_t GridStore::AddRow(std::string_view fields, char separator) {
    int32_t d = dataRows_++;
    size_t start = 0;
    for (size_t k = 0; k < columns_.size(); ++k) {
        size_t end = fields.find(separator, start);
        std::string_view field = fields.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!field.empty()) columns_[k].cells.set(d, gridConvert(std::string(field), columns_[k].valueType));
        if (end == std::string_view::npos) break;
        // After a separator at the very end, start equals the size. find() and substr() still
        // accept that and give an empty field.
        start = end + 1;
    }
    orderChanged();
    calcsDirty_ = true;
    return d + 1;
}

int32_t GridStore::AddIdRow(int32_t id) {
    int32_t d = dataRows_++;
    if (!columns_.empty()) {
        GridColumn& c = columns_[0];
        // Integer columns take the id directly, without building a GridValue. In a 16-bit column
        // it is clamped, so 40000 is stored as 32767.
        if (c.valueType == gtInt32 || c.valueType == gtInt16) c.cells.setInt(d, c.valueType == gtInt16 ? clampInt(id, gtInt16) : id);
        else c.cells.set(d, gridConvert(GridValue(id), c.valueType));
    }
    orderChanged();
    calcsDirty_ = true;
    return d + 1;
}

// Whatever is keyed by data row has to shift together: cells, heights, hidden rows, read-only
// marks and cell styles. If one were left out, it would apply to the wrong row afterwards.
void GridStore::RemoveRow(int32_t number) {
    int32_t d = checkRow(number);
    for (auto& c : columns_) c.cells.erase(d);
    // Entries above d move down by one and the entry of d is dropped. With d = 3, a height kept
    // for row 5 belongs to row 4 afterwards.
    auto shiftMap = [d](auto& m) {
        std::remove_reference_t<decltype(m)> out;
        for (auto& e : m) {
            if (e.first < d) out.emplace(e.first, e.second);
            else if (e.first > d) out.emplace(e.first - 1, e.second);
        }
        m.swap(out);
    };
    shiftMap(heights_);
    std::set<int32_t> hidden;
    for (int32_t h : hidden_)
        if (h != d) hidden.insert(h > d ? h - 1 : h);
    hidden_.swap(hidden);
    std::set<uint64_t> ro;
    for (uint64_t k : readOnly_) {
        int32_t r = int32_t(k >> 16);
        if (r != d) ro.insert(cellKey(r > d ? r - 1 : r, int(k & 0xFFFF)));
    }
    readOnly_.swap(ro);
    std::unordered_map<uint64_t, GridStyle> styles;
    for (auto& [k, st] : cellStyles_) {
        int32_t r = int32_t(k >> 16);
        if (r != d) styles.emplace(cellKey(r > d ? r - 1 : r, int(k & 0xFFFF)), st);
    }
    cellStyles_.swap(styles);
    --dataRows_;
    // Selected ranges are held as row indexes, which no longer mean the same rows.
    selection_.clear();
    calcsDirty_ = true;
    orderChanged();
    calcsDirty_ = true;
}

// Both arguments are data row numbers counted from 1. The cells and the data keyed by row follow
// the same mapping, so a row keeps its height, marks and styles.
void GridStore::MoveRow(int32_t number, int32_t toNumber) {
    const int32_t from = checkRow(number), to = checkRow(toNumber);
    if (from == to) return;
    for (auto& c : columns_) c.cells.move(from, to);
    const int32_t lo = std::min(from, to), hi = std::max(from, to);
    // A data row's new place: from goes to to, the rows between shift by
    // one toward from's place.
    const auto moved = [&](int32_t r) {
        if (r == from) return to;
        if (r < lo || r > hi) return r;
        // From 2 to 5 sends rows 3, 4, 5 to 2, 3, 4. From 5 to 2 sends rows 2, 3, 4 to 3, 4, 5.
        return from < to ? r - 1 : r + 1;
    };
    // The mapping gives different rows different places, so no entry is lost when the containers
    // are built anew.
    std::map<int32_t, int> heights;
    for (const auto& [r, h] : heights_) heights.emplace(moved(r), h);
    heights_.swap(heights);
    std::set<int32_t> hidden;
    for (int32_t r : hidden_) hidden.insert(moved(r));
    hidden_.swap(hidden);
    std::set<uint64_t> ro;
    for (uint64_t k : readOnly_) ro.insert(cellKey(moved(int32_t(k >> 16)), int(k & 0xFFFF)));
    readOnly_.swap(ro);
    std::unordered_map<uint64_t, GridStyle> styles;
    for (auto& [k, st] : cellStyles_) styles.emplace(cellKey(moved(int32_t(k >> 16)), int(k & 0xFFFF)), st);
    cellStyles_.swap(styles);
    selection_.clear();
    orderChanged();
    calcsDirty_ = true;
}

void GridStore::RemoveAllRows() {
    // Also releases the memory of the cells and returns them to the compact integer form.
    for (auto& c : columns_) c.cells.clear();
    heights_.clear();
    hidden_.clear();
    readOnly_.clear();
    cellStyles_.clear();
    selection_.clear();
    dataRows_ = 0;
    // The orders and heights derived from the rows are rebuilt on demand:
    // their memory (words per row, megabytes for a million-row list) goes
    // now, not at the next fill. The groups stay: they carry which groups
    // the user collapsed into the next fill.
    std::vector<int32_t>().swap(display_);
    std::vector<int32_t>().swap(posOfData_);
    std::vector<int32_t>().swap(groupOrder_);
    std::vector<std::pair<int32_t, int32_t>>().swap(exceptions_);
    std::vector<int64_t>().swap(exceptionSums_);
    std::vector<int32_t>().swap(exceptionZeros_);
    orderChanged();
    calcsDirty_ = true;
}

// Gives the entry shown at a position below the header rows. An entry of 0 or more is a data row;
// a negative one stands for a group row, -(2g + 1) for the header and -(2g + 2) for the footer of
// group g. The caller must keep pos within DisplayRows().
int32_t GridStore::entryAt(int32_t pos) const {
    if (levels_.empty()) return pos;
    ensureGroups();
    return display_[size_t(pos)];
}

// Returns -1 for a row that is not shown because a group around it is collapsed. Hidden rows keep
// an index; they only have height 0.
int32_t GridStore::RowIndexOfNumber(int32_t number) const {
    int32_t d = checkRow(number);
    if (levels_.empty()) return d + headerRows_;
    ensureGroups();
    int32_t pos = posOfData_[size_t(d)];
    return pos < 0 ? -1 : pos + headerRows_;
}

int GridStore::RowKind(int32_t index) const {
    if (index >= 0 && index < headerRows_) return grkHeader;
    int32_t pos = index - headerRows_;
    if (pos < 0 || pos >= DisplayRows()) throw GridError("no row at index " + std::to_string(index));
    int32_t e = entryAt(pos);
    if (e >= 0) return grkData;
    // Group 3 has header -7 and footer -8: 7 - 1 = 6 is even, 8 - 1 = 7 is odd.
    return ((-e - 1) % 2) ? grkGroupFooter : grkGroupHeader;
}

// Numbers count from 1, so 0 tells that the row is a header or a group row.
int32_t GridStore::RowNumberAt(int32_t index) const {
    if (RowKind(index) != grkData) return 0;
    return entryAt(index - headerRows_) + 1;
}

int GridStore::GroupAt(int32_t index) const {
    int kind = RowKind(index);
    if (kind != grkGroupHeader && kind != grkGroupFooter) return -1;
    // Integer division maps both rows of a group to the same index: -7 gives 6 / 2 = 3 and -8
    // gives 7 / 2 = 3.
    return (-entryAt(index - headerRows_) - 1) / 2;
}

std::string GridStore::GroupRowText(int32_t index) const {
    int g = GroupAt(index);
    if (g < 0) return {};
    bool footer = RowKind(index) == grkGroupFooter;
    // This reference stays good while the caption is evaluated: RowKind() has already brought the
    // groups up to date, so GroupCalc() refills at most their results and does not rebuild
    // groups_.
    const GridGroup& group = groups_[size_t(g)];
    const GridGroupLevel& level = levels_[size_t(group.level)];
    GridCaptionContext ctx;
    int colNo = ColumnNumber(level.columnKey);
    // When the level's key matches no column, the key itself serves as the caption.
    ctx.columnCaption = colNo ? columns_[size_t(colNo - 1)].caption : level.columnKey;
    ctx.groupingValue = gridText(group.value);
    // first and last are positions in groupOrder_, not data rows. Hidden rows are left out, as in
    // computeCalcs().
    for (int32_t r = group.first; r <= group.last; ++r)
        if (!hidden_.count(groupOrder_[size_t(r)])) ++ctx.count;
    ctx.calc = [this, g](int n) { return gridText(GroupCalc(g, n)); };
    return gridEvalCaption(footer ? level.footerCaption : level.headerCaption, ctx);
}

// ---- data array and cells

GridValue GridStore::Data(int32_t dataRow, int dataCol) const {
    // Row and column count from 0 here, unlike the numbers that checkRow() and checkCol() take.
    if (dataRow < 0 || dataRow >= dataRows_) throw GridError("no data row " + std::to_string(dataRow));
    if (dataCol < 0 || dataCol >= int(columns_.size())) throw GridError("no data column " + std::to_string(dataCol));
    return columns_[size_t(dataCol)].cells.get(dataRow);
}

// Bounds check shared by both SetData() versions. It goes past Column() on purpose of its callers:
// writing a cell gives out no new columns stamp.
GridColumn& GridStore::dataColumn(int32_t dataRow, int dataCol) {
    if (dataRow < 0 || dataRow >= dataRows_) throw GridError("no data row " + std::to_string(dataRow));
    if (dataCol < 0 || dataCol >= int(columns_.size())) throw GridError("no data column " + std::to_string(dataCol));
    return columns_[size_t(dataCol)];
}

void GridStore::SetData(int32_t dataRow, int dataCol, const GridValue& value) {
    GridColumn& c = dataColumn(dataRow, dataCol);
    storeData(dataRow, dataCol, gridConvert(value, c.valueType));
}

void GridStore::SetData(int32_t dataRow, int dataCol, GridValue&& value) {
    GridColumn& c = dataColumn(dataRow, dataCol);
    // takenOver() moves a value that already fits its column, so a long text is not copied.
    storeData(dataRow, dataCol, takenOver(std::move(value), c.valueType));
}

void GridStore::storeData(int32_t dataRow, int dataCol, GridValue&& converted) {
    bool grouping = false;
    bool calc = false;
    storeCell(dataRow, dataCol, std::move(converted), grouping, calc);
    if (grouping) orderChanged();
    if (calc) calcsDirty_ = true;
    touch();
}

// Writes one value already converted to the column's type. The flags are only ever raised, so
// SetCells() can gather them over several cells and react once at the end.
void GridStore::storeCell(int32_t dataRow, int dataCol, GridValue&& converted, bool& grouping, bool& calc) {
    GridColumn& c = columns_[size_t(dataCol)];
    // Refilling a row writes the same values again: only a change regroups
    // or recalculates.
    bool group = !levels_.empty() && isGroupColumn(dataCol);
    bool calcs = !levels_.empty() && isCalcColumn(dataCol);
    // The comparison must come before set(), which moves converted away. The old and new value
    // must also agree in kind: an integer 1 and a double 1 count as different.
    if ((group || calcs) && c.cells.get(dataRow) == converted) group = calcs = false;
    c.cells.set(dataRow, std::move(converted));
    grouping = grouping || group;
    calc = calc || calcs;
}

void GridStore::SetCells(int32_t number, int firstCol, std::span<GridValue> values) {
    const int32_t dataRow = checkRow(number);
    // Without this, the check of the last column below would look at the column before firstCol.
    if (values.empty()) return;
    const int first = checkCol(firstCol);
    // Both ends are checked before the first write, so a range that does not fit throws without
    // changing a cell.
    checkCol(firstCol + int(values.size()) - 1);
    bool grouping = false;
    bool calc = false;
    for (size_t k = 0; k < values.size(); ++k) {
        const int dataCol = first + int(k);
        // Texts may be moved out of the caller's span, so its values should not be used
        // afterwards.
        GridValue converted = takenOver(std::move(values[k]), columns_[size_t(dataCol)].valueType);
        // Without grouping no cell regroups or recalculates.
        if (levels_.empty())
            columns_[size_t(dataCol)].cells.set(dataRow, std::move(converted));
        else
            storeCell(dataRow, dataCol, std::move(converted), grouping, calc);
    }
    // One regrouping for the whole row, however many group columns changed.
    if (grouping) orderChanged();
    if (calc) calcsDirty_ = true;
    touch();
}

bool GridStore::CellReadOnly(int32_t number, int col) const {
    return readOnly_.count(cellKey(checkRow(number), checkCol(col))) > 0;
}

void GridStore::SetCellReadOnly(int32_t number, int col, bool readOnly) {
    uint64_t k = cellKey(checkRow(number), checkCol(col));
    if (readOnly) readOnly_.insert(k);
    else readOnly_.erase(k);
}

// A cell without a style of its own shows the column's current style.
const GridStyle& GridStore::CellStyle(int32_t number, int col) const {
    int c = checkCol(col);
    auto it = cellStyles_.find(cellKey(checkRow(number), c));
    return it == cellStyles_.end() ? columns_[size_t(c)].style : it->second;
}

GridStyle& GridStore::CellStyleRef(int32_t number, int col) {
    int c = checkCol(col);
    uint64_t k = cellKey(checkRow(number), c);
    touch();
    auto it = cellStyles_.find(k);
    // The first request copies the column's style into the cell. From then on the cell no longer
    // follows changes to the column, so callers that only read should use CellStyle().
    if (it == cellStyles_.end()) it = cellStyles_.emplace(k, columns_[size_t(c)].style).first;
    return it->second;
}

bool GridStore::HasCellStyle(int32_t number, int col) const {
    return cellStyles_.count(cellKey(checkRow(number), checkCol(col))) > 0;
}

bool GridStore::RowHidden(int32_t number) const { return hidden_.count(checkRow(number)) > 0; }

void GridStore::SetRowHidden(int32_t number, bool hidden) {
    int32_t d = checkRow(number);
    // Both branches are true only if the state really changed. Hidden rows stay in their groups
    // but are left out of heights and calculations, so those two are redone and the grouping is
    // not.
    if (hidden ? hidden_.insert(d).second : hidden_.erase(d) > 0) {
        layoutDirty_ = true;
        calcsDirty_ = true;
        touch();
    }
}

int GridStore::RowHeight(int32_t number) const {
    auto it = heights_.find(checkRow(number));
    return it == heights_.end() ? defaultHeight_ : it->second;
}

void GridStore::SetRowHeight(int32_t number, int twips) {
    int32_t d = checkRow(number);
    twips = std::max(0, twips);
    // The default height is not stored, so such a row follows later changes of the default, and
    // heights_ stays as small as the number of exceptions.
    if (twips == defaultHeight_) heights_.erase(d);
    else heights_[d] = twips;
    layoutDirty_ = true;
    touch();
}

void GridStore::SetDefaultRowHeight(int twips) {
    // At least 15, so the default is never 0; ensureLayout() needs that to recognise rows without
    // height.
    defaultHeight_ = std::max(15, twips);
    // Rows whose own height equals the new default become ordinary rows.
    std::erase_if(heights_, [this](const auto& e) { return e.second == defaultHeight_; });
    layoutDirty_ = true;
    touch();
}

// ---- searches

int32_t GridStore::Search(int32_t from, std::string_view key, int mode, const GridValue& value) const {
    int col = ColumnNumber(key);
    if (col == 0) throw GridError("no column with key " + std::string(key));
    const GridCells& cells = columns_[size_t(col - 1)].cells;
    int cp = codecCodePage();
    std::string pattern;
    if (mode == gsPattern) {
        pattern = gridText(value);
        // "^ab" looks for cells that begin with "ab". A pattern without "^" has to match the whole
        // cell, handled by the default branch below.
        if (!pattern.empty() && pattern[0] == '^') pattern.erase(0, 1);
        else mode = -1;  // whole text, any case
    }
    double number = 0;
    // Texts and empty values are compared by their text, other values as numbers.
    bool valueIsNumber = mode == gsEqual && !std::holds_alternative<std::string>(value) &&
                         !std::holds_alternative<std::monostate>(value);
    if (valueIsNumber) number = gridNumber(value);
    std::string valueText = gridText(value);
    // A whole number in a column of integers, rows in data order: the first
    // row holding that integer is the first match (an empty cell or another
    // integer never equals it).
    if (valueIsNumber && levels_.empty() && cells.intsOnly() && std::holds_alternative<int32_t>(value)) {
        // from is a row index, so it is raised to the first row below the header and then turned
        // into a data row: with 1 header row, index 4 is data row 3. The result is turned back the
        // same way.
        const int32_t d = cells.findInt(std::get<int32_t>(value), std::max(from, int32_t(headerRows_)) - headerRows_,
                                        dataRows_);
        return d < 0 ? -1 : d + headerRows_;
    }
    int32_t total = RowIndexCount();
    for (int32_t index = std::max(from, int32_t(headerRows_)); index < total; ++index) {
        int32_t e = entryAt(index - headerRows_);
        // Group headers and footers hold no cell. Rows inside collapsed groups have no entry in
        // display_, so they are not searched at all.
        if (e < 0) continue;
        GridValue cell = cells.get(e);
        bool match = false;
        switch (mode) {
        case gsEqual:
            if (valueIsNumber) {
                bool ok = false;
                double v = gridNumber(cell, &ok);
                // A text cell never equals a number, even if it reads like one: searching for 5
                // does not find the text "5".
                match = ok && !std::holds_alternative<std::string>(cell) && v == number;
            } else {
                // Empty cells do not match, so searching for an empty text finds cells that hold
                // an empty text, not cells without a value.
                match = !std::holds_alternative<std::monostate>(cell) && gridText(cell) == valueText;
            }
            break;
        case gsNotZero:
            if (std::holds_alternative<std::string>(cell)) {
                const auto& s = std::get<std::string>(cell);
                // Only "" and "0" count as zero among texts; "0.0" is found as not zero.
                match = !s.empty() && s != "0";
            } else {
                match = !std::holds_alternative<std::monostate>(cell) && gridNumber(cell) != 0;
            }
            break;
        case gsPattern: {
            std::string t = gridText(cell);
            // A lone "^" leaves an empty pattern, which matches nothing.
            match = t.size() >= pattern.size() && !pattern.empty() &&
                    cp::equalNoCase(cp, std::string_view(t).substr(0, pattern.size()), pattern);
            break;
        }
        default:
            match = cp::equalNoCase(cp, gridText(cell), pattern);
            break;
        }
        if (match) return index;
    }
    return -1;
}

int32_t GridStore::SearchContains(int32_t from, std::string_view key, std::string_view text) const {
    int col = ColumnNumber(key);
    if (col == 0) throw GridError("no column with key " + std::string(key));
    const GridCells& cells = columns_[size_t(col - 1)].cells;
    int32_t total = RowIndexCount();
    for (int32_t index = std::max(from, int32_t(headerRows_)); index < total; ++index) {
        int32_t e = entryAt(index - headerRows_);
        if (e < 0) continue;
        GridValue cell = cells.get(e);
        // Compared byte by byte, so letter case matters here, unlike the pattern mode of Search().
        if (auto* s = std::get_if<std::string>(&cell); s && s->find(text) != std::string::npos) return index;
        // Numbers are searched in the text gridText() gives: 12.5 is found with "2.5". Empty cells
        // are skipped, even when the text looked for is empty.
        if (!std::holds_alternative<std::string>(cell) && gridText(cell).find(text) != std::string::npos &&
            !std::holds_alternative<std::monostate>(cell))
            return index;
    }
    return -1;
}

// ---- selection

void GridStore::AddSelection(int32_t first, int32_t last) {
    // IsSelected() relies on first <= last. Ranges may overlap, as that method just looks for one
    // that contains the index.
    if (first > last) std::swap(first, last);
    selection_.push_back({first, last});
    touch();
}

bool GridStore::IsSelected(int32_t index) const {
    for (const auto& r : selection_)
        if (index >= r.first && index <= r.last) return true;
    return false;
}

// ---- grouping

void GridStore::ClearGrouping() {
    levels_.clear();
    groups_.clear();
    display_.clear();
    posOfData_.clear();
    groupOrder_.clear();
    // Groups added later start expanded, whatever was last asked for all groups.
    startCollapsed_ = false;
    selection_.clear();
    orderChanged();
}

GridGroupLevel& GridStore::AddGroup(std::string key) {
    if (levels_.size() >= 32) throw GridError("too many group levels");
    levels_.push_back({});
    levels_.back().columnKey = std::move(key);
    selection_.clear();
    orderChanged();
    return levels_.back();
}

GridGroupLevel& GridStore::GroupLevel(int level) {
    if (level < 0 || level >= int(levels_.size())) throw GridError("no group level " + std::to_string(level));
    orderChanged();  // captions or calculations may change
    calcsDirty_ = true;
    return levels_[size_t(level)];
}

const GridGroupLevel& GridStore::GroupLevel(int level) const {
    if (level < 0 || level >= int(levels_.size())) throw GridError("no group level " + std::to_string(level));
    return levels_[size_t(level)];
}

const std::vector<GridGroup>& GridStore::Groups() const {
    ensureGroups();
    // Comes after ensureGroups(), which replaces the groups and marks the calculations as
    // outdated.
    if (calcsDirty_) computeCalcs();
    return groups_;
}

bool GridStore::isGroupColumn(int col) const {
    for (const auto& l : levels_)
        if (ColumnNumber(l.columnKey) == col + 1) return true;
    return false;
}

bool GridStore::isCalcColumn(int col) const {
    for (const auto& l : levels_)
        for (const auto& c : l.calcs)
            if (ColumnNumber(c.columnKey) == col + 1) return true;
    return false;
}

// Rebuilds the groups from the rows when they are outdated: note the collapsed groups, sort the
// row numbers, split the sorted run into groups, then build the shown rows. The data rows are not
// moved; only groupOrder_ is sorted.
void GridStore::ensureGroups() const {
    if (!groupsDirty_) return;
    groupsDirty_ = false;
    layoutDirty_ = true;
    calcsDirty_ = true;
    if (levels_.empty()) {
        groups_.clear();
        display_.clear();
        posOfData_.clear();
        groupOrder_.clear();
        return;
    }
    // Remember which groups were collapsed, by their chain of values.
    std::map<std::string, bool> remembered;
    // Names a group by its level and the values from the outermost group down, since indexes
    // change when groups are rebuilt. "May" on level 1 below "North" gives 1, \x1e, North, \x1f,
    // May, \x1f, so "May" below "South" stays a different group.
    auto chainKey = [this](size_t g) {
        std::string k;
        for (int p = int(g); p >= 0; p = groups_[size_t(p)].parent)
            k = gridText(groups_[size_t(p)].value) + '\x1f' + k;
        return std::to_string(groups_[g].level) + '\x1e' + k;
    };
    // Has to run while groups_ still holds the old groups; it is cleared further down.
    for (size_t g = 0; g < groups_.size(); ++g) remembered[chainKey(g)] = groups_[g].collapsed;

    std::vector<const GridCells*> cols;
    for (const auto& l : levels_) {
        int n = ColumnNumber(l.columnKey);
        cols.push_back(n ? &columns_[size_t(n - 1)].cells : nullptr);
    }
    // Values of the first level are read once; deeper levels only break ties.
    std::vector<GridValue> first(static_cast<size_t>(dataRows_));
    // Without a matching column the values stay empty, so the whole level becomes one group.
    if (cols[0])
        for (int32_t r = 0; r < dataRows_; ++r) first[size_t(r)] = cols[0]->get(r);
    groupOrder_.resize(size_t(dataRows_));
    std::iota(groupOrder_.begin(), groupOrder_.end(), 0);
    // The stable sort keeps rows with equal values in data order within their group.
    std::stable_sort(groupOrder_.begin(), groupOrder_.end(), [&](int32_t a, int32_t b) {
        int c = gridCompare(first[size_t(a)], first[size_t(b)]);
        if (c) return c < 0;
        for (size_t l = 1; l < cols.size(); ++l) {
            if (!cols[l]) continue;
            c = gridCompare(cols[l]->get(a), cols[l]->get(b));
            if (c) return c < 0;
        }
        return false;
    });

    groups_.clear();
    // pos is a place in the sorted order; groupOrder_ turns it into the data row.
    auto valueAt = [&](size_t level, int32_t pos) -> GridValue {
        int32_t d = groupOrder_[size_t(pos)];
        if (level == 0) return first[size_t(d)];
        return cols[level] ? cols[level]->get(d) : GridValue{};
    };
    // Splits [from, to] into groups of the level, recursively.
    auto build = [&](auto&& self, size_t level, int32_t from, int32_t to, int parent) -> void {
        int32_t start = from;
        while (start <= to) {
            GridValue v = valueAt(level, start);
            int32_t end = start;
            while (end + 1 <= to && gridCompare(valueAt(level, end + 1), v) == 0) ++end;
            size_t g = groups_.size();
            GridGroup group;
            group.level = int(level);
            group.value = v;
            group.first = start;
            group.last = end;
            group.parent = parent;
            groups_.push_back(std::move(group));
            // chainKey() reads the new group and its parents from groups_, so the group must be
            // appended before it is looked up.
            auto it = remembered.find(chainKey(g));
            groups_[g].collapsed = it == remembered.end() ? startCollapsed_ : it->second;
            // The recursion appends to groups_ and may move its memory, so the group is reached by
            // its index g afterwards and not by a reference.
            if (level + 1 < levels_.size()) self(self, level + 1, start, end, int(g));
            // The groups below g lie at g + 1 up to subtreeEnd - 1. If group 0 has two subgroups,
            // they are 1 and 2, its subtreeEnd is 3, and 3 is the next group beside it.
            groups_[g].subtreeEnd = int(groups_.size());
            start = end + 1;
        }
    };
    build(build, 0, 0, dataRows_ - 1, -1);
    buildDisplay();
}

// Lists the shown rows in order from the groups and their collapsed flags, without sorting again.
// Collapsing a group therefore costs a new list but no regrouping. groups_ and groupOrder_ must be
// current.
void GridStore::buildDisplay() const {
    display_.clear();
    // Rows not reached below keep -1, which RowIndexOfNumber() passes on as not shown.
    posOfData_.assign(size_t(dataRows_), -1);
    int leaf = int(levels_.size()) - 1;
    auto emitGroup = [&](auto&& self, int g) -> void {
        const GridGroup& group = groups_[size_t(g)];
        // Group 0 gives -1 and group 1 gives -3. The code is never 0, so it cannot be taken for
        // data row 0.
        display_.push_back(-(2 * g + 1));
        // A collapsed group shows its header alone; its footer is left out too.
        if (group.collapsed) return;
        if (group.level == leaf) {
            for (int32_t r = group.first; r <= group.last; ++r) {
                int32_t d = groupOrder_[size_t(r)];
                posOfData_[size_t(d)] = int32_t(display_.size());
                display_.push_back(d);
            }
        } else {
            // Starts at the first subgroup and jumps over each subgroup's own descendants, which
            // the recursion handles.
            for (int c = g + 1; c < group.subtreeEnd; c = groups_[size_t(c)].subtreeEnd) self(self, c);
        }
        if (levels_[size_t(group.level)].footer) display_.push_back(-(2 * g + 2));
    };
    for (int g = 0; g < int(groups_.size()); g = groups_[size_t(g)].subtreeEnd) emitGroup(emitGroup, g);
    layoutDirty_ = true;
}

// Fills the results of the groups, reading the cells again for the groups of each level. For the
// cells 4, empty and the text "6", the count is 3, the sum 10 and the average 10 / 2 = 5, as only
// numbers enter the average.
void GridStore::computeCalcs() const {
    calcsDirty_ = false;
    for (auto& group : groups_) {
        const GridGroupLevel& level = levels_[size_t(group.level)];
        group.calcs.assign(level.calcs.size(), GridValue{});
        for (size_t k = 0; k < level.calcs.size(); ++k) {
            int n = ColumnNumber(level.calcs[k].columnKey);
            const GridCells* cells = n ? &columns_[size_t(n - 1)].cells : nullptr;
            int32_t rows = 0, numbers = 0;
            double sum = 0, lo = 0, hi = 0;
            for (int32_t r = group.first; r <= group.last; ++r) {
                int32_t d = groupOrder_[size_t(r)];
                if (hidden_.count(d)) continue;
                // Counted before the cell is read, so rows with empty cells count too, even when
                // the column does not exist.
                ++rows;
                if (!cells) continue;
                bool ok = false;
                double v = gridNumber(cells->get(d), &ok);
                if (!ok) continue;
                // The first number sets both limits; starting from 0 would give a wrong maximum
                // for negative numbers.
                if (numbers == 0 || v < lo) lo = v;
                if (numbers == 0 || v > hi) hi = v;
                sum += v;
                ++numbers;
            }
            GridValue out;
            switch (level.calcs[k].kind) {
            case gcCount: out = rows; break;
            case gcSum: out = sum; break;
            // Without any number the maximum, minimum and average stay empty, while the sum is 0.
            case gcMaximum: if (numbers) out = hi; break;
            case gcMinimum: if (numbers) out = lo; break;
            case gcAverage: if (numbers) out = sum / numbers; break;
            default: break;
            }
            group.calcs[k] = out;
        }
    }
}

void GridStore::setAllCollapsed(bool collapsed) {
    // Also decides how groups with values not seen before start at the next regrouping.
    startCollapsed_ = collapsed;
    selection_.clear();  // row indexes change
    // Must come before the flags are set: a pending rebuild afterwards would work on the old
    // groups, and new ones would be missed here.
    ensureGroups();
    for (auto& g : groups_) g.collapsed = collapsed;
    buildDisplay();
    touch();
}

void GridStore::SetGroupCollapsed(int group, bool collapsed) {
    // group is an index into the current groups, so they are brought up to date before it is
    // checked.
    ensureGroups();
    if (group < 0 || group >= int(groups_.size())) throw GridError("no group " + std::to_string(group));
    if (groups_[size_t(group)].collapsed == collapsed) return;
    groups_[size_t(group)].collapsed = collapsed;
    selection_.clear();  // row indexes change
    buildDisplay();
    touch();
}

// k counts from 1, as in GroupCalc(n) of a caption. An unknown group or calculation gives an empty
// value and does not throw, so it adds nothing to a caption.
GridValue GridStore::GroupCalc(int group, int k) const {
    const auto& groups = Groups();
    if (group < 0 || group >= int(groups.size())) return {};
    const auto& calcs = groups[size_t(group)].calcs;
    if (k < 1 || k > int(calcs.size())) return {};
    return calcs[size_t(k - 1)];
}

// ---- layout

int GridStore::entryHeight(int32_t entry) const {
    // Takes an entry as entryAt() gives it. Group rows have the default height, and for a data row
    // being hidden outweighs a height of its own.
    if (entry < 0) return defaultHeight_;
    if (hidden_.count(entry)) return 0;
    auto it = heights_.find(entry);
    return it == heights_.end() ? defaultHeight_ : it->second;
}

// Keeps only the rows whose height differs from the default, as pairs of position and difference
// sorted by position, plus running sums. With a default of 240 and the heights 240, 300, 240, 0
// the pairs are (1, +60) and (3, -240), and the sums are 0, 60, -180.
void GridStore::ensureLayout() const {
    ensureGroups();
    // Tested after ensureGroups(), which may itself mark the layout as outdated.
    if (!layoutDirty_) return;
    layoutDirty_ = false;
    exceptions_.clear();
    if (levels_.empty()) {
        // Only rows with a height or hidden differ from the default.
        std::set<int32_t> rows(hidden_.begin(), hidden_.end());
        for (auto& e : heights_) rows.insert(e.first);
        for (int32_t d : rows) {
            int h = entryHeight(d);
            if (h != defaultHeight_) exceptions_.emplace_back(d, h - defaultHeight_);
        }
    } else if (!hidden_.empty() || !heights_.empty()) {
        for (int32_t pos = 0; pos < int32_t(display_.size()); ++pos) {
            int h = entryHeight(display_[size_t(pos)]);
            if (h != defaultHeight_) exceptions_.emplace_back(pos, h - defaultHeight_);
        }
    }
    // Entry i is the sum of the first i differences; the extra entry at the front stands for no
    // exception at all.
    exceptionSums_.assign(exceptions_.size() + 1, 0);
    for (size_t i = 0; i < exceptions_.size(); ++i) exceptionSums_[i + 1] = exceptionSums_[i] + exceptions_[i].second;
    // A row of height 0 differs from the default by minus the default (which
    // is never 0), so the zero-height rows are the exceptions with that delta.
    exceptionZeros_.assign(exceptions_.size() + 1, 0);
    for (size_t i = 0; i < exceptions_.size(); ++i)
        exceptionZeros_[i + 1] = exceptionZeros_[i] + (exceptions_[i].second == -defaultHeight_ ? 1 : 0);
}

// Top of a row measured from the first row below the header. Adds the differences of the rows
// before it to the default heights: in the example above, position 3 starts at 3 * 240 + 60 = 780.
int64_t GridStore::RowTop(int32_t index) const {
    ensureLayout();
    int32_t pos = index - headerRows_;
    // INT32_MIN sorts before any difference, so the search stops at the first exception at pos or
    // later. The row's own height is thus not part of its top.
    auto it = std::lower_bound(exceptions_.begin(), exceptions_.end(), std::make_pair(pos, INT32_MIN));
    // Widened before multiplying, because ten million rows of 240 already exceed 32 bits.
    return int64_t(pos) * defaultHeight_ + exceptionSums_[size_t(it - exceptions_.begin())];
}

int32_t GridStore::ShownRowsThrough(int32_t index) const {
    if (index < headerRows_ || index >= RowIndexCount()) return 0;
    ensureLayout();
    const int32_t pos = index - headerRows_;
    // Searches for pos + 1 so that the row itself is included. With the heights 240, 300, 240, 0,
    // four rows up to position 3 less one of height 0 give 3.
    auto it = std::lower_bound(exceptions_.begin(), exceptions_.end(), std::make_pair(pos + 1, INT32_MIN));
    return pos + 1 - exceptionZeros_[size_t(it - exceptions_.begin())];
}

// The top of the row after the last one is the height of all rows together.
int64_t GridStore::BodyHeight() const { return RowTop(RowIndexCount()); }

int GridStore::RowIndexHeight(int32_t index) const {
    if (index < headerRows_) return headerHeight_;
    if (index - headerRows_ >= DisplayRows()) throw GridError("no row at index " + std::to_string(index));
    return entryHeight(entryAt(index - headerRows_));
}

// Binary search over the row tops, which never decrease. A negative y gives the first row and a y
// past the end the last one; -1 means that there are no rows. Rows of height 0 share their top
// with the next row, and the larger position wins, so a shown row following them is the one found.
int32_t GridStore::RowIndexAtOffset(int64_t y) const {
    int32_t n = DisplayRows();
    if (n == 0) return -1;
    int32_t lo = 0, hi = n - 1;  // largest pos with top <= y
    if (y < 0) y = 0;
    while (lo < hi) {
        // Rounded up so that lo = mid always moves on. With lo 3 and hi 4, rounding down would
        // give 3 again and again.
        int32_t mid = lo + (hi - lo + 1) / 2;
        if (RowTop(mid + headerRows_) <= y) lo = mid;
        else hi = mid - 1;
    }
    return lo + headerRows_;
}

size_t GridStore::RowBytes() const {
    size_t b = 0;
    for (const auto& c : columns_) b += c.cells.bytes();
    b += (display_.capacity() + posOfData_.capacity() + groupOrder_.capacity()) * sizeof(int32_t);
    b += groups_.capacity() * sizeof(GridGroup);
    // The ordered and hashed containers are counted with a fixed amount per entry, so the total is
    // an estimate and not an exact figure.
    b += (heights_.size() + hidden_.size() + readOnly_.size()) * 48;
    b += cellStyles_.size() * (sizeof(GridStyle) + 32);
    b += exceptions_.capacity() * 8 + exceptionSums_.capacity() * 8 + exceptionZeros_.capacity() * 4;
    return b;
}

// ---------------------------------------------------------------- removing one column

void GridStore::RemoveColumn(int number) {
    const int from = checkCol(number);
    columns_.erase(columns_.begin() + from);
    columnsChanged();
    // Columns after the removed one have shifted, so the key index is rebuilt.
    columnIndex_.clear();
    for (size_t i = 0; i < columns_.size(); ++i) columnIndex_.emplace(columns_[i].key, int(i));
    std::set<uint64_t> ro;
    for (uint64_t k : readOnly_) {
        const int c = int(k & 0xFFFF);
        // Marks of the removed column are dropped and those to its right move one down: with from
        // = 1, column 3 becomes 2.
        if (c != from) ro.insert(cellKey(int32_t(k >> 16), c > from ? c - 1 : c));
    }
    readOnly_.swap(ro);
    std::unordered_map<uint64_t, GridStyle> styles;
    for (auto& [k, st] : cellStyles_) {
        const int c = int(k & 0xFFFF);
        if (c != from) styles.emplace(cellKey(int32_t(k >> 16), c > from ? c - 1 : c), std::move(st));
    }
    cellStyles_.swap(styles);
    // Group levels naming the removed column are kept. Unless another column has the same key,
    // their values read as empty at the next regrouping.
    orderChanged();
    calcsDirty_ = true;
}
