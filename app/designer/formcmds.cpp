// The designer's commands on whole forms (formcmds.h).
#include "designer/formcmds.h"

#include <QApplication>

#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "designer/create.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/selection.h"
#include "forms/placeform.h"
#include "persist/defaults.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "records/modeltables.h"
#include "reports/repmodel.h"

namespace {

// The database's main folder, the top of every record.
constexpr int32_t kFormsMainFolder = 3;

int32_t formsNumberOf(const std::string& props, const char* key) {
    return static_cast<int32_t>(vbRound(ccVal(ParGet(props, key))));
}

size_t formsCountOf(const FormRec& form) {
    return std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
}

// Shows the form at FormsTable position fi on the canvas.
void formsShowForm(int32_t fi) {
    DesignerForm& d = edDesignerForm();
    frSet(d, fi, -1);
    d.filterElementControls();
}

// Whether any record of the database belongs to the form: every folder
// below the main folder is read whatever the user may see, so that records
// in folders hidden from the user count too. A record the user may not
// read counts as well, since its form cannot be told.
bool formHasRecords(int32_t formId) {
    std::vector<int32_t> pending{kFormsMainFolder};
    std::vector<int32_t> seen;
    while (!pending.empty()) {
        const int32_t id = pending.back();
        pending.pop_back();
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        FolderRec folder;
        neLoadFolderRaw(id, folder);
        const size_t records = std::min(folder.recordIds.size(), static_cast<size_t>(std::max(folder.recordCount, 0)));
        for (size_t r = 0; r < records; ++r) {
            RecordRec record;
            neLoadAdRec(folder.recordIds[r], record, false, false);
            if (RecordLoadFailed) continue;
            if (record.unavailable != 0 || record.formId == formId) return true;
        }
        const size_t subs =
            std::min(folder.subfolderIds.size(), static_cast<size_t>(std::max(folder.subfolderCount, 0)));
        for (size_t s = 0; s < subs; ++s)
            if (folder.subfolderIds[s] > 0) pending.push_back(folder.subfolderIds[s]);
    }
    return false;
}

}  // namespace

bool edNewForm(bool quiet, const std::string& name) {
    if (Head.formCount >= kMaxForms) {
        suMsgBox(txtGet(810, 0) + std::to_string(kMaxForms) + txtGet(810, 1), vbCritical);
        return false;
    }
    int16_t index = static_cast<int16_t>(Head.formCount);
    neInitNewForm(index);
    FormRec& made = FormsTable[static_cast<size_t>(index) + 1];
    if (!name.empty()) made.name = name;
    // The factory's spare element slots are no part of the form.
    edTrimElements(made);
    ++Head.formCount;
    if (quiet) return true;
    DesignerForm& d = edDesignerForm();
    d.SetFormsList();
    formsShowForm(index + 1);
    edSelectElement(-1, 0);
    edSelectionChanged();
    return true;
}

void edCloneForm() {
    DesignerForm& d = edDesignerForm();
    const int32_t source = d.FormFormI;
    if (source < 1 || source > Head.formCount) return;
    if (!edNewForm(true, "")) return;
    FormRec& copy = FormsTable[static_cast<size_t>(Head.formCount)];
    const int32_t id = copy.id;
    copy = FormsTable[static_cast<size_t>(source)];
    copy.name += " (copy)";
    copy.id = id;
    d.SetFormsList();
    formsShowForm(Head.formCount);
    edPlaceHandles();
    edSelectionChanged();
}

