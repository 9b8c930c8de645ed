// Element commands in grid cells and the element menus' registrations (see
// cellcmds.h).
#include "forms/cellcmds.h"

#include <exception>
#include <vector>

#include "core/dblog.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "forms/colmenu.h"
#include "forms/elmenuhooks.h"
#include "forms/elmenus.h"
#include "forms/elpopup.h"
#include "forms/elsetup.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/mrgrid.h"
#include "forms/rights.h"
#include "grids/gridview.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "records/formlookups.h"
#include "records/recevents.h"
#include "sheets/gridhooks.h"

namespace {

// The cell menu of a multi-relational element for the loaded record.
void relationCellMenu(HostForm& host, RecordRec& record, int32_t formIndex, int16_t elementIndex, int controlIndex,
                      const ElementRec& e, const std::string& position) {
    ElementMenus& m = elementMenus();
    const bool mayEdit = frCanEditEl(record, formIndex, elementIndex, -1) == -1;
    int32_t n = 0;
    std::vector<int32_t> ids, order;
    neGetRelatedIdsSorted(record, static_cast<int32_t>(ccVal(ParGet(e.props, "rel_rectype"))), n, ids,
                          ParGet(e.props, "ts_sort"), order, static_cast<int32_t>(ccVal(ParGet(e.props, "link_id"))));
    // Keeps the count within ids, which the loop below indexes directly.
    n = std::clamp<int32_t>(n, 0, static_cast<int32_t>(ids.size()));
    // The related records in their sorted order.
    std::vector<int32_t> related;
    for (int32_t i = 0; i < n; ++i) {
        // The order list is used only when it covers all n records and its first entry is not
        // negative; otherwise the ids keep the order they came in. With ids 40, 12, 33 and order
        // 1, 2, 0 the result is 12, 33, 40. A position outside 0..n-1 is left out, which is why n
        // is counted again afterwards.
        const bool sorted = static_cast<int32_t>(order.size()) >= n && !order.empty() && order.front() >= 0;
        const int32_t at = sorted ? order[static_cast<size_t>(i)] : i;
        if (at >= 0 && at < n) related.push_back(ids[static_cast<size_t>(at)]);
    }
    n = static_cast<int32_t>(related.size());

    m.mnuGridMMRView.menuAction()->setEnabled(n > 0);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = related[static_cast<size_t>(i)];
        m.mnuGridMMRView2.SetCaption(i, glCaptionText(formHooks().recordTitleById(id)));
        QAction& item = m.mnuGridMMRView2.Item(i);
        item.setData(id);
        item.setVisible(true);
    }
    // The menu is shared and keeps its items between openings. After an element with five related
    // records, one with three must hide items 3 and 4, or they would still offer the earlier
    // records.
    for (int32_t i = n; m.mnuGridMMRView2.Exists(i); ++i) m.mnuGridMMRView2.Item(i).setVisible(false);
    // Cleared before the popup, so that closing it without a choice leaves an empty word and no
    // branch below runs.
    m.mnuGridMMRTag.clear();
    m.mnuGridMMRViewTag.clear();
    // Only the changing commands depend on mayEdit; viewing stays possible for a record that may
    // not be edited.
    for (int i = 0; i <= 2; ++i) m.mnuGridMMR2.Item(i).setEnabled(mayEdit);
    m.mnuGridMMR2.Item(1).setVisible(ParGetNum(e.props, "inputrec_blocknew") == 0);

    if (adFireElementEvent(&host, record, e.id, 2, 0) == -1) return;
    elShowPopup(&host.hostWindow(), m.mnuGridMMR, position);
    // Copied first because the tag lives in the shared menu object and is cleared at once, before
    // a command can open further windows.
    const std::string word = m.mnuGridMMRTag;
    m.mnuGridMMRTag.clear();
    if (word == "add") {
        elMRLinkRecords(controlIndex, host, record, false);
    } else if (word == "new") {
        elMRAddNewRecord(controlIndex, host, record, false);
    } else if (word == "remove") {
        const std::string answer = elementMenuHooks().pickRecords(related, txtGet(4555, 0));
        std::vector<int32_t> chosen;
        int32_t count = 0;
        bbSplitIds(answer, chosen, count, " ");
        // Ids of 0 or below are dropped, and with none left the links are not touched. The change
        // event fires only when neRelLinkRecords reports success.
        std::vector<int32_t> valid;
        for (int32_t i = 0; i < count; ++i)
            if (chosen[static_cast<size_t>(i)] > 0) valid.push_back(chosen[static_cast<size_t>(i)]);
        if (!valid.empty() && neRelLinkRecords(false, record, static_cast<int32_t>(valid.size()), valid, e.id))
            adOnFieldChanged(&host, record, e.id, 0);
    } else if (word == "view") {
        // Viewing has its own event, 3, fired after the choice; a result of -1 replaces the
        // built-in viewing.
        if (adFireElementEvent(&host, record, e.id, 3, 0) == -1) return;
        elementMenuHooks().editRecords(&host, related, static_cast<int32_t>(ccVal(m.mnuGridMMRViewTag)));
    }
}

}  // namespace

