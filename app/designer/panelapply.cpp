// Applying panel changes and the scaling buttons (panelapply.h).
#include "designer/panelapply.h"
#include "designer/create.h"

#include <cstdlib>

#include "core/textable.h"
#include "core/vbnum.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/panel.h"
#include "designer/panelpages.h"
#include "designer/selection.h"
#include "forms/placeform.h"
#include "forms/elsetup.h"
#include "persist/lookups.h"
#include "records/formlookups.h"
#include "persist/model.h"
#include "ui/geometry.h"

namespace {

// Indexed by first + 2 x second + 4 x third, and the reverse of edScaleTags: states 0, 1, 1 make 6
// and give mode 5. Three ones make 7, which edScaleModeOf already answers with 0 itself.
constexpr int16_t kModeOfCode[8] = {0, 2, 6, 4, 3, 1, 5, 0};

int32_t tagState(const Control& c) { return static_cast<int32_t>(ccVal(c.Tag)); }

int16_t directionMode(int first) {
    DesignerForm& d = edDesignerForm();
    return edScaleModeOf(tagState(d.ScButt[first]), tagState(d.ScButt[first + 1]), tagState(d.ScButt[first + 2]));
}

}  // namespace

// Stores first, because the canvas is then redrawn from the records and not from the panel's
// controls. An element gets just its own control restyled; a form is rebuilt, except when its name
// alone changed, where the texts showing it are enough.
void edPanelChanged(const std::string& what) {
    // 1.
    if (DesState.PanelLoading) return;
    DesignerForm& d = edDesignerForm();
    // 2.
    edStorePanel();
    const int32_t fi = d.FormFormI;
    if (DesState.PanelKind != -1) {
        // 3. Only the element's own control, restyled in place.
        FormRec* form = edPanelFormOfElement();
        ElementRec* element = edPanelElement();
        // The store above does nothing for an element that is gone, and neither may the restyling.
        if (!element || !form) return;
        const int32_t index = frElIndex(DesState.PanelObjectId, *form);
        if (Control* control = frElObj(d, index)) {
            frSetEl(d, fi, control, index, -1);
            // A label grows to show its name and text whole, in any script:
            // as wide as its longest line (as far as the form's right edge
            // allows) and as tall as its lines then take.
            if (edFitLabelToText(*form, *element, *control)) {
                // Control and handles follow the box in the record.
                control->Move(element->left, element->top, element->width, element->height);
                edPlaceHandles();
            }
        }
        if (what == "name") {
            d.frSetFormInfo();
            edDrawPageTitle();
        }
        return;
    }
    // 4.
    FormRec* form = edPanelForm();
    if (!form) return;
    if (what != "name") {
        frSet(d, fi, -1);
        return;
    }
    // The tree counts from 0 and FormsTable from 1: the form at position 3 has the node "form2".
    if (TreeNode node = d.FormsList.Node("form" + std::to_string(fi - 1))) node.SetText(form->name);
    d.SetCaption(txtGet(15, 0) + " - " + form->name);
    d.frSetFormInfo();
    edDrawPageTitle();
}

void edApplyAndRebuild() {
    DesignerForm& d = edDesignerForm();
    edStorePanel();
    frSet(d, d.FormFormI, -1);
    d.frSetFormInfo();
}

void edShowScalingMode(int16_t i) {
    Label& b = edDesignerForm().ScButt[i];
    const int32_t state = tagState(b);
    b.SetCaption(txtGet(182, static_cast<int16_t>(state)));
    b.SetForeColor(state == 1 ? uiRGB(255, 0, 0) : 0);
}

int16_t edScaleModeOf(int32_t first, int32_t second, int32_t third) {
    // Computed in 64 bits so that large states cannot overflow. States of -1, 0, -1 give -5, taken
    // as 5, which is mode 1.
    const int64_t code = std::llabs(static_cast<int64_t>(first) + 2LL * second + 4LL * third);
    return code <= 6 ? kModeOfCode[code] : int16_t{0};
}

int16_t edHScaleMode() { return directionMode(0); }
int16_t edVScaleMode() { return directionMode(3); }

void edScaleButtonClick(int16_t i) {
    if (i < 0 || i > 5) return;
    DesignerForm& d = edDesignerForm();
    Label& clicked = d.ScButt[i];
    clicked.Tag = tagState(clicked) != 0 ? "0" : "1";
    const int first = i < 3 ? 0 : 3;
    bool anyZero = false;
    for (int k = first; k < first + 3; ++k)
        if (d.ScButt[k].Tag == "0") anyZero = true;
    // At most two buttons of a direction may be on. From 1, 0, 1 a click on the second makes all
    // three "1"; the first other button goes back, leaving 0, 1, 1, which is mode 5.
    if (!anyZero) {
        for (int k = first; k < first + 3; ++k) {
            if (k == i || d.ScButt[k].Tag == "0") continue;
            d.ScButt[k].Tag = "0";
            edShowScalingMode(static_cast<int16_t>(k));
            break;
        }
    }
    edShowScalingMode(i);
    if (!DesState.PanelLoading) edStorePanel();
}
