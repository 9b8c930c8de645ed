// Resizing with the handles (handles.h).
#include "designer/handles.h"

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/formcmds.h"
#include "designer/selection.h"
#include "designer/snapgrid.h"
#include "forms/elsetup.h"
#include "forms/layout.h"
#include "forms/paintback.h"
#include "ui/geometry.h"

namespace {

// The smallest width or height a handle gives, and a combo's width.
constexpr int32_t kMinSize = 150;
// Applied only when the left edge moves: a combo dragged to 300 there is set to 450, other kinds
// stop at kMinSize.
constexpr int32_t kMinComboWidth = 450;

// Order is sizeX, sizeY, right, bottom. Handle 3, {1, -1, 0, -1}, changes the width by its left
// edge and leaves both height flags alone. An entry that turns a size on also names the edge, so
// an edge flag left from an earlier press is not read. edHandleCursor must match this order.
constexpr HandleFlags kFlags[8] = {
    {1, 1, 1, 1},   {1, -1, 1, -1}, {-1, 1, -1, 1}, {1, -1, 0, -1},
    {-1, 1, -1, 0}, {1, 1, 0, 0},   {1, 1, 0, 1},   {1, 1, 1, 0},
};

// A negative value keeps the flag. For the size flags that means off, since edHandleRelease has
// cleared them after the previous drag.
void setFlag(bool& flag, int value) {
    if (value >= 0) flag = value != 0;
}

// Null when nothing is selected or the object is no Control, so callers test it before using the
// geometry.
Control* resized() { return dynamic_cast<Control*>(DesState.SelControl.data()); }

// A text, link field or list may take another height than it was given.
bool reportsItsHeight(int16_t kind) { return kind == kElText || kind == kElLink || kind == kElList; }

// Draws the faces that an element keeps in a picture of its own anew for
// the control's present size: a combo's cover with its name, a link
// field's button face, a shape's figure over its area. The other controls
// draw themselves at any size.
void redrawResized(DesignerForm& d, int16_t kind, int i) {
    if (kind == kElCombo) {
        const FormRec* form = d.FormFormI >= 1 && static_cast<size_t>(d.FormFormI) < FormsTable.size()
                                  ? &FormsTable[static_cast<size_t>(d.FormFormI)]
                                  : nullptr;
        // The selection knows the combo by its control index, so the element is looked up from
        // that. The range and kind tests keep a failed lookup (-1) or another kind of element from
        // being drawn as a cover.
        const int16_t at = form ? frElByCtl(d.FormFormI, kElCombo, i) : -1;
        if (form && at >= 0 && at < form->elementCount && form->elements[static_cast<size_t>(at)].kind == kElCombo)
            frDrawComboCover(d, i, form->elements[static_cast<size_t>(at)]);
    } else if (kind == kElLink) {
        if (auto* button = d.SomeButt.find(i)) frDrawButt(d, *button, i);
    } else if (kind == kElShape && d.SomeGrR()) {
        auto* area = d.SomeGr.find(i);
        auto* figure = d.SomeGrR()->find(i);
        if (area && figure) figure->Move(area->Left(), area->Top(), area->Width(), area->Height());
    }
}

}  // namespace

HandleFlags edHandleFlags(int handle) {
    // Four times -1, so a press with an unknown index switches no flag.
    if (handle < 0 || handle >= 8) return {-1, -1, -1, -1};
    return kFlags[handle];
}

Qt::CursorShape edHandleCursor(int handle) {
    switch (handle) {
    case 0:
    case 5: return Qt::SizeFDiagCursor;
    case 1:
    case 3: return Qt::SizeHorCursor;
    case 2:
    case 4: return Qt::SizeVerCursor;
    // Handles 6 and 7, the bottom left and top right corners by kFlags; an index out of range gets
    // this shape too.
    default: return Qt::SizeBDiagCursor;
    }
}

void edHandlePress(int handle, QPoint global) {
    DesignerForm& d = edDesignerForm();
    // Screen coordinates, because the handle travels with the edge during the drag and a place
    // relative to it would shift under the pointer.
    d.desPressScreenX = global.x();
    d.desPressScreenY = global.y();
    // Every move computes from this starting geometry and not from the previous step, so the
    // rounding of the snap grid does not add up during a drag.
    if (Control* c = resized()) {
        d.desPressW = c->Width();
        d.desPressH = c->Height();
        d.desPressX = c->Left();
        d.desPressY = c->Top();
    }
    const HandleFlags f = edHandleFlags(handle);
    setFlag(d.desSizeX, f.sizeX);
    setFlag(d.desSizeY, f.sizeY);
    setFlag(d.desSizeRight, f.right);
    setFlag(d.desSizeBottom, f.bottom);
}

