// Form-area layout and element placement (see layout.h).
#include "forms/layout.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "core/partext.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/rights.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "ui/drawsurface.h"
#include "ui/geometry.h"
#include "ui/uitext.h"
#include "ui/reptext.h"

namespace {

// Places a form's page surface (MainPic) inside the visible area (BackPic), sizes the scroll bars,
// puts the element controls on the page and paints link-button faces. The arithmetic sits in
// frAreaGeometry and frScaleSpan, which work on plain numbers; frLayoutArea and frPlaceEls read
// the sizes from the controls, pass them in and move the controls by the answers. frLayoutArea
// settles the bars before it calls frPlaceEls, which takes the room of visible bars off the space
// it scales to. Between calls, state lives in widget properties and in GridParkParSS, where a
// parked grid keeps its top.
constexpr int32_t kPx = TwipsPerPixel;
constexpr char kFocusMark[] = "kzm_focus_mark";
// The height (twips) the last placing gave a label, before it grew to its
// caption: a label styled again afterwards grows from there.
constexpr char kPlacedHeight[] = "kzm_placed_height";

int32_t widgetHeight(const QWidget* w) { return w ? uiPxToTwips(w->height()) : 0; }
// isHidden looks at the widget's own flag, while isVisible is also false as long as a parent is
// hidden.
bool shown(const QWidget* w) { return w && !w->isHidden(); }

// The key prefix of a grid in GridParkParSS.
std::string parkKey(HostForm& host, const Control& grid) {
    // Callers append "v" (1 shown, -1 parked) or "t" (the top a parked grid returns to).
    return std::to_string(uiHwnd(&host.hostWindow())) + std::to_string(grid.hWnd());
}

}  // namespace

AreaResult frAreaGeometry(const AreaInput& in) {
    AreaResult r;
    const double w = in.formWidth, h = in.formHeight;
    // The overflow on each axis, with three pixels of margin: a form 6000 wide in an area of 6000
    // gives dx 45 and already needs a bar.
    double dx = w + 3 * kPx - in.areaWidth;
    double dy = h + 3 * kPx + in.bars - in.areaHeight;
    const bool needH = dx > 0, needV = dy > 0;
    if (needH) dy += in.hBarHeight;
    if (needV) dx += in.vBarWidth;
    // A bar takes room from the other axis. With dx -100, dy 200 and a vertical bar 255 wide, dx
    // has become 155, so the horizontal bar is needed too and its height goes into dy. needH and
    // needV keep a bar's size from being added twice.
    if (!needH && dx > 0) dy += in.hBarHeight;
    if (!needV && dy > 0) dx += in.vBarWidth;
    if (!in.design) {
        r.hBar = dx > 0;
        r.vBar = dy > 0;
        if (r.hBar) r.hMax = vbCLng(1 + dx / kScrollStep);
        if (r.vBar) r.vMax = vbCLng(1 + dy / kScrollStep);
        double left = in.areaWidth / 2.0 - w / 2 - 30;
        if (left < 150) left = 150;
        if (in.positionMode != 1) left = 0;
        double top = in.areaHeight / 2.0 - h / 2 + in.bars / 2.0 - 2 * kPx;
        if (top < 150) top = in.bars + 150;
        if (in.positionMode != 1) top = in.bars;
        // A showing bar overrules the centring above, so these two lines must come last: at value
        // 3 the left edge is -450.
        if (r.hBar) left = -static_cast<double>(kScrollStep) * in.hValue;
        if (r.vBar) top = in.bars - static_cast<double>(kScrollStep) * in.vValue + 15;
        r.left = vbCLng(left);
        r.top = vbCLng(top);
        return r;
    }
    r.hBar = r.vBar = true;
    // The scroll range covers 1.2 times the design size: height 10000 in an area of 6000 gives
    // 6000 / 150 = 40, plus 2 is 42. A form that fits still gets 2.
    r.vMax = static_cast<int32_t>(std::floor(std::max(0.0, (1.2 * h - in.areaHeight) / kScrollStep))) + 2;
    r.hMax = static_cast<int32_t>(std::floor(std::max(0.0, (1.2 * w - in.areaWidth) / kScrollStep))) + 2;
    r.left = kScrollStep - kScrollStep * in.hValue;
    r.top = kScrollStep - kScrollStep * in.vValue + in.tabsHeight;
    return r;
}

