// The fixture of the properties dialog tests: the English texts, two forms
// built in code (Clients 10: Name 1, City 2, a label 3, two sheets; Orders
// 20: Item 1), a menu image list, scripted modal windows and message boxes,
// a scripted rules wizard, counting window-settings hooks and the dialog
// registered as the shared dialogs' properties dialog.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/optpages.h"
#include "props/optionsform.h"
#include "ui/imagelist.h"
#include "fake_services.h"
#include "ui_harness.h"

namespace kzmtest {

class PropsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Instance i as the dialog class.
    static OptionsForm& form(size_t i);
    // Opens page on instance i through the trigger and runs action on it
    // while it is shown modally (the action ends the run).
    void open(size_t i, int16_t page, std::function<void(OptionsForm&)> action);

    ImageList images_;
    std::unique_ptr<ScriptedModals> modals_;
    std::unique_ptr<FakeMessageBox> messages_;
    // The rules wizard: edits the rule and answers confirmed; unset:
    // cancelled. Every opening is counted.
    std::function<bool(Rule&)> ruleWizard;
    int wizardOpened = 0;
    int applied = 0;      // applyWindowSettings(false) calls
    int saved = 0;        // saveOptions calls
    int redrawn = 0;      // redrawDesignerForm calls
};

}  // namespace kzmtest