void edHandleMove(int handle, QPoint global) {
    (void)handle;
    DesignerForm& d = edDesignerForm();
    Control* c = resized();
    const int16_t kind = DesState.SelKind;
    const int i = DesState.SelCtlIndex;
    // Both stay null for other kinds. A combo's cover and its list control are separate from each
    // other and have to follow the same width.
    PicBox* cover = kind == kElCombo ? d.ComboPic.find(i) : nullptr;
    ComboBox* combo = kind == kElCombo ? d.SomeCombo.find(i) : nullptr;
    if (c && d.desSizeX) {
        // Positive when the pointer went left: pressed at 500 and now at 480 gives 20 pixels, in
        // twips. The right edge therefore subtracts it and the left edge adds it.
        const int32_t dist = (d.desPressScreenX - global.x()) * TwipsPerPixel;
        if (d.desSizeRight) {
            int32_t w = d.desPressW - dist;
            edSnapX(w);
            // A width at or under the minimum is not applied, so the control keeps its last one.
            // The cover and combo then copy the control's actual width, not w.
            if (w > kMinSize) c->SetWidth(w);
            if (cover) cover->SetWidth(c->Width());
            if (combo) combo->SetWidth(c->Width());
        } else {
            int32_t w = d.desPressW + dist;
            if (w < kMinSize) w = kMinSize;
            if (kind == kElCombo && w < kMinComboWidth) w = kMinComboWidth;
            edSnapX(w);
            // The right edge stays where it was at the press: left 1000, width 600 and dist 200
            // give a width of 800 and a left of 800, so the edge remains at 1600 before the left
            // is snapped.
            int32_t l = (d.desPressX + d.desPressW) - w;
            edSnapX(l);
            c->Move(l, c->Top(), w, c->Height());
            if (cover) cover->Move(l, c->Top(), w, c->Height());
            // The combo keeps its own height; only its place and width follow.
            if (combo) combo->Move(l, c->Top(), w, combo->Height());
        }
        redrawResized(d, kind, i);
        edPlaceHandles();
        // One pixel wide lines over the full canvas height, at the control's left and right edges
        // as they are after the resize.
        d.VLinePic[0].Move(c->Left(), 0, TwipsPerPixel, d.MainPic.Height());
        d.VLinePic[1].Move(c->Left() + c->Width(), 0, TwipsPerPixel, d.MainPic.Height());
    }
    if (c && d.desSizeY) {
        // A combo keeps its height, and this move ends here.
        if (kind == kElCombo) return;
        const int32_t dist = (d.desPressScreenY - global.y()) * TwipsPerPixel;
        if (d.desSizeBottom) {
            int32_t h = d.desPressH - dist;
            edSnapY(h);
            if (h > kMinSize) c->SetHeight(h);
        } else {
            int32_t h = d.desPressH + dist;
            if (h < kMinSize) h = kMinSize;
            edSnapY(h);
            int32_t t = 0;
            // The height is set first and read back, so the top is derived from what the control
            // really took. With top 1000 and height 500 at the press, asking for 700 and getting
            // 640 puts the top at 860, not 800, and the bottom stays at 1500.
            if (reportsItsHeight(kind)) {
                c->SetHeight(h);
                t = (d.desPressY + d.desPressH) - c->Height();
            } else {
                t = (d.desPressY + d.desPressH) - h;
            }
            edSnapY(t);
            c->Move(c->Left(), t, c->Width(), h);
        }
        redrawResized(d, kind, i);
        edPlaceHandles();
        d.HLinePic[0].Move(0, c->Top(), d.MainPic.Width(), TwipsPerPixel);
        d.HLinePic[1].Move(0, c->Top() + c->Height(), d.MainPic.Width(), TwipsPerPixel);
    }
    // 3. A move over a handle with none pressed hides every line.
    edShowGuideLines(d.desSizeY, d.desSizeX, false);
    for (int l = 0; l < 2; ++l) {
        d.HLinePic[l].raise();
        d.VLinePic[l].raise();
    }
    // 4.
    if (kind == -1 && (d.desSizeX || d.desSizeY)) d.MakeNoElPrepared();
}

void edHandleRelease(int handle) {
    (void)handle;
    DesignerForm& d = edDesignerForm();
    // Cleared first, so that later moves over a handle without a press resize nothing.
    d.desSizeX = false;
    d.desSizeY = false;
    edStoreLayout();
    const int16_t kind = DesState.SelKind;
    const int i = DesState.SelCtlIndex;
    if (kind == -1) {
        // The canvas size has changed: lay out, then paint the background, and draw the grid last
        // so that the background does not cover it.
        frLayoutArea(d, -1);
        frPaintBack(d.MainPic);
        edDrawGrid(d);
    } else {
        redrawResized(d, kind, i);
    }
    edShowGuideLines(false, false, false);
}