// Numbers for the cases below: scale 1.5, position 1000, size 2000, design extent 10000 and
// available 15000, so extra is 5000. Rounding waits until the end.
Span frScaleSpan(int16_t mode, double scale, int32_t position, int32_t size, int32_t available,
                 int32_t designExtent) {
    const double p = position, s = size, extra = static_cast<double>(available) - designExtent;
    double np = p, ns = s;
    switch (mode) {
    case 0: np = scale * p; ns = scale * s; break;
    // The near edge stays and the size takes up the whole difference: 1000 and 7000.
    case 1: ns = std::max(0.0, s + extra); break;
    // The near edge stays and the far edge scales: 1000 and 3500, so the far edge moves from 3000
    // to 4500.
    case 2: ns = std::max(0.0, scale * s + (scale - 1) * p); break;
    case 3:
        // The near edge scales while the far edge keeps its distance from the form's end: 1500 and
        // 6500 leave 7000 behind the element, as in the design.
        np = scale * p;
        ns = std::max(0.0, p + s + extra - np);
        break;
    case 5: np = p + extra; break;
    // The size stays and the centre scales: position 2000 with size 2000 puts the centre at 3000,
    // which is 1.5 times 2000.
    case 6: np = scale * p + (scale * s - s) / 2; break;
    default: break;  // 4 and unknown modes: unchanged
    }
    return Span{vbCLng(np), vbCLng(ns)};
}

int32_t frTopBarsHeight(HostForm& host) {
    int32_t h = 0;
    const MainSurface& main = mainSurface();
    if (frIsMainHost(&host) && main.RecordBarPic && main.RecordBarPic->Visible())
        h = main.RecordBarPic->Height();
    // The strip counts with its fixed 25 pixels (375 twips), not with the control's present
    // height.
    if (host.FormsSwitch.Visible()) h += kPageTabsPixels * kPx;
    return h;
}

int32_t frMainTopOffset() {
    const MainSurface& main = mainSurface();
    int32_t h = 0;
    if (main.userButtonsShown && main.ubPic0) h += widgetHeight(&main.ubPic0->widget());
    if (shown(main.UpLogo)) h += widgetHeight(main.UpLogo);
    if (main.RTBox && ParGetNum(Head.props, "rtfbox_pos") == 1) h += widgetHeight(main.RTBox);
    return h;
}

int32_t frMainStatusHeight() {
    const MainSurface& main = mainSurface();
    return shown(main.MainStatus) ? widgetHeight(main.MainStatus) : 0;
}

// Reads whether the bars are visible and does not change it, so frLayoutArea must have set that
// before.
void frPlaceMainScrollBars() {
    HostForm* host = frMainHost();
    if (!host) return;
    PicBox& back = host->BackPic;
    ScrollBar& v = host->VScroll1;
    ScrollBar& hb = host->HScroll1;
    const int32_t bars = frTopBarsHeight(*host);
    int32_t vLeft = back.Width() - v.Width() - 4 * kPx;
    int32_t vHeight = back.Height() - 3 * kPx - bars - (hb.Visible() ? hb.Height() : 0);
    // Without room the bar is moved far off to the left instead of being hidden, so its Visible()
    // still tells that the form overflows.
    if (vHeight < 1) {
        vHeight = 1;
        vLeft = -20000;
    }
    v.Move(back.Left() + vLeft + 4 * kPx, back.Top() + bars, v.Width(), vHeight + 2 * kPx);
    int32_t hTop = back.Height() - hb.Height() - 50;
    int32_t hWidth = v.Visible() ? back.Width() - v.Width() - 4 * kPx
                     : back.Width() > 4 * kPx ? back.Width() - 3 * kPx
                                              : 0;
    // vHeight has been raised to 1 by now if there was no room, so this test sends the horizontal
    // bar away in that case as well.
    if (hWidth < 1 || vHeight < 10) {
        hWidth = 1;
        hTop = -20000;
    }
    hb.Move(back.Left() + kPx, back.Top() + hTop + 3 * kPx, hWidth + 4 * kPx, hb.Height());
    if (v.Visible() && hb.Visible()) {
        host->CornerPic.SetVisible(true);
        // The corner is placed from the sizes the bars got from the two Move calls above.
        host->CornerPic.SetLeft(hb.Width());
        host->CornerPic.SetTop(v.Height() + bars);
    } else {
        host->CornerPic.SetVisible(false);
    }
}

