// The multi-selection as one piece (multisel.h).
#include "designer/multisel.h"

#include <QPixmap>

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/formcmds.h"
#include "designer/panelpages.h"
#include "designer/selection.h"
#include "designer/snapgrid.h"
#include "dialogs/fonts.h"
#include "forms/elsetup.h"
#include "persist/model.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/reptext.h"

namespace {

constexpr int32_t kBlue = uiRGB(0, 0, 255);
constexpr int32_t kBlack = uiRGB(0, 0, 0);
constexpr int32_t kWhite = uiRGB(255, 255, 255);
constexpr int32_t kGrey = uiRGB(128, 128, 128);
// The name line's alignment for a button: centred.
constexpr int16_t kCentred = 2;

}  // namespace

// Shifts the on-screen controls of the flagged elements, then the selection's box, by dx and dy.
// Both are references but are only read here, so the caller's values stay as passed. Without a
// host form no control moves, yet the box is still shifted, stored and redrawn.
void edMoveSelection(int32_t& dx, int32_t& dy) {
    DesignerForm& d = edDesignerForm();
    const FormRec* form = frHostForm(d);
    if (form) {
        // The flags run parallel to the form's elements; bounding by both sizes keeps the index
        // valid when the two differ in length.
        for (size_t i = 0; i < DesState.MultiSelFlags.size() && i < form->elements.size(); ++i) {
            if (DesState.MultiSelFlags[i] == 0) continue;
            Control* c = frElObj(d, static_cast<int>(i));
            if (!c) continue;
            c->Move(c->Left() + dx, c->Top() + dy);
            const int16_t kind = form->elements[i].kind;
            // Shapes and combos have a second object, found by the element's index within its kind
            // rather than by its place in the form.
            const int16_t ci = frCtlIndex(d.FormFormI, kind, static_cast<int32_t>(i));
            if (kind == kElShape && d.SomeGrR()) {
                if (auto* figure = d.SomeGrR()->find(ci)) figure->Move(figure->Left() + dx, figure->Top() + dy);
            } else if (kind == kElCombo) {
                // The cover is the control here; the combo under it follows.
                if (auto* combo = d.SomeCombo.find(ci)) combo->Move(c->Left(), c->Top());
            }
        }
    }
    // Opposite edges shift by the same amount, so the box keeps its size.
    auto& box = DesState.MultiSelBox;
    box.left += dx;
    box.right += dx;
    box.top += dy;
    box.bottom += dy;
    // The layout is stored before the redraw because edDrawSelectionFrame takes positions from the
    // element records, while the loop above moved only controls.
    edStoreLayout();
    edDrawSelectionFrame();
}

