// Pressing and dragging element controls on the designer's canvas
// (eldrag.h).
#include "designer/eldrag.h"

#include <QListWidget>

#include <cmath>

#include "core/vbnum.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/formcmds.h"
#include "designer/multisel.h"
#include "designer/panelpages.h"
#include "designer/placing.h"
#include "designer/selection.h"
#include "designer/snapgrid.h"
#include "dialogs/options.h"
#include "forms/elsetup.h"
#include "persist/model.h"
#include "ui/geometry.h"
#include "ui/modal.h"

namespace {

// How far the pointer may go from the press before a drag starts (twips).
constexpr double kDragSlack = 10;

int32_t whole(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Gives nullptr for a null widget and for one that is not a Control, so callers test the result
// instead of the type.
Control* asControl(QWidget* w) { return dynamic_cast<Control*>(w); }

// The control array a control belongs to, by name (the designer's filter
// marks every control of the canvas with it).
QString arrayOf(const QWidget& w) { return w.property(kDesArrayProperty).toString(); }

bool isImageKind(int16_t kind) { return kind == kElImage; }

// The border value of the selected element (image elements drop shifted
// by it).
int32_t selectedBorder(DesignerForm& d) {
    const FormRec* form = frHostForm(d);
    // Without a form, or with an index outside its elements, the border reads 0 and the drop is
    // not shifted.
    if (!form || DesState.SelElIndex < 0 || static_cast<size_t>(DesState.SelElIndex) >= form->elements.size())
        return 0;
    return form->elements[static_cast<size_t>(DesState.SelElIndex)].borderStyle;
}

bool isHandle(DesignerForm& d, const QWidget* w) {
    for (int h = 0; h < kHandles; ++h)
        if (w == &d.designer->SelPic[h]) return true;
    return false;
}

bool isGuideLine(DesignerForm& d, const QWidget* w) {
    for (int i = 0; i < kGuideLines; ++i)
        if (w == &d.HLinePic[i] || w == &d.VLinePic[i]) return true;
    return false;
}

bool insideCanvas(DesignerForm& d, const QWidget* w) {
    // The walk starts at w itself, so MainPic counts as inside its own canvas; a null widget gives
    // false.
    for (; w; w = w->parentWidget())
        if (w == &d.MainPic) return true;
    return false;
}

// Ends the press but leaves its point, size and mode as they were. They keep their old values
// until the next ElMouseDown, so code running between presses must not rely on desPressMode.
void clearPress(DesignerForm& d) {
    d.desPressed = false;
    d.desSizeX = false;
    d.desSizeY = false;
    d.desObjInDrag = nullptr;
}

}  // namespace

Control* edDraggedControl() {
    if (!edDesignerFormLoaded()) return nullptr;
    return asControl(edDesignerForm().desObjInDrag);
}

void SetCanvasFocused() { edDesignerForm().desCanvasFocused = true; }

void ClearCanvasFocused() { edDesignerForm().desCanvasFocused = false; }

void edElementPress(int16_t kind, int16_t controlIndex, Control& control, int button, double x, double y) {
    DesignerForm& d = edDesignerForm();
    // 1. Labels, shapes and static images give way to an armed tool.
    if (kind == kElLabel || kind == kElShape || kind == kElStaticImage) {
        // The press is in the control's own coordinates; adding Left and Top turns it into a
        // canvas point. When an element was created there, the press is used up and nothing gets
        // selected.
        if (d.TryCreateEl(control.Left() + x, control.Top() + y)) return;
    }
    // 2., 3.
    edSelectElement(kind, controlIndex);
    // The empty mode replaces an "ms" left by an earlier press on the frame; otherwise MoveElTo
    // would move the multi-selection along with this element.
    ElMouseDown(control, x, y, button, "");
    // 4.
    if (kind == kElList) {
        if (auto* list = qobject_cast<QListWidget*>(&control.widget()))
            for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(false);
    }
    if (kind == kElLabel || kind == kElShape) SetCanvasFocused();
}

void ElMouseDown(Control& control, double x, double y, int button, const std::string& mode) {
    (void)button;
    DesignerForm& d = edDesignerForm();
    d.desPressX = whole(x);
    d.desPressY = whole(y);
    d.desPressed = true;
    d.MakeNoElPrepared();
    // ShowDragOutline gets no control, so it draws with the size noted here.
    d.desPressW = control.Width();
    d.desPressH = control.Height();
    d.desPressMode = mode;
}

void ElMouseMove(Control& control, int button, int shift, double x, double y) {
    (void)shift;
    DesignerForm& d = edDesignerForm();
    // 1. The pointer in the dragged control's coordinates (the move that
    // starts a drag records nothing yet).
    if (Control* dragged = edDraggedControl()) {
        if (arrayOf(control.widget()) == arrayOf(dragged->widget())) {
            d.desDragX = whole(x);
            d.desDragY = whole(y);
        } else {
            // Different arrays: the pointer goes through canvas coordinates into those of the
            // dragged control. With control at Left 1000, x 50 and the dragged control at Left
            // 800, desDragX becomes 250.
            d.desDragX = whole(control.Left() + x - dragged->Left());
            d.desDragY = whole(control.Top() + y - dragged->Top());
        }
    }
    // 2., 3. Near the press on both axes: no drag.
    const bool nearX = std::fabs(d.desPressX - x) <= kDragSlack;
    const bool nearY = std::fabs(d.desPressY - y) <= kDragSlack;
    // One axis beyond the slack is enough: pressed at 100, a pointer at 110 is still near and 111
    // starts the drag. The mask must be exactly 1, so left and right held together (3) start none.
    if (button == 1 && (!nearX || !nearY) && !d.desObjInDrag) {
        d.desObjInDrag = &control.widget();
        d.desPressed = true;
    }
    // 4. No button held: the drag is over.
    if (button == 0) d.desObjInDrag = nullptr;
    // 5.
    if (d.desObjInDrag) ShowDragOutline(control.Left() + x, control.Top() + y);
}

void ElMouseUp(int button) {
    DesignerForm& d = edDesignerForm();
    // The drop comes first because ElDropDragged needs desPressed and desObjInDrag, which
    // clearPress resets. The menu opens last, when no press is pending any more.
    if (d.desObjInDrag) ElDropDragged();
    clearPress(d);
    if (button == 2) uiPopupMenuAt(*d.mnuFrEdit, QCursor::pos());
}

void ElDropDragged() {
    DesignerForm& d = edDesignerForm();
    Control* dragged = edDraggedControl();
    if (!d.desPressed || !dragged) return;
    // The shift belongs to a single image element. The frame is excluded, since SelKind may still
    // say image while the multi-selection is dragged.
    const bool image = isImageKind(DesState.SelKind) && &dragged->widget() != &d.msSelPic;
    const int32_t border = image ? selectedBorder(d) : 0;
    // 1., 2.
    int32_t left = dragged->Left() + (d.desDragX - d.desPressX) + border * TwipsPerPixel;
    // Snapping changes left in place. The control itself stays put during a drag, so the pointer's
    // travel in its coordinates is the distance to move: Left 1000, pressed at 100, tracked at 340
    // gives 1240 before the snap.
    edSnapX(left);
    int32_t top = dragged->Top() + (d.desDragY - d.desPressY) + border * TwipsPerPixel;
    edSnapY(top);
    // 3., 4.
    MoveElTo(*dragged, left, top);
    edShowGuideLines(false, false, false);
    // Blocks a second drop: edControlReleased can call this and then ElMouseUp, which calls it
    // again while desObjInDrag is still set. Without the reset the same travel would be added
    // twice.
    d.desPressed = false;
}

void MoveElTo(Control& control, int32_t& left, int32_t& top) {
    DesignerForm& d = edDesignerForm();
    const bool frame = &control.widget() == &d.msSelPic;
    // 1. The canvas keeps at least a corner of the element.
    if (DesState.SelKind != -1) {
        // The limits are inclusive, and the clamped values go back to the caller through the
        // references. A control 600 wide on a canvas 9000 wide may have any left from -600 to
        // 9000.
        if (left < -control.Width()) left = -control.Width();
        if (top < -control.Height()) top = -control.Height();
        if (left > d.MainPic.Width()) left = d.MainPic.Width();
        if (top > d.MainPic.Height()) top = d.MainPic.Height();
    }
    // 2. The combo's cover and the combo, the shape's figure.
    if (!frame) {
        // Cover and combo, or shape and figure, share one control index, so both parts get the
        // same target and stay on top of each other whichever of them was passed as control.
        const int i = DesState.SelCtlIndex;
        if (DesState.SelKind == kElCombo) {
            if (auto* cover = d.ComboPic.find(i)) cover->Move(left, top);
            if (auto* combo = d.SomeCombo.find(i)) combo->Move(left, top);
        } else if (DesState.SelKind == kElShape && d.SomeGrR()) {
            if (auto* figure = d.SomeGrR()->find(i)) figure->Move(left, top);
        }
    }
    // 3., 4.
    const int32_t dx = left - control.Left();
    // Both distances are taken after clamping and before control.Move: the members then travel as
    // far as the frame really does, and not by zero.
    const int32_t dy = top - control.Top();
    control.Move(left, top);
    // 5.
    edPlaceHandles();
    edStoreLayout();
    // 6.
    if (d.desPressMode == "ms") {
        int32_t mx = dx, my = dy;
        edMoveSelection(mx, my);
    }
}

void edNudgeSelection(int stepsX, int stepsY) {
    DesignerForm& d = edDesignerForm();
    // A visible frame takes precedence over the single selected element.
    const bool multi = d.msSelPic.Visible();
    Control* control = multi ? asControl(&d.msSelPic)
                       : DesState.SelKind != -1 ? asControl(DesState.SelControl.data())
                                                : nullptr;
    if (!control) return;
    // The multi-selection's members follow its frame as after a drag.
    const std::string mode = d.desPressMode;
    // MoveElTo reads the mode to decide whether the members follow, but no press set it here. It
    // is set for this one move and restored below.
    d.desPressMode = multi ? "ms" : "";
    // The step is added without snapping, so an element off the grid keeps its offset: left 1000
    // with one step of 120 to the left becomes 880.
    int32_t left = control->Left() + stepsX * edGridStep(ProgramOptions.gridx);
    int32_t top = control->Top() + stepsY * edGridStep(ProgramOptions.gridy);
    MoveElTo(*control, left, top);
    d.desPressMode = mode;
}

void edCanvasDrop(Control& source, double x, double y) {
    DesignerForm& d = edDesignerForm();
    // The pointer is in canvas twips and the press point in the control's, so their difference is
    // the new corner: pointer 1500, pressed at 100, gives 1400.
    int32_t left = whole(x - d.desPressX);
    edSnapX(left);
    int32_t top = whole(y - d.desPressY);
    edSnapY(top);
    MoveElTo(source, left, top);
    edShowGuideLines(false, false, false);
}

void ShowDragOutline(double x, double y) {
    DesignerForm& d = edDesignerForm();
    // Same sum and same snap as in edCanvasDrop, so the outline shows where a drop on the bare
    // canvas will land.
    int32_t top = whole(y - d.desPressY);
    edSnapY(top);
    int32_t left = whole(x - d.desPressX);
    edSnapX(left);
    const int w = d.desPressW, h = d.desPressH;
    const int cw = d.MainPic.Width(), ch = d.MainPic.Height();
    // The lines are one pixel thick (a twip would not show).
    const int line = TwipsPerPixel, px = TwipsPerPixel;
    d.HLinePic[0].Move(0, top, cw, line);
    d.HLinePic[1].Move(0, top + h, cw, line);
    d.VLinePic[0].Move(left, 0, line, ch);
    d.VLinePic[1].Move(left + w, 0, line, ch);
    d.VLinePic[2].Move(left + px, top, line, h);
    d.VLinePic[3].Move(left + w - px, top, line, h);
    d.HLinePic[2].Move(left, top + px, w, line);
    d.HLinePic[3].Move(left, top + h - px, w, line);
    for (int i = 0; i < kGuideLines; ++i) {
        // Raised on each call, since element controls that are siblings higher in the stacking
        // would otherwise hide the lines.
        d.HLinePic[i].raise();
        d.VLinePic[i].raise();
    }
    edShowGuideLines(true, true, true);
}

void edControlReleased(Control& control, int button, QPoint global) {
    DesignerForm& d = edDesignerForm();
    Control* dragged = edDraggedControl();
    // No drag ran, so this was a plain click. The frame has its own release routine, which takes
    // the point in the frame's coordinates.
    if (!dragged) {
        if (&control.widget() == &d.msSelPic) {
            const QPoint at = d.msSelPic.mapFromGlobal(global);
            edFrameReleased(button, uiPxToTwips(at.x()), uiPxToTwips(at.y()));
        } else {
            ElMouseUp(button);
        }
        return;
    }
    // The drop: the widget under the pointer decides.
    QWidget* under = d.BackPic.childAt(d.BackPic.mapFromGlobal(global));
    const bool frameDragged = &dragged->widget() == &d.msSelPic;
    if (under == &d.MainPic) {
        const QPoint at = d.MainPic.mapFromGlobal(global);
        edCanvasDrop(*dragged, uiPxToTwips(at.x()), uiPxToTwips(at.y()));
        // Cleared so that ElMouseUp below does not drop the control a second time.
        d.desObjInDrag = nullptr;
    } else if (under == &d.msSelPic && frameDragged) {
        const QPoint at = d.msSelPic.mapFromGlobal(global);
        // The drag is ended before the frame's routine runs, and the return skips the shared
        // ending below.
        d.desObjInDrag = nullptr;
        edFrameReleased(button, uiPxToTwips(at.x()), uiPxToTwips(at.y()));
        return;
    } else if (under && (insideCanvas(d, under) || isHandle(d, under) || isGuideLine(d, under))) {
        // desObjInDrag stays set here; ElMouseUp finds it again, but the drop has already reset
        // desPressed.
        ElDropDragged();
    } else {
        // Outside the canvas nothing takes the drop: the element stays.
        d.desObjInDrag = nullptr;
        edShowGuideLines(false, false, false);
    }
    if (&control.widget() == &d.msSelPic) {
        // The frame does not go through ElMouseUp, so the press is cleared here, and the menus are
        // brought up to date before the Edit menu opens.
        clearPress(d);
        if (button == 2) {
            edUpdateContextMenus();
            uiPopupMenuAt(*d.mnuFrEdit, QCursor::pos());
        }
        return;
    }
    ElMouseUp(button);
}