// Runs the geometry twice: first to set the bars and their Max, then with the bars' values to get
// the position of the page.
void frLayoutArea(HostForm& host, int16_t designMode) {
    // Stands before the form lookup, so the bars are hidden even when the host has no form.
    if (frIsMainHost(&host) && MainListOnly == -1) {
        host.VScroll1.SetVisible(false);
        host.HScroll1.SetVisible(false);
        // The rich-text bar goes with the hidden form.
        formHooks().rtfPlaceBar(host);
        return;
    }
    FormRec* form = frHostForm(host);
    if (!form) return;
    const bool design = designMode != 0;
    PicBox& back = host.BackPic;
    AreaInput in;
    in.formWidth = form->designWidth;
    in.formHeight = form->designHeight;
    in.positionMode = form->positionMode;
    in.areaWidth = back.Width();
    in.areaHeight = back.Height();
    in.bars = frTopBarsHeight(host);
    in.hBarHeight = host.HScroll1.Height();
    in.vBarWidth = host.VScroll1.Width();
    in.tabsHeight = host.FormsSwitch.Height();
    in.design = design;
    AreaResult r = frAreaGeometry(in);
    if (!design) {
        host.HScroll1.SetVisible(r.hBar);
        if (r.hBar) host.HScroll1.SetMax(r.hMax);
        host.VScroll1.SetVisible(r.vBar);
        if (r.vBar) host.VScroll1.SetMax(r.vMax);
        // Comes after both SetVisible calls, because the length of one bar depends on whether the
        // other shows.
        if (frIsMainHost(&host)) frPlaceMainScrollBars();
    } else {
        ScrollBar& hb = host.HScroll1;
        ScrollBar& v = host.VScroll1;
        hb.Move(back.Left() + 2 * kPx, back.Top() + back.Height() - kPx - hb.Height(),
                std::max(0, back.Width() - 4 * kPx - v.Width()), hb.Height());
        v.Move(back.Left() + back.Width() - kPx - v.Width(), back.Top() + 2 * kPx, v.Width(),
               std::max(0, back.Height() - 4 * kPx - hb.Height()));
        hb.SetVisible(true);
        v.SetVisible(true);
        v.SetMax(r.vMax);
        hb.SetMax(r.hMax);
    }
    // The positions follow the values the bars hold after their new Max.
    in.hValue = host.HScroll1.Value();
    in.vValue = host.VScroll1.Value();
    // The values enter only into left and top, so this second run cannot change the bars decided
    // above.
    r = frAreaGeometry(in);
    int32_t w = form->designWidth, h = form->designHeight;
    // A form that follows the window gets a page as large as the primary screen, because its
    // scaled elements can lie beyond the design size.
    if (!design && form->positionMode == 2) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) {
            w = uiPxToTwips(screen->size().width());
            h = uiPxToTwips(screen->size().height());
        }
        frPlaceEls(host, host.FormFormI, designMode);
    }
    host.MainPic.Move(r.left, r.top, w, h);
    if (design) {
        formHooks().edPlaceHandles(host);
        if (host.designer) {
            // Placing mode's banner lies on the grey area under the form,
            // never over it.
            PicBox& here = host.designer->PlaceHerePic;
            here.Move(r.left, r.top + h + 10 * kPx, std::max(0, w), here.Height());
        }
    } else {
        formHooks().rtfPlaceBar(host);
    }
}

