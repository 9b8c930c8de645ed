// The wizard window: one window for every wizard type. It holds the wizard
// picture, the step display, the choice page some types start with, and
// the button row; each type's pages are a WizardPage (dialogs/wizardpage.h)
// that the owning library registers and that builds its frames on the page
// area. The window sets a type up, shows its steps with Next and Back, and
// ends with Finish (the page's work) or Cancel.
//
// One instance serves the openings; an opening from an open wizard gets a
// fresh instance of its own, so the first window's state stays untouched.
// The close box never destroys a window: it cancels (or, while Cancel is
// disabled, says why it stays).
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "dialogs/wizardpage.h"
#include "ui/controls.h"
#include "ui/ctlarray.h"
#include "ui/picbox.h"

// Object name of the window (tests and the acceptance suite find it by it).
inline constexpr char kWizardObjectName[] = "WizardForm";

class WizardForm : public QDialog, public WizardHost {
    Q_OBJECT
public:
    explicit WizardForm(QWidget* parent = nullptr);
    ~WizardForm() override;

    // Sets the window up for an opening (the launcher's request): the page
    // of its type is built on first use, set up, and step 0 shown. False
    // when the type has no page.
    bool Open(const WizardRequest& request);
    // The page of the current type (nullptr before an opening).
    WizardPage* Page() const { return page_; }

    // Window state.
    int16_t WizTypeI = 0;
    int16_t WizStepI = 0;
    int16_t WizStepN = 1;
    bool FinishOnActivate = false;
    // Set by the export page when its group has no template (the window is
    // then not shown); the form id of the chosen form entry.
    bool NoTemplates = false;
    int32_t NoTemplatesFormId = 0;

    // Permanent controls.
    PicBox WizPic{this};
    PicBox StepPic{this};
    Label StepLab{this};
    TextBox actText{this};
    QWidget PageArea{this};
    CommandButton CancelButt{this};
    CommandButton BackButt{this};
    CommandButton NextButt{this};
    CommandButton FinButt{this};
    CommandButton GetHelpButt{this};
    // The choice page: use the wizard (1) or start empty (0).
    PicBox UseWizFrame{&PageArea};
    PicBox IsWizPic{&UseWizFrame};
    ControlArray<OptionButton> UseWizOpt;

    // The routines of the window.
    void wzSetupPage();
    void wzShowStep();
    void wzStepHeader();
    void wzNext();
    void wzBack();
    void wzFinish();
    void wzCancel();
    void SetUseWizPic();

    // WizardHost.
    const WizardRequest& request() const override { return request_; }
    int16_t step() const override { return WizStepI; }
    void setStep(int16_t step) override { WizStepI = step; }
    bool useWizard() const override;
    void setChoiceCaptions(const std::string& empty, const std::string& use) override;
    QWidget& pageArea() override { return PageArea; }
    void widenPageArea(int widthPx) override;
    void setFinishEnabled(bool enabled) override { FinButt.SetEnabled(enabled); }
    void setFinishOnActivate(bool on) override { FinishOnActivate = on; }
    void setCancelEnabled(bool enabled) override { CancelButt.SetEnabled(enabled); }
    void setNoTemplates(int32_t formId) override;
    void pressFinish() override { FinButt.Press(); }
    void showStep() override { wzShowStep(); }
    bool handOver(const std::function<bool()>& work) override;
    // Whether the window is hidden while another window runs its step.
    bool HandingOver() const { return handingOver_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void layoutControls();
    // Gives the page area widthPx pixels: the window, the shown frame and
    // the buttons right of Cancel follow, the window keeping its centre.
    void setPageWidth(int widthPx);
    void loadTexts();
    void activate();

    WizardRequest request_;
    WizardPage* page_ = nullptr;
    bool handingOver_ = false;
    std::map<int16_t, std::unique_ptr<WizardPage>> pages_;
};

// The size of the window in twips (outer size, for the launcher's centring).
std::pair<int32_t, int32_t> wzWindowSize();

// Runs an opening: the shared instance, or a fresh one for a nested
// opening; answers cancelled without a window when the type has no page.
WizardAnswer wzShowWizard(const WizardRequest& request);

// The shared instance, when loaded (tests); unloads it.
WizardForm* wzSharedForm();
void wzUnloadForms();
