// The page-tab strip (see tabstrip.h).
#include "mainwin/tabstrip.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "core/colours.h"
#include "core/partext.h"
#include "core/vbnum.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/pages.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"
#include "ui/geometry.h"
#include "ui/uitext.h"

// Lays out, draws and hit-tests the page tabs of a window that shows a form. mwDrawFormsSwitch
// tests the page rules, stores the resulting layout in TabLayout under the form's slot and paints
// the strip; hovering, clicking and mwPageTabVisible then work from that stored layout. A draw
// therefore has to come before the mouse can hit a tab. The strip's Tag carries the hovered page
// from one mouse event to the next, and StripColor keeps the base colour for redrawing single
// captions.
std::map<int32_t, FormTabs> TabLayout;
int32_t StripColor = 0;

namespace {

constexpr int32_t kStripButtonFace = static_cast<int32_t>(kSystemColourFlag | 15u);

// Takes the smaller of the declared count and the stored sheets, so that a page number below the
// result can index form.sheets.
int32_t formPages(const FormRec& form) {
    return std::min<int32_t>(form.sheetCount, static_cast<int32_t>(form.sheets.size()));
}

// Looking up an unknown slot creates an empty layout, so callers compare the page with
// Width.size() before indexing.
FormTabs& tabsOf(HostForm& host) { return TabLayout[host.FormFormI]; }

// The caption of a page drawn plain or hovered.
void drawTabText(HostForm& host, int16_t page, bool hovered) {
    FormRec* form = frHostForm(host);
    // Page -1, which mwTabHit returns for no tab, is dropped here, so the mouse code can pass its
    // old and new page unchecked.
    if (!form || page < 0 || page >= formPages(*form)) return;
    FormTabs& tabs = tabsOf(host);
    if (static_cast<size_t>(page) >= tabs.Width.size() || tabs.Visible[static_cast<size_t>(page)] == 0) return;
    PicBox& strip = host.FormsSwitch;
    const bool current = page == host.FormFormPart;
    std::string text = form->sheets[static_cast<size_t>(page)].name;
    double x = tabs.Left[static_cast<size_t>(page)] + (current ? 9 : 8);
    const double y0 = current ? 3 : 4;
    const double limit = tabs.Width[static_cast<size_t>(page)] - 15;
    bool cut = false;
    strip.SetScaleMode(PicBox::Scale::Pixels);
    // The caption loses characters from its end until it is narrower than the tab less 15 pixels:
    // a tab of 100 takes a caption below 85. The dots come on top of that, and the 4-pixel shift
    // to the left makes room for them.
    while (!text.empty() && strip.TextWidth(text) >= limit) {
        text.pop_back();
        cut = true;
    }
    if (cut) {
        text += "...";
        x -= 4;
    }
    const double y = y0 + (kTabStripHeight - strip.TextHeight(text)) / 2 - 1;
    int32_t t = glContrastColor(StripColor);
    int32_t s = glColorShift(StripColor, -10);
    const bool raised = hovered && !current;
    // A hovered tab swaps the colours: grey goes down first and the contrast colour one pixel up
    // and left over it, so the caption seems to lift. A plain tab has its faint copy drawn first,
    // beneath the text, and the current page gets a single pass.
    if (raised) {
        s = t;
        t = uiRGB(125, 125, 125);
    }
    const auto pass = [&](double px, double py, int32_t colour) {
        strip.SetForeColor(colour);
        strip.SetCurrentX(px);
        strip.SetCurrentY(py);
        strip.Print(text, false);
    };
    if (!current && !hovered) pass(x - 1, y - 1, s);
    pass(x, y, t);
    if (raised) pass(x - 1, y - 1, s);
}

// One tab's body in colour c, then its caption.
void drawTab(HostForm& host, int16_t page, int32_t c) {
    FormTabs& tabs = tabsOf(host);
    const auto i = static_cast<size_t>(page);
    if (i >= tabs.Width.size() || tabs.Visible[i] == 0) return;
    PicBox& p = host.FormsSwitch;
    // Tabs start at y 3 or lower, so pixel (0, 0) still has the strip's ground colour; it is used
    // below to cut the tab's upper left corner.
    const int32_t background = p.Point(0, 0);
    const bool current = page == host.FormFormPart;
    // The current tab stands out from its neighbours: with Left 81 and Width 80 it is drawn from
    // 80, 83 wide, and its top is at 3 instead of 4.
    const double L = current ? tabs.Left[i] - 1 : tabs.Left[i];
    const double W = current ? tabs.Width[i] + 3 : tabs.Width[i];
    const double T = current ? 3 : 4;
    const double H = kTabStripHeight;
    using K = PicBox::LineKind;
    p.Line(L + 1, T + 1, L + W, H, c, K::FilledBox);
    p.Line(L, T, L + W - 2, H + 2, glColorShift(c, 50), K::Box);
    if (!current) p.Line(L + 1, T + 1, L + W - 2, H, glColorShift(c, 10), K::Box);
    p.Line(L, T, L + 1, T + 1, background, K::Box);
    p.PSet(L + 1, T + 1, glColorShift(c, 50));
    if (!current) p.PSet(L + 2, T + 2, glColorShift(c, 50));
    p.Line(L + W - 3, T + 2, L + W - 2, H, c, K::Box);
    if (!current) p.Line(L + W - 1, T + 2, L + W - 1, H, glColorShift(c, -50));
    p.Line(L + W, T + 2, L + W, H, glColorShift(c, -100));
    p.PSet(L + W - 1, T + 1, glColorShift(c, -100));
    // Six rows fade from the top of the current tab into its colour: the first is lightened by
    // 100, the next by 80, and the sixth by 0.
    if (current)
        for (int k = 0; k <= 5; ++k) p.Line(L + 1, T + 1 + k, L + W, T + 1 + k, glColorLighten(c, (5 - k) * 20));
    drawTabText(host, page, false);
}

// Routes the strip's mouse events to the tab routines.
class StripMouse final : public QObject {
public:
    explicit StripMouse(HostForm& host) : QObject(&host.FormsSwitch), host_(host) {}
    bool eventFilter(QObject*, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) return false;
        auto* e = static_cast<QMouseEvent*>(event);
        const bool click = type == QEvent::MouseButtonPress;
        // Only left presses count as clicks; moves pass whatever button is held.
        if (click && e->button() != Qt::LeftButton) return false;
        const QPoint pos = e->position().toPoint();
        mwFormsSwitchMouse(host_, RecordNow, pos.x(), pos.y(), click);
        return false;
    }

private:
    HostForm& host_;
};

}  // namespace

