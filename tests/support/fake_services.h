// Fakes of the upward services for tests.
//
// FakeMessageBox records every message and answers from a script of expected
// messages. A message that no script entry expects fails the current test at
// once (and answers Cancel) instead of blocking on a dialog.
//
//   FakeMessageBox box;               // registers itself, unregisters at the end
//   box.expect("Chr(7)", vbOK);       // next message containing "Chr(7)" answers OK
//   ... code under test ...
//   box.verifyAllConsumed();          // every scripted answer was used
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/services.h"

namespace kzmtest {

struct RecordedMessage {
    std::string text;
    int buttons = 0;
    std::string title;
    bool insist = false;
};

class FakeMessageBox final : public MessageBoxService {
public:
    FakeMessageBox();   // registers itself as the message-box service
    ~FakeMessageBox() override;  // restores the service it replaced

    FakeMessageBox(const FakeMessageBox&) = delete;
    FakeMessageBox& operator=(const FakeMessageBox&) = delete;

    // Scripts the answer to the next message whose text contains fragment.
    void expect(std::string fragment, int answer);
    // Answers every message with the box's default button, unscripted or not.
    void answerAllWithDefault() { allowAny_ = true; }

    const std::vector<RecordedMessage>& messages() const { return messages_; }
    void verifyAllConsumed() const;

    int msgBox(const std::string& text, int buttons, const std::string& title,
               bool insist) override;

private:
    struct Scripted {
        std::string fragment;
        int answer;
    };
    std::deque<Scripted> script_;
    std::vector<RecordedMessage> messages_;
    bool allowAny_ = false;
    MessageBoxService* previous_ = nullptr;
};

// Records every call of the progress panel. Registers itself for its lifetime.
class FakeProgress final : public ProgressService {
public:
    struct Call {
        double percent = 0;
        std::string text;
        bool showNow = false;
    };

    FakeProgress();
    ~FakeProgress() override;
    FakeProgress(const FakeProgress&) = delete;
    FakeProgress& operator=(const FakeProgress&) = delete;

    void progress(double percent, const std::string& text, bool showNow) override;
    const std::vector<Call>& calls() const { return calls_; }

private:
    std::vector<Call> calls_;
    ProgressService* previous_ = nullptr;
};

// Registers a strict FakeMessageBox for the whole run, so that code that
// shows a message no test scripted fails that test.
class StrictServicesEnvironment final : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<FakeMessageBox> box_;
};

}  // namespace kzmtest
