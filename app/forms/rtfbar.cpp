// The rich-text tool bar (see rtfbar.h).
#include "forms/rtfbar.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <span>

#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "dialogs/datepick.h"
#include "dialogs/sheetcols.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "ui/uitext.h"

// Runs the rich-text format bars of the windows and applies their clicks to the one active box.
// rtfSetActiveBox records box and bar in these globals, shows the selection's formats and places
// the bar. After that the control signals and event filters lead to the apply routines, which
// change ActiveRtfBox, while rtfShowSelFormat reads the box back into the controls with
// RtfBarUpdating set, so that a refresh is not taken for a user's choice. rtfInstallHooks gives
// other code access through formHooks and makes the bar follow the focus.
QPointer<RichTextBox> ActiveRtfBox;
// A plain pointer, unlike the box's QPointer, which turns null by itself; the bar's destructor has
// to clear this one.
RichTextToolbar* ActiveRtfWindow = nullptr;
int32_t ActiveRtfHwnd = 0;
// While true, rtfApplyFontSize, rtfApplyFontName and rtfBarClick return without touching the box.
bool RtfBarUpdating = false;

namespace {

constexpr int kPx = TwipsPerPixelY;
// Sizes the layout does not fix: the two lists and the colour button.
constexpr int kFontNameWidth = 1830;
constexpr int kFontSizeWidth = 660;
constexpr int kColsWidth = 495;
constexpr int kColsHeight = 330;

// The button pictures, 16 x 16 each, side by side in this key order in the
// program's Data/rtfbar.png.
constexpr const char* kRtfPictureKeys[] = {"b",    "c",       "i",    "j",  "l",  "r",    "u",  "ip",
                                           "im",   "col",     "spacing", "list", "sm", "sp", "down", "up"};
constexpr const char* kRtfBarPictures = "Data/rtfbar.png";

// The "-" is no size: showSize selects it when the selection has no single size, and
// rtfApplyFontSize ignores it.
constexpr const char* kSizes[] = {"6",  "8",  "9",  "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72", "-"};

// The keys of each group, in order ("" a separator), and which are check
// buttons.
constexpr const char* kBar1Keys[] = {"b", "i", "u", "", "up", "down"};
constexpr const char* kBar2Keys[] = {"l", "c", "r", "j", "", "im", "ip", "", "sm", "sp", "", "list"};
constexpr const char* kAlignKeys[] = {"l", "r", "c", "j"};  // 1..4 as the box numbers them

// The keys left out (im, ip, sm, sp) act once per click and hold no state to show.
bool isCheckKey(std::string_view key) {
    return key == "b" || key == "i" || key == "u" || key == "up" || key == "down" || key == "l" ||
           key == "c" || key == "r" || key == "j" || key == "list";
}

// Finds a host's bar without owning it. The constructor enters the bar and the destructor takes it
// out, so an entry does not outlive its bar.
std::map<const HostForm*, RichTextToolbar*>& barsByHost() {
    static std::map<const HostForm*, RichTextToolbar*> bars;
    return bars;
}

void fillButtons(Toolbar& bar, std::span<const char* const> keys) {
    for (const char* key : keys) {
        if (*key == '\0')
            bar.AddSeparator();
        else
            bar.AddButton(key, key, "", isCheckKey(key) ? Toolbar::tbrCheck : Toolbar::tbrDefault);
    }
}

void loadRtfPictures(ImageList& images) {
    const QImage strip(suProgramFolder() + QString::fromLatin1(kRtfBarPictures));
    // A missing strip is logged and leaves the image list empty; building the bar goes on.
    if (strip.isNull()) {
        txtDbLog(std::string("Picture missing: ") + kRtfBarPictures, "log");
        return;
    }
    // The order of kRtfPictureKeys fixes the cut: "i" is the third key, so its picture starts at x
    // = 32. A key moved in the list needs its picture moved in the strip.
    int x = 0;
    for (const char* key : kRtfPictureKeys) {
        images.Add(key, strip.copy(x, 0, 16, 16));
        x += 16;
    }
}

// Mouse releases on the colour button go to rtfColorClick with the button
// (1 left, 2 right, 4 middle) and x in twips.
class ColsWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            // Every button other than left and right is passed on as 4.
            const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
            // The event gives pixels, while rtfColorClick compares x with the button's ScaleWidth,
            // so x is converted to twips here.
            rtfColorClick(button, e->position().x() * TwipsPerPixelX);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Set while the bar's colour picker is open: the picker's window has the
// focus then, and the bar stays as it is.
bool colourPickerOpen = false;

// Escape in the active box puts its bar away; a click in the box or the
// focus coming back to it brings the bar back.
class BoxWatch : public QObject {
public:
    explicit BoxWatch(RichTextToolbar& bar) : bar_(bar) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            // The key is not swallowed: it still goes on to the box after the bar is put away. The
            // flag matters only for a bar next to its box, because rtfPlaceBar does not read it at
            // rtfbox_pos 1.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !bar_.dismissed) {
                bar_.dismissed = true;
                rtfPlaceBar(bar_);
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn:
            // Acts only after an Escape, so ordinary clicks in the box do not place the bar again.
            if (bar_.dismissed) {
                bar_.dismissed = false;
                rtfPlaceBar(bar_);
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    RichTextToolbar& bar_;
};

// The twips of a whole-pixel line position one pixel inside an edge.
double insideEdge(double length) { return std::max(0.0, length - kPx); }

// Calls f for each real button of both groups and leaves out the separators, which have no key.
void allBarButtons(RichTextToolbar& bar, const std::function<void(Toolbar&, const char*)>& f) {
    for (const char* key : kBar1Keys)
        if (*key) f(bar.RTBoxBar, key);
    for (const char* key : kBar2Keys)
        if (*key) f(bar.RTBoxBar2, key);
}

}  // namespace

// ---- The bar's controls ---------------------------------------------------

RichTextToolbar::RichTextToolbar(QWidget& window, RtfWindowKind kind, HostForm* host)
    : RTBox(&window),
      RTBoxFontName(&RTBox),
      RTBoxFontSize(&RTBox),
      RTBoxBar(&RTBox),
      RTBoxBar2(&RTBox),
      RTBoxCols(&RTBox),
      window_(window),
      kind_(kind),
      host_(host) {
    RTBox.setObjectName(QStringLiteral("RTBox"));
    RTBox.SetBorderStyle(0);
    RTBoxCols.SetBorderStyle(0);
    RTBoxFontName.setObjectName(QStringLiteral("RTBoxFontName"));
    RTBoxFontSize.setObjectName(QStringLiteral("RTBoxFontSize"));
    RTBoxFontName.SetWidth(kFontNameWidth);
    RTBoxFontSize.SetWidth(kFontSizeWidth);
    RTBoxCols.Move(0, 0, kColsWidth, kColsHeight);
    for (const char* size : kSizes) RTBoxFontSize.AddItem(size);
    loadRtfPictures(RTBoxIm);
    RTBoxBar.SetImageList(&RTBoxIm);
    RTBoxBar2.SetImageList(&RTBoxIm);
    fillButtons(RTBoxBar, kBar1Keys);
    fillButtons(RTBoxBar2, kBar2Keys);
    setBarHeight(kind == RtfWindowKind::Main ? kRtfBarHeightMain : kRtfBarHeightOther);
    // Stays hidden until rtfPlaceBar decides that it shows.
    RTBox.hide();

    // The two lists work on whatever bar and box are active, while the tool bars below pass their
    // own bar along.
    QObject::connect(&RTBoxFontSize, &ComboBox::Click, &RTBox, [] { rtfApplyFontSize(); });
    QObject::connect(&RTBoxFontName, &ComboBox::Click, &RTBox, [] { rtfApplyFontName(); });
    QObject::connect(&RTBoxBar, &Toolbar::ButtonClick, &RTBox,
                     [this](const std::string& key) { rtfBarClick(*this, key); });
    QObject::connect(&RTBoxBar2, &Toolbar::ButtonClick, &RTBox,
                     [this](const std::string& key) { rtfBarClick(*this, key); });
    colsWatch_ = std::make_unique<ColsWatch>();
    RTBoxCols.installEventFilter(colsWatch_.get());
    // A bar without a host is not entered, so rtfBarOfHost cannot find it. A second bar for the
    // same host takes over the entry.
    if (host_) barsByHost()[host_] = this;
}

RichTextToolbar::~RichTextToolbar() {
    // The filter object goes away with this bar, so it is detached from the button first.
    RTBoxCols.removeEventFilter(colsWatch_.get());
    if (host_) {
        auto it = barsByHost().find(host_);
        // The entry is erased only if it still points here; a later bar of the same host may have
        // replaced it.
        if (it != barsByHost().end() && it->second == this) barsByHost().erase(it);
    }
    if (ActiveRtfWindow == this) ActiveRtfWindow = nullptr;
}

// The height is stored as well as set, because rtfPlaceBar needs it to work out the bar's top.
void RichTextToolbar::setBarHeight(int32_t twips) {
    barHeight_ = twips;
    RTBox.SetHeight(twips);
}

// Clears only the shared state. The bars themselves, their map entries and whether they show stay
// as they are.
void rtfBarReset() {
    ActiveRtfBox = nullptr;
    ActiveRtfWindow = nullptr;
    ActiveRtfHwnd = 0;
    RtfBarUpdating = false;
}

RichTextToolbar* rtfBarOfHost(const HostForm& host) {
    auto it = barsByHost().find(&host);
    return it == barsByHost().end() ? nullptr : it->second;
}

void rtfInstallHooks() {
    // The bar placed next to its box shows while the box is edited: it
    // follows the focus in and out of the box.
    static QObject* focusWatch = nullptr;
    // Connects once however often the hooks are installed. Without an application object nothing
    // is connected, and a later call can still do it.
    if (focusWatch == nullptr && qApp != nullptr) {
        focusWatch = new QObject(qApp);
        QObject::connect(qApp, &QApplication::focusChanged, focusWatch, [](QWidget*, QWidget*) {
            // At rtfbox_pos 1 the bar stays put whatever has the focus, so only 0 needs placing
            // again.
            if (ActiveRtfWindow && ParGetNum(Head.props, "rtfbox_pos") == 0) rtfPlaceBar(*ActiveRtfWindow);
        });
    }
    FormHooks& h = formHooks();
    h.rtfPlaceBar = [](HostForm& host) {
        if (RichTextToolbar* bar = rtfBarOfHost(host)) rtfPlaceBar(*bar);
    };
    h.rtfResetBox = [](RichTextBox& box) { rtfResetBox(box); };
    h.rtfBarBox = []() -> RichTextBox* { return ActiveRtfBox.data(); };
    h.rtfEnableBar = [](bool enabled) { rtfEnableBar(enabled); };
}

// ---- Layout and placement ---------------------------------------------------

void rtfFillFontList(RichTextToolbar& bar) {
    bar.RTBoxFontName.Clear();
    for (const QString& family : QFontDatabase::families()) bar.RTBoxFontName.AddItem(uiFromWidget(family));
    // rtfGetSelFontName answers "-" when the selection has no single font, and this entry lets
    // rtfShowSelFormat find it.
    bar.RTBoxFontName.AddItem("-");
    rtfInitBar(bar);
}

void rtfInitBar(RichTextToolbar& bar) {
    const int top = 4 * kPx;
    bar.RTBoxFontName.SetLeft(60);
    // Each control starts from the actual end of the one before, so the order of these lines
    // matters. With the constructor's widths the size list lands at 60 + 1830 + 60 = 1950.
    bar.RTBoxFontSize.SetLeft(bar.RTBoxFontName.Left() + bar.RTBoxFontName.Width() + 60);
    bar.RTBoxBar.SetLeft(bar.RTBoxFontSize.Left() + bar.RTBoxFontSize.Width() + 60);
    bar.setBarHeight(bar.kind() == RtfWindowKind::Main ? kRtfBarHeightMain : kRtfBarHeightOther);
    const int32_t butt = ParGetNum(Head.props, "rtfbox_butt");
    // Values of rtfbox_butt other than 0 (all buttons) and 1 (the short bar) keep just the left
    // positions and the height set above.
    if (butt != 0 && butt != 1) return;
    const bool full = butt == 0;
    // The second group's own width: up to the end of its last button.
    const int bar2Width = bar.RTBoxBar2.ButtonLeft("list") + bar.RTBoxBar2.ButtonWidth();
    const int barLeft = bar.RTBoxFontSize.Left() + bar.RTBoxFontSize.Width() + 120;
    // The short bar needs less width because "up" and "down" are hidden below.
    bar.RTBoxBar.Move(barLeft, top, full ? 2000 : 1200, bar.RTBoxBar.ButtonHeight());
    bar.RTBoxCols.Move(bar.RTBoxBar.Left() + bar.RTBoxBar.Width(), top);
    bar.RTBoxFontName.SetTop(top);
    bar.RTBoxFontSize.SetTop(top);
    bar.RTBoxBar.SetButtonVisible("up", full);
    bar.RTBoxBar.SetButtonVisible("down", full);
    bar.RTBoxBar.SetVisible(true);
    bar.RTBoxFontName.SetVisible(true);
    bar.RTBoxFontSize.SetVisible(true);
    if (full) {
        bar.RTBoxBar2.Move(bar.RTBoxCols.Left() + bar.RTBoxCols.Width() + 90, top, bar2Width,
                           bar.RTBoxBar2.ButtonHeight());
        // The bar's width follows from its last control, so that control must be moved first.
        bar.RTBox.SetWidth(bar.RTBoxBar2.Left() + bar.RTBoxBar2.Width() + 120);
        bar.RTBoxBar2.SetVisible(true);
    } else {
        bar.RTBoxBar2.SetVisible(false);
        // Without the second group the colour button is last. With the constructor's widths it
        // starts at 2730 + 1200 = 3930, and the bar becomes 3930 + 495 + 120 = 4545 wide.
        bar.RTBox.SetWidth(bar.RTBoxCols.Left() + bar.RTBoxCols.Width() + 120);
    }
}

void rtfSetActiveBox(RichTextBox& box, RichTextToolbar& bar) {
    if (ActiveRtfBox.data() != &box) {
        // One watch per bar, made when the bar first gets a box and reused for later boxes.
        if (!bar.boxWatch_) bar.boxWatch_ = std::make_unique<BoxWatch>(bar);
        if (RichTextBox* before = ActiveRtfBox.data()) {
            before->removeEventFilter(bar.boxWatch_.get());
            before->viewport()->removeEventFilter(bar.boxWatch_.get());
        }
        // Both are watched because mouse presses arrive at the viewport, while keys and focus go
        // to the box itself.
        box.installEventFilter(bar.boxWatch_.get());
        box.viewport()->installEventFilter(bar.boxWatch_.get());
        // Another box gets the bar even if Escape put it away before; a repeated call for the same
        // box leaves the flag alone.
        bar.dismissed = false;
    }
    // The globals must be set before the two calls below, which read box and bar from them.
    ActiveRtfBox = &box;
    ActiveRtfWindow = &bar;
    ActiveRtfHwnd = box.hWnd();
    rtfShowSelFormat();
    rtfPlaceBar(bar);
}

bool rtfBoxAlive() { return !ActiveRtfBox.isNull(); }

int32_t rtfBarTopNextToBox(int32_t boxTop, int32_t boxHeight, int32_t backTop, int32_t mainTop,
                           int32_t barHeight) {
    // Puts the bar's lower edge on the box's upper edge. With backTop 500, mainTop 0, a bar of 400
    // and a box 600 high, a box at 1000 gives 1100. A box at 100 gives 200, raised to 500, so the
    // bar overlaps the box.
    int32_t top = boxTop + backTop + mainTop - barHeight;
    if (top < backTop) top = backTop;
    // Once the box is scrolled so far up that the bar would reach below it, the bar goes out of
    // view. In the same example a box at -300 gives 500 against a limit of 400, so the result is
    // -400.
    if (top > boxTop + boxHeight + backTop + mainTop - barHeight) top = -barHeight;
    return top;
}

bool rtfBoxEdited(RichTextToolbar& bar, const RichTextBox& box) {
    const QWidget* focus = QApplication::focusWidget();
    // Neither case tells whether the box is still being edited, so the bar keeps its present state
    // and does not flicker away.
    if (focus == nullptr || colourPickerOpen) return bar.RTBox.isVisible();
    // Up through the windows too: a list's popup belongs to its list.
    for (const QWidget* w = focus; w != nullptr; w = w->parentWidget())
        if (w == &box || w == &bar.RTBox) return true;
    return false;
}

int32_t rtfBarLeftNextToBox(int32_t boxLeft, int32_t barWidth, int32_t areaLeft, int32_t areaWidth) {
    // Follows the box but stays inside the area: a bar of 4545 in an area of 6000 from 0, with the
    // box at 2000, goes to 1455. For a bar wider than the area the left edge wins.
    return std::max(areaLeft, std::min(boxLeft, areaLeft + areaWidth - barWidth));
}

void rtfPlaceBar(RichTextToolbar& bar) {
    int32_t pos = ParGetNum(Head.props, "rtfbox_pos");
    if (pos != 1 && !rtfBoxAlive()) return;
    // Only the active bar is placed; a call for another window's bar changes nothing.
    if (ActiveRtfWindow != &bar) return;
    if (bar.host() && bar.host()->isDesigner()) return;
    // A results window has no form area to place the bar in, so it uses the fixed place whatever
    // the setting says.
    if (bar.kind() == RtfWindowKind::Results) pos = 1;
    RichTextBox* box = ActiveRtfBox.data();
    PicBox& r = bar.RTBox;
    bool visible = false;
    if (pos == 0) {
        HostForm* host = bar.host();
        if (!host || !box) return;
        // The box and the form area where the bar's parent has them: the
        // form area may lie inside panes of the window, which its own Top
        // and Left do not count.
        QWidget* on = r.parentWidget();
        const QPoint boxAt = on ? on->mapFromGlobal(box->mapToGlobal(QPoint(0, 0))) : QPoint();
        const QPoint backAt = on ? on->mapFromGlobal(host->BackPic.mapToGlobal(QPoint(0, 0))) : QPoint();
        // The box's top is passed relative to the form area, because rtfBarTopNextToBox adds
        // backTop again.
        const int32_t backTop = uiPxToTwips(backAt.y());
        const int32_t top = rtfBarTopNextToBox(uiPxToTwips(boxAt.y()) - backTop, box->Height(), backTop, 0,
                                               bar.barHeight());
        r.Move(rtfBarLeftNextToBox(uiPxToTwips(boxAt.x()), r.Width(), uiPxToTwips(backAt.x()),
                                   host->BackPic.Width()),
               top);
        // Drawn after the move so that the edges fit the present size. Top, left and right get a
        // line, the lower edge none.
        r.Cls();
        const double w = r.ScaleWidth(), h = r.ScaleHeight();
        r.Line(0, 0, w, 0, kRtfEdgeGrey);
        r.Line(0, 0, 0, h, kRtfEdgeGrey);
        r.Line(insideEdge(w), 0, insideEdge(w), h, kRtfEdgeGrey);
        // Shown on its window, not only set visible: a box whose form area
        // is hidden (the list alone) takes its bar with it. Shown only while
        // the box is edited, so that it never covers the form's other
        // elements (a label beside the box) while the user reads them.
        visible = box->window() == r.window() && box->isVisibleTo(&bar.window()) && !bar.dismissed &&
                  rtfBoxEdited(bar, *box);
        if (!box->Locked()) rtfEnableBar(true);
    } else if (pos == 1) {
        const int32_t windowWidth = uiPxToTwips(bar.window().width());
        if (bar.kind() == RtfWindowKind::Main) {
            PicBox* ub = mainSurface().ubPic0;
            // The bar slides one pixel under the picture above it, which is raised to cover the
            // overlap. Without that picture its height counts as 0.
            r.Move(0, (ub ? ub->Height() : 0) - kPx, windowWidth);
            if (ub) ub->raise();
            r.Cls();
        } else {
            r.Move(0, 0, windowWidth);
            r.Cls();
            const double y = insideEdge(r.ScaleHeight());
            r.Line(0, y, r.ScaleWidth(), y, kRtfEdgeGrey);
        }
        visible = true;
        // The bar keeps its place without a usable box but is disabled. A results window is the
        // exception, as rtfEnableBar overrides the value there.
        rtfEnableBar(box && box->Visible() && !box->Locked());
    }
    // Any rtfbox_pos other than 0 and 1 arrives here with visible still false, which hides the
    // bar.
    r.SetVisible(visible);
}

void rtfEnableBar(bool enabled) {
    RichTextToolbar* bar = ActiveRtfWindow;
    if (!bar) return;
    if (bar->kind() == RtfWindowKind::Results) enabled = true;
    allBarButtons(*bar, [enabled](Toolbar& t, const char* key) { t.SetButtonEnabled(key, enabled); });
    bar->RTBoxFontName.SetEnabled(enabled);
    bar->RTBoxFontSize.SetEnabled(enabled);
    bar->RTBoxCols.SetEnabled(enabled);
    // The colour button is hidden when disabled, not just greyed like the others.
    bar->RTBoxCols.SetVisible(enabled);
    // An empty font name means no format is on show yet, so the controls are filled before the
    // user can work with them.
    if (enabled && bar->RTBoxFontName.Text().empty()) rtfShowSelFormat();
}

// ---- Showing and applying formats -------------------------------------------

namespace {

void showSize(ComboBox& list, std::optional<double> size) {
    if (!size || !(*size > 0)) {
        list.SetText("-");
        return;
    }
    // Compares whole sizes only: 8.25 selects "8". A size not listed, such as 13, is added once
    // and found from then on.
    const double whole = std::floor(*size);
    for (int i = 0; i < list.ListCount(); ++i) {
        const std::string entry = list.List(i);
        if (entry != "-" && std::floor(vbVal(entry)) == whole) {
            list.SetListIndex(i);
            return;
        }
    }
    list.AddItem(vbCStr(whole));
    list.SetListIndex(list.NewIndex());
}

void showColours(PicBox& cols, const RichTextBox& box) {
    cols.Cls();
    const double w = cols.ScaleWidth(), h = cols.ScaleHeight();
    // A back colour of 0 is drawn white.
    const int32_t back = rtfGetSelBackColor(box);
    cols.Line(0, 0, w, h, back == 0 ? uiRGB(255, 255, 255) : back, PicBox::LineKind::FilledBox);
    cols.Line(0, 0, w - 20, h - 20, kRtfEdgeGrey, PicBox::LineKind::Box);
    const int32_t text = rtfGetSelColor(box);
    if (text == -1) {
        // The three boxes share their left edge and get narrower, so the order leaves blue, red
        // and grey strips side by side as the sign of mixed colours.
        cols.Line(60, 40, w / 2.2, h - 60, kRtfEdgeGrey, PicBox::LineKind::FilledBox);
        cols.Line(60, 40, w / 3, h - 60, uiRGB(255, 100, 100), PicBox::LineKind::FilledBox);
        cols.Line(60, 40, w / 5, h - 60, uiRGB(100, 100, 255), PicBox::LineKind::FilledBox);
    } else {
        // The text colour ends at w / 2.2, just short of the middle, which matches the left half
        // that rtfColorClick treats as text colour.
        cols.Line(60, 40, w / 2.2, h - 60, text, PicBox::LineKind::FilledBox);
    }
}

// Resets RtfBarUpdating at the end of a scope, also when it was set before.
class BarUpdating {
public:
    BarUpdating() : saved_(RtfBarUpdating) { RtfBarUpdating = true; }
    // Restores the former value instead of false, so that an inner scope does not end the
    // protection of an outer one.
    ~BarUpdating() { RtfBarUpdating = saved_; }
    BarUpdating(const BarUpdating&) = delete;
    BarUpdating& operator=(const BarUpdating&) = delete;

private:
    bool saved_;
};

}  // namespace

void rtfShowSelFormat() {
    RichTextToolbar* bar = ActiveRtfWindow;
    RichTextBox* box = ActiveRtfBox.data();
    if (!bar || !box) return;
    // Any Click raised by the selections below is ignored. Otherwise showing 8.25 as "8" could set
    // the text to 8.
    BarUpdating updating;
    showSize(bar->RTBoxFontSize, box->SelFontSize());
    const std::string name = rtfGetSelFontName(*box);
    for (int i = 0; i < bar->RTBoxFontName.ListCount(); ++i) {
        if (bar->RTBoxFontName.List(i) == name) {
            bar->RTBoxFontName.SetListIndex(i);
            break;
        }
    }
    Toolbar& b1 = bar->RTBoxBar;
    Toolbar& b2 = bar->RTBoxBar2;
    // A selection with mixed formatting has no value and shows as not pressed.
    b1.SetValue("b", box->SelBold().value_or(false) ? 1 : 0);
    b1.SetValue("i", box->SelItalic().value_or(false) ? 1 : 0);
    b1.SetValue("u", box->SelUnderline().value_or(false) ? 1 : 0);
    // A disabled bar (a locked box) keeps "im" disabled too.
    b2.SetButtonEnabled("im", rtfGetSelIndent(*box) > 0 && bar->RTBoxFontName.isEnabled());
    const int align = rtfGetAlign(*box);
    // The box counts alignments from 1 and the array from 0. A value outside 1 to 4 releases all
    // four buttons.
    for (int i = 0; i < 4; ++i) b2.SetValue(kAlignKeys[i], align == i + 1 ? 1 : 0);
    b2.SetValue("list", box->SelBullet().value_or(false) ? 1 : 0);
    const int32_t offset = box->SelCharOffset().value_or(0);
    b1.SetValue("up", offset > 0 ? 1 : 0);
    b1.SetValue("down", offset < 0 ? 1 : 0);
    showColours(bar->RTBoxCols, *box);
}

void rtfApplyFontSize() {
    // Leaves out changes made by the bar itself, and calls that come when no bar is active or the
    // box is gone.
    if (RtfBarUpdating || !ActiveRtfWindow || !ActiveRtfBox) return;
    const std::string size = ActiveRtfWindow->RTBoxFontSize.Text();
    if (size == "-" || size.empty()) return;
    ActiveRtfBox->SetSelFontSize(vbVal(size));
}

void rtfApplyFontName() {
    if (RtfBarUpdating || !ActiveRtfWindow || !ActiveRtfBox) return;
    const std::string name = ActiveRtfWindow->RTBoxFontName.Text();
    if (name == "-" || name.empty()) return;
    ActiveRtfBox->SetSelFontName(name);
}

void rtfColorClick(int button, double x) {
    RichTextToolbar* bar = ActiveRtfWindow;
    RichTextBox* box = ActiveRtfBox.data();
    if (!bar || !box) return;
    const auto pick = [](int32_t colour) {
        // Tells rtfBoxEdited that the focus went to the picker, so that the bar is not hidden
        // meanwhile.
        colourPickerOpen = true;
        const int32_t picked = suPickColor(colour);
        colourPickerOpen = false;
        return picked;
    };
    // The left half sets the text colour with any mouse button. On the right half the left button
    // picks a back colour and the others take it away.
    if (x < bar->RTBoxCols.ScaleWidth() / 2) {
        const int32_t colour = pick(rtfGetSelColor(*box));
        // The flag belongs to the pick just made, so it is read before anything else could open a
        // picker.
        if (!PickerCancelFlag) box->SetSelColor(colour);
    } else if (button == 1) {
        const int32_t colour = pick(rtfGetSelBackColor(*box));
        if (!PickerCancelFlag) rtfSetSelBackColor(*box, colour);
    } else {
        rtfSetSelBackColor(*box, -1);
    }
    rtfShowSelFormat();
}

void rtfBarClick(RichTextToolbar& bar, const std::string& key) {
    RichTextBox* box = ActiveRtfBox.data();
    if (RtfBarUpdating || !box) return;
    const int32_t spacing = rtfGetLineSpacing(*box);
    Toolbar& b1 = bar.RTBoxBar;
    Toolbar& b2 = bar.RTBoxBar2;
    if (key == "b") {
        // The check button already holds its new state here, so its value is applied as it is and
        // not inverted.
        box->SetSelBold(b1.Value("b") == 1);
    } else if (key == "i") {
        box->SetSelItalic(b1.Value("i") == 1);
    } else if (key == "u") {
        box->SetSelUnderline(b1.Value("u") == 1);
    } else if (key == "up" || key == "down") {
        const bool up = key == "up";
        if (b1.Value(key) == 1) {
            // A selection of mixed sizes has no one offset: the format shown
            // again tells the user nothing was applied.
            const std::optional<double> size = box->SelFontSize();
            if (!size) {
                rtfShowSelFormat();
                return;
            }
            // The shift grows with the text: size 12 gives 72 for "up" and -72 for "down".
            const auto offset = static_cast<int32_t>(std::lround(6 * *size));
            box->SetSelCharOffset(up ? offset : -offset);
        } else {
            box->SetSelCharOffset(0);
        }
        // Text cannot be raised and lowered at once, so the opposite button is released.
        b1.SetValue(up ? "down" : "up", 0);
    } else if (key == "l" || key == "r" || key == "c" || key == "j") {
        BarUpdating updating;
        int alignment = 0;
        for (int i = 0; i < 4; ++i) {
            // Setting all four makes them act as one choice, and a pressed button clicked again
            // stays pressed. For "r" the second slot matches, so alignment becomes 2.
            b2.SetValue(kAlignKeys[i], key == kAlignKeys[i] ? 1 : 0);
            if (key == kAlignKeys[i]) alignment = i + 1;
        }
        rtfSetAlign(*box, alignment);
    } else if (key == "im") {
        const int32_t indent = rtfGetSelIndent(*box);
        // Steps back by 300 without going below 0: 450 becomes 150, then 0, where "im" is
        // disabled.
        if (indent > 299) {
            box->SetSelIndent(indent - 300);
        } else {
            box->SetSelIndent(0);
            b2.SetButtonEnabled("im", false);
        }
    } else if (key == "ip") {
        box->SetSelIndent(rtfGetSelIndent(*box) + 300);
        b2.SetButtonEnabled("im", true);
    } else if (key == "list") {
        box->SetSelBullet(b2.Value("list") == 1);
    } else if (key == "sm") {
        // Never goes below 20: 30 becomes 25, then 20, and stays there.
        rtfSetLineSpacing(*box, std::max(spacing, int32_t{25}) - 5);
    } else if (key == "sp") {
        // Anything below 20, including 0, counts as 20 first, so the first step always gives at
        // least 25.
        rtfSetLineSpacing(*box, std::max(spacing, int32_t{20}) + 5);
    }
}

void rtfResetBox(RichTextBox& box) {
    box.SetText("");
    box.SetTextRTF("");
    // The same -1 that rtfColorClick passes to take a back colour away.
    rtfSetSelBackColor(box, -1);
    box.SetBulletIndent(150);
    ActiveRtfBox = &box;
}

// ---- Format routines on a box -----------------------------------------------

void rtfSetAlign(RichTextBox& box, int alignment) { box.SetSelAlignment(alignment); }
int rtfGetAlign(const RichTextBox& box) { return box.SelAlignment(); }
int32_t rtfGetLineSpacing(const RichTextBox& box) { return box.SelLineSpacing(); }
void rtfSetLineSpacing(RichTextBox& box, int32_t twentieths) { box.SetSelLineSpacing(twentieths); }
void rtfSetSelBackColor(RichTextBox& box, int32_t colour) { box.SetSelBackColor(colour); }
int32_t rtfGetSelBackColor(const RichTextBox& box) { return box.SelBackColor(); }
// showColours tests for this -1 to draw the strips for mixed colours.
int32_t rtfGetSelColor(const RichTextBox& box) { return box.SelColor().value_or(-1); }
std::string rtfGetSelFontName(const RichTextBox& box) { return box.SelFontName().value_or("-"); }
// No single indent counts as 0, so "ip" then gives the whole selection 300 and rtfShowSelFormat
// disables "im".
int32_t rtfGetSelIndent(const RichTextBox& box) { return box.SelIndent().value_or(0); }
