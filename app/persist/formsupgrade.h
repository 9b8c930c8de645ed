// Table sheets made for databases older than the table-sheet list: the
// list's two general sheets, one "Table" sheet per form from its legacy
// record-list columns, the relation grids' sheets and the queries' default
// action. The table-sheet keys themselves come from the record grids
// subsystem through replaceable hooks, so that it can take them over later.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TableSheetHooks {
    // Writes the keys of a new table sheet (ts_id, ts_type, ts_name,
    // ts_form_id, ts_col_n 2 with the columns -3 and -2) into props.
    std::function<void(std::string& props, int32_t formId, int32_t id, int32_t type,
                       const std::string& name)>
        setDefaults;
    // Writes the default keys of column colId: ts_col_width<id> (1500, 500
    // for -3), ts_col_editable<id> 0, ts_col_colb<id> white, ts_col_colf<id>
    // black, and ts_col_font<id> when the hook knows the default font text
    // (the default leaves it out).
    std::function<void(std::string& props, int32_t colId)> columnDefaults;
};

// The hooks in use (defaults until replaced) and their reset.
TableSheetHooks& tableSheetHooks();
void tableSheetHooksReset();

// The relation grid's table-sheet keys from its old rel_* keys: defaults for
// formId with id 0, type 1 and name "N-N-M"; ts_sort_id from rel_sort;
// ts_col_n from rel_fn; ts_header 1 - rel_hide_header; per column i from 0:
// ts_col_id<i> = rel_f<i> (-3 when negative), its column defaults and
// ts_col_width<id> = rel_fw<id>.
void neUpgradeRelGridSheet(std::string& props, int32_t formId);

// The table sheets of a database read from a forms element without them:
// every query gets action "0" and the "addrec" action line; the list gets
// "Simple List" (1001, type 2) and "Search Results" (1002, type 3) for no
// form, counter 2000; every form 1..formCount gets a "Table" sheet made from
// its legacy columns; every relation grid is converted by
// neUpgradeRelGridSheet with the form in its rel_rectype, and so is every
// report item of kind 1 (a database value) whose "field" is a relation grid
// of its area's form, with that grid's rel_rectype.
void neUpgradeTableSheets(int32_t formCount);