void frLayoutMain() {
    HostForm* host = frMainHost();
    if (!host) return;
    frLayoutArea(*host, 0);
    suSetFocus(&host->hostWindow());
}

// Starts from the design values in the element records, not from where the controls are now, so
// repeated calls do not add up their scaling. The form comes from the host; formIndex has no
// effect.
void frPlaceEls(HostForm& host, int32_t formIndex, int16_t designMode) {
    (void)formIndex;
    if (frIsMainHost(&host) && MainListOnly == -1) return;
    FormRec* form = frHostForm(host);
    if (!form) return;
    const bool design = designMode != 0;
    const bool follow = !design && form->positionMode == 2;
    int32_t availW = 0, availH = 0;
    AreaScaleX = AreaScaleY = 1;
    if (follow) {
        availW = host.BackPic.Width() - 60 - (host.VScroll1.Visible() ? host.VScroll1.Width() : 0);
        availH = host.BackPic.Height() - frTopBarsHeight(host) -
                 (host.HScroll1.Visible() ? host.HScroll1.Height() : 0) - 60;
        // A design extent of 0 leaves the scale at 1 instead of dividing by zero, and fabs keeps
        // it from turning negative when the bars leave no room.
        if (form->designWidth != 0) AreaScaleX = std::fabs(static_cast<float>(availW) / form->designWidth);
        if (form->designHeight != 0) AreaScaleY = std::fabs(static_cast<float>(availH) / form->designHeight);
    }
    for (size_t i = 0; i < form->elements.size(); ++i) {
        const ElementRec& el = form->elements[i];
        Control* control = frElObj(host, static_cast<int>(i));
        if (!control) continue;
        Span x{el.left, el.width}, y{el.top, el.height};
        if (follow) {
            x = frScaleSpan(el.hScaling, AreaScaleX, el.left, el.width, availW, form->designWidth);
            y = frScaleSpan(el.vScaling, AreaScaleY, el.top, el.height, availH, form->designHeight);
        }
        // Below the design size the axis falls back to the design values: 8000 available for a
        // design of 10000 gives 0.8, and the element stays as designed. The two axes are judged
        // apart.
        if (AreaScaleX < 1) x = Span{el.left, el.width};
        if (AreaScaleY < 1) y = Span{el.top, el.height};
        if (el.kind == kElGrid) {
            const std::string key = parkKey(host, *control);
            if (ParGetNum(GridParkParSS, key + "v") == -1) {
                control->Move(x.position, -y.size - 200, x.size, y.size);
                // The new top is noted while the grid stays above the page; without this frShowEl
                // would bring it back to an outdated place.
                ParSet(GridParkParSS, key + "t", std::to_string(y.position));
                continue;
            }
        }
        if (el.kind == kElLabel) {
            // Stored before the label grows. If the grown height were kept, frFitLabel could not
            // shrink the label for a shorter caption.
            control->widget().setProperty(kPlacedHeight, y.size);
            y.size = frLabelHeight(*control, x.size, y.size);
        }
        if (el.kind == kElCombo) {
            control->Move(x.position, y.position, x.size);
            // The designer's cover is drawn for the size it has now.
            if (design) frDrawComboCover(host, frCtlIndex(host.FormFormI, kElCombo, static_cast<int16_t>(i)), el);
        } else
            control->Move(x.position, y.position, x.size, y.size);
    }
}

// The caption is measured in pixels at the given width: 40 pixels of text are 600 twips, so a
// height of 300 becomes 600 and one of 900 stays.
int32_t frLabelHeight(const Control& control, int32_t width, int32_t height) {
    const auto* label = dynamic_cast<const Label*>(&control);
    if (!label) return height;
    return std::max(height, uiPxToTwips(label->TextHeightPx(uiTwipsToPx(width))));
}

