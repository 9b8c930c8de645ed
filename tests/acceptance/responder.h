// The answers of the acceptance run to every modal window: a message box is
// answered Cancel (else No, else its only button); a popup menu is closed;
// any other window gets the layout check and a screenshot, then is closed
// unanswered (cancelled). Registered for the whole run, so that no window
// ever waits for a user; the checks read what opened.
#pragma once

#include <QWidget>

#include <deque>
#include <map>
#include <functional>

#include <string>
#include <vector>

#include "ui/modal.h"

class QMenu;

namespace acc {

struct ModalSeen {
    std::string name;    // object or class name
    std::string title;
    std::string text;    // a message box's text
    bool message = false;
    bool menu = false;
    int icon = 0;        // a message box's QMessageBox::Icon
};

// A responder a check puts in front of the run's own for one path: it
// takes over while it lives and hands back the one before it at the end;
// passOn gives a window it does not answer to that one (with none before
// it, the window is hidden, so that no modal window stays open).
class ScopedResponder : public ModalResponder {
public:
    ScopedResponder() : previous_(uiModalResponder()) { uiSetModalResponder(this); }
    ~ScopedResponder() override { uiSetModalResponder(previous_); }
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

protected:
    void passOn(QWidget& window) {
        if (previous_) previous_->modalOpened(window);
        else window.hide();
    }

private:
    ModalResponder* previous_;
};

// Answers the windows of one path in order (by object name) and hands every
// other window to the responder before it; records what it did not expect.
// The layout of the windows named in checked is checked as they open (the
// windows a path passes through have checks of their own).
class PathResponder final : public ScopedResponder {
public:
    explicit PathResponder(std::vector<std::string> checked = {}) : checked_(std::move(checked)) {}

    void expect(std::string name, std::function<void(QWidget&)> act) {
        steps_.push_back({std::move(name), std::move(act)});
    }
    void modalOpened(QWidget& window) override;
    // "" when every step ran and nothing else opened; else what went wrong.
    std::string problems() const;

    std::vector<std::string> unexpected;
    std::vector<std::string> faults;

private:
    struct Step {
        std::string name;
        std::function<void(QWidget&)> act;
    };
    std::vector<std::string> checked_;
    std::deque<Step> steps_;
};

class AnswerEverything final : public ModalResponder {
public:
    AnswerEverything();
    ~AnswerEverything() override;
    AnswerEverything(const AnswerEverything&) = delete;
    AnswerEverything& operator=(const AnswerEverything&) = delete;

    void modalOpened(QWidget& window) override;

    // What opened since the last clear, and the layout faults of the
    // windows among them.
    std::vector<ModalSeen> seen;
    std::vector<std::string> faults;
    void clear() { seen.clear(); faults.clear(); }

    // When set, a popup menu is handed to it instead of being closed (the
    // menu sweep chooses the context menus' items this way); it must close
    // the menu.
    std::function<void(QMenu&)> onMenu;
    // When set, any other modal window is handed to it first (a check fills
    // in and confirms a dialog this way); a window it leaves open is closed.
    std::function<void(QWidget&)> onWindow;
    // When not 0, a message box is answered with this answer (vbYes, vbNo,
    // ...) when it has that button, before the usual Cancel, No, OK.
    int messageAnswer = 0;

    static AnswerEverything& current();

private:
    ModalResponder* previous_ = nullptr;
    int count_ = 0;
    // How often each message text was seen: a run that asks the same
    // question hundreds of times (a restore asks once per record) keeps the
    // screenshots of its first two.
    std::map<std::string, int> messageShots_;
};

// One line for a window seen: "name "title"" and a message's text.
std::string describe(const ModalSeen& seen);

// The texts of the message boxes the run's own responder saw since it was
// last cleared, in their order.
std::vector<std::string> messagesSeen();

}  // namespace acc
