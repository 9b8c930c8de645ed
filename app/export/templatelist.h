// The template drop-down list shared by the template editor and the export
// wizard: entries "form name::template name" of one template group, with
// item data form position x 700 + template index.
#pragma once

#include <cstdint>

class ListItems;

// Adds the templates of the form at FormsTable position formIndex that
// belong to group, in index order, and selects the entry of
// (currentForm, currentTemplate) when it is added.
void toFillTemplateCombo(ListItems& list, int32_t formIndex, int16_t group, int32_t currentForm,
                         int32_t currentTemplate);

// The form position and template index of the selected entry; both -1 when
// none is selected.
void toDecodeTemplateChoice(const ListItems& list, int32_t& formIndex, int32_t& templateIndex);
