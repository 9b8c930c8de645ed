// The related-records text of a multi-relational element (RelTableText):
// the titles of the records related to a record, joined by ", ", and, when
// the element's sheet defines columns, a small table of their values:
//   titles [Chr(8) "table_data" Chr(8) R Chr(8) C
//           { Chr(8) width_j { Chr(8) cell } for each row } for each column]
// A cell of column id -1 is the row's 1-based position; an image field is
// "{IMAGE}" and its encoded stored text; other cells are the shown value,
// followed by ">COLA>" fore colour and ">COLB>" back colour when the
// sheet's colour rules give them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model.h"

// What the text needs of the higher layers.
struct RelTableHooks {
    // The sheet's colour rules for a column on a record: fore and back
    // colour, -1 when no rule applies. Default: both -1.
    std::function<void(const RecordRec& record, const std::string& sheet, int32_t fieldId,
                       int32_t& fore, int32_t& back)>
        ruleColors;
    // A text with its bracket expressions evaluated for a record. Default:
    // the text unchanged.
    std::function<std::string(const std::string& text, const RecordRec& record)> expandText;
};

RelTableHooks& relTableHooks();
void relTableHooksReset();

// The text for record's records of form relatedFormId linked through
// relation set linkId, in the order of the sheet's "ts_sort"; "" when none
// is related. titleFieldId -1 means the related form's title element.
// titlesOnly leaves the table out. displayFlag is passed on as the value
// routine's raw-value flag. Sheet keys: ts_sort, ts_col_n, ts_col_id<j>,
// ts_col_width<field id>, ts_recint (1: rows ts_recint0..ts_recint1 only,
// 0-based, expanded for the record). Asked again for the same record,
// form and set while that text is being built (a chain of relations that
// leads back to it), the answer is "".
std::string neRelTableData(const RecordRec& record, int32_t relatedFormId,
                           const std::string& sheet, bool titlesOnly, int32_t titleFieldId,
                           int32_t linkId, int16_t displayFlag);
