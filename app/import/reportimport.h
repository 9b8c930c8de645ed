// Importing report styles from a source database: one style (its report
// record and the six areas of its slots) added for the form its form maps
// to or replacing the same style, or the whole report model at once. The
// pictures the copied areas' items name come along.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

// While the source is open: carries the pictures the area's items name
// ("pic", then "static_image", item by item).
void ieCarryAreaPictures(const ReportArea& area);

// Imports the style reportId of the source (-1: the user picks). Unless
// skipFormCheck, the record area's form must be in the form map (else a
// warning and false); with skipFormCheck the style gets form id 0. A report
// of the same id whose six area ids all equal the copied ones is the same
// style: unless silent the user may replace it in place; every other
// answer, and silent, adds the style as a new report for the form, which is
// then the last report, its six areas the last six areas in slot order.
// Not saved. True when a style was added or replaced.
bool ieImportReportStyles(const std::string& sourcePath, int32_t reportId, bool skipFormCheck, bool silent);

// Replaces the open database's whole report model (areas, reports, counts,
// next ids) by the source's after a question unless silent, deletes the
// reports whose form the open database lacks, and saves.
void ieImportAllPrinting(const std::string& sourcePath, bool silent);