// A label placed at 300 and grown to 600 goes back to 300 when its new caption needs 240.
void frFitLabel(Control& label) {
    const QVariant placed = label.widget().property(kPlacedHeight);
    const int32_t from = placed.isValid() ? placed.toInt() : label.Height();
    label.SetHeight(frLabelHeight(label, label.Width(), from));
}

std::optional<int16_t> frShowEl(HostForm& host, const RecordRec& record, Control* control,
                                int32_t elementIndex) {
    if (frIsMainHost(&host) && MainListOnly == -1) return std::nullopt;
    FormRec* form = frHostForm(host);
    if (!form || !control || elementIndex < 0 || static_cast<size_t>(elementIndex) >= form->elements.size())
        return 0;
    const ElementRec& el = form->elements[static_cast<size_t>(elementIndex)];
    // Sheet id 0 belongs to every page; another id must match the page now shown, and a page
    // number out of range matches nothing.
    const bool onPage = el.sheetId == 0 ||
                        (host.FormFormPart >= 0 && static_cast<size_t>(host.FormFormPart) < form->sheets.size() &&
                         el.sheetId == form->sheets[static_cast<size_t>(host.FormFormPart)].id);
    bool visible = onPage;
    if (onPage && !host.isDesigner())
        visible = frElementRight(record, el.props, static_cast<int16_t>(elementIndex), "visible") != 0;
    if (el.kind == kElGrid) {
        const std::string key = parkKey(host, *control);
        int32_t state = ParGetNum(GridParkParSS, key + "v");
        if (state == 0) state = 1;  // no entry: shown
        const int32_t wanted = visible ? 1 : -1;
        // Moves the grid only when its state changes. A second hiding would otherwise store the
        // parked, negative top as the place to return to.
        if (state != wanted) {
            if (visible) {
                control->SetTop(ParGetNum(GridParkParSS, key + "t"));
            } else {
                ParSet(GridParkParSS, key + "t", std::to_string(control->Top()));
                control->SetTop(-control->Height() - 100);
            }
        }
        ParSet(GridParkParSS, key + "v", std::to_string(wanted));
        if (visible) control->SetVisible(true);
    } else {
        control->SetVisible(visible);
        if (host.isDesigner() && el.kind == kElShape)
            if (auto* r = host.SomeGrR()) (*r)[frCtlIndex(host.FormFormI, kElShape, elementIndex)].SetVisible(visible);
    }
    return static_cast<int16_t>(visible ? -1 : 0);
}

// Only records the mark; the face changes at the next frDrawButt.
void frSetButtFocused(PicBox& button, bool focused) { button.setProperty(kFocusMark, focused); }
bool frButtFocused(const PicBox& button) { return button.property(kFocusMark).toBool(); }

void frSetButtCaption(HostForm& host, int32_t controlIndex, const std::string& text) {
    if (controlIndex < 0) return;
    PicBox& button = host.SomeButt[controlIndex];
    // The text is kept in Tag because frDrawButt reads it from there at each redraw.
    button.Tag = text;
    frDrawButt(host, button, controlIndex);
}

