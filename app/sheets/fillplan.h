// The fill plan of a record grid: what filling a row needs of the grid's
// sheet columns and of the sheet's form, worked out once and kept with the
// grid (until the grid is destroyed) instead of for every cell: the grid's handle, its
// sheet form and colour-rule flag, and per column the element id and the
// plan of the element's shown value. The plan is checked against the grid
// and the form before each row and made again when either changed; the
// grid's columns are checked by their stamp (GridStore::ColumnsStamp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/idmap.h"
#include "persist/model.h"
#include "persist/recvalues.h"
#include "records/fieldplan.h"

class Grid;

struct SheetFillColumn {
    std::string key;      // the column's key when planned
    int valueType = 0;    // the column's value type when planned
    int32_t elementId = 0;
    FieldValuePlan value;
    bool fileName = false;  // the value is a stored file's name (adPlanShowsFileName)
    // The element of the sheet's form the plan was read from (-1: none),
    // with the settings it was planned with.
    int32_t elementIndex = -1;
    int16_t elementKind = 0;
    std::string elementProps;
};

struct SheetFillPlan {
    int32_t handle = 0;     // the grid's hWnd()
    int32_t sheetForm = -1; // GridFormIds of the grid when planned
    bool noRules = false;   // GridNoRules of the grid is 1
    const FormRec* form = nullptr;             // the sheet's form, nullptr when none
    const ElementRec* elements = nullptr;      // its element array when planned
    size_t elementCount = 0;
    std::vector<SheetFillColumn> columns;      // from kGridFirstSheetCol on
    bool showsDates = false;  // a column shows short date texts (adPlanShowsDate)
    // No colour rules, and every column's value is made from the record
    // alone (a picture, or a value planned without adGetFieldValue's general
    // path): making a row's values changes nothing else, so the row's cells
    // may be made first and written together.
    bool direct = false;
    uint64_t columnsStamp = 0;  // the grid's ColumnsStamp() the columns were read at
    // Where the grid's entries in GridFormIds and GridNoRules were found last.
    mutable IdMapCursor formCursor;
    mutable IdMapCursor rulesCursor;
    // Each column's field index in the record whose places were found last
    // (grFieldPlaces).
    mutable FieldPlaces places;
};

// The grid's plan, made anew first when the grid's columns, its sheet form
// or colour-rule flag, or the form's elements changed since it was made. A
// plan in use stays whole while a newer one replaces it (a cell's value may
// fill rows of the same grid).
std::shared_ptr<const SheetFillPlan> grSheetFillPlan(Grid& grid);
// The same check without taking a share of the plan: the grid's own entry,
// which the next check may replace (and so free the plan it held). For a
// caller that runs nothing able to fill rows of the grid while it reads the
// plan (a direct plan's row); any other takes a share (a copy).
const std::shared_ptr<SheetFillPlan>& grSheetFillPlanEntry(Grid& grid);

// Each column's field index in record (adFieldIndex of the column's element
// id, -1 when absent), one per column of plan. Records of one form mostly
// hold the same fields: the indexes are found again only when the record's
// field ids differ from those of the record they were found for last. Valid
// until the next call with this plan.
const std::vector<int16_t>& grFieldPlaces(const SheetFillPlan& plan, const RecordRec& record);

// The element id a column key names (plain whole numbers read directly,
// other keys as numbers the general way).
int32_t grColumnElementId(const std::string& key);
