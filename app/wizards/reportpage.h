// The report-style wizard's pages (wizard type 3). Step 0 is the window's
// choice page: an empty report style or the wizard. The wizard asks how the
// records are printed (a table or forms), which fields in which order, which
// print template of templates.dat serves as the model (with its preview),
// and the options: grouping, sub-total and totals of a table, blocks side by
// side of forms, the new style's name and whether the report editor opens
// afterwards. An empty style goes from step 0 straight to the last step,
// which then asks for its record type. Finish builds the style
// (reporttemplate.h).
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
#include "wizards/reporttemplate.h"

inline constexpr int16_t kReportStyleWizard = 3;

class ReportPage : public QObject, public WizardPage {
    Q_OBJECT
public:
    explicit ReportPage(WizardHost& host);

    void setUp() override;
    int16_t stepCount() override { return 5; }
    bool usesChoicePage() const override { return true; }
    QWidget* frameAt(int16_t step) override;
    void stepShown(int16_t step) override;
    void nextChecks(int16_t oldStep) override;
    void backChecks() override;
    void choiceClicked() override;
    bool finish() override;

    // Reloads the print templates of the chosen kind.
    void tmpOptClick();
    // Shows the selected template's preview.
    void tmpSelComboClick();
    // The record type of the fields step: its fields, the grouping and the
    // sub-total lists.
    void FFComboClick();
    // Moves the current field down (0) or up (1).
    void FFButtClick(int index);
    // The enabling of the sub-total controls.
    void subTotalEnabling();
    // What the pages hand to Finish.
    ReportStyleChoice choice() const;

    // Step 1: table or forms.
    PicBox tmpFrame2;
    ControlArray<OptionButton> tmpOpt;
    PicBox tmpPic;
    // Step 2: record type and fields.
    PicBox FormFieldsFrame;
    ControlArray<Label> FFLab;
    ComboBox FFCombo;
    ListBox FFList;
    ControlArray<CommandButton> FFButt;
    // Step 3: the template and its preview.
    PicBox tmpFrame0;
    ComboBox tmpSelCombo;
    PicBox TmpBackPic;
    PicBox tmpViewPic0;
    PicBox tmpViewPic1;
    // Step 4: the options.
    PicBox tmpFrame1;
    PicBox tmpWizMorePic0;
    PicBox tmpWizMorePic1;
    ComboBox tmpGroupCombo;
    ComboBox tmpSubTotalCombo;
    ComboBox tmpColCombo;
    ComboBox tmpFCombo;
    CheckBox TmpEditCheck;
    TextBox tmpNamText;
    ControlArray<CheckBox> tmpCheck;
    ControlArray<Label> tmpLab;

private:
    std::vector<int32_t> chosenFieldIds() const;
    bool enabling_ = false;
    bool building_ = true;
    WizardHost& host_;
};

std::unique_ptr<WizardPage> wzReportPage(WizardHost& host);