namespace {

// The link's text drawn at the screen's own resolution, for a screen of
// more than one image pixel per logical pixel (the box's image has one, so
// text drawn into it came out blurred when shown): a picture of the box at
// that resolution, its back colour, the text and the focus mark, shown over
// the box's image at each paint. Nothing (the text goes into the box's
// image) at one pixel per pixel.
void frSharpButtText(PicBox& button, const std::string& text, int16_t alignment, int32_t fore, bool focused,
                     int32_t inset) {
    const double ratio = button.devicePixelRatioF();
    const QSize inside = button.contentsRect().size();
    if (ratio <= 1.0 || inside.isEmpty()) {
        button.SetPaintOver(nullptr);
        return;
    }
    const double width = button.ScaleWidth(), height = button.ScaleHeight();
    // At ratio 2 a box of 200 by 50 pixels gets an image of 400 by 100 at 192 dots per inch.
    // Rounding up covers the last row and column at fractional ratios.
    ImageSurface sharp(static_cast<int>(std::ceil(inside.width() * ratio)),
                       static_cast<int>(std::ceil(inside.height() * ratio)),
                       static_cast<int>(std::lround(1440.0 / TwipsPerPixel * ratio)));
    sharp.SetQtFont(button.font());
    sharp.Line(0, 0, width + kPx, height + kPx, button.BackColor(), DrawSurface::LineKind::FilledBox);
    repDrawWrappedText(sharp, "", 0, 0, width, 1.5 * height, text, alignment, fore, false);
    QImage picture = sharp.Image();
    // Tells Qt to show the picture at the box's logical size instead of twice as large.
    picture.setDevicePixelRatio(ratio);
    const QColor mark = uiColor(button.ForeColor());
    const QRect focusBox(0, 0, static_cast<int>((width - inset) / kPx), static_cast<int>((height - inset) / kPx));
    // The values are captured by copy, since the function runs at later paints; a change of focus
    // or text needs a new frDrawButt. The focus mark is drawn here again because the picture
    // covers the box's image.
    button.SetPaintOver([picture, focused, mark, focusBox](QPainter& p, const QRect& area) {
        p.drawImage(area.topLeft(), picture);
        if (!focused) return;
        p.setPen(QPen(mark, 1, Qt::DotLine));
        p.drawRect(focusBox.translated(area.topLeft()));
    });
}

}  // namespace

void frDrawButt(HostForm& host, PicBox& button, int32_t controlIndex) {
    // Drops the old overlay first, or a button that now has a picture would keep the former text
    // on top.
    button.SetPaintOver(nullptr);
    button.Cls();
    const bool focused = frButtFocused(button);
    // Three-dimensional boxes count their frame twice.
    const int32_t border = (button.BorderStyle() == 1 ? 1 : 0) * 2;
    const int32_t inset = (1 + 2 * border) * kPx;
    const double width = button.ScaleWidth(), height = button.ScaleHeight();
    const QImage& picture = button.Picture();
    if (!picture.isNull() && picture.height() > 0) {
        button.Line(0, 0, width, height, button.BackColor(), PicBox::LineKind::FilledBox);
        const double pw = uiPxToTwips(picture.width()), ph = uiPxToTwips(picture.height());
        // The smaller ratio keeps the proportions: a picture of 1500 by 600 in a box of 3000 by
        // 600 gets 1 and starts at 750.
        const double fit = std::min(width / pw, height / ph);
        button.PaintPicture(picture, (width - fit * pw) / 2, (height - fit * ph) / 2, fit * pw, fit * ph);
    } else {
        int16_t alignment = 0;
        int32_t fore = button.ForeColor();
        if (FormRec* form = frHostForm(host)) {
            const int16_t e = frElByCtl(host.FormFormI, kElLink, controlIndex);
            // The cast turns a negative index into a huge number, so this one test rejects both
            // ends.
            if (static_cast<size_t>(e) < form->elements.size()) {
                alignment = form->elements[static_cast<size_t>(e)].alignment;
                fore = form->elements[static_cast<size_t>(e)].foreColour;
            }
        }
        // The focus mark is drawn in the button's own colour, so that is put back after the text.
        const int32_t saved = button.ForeColor();
        repDrawWrappedText(button, "", 0, 0, width, 1.5 * height, button.Tag, alignment, fore, false);
        button.SetForeColor(saved);
        frSharpButtText(button, button.Tag, alignment, fore, focused, inset);
    }
    if (focused) {
        button.SetDrawStyle(2);
        button.Line(0, 0, width - inset, height - inset, button.ForeColor(), PicBox::LineKind::Box);
        button.SetDrawStyle(0);
    }
}
