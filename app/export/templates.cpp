// New export templates and template groups (see templates.h).
#include "export/templates.h"

#include "core/partext.h"
#include "core/textable.h"

namespace {

// Creates templates with the defaults of their kind, decides which group lists them, and packs a
// form position and template index into one number. New templates go straight into the form's
// array, whose length is brought into line with the stored count on the way. Group membership is
// looked up in a text line of kind digits, so only kinds 0 to 9 can belong to one.
constexpr int16_t kGroupKindsText = 3655;

}  // namespace

bool toAddTemplate(int32_t formIndex, int16_t kind) {
    if (formIndex < 1 || static_cast<size_t>(formIndex) >= FormsTable.size()) return false;
    FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    if (form.templates.size() > static_cast<size_t>(form.templateCount))
        form.templates.resize(static_cast<size_t>(form.templateCount));
    if (form.templateCount >= kMaxFormTemplates) return false;
    if (form.nextTemplateNumber == 0) form.nextTemplateNumber = 1;
    TextOutTemplate t;
    t.number = form.nextTemplateNumber++;
    t.name = "mTextOut Template " + std::to_string(t.number);
    ParSet(t.settings, "wordcreate", "1");
    t.kind = kind;
    if (kind == 0 || kind == 1) {
        ParSet(t.settings, "brreturn", "1");
        ParSet(t.settings, "ext", "html");
        ParSet(t.settings, "brtext", "<BR>");
        ParSet(t.settings, "htmlrep", "1");
    } else {
        ParSet(t.settings, "ext", "txt");
    }
    // Fills the array up to the count, so the new template lands at index templateCount: with
    // count 3 and 2 entries, one empty entry is added and the new one gets index 3.
    form.templates.resize(static_cast<size_t>(form.templateCount));
    form.templates.push_back(std::move(t));
    ++form.templateCount;
    return true;
}

bool toKindInGroup(int16_t kind, int16_t group) {
    if (kind < 0 || kind > 9 || group < 0) return false;
    return txtGet(kGroupKindsText, group).find(static_cast<char>('0' + kind)) != std::string::npos;
}

bool toTemplateInGroup(const TextOutTemplate& t, int16_t group) {
    if (!toKindInGroup(t.kind, group)) return false;
    return group != kSpreadsheetGroup || ParGet(t.settings, "csv") == "1";
}

void toMakeSpreadsheet(TextOutTemplate& t) {
    ParSet(t.settings, "csv", "1");
    ParSet(t.settings, "ext", "csv");
}

int32_t toTemplateItemData(int32_t formIndex, int32_t templateIndex) {
    return formIndex * kTemplateItemFactor + templateIndex;
}

// Reverses toTemplateItemData for indexes below 700: 2112 gives form 3, as 2112 / 700 is 3, and
// template 2112 - 2100 = 12.
void toDecodeItemData(int32_t itemData, int32_t& formIndex, int32_t& templateIndex) {
    formIndex = itemData / kTemplateItemFactor;
    templateIndex = itemData - kTemplateItemFactor * formIndex;
}
