// The area editor's item clipboard and deleting: copying the selected
// items (with their old ids and the form of their area), cutting, pasting
// them into the area in edit under fresh ids 300 twips (or the nearest grid
// multiple) down and to the right, and deleting the selection. The
// clipboard lives as long as the window.
#include <algorithm>

#include "core/textable.h"
#include "core/textroutines.h"
#include "reports/areaadd.h"
#include "reports/areaedit.h"
#include "reports/areaform.h"
#include "reports/areaprops.h"
#include "reports/repdrawarea.h"
#include "reports/repmodel.h"

void AreaForm::UpdatePasteState() {
    if (mnuEdit2) mnuEdit2->Item(4).setEnabled(!ElClip.empty());
    ElOpBar.SetButtonEnabled("paste", !ElClip.empty());
}

void AreaForm::CopyItems() {
    ElClip = GetSelectedItems();
    ElClipFormId = ArWork.formId;
    UpdatePasteState();
}

void AreaForm::CutItems() {
    CopyItems();
    DeleteItems();
}

void AreaForm::PasteItems() {
    int skipped = 0;
    std::vector<ReportItem> pasted;
    const bool otherForm = ElClipFormId != ArWork.formId;
    for (const ReportItem& c : ElClip) {
        const bool refused = (c.kind == kRepItemFormula && otherForm) ||
                             (c.kind == kRepItemChart && (ArSlotNow == kRepSlotRecord || otherForm));
        // A full area takes no more: the rest count as left out.
        if (refused || ArWork.itemCount >= kArMaxItems) {
            ++skipped;
            continue;
        }
        repNewItem(ArWork, ArWork.itemCount);
        ReportItem& it = ArWork.items[static_cast<size_t>(ArWork.itemCount)];
        const int32_t id = it.id;
        it = c;
        it.id = id;
        it.x = arRoundEven(c.x + Snapped(300));
        it.y = arRoundEven(c.y + Snapped(300));
        pasted.push_back(it);
        ++ArWork.itemCount;
    }
    RefreshEditor(false);
    SelectItems(pasted);
    if (skipped > 0) {
        arPanelDialogs().message(glMsgArg(txtGet(1653, 5), skipped));
    }
}

void AreaForm::DeleteItems() {
    if (MultiSelected()) {
        MultiSelLab.hide();
        const std::vector<bool> flags = repDrawContext().MultiSelFlags;
        const int32_t n = std::min<int32_t>(ArWork.itemCount, static_cast<int32_t>(flags.size()));
        for (int32_t i = n - 1; i >= 0; --i)
            if (flags[static_cast<size_t>(i)]) repDeleteItem(ArWork, i);
        ClearMultiSel();
        return;
    }
    if (ElNow < 0) {
        arPanelDialogs().message("No one element Selected");
        return;
    }
    repDeleteItem(ArWork, ElNow);
    ElNow = -1;
    RefreshEditor(false);
}
