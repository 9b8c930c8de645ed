// The chart designer's frame: making and loading the window, Init, the tab
// row and tab selection, the preview, OK, Cancel and Help (see cdform.h).
// The handlers of the pages are in cdpages.cpp and cddatasets.cpp.
#include "charts/cdform.h"

#include <QCloseEvent>

#include <memory>

#include "charts/chartdata.h"
#include "charts/chartkeys.h"
#include "charts/chartnew.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/help.h"
#include "forms/formglobals.h"
#include "ui/ctlutil.h"
#include "ui/storedbox.h"
#include "ui/panels.h"
#include "ui/uitext.h"

namespace {

// Texts of the window.
constexpr int16_t kTabTexts = 3300;
constexpr int16_t kDateOptTexts = 3325;
constexpr int16_t kOpTexts = 3330;
constexpr int16_t kShapeTexts = 3340;
constexpr int16_t kSymbolTexts = 3345;
constexpr int16_t kTranspTexts = 3350;
constexpr int16_t kFormatTexts = 3360;
constexpr int16_t kUnitTexts = 3370;
constexpr int16_t kCheckTexts = 3375;
constexpr int16_t kLabelTexts = 3380;
constexpr int16_t kWindowTexts = 3385;
constexpr int16_t kDataSetButtonTexts = 3387;
constexpr int16_t kPieLocationTexts = 3390;
constexpr int16_t kPieBackTexts = 3395;
constexpr int16_t kLineStyleTexts = 3405;
constexpr int16_t kDateGroupTexts = 3415;
constexpr int16_t kLegendPosTexts = 3425;
constexpr int16_t kBorderTexts = 3427;
constexpr int16_t kMessageTexts = 3430;

// Page 4 counts here although its panel is not shown: the two axis pages, 3 and 4, share panel 3.
constexpr int kPageCount = 8;
// The control counts are one more than the highest index used in layoutControls, for example
// cdCheck[18] and cdLab[38]. Raise them when a control is added, or Form_Load will not give it its
// caption.
constexpr int kCheckCount = 19;
constexpr int kSwatchCount = 14;
constexpr int kFontButtonCount = 5;
constexpr int kLabelCount = 39;
constexpr int kDataSetButtonCount = 6;

// Window layout (twips).
constexpr int kWindowWidth = 13200;
constexpr int kWindowHeight = 9000;
constexpr int kPreviewLeft = 6840;
constexpr int kPreviewWidth = 6240;
constexpr int kMessageHeight = 900;
constexpr int kPreviewGap = 200;
// Positions are kept in twips and divided by 15 where Qt wants pixels: the window of 13200 by 9000
// becomes 880 by 600.
constexpr int kTwipsPerPx = 15;

// The preview's frame colour.
constexpr int32_t kPreviewFrame = 150 + 150 * 256 + 150 * 65536;

// Holds the one designer window. It is empty until cdForm makes the window and again after
// cdFormUnload.
std::unique_ptr<ChartDesignerForm>& instance() {
    static std::unique_ptr<ChartDesignerForm> form;
    return form;
}

// Both ends are included, so 0 to 3 adds four entries.
void addTexts(ListItems& list, int16_t id, int first, int last) {
    for (int i = first; i <= last; ++i) list.AddItem(txtGet(id, static_cast<int16_t>(i)));
}

// Places a control on a panel (or the window) and shows it.
void put(QWidget& parent, Control& c, int left, int top, int width, int height) {
    // Qt hides a widget when its parent changes, so the control must be shown again afterwards.
    // The move also has to follow, because the position counts from the new parent.
    c.widget().setParent(&parent);
    c.Move(left, top, width, height);
    c.SetVisible(true);
}

}  // namespace