// At 15 twips a pixel, captions of 900 and 600 twips need 1200 + 900 = 2100. An area of 1200
// leaves 1050, so Scale is 0.5, the widths are (60 + 20) x 0.5 = 40 and (40 + 20) x 0.5 = 30, and
// Left becomes 0, 41, 72 with one pixel between tabs.
FormTabs mwLayoutTabs(const std::vector<double>& captionTwips, const std::vector<int16_t>& visible,
                      int32_t areaTwips) {
    FormTabs t;
    const size_t n = std::min(captionTwips.size(), visible.size());
    t.Visible.assign(visible.begin(), visible.begin() + static_cast<std::ptrdiff_t>(n));
    double total = 0;
    for (size_t i = 0; i < n; ++i)
        if (visible[i] != 0) total += captionTwips[i] + 20.0 * TwipsPerPixelX;
    const double room = areaTwips - 150.0;
    t.Scale = total > room ? room / total : 1;
    t.Left.assign(n + 1, 0);
    t.Width.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (visible[i] != 0) {
            t.Width[i] = static_cast<int32_t>(std::nearbyint((captionTwips[i] / TwipsPerPixelX + 20) * t.Scale));
            t.Left[i + 1] = t.Left[i] + t.Width[i] + 1;
        } else {
            // A page without a tab keeps width 0 and takes no gap, so the next tab starts at the
            // same place. Page numbers stay valid as indexes because hidden pages are not removed.
            t.Left[i + 1] = t.Left[i];
        }
    }
    return t;
}

// Both edges are excluded: Left 41 and Width 30 match x 42 to 70. A hidden page has width 0 and so
// can't match.
int16_t mwTabHit(const FormTabs& tabs, int x, int y) {
    if (y <= 3) return -1;
    for (size_t i = 0; i < tabs.Width.size(); ++i)
        if (tabs.Left[i] < x && x < tabs.Left[i] + tabs.Width[i]) return static_cast<int16_t>(i);
    return -1;
}

