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
#include <QString>
#include <QTemporaryDir>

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
    // A Unicode message is recorded as UTF-8 (it may name letters the code
    // page in use lacks).
    int msgBoxText(const QString& text, int buttons, const std::string& title, bool insist) override;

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

// Answers input boxes from a script and records every prompt. A box that no
// script entry answers fails the current test and counts as cancelled.
class FakeInputBox final : public InputBoxService {
public:
    struct Asked {
        std::string prompt;
        std::string defaultText;
    };

    FakeInputBox();   // registers itself
    ~FakeInputBox() override;
    FakeInputBox(const FakeInputBox&) = delete;
    FakeInputBox& operator=(const FakeInputBox&) = delete;

    // The next box answers text (or is cancelled).
    void answer(std::string text) { script_.push_back({std::move(text), false}); }
    void cancel() { script_.push_back({{}, true}); }
    // Every box answers text, however many are shown.
    void answerAll(std::string text) {
        all_ = std::move(text);
        allSet_ = true;
    }

    const std::vector<Asked>& asked() const { return asked_; }
    void verifyAllConsumed() const;

    std::string inputBox(const std::string& prompt, const std::string& defaultText, bool password,
                         const std::string& browseFilter, bool multiLine,
                         bool& cancelled) override;

private:
    struct Scripted {
        std::string text;
        bool cancel = false;
    };
    std::deque<Scripted> script_;
    std::vector<Asked> asked_;
    std::string all_;
    bool allSet_ = false;
    InputBoxService* previous_ = nullptr;
};

// Records every call of the progress panel. Registers itself for its lifetime.
// Like the fakes of the message box, the log list and the notifications, it
// stands for widgets: a call from a thread other than the window's fails
// the test (core/uithread.h) and is not recorded.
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
    void showWaiting(const std::string& text) override;
    void endWaiting() override;
    const std::vector<Call>& calls() const { return calls_; }
    // The waits' texts in order, "" for each end of a wait.
    const std::vector<std::string>& waits() const { return waits_; }

private:
    std::vector<Call> calls_;
    std::vector<std::string> waits_;
    ProgressService* previous_ = nullptr;
};

// Records every line of the database log. Registers itself for its lifetime.
class FakeDbLog final : public DbLogSink {
public:
    struct Line {
        std::string text;
        std::string category;
    };

    FakeDbLog();
    ~FakeDbLog() override;
    FakeDbLog(const FakeDbLog&) = delete;
    FakeDbLog& operator=(const FakeDbLog&) = delete;

    void addLine(const std::string& text, const std::string& category) override;
    const std::vector<Line>& lines() const { return lines_; }

private:
    std::vector<Line> lines_;
    DbLogSink* previous_ = nullptr;
};

// Records every notification. Registers itself for its lifetime.
class FakeNotifications final : public NotificationSink {
public:
    struct Note {
        std::string text;
        std::string sourceKind;
        std::string linkText;
        std::string linkAction;
        bool noLog = false;
    };

    FakeNotifications();
    ~FakeNotifications() override;
    FakeNotifications(const FakeNotifications&) = delete;
    FakeNotifications& operator=(const FakeNotifications&) = delete;

    void notify(const std::string& text, const std::string& sourceKind,
                const std::string& linkText, const std::string& linkAction, bool noLog) override;
    const std::vector<Note>& notes() const { return notes_; }

private:
    std::vector<Note> notes_;
    NotificationSink* previous_ = nullptr;
};

// The program's folders inside one temporary folder that is removed with the
// fake: <root>/program/, <root>/userdata/ and <root>/temp/, each made on
// construction. Registers itself for its lifetime.
class FakeFolders final : public FolderService {
public:
    FakeFolders();
    ~FakeFolders() override;
    FakeFolders(const FakeFolders&) = delete;
    FakeFolders& operator=(const FakeFolders&) = delete;

    QString programFolder() override { return program_; }
    QString userDataFolder() override { return userData_; }
    QString sessionTempFolder() override { return temp_; }

    // Writes bytes to a file below the program folder (relative path, folders
    // made as needed) and returns its full path.
    QString writeProgramFile(const QString& relativePath, const std::string& bytes);

private:
    std::unique_ptr<QTemporaryDir> root_;
    QString program_;
    QString userData_;
    QString temp_;
    FolderService* previous_ = nullptr;
};

// Makes every fault the gate of boxes finds (core/boxgate.h: a box, a
// modal window or a nested event loop opened while the database lock is
// held or a client's request is served) fail the test that caused it,
// naming the call stack.
void installBoxGateFailure();

// Makes the guard of the window's thread fail the test that caused a fault
// (core/uithread.h: a widget used or sent an event from a thread other than
// the window's), naming the call stack; and so the toolkit's warnings that
// widgets were used from two threads at once ("Recursive repaint
// detected", "endPaint() called with active painter", "Cannot create
// children for a parent that is in a different thread"). Other messages go
// where they went.
void installWindowThreadGuard();

// Registers a strict FakeMessageBox for the whole run, so that code that
// shows a message no test scripted fails that test, and makes the gate of
// boxes fail a test that opens a box under the lock or in a request, and
// the guard of the window's thread a test that touches a widget from
// another thread.
class StrictServicesEnvironment final : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<FakeMessageBox> box_;
};

}  // namespace kzmtest
