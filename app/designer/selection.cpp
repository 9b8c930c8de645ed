// The designer's selection (selection.h).
#include "designer/selection.h"

#include <algorithm>
#include <cmath>

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/multisel.h"
#include "designer/panel.h"
#include "designer/panelpages.h"
#include "designer/snapgrid.h"
#include "dialogs/dlgutil.h"
#include "forms/elsetup.h"
#include "forms/pages.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "ui/geometry.h"

namespace {

// Where the multi-selection box starts before it widens to its elements.
constexpr int32_t kBoxStart = 50000;
// A bordered canvas shifts its controls by this much per border step.
constexpr int32_t kCanvasBorderShift = 20;
constexpr int32_t kHandleSize = 100;
constexpr int32_t kHandleHalf = 50;

// The form on the designer's canvas (nullptr none).
FormRec* designedForm(DesignerForm& d) {
    // Slot 0 of FormsTable does not count as a form: valid indexes run from 1 to size() - 1.
    const int32_t i = d.FormFormI;
    if (i < 1 || static_cast<size_t>(i) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(i)];
}

int32_t roundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The multi-selection's frame over its box, snapped to the grid.
void placeSelectionFrame(DesignerForm& d) {
    const auto& box = DesState.MultiSelBox;
    // Position and size are snapped separately, so the frame may not reach the box's own right
    // edge: with a grid of 100, left 130 and right 270 give left 100 and width 140 snapped to 100,
    // ending at 200.
    d.msSelPic.Move(static_cast<int>(edSnappedX(box.left)), static_cast<int>(edSnappedY(box.top)),
                    static_cast<int>(edSnappedX(box.right - box.left)),
                    static_cast<int>(edSnappedY(box.bottom - box.top)));
}

// The id of the sheet the designer shows (0 for a form without sheets).
int32_t shownSheetId(const FormRec& form, int16_t page) {
    if (page < 0 || static_cast<size_t>(page) >= form.sheets.size() || page >= form.sheetCount) return 0;
    return form.sheets[static_cast<size_t>(page)].id;
}

// The designer shows no record: the sheet switch gets an empty one.
RecordRec& noRecord() {
    // One static record serves every call and is reset each time, so the reference stays valid but
    // its contents last only until the next call.
    static RecordRec none;
    none = RecordRec{};
    none.id = -1;
    return none;
}

}  // namespace

std::array<HandlePlace, 8> edHandlePlaces(double x, double y, double w, double h) {
    const double right = x + w, bottom = y + h;
    const double midX = x + w / 2 - kHandleHalf, midY = y + h / 2 - kHandleHalf;
    const double outX = x - kHandleSize, outY = y - kHandleSize;
    // For x = 1000, y = 500, w = 801, h = 300: right is 1801, midX is 1000 + 400.5 - 50 = 1350.5,
    // midY is 600, and outX and outY are 900 and 400. The index of a pair is the handle's number,
    // so the order must not change.
    const double places[8][2] = {{right, bottom}, {right, midY}, {midX, bottom}, {outX, midY},
                                 {midX, outY},    {outX, outY},  {outX, bottom}, {right, outY}};
    std::array<HandlePlace, 8> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = {roundEven(places[i][0]), roundEven(places[i][1])};
    return out;
}

// Records the selection, brings its sheet to the front, places the handles, and only then lets
// edSelectionChanged store the old panel object and bind the new one. For the form (-1)
// SelCtlIndex and SelElIndex keep their former values, so readers must look at SelKind first.
void edSelectElement(int16_t kind, int16_t controlIndex) {
    DesignerForm& d = edDesignerForm();
    FormRec* form = designedForm(d);
    // 1.
    DesState.SelKind = kind;
    d.msPic.SetVisible(false);
    // 2.
    if (kind != -1) {
        DesState.SelCtlIndex = controlIndex;
        DesState.SelElIndex = frElByCtl(d.FormFormI, kind, controlIndex);
    }
    // 3.
    for (int h = 0; h < kHandles; ++h) d.designer->SelPic[h].SetVisible(true);
    // 4. (The selected list's font goes to no control of its own here.)
    // 5.
    if (kind == -1) {
        DesState.SelControl = &d.MainPic;
    } else {
        if (Control* c = frGetObj(d, kind, controlIndex)) DesState.SelControl = &c->widget();
        if (form && DesState.SelElIndex >= 0 && static_cast<size_t>(DesState.SelElIndex) < form->elements.size()) {
            // A sheet id of 0 means the element is on every sheet, so the canvas can stay on the
            // sheet it shows.
            const int32_t sheet = form->elements[static_cast<size_t>(DesState.SelElIndex)].sheetId;
            if (sheet != 0 && sheet != shownSheetId(*form, d.FormFormPart)) {
                // Elements name their sheet by id while frSetSheet takes a position, hence the
                // search: if the sheets have ids 4, 9 and 6, id 9 switches to page 1.
                for (int16_t p = 0; p < form->sheetCount && static_cast<size_t>(p) < form->sheets.size(); ++p)
                    if (form->sheets[static_cast<size_t>(p)].id == sheet) frSetSheet(d, noRecord(), p, -1);
            }
        }
    }
    // 6.
    edPlaceHandles();
    // 7.
    d.msSelPic.SetVisible(false);
    d.MultiElFrame.SetVisible(false);
    d.ElPropList.SetVisible(true);
    d.msList.SetVisible(false);
    // 8.
    suSetFocus(&d.MainPic);
    // 9.
    edSelectionChanged();
    edShowPropertyPage();
    // Reads msSelPic.Visible(), so it must come after the frame is hidden above; otherwise copy,
    // cut and del would stay enabled for the form.
    edUpdateEditButtons();
    edShowGuideLines(false, false, false);
}

