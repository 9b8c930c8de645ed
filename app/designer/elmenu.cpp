// The element commands of the Edit menu, the text alignment box, the
// z-order, the grid item and the alignment buttons (elmenu.h).
#include "designer/elmenu.h"

#include <QLineEdit>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

#include "core/idlist.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/multisel.h"
#include "designer/panel.h"
#include "designer/panelapply.h"
#include "designer/paneldialogs.h"
#include "designer/panelpages.h"
#include "designer/snapgrid.h"
#include "dialogs/dlgutil.h"
#include "dialogs/options.h"
#include "forms/elsetup.h"
#include "forms/layout.h"
#include "forms/pages.h"
#include "forms/paintback.h"
#include "forms/placeform.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "ui/geometry.h"
#include "ui/panels.h"
#include "ui/subclass.h"

namespace {

// The form the panel shows (its FormsTable position), or nullptr.
FormRec* emPanelForm() { return edPanelFormOfElement(); }

// The designer shows no record: page switches get an empty one.
RecordRec& emNoRecord() {
    // One shared record, emptied again on each call because it is handed out by non-const
    // reference and may have been written to. Don't keep the reference across calls.
    static RecordRec none;
    none = RecordRec{};
    none.id = -1;
    return none;
}

// After a multi-selection command: the form built again in design mode,
// the frame redrawn.
void emRebuildMulti() {
    // The multi-selection commands write to the element records only; building the form again is
    // what brings the change to the controls.
    DesignerForm& d = edDesignerForm();
    frSet(d, DesState.PanelFormIndex, -1);
    edDrawSelectionFrame();
}

template <typename F>
void emForFlagged(F&& change) {
    FormRec* form = emPanelForm();
    if (!form) return;
    // The cast and the index need no check here, since edFlaggedElements returns positions that
    // lie inside elements.
    for (const int32_t j : edFlaggedElements()) change(form->elements[static_cast<size_t>(j)]);
}

// Banker's rounding of a half-twip value to a whole twip.
int32_t emRoundHalfEven(double v) { return static_cast<int32_t>(vbRound(v)); }

// The strings are the modes edAlignElements tests for; a spelling it does not know would leave the
// elements unchanged.
constexpr AlignButtonPlace kAlignPlaces[8] = {{"ax1", 360, 1200},  {"ax2", 1560, 1200}, {"ax3", 960, 960},
                                              {"axc", 960, 1560},  {"ay1", 3240, 960},  {"ay2", 3240, 1560},
                                              {"ay3", 2640, 1200}, {"ayc", 3840, 1200}};

}  // namespace

bool edMultiSelectionShown() { return edDesignerForm().msSelPic.Visible(); }

std::vector<int32_t> edFlaggedElements() {
    std::vector<int32_t> out;
    const FormRec* form = emPanelForm();
    if (!form) return out;
    // The smallest of three sizes bounds the loop, with a negative elementCount read as 0. With 12
    // elements but 10 flags, positions 0 to 9 are looked at. The result is in ascending order.
    const size_t n = std::min({static_cast<size_t>(std::max<int16_t>(form->elementCount, 0)), form->elements.size(),
                               DesState.MultiSelFlags.size()});
    for (size_t j = 0; j < n; ++j)
        if (DesState.MultiSelFlags[j] != 0) out.push_back(static_cast<int32_t>(j));
    return out;
}

void edMenuColour(int index) {
    DesignerForm& d = edDesignerForm();
    if (edMultiSelectionShown()) {
        int32_t colour = 0;
        // A cancelled dialog leaves before any record is touched, so the elements keep their
        // different colours.
        if (!edPanelDialogs().pickColorOrCancel(colour)) return;
        emForFlagged([&](ElementRec& el) { (index == 0 ? el.foreColour : el.backColour) = colour; });
        emRebuildMulti();
        return;
    }
    if (DesState.PanelObjectId == 0) return;
    // Index 0 is the text colour, held by ColPic2; any other index is the background, held by
    // ColPic1. The box's own background colour is the stored value the dialog starts from.
    PicBox& box = index == 0 ? d.ColPic2 : d.ColPic1;
    const int32_t colour = edPanelDialogs().pickColor(box.BackColor());
    box.SetBackColor(colour);
    glDrawDropButton(box, colour, true);
    edPanelChanged("");
}

void edMenuBorder(int index) {
    DesignerForm& d = edDesignerForm();
    if (edMultiSelectionShown()) {
        // The menu index is stored unchanged as the border style, and is likewise the row of
        // BorderCombo below, so menu and combo must keep the same order.
        emForFlagged([&](ElementRec& el) { el.borderStyle = static_cast<int16_t>(index); });
        emRebuildMulti();
        return;
    }
    if (DesState.PanelObjectId == 0) return;
    d.BorderCombo.SetListIndex(index);
    edPanelChanged("");
    edLoadPanel();
}

