// The chart designer's appearance pages: the type page, the legend, the two
// axes on one panel, data labels and plot area, the pie panel, and the
// check boxes, colour swatches and font buttons of every page. Each
// handler writes its key into the definition, then redraws the preview
// from the stage the key makes stale (6: drawing only).
#include <cmath>
#include <string>

#include "charts/cdform.h"
#include "charts/chartkeys.h"
#include "core/fonttext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/datepick.h"
#include "dialogs/fonts.h"
#include "ui/ctlutil.h"
#include "ui/panels.h"

namespace {

// Text number passed to txtGet with a row from 0 to kTypeCount - 1. Each row holds a type number
// in its first two characters and the caption after them.
constexpr int16_t kTypeTexts = 3310;
constexpr int16_t kTypeCount = 9;
// This and the next two are cd_type values, compared with a list item's data and not with its
// position in the list.
constexpr int16_t kPie = 4;
constexpr int16_t kHorizontalBars = 1;
constexpr int16_t kLine = 2;

// A check box's key; axis keys take the axis suffix.
struct CheckKey {
    const char* key;
    bool axis;
    // First stage Redraw has to gather again when the box changes.
    int16_t stage;
};
// The position in the table is the cdCheck index, so entries can't be reordered alone. Example:
// box 4 with AxisSuffix "y" writes "cd_axis_valy" and redraws from stage 6. The date switch goes
// back to stage 3 and the reversed order to stage 4; the others only redraw.
constexpr CheckKey kCheckKeys[19] = {
    {"cd_3d", false, 6},          {"cd_date", false, 3},        {"cd_legend", false, 6},
    {"cd_axis_tick", true, 6},    {"cd_axis_val", true, 6},     {"cd_axis_draw", true, 6},
    {"cd_axis_bold", true, 6},    {"cd_plot_backg", false, 6},  {"cd_plot_edge", false, 6},
    {"cd_plot_hgrid", false, 6},  {"cd_plot_back", false, 6},   {"cd_plot_vgrid", false, 6},
    {"cd_label", false, 6},       {"cd_label_rotate", false, 6}, {"cd_pie_transp", false, 6},
    {"cd_pie_in", false, 6},      {"cd_pie_line", false, 6},    {"cd_pie_labsolid", false, 6},
    {"cd_orderza", false, 4},
};

// A swatch's key (index 0 is the current data set's colour).
struct SwatchKey {
    const char* key;
    bool axis;
};
// Indexed like cdColPic. Entries 3 to 5 take the axis suffix, while entry 0 takes the data set
// number through dsKey.
constexpr SwatchKey kSwatchKeys[14] = {
    {"cd_ds_col", false},     {"cd_legend_back", false}, {"cd_legend_fore", false}, {"cd_axis_col2", true},
    {"cd_axis_col", true},    {"cd_axis_tcol", true},    {"cd_plot_backc", false},  {"cd_plot_backgc", false},
    {"cd_plot_edgec", false}, {"cd_plot_hgridc", false}, {"cd_plot_vgridc", false}, {"cd_label_col", false},
    {"cd_pie_labcol", false}, {"cd_pie_col", false},
};

// Indexed like cdFontButt; the swatch record is reused because a font also needs just a key and
// the axis flag.
constexpr SwatchKey kFontKeys[5] = {
    {"cd_legend_font", false}, {"cd_axis_font", true}, {"cd_axis_tfont", true}, {"cd_label_font", false},
    {"cd_pie_font", false},
};

}  // namespace

std::string cdNumberText(const std::string& item) {
    const double v = ccVal(item);
    // Whole numbers are written without decimals: 45 gives "45", while 2.5 falls through and gives
    // "2.500000". The size limit keeps the cast within the range of long long.
    if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return std::to_string(v);
}

void ChartDesignerForm::paintSwatch(int index, int32_t colour) {
    glDrawDropButton(cdColPic[index], colour, true);
}

// Reads the definition, so a new font must be written under key before this is called.
void ChartDesignerForm::showFont(int index, const std::string& key) {
    cdFontButt[index].SetCaption(suFontDescription(suTextToFont(ParGet(cdParSS, key)), 0));
}

void ChartDesignerForm::FillTypeList() {
    cdTypeList.Clear();
    for (int16_t i = 0; i < kTypeCount; ++i) {
        const std::string line = txtGet(kTypeTexts, i);
        cdTypeList.AddItem(line.size() > 2 ? line.substr(2) : std::string());
        // The type number travels as item data, so the order of the rows need not follow the type
        // numbers.
        cdTypeList.SetItemData(cdTypeList.NewIndex(),
                               static_cast<int32_t>(ccVal(line.substr(0, std::min<size_t>(2, line.size())))));
    }
    const int32_t type = cdNum(cdParSS, "cd_type");
    for (int i = 0; i < cdTypeList.ListCount(); ++i)
        if (cdTypeList.ItemData(i) == type) {
            // Selecting the item runs cdTypeList_Click, which also sets the panels and the tab row
            // for the type. A type that matches no item leaves the list as it is.
            cdTypeList.SetListIndex(i);
            break;
        }
}

