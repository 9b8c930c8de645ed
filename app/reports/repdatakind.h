// What a report item shows, as the drawing and the upgrades need it: the
// item's data kind, the form whose records feed it and the form its
// relational field points to.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

// Data kinds of repItemDataKind.
inline constexpr int16_t kRepDataPlain = 0;
inline constexpr int16_t kRepDataImage = 1;
inline constexpr int16_t kRepDataFixed = 2;  // static image, figure, chart
inline constexpr int16_t kRepDataTable = 3;  // multi-relational grid
inline constexpr int16_t kRepDataRichText = 4;

// The data kind of the item at index (-1 allowed: 0): 2 for a static
// image, figure or chart; for a data item 1 when its field is an image
// element, 3 a multi-relational grid, 4 rich text; 0 otherwise.
int16_t repItemDataKind(const ReportArea& area, int32_t index);
// Whether the item at index is a data item of a check box; caption then
// holds the check box's caption as its form shows it.
bool repItemIsCheckBox(const ReportArea& area, int32_t index, std::string& caption);
// The id of the form whose records feed the item: its rec_source_form when
// rec_source is not 0, else formId (the area's).
int32_t repItemSourceForm(const ReportItem& item, int32_t formId);
// The FormsTable position of the form the relational field of params
// points to (its rel_rectype) in form formId; -1 when there is none.
int16_t repRelatedFormIndex(const std::string& params, int32_t formId);