void mwDrawFormsSwitch(HostForm& host, const RecordRec& record) {
    FormRec* form = frHostForm(host);
    if (!form) return;
    const int32_t n = formPages(*form);
    if (n == 0) return;
    PicBox& strip = host.FormsSwitch;
    strip.SetScaleMode(PicBox::Scale::Pixels);
    // Drawing goes into the strip's persistent image until AutoRedraw is switched off again at the
    // end; update() then brings the image to the screen.
    strip.SetAutoRedraw(true);
    strip.SetBackColor(kStripButtonFace);
    strip.Cls();
    const int32_t b = form->pictureOff == 0 && form->positionMode == 2 ? form->backColour : strip.Point(0, 0);
    // Which pages have a tab: no rule is tested in the designer.
    std::vector<int16_t> visible(static_cast<size_t>(n), -1);
    std::vector<double> widths(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        const std::string idx = std::to_string(i);
        // Pages without a rule in use keep the preset -1. A rule text that can't be read is tested
        // as an empty rule set, not skipped.
        if (!host.isDesigner() && ParGetNum(form->props, "sheet_rule_use" + idx) != 0) {
            const std::optional<RuleSet> set = frRuleSetFromText(ParGet(form->props, "sheet_rule" + idx));
            const CompiledRuleSet compiled =
                set ? adCompileRuleSet(*set, record, {}, false, VarFrame{}, false) : CompiledRuleSet{};
            visible[static_cast<size_t>(i)] = adMatchRules(record, compiled, VarFrame{}) ? -1 : 0;
        }
        // Caption widths in twips.
        widths[static_cast<size_t>(i)] = strip.TextWidth(form->sheets[static_cast<size_t>(i)].name) * TwipsPerPixelX;
    }
    // The pages a record of this form may show, as the tabs were drawn.
    if (host.FormFormI >= 0 && host.FormFormI < kSheetAllowedForms)
        for (int32_t i = 0; i < std::min(n, kSheetAllowedPages); ++i)
            SheetAllowed[static_cast<size_t>(i)][static_cast<size_t>(host.FormFormI)] = visible[static_cast<size_t>(i)];
    FormTabs& tabs = tabsOf(host);
    // The whole entry is replaced before any tab is drawn, because drawTab and drawTabText read
    // their positions from it. StripColor has to be set first as well, since the captions take
    // their colours from it.
    tabs = mwLayoutTabs(widths, visible, host.BackPic.Width());
    StripColor = b;
    const int32_t others = glColorShift(b, -10);
    strip.Cls();
    for (int32_t i = 0; i < n; ++i)
        if (i != host.FormFormPart) drawTab(host, static_cast<int16_t>(i), others);
    const double w = strip.ScaleWidth();
    strip.Line(0, kTabStripHeight - 2, w, kTabStripHeight - 2, glColorShift(b, -30));
    strip.Line(0, kTabStripHeight - 1, w, kTabStripHeight - 1, glColorShift(b, -60));
    // The current tab comes last so that it covers the edges of its neighbours and interrupts the
    // two base lines, joining the page below.
    drawTab(host, host.FormFormPart, b);
    strip.SetAutoRedraw(false);
    strip.update();
}

void mwRedrawFormsSwitch(HostForm& host, const RecordRec& record) { mwDrawFormsSwitch(host, record); }

void mwFormsSwitchMouse(HostForm& host, RecordRec& record, int x, int y, bool click) {
    FormRec* form = frHostForm(host);
    if (!form || formPages(*form) == 0) return;
    FormTabs& tabs = tabsOf(host);
    const int16_t g = mwTabHit(tabs, x, y);
    PicBox& strip = host.FormsSwitch;
    const auto h = static_cast<int16_t>(vbCLng(ccVal(strip.Tag)));
    // Captions are redrawn only when the pointer changes tab. The old one is put back to plain
    // before the new one is raised, and the Tag then remembers the new page.
    if (h != g) {
        strip.SetAutoRedraw(true);
        drawTabText(host, h, false);
        drawTabText(host, g, true);
        strip.SetAutoRedraw(false);
        strip.update();
        strip.Tag = std::to_string(g);
        // The full page name appears as a tooltip only while the tabs are shrunk, when captions
        // may be cut.
        strip.setToolTip(tabs.Scale != 1 && g >= 0 ? uiToWidget(form->sheets[static_cast<size_t>(g)].name)
                                                    : QString());
    }
    const auto tagged = static_cast<int16_t>(vbCLng(ccVal(strip.Tag)));
    // The layout's hit decides the page, so a press beside the tabs (-1) switches nothing.
    if (click && tagged != -1) frSetSheet(host, record, tagged, 0);
}

void mwAttachFormsSwitch(HostForm& host) {
    // Once per strip: a second router would run every event twice.
    constexpr auto kRouterName = "kzm_forms_switch_mouse";
    if (host.FormsSwitch.findChild<QObject*>(QLatin1StringView(kRouterName), Qt::FindDirectChildrenOnly)) return;
    auto* router = new StripMouse(host);
    // The name is what the findChild test above looks for, and it works because the router is a
    // direct child of the strip.
    router->setObjectName(QLatin1StringView(kRouterName));
    // Without tracking Qt reports moves only while a button is held, and hovering would go
    // unnoticed.
    host.FormsSwitch.setMouseTracking(true);
    host.FormsSwitch.installEventFilter(router);
}

// Uses find rather than tabsOf so that asking does not create an empty layout. A page beyond the
// layout counts as visible too.
bool mwPageTabVisible(HostForm& host, int16_t page) {
    auto it = TabLayout.find(host.FormFormI);
    if (it == TabLayout.end() || page < 0 || static_cast<size_t>(page) >= it->second.Visible.size()) return true;
    return it->second.Visible[static_cast<size_t>(page)] != 0;
}