std::string elCellPopupPosition(const Grid& grid, int16_t key) {
    if (key == 0) return {};
    const int32_t row = grid.RowIndex();
    const int col = grid.Col();
    const int x = grid.Left() + grid.CellLeft(row, col);
    // A grid at top 300 with the cell at 500 and a height of 255 gives y = 1055, the cell's lower
    // edge.
    const int y = grid.Top() + grid.CellTop(row, col) + grid.CellHeight(row, col);
    return std::to_string(x) + " " + std::to_string(y);
}

void elGridCellCommand(HostForm* host, Grid& grid, int16_t key, int32_t recordId, int32_t formIndex,
                       int32_t elementId) {
    // Index 0 is refused along with those past the end, so valid forms run from 1 to
    // FormsTable.size() - 1.
    if (!host || formIndex < 1 || formIndex >= static_cast<int32_t>(FormsTable.size())) return;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    const int16_t elementIndex = frElIndex(elementId, form);
    if (elementIndex < 0) return;
    // A copy, so e stays usable even if a script or dialog started below changes FormsTable.
    const ElementRec e = form.elements[static_cast<size_t>(elementIndex)];
    const int controlIndex = frCtlIndex(formIndex, e.kind, elementIndex);
    const std::string position = elCellPopupPosition(grid, key);
    RecordRec record;
    switch (e.kind) {
        case kElImage:
            neLoadAdRec(recordId, record, false, false);
            if (adFireElementEvent(host, record, e.id, 2, 0) != -1)
                elementMenuHooks().imageCommand(controlIndex, *host, record, position);
            // Stands outside the condition, so the record is saved even when event 2 returned -1
            // and the image commands were skipped.
            neSaveRecord(record, false, false);
            break;
        case kElLink:
            neLoadAdRec(recordId, record, false, false);
            if (adFireElementEvent(host, record, e.id, 2, 0) != -1)
                elPopupMenu(elementIndex, *host, record, "butt", false, position);
            neSaveRecord(record, false, false);
            break;
        case kElGrid:
            neLoadAdRec(recordId, record, false, false);
            // Fires event 2 itself and may return early; the record is saved in either case.
            relationCellMenu(*host, record, formIndex, elementIndex, controlIndex, e, position);
            neSaveRecord(record, false, false);
            break;
        case kElRichText: {
            neLoadAdRec(recordId, record, false, false);
            const std::string value = adGetData(record, e.id);
            bool cancelled = false;
            const std::string edited = elementMenuHooks().editRichText(value, e.name, cancelled);
            // Leaving here skips the change handling and the save, so closing the editor without a
            // change writes nothing.
            if (cancelled || edited == value) break;
            adSetData(record, e.id, edited, 0, 0);
            // Runs after the new value is set, so the handler can work with it, and before the
            // save, so that what it changes in the record is stored too.
            adOnFieldChanged(host, record, e.id, 0);
            neSaveRecord(record, false, false);
            break;
        }
        default:
            break;
    }
}

void elInstallElementMenus() {
    elInstallColumnMenu();
    formHooks().elFillMRGrid = [](HostForm& host, const RecordRec& record, int16_t elementIndex, int controlIndex) {
        elMRFillGrid(host, record, host.FormFormI, controlIndex, elementIndex);
    };
    gridEventHooks().elementCommand = [](HostForm* host, Grid& grid, int16_t key, int32_t recordId,
                                         int32_t formIndex, int32_t elementId) {
        // Exceptions end here and are logged, so a failing command does not unwind into the grid
        // code that called the hook. The second handler catches what is not derived from
        // std::exception.
        try {
            elGridCellCommand(host, grid, key, recordId, formIndex, elementId);
        } catch (const std::exception& ex) {
            txtDbLog(std::string("elGridCellCommand failed: ") + ex.what(), "error");
        } catch (...) {
            txtDbLog("elGridCellCommand failed", "error");
        }
    };
}
