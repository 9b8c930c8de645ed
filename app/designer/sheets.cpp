// The sheets and tab-order pages of the property panel (sheets.h).
#include "designer/sheets.h"

#include <QApplication>

#include <algorithm>
#include <limits>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "designer/clipboard.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/panel.h"
#include "designer/panelapply.h"
#include "designer/paneldialogs.h"
#include "designer/panelpages.h"
#include "designer/selection.h"
#include "forms/pages.h"
#include "forms/placeform.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "views/names.h"

namespace {

// The id -1 marks "no record". The reset on every call drops whatever an earlier receiver wrote
// into the shared record.
RecordRec& shNoRecord() {
    static RecordRec none;
    none = RecordRec{};
    none.id = -1;
    return none;
}

int32_t shSheetCount(const FormRec& form) {
    // The usable count is the smaller of the stored count and the records present, and never below
    // 0: a count of 3 with 2 records gives 2. Positions below it are safe to index.
    return std::min<int32_t>(std::max<int16_t>(form.sheetCount, 0), static_cast<int32_t>(form.sheets.size()));
}

// The selected sheet of tabList(0), 0-based; -1 none.
int32_t shSelectedSheet(DesignerForm& d) {
    const ListItem item = d.tabList[0].SelectedItem();
    return item ? item.Index() - 1 : -1;
}

}  // namespace

bool edAppendSheet(FormRec& form, const std::string& name) {
    const int32_t n = shSheetCount(form);
    // The count is a 16-bit number, so at 32767 sheets n + 1 would no longer fit.
    if (n >= std::numeric_limits<int16_t>::max()) {
        QApplication::beep();
        return false;
    }
    // Cuts off records beyond the count, so that the new sheet lands at position n, where the name
    // is then written.
    form.sheets.resize(static_cast<size_t>(n));
    neInitNewSheet(form, static_cast<int16_t>(n));
    form.sheets[static_cast<size_t>(n)].name = name;
    form.sheetCount = static_cast<int16_t>(n + 1);
    // Elements of a form without sheets belong to none, so the first sheet's id is written into
    // each of them. The loop is bounded by both the stored count and the records present.
    if (n == 0) {
        const int32_t id = form.sheets[0].id;
        const size_t count = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
        for (size_t j = 0; j < count; ++j) form.elements[j].sheetId = id;
    }
    return true;
}

bool edSwapSheets(FormRec& form, int32_t cur, int32_t step) {
    const int32_t n = shSheetCount(form), next = cur + step;
    // Both positions are tested, because with nothing selected cur is -1 and a step of 1 would
    // give a valid next of 0.
    if (cur < 0 || cur >= n || next < 0 || next >= n) return false;
    std::swap(form.sheets[static_cast<size_t>(cur)], form.sheets[static_cast<size_t>(next)]);
    return true;
}

void edRemoveSheetRecord(FormRec& form, int32_t s) {
    const int32_t n = shSheetCount(form);
    if (s < 0 || s >= n) return;
    // Only the sheet record goes; elements that name its id must have been dealt with before, as
    // edSheetDeleteClick does.
    form.sheets.erase(form.sheets.begin() + s);
    form.sheetCount = static_cast<int16_t>(n - 1);
}

void edSheetAddClick() {
    FormRec* form = edPanelFormOfElement();
    if (!form) return;
    // 1., 2.
    const std::string name = suInputBox(txtGet(499, 0), "Sheet " + std::to_string(form->nextSheetId));
    // Cancelling is told by LastDialogCancel and not by the text, so an empty name still adds a
    // sheet.
    if (LastDialogCancel == "1") return;
    // 3., 4.
    if (!edAppendSheet(*form, name)) return;
    // 5.
    edFillSheetList();
    edApplyAndRebuild();
}

void edSheetDeleteClick() {
    DesignerForm& d = edDesignerForm();
    FormRec* form = edPanelFormOfElement();
    if (!form) return;
    // 1.
    if (shSheetCount(*form) == 1) {
        suMsgBox(txtGet(552, 3), vbOKOnly | vbExclamation);
        return;
    }
    const int32_t s = shSelectedSheet(d);
    if (s < 0 || s >= shSheetCount(*form)) return;
    // 2.
    const int answer = suMsgBox(txtGet(2655, 0), vbYesNoCancel | vbQuestion);
    // No deletes the sheet but keeps its elements; any answer other than Yes or No leaves
    // everything as it was.
    if (answer != vbYes && answer != vbNo) return;
    // 3. From the last element to the first: onto every sheet, then with
    // Yes deleted (a refused element stays, on every sheet).
    const int32_t fi = DesState.PanelFormIndex;
    const int32_t sheetId = form->sheets[static_cast<size_t>(s)].id;
    // Runs downwards because deleting element j moves the later ones down by one; going upwards
    // would skip the element after each deleted one.
    for (int32_t j = form->elementCount - 1; j >= 0; --j) {
        // Fetched and bounds-checked on every pass, since a deletion in the pass before may have
        // changed the form's elements.
        FormRec& f = FormsTable[static_cast<size_t>(fi)];
        if (static_cast<size_t>(j) >= f.elements.size() || f.elements[static_cast<size_t>(j)].sheetId != sheetId)
            continue;
        f.elements[static_cast<size_t>(j)].sheetId = 0;
        if (answer == vbYes) edDeleteElement(fi, static_cast<int16_t>(j));
    }
    // 4.
    edRemoveSheetRecord(FormsTable[static_cast<size_t>(fi)], s);
    // 5.
    edSelectElement(-1, 0);
    // The form has been selected just before, so the selection no longer points at an element that
    // may have been deleted when the canvas is set up again.
    frSet(d, d.FormFormI, -1);
    edFillSheetList();
    edApplyAndRebuild();
}

