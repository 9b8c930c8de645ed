// Panels, strips and drop buttons.
#include "ui/panels.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "core/colours.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "ui/imagelist.h"
#include "ui/winservices.h"

// Draws strips and button faces into picture boxes and shares panel colours through this string.
// glFramePanel and glThemePanel colour a box and store the result by way of recordPanel;
// glSetCaption later reads it back through uiPanelColourOf, so a panel has to be coloured before
// the captions of its children are set. The strip painters size the box where needed, clear it,
// sample its top-left pixel and shade their lines from that sample.
std::string PanelColours;

namespace {

// Each pair is a distance in pixels from the far edge and a colour shift: in a side bar 100 pixels
// wide, {5, 10} paints column 95 and {1, -10} the last column, 99.
constexpr int kShades[5][2] = {{5, 10}, {4, 20}, {3, -40}, {2, -20}, {1, -10}};

QSize screenPixels() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

// Reads the colour back from the box, so it must run after SetBackColor.
void recordPanel(const PicBox& box) {
    ParSet(PanelColours, uiPanelKey(&box), vbCStr(static_cast<int64_t>(box.BackColor())));
}

}  // namespace

std::string uiPanelKey(const QWidget* widget) {
    return "pic" + std::to_string(uiHwnd(widget));
}

int32_t uiPanelColourOf(const QWidget* widget) {
    if (!widget) return -1;
    QWidget* parent = widget->parentWidget();
    if (!parent || parent == widget->window()) return -1;
    double v = ccVal(ParGet(PanelColours, uiPanelKey(parent)));
    // Rejects NaN, zero and negatives, which covers system colours such as 0x8000000F stored as
    // signed text; the upper limit keeps the cast within int32_t.
    if (!(v > 0) || v > 0x7FFFFFFF) return -1;
    return static_cast<int32_t>(v);
}

void glDrawDropButton(PicBox& box, int32_t backColour, bool noArrow) {
    const int px = TwipsPerPixel;
    box.SetAutoRedraw(true);
    box.SetBackColor(backColour);
    box.SetBorderStyle(0);
    box.SetScaleMode(PicBox::Scale::Twips);
    box.Cls();
    double w = box.ScaleWidth(), h = box.ScaleHeight();
    // Box corners are inclusive, hence the one-pixel inset: 20 pixels across, black runs from 0 to
    // 19 and white from 1 to 18.
    box.Line(0, 0, w - px, h - px, uiRGB(0, 0, 0), PicBox::LineKind::Box);
    box.Line(px, px, w - 2 * px, h - 2 * px, uiRGB(255, 255, 255), PicBox::LineKind::Box);
    QPixmap pointer(QCoreApplication::applicationDirPath() + QStringLiteral("/icons/www.ico"));
    box.SetMouseIcon(pointer.isNull() ? QCursor() : QCursor(pointer));
    if (!noArrow) {
        if (const ImageList* images = uiMenuImages())
            images->Draw(box, "down", w - 14 * px, h / 2 - 2 * px, true);
    }
}

void glPaintSideBar(PicBox& box) {
    box.SetAutoRedraw(true);
    box.SetHeight(uiPxToTwips(screenPixels().height()));
    box.Cls();
    // Sampled after Cls and before the first line, so it is the back colour or the picture's
    // corner, not an earlier shade.
    int32_t base = box.Point(0, 0);
    double w = box.ScaleWidth(), h = box.ScaleHeight();
    double px = box.ScaleMode() == PicBox::Scale::Twips ? TwipsPerPixel : 1;
    for (const auto& [k, d] : kShades)
        box.Line(w - k * px, 0, w - k * px, h, glColorShift(base, d));
}

void glPaintTopBar(PicBox& box) {
    box.SetAutoRedraw(true);
    box.SetWidth(uiPxToTwips(screenPixels().width()));
    box.Cls();
    int32_t base = box.Point(0, 0);
    double w = box.ScaleWidth(), h = box.ScaleHeight();
    double px = box.ScaleMode() == PicBox::Scale::Twips ? TwipsPerPixel : 1;
    for (const auto& [k, d] : kShades)
        box.Line(0, h - k * px, w, h - k * px, glColorShift(base, d));
}

void glPaintBarH(PicBox& box) {
    box.SetAutoRedraw(true);
    box.Cls();
    const int32_t base = box.Point(0, 0);
    const double w = box.ScaleWidth(), h = box.ScaleHeight();
    const double px = box.ScaleMode() == PicBox::Scale::Twips ? TwipsPerPixel : 1;
    int row = 0;
    // Rows alternate from the top: shifts -20, -40, -20 and so on.
    for (double y = 0; y < h; y += px, ++row) box.Line(0, y, w, y, glColorShift(base, row % 2 == 0 ? -20 : -40));
}

void glFramePanel(PicBox& box, const Control& frame) {
    box.SetBorderStyle(0);
    box.SetBackColor(sysThemeBackColor());
    // A frame 3000 by 2000 gives a panel 2910 by 1605; a frame lower than 395 gives height 0.
    box.Move(frame.Left() + 30, frame.Top() + 330, frame.Width() - 90,
             std::max(0, frame.Height() - 395));
    recordPanel(box);
}

void glThemePanel(PicBox& box) {
    box.SetBackColor(sysThemeBackColor());
    recordPanel(box);
}

void glSetCaption(QWidget* control, std::string_view text) {
    if (!control) return;
    if (auto* l = dynamic_cast<Label*>(control))
        l->SetCaption(text);
    else if (auto* c = dynamic_cast<CheckBox*>(control))
        c->SetCaption(text);
    else if (auto* b = dynamic_cast<CommandButton*>(control))
        b->SetCaption(text);
    else if (auto* f = dynamic_cast<Frame*>(control))
        f->SetCaption(text);
    else
        return;  // no caption: the routine ends quietly
    int32_t colour = uiPanelColourOf(control);
    if (colour > 0)
        if (auto* ctl = dynamic_cast<Control*>(control)) ctl->SetBackColor(colour);
}
