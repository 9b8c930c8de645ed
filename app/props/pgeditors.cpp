// The designer settings (page 1) and area-editor settings (page 2): the
// designer grid and default font, the unit of lengths, the area grid and
// the default font of report items. Both are filled at every opening of the
// dialog, whatever the page.
#include <cmath>

#include "core/fonttext.h"
#include "core/numtext.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/fonts.h"
#include "dialogs/options.h"
#include "props/optionsform.h"
#include "props/propshooks.h"
#include "ui/panels.h"
#include "ui/uitext.h"

namespace {

// A grid step as typed: the nearest whole number; below 20 twips 120.
int32_t gridStep(const std::string& text) {
    // Text without a number gives 0 and so ends as 120, as does a negative step. "19" also becomes
    // 120, while "20" is kept. There is no upper limit.
    const int32_t step = ccValLng(text);
    return step < 20 ? 120 : step;
}


}  // namespace

void OptionsForm::buildDesignerPages() {
    for (size_t i = 0; i < 2; ++i) {
        feSep[i] = new PicBox(&feFrame);
        aeSep[i] = new PicBox(&arFrame);
    }
    feSep[0]->Move(120, 60, 6200, 300);
    ShowGrid.Move(240, 420, 4000, 300);
    GridX.Move(240, 810, 2600, 300);
    GridXT.Move(2900, 780, 1000, 315);
    GridY.Move(240, 1200, 2600, 300);
    GridYT.Move(2900, 1170, 1000, 315);
    feSep[1]->Move(120, 1680, 6200, 300);
    FontLab.Move(240, 2100, 4000, 300);
    FontButt.Move(4400, 2040, 1600, 375);
    connect(&ShowGrid, &CheckBox::Click, this, [this] { ShowGridClick(); });
    connect(&FontButt, &CommandButton::Click, this, [this] { FontButtClick(); });

    // Index 0 gets no button here. The tops run from 120 for button 1 to 1920 for button 5.
    for (size_t i = 1; i <= 5; ++i) {
        FontButtN[i] = new CommandButton(&FontsFrame);
        FontButtN[i]->Move(240, 120 + static_cast<int>(i - 1) * 450, 4000, 375);
    }

    aeSep[0]->Move(120, 2040, 6200, 300);
    aeSep[1]->Move(120, 60, 6200, 300);
    aeGridCheck.Move(240, 420, 4000, 300);
    for (size_t i = 0; i < 3; ++i) ArLab[i] = new Label(&arFrame);
    ArLab[1]->Move(240, 840, 1800, 300);
    arCombo.Move(2100, 800, 2000, 315);
    ArLab[0]->Move(240, 1320, 1800, 300);
    GridSlider.Move(2100, 1290, 2000, 300);
    // The slider counts twentieths of the current unit, from 0.05 to 1. A minimum of 1 keeps the
    // area grid step from becoming zero.
    GridSlider.SetMin(1);
    GridSlider.SetMax(20);
    GridSlider.SetSmallChange(1);
    GridSlider.SetLargeChange(1);
    GridLab.Move(4200, 1320, 1800, 300);
    ArLab[2]->Move(240, 2460, 4000, 300);
    ArFontButt.Move(4400, 2400, 1600, 375);
    connect(&aeGridCheck, &CheckBox::Click, this, [this] { aeGridCheckClick(); });
    connect(&arCombo, &ComboBox::Click, this, [this] { arComboClick(); });
    connect(&GridSlider, &ScrollBar::Change, this, [this] { GridSliderChange(); });
    connect(&ArFontButt, &CommandButton::Click, this, [this] { ArFontButtClick(); });
}

void OptionsForm::initDesigner() {
    setWindowTitle(uiToWidget(txtGet(300, 2)));
    MainTab.AddTab("editor", txtGet(240, 0));
}

void OptionsForm::initAreaEditor() {
    setWindowTitle(uiToWidget(txtGet(1653, 0)));
    MainTab.AddTab("areaeditor", txtGet(240, 0));
    ApplyButt.SetEnabled(false);
    // What Cancel puts back.
    arCombo.Tag = std::to_string(ProgramOptions.dim);
    GridSlider.Tag = vbCStr(ProgramOptions.argrid);
}

