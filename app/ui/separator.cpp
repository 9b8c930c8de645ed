// Titled separators and group frames.
#include "ui/separator.h"

#include <cmath>
#include <string>

#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "ui/imagelist.h"
#include "ui/panels.h"
#include "ui/uitext.h"

void SetSeparator(PicBox& box, std::string_view caption, bool noLine, bool noIcon, bool framed,
                  std::string_view iconKey, int32_t captionColour) {
    const double px = TwipsPerPixel;
    box.SetAutoRedraw(true);
    int32_t panel = uiPanelColourOf(&box);
    // Only a positive colour is taken over. System colours have the high bit set and are negative
    // as int32_t, so they leave the box as it is, as does 0.
    if (panel > 0) {
        box.SetBackColor(panel);
        ParSet(PanelColours, uiPanelKey(&box), vbCStr(static_cast<int64_t>(panel)));
    }
    box.SetBorderStyle(0);
    box.SetScaleMode(PicBox::Scale::Twips);
    box.Cls();
    box.SetTabStop(false);
    // The caption is drawn; assistive tools read it from the box's name.
    box.setAccessibleName(uiToWidget(caption));

    double x = 0;
    if (framed) x += 5 * px;
    if (!noIcon) {
        const ImageList* images = uiMenuImages();
        // Index 0 means the key is not in the list. The box has been cleared by now, so it stays
        // empty after the report.
        if (!images || images->IndexOf(iconKey) == 0) {
            suReportFault("SetSeparator", "no menu image \"" + std::string(iconKey) + "\" to draw");
            return;
        }
        images->Draw(box, iconKey, x + px, px, true);
        // Room for the icon: framed, with an 18-pixel icon, the caption starts at 5 + 18 = 23
        // pixels.
        x += (iconKey == "arsel" ? 14 : 18) * px;
    }
    double y, start;
    if (!caption.empty()) {
        // The line runs at half the caption's height and starts 4 pixels after its end.
        y = std::floor(box.TextHeight(caption) / 2);
        start = x + box.TextWidth(caption) + 4 * px;
    } else {
        y = 5 * px;
        start = x;
    }
    double y2 = y + px;
    double w = box.ScaleWidth(), h = box.ScaleHeight();
    if (!noLine) {
        // A shadow line with a highlight line one pixel below it looks etched.
        box.Line(start, y, w - px, y, kEtchShadow);
        box.Line(start, y2, w - px, y2, kEtchHighlight);
    }
    if (framed) {
        // The sides and the bottom are drawn even with noLine. At the top, only a stub up to 6
        // pixels joins the left side to the icon or caption.
        box.Line(2 * px, y, 2 * px, h - 3 * px, kEtchShadow);
        box.Line(3 * px, y, 3 * px, h - 3 * px, kEtchHighlight);
        box.Line(2 * px, y, 6 * px, y, kEtchShadow);
        box.Line(3 * px, y2, 6 * px, y2, kEtchHighlight);
        box.Line(w - px, y, w - px, h - 3 * px, kEtchShadow);
        box.Line(w - 2 * px, y2, w - 2 * px, h - 3 * px, kEtchHighlight);
        box.Line(2 * px, h - 3 * px, w, h - 3 * px, kEtchShadow);
        box.Line(3 * px, h - 4 * px, w - px, h - 4 * px, kEtchHighlight);
    }
    if (!caption.empty()) {
        // The box keeps its fore colour, so the caption's own colour is undone after printing.
        int32_t keep = box.ForeColor();
        if (captionColour != -1) box.SetForeColor(captionColour);
        box.SetCurrentX(x);
        box.SetCurrentY(0);
        box.Print(caption);
        if (captionColour != -1) box.SetForeColor(keep);
    }
}
