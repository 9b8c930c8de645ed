// The pages of the wizard window, plugged in by the libraries that own
// them. The window (app/wizards) holds the permanent controls, the step
// header and the buttons; each wizard type is one page unit that builds its
// frames on the window's page area, counts its steps, checks Next and Back,
// and does the type's Finish. A library registers the factory of its type's
// page; each window instance builds a type's page on its first use. A type
// without a registered page is answered "cancelled" without a window.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/targets.h"

// What a page may ask of the window that hosts it.
class WizardHost {
public:
    virtual ~WizardHost() = default;
    // The opening: type, parameter text (the picture's tag), tag text and
    // the launcher's typed values (psParSS, psFieldI, tsGroupI, toGroupNowI,
    // psSourceTypeI).
    virtual const WizardRequest& request() const = 0;
    // The current step (from 0); a page's Next and Back checks may move it.
    virtual int16_t step() const = 0;
    virtual void setStep(int16_t step) = 0;
    // The choice page (step 0 of the types that use it): true when "use the
    // wizard" is chosen; the captions of its two options (empty start, use
    // the wizard).
    virtual bool useWizard() const = 0;
    virtual void setChoiceCaptions(const std::string& empty, const std::string& use) = 0;
    // The page area every frame is placed on (5295 x 3735 twips).
    virtual QWidget& pageArea() = 0;
    // Widens the window so that the page area is at least widthPx pixels
    // wide, as far as the screen leaves room (never narrower than the
    // standard width); the frame shown takes the new width. Every opening
    // starts at the standard width.
    virtual void widenPageArea(int widthPx) = 0;
    // Finish's enabling, for a page that manages it itself.
    virtual void setFinishEnabled(bool enabled) = 0;
    // Presses Finish as soon as the window is activated.
    virtual void setFinishOnActivate(bool on) = 0;
    // Cancel's enabling (a disabled Cancel also keeps the close box from
    // closing the window).
    virtual void setCancelEnabled(bool enabled) = 0;
    // An export run whose group has no template: the window is not shown
    // and the launcher asks to make one for this form.
    virtual void setNoTemplates(int32_t formId) = 0;
    // Presses Finish; shows the current step again.
    virtual void pressFinish() = 0;
    virtual void showStep() = 0;
    // Runs a step that another window shows in this window's place: this
    // window is hidden while work runs and shown again when work answers
    // false (nothing came of it there); the answer is work's.
    virtual bool handOver(const std::function<bool()>& work) { return work(); }
};

// One wizard type's pages.
class WizardPage {
public:
    virtual ~WizardPage() = default;
    // The type's set-up at every opening (before step 0 is shown).
    virtual void setUp() {}
    // The number of steps, asked every time a step is shown.
    virtual int16_t stepCount() { return 1; }
    // Whether step 0 is the window's choice page (use the wizard or start
    // empty).
    virtual bool usesChoicePage() const { return false; }
    // The frame shown at a step (nullptr: the choice page at step 0 of a
    // type that uses it, or nothing).
    virtual QWidget* frameAt(int16_t step) = 0;
    // The window was activated (shown); before a pending Finish is pressed.
    virtual void activated() {}
    // The type's extras when a step is shown (after the frame).
    virtual void stepShown(int16_t /*step*/) {}
    // Next's checks, run after the step was increased (oldStep is the one
    // left); they may set another step through the host.
    virtual void nextChecks(int16_t /*oldStep*/) {}
    // Back's adjustment, after the step was decreased.
    virtual void backChecks() {}
    // A click on either choice option.
    virtual void choiceClicked() {}
    // Whether the page sets Finish's enabling itself (the window otherwise
    // enables it exactly on the last step).
    virtual bool managesFinish() const { return false; }
    // The help topic of the window's help button; empty hides the button.
    virtual std::string helpTopic() const { return {}; }
    // The type's Finish: true when done (the window hides), false when a
    // check failed and the window stays open.
    virtual bool finish() = 0;
    // Cancel and the close box, before the window hides.
    virtual void cancelled() {}
};

using WizardPageFactory = std::function<std::unique_ptr<WizardPage>(WizardHost& host)>;

// Registers (or, with an empty factory, removes) the page of a type.
void registerWizardPage(int16_t type, WizardPageFactory factory);
// The factory of a type; nullptr when none is registered.
const WizardPageFactory* wizardPageFactory(int16_t type);
