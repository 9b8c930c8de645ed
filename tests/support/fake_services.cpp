// Fakes of the upward services for tests.
#include "fake_services.h"

#include <memory>

#include "strovane.h"

namespace kzmtest {

FakeMessageBox::FakeMessageBox() : previous_(messageBoxService()) {
    setMessageBoxService(this);
}

FakeMessageBox::~FakeMessageBox() { setMessageBoxService(previous_); }

void FakeMessageBox::expect(std::string fragment, int answer) {
    script_.push_back({std::move(fragment), answer});
}

void FakeMessageBox::verifyAllConsumed() const {
    for (const auto& s : script_)
        ADD_FAILURE() << "scripted message never shown: \"" << s.fragment << "\"";
}

int FakeMessageBox::msgBox(const std::string& text, int buttons, const std::string& title,
                           bool insist) {
    messages_.push_back({text, buttons, title, insist});
    if (!script_.empty() && text.find(script_.front().fragment) != std::string::npos) {
        int answer = script_.front().answer;
        script_.pop_front();
        return answer;
    }
    if (allowAny_) return strovaneDefaultAnswer(buttons);
    ADD_FAILURE() << "unscripted message box: \"" << text << "\" (title \"" << title << "\")";
    return vbCancel;
}

FakeProgress::FakeProgress() : previous_(progressService()) { setProgressService(this); }

FakeProgress::~FakeProgress() { setProgressService(previous_); }

void FakeProgress::progress(double percent, const std::string& text, bool showNow) {
    calls_.push_back({percent, text, showNow});
}

void StrictServicesEnvironment::SetUp() { box_ = std::make_unique<FakeMessageBox>(); }

void StrictServicesEnvironment::TearDown() { box_.reset(); }

}  // namespace kzmtest