void ChartDesignerForm::FillAppearance() {
    // Looks keys up without an axis suffix or data set number, as swatch does below, so neither
    // may be given an axis entry; ShowAxisPage fills those. Any value other than 1 shows as
    // unchecked.
    auto check = [this](int i) { cdCheck[i].SetValue(cdNum(cdParSS, kCheckKeys[i].key) == 1 ? 1 : 0); };
    auto swatch = [this](int i) { paintSwatch(i, cdNum(cdParSS, kSwatchKeys[i].key)); };

    for (int i : {0, 1, 18, 2}) check(i);
    // The legend position is stored as the list position itself, so reordering the list would
    // change the meaning of existing definitions. The border, pie location and pie background
    // combos work the same way.
    cdLegPosCombo.SetListIndex(cdNum(cdParSS, "cd_legend_pos"));
    showFont(0, "cd_legend_font");
    swatch(1);
    swatch(2);
    cdBorderCombo[0].SetListIndex(cdNum(cdParSS, "cd_legend_border"));
    for (int i : {10, 8, 9, 11, 7, 14}) check(i);
    for (int i : {6, 8, 9, 10, 7, 12, 13}) swatch(i);
    showFont(4, "cd_pie_font");
    LabelFormatCombo.SetText(ParGet(cdParSS, "cd_label_format"));
    swatch(11);
    showFont(3, "cd_label_font");
    for (int i : {12, 13}) check(i);
    glSelectComboNumber(pieSlider[0], cdNum(cdParSS, "cd_pie_angle"));
    glSelectComboNumber(pieSlider[1], cdNum(cdParSS, "cd_pie_size"));
    for (int i : {15, 16, 17}) check(i);
    PieFormatCombo.SetText(ParGet(cdParSS, "cd_pie_format"));
    glSelectComboNumber(cd3DSlider, cdNum(cdParSS, "cd_3dval"));
    pieLocationCombo.SetListIndex(cdNum(cdParSS, "cd_pie_location"));
    PieBackCombo.SetListIndex(cdNum(cdParSS, "cd_pie_backstyle"));

    // A value equal to the one shown fires no handler: the states that
    // follow a value are set here too.
    cd3DSlider.SetEnabled(cdCheck[0].Value() == 1);
    const int location = pieLocationCombo.ListIndex();
    cdCheck[16].SetEnabled(location == 0 || location == 1);
}

// AxisSuffix must be set before this runs. Filling a control fires its handler, which writes to
// the key ending in the current suffix; with the old suffix, one axis's settings would land in the
// other's keys.
void ChartDesignerForm::ShowAxisPage() {
    const std::string& s = AxisSuffix;
    showFont(1, "cd_axis_font" + s);
    showFont(2, "cd_axis_tfont" + s);
    AxisTitleText.SetText(ParGet(cdParSS, "cd_axis_title" + s));
    axisFormatText.SetText(ParGet(cdParSS, "cd_axis_format" + s));
    for (int i : {3, 4, 5}) paintSwatch(i, cdNum(cdParSS, std::string(kSwatchKeys[i].key) + s));
    for (int i : {4, 3, 5, 6}) cdCheck[i].SetValue(cdNum(cdParSS, std::string(kCheckKeys[i].key) + s) == 1 ? 1 : 0);
    // The two axes share the panel but not every control: the format is offered for y only, and
    // the maximum length takes its place for any other suffix.
    const bool y = s == "y";
    cdLab[16].SetVisible(y);
    axisFormatText.SetVisible(y);
    cdMaxLenCombo.SetVisible(!y);
    cdLab[34].SetVisible(!y);
    glSelectComboNumber(axisAngleCombo, cdNum(cdParSS, "cd_axis_angle" + s));
}

void ChartDesignerForm::cdTypeList_Click() {
    const int i = cdTypeList.ListIndex();
    if (i < 0) return;
    const int32_t type = cdTypeList.ItemData(i);
    set("cd_type", std::to_string(type));
    // Bit by bit the panels follow the type: the first special panel serves types 0, 1, 7 and 8,
    // the second only lines.
    cdSpecPic[0].SetVisible(type == 0 || type == 1 || type == 7 || type == 8);
    cdSpecPic[1].SetVisible(type == kLine);
    // Hiding the date switch leaves cd_date in the definition, so the setting is still there when
    // another type is chosen.
    cdCheck[1].SetVisible(type != kPie && type != kHorizontalBars);
    PiePic.SetVisible(type == kPie);
    if (type == kPie) PiePic.raise();
    // Raised after the pie panel, so that it stays on top when both are visible.
    if (NoDSPic.Visible()) NoDSPic.raise();
    // Needs cd_type already written, since the tab row is built from the definition.
    UpdateMainTab();
    Redraw(0);
}