// The control arrays get small factories that make an element and connect its handler with its
// index. The order of the body matters: the controls are placed, then the single controls are
// connected, then Form_Load fills them.
ChartDesignerForm::ChartDesignerForm(QWidget* parent)
    : QDialog(parent),
      cdFrame{this},
      cdPic{this},
      cdCheck{this, [this](QWidget* p, int index) {
                  auto* box = new CheckBox(p);
                  connect(box, &CheckBox::Click, this, [this, index] { cdCheck_Click(index); });
                  return box;
              }},
      cdColPic{this, [this](QWidget* p, int index) {
                   auto* box = new PicBox(p);
                   box->setObjectName(QStringLiteral("cdColPic%1").arg(index));
                   connect(box, &PicBox::Click, this, [this, index] { cdColPic_Click(index); });
                   return box;
               }},
      cdFontButt{this, [this](QWidget* p, int index) {
                     auto* b = new CommandButton(p);
                     connect(b, &CommandButton::Click, this, [this, index] { cdFontButt_Click(index); });
                     return b;
                 }},
      cdLab{this},
      cdButt{this, [this](QWidget* p, int index) {
                 auto* b = new CommandButton(p);
                 connect(b, &CommandButton::Click, this, [this, index] { cdButt_Click(index); });
                 return b;
             }},
      cdSpecPic{this},
      cdSpecCombo{this, [this](QWidget* p, int index) {
                      auto* c = new ComboBox(p);
                      connect(c, &ComboBox::Click, this, [this, index] { cdSpecCombo_Click(index); });
                      return c;
                  }},
      cdBorderCombo{this, [this](QWidget* p, int index) {
                        auto* c = new ComboBox(p);
                        connect(c, &ComboBox::Click, this, [this, index] { cdBorderCombo_Click(index); });
                        return c;
                    }},
      axisFormatText{nullptr, true},
      LabelFormatCombo{nullptr, true},
      pieSlider{this, [this](QWidget* p, int index) {
                    auto* c = new ComboBox(p);
                    connect(c, &ComboBox::Click, this, [this, index] { pieSlider_Click(index); });
                    return c;
                }},
      PieFormatCombo{nullptr, true},
      cdDateCombo{this, [this](QWidget* p, int index) {
                      auto* c = new ComboBox(p);
                      connect(c, &ComboBox::Click, this, [this, index] { cdDateCombo_Click(index); });
                      return c;
                  }},
      cdDateText{this, [this](QWidget* p, int index) {
                     auto* t = new TextBox(p);
                     connect(t, &TextBox::Change, this, [this, index] { cdDateText_Change(index); });
                     return t;
                 }} {
    setObjectName(QString::fromLatin1(kChartDesignerObjectName));
    setModal(true);
    resize(kWindowWidth / kTwipsPerPx, kWindowHeight / kTwipsPerPx);
    setFixedSize(size());
    // This must run before the connections below, because it creates the two date option buttons
    // they refer to.
    layoutControls();

    connect(&MainTab, &TabStrip::Click, this, [this] { MainTab_Click(); });
    connect(&OkButt, &CommandButton::Click, this, [this] { OkButt_Click(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { CancelButt_Click(); });
    connect(&HelpButt, &CommandButton::Click, this, [this] { HelpButt_Click(); });
    connect(&cdTypeList, &ListBox::Click, this, [this] { cdTypeList_Click(); });
    connect(&cd3DSlider, &ComboBox::Click, this, [this] { cd3DSlider_Click(); });
    connect(&cdLegPosCombo, &ComboBox::Click, this, [this] { cdLegPosCombo_Click(); });
    connect(&axisAngleCombo, &ComboBox::Click, this, [this] { axisAngleCombo_Click(); });
    connect(&AxisTitleText, &TextBox::Change, this, [this] { AxisTitleText_Change(); });
    // The three format boxes report a picked entry and an edited text through different signals.
    // Both lead to the same handler, so either way the format is stored.
    connect(&axisFormatText, &ComboBox::Click, this, [this] { axisFormatText_Click(); });
    connect(&axisFormatText, &ComboBox::Change, this, [this] { axisFormatText_Click(); });
    connect(&LabelFormatCombo, &ComboBox::Click, this, [this] { LabelFormatCombo_Click(); });
    connect(&LabelFormatCombo, &ComboBox::Change, this, [this] { LabelFormatCombo_Click(); });
    connect(&PieFormatCombo, &ComboBox::Click, this, [this] { PieFormatCombo_Click(); });
    connect(&PieFormatCombo, &ComboBox::Change, this, [this] { PieFormatCombo_Click(); });
    connect(&pieLocationCombo, &ComboBox::Click, this, [this] { pieLocationCombo_Click(); });
    connect(&PieBackCombo, &ComboBox::Click, this, [this] { PieBackCombo_Click(); });
    connect(&cdArgCombo, &ComboBox::Click, this, [this] { cdArgCombo_Click(); });
    connect(&cdValCombo, &ComboBox::Click, this, [this] { cdValCombo_Click(); });
    connect(&cdOpCombo, &ComboBox::Click, this, [this] { cdOpCombo_Click(); });
    connect(&cdNameText, &TextBox::Change, this, [this] { cdNameText_Change(); });
    connect(&cdColTranspCombo, &ComboBox::Click, this, [this] { cdColTranspCombo_Click(); });
    connect(&cdOrderCombo, &ComboBox::Click, this, [this] { cdOrderCombo_Click(); });
    connect(&cdMaxValCombo, &ComboBox::Click, this, [this] { cdMaxValCombo_Click(); });
    connect(&cdMaxLenCombo, &ComboBox::Click, this, [this] { cdMaxLenCombo_Click(); });
    connect(&cdOtherText, &TextBox::Change, this, [this] { cdOtherText_Change(); });
    for (int i = 0; i < 2; ++i)
        connect(cdDateOpt[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // Moving the choice toggles both buttons, one off and one on. Acting on the one
            // switched on stores the choice once, with the right index.
            if (on) cdDateOpt_Click(i);
        });

    Form_Load();
}

// Where every control sits. Page panels lie over the tab strip's inside;
// the preview and its message panel at the right; the buttons below.
void ChartDesignerForm::layoutControls() {
    // This full height is temporary. Form_Load places the page panels against it and then shrinks
    // the strip to its tab row.
    MainTab.Move(120, 120, 6600, 8160);
    MainTab.setObjectName(QStringLiteral("MainTab"));
    MainTab.SetVisible(true);
    for (int i = 0; i < kPageCount; ++i) cdFrame[i].setObjectName(QStringLiteral("cdFrame%1").arg(i));

    // Type page.
    QWidget& type = cdFrame[0];
    put(type, cdLab[0], 120, 120, 3200, 300);
    put(type, cdTypeList, 120, 450, 3200, 3000);
    put(type, cdCheck[0], 3600, 450, 2700, 300);
    put(type, cdLab[1], 3600, 870, 1100, 300);
    put(type, cd3DSlider, 4700, 840, 1300, 330);
    put(type, cdCheck[1], 120, 3660, 6200, 300);

    // Data-set page.
    QWidget& ds = cdFrame[1];
    put(ds, cdButt[0], 120, 120, 450, 360);
    put(ds, cdLab[2], 600, 150, 900, 300);
    cdLab[2].SetAlignment(2);
    put(ds, cdButt[1], 1530, 120, 450, 360);
    put(ds, cdButt[2], 2300, 120, 1950, 360);
    put(ds, cdButt[3], 4350, 120, 1950, 360);
    const int labelW = 1800, fieldL = 2000, fieldW = 4300;
    // The tops of the seven label and field rows. Labels sit 30 twips lower than their fields so
    // that the texts line up.
    const int rows[] = {600, 1020, 1440, 1860, 2280, 2700, 3120};
    put(ds, cdLab[3], 120, rows[0] + 30, labelW, 300);
    put(ds, cdNameText, fieldL, rows[0], fieldW, 330);
    put(ds, cdLab[4], 120, rows[1] + 30, labelW, 300);
    put(ds, cdButt[4], fieldL, rows[1], fieldW, 360);
    put(ds, cdLab[5], 120, rows[2] + 30, labelW, 300);
    put(ds, cdButt[5], fieldL, rows[2], fieldW, 360);
    put(ds, cdLab[6], 120, rows[3] + 30, labelW, 300);
    put(ds, cdArgCombo, fieldL, rows[3], fieldW, 330);
    put(ds, cdLab[7], 120, rows[4] + 30, labelW, 300);
    put(ds, cdValCombo, fieldL, rows[4], fieldW, 330);
    put(ds, cdLab[8], 120, rows[5] + 30, labelW, 300);
    put(ds, cdOpCombo, fieldL, rows[5], 2500, 330);
    put(ds, cdLab[9], 120, rows[6] + 30, labelW, 300);
    put(ds, cdColPic[0], fieldL, rows[6], 900, 330);
    put(ds, cdLab[10], 3000, rows[6] + 30, 1500, 300);
    put(ds, cdColTranspCombo, 4500, rows[6], 1800, 330);
    // The shape panel and the line panel start at the same place, so they are meant to be shown
    // one at a time.
    put(ds, cdSpecPic[0], 120, 3600, 6200, 450);
    put(cdSpecPic[0], cdLab[11], 0, 60, labelW, 300);
    // Positions inside the panel count from its left edge at 120. Taking 120 off gives 1880, which
    // puts the box at 2000 on the page, in line with the fields above.
    put(cdSpecPic[0], cdSpecCombo[0], fieldL - 120, 30, fieldW, 330);
    put(ds, cdSpecPic[1], 120, 3600, 6200, 1300);
    put(cdSpecPic[1], cdLab[12], 0, 60, labelW, 300);
    put(cdSpecPic[1], cdSpecCombo[1], fieldL - 120, 30, fieldW, 330);
    put(cdSpecPic[1], cdLab[13], 0, 480, labelW, 300);
    put(cdSpecPic[1], cdSpecCombo[2], fieldL - 120, 450, 1500, 330);
    put(cdSpecPic[1], cdLab[14], 0, 900, labelW, 300);
    put(cdSpecPic[1], cdSpecCombo[3], fieldL - 120, 870, fieldW, 330);
    // Reaching from 1860 to 5260, the panel hides the rows from the argument field down, including
    // the shape and line panels that end at 4900. The name, source and filter rows above it stay
    // free.
    put(ds, NoDSPic, 120, rows[3], 6200, 3400);
    put(NoDSPic, cdLab[26], 120, 120, 5900, 1200);
    NoDSPic.SetVisible(false);
    cdLab[26].setWordWrap(true);

    // Legend page.
    QWidget& leg = cdFrame[2];
    put(leg, cdCheck[2], 120, 120, 6200, 300);
    put(leg, cdLab[20], 120, 570, labelW, 300);
    put(leg, cdLegPosCombo, fieldL, 540, 2500, 330);
    put(leg, cdLab[21], 120, 990, labelW, 300);
    put(leg, cdFontButt[0], fieldL, 960, fieldW, 360);
    put(leg, cdLab[22], 120, 1410, labelW, 300);
    put(leg, cdColPic[1], fieldL, 1380, 900, 330);
    put(leg, cdLab[23], 120, 1830, labelW, 300);
    put(leg, cdColPic[2], fieldL, 1800, 900, 330);
    put(leg, cdLab[24], 120, 2250, labelW, 300);
    put(leg, cdBorderCombo[0], fieldL, 2220, 2500, 330);

    // Axis page (both axes).
    QWidget& axis = cdFrame[3];
    // One panel serves both axes; MainTab_Click sets AxisSuffix to tell which axis its controls
    // stand for.
    put(axis, cdLab[17], 120, 150, labelW, 300);
    put(axis, AxisTitleText, fieldL, 120, fieldW, 330);
    put(axis, cdLab[15], 120, 570, labelW, 300);
    put(axis, cdFontButt[2], fieldL, 540, 3300, 360);
    put(axis, cdColPic[5], 5400, 555, 900, 330);
    put(axis, cdCheck[4], 120, 1020, 6200, 300);
    put(axis, cdLab[19], 120, 1440, labelW, 300);
    put(axis, cdFontButt[1], fieldL, 1410, 3300, 360);
    put(axis, cdColPic[4], 5400, 1425, 900, 330);
    put(axis, cdLab[25], 120, 1860, labelW, 300);
    put(axis, axisAngleCombo, fieldL, 1830, 1800, 330);
    put(axis, cdLab[16], 120, 2280, labelW, 300);
    put(axis, axisFormatText, fieldL, 2250, fieldW, 330);
    // The length label and list lie exactly on the format label and box above. Just one of the two
    // pairs may be visible at a time.
    put(axis, cdLab[34], 120, 2280, labelW, 300);
    put(axis, cdMaxLenCombo, fieldL, 2250, 2200, 330);
    put(axis, cdCheck[5], 120, 2730, 3000, 300);
    put(axis, cdColPic[3], 3300, 2715, 900, 330);
    put(axis, cdCheck[6], 120, 3150, 6200, 300);
    put(axis, cdCheck[3], 120, 3570, 6200, 300);

    // Data-label and plot page.
    QWidget& plot = cdFrame[5];
    // Each entry is a check box index, the index of the colour swatch beside it, and the row's
    // top. {10, 6, 120} puts cdCheck[10] at 120 and cdColPic[6] at 105.
    const int checkRows[][3] = {{10, 6, 120}, {7, 7, 540}, {8, 8, 960}, {9, 9, 1380}, {11, 10, 1800}, {12, 11, 2400}};
    for (const auto& r : checkRows) {
        put(plot, cdCheck[r[0]], 120, r[2], 3000, 300);
        put(plot, cdColPic[r[1]], 3300, r[2] - 15, 900, 330);
    }
    put(plot, cdFontButt[3], 4350, 2385, 1950, 360);
    put(plot, cdLab[18], 120, 2850, labelW, 300);
    put(plot, LabelFormatCombo, fieldL, 2820, fieldW, 330);
    put(plot, cdCheck[13], 120, 3270, 6200, 300);

    // Pie panel over the data-label and plot page.
    put(plot, PiePic, 0, 0, 6500, 7700);
    // The pie controls are children of PiePic, so showing or hiding that one panel switches the
    // whole set over the ordinary plot controls.
    put(PiePic, cdLab[27], 120, 150, labelW, 300);
    put(PiePic, pieSlider[0], fieldL, 120, 1800, 330);
    put(PiePic, cdLab[28], 120, 570, labelW, 300);
    put(PiePic, pieSlider[1], fieldL, 540, 1800, 330);
    put(PiePic, cdCheck[14], 120, 990, 6200, 300);
    put(PiePic, cdLab[29], 120, 1410, labelW, 300);
    put(PiePic, pieLocationCombo, fieldL, 1380, 2500, 330);
    put(PiePic, cdCheck[16], 120, 1830, 6200, 300);
    put(PiePic, cdLab[30], 120, 2250, labelW, 300);
    put(PiePic, PieFormatCombo, fieldL, 2220, fieldW, 330);
    put(PiePic, cdLab[31], 120, 2670, labelW, 300);
    put(PiePic, cdFontButt[4], fieldL, 2640, 3300, 360);
    put(PiePic, cdColPic[13], 5400, 2655, 900, 330);
    put(PiePic, cdLab[32], 120, 3090, labelW, 300);
    put(PiePic, PieBackCombo, fieldL, 3060, 2500, 330);
    put(PiePic, cdColPic[12], 4600, 3060, 900, 330);
    put(PiePic, cdCheck[17], 120, 3510, 6200, 300);
    put(PiePic, cdCheck[15], 120, 3930, 6200, 300);
    PiePic.SetVisible(false);

    // Order page.
    QWidget& order = cdFrame[6];
    put(order, cdLab[35], 120, 150, labelW, 300);
    put(order, cdOrderCombo, fieldL, 120, fieldW, 330);
    put(order, cdCheck[18], 120, 570, 6200, 300);
    put(order, cdLab[36], 120, 1020, labelW, 300);
    put(order, cdMaxValCombo, fieldL, 990, 1200, 330);
    put(order, cdLab[37], 120, 1440, labelW, 300);
    put(order, cdOtherText, fieldL, 1410, fieldW, 330);

    // Date page.
    QWidget& date = cdFrame[7];
    put(date, cdLab[38], 120, 150, labelW, 300);
    put(date, cdDateCombo[0], fieldL, 120, 2500, 330);
    put(date, cdLab[33], 120, 570, labelW, 300);
    put(date, cdDateText[0], fieldL, 540, 2500, 330);
    for (int i = 0; i < 2; ++i) {
        // The buttons are plain Qt widgets without the twip helpers. Sharing one parent makes them
        // exclude each other, and that parent also deletes them.
        auto* opt = new QRadioButton(&date);
        opt->setObjectName(QStringLiteral("cdDateOpt%1").arg(i));
        // The geometry is in pixels: the second button's top is (1020 + 450) / 15 = 98. The first
        // is narrower, ending at 174, to leave room for the count box that starts at 180.
        opt->setGeometry(120 / kTwipsPerPx, (1020 + 450 * i) / kTwipsPerPx, (i == 0 ? 2500 : 6200) / kTwipsPerPx,
                         20);
        cdDateOpt[static_cast<size_t>(i)] = opt;
    }
    put(date, cdDateCombo[1], 2700, 1005, 1000, 330);

    // Preview and its message panel.
    cdPic[0].setObjectName(QStringLiteral("cdPic0"));
    cdPic[1].setObjectName(QStringLiteral("cdPic1"));
    cdPic[0].Move(kPreviewLeft, 450, kPreviewWidth, 7000);
    cdPic[0].SetBorderStyle(0);
    cdPic[0].SetAutoRedraw(true);
    // Redraw gives sizes and draws the border in pixels, so the preview must not use twips for
    // drawing.
    cdPic[0].SetScaleMode(PicBox::Scale::Pixels);
    cdPic[0].SetVisible(true);
    // The message panel shares the preview's top edge. Redraw moves the preview below it while
    // there is something to report.
    cdPic[1].Move(kPreviewLeft, 450, kPreviewWidth, kMessageHeight);
    cdPic[1].SetBorderStyle(0);
    cdPic[1].SetBackColor(255 + 255 * 256 + 225 * 65536);
    put(cdPic[1], cdPicLab, 60, 30, kPreviewWidth - 120, kMessageHeight - 60);
    cdPicLab.setWordWrap(true);
    cdPicLab.SetBackStyle(0);
    cdPicLab.setObjectName(QStringLiteral("cdPicLab"));

    // Buttons: Help at the left, OK and Cancel at the right.
    HelpButt.Move(120, 8400, 1200, 420);
    OkButt.Move(kWindowWidth - 2760, 8400, 1200, 420);
    CancelButt.Move(kWindowWidth - 1440, 8400, 1200, 420);
    for (CommandButton* b : {&HelpButt, &OkButt, &CancelButt}) b->SetVisible(true);
    OkButt.setDefault(true);
    OkButt.setObjectName(QStringLiteral("OkButt"));
    CancelButt.setObjectName(QStringLiteral("CancelButt"));
    HelpButt.setObjectName(QStringLiteral("HelpButt"));
}

// Fills what is the same for every chart, once per window; Init sets what belongs to one chart.
// Several lists are stored by index, so reordering their entries would change the meaning of saved
// charts.
void ChartDesignerForm::Form_Load() {
    // Captions.
    setWindowTitle(QString::fromStdString(txtGet(kWindowTexts, 0)));
    OkButt.SetCaption(txtGet(3, 0));
    CancelButt.SetCaption(txtGet(4, 0));
    HelpButt.SetCaption(txtGet(5, 0));

    // Data-set page lists.
    cdOpCombo.Clear();
    addTexts(cdOpCombo, kOpTexts, 0, 3);
    cdButt[0].SetCaption("<");
    cdButt[1].SetCaption(">");
    cdButt[2].SetCaption(txtGet(kDataSetButtonTexts, 0));
    cdButt[3].SetCaption(txtGet(kDataSetButtonTexts, 1));
    addTexts(cdSpecCombo[0], kShapeTexts, 0, 9);
    addTexts(cdSpecCombo[3], kSymbolTexts, 0, 4);
    addTexts(cdSpecCombo[1], kLineStyleTexts, 0, 3);
    // The width list starts at 1 while its index starts at 0, so width 3 is stored as 2.
    for (int w = 1; w <= 5; ++w) cdSpecCombo[2].AddItem(std::to_string(w));
    addTexts(cdColTranspCombo, kTranspTexts, 0, 10);

    // Page panels over the tab strip.
    for (int i = 0; i < kPageCount; ++i) {
        // The panels take their place from the strip, so this has to happen before the strip's
        // height is cut to 330.
        glFramePanel(cdFrame[i], MainTab);
        cdFrame[i].SetVisible(false);
    }
    // The strip's tabs fit the row above the panels; the strip itself only
    // needs that row once the panels are placed.
    MainTab.setStyleSheet(QStringLiteral("QTabBar::tab { height: 20px; padding: 0px 8px; }"));
    MainTab.SetHeight(330);
    glThemePanel(PiePic);
    PiePic.SetBorderStyle(0);
    NoDSPic.SetBorderStyle(0);
    // The panel is sized here rather than in layoutControls because the page behind it has its
    // final size only after glFramePanel.
    PiePic.Move(0, 0, cdFrame[5].Width(), cdFrame[5].Height());
    for (int i : cdSpecPic.Indices()) {
        glThemePanel(cdSpecPic[i]);
        cdSpecPic[i].SetBorderStyle(0);
    }
    // Giving the panel the page's colour makes it look like an empty part of the page instead of a
    // box on top.
    NoDSPic.SetBackColor(cdFrame[0].BackColor());

    // Appearance lists.
    cdLegPosCombo.Clear();
    addTexts(cdLegPosCombo, kLegendPosTexts, 0, 3);
    cdBorderCombo[0].Clear();
    addTexts(cdBorderCombo[0], kBorderTexts, 0, 3);
    pieLocationCombo.Clear();
    addTexts(pieLocationCombo, kPieLocationTexts, 0, 2);
    PieBackCombo.Clear();
    addTexts(PieBackCombo, kPieBackTexts, 0, 4);

    // Format lists: the axis and pie entries break their lines with "[br]".
    LabelFormatCombo.Clear();
    axisFormatText.Clear();
    PieFormatCombo.Clear();
    addTexts(LabelFormatCombo, kFormatTexts, 0, 10);
    for (int16_t i = 0; i <= 3; ++i) axisFormatText.AddItem(glMsgArg(txtGet(kFormatTexts, i), "[br]"));
    for (int16_t i = 11; i <= 14; ++i) PieFormatCombo.AddItem(glMsgArg(txtGet(kFormatTexts, i), "[br]"));

    // Number lists.
    const std::string degrees = " " + txtGet(kUnitTexts, 0);
    // The arguments are the first number, the last, the step and the unit text. The angle list,
    // for example, runs 0, 15, 30 up to 90. Init selects entries by their number, not by index.
    glFillComboNumbers(cd3DSlider, 0, 20, 2, "%");
    glFillComboNumbers(pieSlider[0], 0, 85, 5, degrees);
    glFillComboNumbers(pieSlider[1], 20, 80, 5, "%");
    glFillComboNumbers(axisAngleCombo, 0, 90, 15, degrees);
    glFillComboNumbers(cdMaxValCombo, 1, 40, 1, "");
    glFillComboNumbers(cdMaxLenCombo, 3, 30, 1, " " + txtGet(kWindowTexts, 2));
    glFillComboNumbers(cdDateCombo[1], 1, 40, 1, "");

    // More captions.
    for (int i = 0; i < 2; ++i)
        cdDateOpt[static_cast<size_t>(i)]->setText(uiToWidget(txtGet(kDateOptTexts, static_cast<int16_t>(i))));
    for (int i = 0; i < kCheckCount; ++i) glSetCaption(&cdCheck[i], txtGet(kCheckTexts, static_cast<int16_t>(i)));
    for (int i = 0; i < kLabelCount; ++i) glSetCaption(&cdLab[i], txtGet(kLabelTexts, static_cast<int16_t>(i)));
    // Indexing an element is what brings it into being, so these loops make sure that each control
    // and its handler exist before a chart is loaded.
    for (int i = 0; i < kSwatchCount; ++i) (void)cdColPic[i];
    for (int i = 0; i < kFontButtonCount; ++i) (void)cdFontButt[i];
    for (int i = 0; i < kDataSetButtonCount; ++i) (void)cdButt[i];

    // Date grouping.
    cdDateCombo[0].Clear();
    addTexts(cdDateCombo[0], kDateGroupTexts, 0, 3);

    cdPic[1].raise();
    // Raised last, the preview lies above the message panel, so the panel can be seen only where
    // Redraw has moved the preview away.
    cdPic[0].raise();
    cdPic[1].SetVisible(false);
}

// Loads a chart's parameter text into the window, which is reused from one opening to the next.
// Whatever an earlier chart left behind, from its data to the selected page and data set, has to
// be reset here.
void ChartDesignerForm::Init(const std::string& parSS) {
    cdParSS = parSS;
    // The data of the last opening are still in the window. The stage goes back to -1 so that they
    // do not pass for this chart's, even though the final redraw asks for stage 6 alone.
    Data.Stage = -1;
    // From here on the handlers store values but do not draw, so filling the controls costs one
    // redraw at the end instead of many from half-filled settings.
    Loading = true;
    // The answer is kept before the defaults are written, since it is needed again at the end.
    const bool isNew = cdIsNewChart(cdParSS);
    if (isNew) cdWriteNewChartDefaults(cdParSS);

    glSelectComboNumber(cdMaxValCombo, cdNum(cdParSS, "cd_maxval"));
    glSelectComboNumber(cdMaxLenCombo, cdNum(cdParSS, "cd_arglen"));
    glSelectComboNumber(cdDateCombo[1], cdNum(cdParSS, "cd_date_intervaln"));
    cdDateCombo[0].SetListIndex(cdNum(cdParSS, "cd_date_interval"));
    cdDateText[0].SetText(ParGet(cdParSS, "cd_date_format"));
    // Any stored value other than 1 counts as 0, which also keeps the index inside the array of
    // two buttons.
    const int user = cdNum(cdParSS, "cd_date_user") == 1 ? 1 : 0;
    cdDateOpt[static_cast<size_t>(user)]->setChecked(true);
    // The button's handler does this too, but Qt sends no toggled signal when the button was
    // already checked. A window opened again with the same choice would otherwise keep a stale
    // state.
    cdDateCombo[1].SetEnabled(user == 0);

    FillTypeList();
    FillAppearance();
    cdOtherText.SetText(ParGet(cdParSS, "cd_other"));

    // The index must be reset before SetCurDS, because the last chart may have had more data sets
    // than this one.
    CurDS = 0;
    SetCurDS();
    FillOrderCombo();

    MainTab.lower();
    Loading = false;
    // Every opening starts on the type page, so that no page shows the
    // values of the chart opened before.
    if (MainTab.HasTab("cdop0")) {
        // If the type page is already selected, choosing it again is no change to react to, so the
        // page is brought up by calling the handler directly.
        if (MainTab.SelectedKey() == "cdop0")
            MainTab_Click();
        else
            MainTab.SetSelectedKey("cdop0");
    }
    Redraw(6);
    // A new chart has no source yet, so the source button is pressed for the user. This waits
    // until Loading is off, as the choice must be able to redraw the preview.
    if (isNew) cdButt[4].Press();
}

// Rebuilds the tab row to suit the chart type and date grouping. Since a rebuild goes back to the
// type page, it is skipped while nothing that shapes the row has changed.
void ChartDesignerForm::UpdateMainTab() {
    const int32_t type = cdNum(cdParSS, "cd_type");
    // The text sums up what the row depends on: type 4 without date grouping and with the check
    // box visible gives "4-0True". The strip's Tag holds the text of the last build.
    const std::string sig = std::to_string(type) + "-" + std::to_string(cdNum(cdParSS, "cd_date")) +
                            (cdCheck[1].Visible() ? "True" : "False");
    if (sig == MainTab.Tag) return;
    MainTab.ClearTabs();
    auto tab = [this](int page, int16_t line) {
        MainTab.AddTab("cdop" + std::to_string(page), txtGet(kTabTexts, line));
    };
    // Type 4 has no legend, axis or date page, and its order page stays even when date grouping is
    // on.
    if (type == 4) {
        tab(0, 0);
        tab(1, 7);
        tab(6, 8);
        tab(5, 6);
    } else {
        tab(0, 0);
        tab(1, 1);
        // A date chart gets the date page in place of the order page, so the two do not appear
        // together.
        if (cdIsDateChart(cdParSS))
            tab(7, 9);
        else
            tab(6, 8);
        tab(2, 2);
        tab(3, 3);
        tab(4, 4);
        tab(5, 5);
    }
    // The first tab added is selected quietly; the selection still has to
    // show its page.
    if (MainTab.SelectedKey() == "cdop0")
        MainTab_Click();
    else
        MainTab.SetSelectedKey("cdop0");
    MainTab.Tag = sig;
}

void ChartDesignerForm::MainTab_Click() {
    CurPage = static_cast<int16_t>(suKeyNumber(MainTab.SelectedKey()));
    // Panel 3 is shown for pages 3 and 4, and panel 4 stays hidden. On page 4, i = 3 passes
    // through the second test while i = 4 is ruled out by the first.
    for (int i = 0; i < kPageCount; ++i) cdFrame[i].SetVisible(i != 4 && (i == CurPage || (i == 3 && CurPage == 4)));
    // The suffix tells the shared axis panel which axis it edits. It is set before ShowAxisPage
    // fills that panel, and is empty on the other pages.
    AxisSuffix = CurPage == 3 ? "x" : CurPage == 4 ? "y" : "";
    if (!AxisSuffix.empty()) ShowAxisPage();
    cdPic[1].raise();
    cdPic[0].raise();
}

// Brings the data up to date and draws the preview. Callers name the stage their change starts
// from: 0 for the source or the number of data sets, 2 for the filter, 3 for fields and operation,
// 4 for the order, 5 for limits, 6 for looks.
void ChartDesignerForm::Redraw(int16_t fromStage) {
    if (Loading) return;
    LastRedrawStage = fromStage;
    ++RedrawCount;
    VarFrame frame;
    cdPrepareData(cdParSS, Data, frame, RecordNow, fromStage);

    PicBox& preview = cdPic[0];
    PicBox& message = cdPic[1];
    // When sample data stand in for real ones, the reason is in a field of its own, so the message
    // must come from the matching one.
    const std::string& error = Data.IsSample ? Data.SampleErrText : Data.ErrText;
    const int frameHeight = cdFrame[1].Height();
    if (!error.empty()) {
        message.SetVisible(true);
        cdPicLab.SetHeight(message.Height() - 60);
        cdPicLab.SetCaption(txtGet(kMessageTexts, 0) + "\r\n" + error);
        // The preview gives up exactly the height of the message panel. With the panel at 450 and
        // 900 high it starts at 1350 and is 900 shorter, so its lower edge stays where it is
        // without a message.
        preview.Move(preview.Left(), message.Top() + message.Height(), preview.Width(),
                     frameHeight - message.Height() - kPreviewGap);
    } else {
        message.SetVisible(false);
        preview.Move(preview.Left(), message.Top(), preview.Width(), frameHeight - kPreviewGap);
    }
    // The size is read after the move above, since the chart must fit the height that is left. A
    // width of 6240 twips gives 416 pixels.
    const int32_t widthPx = preview.Width() / kTwipsPerPx;
    const int32_t heightPx = preview.Height() / kTwipsPerPx;
    cdDrawChart(preview, cdParSS, Data, widthPx, heightPx);
    // The border comes after the chart so that the chart cannot paint over it. The last pixel of a
    // 416 wide picture is 415, hence the minus one.
    preview.Line(0, 0, widthPx - 1, heightPx - 1, kPreviewFrame, PicBox::LineKind::Box);
}

void ChartDesignerForm::OkButt_Click() {
    // What the window's boxes hold is stored: a letter the database lacks
    // is refused here, the box keeping what was typed.
    if (uiRefuseUnfitIn(*this)) return;
    // An empty Tag tells the caller that the window was accepted. It has to be cleared here
    // because a cancelled earlier opening leaves "1" in it.
    CancelButt.Tag = "";
    hide();
}

// Marks the window as cancelled and hides it. The edits stay in cdParSS, so a caller must look at
// the Tag before taking that text; the next Init replaces it.
void ChartDesignerForm::CancelButt_Click() {
    CancelButt.Tag = "1";
    hide();
}

void ChartDesignerForm::HelpButt_Click() { suShowHelp("charts.htm"); }

// Closing by the title bar is turned into Cancel. Without this the Tag could still say "accepted"
// from an earlier opening.
void ChartDesignerForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    CancelButt_Click();
}

// Qt calls this for the Escape key, which must set the Tag in the same way as the button.
void ChartDesignerForm::reject() { CancelButt_Click(); }

// Changes the working text and nothing else; the handlers call Redraw themselves with the stage
// that fits.
void ChartDesignerForm::set(const std::string& key, const std::string& value) { ParSet(cdParSS, key, value); }

// The key follows CurDS at the moment of the call: "cd_ds_src" gives "cd_ds_src0" for the first
// data set. Code that changes CurDS must finish its reads and writes for the old data set first.
std::string ChartDesignerForm::dsKey(const char* name) const { return cdDsKey(name, CurDS); }

// Makes the window on first use and returns the same one until cdFormUnload. Use cdFormLoaded to
// ask whether it exists, as calling this would create it.
ChartDesignerForm& cdForm() {
    if (!instance()) instance() = std::make_unique<ChartDesignerForm>();
    return *instance();
}

bool cdFormLoaded() { return instance() != nullptr; }

// Destroys the window, so references obtained from cdForm before this call must not be used again.
void cdFormUnload() { instance().reset(); }
