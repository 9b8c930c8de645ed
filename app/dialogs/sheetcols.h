// The column chooser of table sheets: the check list of a sheet's candidate
// columns (its columns in order, then the form's other data elements, then
// the special columns) and the pick that writes the ticked columns back into
// the sheet text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Set by suPickSheetColumns: false when the user confirmed, true when the
// user cancelled.
extern bool PickerCancelFlag;

// Fills the three choice arrays in check-list form (text Chr(8), state
// digit, column title; key "ffff" + element id; icon "dbnext") for the sheet
// of ts_form_id; sizes them to the form's element count + 13 and returns the
// item count in count. The sheet's columns come first (state "2" locked by
// ts_col_lock<id>, else "1"; system-flagged elements of the form skipped),
// then the form's elements that hold data, are not columns, carry no system
// flag and are not locked (unless includeLocked), then the special columns
// 0..12 on the same terms. Ids are compared whole ("-25" is not "-2").
void suListSheetColumns(const std::string& sheet, std::vector<std::string>& keys,
                        std::vector<std::string>& texts, std::vector<std::string>& icons,
                        int32_t& count, bool includeLocked);

// Shows the check list (caption 850/1, label 850/2) and returns the sheet
// with the ticked columns in row order (ts_col_id0.., ts_col_n; default
// column keys for new ones); cancelled, the columns stay. Either way
// tsCheckColumns repairs the result.
std::string suPickSheetColumns(const std::string& sheet);
