// The print window's preview pane and its layout (see printerform.h): the
// page is drawn once at full size into PagePic (an image at the screen's
// resolution, as large as the printer's page) and shown stretched to the
// zoom level; zooming, scrolling and resizing only stretch or move it.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/dlgutil.h"
#include "printerform.h"
#include "prnlayout.h"
#include "prnstretch.h"
#include "reppages.h"
#include "repprint.h"
#include "ui/drawsurface.h"
#include "ui/geometry.h"
#include "ui/printer.h"
#include "ui/separator.h"

namespace {

constexpr int16_t kPfTextFieldsTitle = 476;
constexpr int32_t kPfOnePixel = TwipsPerPixel;
// Screen resolution of PagePic (dots per inch).
constexpr int kPfScreenDpi = 1440 / TwipsPerPixel;

int32_t pfNotNegative(double v) { return static_cast<int32_t>(suNotNegative(v)); }

// Image pixels per logical pixel of the screen the window is on.
double pfScreenRatio(const QWidget& w) { return std::max(1.0, w.devicePixelRatioF()); }

const QImage& pfNoImage() {
    static const QImage none;
    return none;
}

}  // namespace

const QImage& PrinterForm::PagePicture() const { return pagePic_ ? pagePic_->Image() : pfNoImage(); }

void PrinterForm::ShowPreview(bool flag) {
    for (QWidget* w : {static_cast<QWidget*>(&PageImage), static_cast<QWidget*>(&ShadowX),
                       static_cast<QWidget*>(&ShadowY)})
        w->setVisible(flag);
    for (QWidget* w : {static_cast<QWidget*>(&PageButt1), static_cast<QWidget*>(&PageButt2),
                       static_cast<QWidget*>(&PageButt3), static_cast<QWidget*>(&PageButt4),
                       static_cast<QWidget*>(&ScPlusButt), static_cast<QWidget*>(&ScMinusButt),
                       static_cast<QWidget*>(&arEditButt), static_cast<QWidget*>(&PrinterButt),
                       static_cast<QWidget*>(&PrintButt), static_cast<QWidget*>(&PrintOpt0),
                       static_cast<QWidget*>(&PrintOpt1)})
        w->setEnabled(flag);
    prnInfoPic.SetVisible(flag);
    Frame3.SetVisible(flag);
    TmpCombo.SetVisible(flag);
    AlertLab.SetVisible(!flag);
    if (flag) SetPageButts();
}

void PrinterForm::DrawPage() {
    PrintState& s = repPrintState();
    // The report's paper and orientation decide the page's size.
    sysPrinterApply(s.PrintReport.props);
    double width = 0, height = 0;
    {
        PrinterSurface printer(prnCurrentPrinter());
        width = printer.Width();
        height = printer.Height();
    }
    PagePicWidth = static_cast<int32_t>(std::lround(width));
    PagePicHeight = static_cast<int32_t>(std::lround(height));
    // Drawn at the screen's own resolution (1.5 image pixels per logical
    // pixel at 144 dpi), so that the page's text stays sharp when shown.
    const double ratio = pfScreenRatio(*this);
    pagePic_ = std::make_unique<ImageSurface>(std::max(1, static_cast<int>(std::lround(uiTwipsToPx(width) * ratio))),
                                              std::max(1, static_cast<int>(std::lround(uiTwipsToPx(height) * ratio))),
                                              static_cast<int>(std::lround(kPfScreenDpi * ratio)));
    DrawReportPage(*pagePic_, s.CurrentPage, false, PagePicHeight);
    PageLab.SetCaption(std::to_string(s.CurrentPage + 1) + "/" + std::to_string(s.PageCount));
    SetPageButts();
    SetZoom();
}

void PrinterForm::SetPageButts() {
    const PrintState& s = repPrintState();
    PageButt1.SetEnabled(s.CurrentPage != 0);
    PageButt2.SetEnabled(s.CurrentPage != 0);
    PageButt3.SetEnabled(s.PageCount != s.CurrentPage + 1);
    PageButt4.SetEnabled(s.PageCount != s.CurrentPage + 1);
}

void PrinterForm::PageButt_Click(int which) {
    PrintState& s = repPrintState();
    switch (which) {
    case 1: s.CurrentPage = 0; break;
    case 2: s.CurrentPage -= 1; break;
    case 3: s.CurrentPage += 1; break;
    default: s.CurrentPage = s.PageCount - 1; break;
    }
    DrawPage();
}

void PrinterForm::SetZoom() {
    const bool printable = PrintButt.isEnabled();
    ScMinusButt.SetEnabled(printable && ZoomNow > 0);
    ScPlusButt.SetEnabled(printable && ZoomNow < kPrnZoomMax);
    const int32_t w = prnZoomed(PagePicWidth, ZoomNow);
    const int32_t h = prnZoomed(PagePicHeight, ZoomNow);
    // Only a smooth stretch of the drawn page: nothing is drawn again.
    if (pagePic_) {
        const QImage& page = pagePic_->Image();
        const double ratio = pfScreenRatio(*this);
        QImage shown = prnStretchPage(page, static_cast<int>(std::lround(uiTwipsToPx(w) * ratio)),
                                      static_cast<int>(std::lround(uiTwipsToPx(h) * ratio)));
        shown.setDevicePixelRatio(ratio);
        PageImage.SetPicture(shown);
    }
    PageImage.SetWidth(w);
    PageImage.SetHeight(h);
    SetScrolls();
}

