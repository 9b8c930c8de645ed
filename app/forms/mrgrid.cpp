// Multi-relational grid elements (see mrgrid.h).
#include "forms/mrgrid.h"

#include <string>

#include "core/idlist.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "forms/elmenuhooks.h"
#include "forms/elmenus.h"
#include "forms/hostform.h"
#include "forms/recmenus.h"
#include "forms/rights.h"
#include "forms/textentry.h"
#include "forms/values.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/relations.h"
#include "records/formlookups.h"
#include "records/recadd.h"
#include "records/recevents.h"
#include "sheets/gridlists.h"
#include "sheets/grouprows.h"

// Works the grid elements whose rows are records linked to the record at hand: it fills the grid,
// links, unlinks, adds, deletes and moves those records, and sets the menu items for these
// actions. An action resolves its control index to form, element and grid, takes its ids from a
// chooser, a new record or the grid's selection, and passes them on to the relation or delete
// routine. When that routine reports success, the change handling runs and the element is redrawn.
// MRFilling is true while a fill is under way.
bool MRFilling = false;

namespace {

// The grid element of a control index in the record's form.
struct MRGridElement {
    int32_t formIndex = -1;
    int16_t elementIndex = -1;
    // A copy, so it stays usable if the form table changes while a dialog or change handling runs.
    ElementRec element;
    // Not owned; null when the host shows another form or has no such control, so test it before
    // use.
    Grid* grid = nullptr;
};

// On false only formIndex has been set, so callers return at once. A true result still allows a
// null grid.
bool findGridElement(HostForm& host, const RecordRec& record, int controlIndex, MRGridElement& out) {
    out.formIndex = frFormIndex(record.formId);
    const ElementRec* e = elFindElement(out.formIndex, kElGrid, controlIndex, out.elementIndex);
    if (!e) return false;
    out.element = *e;
    // Control indexes count within one form, so on a host showing another form the same index
    // could find an unrelated grid.
    out.grid = host.FormFormI == out.formIndex ? host.SomeMR2.find(controlIndex) : nullptr;
    return true;
}

int32_t optionNumber(const ElementRec& e, const char* key) {
    return static_cast<int32_t>(ccVal(ParGet(e.props, key)));
}

bool mayEdit(const MRGridElement& g, const RecordRec& record) {
    // Only the exact value -1 grants the edit; any other result counts as a refusal.
    return frCanEditEl(record, g.formIndex, g.elementIndex, -1) == -1;
}

// After a link of element elementId changed: the change handling, then the
// element shown again where the host shows the record.
void linksChanged(HostForm& host, RecordRec& record, int32_t elementId) {
    // The change handling comes first, so the test below judges what the host shows after it and
    // the redraw picks up values it changed.
    adOnFieldChanged(&host, record, elementId, 0);
    if (host.FormRecordID == record.id && host.FormFormI == frFormIndex(record.formId))
        frShowValues(host, record, host.FormFormI, elementId);
}

// The ids of a chooser's answer: numbers separated by blanks or line breaks.
std::vector<int32_t> answerIds(const std::string& answer) {
    // Line breaks and tabs become blanks so that one separator is left to split on. "12\r\n7 0 12"
    // gives 12, 7, 12: the empty piece and the 0 are dropped, while order and duplicates are kept.
    std::string text = answer;
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    std::vector<int32_t> ids;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find(' ', at);
        const std::string piece = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!piece.empty()) {
            const double v = ccVal(piece);
            // The range is tested on the double because converting a value too large for int32_t
            // is undefined. Zero and negative numbers are no record ids.
            if (v >= 1 && v <= 2147483647.0) ids.push_back(static_cast<int32_t>(v));
        }
        // Must come before the step below: npos + 1 wraps to 0 and the loop would start over
        // without end.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return ids;
}

// Without a grid the list is empty, which the callers take as nothing to do.
std::vector<int32_t> selectedIds(const MRGridElement& g) {
    return g.grid ? grSelectedRecordIds(*g.grid, true) : std::vector<int32_t>{};
}

// Clears MRFilling however the fill ends.
struct MRFillingScope {
    // Scopes must not be nested, as the inner one would clear the flag while the outer fill still
    // runs. Copying is barred for the same reason.
    MRFillingScope() { MRFilling = true; }
    ~MRFillingScope() { MRFilling = false; }
    MRFillingScope(const MRFillingScope&) = delete;
    MRFillingScope& operator=(const MRFillingScope&) = delete;
};

}  // namespace