void edMenuFont() {
    DesignerForm& d = edDesignerForm();
    if (edMultiSelectionShown()) {
        FontRec font{};
        const std::vector<int32_t> flagged = edFlaggedElements();
        // The dialog starts from the font of the first flagged element, or from an empty FontRec
        // when none is flagged. The chosen font then replaces the whole font of each flagged
        // element, not just the parts changed in the dialog.
        if (!flagged.empty()) font = emPanelForm()->elements[static_cast<size_t>(flagged.front())].font;
        if (!edPanelDialogs().chooseFontOrCancel(font)) return;
        emForFlagged([&](ElementRec& el) { el.font = font; });
        emRebuildMulti();
        return;
    }
    if (DesState.PanelObjectId == 0) return;
    d.FontButt.Press();
}

void edMenuTextAlign(int index) {
    DesignerForm& d = edDesignerForm();
    if (edMultiSelectionShown()) {
        emForFlagged([&](ElementRec& el) { el.alignment = static_cast<int16_t>(index); });
        emRebuildMulti();
        return;
    }
    if (DesState.PanelObjectId == 0) return;
    // If the box already shows this row, its handler is called directly, so choosing the current
    // alignment again still stores the panel and restyles the control.
    if (d.AlignCombo.ListIndex() != index) d.AlignCombo.SetListIndex(index);
    else edAlignComboClick();
    edPanelChanged("");
    edLoadPanel();
}

void edAlignComboClick() {
    // While the panel is being loaded, a change of the box comes from the program and not the
    // user; storing then would write half-filled fields back to the element.
    if (DesState.PanelLoading) return;
    DesignerForm& d = edDesignerForm();
    // 1.
    edStorePanel();
    // 2. A text, multi-line or action text is restyled in place, its
    // context-menu suppression taken off and put back around the change.
    const int16_t kind = DesState.SelKind;
    if (kind == 2 || kind == 6 || kind == 10) {
        // The offsets keep the three kinds apart: index 3 gives 3 for kind 2, 10003 for kind 6 and
        // 30003 for kind 10. The cap of 10000 elements per kind keeps the ranges from meeting. Off
        // and on must use the same slot.
        const int slot = DesState.SelCtlIndex + (kind == 6 ? 10000 : kind == 10 ? 30000 : 0);
        Control* c = frGetObj(d, kind, DesState.SelCtlIndex);
        if (!c) return;
        QWidget& w = c->widget();
        sysNoContextMenuOff(&w, slot);
        suSetControlBorder(w, 0);
        const int align = d.AlignCombo.ListIndex();
        // 1 is right and 2 is centre; everything else, including -1 for no row, is left.
        const Qt::Alignment a = align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        if (auto* line = qobject_cast<QLineEdit*>(&w)) line->setAlignment(a | Qt::AlignVCenter);
        else if (auto* edit = qobject_cast<QTextEdit*>(&w)) edit->setAlignment(a);
        // Puts back the border taken off before the change, read from the combo; no selected row
        // (-1) counts as 0.
        suSetControlBorder(w, static_cast<int16_t>(std::max(0, d.BorderCombo.ListIndex())));
        sysNoContextMenuOn(&w, slot);
        return;
    }
    // 3.
    edPanelChanged("");
}

void edMenuGridColumns() { edDesignerForm().BButt[5].Press(); }

void edMenuSheet(int item) {
    DesignerForm& d = edDesignerForm();
    FormRec* form = emPanelForm();
    if (!form || item < 0) return;
    if (edMultiSelectionShown()) {
        int32_t sheetId = 0;
        // Item 0 means no particular sheet and stores id 0; item n stands for sheets[n - 1]. An
        // item past the last sheet changes nothing.
        if (item > 0) {
            if (static_cast<size_t>(item - 1) >= form->sheets.size()) return;
            sheetId = form->sheets[static_cast<size_t>(item - 1)].id;
        }
        emForFlagged([&](ElementRec& el) { el.sheetId = sheetId; });
        frSet(d, DesState.PanelFormIndex, -1);
        // The switch follows the rebuild and shows the sheet the elements went to; for item 0
        // there is none to show. The frame is drawn last, over the finished form.
        if (item > 0) frSetSheet(d, emNoRecord(), static_cast<int16_t>(item - 1), -1);
        edDrawSelectionFrame();
        return;
    }
    if (DesState.PanelKind < 0 || !edPanelElement()) return;
    ListViewCtl& list = d.tabList[1];
    // List rows count from 1 and the first one is item 0, so item 3 is row 4.
    const ListItem entry = list.ItemAt(item + 1);
    if (!entry) return;
    // The row is selected before the panel is stored, so that edStorePanel already finds the new
    // sheet chosen.
    list.SetSelectedItem(entry);
    edStorePanel();
    const int chosen = item + 1;
    // Row 1 has no sheet to switch to. Row 4 is sheet position 2, and the switch is skipped when
    // FormFormPart is already 2.
    if (chosen > 1 && chosen != d.FormFormPart + 2) frSetSheet(d, emNoRecord(), static_cast<int16_t>(chosen - 2), 0);
}

