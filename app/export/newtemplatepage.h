// The new export template's pages of the wizard window (wizard type 8).
// Step 0 is the window's choice page: write the template with the wizard
// from a preset of the style catalogue, or start an empty template of a
// style. The wizard path then shows the fields step (a record type and its
// fields) and the last step (the preset, the name, the title and, for mail
// presets, the recipient); the empty path shows one last step (the style,
// the name and the record type). Finish appends the template to the form
// and, on the wizard path, writes its parts from the preset.
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

inline constexpr int16_t kNewTemplateWizard = 8;

class NewTemplatePage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit NewTemplatePage(WizardHost& host);

    void setUp() override;
    int16_t stepCount() override;
    bool usesChoicePage() const override { return true; }
    QWidget* frameAt(int16_t step) override;
    void stepShown(int16_t step) override;
    void nextChecks(int16_t oldStep) override;
    void choiceClicked() override;
    bool finish() override;

    // The preset or style chosen: adapts the last step to it.
    void NewTOComboClick();
    // The record type of the fields step: its fields listed.
    void FFComboClick();
    // Moves the current field down (0) or up (1).
    void FFButtClick(int index);

    // The fields step.
    PicBox FormFieldsFrame;
    ControlArray<Label> FFLab;
    ComboBox FFCombo;
    ListBox FFList;
    ControlArray<CommandButton> FFButt;
    // The last step.
    PicBox newTOFrame;
    ComboBox NewTOCombo;
    ControlArray<Label> newTOLab;
    PicBox newTOSpecPic;
    ComboBox toNoWizFormsCombo;
    ControlArray<TextBox> newTOText;
    ComboBox newToMailCombo;

private:
    bool wizardPath() const { return host_.useWizard(); }
    int16_t group() const { return host_.request().toGroupNowI; }
    void fillChoices();
    void placeSpecPic();
    // The element ids of the chosen fields, in list order.
    std::vector<int32_t> chosenFields() const;

    WizardHost& host_;
};

std::unique_ptr<WizardPage> toNewTemplateWizardPage(WizardHost& host);

// The entries of a number list text (text 3655 or 3660 of a group): every
// n below count whose decimal digits occur anywhere in the line.
std::vector<int> toNumbersInLine(const std::string& line, int count);