void elMRFillGrid(HostForm& host, const RecordRec& record, int32_t formIndex, int controlIndex,
                  int16_t elementIndex) {
    // Position 0 is refused along with negative ones; usable forms start at 1.
    if (formIndex < 1 || formIndex >= static_cast<int32_t>(FormsTable.size())) return;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    if (elementIndex < 0 || static_cast<size_t>(elementIndex) >= form.elements.size()) return;
    const ElementRec e = form.elements[static_cast<size_t>(elementIndex)];
    Grid* grid = host.SomeMR2.find(controlIndex);
    if (!grid) return;
    int32_t count = 0;
    std::vector<int32_t> ids, order;
    neGetRelatedIdsSorted(record, optionNumber(e, "rel_rectype"), count, ids, ParGet(e.props, "ts_sort"), order,
                          optionNumber(e, "link_id"));
    // Cuts the list to the reported count. A negative count becomes 0 first, since cast to size_t
    // it would ask for an enormous size.
    ids.resize(static_cast<size_t>(std::max<int32_t>(count, 0)));
    // Raised only after the ids are fetched, then held to the end of the function, so it also
    // covers the lookups and the move to the first row.
    MRFillingScope filling;
    tsGroupRows(*grid, ids, order, true);
    // An empty grid has no row to move to, so the lookups that depend on it are refreshed
    // directly.
    if (ids.empty())
        frShowLookupsFromGrid(host, e.id, static_cast<int16_t>(controlIndex));
    else
        grid->MoveFirst();
}

// With override the edit right is not checked. An answer without a usable id, as from an empty
// text, changes nothing.
void elMRLinkRecords(int controlIndex, HostForm& host, RecordRec& record, bool override) {
    MRGridElement g;
    if (!findGridElement(host, record, controlIndex, g)) return;
    if (!override && !mayEdit(g, record)) return;
    const std::string answer = elementMenuHooks().inputRecords(record, optionNumber(g.element, "rel_rectype"),
                                                               optionNumber(g.element, "rel_root"), g.element.props);
    const std::vector<int32_t> ids = answerIds(answer);
    if (ids.empty()) return;
    if (neRelLinkRecords(true, record, static_cast<int32_t>(ids.size()), ids, g.element.id))
        linksChanged(host, record, g.element.id);
}

// Takes away only the links of the selected rows; the records themselves are not deleted here.
void elMRUnlinkRecords(int controlIndex, HostForm& host, RecordRec& record, bool override) {
    MRGridElement g;
    if (!findGridElement(host, record, controlIndex, g)) return;
    if (!override && !mayEdit(g, record)) return;
    const std::vector<int32_t> ids = selectedIds(g);
    if (ids.empty()) return;
    if (neRelLinkRecords(false, record, static_cast<int32_t>(ids.size()), ids, g.element.id))
        linksChanged(host, record, g.element.id);
}

void elMRAddNewRecord(int controlIndex, HostForm& host, RecordRec& record, bool override) {
    MRGridElement g;
    if (!findGridElement(host, record, controlIndex, g)) return;
    if (!override && !mayEdit(g, record)) return;
    const int32_t formId = optionNumber(g.element, "rel_rectype");
    const int32_t folderId = optionNumber(g.element, "rel_root");
    // Tested before anything is added: a new record needs an existing folder other than the main
    // one, otherwise the user is told and no record is made.
    if (folderId == kMainFolderId || !neIsFolderId(folderId)) {
        suMsgBox(txtGet(1456, 0), vbExclamation);
        return;
    }
    const RecordRec added = adAddRecord(folderId, formId, -1, -1, -1, "", 0);
    if (added.id <= 0) return;
    if (neRelLinkRecords(true, record, 1, {added.id}, g.element.id)) linksChanged(host, record, g.element.id);
}

void elMRDeleteRecords(int controlIndex, HostForm& host, RecordRec& record, bool override) {
    MRGridElement g;
    if (!findGridElement(host, record, controlIndex, g)) return;
    if (!override && !mayEdit(g, record)) return;
    const std::vector<int32_t> ids = selectedIds(g);
    if (ids.empty()) return;
    RecordRec first;
    // The delete hook takes one folder for the whole list, and the first selected record supplies
    // it. The empty test above makes front() valid.
    neLoadAdRec(ids.front(), first, false, false);
    FolderRec folder;
    neLoadFolder(first.folderId, folder, false, false);
    if (elementMenuHooks().deleteRecords(folder, ids)) linksChanged(host, record, g.element.id);
}

