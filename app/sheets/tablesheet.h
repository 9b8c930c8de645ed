// Table sheets: the parameter strings ("ts_" keys) that say how the records
// of one form are listed in a record grid (columns, widths, fonts, colours,
// sort keys, header, selection colours, row height), and the routines that
// make a sheet, fill in its defaults, repair its column list, title its
// columns and put the group key first among its sort keys. The database's
// sheets live in TableSheetList (persist/model.h).
//
// Column keys carry the column's id, not its position: ts_col_width57,
// ts_col_width-3. The column list is ts_col_n and ts_col_id0..ts_col_id<n-1>.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Default colours of a new sheet (red + 256 x green + 65536 x blue).
inline constexpr int32_t kTsSelForeDefault = 65535;           // RGB(255,255,0)
inline constexpr int32_t kTsSelBackDefault = 100 * 65536;     // RGB(0,0,100)
inline constexpr int32_t kTsSelBack2Default = 200 * 65536;    // RGB(0,0,200)
inline constexpr int32_t kTsHeaderBackDefault = 230 + 230 * 256 + 230 * 65536;
inline constexpr int32_t kTsHeaderForeDefault = 255 * 65536;  // RGB(0,0,255)
inline constexpr int32_t kTsGridLineDefault = 220 + 220 * 256 + 220 * 65536;
inline constexpr int32_t kTsWhite = 0xFFFFFF;

// The placeholder name that tsSetDefaults and tsNewSheet replace by text 12
// line 2.
inline constexpr std::string_view kTsPlaceholderName = "N-N-M";

// Most element columns tsNewDefaultSheet puts after the icon column.
inline constexpr int32_t kTsDefaultDataColumns = 10;

// Sheets the sheet table holds: slots 0..256, the slot after the last sheet
// is stored as the spare.
inline constexpr int16_t kTsMaxSheets = 256;

// The key of a column's property in the sheet: key followed by the column id
// ("ts_col_width", 3 -> "ts_col_width3").
std::string tsColKey(std::string_view key, int32_t colId);

// The standard font text of the options (the font of new columns and of
// the header), through the persistence layer's default-font hook.
std::string tsStandardFontText();

// Writes the identity keys (ts_id, ts_form_id, ts_type, ts_name), the two
// default columns -3 and -2 (type 3 also -5 and -6) with their column
// defaults, and every default of the sheet keys (row height, selection,
// header, grid lines, ts_sort empty). Every other key of sheet stays. A name
// equal to "N-N-M" is first replaced by text 12 line 2, also in name.
void tsSetDefaults(std::string& sheet, int32_t formId, int32_t sheetId, int32_t type,
                   std::string& name);

// Writes the five column defaults of colId in this order: width 1500 (500
// for -3), font the standard font text, editable 0, back colour white, text
// colour black.
void tsColDefaults(std::string& sheet, int32_t colId);

// tsColDefaults only when ts_col_width<colId> reads below 1 (missing,
// empty, zero or negative).
void tsEnsureColDefaults(std::string& sheet, int32_t colId);

// The sheet counter's least value: user sheets get ids from 2001, above the
// built-in 1001 and 1002, and never an id 1..999 that a folder would read
// as a form id.
inline constexpr int32_t kTsFirstCounter = 2000;

// Appends a sheet of type 1 for formId to TableSheetList: the counter
// (raised to 2000 first when below) grows by one and becomes its ts_id,
// slot count is emptied and filled by
// tsSetDefaults, then the count grows. "N-N-M" becomes text 12 line 2. A
// table already holding 256 sheets is refused with a message and nothing is
// written; returns false then.
bool tsNewSheet(int32_t formId, std::string name);

// Makes (sheetIndex -1: a new sheet through tsNewSheet) or refills (the
// sheet at sheetIndex keeps its ts_id and other keys) the default sheet of
// the form at FormsTable position formIndex: named text 12 line 5, a blank
// and the sheet count before the call; column 0 the icon column -3, then
// the form's first 10 elements that hold data (the first replacing -2);
// ts_new "1". Returns false (nothing written) for a form index or sheet
// index out of range, or when the new sheet is refused.
bool tsNewDefaultSheet(int32_t formIndex, int32_t sheetIndex);

// Drops the columns whose id is 0 or more and names no element of the
// sheet's form (ts_form_id); later ts_col_id entries move forward as text.
// With no column left the sheet gets -3 and -2 (their column keys are not
// rewritten). Keys of removed columns and entries past the new count stay.
void tsCheckColumns(std::string& sheet);

// The title of column colId: with useStored, ts_col_title<colId> trimmed of
// blanks; when that is empty, a special column's name (text 855), the
// element's name for an element of the form, else "".
std::string tsColTitle(const std::string& sheet, int32_t formId, int32_t colId, bool useStored);

// Puts the group element (read as a number under groupKey) first among the
// sort keys of the sort text under sortKey: nothing when it is 0 or already
// first; a first key equal to previousGroupId is replaced (its direction
// kept; a key count of 0 becomes 1); otherwise the keys move back (a key
// equal to the group is taken out, the sixth drops out), the group comes
// first ascending and the count grows by one while below 4 when the group
// was not a key. Then the form id is set and the text written back. Returns
// the description of the sheet's sort text afterwards (also when nothing
// changed; tfParamValueText kind 130), the caption of the caller's sort
// button.
std::string tsSortGroupFirst(std::string& sheet, int32_t previousGroupId, std::string_view groupKey,
                             std::string_view sortKey, int32_t formId);

// The height of the sheet's data rows in pixels: (ts_row_height / 2 + 1) x
// 20, rounded halves to even ("" and "0" give 20, "1" 30, "2" 40).
int32_t tsRowHeightPixels(const std::string& sheet);
