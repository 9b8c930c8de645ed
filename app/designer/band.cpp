// The rubber band on the designer's canvas (band.h).
#include "designer/band.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "designer/designerform.h"
#include "designer/eldrag.h"
#include "forms/elsetup.h"
#include "designer/selection.h"
#include "persist/model.h"
#include "ui/geometry.h"
#include "ui/modal.h"

namespace {

// The band shows only beyond this many pixels from its start.
constexpr double kBandSlackPx = 3;

int32_t whole(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The id of the sheet the designer shows (0 without sheets).
int32_t shownSheet(const DesignerForm& d, const FormRec& form) {
    const int16_t part = d.FormFormPart;
    if (form.sheetCount < 1 || part < 0 || static_cast<size_t>(part) >= form.sheets.size()) return 0;
    return form.sheets[static_cast<size_t>(part)].id;
}

}  // namespace

std::vector<ElementRec> edBandElements(const FormRec& form, int32_t sheetId, int32_t left, int32_t top,
                                       int32_t width, int32_t height) {
    std::vector<ElementRec> out;
    const size_t n = std::min(form.elements.size(), static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)));
    for (size_t i = 0; i < n; ++i) {
        const ElementRec& e = form.elements[i];
        if (e.sheetId != 0 && e.sheetId != sheetId) continue;
        const bool apart = left > e.left + e.width || e.left > left + width || top > e.top + e.height ||
                           e.top > top + height;
        if (!apart) out.push_back(e);
    }
    return out;
}

void edCanvasMove(int button, double x, double y) {
    DesignerForm& d = edDesignerForm();
    // 1. An element drag shows where the element lands.
    if (Control* dragged = edDraggedControl()) {
        d.desDragX = whole(x - dragged->Left());
        d.desDragY = whole(y - dragged->Top());
        ShowDragOutline(x, y);
    }
    // 2.
    if (button == 1 && d.BandStartX != -1) {
        const double dist = std::hypot(x - d.BandStartX, y - d.BandStartY);
        if (dist > kBandSlackPx * TwipsPerPixel) {
            if (!d.msPic.Visible()) d.msPic.Move(whole(x), whole(y));
            d.msPic.SetVisible(true);
            d.msPic.raise();
        }
    }
    // 3. No button: no gesture.
    if (button == 0) {
        d.msPic.Move(whole(x), whole(y), 1, 1);
        d.BandStartX = -1;
        d.BandStartY = -1;
    }
    // 4. The band between its start and the pointer, either way round.
    if (d.msPic.Visible() && button == 1) {
        d.BandEndX = whole(x);
        d.BandEndY = whole(y);
        d.msPic.Move(std::min(d.BandStartX, d.BandEndX), std::min(d.BandStartY, d.BandEndY),
                     std::abs(d.BandEndX - d.BandStartX), std::abs(d.BandEndY - d.BandStartY));
    }
}

void edCanvasRelease(int button) {
    DesignerForm& d = edDesignerForm();
    // 1. A drag under way ends here.
    if (edDraggedControl()) ElDropDragged();
    d.desPressed = false;
    d.desSizeX = false;
    d.desSizeY = false;
    d.desObjInDrag = nullptr;
    // 2. The elements the band touches (the band's own values: the widget
    // keeps whole pixels).
    if (d.msPic.Visible()) {
        const FormRec* form = frHostForm(d);
        std::vector<ElementRec> touched;
        if (form && d.BandStartX != -1)
            touched = edBandElements(*form, shownSheet(d, *form), std::min(d.BandStartX, d.BandEndX),
                                     std::min(d.BandStartY, d.BandEndY), std::abs(d.BandEndX - d.BandStartX),
                                     std::abs(d.BandEndY - d.BandStartY));
        edSelectElementList(touched);
        d.msPic.SetVisible(false);
    }
    // 3.
    if (button == 2) uiPopupMenuAt(*d.mnuFrEdit, QCursor::pos());
}
