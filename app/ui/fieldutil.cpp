// Field references and field type codes of forms.
#include "ui/fieldutil.h"

#include <algorithm>

#include "codepages.h"
#include "core/codec.h"
#include "core/numtext.h"
#include "persist/lookups.h"
#include "persist/model.h"

// Looks up the form's index, asks the field-kind service for the element's value kind and folds
// that into a coarser code: kinds 8 and 109 both become 2, unlisted ones 100.
int16_t glFieldTypeCode(int32_t formId, int32_t elementId) {
    const int32_t index = frFormIndex(formId);
    FieldKindService* kinds = fieldKindService();
    if (index < 1 || !kinds) return 100;
    switch (kinds->fieldValueKind(static_cast<int16_t>(index), elementId)) {
    case 1: return 1;
    case 8: case 109: return 2;
    case 3: return 3;
    case 7: return 4;
    case 6: return 5;
    default: return 100;
    }
}
