// Title strips, corner grooves and pane moves.
#include "views/strips.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

#include "core/codec.h"
#include "core/colours.h"
#include "dialogs/fonts.h"
#include "dialogs/options.h"
#include "persist/dbopen.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"
#include "ui/picbox.h"
#include "ui/reptext.h"
#include "ui/shownlines.h"
#include "ui/uitext.h"

namespace {

// Left edge of the outline for the bars whose left side is not to be seen.
constexpr double kHiddenOutlineLeft = -100;

// The ellipsis in the open database's letters (one byte in every Windows
// code page the program uses, three in UTF-8).
std::string ellipsis() { return codecFromQString(QString(QChar(0x2026))); }

// The first n letters of text (never half of a letter of UTF-8).
std::string firstLetters(const std::string& text, size_t n) { return text.substr(0, codecCharBytes(text, n)); }

// text as it fits into room twips of the box's font: whole when it fits,
// else its longest start that fits followed by an ellipsis, cut between
// letters. A title far longer than any screen is cut before it is measured.
std::string fittedText(PicBox& pic, const std::string& text, double room) {
    const size_t letters = codecCharCount(text);
    const size_t longest = static_cast<size_t>(kUiLongestShownLine);
    std::string shown = letters > longest ? firstLetters(text, longest) + ellipsis() : text;
    int32_t w = 0, h = 0;
    repTextExtent(&pic, shown, w, h);
    if (w <= room) return shown;
    size_t low = 0, high = std::min(letters, longest);
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        repTextExtent(&pic, firstLetters(text, mid) + ellipsis(), w, h);
        if (w <= room) low = mid;
        else high = mid - 1;
    }
    return firstLetters(text, low) + ellipsis();
}

// Draws text left-aligned in the box's fore colour with its vertical middle
// at middle (twips from the top), cut with an ellipsis at the box's right
// edge.
// The title stops before the first control shown on the strip to its right
// (the record bar's state label and arrows).
std::string stripText(PicBox& pic, double x, double middle, const std::string& text) {
    double right = pic.ScaleWidth();
    const double controls = frStripControlsLeft(pic, x);
    if (controls >= 0) right = std::min(right, controls);
    const std::string shown = fittedText(pic, text, right - x - 4.0 * TwipsPerPixelX);
    int32_t w = 0, h = 0;
    repTextExtent(&pic, shown, w, h);
    repDrawText(pic, x, middle - h / 2.0, shown, "", -1, kRepAlignLeft);
    return shown;
}

}  // namespace

double frStripControlsLeft(const PicBox& pic, double x) {
    double left = -1;
    for (const QObject* child : pic.children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (w == nullptr || w->isHidden()) continue;
        const double at = uiPxToTwips(w->x());
        if (at > x && (left < 0 || at < left)) left = at;
    }
    return left;
}

void frPaintStrip(PicBox& pic, int32_t height, int32_t width, int32_t backColour,
                  const std::string& title, const std::string& icon, int16_t xOffset,
                  std::string_view style, int32_t titleColour, int32_t yOffset) {
    pic.SetBackColor(backColour);
    pic.Cls();
    const int32_t shade = glColorShift(backColour, -50);
    const bool bar = style == "recbar" || style == "statusbar";
    pic.Line(bar ? kHiddenOutlineLeft : 0, yOffset, width - TwipsPerPixelX,
             yOffset + height - TwipsPerPixelY, shade, PicBox::LineKind::Box);
    if (icon.size() > 1) {
        if (openHooks().ensureMenuIcon) openHooks().ensureMenuIcon(icon);
        if (ImageList* images = uiMenuImages())
            images->Draw(pic, icon, 6.0 * TwipsPerPixelX + xOffset, 3.0 * TwipsPerPixelY + yOffset, true);
    }
    if (style != "statusbar") suApplyFont(ProgramOptions.font4, pic);
    pic.SetForeColor(shade);
    stripText(pic, 25.0 * TwipsPerPixelX + xOffset, 12.49 * TwipsPerPixelY, title);
    pic.SetForeColor(titleColour == -1 ? glContrastColor(backColour) : titleColour);
    const std::string shown = stripText(pic, 24.0 * TwipsPerPixelX + xOffset, 11.0 * TwipsPerPixelY, title);
    pic.Tag = title;
    // The title as drawn (cut with an ellipsis where it does not fit), for
    // screen readers.
    pic.setAccessibleName(uiToWidget(shown));
}

void frDraw3DBox(PicBox& pic, int32_t baseColour) {
    const int32_t dark = glColorShift(baseColour, -30);
    const int32_t light = glColorShift(baseColour, 30);
    struct GrooveLine {
        int x1, y1, x2, y2;
        bool isDark;
    };
    static constexpr GrooveLine kLines[] = {
        {14, 21, 14, 34, true},
        {15, 21, 15, 34, false},
        {20, 34, 14, 34, true},
        {20, 33, 15, 33, false},
    };
    for (const GrooveLine& l : kLines)
        pic.Line(l.x1 * TwipsPerPixelX, l.y1 * TwipsPerPixelY, l.x2 * TwipsPerPixelX,
                 l.y2 * TwipsPerPixelY, l.isDark ? dark : light);
}

void frMoveToRect(QWidget* control, const PaneRect& rect, bool keepVisibility) {
    if (!control) return;
    control->move(uiTwipsToPx(rect.Left), uiTwipsToPx(rect.Top));
    control->resize(uiTwipsSpanToPx(rect.Left, rect.Width), uiTwipsSpanToPx(rect.Top, rect.Height));
    if (!keepVisibility) control->setVisible(rect.Visible != 0);
}