void edSelectElementList(const std::vector<ElementRec>& elements) {
    DesignerForm& d = edDesignerForm();
    d.msPic.SetVisible(false);
    FormRec* form = designedForm(d);
    if (elements.empty() || !form) {
        edSelectElement(-1, 0);
    } else if (elements.size() == 1) {
        // The record passed may be out of date, so the element is looked up by id; one that is no
        // longer in the form falls back to selecting the form.
        const int16_t index = frElIndex(elements[0].id, *form);
        if (index < 0) {
            edSelectElement(-1, 0);
        } else {
            const int16_t kind = form->elements[static_cast<size_t>(index)].kind;
            edSelectElement(kind, frCtlIndex(d.FormFormI, kind, index));
        }
    } else {
        // The box starts inside out so that the first element sets all four edges. Elements with
        // left 200, width 300 and left 700, width 100 then give left 200 and right 800.
        DesState.MultiSelBox = {kBoxStart, kBoxStart, -kBoxStart, -kBoxStart};
        // Marks the list as being filled by the program, so that handlers which test PanelLoading
        // ignore the selection changes below. It has to return to 0 once the loop is done.
        DesState.PanelLoading = -1;
        d.msList.Clear();
        // One flag per element of the form, at the element's own position: -1 for a member of the
        // selection, 0 for the rest.
        DesState.MultiSelFlags.assign(form->elements.size(), 0);
        for (const ElementRec& el : elements) {
            const int16_t index = frElIndex(el.id, *form);
            if (index >= 0 && static_cast<size_t>(index) < DesState.MultiSelFlags.size())
                DesState.MultiSelFlags[static_cast<size_t>(index)] = -1;
            auto& box = DesState.MultiSelBox;
            box.left = std::min(box.left, el.left);
            box.top = std::min(box.top, el.top);
            box.right = std::max(box.right, el.left + el.width);
            box.bottom = std::max(box.bottom, el.top + el.height);
            d.msList.AddItem(el.name);
            const int item = d.msList.NewIndex();
            // The row carries the element's index in the form, since row order follows the list
            // passed in and not the form.
            d.msList.SetItemData(item, index);
            if (QListWidgetItem* it = d.msList.item(item)) it->setSelected(true);
        }
        DesState.PanelLoading = 0;
        placeSelectionFrame(d);
        d.msSelPic.SetVisible(true);
        d.msSelPic.raise();
        edDrawSelectionFrame();
        d.MultiElFrame.SetVisible(true);
        d.ElPropList.SetVisible(false);
        d.msList.SetVisible(true);
        edShowPropertyPage();
        // The Edit menu's element commands follow the new selection: the
        // colours, font, alignment and border apply to every member.
        edUpdateContextMenus();
    }
    // In the multi-selection branch the frame is visible by now, which is what enables copy, cut
    // and del there.
    edUpdateEditButtons();
}

void edSelectionChanged() {
    DesignerForm& d = edDesignerForm();
    const FormRec* form = designedForm(d);
    // The panel is bound through EditedId, an id and not a position, so the binding can be checked
    // again after elements have moved in the table.
    if (DesState.SelKind == -1) {
        DesState.EditedId = kEditedForm;
    } else if (form && DesState.SelElIndex >= 0 && static_cast<size_t>(DesState.SelElIndex) < form->elements.size()) {
        DesState.EditedId = form->elements[static_cast<size_t>(DesState.SelElIndex)].id;
    }
    edSwitchPanel();
    edPlaceHandles();
}