void edDeleteForm() {
    DesignerForm& d = edDesignerForm();
    const int32_t shown = d.FormFormI;
    if (shown < 1 || shown > Head.formCount) return;
    // 1.
    if (Head.formCount == 1) {
        suMsgBox(txtGet(552, 1), vbInformation);
        return;
    }
    const int32_t deletedId = FormsTable[static_cast<size_t>(shown)].id;
    // 2. Records of the form anywhere in the database.
    if (formHasRecords(deletedId)) {
        suMsgBox(txtGet(554, 0), vbInformation);
        return;
    }
    // 3. Grids and link fields that point to the form.
    for (int32_t f = 1; f <= Head.formCount; ++f) {
        const FormRec& form = FormsTable[static_cast<size_t>(f)];
        for (size_t e = 0; e < formsCountOf(form); ++e) {
            const ElementRec& el = form.elements[e];
            const bool points = (el.kind == ekRelGrid && formsNumberOf(el.props, "ts_form_id") == deletedId) ||
                                (el.kind == ekLink && formsNumberOf(el.props, "rel_rectype") == deletedId);
            if (!points) continue;
            suMsgBox(glReplaceAll(glMsgArg(txtGet(554, 1), form.name), "[*2]", el.name), vbInformation);
            return;
        }
    }
    // 4.
    if (suMsgBox(txtGet(553, 0), vbYesNo + vbCritical) != vbYes) return;
    // 6. Its reports.
    for (int32_t r = ReportTemplateList.count - 1; r >= 0; --r)
        if (static_cast<size_t>(r) < ReportTemplateList.items.size() &&
            formsNumberOf(ReportTemplateList.items[static_cast<size_t>(r)].props, "formid") == deletedId)
            repDeleteReport(r);
    // 7. The later forms move down; the slot after the last keeps a copy.
    for (int32_t f = shown; f < Head.formCount; ++f)
        FormsTable[static_cast<size_t>(f)] = FormsTable[static_cast<size_t>(f) + 1];
    --Head.formCount;
    // 8. Its queries, the only one too.
    for (int32_t q = Head.queryCount - 1; q >= 0; --q)
        if (Head.queries[static_cast<size_t>(q)].formId == deletedId) frDelQuery(static_cast<int16_t>(q), -1);
    // 9. Its table sheets.
    for (int32_t s = TableSheetList.count - 1; s >= 0; --s)
        if (formsNumberOf(TableSheetList.texts[static_cast<size_t>(s)], "ts_form_id") == deletedId)
            frDelTableSheet(static_cast<int16_t>(s));
    // 10. One query at least.
    if (Head.queryCount == 0) {
        int16_t q = 0;
        neInitNewQuery(Head, q, FormsTable[1].id);
        ++Head.queryCount;
    }
    // 11.
    mwProgress(200, "");
    // 12. The panel's old form out of reach of the next store.
    DesState.PanelFormIndex = Head.formCount + 1;
    // 13. - 15.
    d.SetFormsList();
    formsShowForm(1);
    edSelectElement(-1, 0);
}

void edMoveForm(int32_t direction) {
    DesignerForm& d = edDesignerForm();
    const int32_t current = d.FormFormI - 1;
    const int32_t target = current + direction;
    if (d.FormFormI < 1 || target < 0 || target >= Head.formCount) {
        QApplication::beep();
        return;
    }
    std::swap(FormsTable[static_cast<size_t>(target) + 1], FormsTable[static_cast<size_t>(current) + 1]);
    DesState.PanelFormIndex += direction;
    d.FormFormI += direction;
    d.SetFormsList();
    if (TreeNode node = d.FormsList.Node("form" + std::to_string(target))) d.FormsList.SetSelectedItem(node);
}

void edStoreLayout() {
    DesignerForm& d = edDesignerForm();
    const int32_t fi = d.FormFormI;
    if (fi < 1 || fi > Head.formCount) return;
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    form.designWidth = d.MainPic.Width();
    form.designHeight = d.MainPic.Height();
    const int16_t part = d.FormFormPart;
    const int32_t sheet =
        part >= 0 && static_cast<size_t>(part) < form.sheets.size() && form.sheetCount > 0 ? form.sheets[static_cast<size_t>(part)].id : 0;
    for (size_t e = 0; e < formsCountOf(form); ++e) {
        ElementRec& el = form.elements[e];
        if (el.sheetId != sheet && el.sheetId != 0) continue;
        Control* c = frElObj(d, static_cast<int>(e));
        if (!c) continue;
        el.left = c->Left();
        el.top = c->Top();
        el.width = c->Width();
        el.height = c->Height();
    }
}