void PrinterForm::ScMinusButt_Click() {
    if (ZoomNow <= 0) return;
    --ZoomNow;
    SetZoom();
}

void PrinterForm::ScPlusButt_Click() {
    if (ZoomNow >= kPrnZoomMax) return;
    ++ZoomNow;
    SetZoom();
}

void PrinterForm::SetScrolls() {
    // A value above the new maximum comes down to it (and places the page).
    HScroll1.SetMax(prnScrollMax(PageImage.Width(), BackPic.Width()));
    VScroll1.SetMax(prnScrollMax(PageImage.Height(), BackPic.Height()));
    PlacePage();
}

void PrinterForm::PlacePage() {
    const int32_t left =
        prnPagePos(HScroll1.Max(), HScroll1.Value(), BackPic.Width(), PageImage.Width(), VScroll1.Width());
    const int32_t top =
        prnPagePos(VScroll1.Max(), VScroll1.Value(), BackPic.Height(), PageImage.Height(), HScroll1.Height());
    PageImage.Move(left, top);
    PlaceShadows();
}

void PrinterForm::PlaceShadows() {
    const int32_t left = PageImage.Left(), top = PageImage.Top();
    const int32_t w = PageImage.Width(), h = PageImage.Height();
    // The strips end where the pane does: a page larger than the pane has
    // its shadow beyond the part shown.
    const int32_t paneRight = BackPic.Width(), paneBottom = BackPic.Height();
    const int32_t xLeft = left + w - 20, xTop = top + 50;
    const int32_t yLeft = left + 50, yTop = top + h - 20;
    ShadowX.Move(xLeft, xTop, 70, std::max<int32_t>(0, std::min(h, paneBottom - xTop)));
    ShadowY.Move(yLeft, yTop, std::max<int32_t>(0, std::min(w, paneRight - yLeft)), 70);
    ShadowX.SetVisible(xLeft < paneRight && ShadowX.Height() > 0);
    ShadowY.SetVisible(yTop < paneBottom && ShadowY.Width() > 0);
    ShadowX.lower();
    ShadowY.lower();
    HScroll1.raise();
    VScroll1.raise();
}

void PrinterForm::Form_Resize() {
    const int32_t W = clientWidth(), H = clientHeight();
    // 1, 2: the pane and its tool bar fill the right side (the tool bar
    // ends at the window's edge).
    BackPic.SetLeft(PaneLeft);
    Frame4.SetLeft(BackPic.Left());
    Frame4.SetWidth(pfNotNegative(W - Frame4.Left()));
    BackPic.SetWidth(pfNotNegative(W - BackPic.Left() - 100.0));
    BackPic.SetHeight(pfNotNegative(H - BackPic.Top() - 100.0));
    // 3: the alert in the pane's middle.
    AlertLab.Move((BackPic.Width() - AlertLab.Width()) / 2, (BackPic.Height() - AlertLab.Height()) / 2);
    // 4, 5: the scroll bars along the pane's right and bottom edges.
    VScroll1.Move(BackPic.Width() - VScroll1.Width() - kPfOnePixel, 0, VScroll1.Width(),
                  pfNotNegative(BackPic.Height() - HScroll1.Height() - kPfOnePixel));
    HScroll1.Move(0, BackPic.Height() - HScroll1.Height() - kPfOnePixel,
                  pfNotNegative(BackPic.Width() - VScroll1.Width() - kPfOnePixel), HScroll1.Height());
    // 6, 7: the zoom buttons share the tool bar's room, a small gap between
    // them so that they read as two; the group button keeps to the right end.
    const int32_t half =
        pfNotNegative(W - Frame4.Left() - ScPlusButt.Left() - 100.0 - GroupButt.Width() - 100.0) / 2;
    ScPlusButt.SetWidth(pfNotNegative(half - kPrnZoomGap / 2.0));
    ScMinusButt.SetLeft(ScPlusButt.Left() + half + kPrnZoomGap / 2);
    ScMinusButt.SetWidth(pfNotNegative(half - kPrnZoomGap / 2.0 - 2.0 * kPfOnePixel));
    GroupButt.SetLeft(W - Frame4.Left() - GroupButt.Width() - 100 - 2 * kPfOnePixel);
    // 8: the text fields run to the bottom.
    Frame3.SetHeight(pfNotNegative(H - Frame3.Top() - 100.0));
    Fr3Pic.SetHeight(pfNotNegative(Frame3.Height() - Fr3Pic.Top() - 100.0));
    // 9: the progress panel centred on the window.
    PWPic.Move(W / 2 - PWPic.Width() / 2, H / 2 - PWPic.Height() / 2);
    // 10 to 12.
    SetScrolls();
    LayoutTextFields();
    SetSeparator(Frame3, txtGet(kPfTextFieldsTitle, 0), false, true, true, "arsel", 0);
}