void edSheetMoveClick(int index) {
    DesignerForm& d = edDesignerForm();
    FormRec* form = edPanelFormOfElement();
    if (!form) return;
    // 1., 2.
    const int32_t cur = shSelectedSheet(d);
    const int32_t step = index == 0 ? -1 : 1;
    // A move past either end, or with no sheet selected, ends in a beep and changes nothing.
    if (!edSwapSheets(*form, cur, step)) {
        QApplication::beep();
        return;
    }
    // 3.
    ListViewCtl& list = d.tabList[0];
    const int32_t next = cur + step;
    // List rows count from 1 and sheets from 0. Moving sheet 1 down rewrites rows 2 and 3 with the
    // swapped names and then selects row 3.
    for (const int32_t k : {cur, next})
        if (ListItem item = list.ItemAt(k + 1)) item.SetText(form->sheets[static_cast<size_t>(k)].name);
    list.SetSelectedItem(list.ItemAt(next + 1));
    edStorePanel();
    // The canvas returns to the first sheet after a move, whichever sheet was moved.
    frSetSheet(d, shNoRecord(), 0, 0);
}

void edSheetPropertiesClick() {
    DesignerForm& d = edDesignerForm();
    const int32_t s = shSelectedSheet(d);
    if (s < 0) return;
    edPanelDialogs().editSheet(DesState.PanelFormIndex, s);
    edStorePanel();
    RecordRec none;
    d.drawFormsSwitch(none);
}

void edSheetListClick(int list) {
    DesignerForm& d = edDesignerForm();
    ListViewCtl& view = d.tabList[list];
    if (view.ItemCount() == 0) return;
    const ListItem item = view.SelectedItem();
    if (list == 1) {
        // While the panel is being loaded the selection is set by the program, and storing then
        // would write half-loaded controls.
        if (DesState.PanelLoading) return;
        // The choice is stored before the canvas switches sheets, because the switch works from
        // the element's stored data.
        edStorePanel();
        if (!item) return;
        const int chosen = item.Index();
        // Row 1 of this list stands for no single sheet, so the page is the row less 2: row 3
        // shows page 1. A page already on the canvas is not set again.
        if (chosen > 1 && DesState.PanelKind >= 0 && chosen != d.FormFormPart + 2)
            frSetSheet(d, shNoRecord(), static_cast<int16_t>(chosen - 2), 0);
        return;
    }
    if (!item) return;
    const int chosen = item.Index();
    // This list has sheets only, so the page is the row less 1: row 3 shows page 2.
    if (chosen != d.FormFormPart + 1) frSetSheet(d, shNoRecord(), static_cast<int16_t>(chosen - 1), 0);
}

void edTabOrderClick(int index) {
    DesignerForm& d = edDesignerForm();
    const int32_t fi = d.FormFormI;
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return;
    ListBox& list = *d.TabOrdList;
    // Indexes 2 and 3 become 0 and 1 for cmdAutoTabOrder, which orders the whole form, so no
    // selected row is needed.
    if (index >= 2) {
        // 7.
        cmdAutoTabOrder(FormsTable[static_cast<size_t>(fi)], static_cast<int16_t>(index - 2));
        frApplyTabOrder(d, -1);
        if (list.ListCount() > 0) list.SetListIndex(0);
        return;
    }
    // 6. With no item selected: a beep, nothing changes.
    const int32_t cur = list.ListIndex();
    const int32_t next = index == 0 ? cur - 1 : cur + 1;
    if (cur < 0 || next < 0 || next >= list.ListCount()) {
        QApplication::beep();
        return;
    }
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    // A row's item data is the element's index in the form, while the row itself is its place in
    // the tab order.
    const int32_t el = list.ItemData(cur), other = list.ItemData(next);
    if (el < 0 || other < 0 || static_cast<size_t>(el) >= form.elements.size() ||
        static_cast<size_t>(other) >= form.elements.size())
        return;
    // The two neighbours exchange places: moving row 2 up gives its element "tabo" 1 and the
    // element from row 1 "tabo" 2.
    ParSet(form.elements[static_cast<size_t>(el)].props, "tabo", std::to_string(next));
    ParSet(form.elements[static_cast<size_t>(other)].props, "tabo", std::to_string(cur));
    frApplyTabOrder(d, -1);
    // The selection follows the moved element, so further clicks keep moving the same one.
    list.SetListIndex(next);
}
