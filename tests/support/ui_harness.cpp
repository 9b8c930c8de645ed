// Test harness for windows.
#include "ui_harness.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

#include "ui/geometry.h"
#include "ui/msgbox.h"
#include "ui/timers.h"

namespace kzmtest {

namespace {

// A window without an object name is listed under its class name, so entries in seen_ and failure
// messages can be told apart.
std::string describe(QWidget& w) {
    std::string name = w.objectName().toStdString();
    if (name.empty()) name = w.metaObject()->className();
    std::string out = name + ": \"" + w.windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(&w)) out += " text \"" + box->text().toStdString() + "\"";
    return out;
}

// Finds the button by its "kzm_answer" property, not its label. A button lacking the property
// reads as 0, so answer 0 would press the first such button.
bool pressAnswer(QMessageBox& box, int answer) {
    for (QAbstractButton* b : box.buttons())
        if (b->property("kzm_answer").toInt() == answer) {
            b->click();
            return true;
        }
    return false;
}

}  // namespace

// previous_ takes the current responder before the body replaces it. Nested instances must
// therefore end in reverse order of construction.
ScriptedModals::ScriptedModals() : previous_(uiModalResponder()) { uiSetModalResponder(this); }

ScriptedModals::~ScriptedModals() { uiSetModalResponder(previous_); }

// The name must not be empty: modalOpened() takes a step with an empty name for a message box
// step.
void ScriptedModals::expect(std::string name, std::function<void(QWidget&)> action) {
    script_.push_back({std::move(name), {}, 0, std::move(action)});
}

// An empty fragment matches any text.
void ScriptedModals::expectMessage(std::string fragment, int answer) {
    script_.push_back({{}, std::move(fragment), answer, {}});
}

// Reports leftover steps without removing them. The destructor does not call this, so a test has
// to.
void ScriptedModals::verifyAllConsumed() const {
    for (const auto& s : script_)
        ADD_FAILURE() << "scripted modal window never opened: "
                      << (s.name.empty() ? "message \"" + s.fragment + "\"" : s.name);
}

// Compares the window with the front step only. A window that does not match leaves that step
// queued, so verifyAllConsumed() reports it as well.
void ScriptedModals::modalOpened(QWidget& window) {
    seen_.push_back(describe(window));
    bool matched = false;
    if (!script_.empty()) {
        Step& s = script_.front();
        auto* box = qobject_cast<QMessageBox*>(&window);
        if (s.name.empty()) {
            if (box && window.objectName() == QLatin1String(kMsgBoxObjectName) &&
                box->text().toStdString().find(s.fragment) != std::string::npos) {
                // Copied out because pop_front() destroys the step that s refers to.
                int answer = s.answer;
                script_.pop_front();
                matched = true;
                if (!pressAnswer(*box, answer))
                    ADD_FAILURE() << "message box has no button for answer " << answer << ": "
                                  << describe(window);
            }
        } else if (window.objectName().toStdString() == s.name ||
                   s.name == window.metaObject()->className()) {
            // Moved out and popped before it runs: the action may open another modal window, which
            // re-enters this method and must find the next step in front.
            auto action = std::move(s.action);
            script_.pop_front();
            matched = true;
            if (action) action(window);
        }
    }
    if (!matched) ADD_FAILURE() << "unscripted modal window: " << describe(window);
    if (window.isVisible()) {
        if (matched) ADD_FAILURE() << "scripted action left the window open: " << describe(window);
        window.hide();  // ends the run so that the test goes on
    }
}

void WindowTestEnvironment::SetUp() {
    modals_ = std::make_unique<ScriptedModals>();
    uiSetTimersManual(true);
    uiRegisterSystemColours();
}

// Destroying the responder here reinstates the one that SetUp() replaced.
void WindowTestEnvironment::TearDown() { modals_.reset(); }

QString saveWidgetPicture(QWidget& widget, const QString& name) {
    QString dir = qEnvironmentVariable("KZM_TEST_PICTURES");
    // A variable that is set but empty counts as unset.
    if (dir.isEmpty())
        dir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("test-pictures"));
    if (!QDir().mkpath(dir)) return {};
    QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return widget.grab().save(path, "PNG") ? path : QString();
}

}  // namespace kzmtest