// Paints a picture of the selection into the frame: the canvas beneath, then the flagged elements
// in form order, so later ones cover earlier ones. Record positions become frame positions by
// subtracting the frame's corner: an element at left 1500 in a frame at 1200 is drawn at 300.
void edDrawSelectionFrame() {
    DesignerForm& d = edDesignerForm();
    PicBox& frame = d.msSelPic;
    const int px = TwipsPerPixel, py = TwipsPerPixel;
    const int L = frame.Left(), T = frame.Top(), W = frame.Width(), H = frame.Height();
    // 1., 2. The canvas pixels under the frame (the frame itself hidden
    // while they are taken).
    frame.SetBackColor(d.MainPic.BackColor());
    frame.Cls();
    // Remembered so that a frame that was already hidden stays hidden after the grab.
    const bool shown = frame.isVisible();
    frame.hide();
    const QPixmap under = d.MainPic.grab(QRect(uiTwipsToPx(L), uiTwipsToPx(T), uiTwipsToPx(W), uiTwipsToPx(H)));
    if (shown) frame.show();
    frame.PaintPicture(under.toImage(), 0, 0, W, H);
    // 3. Each member from its record.
    const FormRec* form = frHostForm(d);
    if (form) {
        for (size_t i = 0; i < DesState.MultiSelFlags.size() && i < form->elements.size(); ++i) {
            if (DesState.MultiSelFlags[i] == 0) continue;
            const ElementRec& e = form->elements[i];
            const double x1 = e.left - L, y1 = e.top - T;
            const double x2 = e.left + e.width - L, y2 = e.top + e.height - T;
            // Shapes and transparent labels get no fill, so the canvas picture shows through them.
            if (e.kind != kElShape && !(e.kind == kElLabel && e.transparent != 0))
                frame.Line(x1, y1, x2, y2, e.backColour, PicBox::LineKind::FilledBox);
            // An element without a border still gets a blue outline, which keeps its extent
            // visible.
            if (e.borderStyle <= 0) {
                frame.Line(x1, y1, x2, y2, kBlue, PicBox::LineKind::Box);
            } else {
                frame.Line(x1, y1, x2, y2, kBlack, PicBox::LineKind::Box);
                if (e.borderStyle == 2) {
                    frame.Line(x1 + px, y1 + py, x2 - px, y2 - py, kWhite, PicBox::LineKind::Box);
                    // Drawn after the white inner box, so grey replaces its top and left sides and
                    // white remains at the right and bottom.
                    frame.Line(x1 + px, y1 + py, x2 - px, y1 + py, kGrey);
                    frame.Line(x1 + px, y1 + py, x1 + px, y2 - py, kGrey);
                }
            }
            // A button's name is centred; its stored alignment stays as it
            // is (it aligns the caption on the canvas and in the form).
            int16_t alignment = e.alignment;
            if (e.kind == kElButton) {
                // Covers the outline chosen from the border style above; a button looks the same
                // whatever its border.
                frame.Line(x1, y1, x2, y2, kBlack, PicBox::LineKind::Box);
                frame.Line(x1 + px, y1 + py, x2 - px, y2 - py, kGrey, PicBox::LineKind::Box);
                alignment = kCentred;
            }
            frame.SetFont(e.font);
            frame.SetForeColor(e.foreColour);
            repDrawTextLine(frame, e.name, alignment, x1 + px, y1 + py, e.width, false, false);
        }
    }
    // 4. The frame's own outline.
    frame.Line(0, 0, W - px, H - py, kBlue, PicBox::LineKind::Box);
    frame.update();
}

// Ends a press on the selection frame: button 2 opens the edit menu without moving anything,
// button 1 drops the frame, and any other button just clears the drag state.
void edFrameReleased(int button, double x, double y) {
    DesignerForm& d = edDesignerForm();
    PicBox& frame = d.msSelPic;
    if (button == 2) {
        // Cleared here as well because this branch returns before the common reset at the end.
        d.desPressed = false;
        d.desObjInDrag = nullptr;
        edUpdateContextMenus();
        uiPopupMenuAt(*d.mnuFrEdit, QCursor::pos());
        return;
    }
    if (button == 1) {
        // The frame goes onto the grid; the members move by the snapped
        // displacement, so they keep their places to each other.
        const double left = edSnappedX(frame.Left() + x - d.desPressX);
        const double top = edSnappedY(frame.Top() + y - d.desPressY);
        // The frame must be in its new place before edMoveSelection, whose redraw grabs the canvas
        // beneath it and offsets the members by its corner.
        frame.Move(static_cast<int>(left), static_cast<int>(top));
        if (d.desPressMode == "ms") {
            auto dx = static_cast<int32_t>(edSnappedX(x - d.desPressX));
            auto dy = static_cast<int32_t>(edSnappedY(y - d.desPressY));
            edMoveSelection(dx, dy);
        }
        edShowGuideLines(false, false, false);
    }
    d.desPressed = false;
    d.desObjInDrag = nullptr;
}

void edMsListClick() {
    // Selection changes made while the panel is loading must not overwrite the flags.
    if (DesState.PanelLoading != 0) return;
    DesignerForm& d = edDesignerForm();
    for (int i = 0; i < d.msList.ListCount(); ++i) {
        // Each list row carries its element's index as item data; rows pointing outside the flags
        // are skipped.
        const int index = d.msList.ItemData(i);
        if (index < 0 || static_cast<size_t>(index) >= DesState.MultiSelFlags.size()) continue;
        const QListWidgetItem* item = d.msList.item(i);
        // Selected is stored as -1, but the loops over the flags test only for non-zero. Elements
        // without a row keep their flag.
        DesState.MultiSelFlags[static_cast<size_t>(index)] = item && item->isSelected() ? -1 : 0;
    }
    edDrawSelectionFrame();
}
