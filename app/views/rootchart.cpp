// The chart view of a folder (see rootchart.h).
#include "views/rootchart.h"

#include <QWidget>

#include "core/textable.h"
#include "forms/formglobals.h"
#include "persist/folders.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "ui/reptext.h"
#include "views/chartservice.h"

// Prepares and paints the shown folder's chart together with the row of controls for a range
// chosen by the user. frSetRootChart fills RootChartData from the folder's properties and sets the
// controls' widths and texts; frDrawRootChart then paints from that data and positions the row.
// Preparation must therefore come first, since both the drawing and the positions build on its
// results. This flag is raised only while the program itself writes the two range texts.
bool RootChartTextAuto = false;

namespace {

// Twips of the range row.
constexpr int kRowTop = 140;
constexpr int kButtonTop = 80;
constexpr int kButtonWidth = 1200;
constexpr int kRowLeft = 120;
constexpr int kLabelGap = 120;
constexpr int kGroupGap = 600;
constexpr int kButtonGap = 240;
constexpr int kIntervalWidth = 2000;
constexpr int kRangeTextWidth = 1500;
// Pixels of the band behind the row; twips the texts start above the middle.
constexpr int kBandPixels = 34;
constexpr double kTextAboveMiddle = 400;

void showIf(Control* c, bool visible) {
    if (c) c->SetVisible(visible);
}

// An absent control counts as ending at 0, so the next one starts at the gap alone.
int rightOf(const Control* c, int gap) { return c ? c->Left() + c->Width() + gap : gap; }

// Text centred across the picture, its first line above the middle.
void drawCentred(PicBox& pic, const std::string& text) {
    // Only the first line's top is fixed: in a picture 6000 twips high it is at 2600, and further
    // lines run down from there.
    repDrawText(pic, 0, pic.ScaleHeight() / 2 - kTextAboveMiddle, text, std::string(), -1, kRepAlignCentre);
}

void layoutRangeRow(MainSurface& s) {
    Label* lab0 = s.RootChartLab[0];
    Label* lab1 = s.RootChartLab[1];
    Label* lab2 = s.RootChartLab[2];
    // Each control is placed from the right edge of the one before, so the order matters. If the
    // first label is 600 wide, the interval box starts at 120 + 600 + 120 = 840 and, being 2000
    // wide, puts the second label at 840 + 2000 + 600 = 3440.
    if (lab0) lab0->Move(kRowLeft, kRowTop);
    if (s.RootChartCombo0) s.RootChartCombo0->SetLeft(rightOf(lab0, kLabelGap));
    if (lab1) lab1->Move(rightOf(s.RootChartCombo0, kGroupGap), kRowTop);
    if (s.RootChartText[0]) s.RootChartText[0]->SetLeft(rightOf(lab1, kLabelGap));
    if (lab2) lab2->Move(rightOf(s.RootChartText[0], kGroupGap), kRowTop);
    if (s.RootChartText[1]) s.RootChartText[1]->SetLeft(rightOf(lab2, kLabelGap));
    if (s.RootChartButt0) {
        s.RootChartButt0->Move(rightOf(s.RootChartText[1], kButtonGap), kButtonTop);
        s.RootChartButt0->SetWidth(kButtonWidth);
    }
}

}  // namespace

void frShowChartRange(bool visible) {
    MainSurface& s = mainSurface();
    showIf(s.RootChartCombo0, visible);
    for (Label* l : s.RootChartLab) showIf(l, visible);
    for (TextBox* t : s.RootChartText) showIf(t, visible);
    showIf(s.RootChartButt0, visible);
}

void frSetRootChart(VarFrame& vars) {
    MainSurface& s = mainSurface();
    // Must run before the lines below, which take the range switch and both dates from
    // RootChartData.
    cdPrepareData(RootNow.props, RootChartData, vars, RecordNow, 0);
    const bool userRange = RootChartData.UseUserRange;
    frShowChartRange(userRange);
    if (s.RootChartButt0) s.RootChartButt0->SetEnabled(false);
    // The widths are set here because layoutRangeRow adds them up when the chart is drawn.
    if (s.RootChartCombo0) s.RootChartCombo0->SetWidth(kIntervalWidth);
    for (TextBox* t : s.RootChartText)
        if (t) t->SetWidth(kRangeTextWidth);
    if (userRange) {
        // Lowered again right after the two texts, so later changes to the boxes are not taken for
        // the program's own.
        RootChartTextAuto = true;
        if (s.RootChartText[0]) s.RootChartText[0]->SetText(RootChartData.DateFrom);
        if (s.RootChartText[1]) s.RootChartText[1]->SetText(RootChartData.DateTo);
        RootChartTextAuto = false;
    }
}

void frDrawRootChart() {
    MainSurface& s = mainSurface();
    if (!s.RootChartPic) return;
    PicBox& pic = *s.RootChartPic;
    const ChartData& data = RootChartData;
    if (data.IsSample) {
        // The old picture and drawing are removed before the message is written; Cls after
        // drawCentred would wipe the text.
        pic.SetPicture(QImage());
        pic.SetBackColor(uiRGB(255, 255, 255));
        pic.Cls();
        drawCentred(pic, txtGet(kChartErrorText, 2) + "\r\n\r\n" + data.SampleErrText + "\r\n\r\n" +
                             txtGet(kChartErrorText, 3));
        frShowChartRange(false);
        // Without real data no chart, edge line or band is drawn, and the range row is hidden even
        // if the data asks for it.
        return;
    }
    // The chart fills the inside of the box: drawn at its outer size, the
    // border hid its right and bottom edges (the legend's frame, the labels).
    cdDrawChart(pic, RootNow.props, RootChartData, pic.ScaleWidth() / TwipsPerPixelX,
                pic.ScaleHeight() / TwipsPerPixelY);
    const double windowHeight = s.mainWindow ? s.mainWindow->height() * TwipsPerPixelY : pic.ScaleHeight();
    // Drawn after the chart so that the grey edge lies on top of it.
    pic.Line(0, 0, 0, windowHeight, uiRGB(170, 170, 170));
    if (data.UseUserRange) {
        layoutRangeRow(s);
        // The band starts one pixel in, which keeps the edge line at 0 visible. At 15 twips per
        // pixel it is 34 * 15 = 510 twips high, behind the row whose labels start at 140.
        pic.Line(TwipsPerPixelX, 0, pic.ScaleWidth(), kBandPixels * TwipsPerPixelY, uiRGB(225, 225, 225),
                 PicBox::LineKind::FilledBox);
    }
    // Comes last so that the notice stands over the empty chart.
    if (data.RangeEmpty) drawCentred(pic, txtGet(kChartNoValuesText, 0));
}
