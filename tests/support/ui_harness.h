// Test harness for windows: scripted answers to modal windows and message
// boxes, and pictures of windows for a person to look at.
//
// The GUI test main registers a strict ScriptedModals for the whole run,
// fills the core's system colours from the palette and switches the timers to
// manual ticking (ui/timers.h: uiTimersAdvance), so a
// window that opens modally without a script fails the test at once (and is
// closed) instead of waiting for a click.
//
//   kzmtest::ScriptedModals modals;               // replaces the run's one
//   modals.expect("MyDialog", [](QWidget& w) {    // object or class name
//       auto& dlg = static_cast<MyDialog&>(w);
//       dlg.NameBox.SetText("x");
//       dlg.OkButton.Press();                     // hides the dialog
//   });
//   modals.expectMessage("Save changes", vbNo);   // a message box, its answer
//   ... code under test ...
//   modals.verifyAllConsumed();
#pragma once

#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/modal.h"

namespace kzmtest {

class ScriptedModals final : public ModalResponder {
public:
    ScriptedModals();             // registers itself
    ~ScriptedModals() override;   // restores the responder it replaced

    ScriptedModals(const ScriptedModals&) = delete;
    ScriptedModals& operator=(const ScriptedModals&) = delete;

    // The next modal window must have this object name or class name; the
    // action runs on it and must end its run (hide it, press its button).
    void expect(std::string name, std::function<void(QWidget&)> action);
    // The next modal window must be a message box of the presenter whose text
    // contains fragment; it is answered with the button of that answer code.
    void expectMessage(std::string fragment, int answer);
    // Windows seen, as "name: title".
    const std::vector<std::string>& seen() const { return seen_; }
    void verifyAllConsumed() const;

    void modalOpened(QWidget& window) override;

private:
    struct Step {
        std::string name;     // object or class name; empty for a message box
        std::string fragment; // message boxes: part of the text
        int answer = 0;
        std::function<void(QWidget&)> action;
    };
    std::deque<Step> script_;
    std::vector<std::string> seen_;
    ModalResponder* previous_ = nullptr;
};

// For the whole run: a strict ScriptedModals, manual timers, and the core's
// system colour table filled from the palette.
class WindowTestEnvironment final : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<ScriptedModals> modals_;
};

// Saves a picture of a widget as PNG for a person to look at (not an
// assertion): into $KZM_TEST_PICTURES or "test-pictures" beside the test
// program, as <name>.png. Returns the path written, or "" on failure.
QString saveWidgetPicture(QWidget& widget, const QString& name);

}  // namespace kzmtest
