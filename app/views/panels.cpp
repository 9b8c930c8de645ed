// The folder strip and the folder page.
#include "views/panels.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/colours.h"
#include "core/partext.h"
#include "core/textable.h"
#include "persist/folders.h"
#include "records/recaccess.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"
#include "ui/picbox.h"
#include "ui/reptext.h"
#include "views/foldermenu.h"
#include "views/panestate.h"
#include "views/strips.h"

namespace {

constexpr int32_t kPanelBlack = uiRGB(0, 0, 0);
constexpr int32_t kPanelRed = uiRGB(255, 0, 0);
constexpr int16_t kContentRecords = 0;
constexpr int16_t kContentHtml = 1;
constexpr int16_t kContentCalendar = 3;
constexpr int16_t kContentChart = 4;

std::string panelTrim(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void panelShow(Control* c, bool visible) {
    if (c) c->SetVisible(visible);
}

// The locked box, centred on the page: a grey band with the lock and the
// title, the outline, the explanation with the folder's comment below, and
// the red notice in the middle.
void drawLockedBox(PicBox& pic) {
    const double tx = TwipsPerPixelX, ty = TwipsPerPixelY;
    const double cx = pic.ScaleWidth() / 2 - 150 * tx;
    const double cy = pic.ScaleHeight() / 2 - 50 * ty;
    pic.Line(cx - 15 * tx, cy - 5 * ty, cx + 315 * tx, cy + 14 * ty, uiRGB(230, 230, 230),
             PicBox::LineKind::FilledBox);
    pic.Line(cx - 15 * tx, cy - 5 * ty, cx + 315 * tx, cy + 95 * ty, uiRGB(200, 200, 200),
             PicBox::LineKind::Box);
    // A missing lock image leaves the box without it.
    if (ImageList* images = uiMenuImages()) images->Draw(pic, "lock", cx - 13 * tx, cy - 3 * ty, true);
    repDrawText(pic, cx + 4 * tx, cy - 1 * ty, txtGet(253, 1), "", kPanelBlack, kRepAlignLeft);
    repDrawWrappedText(pic, "", cx - 15 * tx, cy + 100 * ty, 330 * tx, 10000,
                       txtGet(253, 4) + "\r\n" + ParGet(RootNow.props, "info"), 0, kPanelBlack, false);
    const std::string notice = txtGet(254, 2);
    int32_t w = 0, h = 0;
    repTextExtent(&pic, notice, w, h);
    repDrawText(pic, cx + (300 * tx - w) / 2, cy + 45 * ty, notice, "", kPanelRed, kRepAlignLeft);
}

// Where the folder's name on the strip starts (twips), and where it had to
// stop when the strip was drawn last: the record counter's left edge, -1
// when nothing stood in its way.
constexpr double kInfoTitleLeft = 24.0 * TwipsPerPixelX;
double InfoTitleStop = -1;

}  // namespace

void frDrawInfoPanel() {
    const MainSurface& s = mainSurface();
    if (!s.RootInfPic) return;
    PicBox& pic = *s.RootInfPic;
    const int32_t screenW = uiScreenWidthTwips();
    // The whole strip is drawn, also before the first layout gave the
    // picture its height; the picture then keeps the width the layout gave
    // it (the drawing beyond shows once the pane widens).
    const int32_t laidOutWidth = pic.Width();
    pic.SetWidth(screenW);
    pic.SetHeight(HeaderStripHeight);
    InfoTitleStop = frStripControlsLeft(pic, kInfoTitleLeft);
    frPaintStrip(pic, HeaderStripHeight, screenW, RootNow.backColour, RootNow.name, RootNow.icon, 0, "",
                 -1, 0);
    const int32_t contrast = glContrastColor(RootNow.backColour);
    if (FolderToolbarShown) {
        frDraw3DBox(pic, RootNow.backColour);
    } else {
        FontRec font = pic.Font();
        font.bold = false;
        pic.SetFont(font);
        const std::string info = ParGet(RootNow.props, "info");
        repDrawText(pic, 6 * TwipsPerPixelX, 23 * TwipsPerPixelY,
                    panelTrim(info).empty() ? std::string("Comments:") : info, "", contrast, kRepAlignLeft);
    }
    if (s.RecNLab) {
        // The counter stands on the strip in the strip's own colour.
        s.RecNLab->SetForeColor(contrast);
        s.RecNLab->SetBackColor(RootNow.backColour);
    }
    int32_t w = 0, h = 0;
    repTextExtent(&pic, RootNow.name, w, h);
    InfoTitleWidth = w;
    pic.SetWidth(laidOutWidth);
}

bool frInfoPanelOutdated() {
    const MainSurface& s = mainSurface();
    if (!s.RootInfPic || s.RootInfPic->isHidden()) return false;
    return s.RootInfPic->WiderThanDrawn() || frStripControlsLeft(*s.RootInfPic, kInfoTitleLeft) != InfoTitleStop;
}

void frDrawRootPanel() {
    const MainSurface& s = mainSurface();
    if (!s.RootsPic) return;
    PicBox& pic = *s.RootsPic;
    if (pic.Visible()) {
        pic.Cls();
        const int32_t type = ParGetNum(RootNow.props, "root_content_type");
        const int16_t level = adFolderAccessLevel(RootNow, -1, 0);
        if (level >= 1) {
            const bool folderView = ResultMode == 0;
            panelShow(s.xCal, folderView && type == kContentCalendar);
            panelShow(s.RootChartPic, folderView && type == kContentChart);
            panelShow(s.RootWB, folderView && type == kContentHtml);
            if (type == kContentRecords) {
                const double middle = pic.ScaleHeight() / 2;
                const std::string message = ParGet(RootNow.props, "root_norecmsg");
                if (message.empty()) {
                    repDrawText(pic, 0, middle - 15 * TwipsPerPixelY, txtGet(620, 0), "", -1, kRepAlignCentre);
                    repDrawText(pic, 0, middle + 3 * TwipsPerPixelY, frEmptyFolderHint(), "", -1, kRepAlignCentre);
                } else {
                    repDrawText(pic, 0, middle - 15 * TwipsPerPixelY, message, "", -1, kRepAlignCentre);
                }
            }
        } else {
            panelShow(s.RootWB, false);
            panelShow(s.xCal, false);
            drawLockedBox(pic);
        }
    }
    // The date picker is made when it is first shown.
    const bool dates = ParGetNum(RootNow.props, "xcal_showdates") == 1 && s.xCal && s.xCal->Visible();
    panelShow(dates ? mainSurface().datesPicker() : s.xDates, dates);
    pic.update();
}