// The old object is checked and stored while the Panel fields still describe it; only then are
// they pointed at the new object and the panel loaded. Rebinding first would store the old
// object's controls into the new one.
void edSwitchPanel() {
    DesignerForm& d = edDesignerForm();
    // 1. Store only into what still exists.
    if (DesState.PanelObjectId != 0) {
        // The sign of PanelObjectId tells the two cases apart: an element is held by its own id
        // and a form by its negated id, so form 7 is held as -7. 0 means nothing is bound and
        // nothing is stored.
        if (DesState.PanelKind >= 0) {
            const int32_t fi = DesState.PanelFormIndex;
            if (fi >= 1 && static_cast<size_t>(fi) < FormsTable.size()) {
                // Finds the element's kind and control index anew by id, since both may have
                // changed since the panel was loaded.
                frElKindCtl(DesState.PanelObjectId, FormsTable[static_cast<size_t>(fi)], DesState.PanelKind,
                            DesState.PanelCtlIndex);
                // The lookup has just rewritten PanelKind; a negative value now means the element
                // is gone, and storing is skipped.
                if (DesState.PanelKind >= 0) edStorePanel();
            }
        } else if (frFormIndex(-DesState.PanelObjectId) > 0) {
            edStorePanel();
        }
    }
    // 2.
    DesState.PanelFormIndex = d.FormFormI;
    // 3.
    const FormRec* form = designedForm(d);
    if (DesState.EditedId == kEditedForm) {
        DesState.PanelKind = -1;
        DesState.PanelCtlIndex = 0;
        // Without a form the id becomes 0, so the next switch stores nothing.
        DesState.PanelObjectId = form ? -form->id : 0;
    } else if (form) {
        frElKindCtl(DesState.EditedId, *form, DesState.PanelKind, DesState.PanelCtlIndex);
        DesState.PanelObjectId = DesState.EditedId;
        DesState.PanelElementIndex = frElIndex(DesState.EditedId, *form);
    }
    // 4.
    edLoadPanel();
    d.frSetFormInfo();
    edShowPropertyPage();
}

void edPlaceHandles() {
    DesignerForm& d = edDesignerForm();
    QWidget* sel = DesState.SelControl;
    if (!sel) return;
    const PicBox& canvas = d.MainPic;
    double x = canvas.Left(), y = canvas.Top(), w = canvas.Width(), h = canvas.Height();
    if (sel != &canvas) {
        // SelControl is a plain QWidget pointer; the twips geometry sits in the Control base
        // beside it, which only a dynamic_cast can reach. A widget without that base leaves the
        // handles where they are.
        const auto* c = dynamic_cast<const Control*>(sel);
        if (!c) return;
        // An element's position is relative to the canvas, but the handles lie on the canvas's
        // container. With the canvas at 300, border style 1 and the element at 500, x becomes 300
        // + 500 + 20 = 820.
        const int32_t border = kCanvasBorderShift * canvas.BorderStyle();
        x = canvas.Left() + c->Left() + border;
        y = canvas.Top() + c->Top() + border;
        w = c->Width();
        h = c->Height();
    }
    const auto places = edHandlePlaces(x, y, w, h);
    for (int i = 0; i < kHandles; ++i) {
        PicBox& handle = d.designer->SelPic[i];
        handle.Move(places[static_cast<size_t>(i)].left, places[static_cast<size_t>(i)].top);
        // Keeps the handles above sibling widgets that would otherwise cover them.
        handle.raise();
    }
}

void edShowGuideLines(bool horizontal, bool vertical, bool outline) {
    DesignerForm& d = edDesignerForm();
    // Clearing vertical here also hides the outline lines, because both kinds of them need
    // vertical below.
    if (!d.msSelPic.Visible() && DesState.PanelKind == -1) horizontal = vertical = false;
    for (int i = 0; i < 2; ++i) {
        d.HLinePic[i].SetVisible(horizontal);
        d.VLinePic[i].SetVisible(vertical);
    }
    for (int i = 2; i < kGuideLines; ++i) {
        d.VLinePic[i].SetVisible(vertical && outline);
        d.HLinePic[i].SetVisible(vertical && outline);
    }
}

void edUpdateEditButtons() {
    DesignerForm& d = edDesignerForm();
    const bool on = DesState.SelKind != -1 || d.msSelPic.Visible();
    Toolbar& bar = d.EditorBar[4];
    for (const char* key : {"copy", "cut", "del"}) bar.SetButtonEnabled(key, on);
    // The menu's order is cut, copy, paste, del. The state of paste is only copied from the tool
    // bar here, so whoever changes that button must call this routine for the menu to follow.
    d.mnuFrEdit2->Item(0).setEnabled(bar.ButtonEnabled("cut"));
    d.mnuFrEdit2->Item(1).setEnabled(bar.ButtonEnabled("copy"));
    d.mnuFrEdit2->Item(2).setEnabled(bar.ButtonEnabled("paste"));
    d.mnuFrEdit2->Item(3).setEnabled(bar.ButtonEnabled("del"));
}
