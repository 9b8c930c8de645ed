// The chart designer: a modal window that edits one chart definition (the
// cd_ keys of a chart folder's parameter string) while a preview at its
// right redraws the chart after every change.
//
// The window keeps the definition in cdParSS and stores nothing itself. A
// caller runs Init with the definition, shows the window modally and, when
// the Tag of CancelButt is not "1", takes cdParSS back. Every control writes
// its key the moment it changes, then asks Redraw to gather again from the
// stage that change makes stale. Setting a control from code runs its
// handler as a user's change would; the Loading flag keeps Init's filling
// from redrawing.
//
// The window is made on first use (cdForm) and afterwards only hidden and
// shown; its own buttons never destroy it.
//
// Pages (tab keys cdop0..cdop7): type, data sets, legend, X axis, Y axis
// (one panel for both axes, the keys ending in the axis suffix), data labels
// and plot area (the pie panel covers it for pies), order, dates.
#pragma once

#include <QDialog>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <string>

#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"
#include "ui/tabstrip.h"
#include "views/chartservice.h"

// Object name of the window (tests and the acceptance suite find it by it).
inline constexpr char kChartDesignerObjectName[] = "cdForm";

class ChartDesignerForm : public QDialog {
    Q_OBJECT
public:
    explicit ChartDesignerForm(QWidget* parent = nullptr);

    // Sets the window up on a definition ("" or one without a 3-D level: a
    // new chart, which gets the new-chart settings and then the source
    // choice of its first data set). Does not show the window.
    void Init(const std::string& parSS);
    // Gathers the designer's chart data again from stage fromStage and draws
    // the preview; nothing while Loading.
    void Redraw(int16_t fromStage);
    // Rebuilds the tab row for the type and date switch in cdParSS when its
    // signature changed.
    void UpdateMainTab();
    // Shows the current data set on the data-set page.
    void SetCurDS();

    // The definition being edited.
    std::string cdParSS;
    // The data set shown on the data-set page (from 0).
    int16_t CurDS = 0;
    // The selected page (0..7) and the axis suffix ("x", "y" or "").
    int16_t CurPage = 0;
    std::string AxisSuffix;
    // Set while Init fills the controls.
    bool Loading = false;
    // The designer's own chart data.
    ChartData Data;
    // The stage of the last Redraw that ran (-1 none yet; tests read it).
    int16_t LastRedrawStage = -1;
    int32_t RedrawCount = 0;

    // Frame.
    TabStrip MainTab{this};
    ControlArray<PicBox> cdFrame;
    ControlArray<PicBox> cdPic;
    Label cdPicLab;
    CommandButton OkButt{this};
    // Tag "1" when the window was cancelled or closed, "" after OK.
    CommandButton CancelButt{this};
    CommandButton HelpButt{this};

    // Shared arrays; each item sits on the panel of its page.
    ControlArray<CheckBox> cdCheck;
    ControlArray<PicBox> cdColPic;
    ControlArray<CommandButton> cdFontButt;
    ControlArray<Label> cdLab;
    ControlArray<CommandButton> cdButt;

    // Type page.
    ListBox cdTypeList;
    ComboBox cd3DSlider;

    // Data-set page.
    TextBox cdNameText;
    ComboBox cdArgCombo;
    ComboBox cdValCombo;
    ComboBox cdOpCombo;
    ComboBox cdColTranspCombo;
    ControlArray<PicBox> cdSpecPic;
    ControlArray<ComboBox> cdSpecCombo;
    PicBox NoDSPic;

    // Legend page.
    ComboBox cdLegPosCombo;
    ControlArray<ComboBox> cdBorderCombo;

    // Axis page.
    TextBox AxisTitleText;
    ComboBox axisAngleCombo;
    ComboBox axisFormatText;
    ComboBox cdMaxLenCombo;

    // Data-label and plot page, pie panel.
    ComboBox LabelFormatCombo;
    PicBox PiePic;
    ControlArray<ComboBox> pieSlider;
    ComboBox pieLocationCombo;
    ComboBox PieFormatCombo;
    ComboBox PieBackCombo;

    // Order page.
    ComboBox cdOrderCombo;
    ComboBox cdMaxValCombo;
    TextBox cdOtherText;

    // Date page.
    ControlArray<ComboBox> cdDateCombo;
    ControlArray<TextBox> cdDateText;
    std::array<QRadioButton*, 2> cdDateOpt{};

protected:
    // The close box cancels and hides; the window stays loaded.
    void closeEvent(QCloseEvent* event) override;
    // Escape acts as Cancel.
    void reject() override;

private:
    void Form_Load();
    void layoutControls();
    void MainTab_Click();
    void ShowAxisPage();
    void ShowFilterCaption();
    void FillOrderCombo();
    void FillTypeList();
    void FillAppearance();

    // Handlers (the control layer fires them for the user's and the code's
    // changes alike).
    void cdTypeList_Click();
    void cdCheck_Click(int index);
    void cdColPic_Click(int index);
    void cdFontButt_Click(int index);
    void cd3DSlider_Click();
    void cdLegPosCombo_Click();
    void cdBorderCombo_Click(int index);
    void axisAngleCombo_Click();
    void AxisTitleText_Change();
    void axisFormatText_Click();
    void LabelFormatCombo_Click();
    void PieFormatCombo_Click();
    void pieLocationCombo_Click();
    void PieBackCombo_Click();
    void pieSlider_Click(int index);

    void cdArgCombo_Click();
    void cdValCombo_Click();
    void cdOpCombo_Click();
    void cdNameText_Change();
    void cdColTranspCombo_Click();
    void cdSpecCombo_Click(int index);
    void cdOrderCombo_Click();
    void cdMaxValCombo_Click();
    void cdMaxLenCombo_Click();
    void cdOtherText_Change();
    void cdDateCombo_Click(int index);
    void cdDateText_Change(int index);
    void cdDateOpt_Click(int index);
    void cdButt_Click(int index);
    void NewDataSet();
    void DeleteDataSet();
    void PickSource();
    void EditFilter();

    void OkButt_Click();
    void CancelButt_Click();
    void HelpButt_Click();

    // Writes a key of the definition.
    void set(const std::string& key, const std::string& value);
    // The key of the current data set ("cd_ds_src" -> "cd_ds_src0").
    std::string dsKey(const char* name) const;
    // Paints a swatch in a model colour (a flat button without the arrow).
    void paintSwatch(int index, int32_t colour);
    // The caption of a font button from the font text under key.
    void showFont(int index, const std::string& key);
};

// The one designer window, made (hidden, loaded) on first use.
ChartDesignerForm& cdForm();
// Whether the designer window has been made.
bool cdFormLoaded();
// Destroys the designer window (tests; the program keeps it to the end).
void cdFormUnload();

// The moved-key list: the keys of a data set, in the order adding and
// deleting copy them.
inline constexpr std::array<const char*, 13> kChartDataSetKeys = {
    "cd_ds_src",    "cd_ds_col",   "cd_ds_name",  "cd_ds_form",   "cd_ds_arg",
    "cd_ds_val",    "cd_ds_op",    "cd_ds_filter", "cd_ds_transp", "cd_ds_shape",
    "cd_ds_line",   "cd_ds_linew", "cd_ds_lines"};

// The number at the start of a number list's item, as decimal text.
std::string cdNumberText(const std::string& item);

// The colour of a data set added at index n (n >= 1): RGB(240, 240, 0) for
// 1, else entry (n + 10) mod 16 of the sixteen-colour palette.
int32_t cdNewDataSetColour(int32_t n);
