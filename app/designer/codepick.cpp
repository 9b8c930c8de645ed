// The formula editor's argument pickers: the chooser of the current
// argument's kind writes its answer in place of the argument, names between
// bars, ids as numbers (codeform.h).
#include <string>

#include "core/ccmath.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "designer/codeform.h"
#include "designer/tfpick.h"
#include "dialogs/choosers.h"
#include "dialogs/fieldpick.h"
#include "dialogs/pickers.h"
#include "dialogs/selectfield.h"
#include "formula/mathcatalog.h"
#include "forms/formglobals.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "records/queries.h"

namespace {

// The text picker's kind: the text-formula input dialog.
constexpr int16_t kTextPickKind = 150;
// Relational functions whose field argument lists link fields only.
constexpr int kRelatedCount = 25;
// Here only the first argument (index 0) is limited to link fields; for kRelatedCount the limit
// holds at any argument index.
constexpr int kRelatedAgg = 24;

bool pickListCancelled() { return suSelectFieldForm().CancelButt.Tag == "1"; }

std::string betweenBars(const std::string& name) { return "|" + name + "|"; }

int32_t pickNumber(const std::string& text) { return static_cast<int32_t>(ccSafeLong(ccVal(text))); }

}  // namespace

// Runs the picker for ArgKindNow and passes on whether it wrote a new value. A kind without a
// picker returns true untouched when noFallback is set; otherwise eButtClick takes over and the
// result is false.
bool CodeForm::InsertConstant(bool noFallback) {
    switch (ArgKindNow) {
    case kArgForm: return PickFormArg();
    case kArgField: return PickFieldArg();
    case kArgFolder: return PickFolderArg();
    case kArgRecord: return PickRecordArg();
    case kArgList: return PickListArg();
    case kArgQuery: return PickQueryArg();
    case kArgText: return PickTextArg();
    default:
        if (noFallback) return true;
        eButtClick();
        return false;
    }
}

// SelectArg comes first, as the later steps work on the argument it selects. ReplaceArg runs in
// either case: a cancelled choice, or an id with no slot above 0 in FormsTable, writes the old
// text ArgTextSS back.
bool CodeForm::PickFormArg() {
    SelectArg();
    const int32_t current = pickNumber(ArgValueSS(ArgStartI[static_cast<size_t>(ArgINow + 1)], false));
    const int32_t id = suPickForm(current, {}, {});
    const bool chosen = !pickListCancelled();
    const int32_t slot = frFormIndex(id);
    ReplaceArg(chosen && slot > 0 ? betweenBars(FormsTable[static_cast<size_t>(slot)].name) : ArgTextSS);
    return chosen && slot > 0;
}

bool CodeForm::PickFieldArg() {
    SelectArg();
    const int16_t k = ArgINow;
    const int32_t element = pickNumber(ArgValueSS(ArgStartI[static_cast<size_t>(k + 1)], false));
    // The current element is read before this second parse. ArgStartI holds argument k at k + 1,
    // so ArgSS[k] below is the argument before it; the first argument has none and passes an empty
    // string.
    ParseCallAt(ArgStartI[static_cast<size_t>(k + 1)], true);
    const std::string previous = k > 0 ? ArgSS[static_cast<size_t>(k)] : std::string();
    // One less than the catalog row PickListArg uses: with FuncNow at kMathFirstCode + 26 this
    // gives 25, kRelatedCount, while the row there would be 26.
    const int function = FuncNow - kMathFirstCode - 1;
    const int32_t formId = ArgFormId(FuncNow, k, previous, false);
    // Without a form there are no fields to offer, so the call is parsed again at the caret and
    // the argument stays as it is.
    if (formId < 1) {
        ParseCallAt(caret() + 1, false);
        return false;
    }
    const bool linksOnly = function == kRelatedCount || (function == kRelatedAgg && k == 0);
    const int32_t id = suPickField(formId, element, {}, {}, linksOnly ? "mr" : "", -1);
    const bool chosen = ccVal(suSelectFieldForm().CancelButt.Tag) == 0;
    const int32_t slot = frFormIndex(formId);
    const std::string name = slot > 0 ? frGetEl(id, FormsTable[static_cast<size_t>(slot)]).name : std::string();
    ReplaceArg(chosen && !name.empty() ? betweenBars(name) : ArgTextSS);
    return chosen && !name.empty();
}

// The folder goes in as a bare number, not a name between bars. This chooser reports cancelling
// through SelectRootCancelTag, not through the list form's button.
bool CodeForm::PickFolderArg() {
    const int32_t current = pickNumber(SelectArg());
    const int32_t id = suSelectFolder(current, {}, false, false, {});
    const bool chosen = SelectRootCancelTag != "1";
    ReplaceArg(chosen ? std::to_string(id) : ArgTextSS);
    return chosen;
}

bool CodeForm::PickRecordArg() {
    const int32_t current = pickNumber(SelectArg());
    const std::string ids = suSelectRecords(current, RecordNow, -1, {}, 0, false, false, {}, {});
    const bool chosen = SelectRootCancelTag != "1";
    // The chooser's answer is written exactly as returned, without bars.
    ReplaceArg(chosen ? ids : ArgTextSS);
    return chosen;
}

bool CodeForm::PickListArg() {
    SelectArg();
    const std::string current = StripBars(ArgTextSS);
    // The choices come from the text3 column of the function's catalog row; a code outside the
    // catalog gives an empty list instead of reading past the rows.
    const int row = FuncNow - kMathFirstCode;
    const std::string list = row >= 0 && row < kMathCatalogRows ? MathCatalog.rows[static_cast<size_t>(row)].text3 : "";
    const std::string entry = suPickFromSemicolonList(list, current, {}, {}, false);
    const bool chosen = !pickListCancelled();
    ReplaceArg(chosen ? betweenBars(entry) : ArgTextSS);
    return chosen;
}

bool CodeForm::PickQueryArg() {
    SelectArg();
    const int32_t current = pickNumber(ArgValueSS(ArgStartI[static_cast<size_t>(ArgINow + 1)], false));
    const int32_t id = suPickQuery(current, {}, {}, -1, false);
    const bool chosen = !pickListCancelled();
    // Query indexes start at 0, so 0 is a valid find here, whereas a form slot must be above 0.
    const int16_t i = adQueryIndexById(id, true);
    ReplaceArg(chosen && i >= 0 ? betweenBars(Head.queries[static_cast<size_t>(i)].name) : ArgTextSS);
    return chosen && i >= 0;
}

bool CodeForm::PickTextArg() {
    SelectArg();
    std::string context, label;
    // Cleared first, since a "1" left by an earlier dialog would make this answer look cancelled.
    LastDialogCancel.clear();
    const std::string text = tfPickParamValue(kTextPickKind, {}, {}, context, label);
    const bool chosen = LastDialogCancel != "1";
    ReplaceArg(chosen ? betweenBars(text) : ArgTextSS);
    return chosen;
}
