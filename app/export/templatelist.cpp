// Filling and reading the template drop-down list (see templatelist.h).
#include "export/templatelist.h"

#include "export/templates.h"
#include "persist/model.h"
#include "ui/controls.h"

// Lists the templates of one form that belong to a group, each entry carrying its form position
// and template index packed into one number, which the reading function unpacks. Filling appends
// without clearing, so a caller can list several forms in turn; an invalid form position adds
// nothing.
void toFillTemplateCombo(ListItems& list, int32_t formIndex, int16_t group, int32_t currentForm,
                         int32_t currentTemplate) {
    if (formIndex < 1 || static_cast<size_t>(formIndex) >= FormsTable.size()) return;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    // The smaller number bounds the loop: a count of 5 with 3 stored templates lists 3.
    const int32_t count = std::min<int32_t>(form.templateCount, static_cast<int32_t>(form.templates.size()));
    for (int32_t i = 0; i < count; ++i) {
        const TextOutTemplate& t = form.templates[static_cast<size_t>(i)];
        if (!toTemplateInGroup(t, group)) continue;
        list.AddItem(form.name + "::" + t.name);
        list.SetItemData(list.NewIndex(), toTemplateItemData(formIndex, i));
        if (formIndex == currentForm && i == currentTemplate) list.SetListIndex(list.NewIndex());
    }
}

void toDecodeTemplateChoice(const ListItems& list, int32_t& formIndex, int32_t& templateIndex) {
    const int i = list.ListIndex();
    if (i < 0) {
        formIndex = templateIndex = -1;
        return;
    }
    toDecodeItemData(list.ItemData(i), formIndex, templateIndex);
}
