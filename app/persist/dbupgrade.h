// Upgrades of the model read from older databases, run while a database
// loads: icon pictures and form backgrounds of the oldest heads, forms of
// the oldest heads turned into reports, default values kept in record
// elements, report areas shared between reports, and the sort and
// table-sheet keys of old queries and report tables.
//
// Element ids read from old files are acted on only when they name an
// element of the expected kind (a stored file, a record); any other id is
// left alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model.h"

// What the upgrades need of the reports subsystem. The
// defaults work on the model alone.
struct UpgradeHooks {
    // Appends a default report area ("Simple Area", the next area id) and
    // returns its position in ReportAreaList.
    std::function<int32_t()> appendArea;
    // Fills area from the form at FormsTable position formPos: the form's
    // id and height, one item per element, the option onlyform = 1.
    std::function<void(int32_t formPos, ReportArea& area)> areaFromForm;
    // Appends a report for formId named name with six new areas; returns its
    // position in ReportTemplateList.
    std::function<int32_t(int32_t formId, const std::string& name)> newFormReport;
    // Removes the area with this id (later areas move down).
    std::function<void(int32_t areaId)> deleteArea;
    // What item index of area shows; 3 for a multi-relational table.
    std::function<int16_t(const ReportArea& area, int32_t index)> itemDataKind;
};

UpgradeHooks& upgradeHooks();
void upgradeHooksReset();

// The key colour of icons and the test of the old icons' background: each
// component above 187 and below 200, or pure white.
inline constexpr int32_t kIconKeyColour = 255 + 65536 * 255;  // RGB(255, 0, 255)
bool neIsOldIconBackground(int16_t red, int16_t green, int16_t blue);

// Heads of the first version: icon backgrounds turned into the key colour,
// form background pictures moved into the picture library, every form put
// into a report (hidden forms removed, their areas given to their owner).
void neUpgradeIcons();

// Heads below 0x10000004: each form's default values read from its old
// default-list record, which is then deleted.
void neUpgradeFormLists();

// Heads below 0x10000006: every report slot gets an area of its own with
// the report's form; areas no report uses are deleted; the forms are saved.
void neUpgradeReportAreas();

// Heads up to 0x10000012: default sort keys of multi-relational report
// tables and of queries (below 0x10000009), and table-sheet keys of queries
// that have none.
void neUpgradeSortAndSheetKeys();