void ChartDesignerForm::cdCheck_Click(int index) {
    if (index < 0 || index >= 19) return;
    const CheckKey& k = kCheckKeys[index];
    const int value = cdCheck[index].Value();
    set(std::string(k.key) + (k.axis ? AxisSuffix : std::string()), std::to_string(value));
    if (index == 0) cd3DSlider.SetEnabled(value == 1);
    // The date switch decides the tab row too, and UpdateMainTab reads it from the definition, so
    // the key is written first.
    if (index == 1) UpdateMainTab();
    Redraw(k.stage);
}

void ChartDesignerForm::cdColPic_Click(int index) {
    if (index < 0 || index >= 14) return;
    const int32_t colour = suPickColor(cdColPic[index].BackColor());
    paintSwatch(index, colour);
    const SwatchKey& k = kSwatchKeys[index];
    // Swatch 0 belongs to the current data set: with CurDS 2 the key is "cd_ds_col2". Axis
    // swatches get the suffix, for example "cd_axis_coly".
    const std::string key = index == 0 ? dsKey(k.key) : std::string(k.key) + (k.axis ? AxisSuffix : std::string());
    set(key, std::to_string(colour));
    Redraw(6);
}

void ChartDesignerForm::cdFontButt_Click(int index) {
    if (index < 0 || index >= 5) return;
    const SwatchKey& k = kFontKeys[index];
    const std::string key = std::string(k.key) + (k.axis ? AxisSuffix : std::string());
    // The dialog starts from the font stored in the definition, not from the button's caption,
    // which is only a description.
    const FontRec chosen = suChooseFont(suTextToFont(ParGet(cdParSS, key)));
    set(key, suFontToText(chosen));
    showFont(index, key);
    Redraw(6);
}

void ChartDesignerForm::cd3DSlider_Click() {
    // With nothing selected the key keeps its value; the other combos that test ListIndex follow
    // the same rule.
    if (cd3DSlider.ListIndex() < 0) return;
    set("cd_3dval", cdNumberText(cd3DSlider.Text()));
    Redraw(6);
}

void ChartDesignerForm::cdLegPosCombo_Click() {
    if (cdLegPosCombo.ListIndex() < 0) return;
    set("cd_legend_pos", std::to_string(cdLegPosCombo.ListIndex()));
    Redraw(6);
}

void ChartDesignerForm::cdBorderCombo_Click(int index) {
    // Only border combo 0 has its key written here; a change in another one just redraws.
    if (index == 0 && cdBorderCombo[0].ListIndex() >= 0)
        set("cd_legend_border", std::to_string(cdBorderCombo[0].ListIndex()));
    Redraw(6);
}

void ChartDesignerForm::axisAngleCombo_Click() {
    if (axisAngleCombo.ListIndex() < 0) return;
    set("cd_axis_angle" + AxisSuffix, cdNumberText(axisAngleCombo.Text()));
    Redraw(6);
}

// Runs on every change of the text, so the preview follows the typing; an emptied box stores an
// empty title.
void ChartDesignerForm::AxisTitleText_Change() {
    set("cd_axis_title" + AxisSuffix, AxisTitleText.Text());
    Redraw(6);
}

// Stores the text itself, not a list position, so there is no test for a selection. The label and
// pie format handlers do the same.
void ChartDesignerForm::axisFormatText_Click() {
    set("cd_axis_format" + AxisSuffix, axisFormatText.Text());
    Redraw(6);
}

void ChartDesignerForm::LabelFormatCombo_Click() {
    set("cd_label_format", LabelFormatCombo.Text());
    Redraw(6);
}

void ChartDesignerForm::PieFormatCombo_Click() {
    set("cd_pie_format", PieFormatCombo.Text());
    Redraw(6);
}

void ChartDesignerForm::pieLocationCombo_Click() {
    const int location = pieLocationCombo.ListIndex();
    if (location < 0) return;
    set("cd_pie_location", std::to_string(location));
    Redraw(6);
    // Check box 16 (cd_pie_line) can be used only at positions 0 and 1. Disabling it doesn't
    // change its key. FillAppearance repeats this rule, so change both together.
    cdCheck[16].SetEnabled(location == 0 || location == 1);
}

void ChartDesignerForm::PieBackCombo_Click() {
    if (PieBackCombo.ListIndex() < 0) return;
    set("cd_pie_backstyle", std::to_string(PieBackCombo.ListIndex()));
    Redraw(6);
}

void ChartDesignerForm::pieSlider_Click(int index) {
    // The index is tested first because the array is read in the same condition; 0 is the angle
    // and 1 the size.
    if (index < 0 || index > 1 || pieSlider[index].ListIndex() < 0) return;
    set(index == 0 ? "cd_pie_angle" : "cd_pie_size", cdNumberText(pieSlider[index].Text()));
    Redraw(6);
}
