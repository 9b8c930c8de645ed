// Field references and field type codes of forms.
#include "ui/fieldutil.h"

#include <algorithm>

#include "codepages.h"
#include "core/codec.h"
#include "core/numtext.h"
#include "persist/lookups.h"
#include "persist/model.h"

int32_t suFieldIdByName(int32_t formIndex, std::string_view reference) {
    std::string_view name = reference;
    if (!name.empty() && (name.front() == '[' || name.front() == '|')) {
        name.remove_prefix(1);
        if (!name.empty()) name.remove_suffix(1);
    }
    const int page = codecCodePage();
    if (cp::equalNoCase(page, name, "_id")) return kFieldRecordId;
    if (cp::equalNoCase(page, name, "_root id")) return kFieldFolderId;
    if (cp::equalNoCase(page, name, "_root")) return kFieldFolderName;
    if (formIndex < 1 || formIndex >= static_cast<int32_t>(FormsTable.size())) return -1;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    const size_t count = std::min(form.elements.size(),
                                  static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)));
    for (size_t i = 0; i < count; ++i) {
        const ElementRec& e = form.elements[i];
        if (neElementHoldsData(e, false) && cp::equalNoCase(page, e.name, name)) return e.id;
    }
    return -1;
}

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
