// The tool bars' click dispatch, placing mode and the press on the canvas
// (placing.h).
#include "designer/placing.h"

#include <cmath>

#include "core/textable.h"
#include "core/vbnum.h"
#include "designer/clipboard.h"
#include "designer/create.h"
#include "designer/designerform.h"
#include "designer/edimages.h"
#include "designer/edtoolbars.h"
#include "designer/formcmds.h"
#include "designer/selection.h"
#include "dialogs/launchers.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"

namespace {

// The bars that hold element tools, in the order a press looks at them.
constexpr int kPlacingToolBars[] = {0, 1, 2, 5, 6};
constexpr int kPlacingPx = TwipsPerPixel;

// A start position of 0 makes rfind test the prefix alone: "elm" at the very front counts, while
// "elm" later in the key does not.
bool isElementTool(const std::string& key) { return key.rfind("elm", 0) == 0; }

// The image key of a tool.
std::string toolImageKey(const std::string& key) {
    // The first entry with this key wins. A key that is not in the table gives an empty string,
    // and enterPlacing then draws no icon if the lookup returns a null image.
    for (const EditorButton& b : edToolbarTable())
        if (key == b.key) return b.imageKey;
    return {};
}

// The canvas pointer and that of every loaded label and static image.
void setPlacingPointers(DesignerForm& d, bool cross) {
    auto apply = [cross](QWidget& w) {
        if (cross) w.setCursor(Qt::CrossCursor);
        else w.unsetCursor();
    };
    apply(d.MainPic);
    // The count comes from the form and the control from the loaded set, so find may return null
    // for an index and that one is passed over.
    for (int j = 0; j < frGetObjN(d, kElLabel); ++j)
        if (auto* label = d.SomeLabel.find(j)) apply(label->widget());
    for (int j = 0; j < frGetObjN(d, kElStaticImage); ++j)
        if (auto* image = d.SomeStIm.find(j)) apply(image->widget());
}

// Placing mode with the tool of key: the banner drawn and shown.
void enterPlacing(DesignerForm& d, const std::string& key) {
    PicBox& banner = d.designer->PlaceHerePic;
    banner.SetBackColor(uiRGB(255, 255, 255));
    banner.Cls();
    const double w = banner.ScaleWidth(), h = banner.ScaleHeight();
    // One line per pixel row makes a grey gradient from 255 at the top to 200 at the bottom: with
    // h = 550, row y = 110 gets 255 - 110 * 55 / 550 = 244. The max keeps the divisor from being 0
    // for a banner without height, where the loop still runs once.
    for (double y = 0; y <= h; y += kPlacingPx) {
        const int c = static_cast<int>(vbRound(255 - y * 55 / std::max(1.0, h)));
        banner.Line(0, y, w, y, uiRGB(c, c, c));
    }
    const QImage icon = edEditorImages().Image(toolImageKey(key));
    if (!icon.isNull()) {
        banner.PaintPicture(icon, 5 * kPlacingPx, 5 * kPlacingPx);
        // The right icon mirrors the left one: 5 pixels of margin plus 16 pixels of icon width
        // back from the right edge.
        banner.PaintPicture(icon, w - 5 * kPlacingPx - 16 * kPlacingPx, 5 * kPlacingPx);
    }
    const std::string text = txtGet(178, 1);
    banner.SetCurrentX((w - banner.TextWidth(text)) / 2);
    banner.SetCurrentY(5 * kPlacingPx);
    banner.Print(text);
    banner.SetVisible(true);
    banner.raise();
    setPlacingPointers(d, true);
}

void repaintToolBars(DesignerForm& d) {
    for (int bar = 0; bar < 3; ++bar) d.EditorBar[bar].update();
}

}  // namespace

bool edPlacing() {
    if (!edDesignerFormLoaded()) return false;
    return edDesignerForm().designer->PlaceHerePic.Visible();
}

void edMakeNoElPrepared() {
    // The banner's visibility is the flag of placing mode, so element buttons are released only
    // while it shows.
    if (!edPlacing()) return;
    DesignerForm& d = edDesignerForm();
    for (const EditorButton& b : edToolbarTable())
        if (isElementTool(b.key)) d.EditorBar[b.bar].SetValue(b.key, 0);
    d.designer->PlaceHerePic.SetVisible(false);
    setPlacingPointers(d, false);
}

void edToolbarClick(int bar, const std::string& key) {
    DesignerForm& d = edDesignerForm();
    if (isElementTool(key)) {
        // The value is read after the click has changed the button: 1 means it was just pressed,
        // anything else that it was released.
        if (d.EditorBar[bar].Value(key) == 1) {
            edMakeNoElPrepared();
            // Leaving the previous tool's mode releases the element buttons on every bar, this one
            // included, so the clicked button has to be pressed again afterwards.
            d.EditorBar[bar].SetValue(key, 1);
            enterPlacing(d, key);
        } else {
            edMakeNoElPrepared();
        }
    } else if (key == "cut") {
        edCut();
    } else if (key == "copy") {
        edCopy();
    } else if (key == "paste") {
        edPaste();
    } else if (key == "del") {
        edDelete();
    } else if (key == "fnew") {
        suShowWizard(4, "", "");
    } else if (key == "fclone") {
        edCloneForm();
    } else if (key == "fdel") {
        edDeleteForm();
    } else if (key == "fprop") {
        d.fpropClick();
    } else if (key == "fup") {
        edMoveForm(-1);
    } else if (key == "fdown") {
        edMoveForm(1);
    }
    repaintToolBars(d);
}

bool edTryCreateEl(double x, double y) {
    DesignerForm& d = edDesignerForm();
    std::string armed;
    // The pressed tool must be read before placing mode ends, because edMakeNoElPrepared sets the
    // buttons to 0. Without a break, the last pressed tool found would win.
    for (int bar : kPlacingToolBars)
        for (const EditorButton& b : edToolbarTable())
            if (b.bar == bar && isElementTool(b.key) && d.EditorBar[bar].Value(b.key) == 1) armed = b.key;
    // Placing mode ends in every case.
    edMakeNoElPrepared();
    if (armed.empty()) return false;
    if (const ElementTool* tool = edElementTool(armed))
        edCreateElement(tool->kind, x, y, tool->quiet, tool->subKind);
    return true;
}

void edCanvasPress(int button, double x, double y) {
    DesignerForm& d = edDesignerForm();
    if (d.FormFormI < 1) return;
    // The form is selected first, so a creation that follows starts from the form and not from the
    // element selected before.
    edSelectElement(-1, 0);
    // Only the left button places an element; another button leaves placing mode as it is.
    if (button == 1) edTryCreateEl(x, y);
    d.BandStartX = static_cast<int32_t>(vbRound(x));
    d.BandStartY = static_cast<int32_t>(vbRound(y));
}
