// The input record of a script (inputrecord.h).
#include "dialogs/inputrecord.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "actions/variables.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/recwindows.h"
#include "dialogs/targets.h"
#include "grids/gridview.h"
#include "persist/lookups.h"
#include "persist/relations.h"
#include "persist/rellinks.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "records/recadd.h"
#include "records/recevents.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"

namespace {

// The "doing" of a link field that relates to another record.
constexpr int32_t kLinkRelational = 3;

// A variable read quietly: a missing name is an empty value, not an error.
std::string readVar(const VarFrame& vars, const std::string& name) {
    return bbGetVar(vars, name, false, false, true);
}

// The callers loop to count, which bbSplitIds fills in, and not to ids.size().
std::vector<int32_t> splitIds(const std::string& text, int32_t& count) {
    std::vector<int32_t> ids;
    bbSplitIds(text, ids, count, " ");
    return ids;
}

// Selects the rows of the ids listed in the element's "_sel" variable.
void preselectRows(RecordWindowApi& window, const std::string& listed, int32_t elementIndex,
                   int32_t elementId) {
    int32_t count = 0;
    const std::vector<int32_t> ids = splitIds(listed, count);
    // An empty or missing list stops here, so the grid keeps the selection it has and the
    // element's event does not fire.
    if (count < 1) return;
    if (Grid* grid = window.RelationGrid(elementIndex)) {
        GridStore& model = grid->Model();
        model.ClearSelection();
        for (int32_t i = 0; i < count; ++i) {
            // An id is first turned into a row number, where 0 means the grid has no row for it,
            // and then into the model's index, where a negative value means the same. Ids without
            // a row are skipped silently.
            const int32_t number = grRowOfRecord(*grid, ids[static_cast<size_t>(i)]);
            if (number == 0) continue;
            const int32_t index = model.RowIndexOfNumber(number);
            if (index >= 0) model.AddSelection(index, index);
        }
        grid->viewport()->update();
    }
    // Fired once, after the loop, so that a script on the event sees the whole selection and not a
    // part of it.
    adFireElementEvent(window.ScriptHost(), InputRecord, elementId, 1, 0);
}

// The value an element gives back to its variable after a save.
std::string valueOf(RecordWindowApi& window, const ElementRec& el, int32_t elementIndex, VarFrame& vars,
                    const std::string& name) {
    // The kind decides where the value is read: a relational link gives its stored data as number
    // text, a relation grid its list of ids, and the rest fall through to the field value at the
    // end.
    if (el.kind == ekLink && ParGetNum(el.props, "doing") == kLinkRelational)
        return vbCStr(ccVal(adGetData(InputRecord, el.id)));
    if (el.kind == ekRelGrid) {
        int32_t count = 0;
        std::vector<int32_t> ids, order;
        neGetRelatedIdsSorted(InputRecord, ParGetNum(el.props, "rel_rectype"), count, ids,
                              ParGet(el.props, "ts_sort"), order, ParGetNum(el.props, "link_id"));
        std::vector<int32_t> selected;
        if (const Grid* grid = window.RelationGrid(elementIndex)) selected = grSelectedRecordIds(*grid, false);
        // The "_sel" variable is written here as a side effect, while the full id list is returned
        // for the caller to store. Without a grid, selected stays empty and the variable is still
        // written, so the selection passed in by the script does not survive a save.
        bbSetVar(vars, name + "_sel",
                 bbJoinIds(selected, static_cast<int32_t>(selected.size()), " "));
        return bbJoinIdsByOrder(ids, count, order);
    }
    return adGetFieldValue(InputRecord, el.id, 0, 0, {});
}

}  // namespace

// Works in a fixed order on the shared InputRecord: fill the fields, add the links, load the
// window, select rows, show it, read back. The bare prefix is itself the status variable: with
// prefix "in_" and an element "Name", the outcome is in "in_" and the value in "in_Name".
void suInputRecordFromVariables(int32_t formId, const std::string& prefix, VarFrame& vars,
                                const std::string& caption) {
    const int32_t slot = frFormIndex(formId);
    if (slot < 0) return;
    // A copy: scripts run while the window is open may reload the forms.
    const FormRec& form = FormsTable[static_cast<size_t>(slot)];
    // The count is clamped to the array, so a negative one gives an empty list. Positions in this
    // copy equal those in the form, which is what RelationGrid is asked with later.
    const std::vector<ElementRec> elements(
        form.elements.begin(),
        form.elements.begin() +
            std::clamp<std::ptrdiff_t>(form.elementCount, 0, static_cast<std::ptrdiff_t>(form.elements.size())));

    // First values of the fields.
    std::string explicitValues;
    for (const ElementRec& el : elements) {
        const std::string value = readVar(vars, prefix + el.name);
        // An element with id 12 is passed under the key "el12". Empty variables are left out,
        // which leaves the start value of those fields to adInitNewRecord.
        if (!value.empty()) ParSet(explicitValues, "el" + std::to_string(el.id), txtEncode(value));
    }
    InputRecord = RecordRec{};
    adInitNewRecord(InputRecord, formId, explicitValues, CurrentUserIndex);
    InputRecord.id = kUnsavedRecordId;

    // The window used below may be this very object, so fresh has to live until the last value has
    // been read from the grids.
    std::unique_ptr<RecordWindowApi> fresh = dialogTargets().createRecordWindow();
    // A form whose slot lies beyond the record window slots asks for slot 0 instead.
    RecordWindowApi& window = suRecordWindowFor(
        static_cast<int16_t>(slot < kRecordWindowSlots ? slot : 0), *fresh);

    // Records linked through the multi-relational elements.
    for (const ElementRec& el : elements) {
        if (el.kind != ekRelGrid) continue;
        int32_t count = 0;
        const std::vector<int32_t> ids = splitIds(readVar(vars, prefix + el.name), count);
        const int32_t link = ParGetNum(el.props, "link_id");
        const int32_t type = ParGetNum(el.props, "rel_rectype");
        // The links go into the record before InitFormInput, so they are there when the window
        // loads it and preselectRows can look for their rows.
        for (int32_t i = 0; i < count; ++i) neRelLinkAdd(InputRecord, ids[static_cast<size_t>(i)], link, type);
    }

    if (!window.InitFormInput(caption)) {
        // A window that cannot open counts as cancelled.
        bbSetVar(vars, prefix, "");
        return;
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        const ElementRec& el = elements[i];
        if (el.kind != ekRelGrid) continue;
        preselectRows(window, readVar(vars, prefix + el.name + "_sel"), static_cast<int32_t>(i), el.id);
    }

    window.SetExecuteOnRecordSelectAction(true);
    // The host form is swapped just for the modal run and put back before the answer is looked at,
    // so a script that opened this window continues with its own form.
    HostForm* const restore = dialogTargets().currentHostForm();
    dialogTargets().setCurrentHostForm(window.Host());
    window.ShowModal();
    dialogTargets().setCurrentHostForm(restore);

    if (window.LeftWithCancel()) {
        bbSetVar(vars, prefix, "");
        return;
    }
    bbSetVar(vars, prefix, "1");
    for (size_t i = 0; i < elements.size(); ++i) {
        const ElementRec& el = elements[i];
        if (!neElementHoldsData(el, false)) continue;
        const std::string name = prefix + el.name;
        // The window is closed but still exists here, so valueOf can read the selected rows from
        // its grids.
        const std::string value = valueOf(window, el, static_cast<int32_t>(i), vars, name);
        bbSetVar(vars, name, value);
    }
}