void elMRMoveRecords(int controlIndex, HostForm& host, RecordRec& record, int32_t targetElementId) {
    MRGridElement g;
    if (!findGridElement(host, record, controlIndex, g)) return;
    if (!mayEdit(g, record)) return;
    // Read before any link changes, because the redraw after unlinking may lose the selection that
    // the linking step still needs.
    const std::vector<int32_t> ids = selectedIds(g);
    const FormRec& form = FormsTable[static_cast<size_t>(g.formIndex)];
    const ElementRec target = frGetEl(targetElementId, form);
    if (target.id == 0 || target.kind != kElGrid) return;
    // Grids with the same link_id draw on the same link, so there is nowhere to move to. The
    // options are compared as text, and the message appears even when no row is selected.
    if (ParGet(g.element.props, "link_id") == ParGet(target.props, "link_id")) {
        suMsgBox(txtGet(1457, 0), vbExclamation);
        return;
    }
    if (ids.empty()) return;
    const auto count = static_cast<int32_t>(ids.size());
    if (neRelLinkRecords(false, record, count, ids, g.element.id)) linksChanged(host, record, g.element.id);
    if (neRelLinkRecords(true, record, count, ids, target.id)) linksChanged(host, record, target.id);
}

// Gives element ids, not positions, in form order. With grids at positions 2, 4 and 7 whose
// ts_form_id is 5, 5 and 9, a call for position 2 and sheet form 5 returns just the id of the
// element at 4.
std::vector<int32_t> elMRMoveTargets(int32_t formIndex, int16_t elementIndex, int32_t sheetFormId) {
    std::vector<int32_t> targets;
    if (formIndex < 1 || formIndex >= static_cast<int32_t>(FormsTable.size())) return targets;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    for (size_t i = 0; i < form.elements.size(); ++i) {
        const ElementRec& e = form.elements[i];
        if (e.kind != kElGrid || static_cast<int16_t>(i) == elementIndex) continue;
        if (optionNumber(e, "ts_form_id") == sheetFormId) targets.push_back(e.id);
    }
    return targets;
}

// When the element is not found, the menus keep their earlier state.
void elMRMenuStates(int controlIndex, HostForm& host, RecordRec& record) {
    ElementMenus& m = elementMenus();
    MRGridElement g;
    if (!findGridElement(host, record, controlIndex, g)) return;
    const bool editable = mayEdit(g, record);
    const bool onRecord = g.grid && grCurrentRecordId(*g.grid) > 0;
    // Picks the groups of items shown: 0 both, 2 only link and unlink, 3 only delete and add, any
    // other value neither.
    const int32_t use2 = optionNumber(g.element, "onevent_use2");
    // A live grid's Tag goes before the element's option, so the captions and move targets follow
    // the sheet form the grid holds now.
    const int32_t sheetFormId = g.grid ? static_cast<int32_t>(ccVal(ParGet(g.grid->Tag, "ts_form_id")))
                                       : optionNumber(g.element, "ts_form_id");
    const int32_t sheetForm = frFormIndex(sheetFormId);
    const std::string formName = sheetForm > 0 ? FormsTable[static_cast<size_t>(sheetForm)].name : std::string();

    QAction& link = m.mnuCombo.Item(2);
    m.mnuCombo.SetCaption(2, glMsgArg(txtGet(1455, 0), glCaptionText(formName)));
    link.setVisible(use2 == 0 || use2 == 2);
    link.setEnabled(editable);
    QAction& unlink = m.mnuCombo.Item(3);
    unlink.setVisible(use2 == 0 || use2 == 2);
    // Unlinking, like deleting and moving, needs a current record in the grid; linking and adding
    // need only the edit right.
    unlink.setEnabled(editable && onRecord);
    QAction& del = m.mnuCombo.Item(10);
    del.setVisible(use2 == 0 || use2 == 3);
    del.setEnabled(editable && onRecord);
    QAction& added = m.mnuComboN.Item(0);
    m.mnuComboN.SetCaption(0, glMsgArg(txtGet(1455, 3), glCaptionText(formName)));
    added.setVisible(optionNumber(g.element, "inputrec_blocknew") == 0 && (use2 == 0 || use2 == 3));
    added.setEnabled(editable);

    const std::vector<int32_t> targets = elMRMoveTargets(g.formIndex, g.elementIndex, sheetFormId);
    const FormRec& form = FormsTable[static_cast<size_t>(g.formIndex)];
    for (size_t k = 0; k < targets.size(); ++k) {
        const int index = static_cast<int>(k);
        m.mnuMrMove2.SetCaption(index, glCaptionText(frGetEl(targets[k], form).name));
        QAction& item = m.mnuMrMove2.Item(index);
        // Holds the target's element id, the kind of value elMRMoveRecords takes as
        // targetElementId.
        item.setData(targets[k]);
        item.setVisible(true);
    }
    // Items left from a longer list are hidden: after three targets, a grid with one hides items 1
    // and 2. The loop ends at the first index that does not exist, so the items must be numbered
    // without gaps.
    for (int k = static_cast<int>(targets.size()); m.mnuMrMove2.Exists(k); ++k)
        m.mnuMrMove2.Item(k).setVisible(false);
    m.mnuMrMove.menuAction()->setVisible(!targets.empty());
    m.mnuMrMove.menuAction()->setEnabled(editable && onRecord);
}
