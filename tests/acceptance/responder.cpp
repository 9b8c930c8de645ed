// The acceptance run's answers to modal windows (responder.h).
#include "responder.h"

#include <QAbstractButton>

#include <algorithm>
#include <QMenu>
#include <QMessageBox>

#include "core/services.h"
#include "harness.h"
#include "layout.h"
#include "ui/msgbox.h"

namespace acc {
namespace {

// Modal windows reach the responder registered last. A PathResponder acts on a window that matches
// its front step and passes the rest back to the responder before it, usually AnswerEverything,
// which records each window before answering it. This pointer lets checks reach that instance, so
// current() may be called only while one lives.
AnswerEverything* gCurrent = nullptr;

bool pressAnswer(QMessageBox& box, int answer) {
    for (QAbstractButton* b : box.buttons())
        if (b->property("kzm_answer").toInt() == answer) {
            b->click();
            return true;
        }
    return false;
}

std::string fileSafe(std::string s) {
    // The cast matters: isalnum is undefined for negative char values, which bytes of UTF-8 text
    // can be. "Form-2 a" becomes "Form_2_a".
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

}  // namespace

AnswerEverything::AnswerEverything() : previous_(uiModalResponder()) {
    uiSetModalResponder(this);
    gCurrent = this;
}

AnswerEverything::~AnswerEverything() {
    uiSetModalResponder(previous_);
    gCurrent = nullptr;
}

AnswerEverything& AnswerEverything::current() { return *gCurrent; }

void AnswerEverything::modalOpened(QWidget& window) {
    ModalSeen s;
    s.name = window.objectName().toStdString();
    if (s.name.empty()) s.name = window.metaObject()->className();
    s.title = window.windowTitle().toStdString();
    if (auto* menu = qobject_cast<QMenu*>(&window)) {
        s.menu = true;
        // Recorded before the callback runs, so a handler that reads seen already finds this menu.
        seen.push_back(s);
        if (onMenu) onMenu(*menu);
        if (menu->isVisible()) menu->hide();
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        s.message = true;
        s.text = box->text().toStdString();
        s.icon = box->icon();
        seen.push_back(s);
        ++count_;
        // A message asked again and again (the same words, other numbers:
        // "restore record with ID=348") keeps the screens of its first two.
        std::string kind = s.text;
        // Each digit becomes one '#', so ID=348 and ID=512 share the kind "ID=###", while ID=7
        // counts apart as "ID=#".
        for (char& c : kind)
            if (c >= '0' && c <= '9') c = '#';
        if (++messageShots_[kind] <= 2) {
            idle();
            shot("modal-" + std::to_string(count_) + "-message");
        }
        // The first button found ends the chain. Zero must skip the first try, because a button
        // without the property also reads as 0 and would match.
        if ((messageAnswer == 0 || !pressAnswer(*box, messageAnswer)) && !pressAnswer(*box, vbCancel) &&
            !pressAnswer(*box, vbNo) && !pressAnswer(*box, vbOK)) {
            // Reached when no button carries a matching kzm_answer; the box's standard buttons are
            // tried instead.
            if (QAbstractButton* b = box->button(QMessageBox::Cancel)) b->click();
            else if (QAbstractButton* n = box->button(QMessageBox::No)) n->click();
        }
        if (window.isVisible()) window.hide();
        return;
    }
    seen.push_back(s);
    idle();
    shot("modal-" + std::to_string(++count_) + "-" + fileSafe(s.name));
    // Checked before onWindow, which may change or close the window.
    for (const std::string& f : layoutFaults(window)) faults.push_back(s.name + ": " + f);
    if (onWindow) onWindow(window);
    if (window.isVisible()) window.hide();
}

std::string describe(const ModalSeen& s) {
    std::string out = s.name + " \"" + s.title + "\"";
    if (s.message) out += " message \"" + s.text + "\"";
    return out;
}

void PathResponder::modalOpened(QWidget& window) {
    const std::string name = window.objectName().toStdString();
    if (!steps_.empty() && steps_.front().name == name) {
        // The step leaves the queue before it runs, so a modal window opened from inside act meets
        // the next step.
        auto act = std::move(steps_.front().act);
        steps_.pop_front();
        idle();
        if (std::find(checked_.begin(), checked_.end(), name) != checked_.end())
            for (const std::string& f : layoutFaults(window)) faults.push_back(name + ": " + f);
        act(window);
        if (window.isVisible()) window.hide();
        return;
    }
    // A window out of turn also lands here and its step stays queued: with A then B expected, B
    // opening first is reported and A remains in front.
    unexpected.push_back(name + " \"" + window.windowTitle().toStdString() + "\"");
    passOn(window);
}

std::string PathResponder::problems() const {
    std::string out;
    for (const Step& s : steps_) out += "\nnever opened: " + s.name;
    for (const std::string& u : unexpected) out += "\nopened unexpectedly: " + u;
    for (const std::string& f : faults) out += "\nlayout: " + f;
    return out;
}

std::vector<std::string> messagesSeen() {
    std::vector<std::string> out;
    // Boxes a PathResponder answered itself are absent here; those it passed on are included.
    for (const ModalSeen& s : AnswerEverything::current().seen)
        if (s.message) out.push_back(s.text);
    return out;
}

}  // namespace acc
