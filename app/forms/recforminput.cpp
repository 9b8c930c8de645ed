// The record window's answers to the input-record launcher
// (dialogs/inputrecord.h): the grid of a multi-relational element.
#include "forms/recform.h"

#include "forms/elsetup.h"
#include "grids/gridview.h"

Grid* RecordForm::RelationGrid(int32_t elementIndex) {
    const int32_t form = formIndex();
    const FormRec* shown = form >= 0 && static_cast<size_t>(form) < FormsTable.size()
                               ? &FormsTable[static_cast<size_t>(form)]
                               : nullptr;
    if (!shown || elementIndex < 0 || static_cast<size_t>(elementIndex) >= shown->elements.size() ||
        shown->elements[static_cast<size_t>(elementIndex)].kind != ekRelGrid)
        return nullptr;
    const int16_t item = frCtlIndex(form, ekRelGrid, elementIndex);
    return SomeMR2.Exists(item) ? &SomeMR2[item] : nullptr;
}