void ZOrderPlace(std::string& zo, int32_t id, int mode) {
    // Removing the id first keeps it in the list once. From "3 5 8", placing 5 with mode 0 gives
    // "5 3 8", with any other mode "3 8 5"; an id not yet listed is simply added.
    bbIdListRemove(zo, id);
    const std::string text = std::to_string(id);
    if (mode == 0) zo = zo.empty() ? text : text + " " + zo;
    else zo = zo.empty() ? text : zo + " " + text;
}

std::string edPlaceInZOrder(FormRec& form, const std::vector<int32_t>& ids, int mode) {
    std::string zo = ParGet(form.props, "zorder");
    // Without a stored order the elements' own order is the starting point, so that the ids being
    // placed have others to stand before or behind.
    if (zo.empty()) {
        const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
        for (size_t j = 0; j < n; ++j) {
            if (!zo.empty()) zo += ' ';
            zo += std::to_string(form.elements[j].id);
        }
    }
    for (const int32_t id : ids) ZOrderPlace(zo, id, mode);
    ParSet(form.props, "zorder", zo);
    return zo;
}

void edMenuOrder(int mode) {
    DesignerForm& d = edDesignerForm();
    FormRec* form = emPanelForm();
    if (!form || DesState.PanelObjectId == 0) return;
    std::vector<int32_t> ids;
    if (edMultiSelectionShown()) {
        // The z-order lists element ids, so the flagged positions are translated first.
        for (const int32_t j : edFlaggedElements()) ids.push_back(form->elements[static_cast<size_t>(j)].id);
    } else {
        ids.push_back(DesState.PanelObjectId);
    }
    edPlaceInZOrder(*form, ids, mode);
    // edPlaceInZOrder changes only the form's props; this call restacks the controls to match.
    frApplyZOrder(d, DesState.PanelFormIndex);
}

void edMenuGrid() {
    DesignerForm& d = edDesignerForm();
    ProgramOptions.grid = !ProgramOptions.grid;
    // The background is painted before the grid call, because it would cover a grid drawn earlier;
    // it also wipes the old grid when the option goes off.
    frPaintBack(d.MainPic);
    edDrawGrid(d);
}

const AlignButtonPlace* edAlignButtonPlaces() { return kAlignPlaces; }

void edAlignElements(FormRec& form, const std::vector<int32_t>& flagged, const AlignBox& box, const std::string& mode,
                     int32_t tpp) {
    for (const int32_t j : flagged) {
        // The positions come from the caller, so one outside the form is skipped and the rest are
        // still aligned.
        if (j < 0 || static_cast<size_t>(j) >= form.elements.size()) continue;
        ElementRec& el = form.elements[static_cast<size_t>(j)];
        if (mode == "ax1") {
            el.left = box.left;
        } else if (mode == "ax2") {
            // Moves the element without resizing it: box right 3000 and width 800 give left 2200.
            // Only "ax3" and "ay3" change a size.
            el.left = box.right - el.width;
        } else if (mode == "ax3") {
            el.left = box.left;
            el.width = box.right - box.left;
        } else if (mode == "axc") {
            // The sum is made in double, so two large coordinates cannot overflow int32_t. Box 100
            // to 1000 has its middle at 550; a width of 301 gives 399.5, rounded to 400, and a
            // width of 299 gives 400.5, also 400.
            el.left = emRoundHalfEven((static_cast<double>(box.left) + box.right) / 2.0 - el.width / 2.0);
        } else if (mode == "ay1") {
            el.top = box.top;
        } else if (mode == "ay2") {
            // The lower edge ends two pixels above the box's bottom: with tpp 15, bottom 3000 and
            // height 300, top becomes 2670.
            el.top = box.bottom - el.height - 2 * tpp;
        } else if (mode == "ay3") {
            el.top = box.top;
            el.height = box.bottom - box.top;
        } else if (mode == "ayc") {
            el.top = emRoundHalfEven((static_cast<double>(box.top) + box.bottom) / 2.0 - el.height / 2.0);
        }
    }
}

void edAlignButtonClick(int index) {
    if (index < 0 || index > 7) return;
    DesignerForm& d = edDesignerForm();
    const int32_t fi = d.FormFormI;
    // Position 0 is refused as well as negative ones; forms are taken from position 1 on.
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return;
    FormRec& form = FormsTable[static_cast<size_t>(fi)];
    std::vector<int32_t> flagged;
    // The same bounds as in edFlaggedElements, but applied to the form at FormFormI instead of the
    // panel's form.
    const size_t n = std::min({static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size(),
                               DesState.MultiSelFlags.size()});
    for (size_t j = 0; j < n; ++j)
        if (DesState.MultiSelFlags[j] != 0) flagged.push_back(static_cast<int32_t>(j));
    const auto& b = DesState.MultiSelBox;
    edAlignElements(form, flagged, AlignBox{b.left, b.top, b.right, b.bottom}, d.AlignButt2[index].Tag,
                    TwipsPerPixel);
    // Alignment changes only places and sizes, so the elements are placed again without building
    // the whole form anew.
    frPlaceEls(d, fi, -1);
    // The box stays where the selection was made: every alignment lines the
    // elements up on that same box, so the frame keeps its place and size.
    edDrawSelectionFrame();
}