void OptionsForm::fillDesigner() {
    GridXT.SetText(std::to_string(ProgramOptions.gridx));
    GridYT.SetText(std::to_string(ProgramOptions.gridy));
    ShowGrid.SetValue(ProgramOptions.grid ? 1 : 0);
    // Called directly so that the enabling is right even where setting the value changed nothing
    // and raised no Click.
    ShowGridClick();
    // The font is edited as a copy, and applyDesigner puts it into the options.
    StandFontCopy = ProgramOptions.standfont;
    FontLab.SetCaption(suFontDescription(StandFontCopy, 1));
}

// Also run by arComboClick after a change of unit, to express the same step in the new unit.
void OptionsForm::fillAreaEditor() {
    aeGridCheck.SetValue(ProgramOptions.isgrid ? 1 : 0);
    aeGridCheckClick();
    arCombo.SetListIndex(ProgramOptions.dim != 0 ? 1 : 0);
    const double perUnit = glTwipsPerUnit(ProgramOptions.dim);
    // Turns the step from twips into twentieths of the unit. If a unit has 1440 twips, a step of
    // 400 gives 8000 / 1440 = 5.56, rounded down to 5. Steps outside the slider's range go to its
    // nearest end.
    const auto value = static_cast<int>(glClamp(std::floor(20.0 * ProgramOptions.argrid / perUnit), 1, 20));
    GridSlider.SetValue(value);
    // Writes the step back from the slider, so the option matches what is shown: in the example
    // above 400 becomes 5 * 1440 / 20 = 360.
    GridSliderChange();
    ArLab[2]->SetCaption(suFontDescription(ProgramOptions.areafont, 1));
}

// The step boxes keep their text while disabled, and applyDesigner still reads them.
void OptionsForm::ShowGridClick() {
    const bool on = ShowGrid.Value() == 1;
    for (Control* c : std::initializer_list<Control*>{&GridXT, &GridYT, &GridX, &GridY}) c->SetEnabled(on);
}

void OptionsForm::FontButtClick() {
    StandFontCopy = suChooseFont(StandFontCopy);
    FontLab.SetCaption(suFontDescription(StandFontCopy, 1));
}

void OptionsForm::aeGridCheckClick() {
    const bool on = aeGridCheck.Value() == 1;
    for (Control* c : std::initializer_list<Control*>{&GridSlider, ArLab[0], &GridLab}) c->SetEnabled(on);
}

void OptionsForm::arComboClick() {
    // While the dialog is being set up, a selection made by the program must not be written into
    // the options.
    if (InitRunning) return;
    // The unit has to be stored before the refill, which reads it. Going from 1440 to 567 twips
    // per unit, a step of 360 moves the slider from 5 to 12.
    ProgramOptions.dim = static_cast<int16_t>(arCombo.ListIndex() == 1 ? 1 : 0);
    fillAreaEditor();
}

// Slider position 5 shows as 0.25 of the unit.
void OptionsForm::GridSliderChange() {
    const int value = GridSlider.Value();
    ProgramOptions.argrid = value * static_cast<double>(glTwipsPerUnit(ProgramOptions.dim)) / 20.0;
    const int16_t unitLine = static_cast<int16_t>(arCombo.ListIndex() == 1 ? 1 : 0);
    GridLab.SetCaption(vbCStr(value / 20.0) + " " + txtGet(1661, unitLine));
}

void OptionsForm::ArFontButtClick() {
    // This choice goes straight into ProgramOptions, unlike the designer font, which waits in
    // StandFontCopy.
    ProgramOptions.areafont = suChooseFont(ProgramOptions.areafont);
    ArLab[2]->SetCaption(suFontDescription(ProgramOptions.areafont, 1));
}

// The options are filled in first, because the hooks take no values and are called to act on the
// new settings.
void OptionsForm::applyDesigner() {
    ProgramOptions.gridx = gridStep(GridXT.Text());
    ProgramOptions.gridy = gridStep(GridYT.Text());
    ProgramOptions.grid = ShowGrid.Value() != 0;
    ProgramOptions.standfont = StandFontCopy;
    propsHooks().redrawDesignerForm();
    propsHooks().applyWindowSettings(false);
    propsHooks().saveOptions();
}

void OptionsForm::applyAreaEditor() {
    // The unit, the step and the font were already written by their handlers, so just the grid
    // switch is left to store.
    ProgramOptions.isgrid = aeGridCheck.Value() == 1;
    propsHooks().applyWindowSettings(false);
    propsHooks().saveOptions();
}
