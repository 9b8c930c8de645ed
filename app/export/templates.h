// Export templates kept in their form: the creation of a new template with
// the defaults of its kind, and the template groups (the five views of the
// templates the template lists show; text 3650 line g names group g, text
// 3655 line g lists the kinds it shows as decimal digits).
#pragma once

#include <cstdint>

#include "persist/model.h"

// Item data of a template list entry: form position x 700 + template index.
inline constexpr int32_t kTemplateItemFactor = 700;
// A form holds at most this many templates, so item data decode back.
inline constexpr int32_t kMaxFormTemplates = kTemplateItemFactor - 1;
inline constexpr int16_t kTemplateGroups = 5;

// Appends a new template of kind to the form at FormsTable position
// formIndex (1-based): number = the form's next-template counter (0 taken
// as 1; the counter then rises, so numbers are never reused), name
// "mTextOut Template " + number, settings wordcreate=1 and, for kinds 0 and
// 1, brreturn=1, ext=html, brtext=<BR>, htmlrep=1 (in that order), for any
// other kind ext=txt. False, adding nothing, for a position that holds no
// form or a form that already holds 699 templates.
bool toAddTemplate(int32_t formIndex, int16_t kind);

// Whether template kind belongs to group (its digit occurs in text 3655
// line group).
bool toKindInGroup(int16_t kind, int16_t group);

// The template group of the spreadsheets: its templates write
// comma-separated lines (setting "csv" 1).
inline constexpr int16_t kSpreadsheetGroup = 3;

// Whether template t is listed in group: its kind belongs to the group and,
// in the spreadsheet group, it is a spreadsheet template.
bool toTemplateInGroup(const TextOutTemplate& t, int16_t group);

// Makes t a spreadsheet template: its values are quoted as toCsvField does
// (setting "csv" 1) and a file it writes is proposed as ".csv".
void toMakeSpreadsheet(TextOutTemplate& t);

// The item data of a template list entry, and its decoding back into the
// form position and the template index.
int32_t toTemplateItemData(int32_t formIndex, int32_t templateIndex);
void toDecodeItemData(int32_t itemData, int32_t& formIndex, int32_t& templateIndex);
